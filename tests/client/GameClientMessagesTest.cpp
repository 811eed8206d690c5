// Which messages reach the message log line: the player's text-importance settings by kind, by
// covenant and by the covenants' relation to the player's own.
#include "client/CovenantClient.h"
#include "client/MessageImportance.h"
#include "client/player/PlayerTestSupport.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsSystem.h"
#include "render/TextEvent.h"

#include <gtest/gtest.h>

namespace
{
// The values are covenant indices. kStranger gets no relation to the player's covenant, so it
// counts as neither friend nor enemy.
constexpr int kOwn = 0, kAlly = 1, kEnemy = 2, kStranger = 3;
constexpr int kAllianceState = 7, kWarState = 3;

// Stands in for the graphics system and records the texts sent to it, so the tests can check both
// whether a message appeared and where.
class LogLines : public GraphicsSystem
{
public:
    int AddTextEvent(const std::string& text, float, float, float, int kind, int, int) override
    {
        // Kind 4 is the message log line, the only one the importance test looks at.
        if (kind == 4)
            lines.push_back(text);
        events.push_back(text + " " + std::to_string(kind));
        return 0;
    }
    std::vector<std::string> lines;
    std::vector<std::string> events; // every text with its kind
};

// Importance wins over ignoring, whether it comes from the kind or from a covenant. A message that
// is neither important nor ignored is still shown, so a hidden row needs an ignore setting that
// applies and nothing important.
TEST(GameClientMessagesTest, ImportanceAndIgnoreSettingsDecideWhatIsShown)
{
    playertest::ConnectedPlayer c;
    LogLines screen;
    // The global points at a local, so it has to be cleared before the test returns.
    g_graphicsSystem = &screen;
    c.player.covenantIndex = kOwn;
    for (int i = 0; i < 4; ++i)
        g_gameClient->AddCovenantClient(i);
    g_gameClient->m_covenantCount = 4;
    // The relation is set on the other covenant's side, towards the player's own.
    g_gameClient->GetCovenantClient(kAlly)->SetRelationState(kOwn, kAllianceState);
    g_gameClient->GetCovenantClient(kEnemy)->SetRelationState(kOwn, kWarState);
    UserVarSystem& vars = *g_userVarSystem;
    // FindOrCreate uses the value only for a variable it has to create, so SetString is needed to
    // change one that already exists.
    auto set = [&](const std::string& name, const char* value) { vars.FindOrCreate(name, value)->SetString(value); };

    const struct
    {
        // Holds only what differs from the defaults restored before each row. Normal messages are
        // ignored by default: turning off their importance alone hides them, while turning off the
        // ignore setting too shows them again.
        std::vector<std::pair<std::string, const char*>> settings;
        // A covenant of -1 means that the message names none in that place.
        int kind, covenant1, covenant2;
        bool shown;
        const char* why;
    } cases[] = {
        {{}, 0, -1, -1, true, "every kind is important by default"},
        {{{"ui_textImportantNormal", "0"}}, 0, -1, -1, false, "an ignored kind"},
        {{{"ui_textImportantAlwaysImportant", "1"}, {"ui_textIgnoreAlwaysImportant", "1"}}, 7, -1, -1, true,
         "kind 7 important over its ignore"},
        {{{"ui_textImportantNormal", "0"}, {"ui_textIgnoreNormal", "0"}}, 0, -1, -1, true, "neither setting"},
        {{{"ui_textImportantNormal", "0"}}, 0, kStranger, kOwn, true, "the player's own covenant"},
        {{{"ui_textImportantNormal", "0"}, {"ui_textIgnoreNormal", "0"}, {"ui_textIgnoreRace3", "1"}}, 0, -1,
         kStranger, false, "the second covenant ignored"},
        {{{"ui_textImportantNormal", "0"}, {"ui_textImportantRace3", "1"}}, 0, kStranger, -1, true,
         "an important covenant over an ignored kind"},
        {{{"ui_textImportantNormal", "0"}}, 0, kAlly, -1, true, "a covenant at treaty with the player's"},
        {{{"ui_textImportantNormal", "0"}, {"ui_textImportantFriends", "0"}}, 0, kAlly, -1, false,
         "friends not important"},
        {{{"ui_textImportantNormal", "0"}, {"ui_textIgnoreNormal", "0"}}, 0, kEnemy, -1, true,
         "enemies shown by default"},
        {{{"ui_textImportantNormal", "0"}, {"ui_textIgnoreNormal", "0"}, {"ui_textIgnoreEnemies", "1"}}, 0, -1,
         kEnemy, false, "enemies ignored"},
        {{{"ui_textImportantNormal", "0"}, {"ui_textIgnoreNormal", "0"}, {"ui_textIgnoreEnemies", "1"}}, 0, kAlly,
         kEnemy, true, "an important friend over an ignored enemy"},
        {{{"ui_textImportantNormal", "0"}, {"ui_textIgnoreNormal", "0"}, {"ui_textIgnoreEnemies", "1"}}, 0,
         kStranger, -1, true, "a stranger is neither"},
    };
    // Every setting a row may touch is reset first, so no row depends on the ones before it. The
    // row's own settings must come last or the reset would overwrite them.
    for (const auto& test : cases)
    {
        for (const MessageKindSettings& kind : kMessageKindSettings)
        {
            set(kind.important, "1");
            set(kind.ignore, kind.ignoreDefault);
        }
        for (const char* name : {"ui_textImportantRace3", "ui_textIgnoreRace3"})
            set(name, "0");
        set("ui_textImportantFriends", "1");
        set("ui_textIgnoreEnemies", "0");
        for (const auto& [name, value] : test.settings)
            set(name, value);
        screen.lines.clear();
        // The second argument, 0, picks the place on screen, here the message log. The importance
        // kind under test is the fifth, a separate number.
        g_gameClient->AddMessage("News", 0, true, false, test.kind, test.covenant1, test.covenant2);
        EXPECT_EQ(!screen.lines.empty(), test.shown) << test.why;
    }
    g_graphicsSystem = nullptr;
}

// Where each kind of message goes: floating texts, the notice box, a chat line or the message log.
TEST(GameClientMessagesTest, EachKindGoesToItsPlaceOnScreen)
{
    playertest::ConnectedPlayer c;
    LogLines screen;
    g_graphicsSystem = &screen;
    // Taken from TextEvent, so the expected text follows the constant if its value changes.
    const std::string boxed = std::to_string(TextEvent::kBoxedKind);
    const struct
    {
        // This is the place argument of AddMessage, not the kind the text event ends up with: 2
        // and 3 both arrive as 8, while 0 and 1 arrive as 4. Place 8 also arrives as 4, with a
        // colour code put in front.
        int kind;
        std::string shown;
    } cases[] = {{2, "Hit 8"},           {3, "Hit 8"},     {7, "Hit 7"},        {5, "Hit " + boxed},
                 {6, "Hit " + boxed},    {8, "^c002Hit 4"}, {0, "Hit 4"},        {1, "Hit 4"}};
    for (const auto& test : cases)
    {
        screen.events.clear();
        g_gameClient->AddMessage("Hit", test.kind, true, false, 7, -1, -1);
        // Comparing the whole list also catches a message that is sent to two places.
        EXPECT_EQ(screen.events, std::vector<std::string>{test.shown}) << test.kind;
    }
    g_gameClient->m_backgroundGame = true;
    screen.events.clear();
    // Place 5 reached the notice box in the loop above, so only the background flag can account
    // for the silence here.
    g_gameClient->AddMessage("Hit", 5, true, false, 7, -1, -1);
    EXPECT_TRUE(screen.events.empty()) << "nothing from the game behind the menus";
    g_gameClient->m_backgroundGame = false;
    g_graphicsSystem = nullptr;
}
} // namespace
