// The action mode's menus and what clicks in the world start.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/ClientUIGameView.h"
#include "client/player/PlayerTestSupport.h"
#include "client/QuestClient.h"
#include "gamedata/QuestDefinition.h"
#include "content/KeyBindings.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "gamedata/InventoryBase.h"
#include "core/Tokenizer.h"
#include "render/GraphicsSystem.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UITestSupport.h"
#include "ui/WidgetInputSupport.h"
#include "ui/UIEnums.h"
#include "ui/UIGameView.h"
#include "ui/UIWidget.h"
#include "ui/widgets/UIItemSlot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
using playertest::PlayerEnvironment;
using playertest::TestPlayer;

// The screen texts the player shows.
class NoticeRecorder : public GraphicsSystem
{
public:
    // Each notice is kept as one string of text, x, y and seconds, so a test can compare the whole
    // list at once. The three unnamed ints are ignored and the returned id is 0 for every notice.
    int AddTextEvent(const std::string& text, float x, float y, float seconds, int, int, int) override
    {
        // `%.0f` rounds to whole numbers, which is why an expected line reads `$$EnemiesTooClose$$
        // 320 100 5` without decimals. A position or time with a fraction would be recorded
        // rounded.
        notices.push_back(FormatString("%s %.0f %.0f %.0f", text.c_str(), x, y, seconds));
        return 0;
    }
    std::vector<std::string> notices;
};

// Gives each test a player with a body, a client and a UI of bare named menus, all reachable
// through the globals. The tests set a target or press a mouse button, then read the player's
// mode, the menus on the stack and the lines queued for the server.
class PlayerClientMenusTest : public ::testing::Test
{
protected:
    // The globals are pointed at the fixture's own members before the player gets its body, so
    // code that reaches for them while the body is set up already finds them.
    PlayerClientMenusTest()
    {
        g_client = &client;
        client.m_localPlayer = &player;
        g_uiSystem = &ui;
        g_graphicsSystem = &graphics;
        // These menus have a name and nothing else, which is enough to check whether they are
        // pushed or closed. A test whose modes open other windows has to add those itself.
        for (const char* name : {"Buy-sell", "Stash", "stashBag3", "PlayerDead", "NpcMenu"})
        {
            auto* menu = new UIMenu();
            menu->name = name;
            ui.AddMenu(menu);
        }
        // Entity 1 stands at the origin, so in the tests below an entity's x on the x axis is also
        // its distance from the player. Ids given to other entities therefore start at 2.
        body = player.Embody(env, 1, 0.0f, 0.0f);
        // With a reach of ten units, the vendors and givers at distance 5 and the apple at 3 are
        // near enough to use at once, while the apple moved to 40 is not.
        g_gameData->NextToDistance = 10.0f;
        g_gameData->NextToDistanceForItems = 10.0f;
    }
    // This body runs before the members are destroyed, so the globals let go of the client, the UI
    // and the graphics while those objects still exist.
    ~PlayerClientMenusTest() override
    {
        g_gameClient->SetLocalPlayer(nullptr);
        g_graphicsSystem = nullptr;
        g_uiSystem = nullptr;
        client.m_localPlayer = nullptr; // the test owns it
        g_client = nullptr;
    }
    // Reads the menu's own flag and dereferences the lookup unchecked, so the name must belong to
    // a menu that was added to `ui`.
    bool OnStack(const char* name) const { return ui.FindMenu(name)->onStack; }
    // The lines pile up over the whole test, so a check that nothing more was sent compares the
    // count with the earlier one.
    std::vector<std::string> Sent() const { return client.m_connection.m_commands.Lines(); }

    // Members are built in the order declared and destroyed in reverse: the environment exists
    // before the client, the UI and the player, and outlasts them.
    PlayerEnvironment env;
    Client client;
    UISystem ui;
    NoticeRecorder graphics;
    TestPlayer player;
    EntityClient* body = nullptr;
};

// The distance is checked when the vendor's window is asked for. A refusal leaves the mode at None
// and shows one notice; the same call goes through once the goblin has moved.
TEST_F(PlayerClientMenusTest, AnEnemyNearerThan200KeepsTheVendorShut)
{
    EntityClient* vendor = env.AddEntity(2, 5.0f, 0.0f, 1.0f);
    // 199.9 is just under the limit. The goblin has done nothing to the player; its nearness alone
    // is enough to refuse the trade.
    EntityClient* goblin = env.AddMonster(3, 199.9f, 0.0f);
    player.SetSelectedTarget(vendor, false);
    player.OpenNpcMenu(ActionMode::Vendor, false);
    EXPECT_EQ(player.actionMode, ActionMode::None);
    EXPECT_FALSE(OnStack("Buy-sell"));
    EXPECT_EQ(graphics.notices, std::vector<std::string>{"$$EnemiesTooClose$$ 320 100 5"});

    // Exactly 200 already counts as far enough, so the comparison is strict. The distance is taken
    // from the player, not the vendor: the goblin is now 200 from the origin but only 195 from the
    // vendor at x 5, and the window opens.
    goblin->position.x = 200.0f;
    player.OpenNpcMenu(ActionMode::Vendor, false);
    EXPECT_EQ(player.actionMode, ActionMode::Vendor);
    EXPECT_TRUE(OnStack("Buy-sell"));
    EXPECT_EQ(graphics.notices.size(), 1u) << "no second notice";
}

// Escape (or the window's own button) closed the talk's window but left the player trading or
// talking with no window to do it in; another window's closing leaves the talk alone.
TEST_F(PlayerClientMenusTest, ClosingTheTalksOwnWindowEndsTheTalk)
{
    // The fixture adds only the vendor's window out of the three used here, and the loop below
    // dereferences what `FindMenu` returns for each.
    for (const char* name : {"GetQuest", "SolveQuest"})
    {
        auto* menu = new UIMenu();
        menu->name = name;
        ui.AddMenu(menu);
    }
    EntityClient* partner = env.AddEntity(2, 5.0f, 0.0f, 1.0f);
    // The tests that run `Update` give the one talked to some health; those that only open a menu
    // leave it out.
    partner->maxHealth = partner->health = 10;
    player.SetSelectedTarget(partner, false);
    // Each mode is paired with the one window whose closing must end it.
    const struct
    {
        int mode;
        const char* window;
    } kTalks[] = {{ActionMode::Vendor, "Buy-sell"}, {ActionMode::GetQuest, "GetQuest"},
                  {ActionMode::SolveQuest, "SolveQuest"}};
    for (const auto& talk : kTalks)
    {
        // The unforced call is enough in every round, because the round before ended with the mode
        // back at None.
        player.OpenNpcMenu(talk.mode, false);
        ui.PushMenu("NpcMenu");
        // `NpcMenu` is pushed only to be hidden again: a closing window that does not belong to
        // the talk must not end it.
        ui.FindMenu("NpcMenu")->Hide();
        // The mode is read after a frame has run, so the check holds whether the talk ends at the
        // hide itself or in the next update.
        player.Update(0.1f);
        EXPECT_EQ(player.actionMode, talk.mode) << talk.window << ": another window closed";
        ui.FindMenu(talk.window)->Hide();
        player.Update(0.1f);
        EXPECT_EQ(player.actionMode, ActionMode::None) << talk.window;
    }
}

// With one merchant's window open, a click on another: the first window closes as the new talk
// opens the same window again, and that talk goes on.
TEST_F(PlayerClientMenusTest, ANewTalkOutlivesTheWindowOfTheOldOne)
{
    // Both vendors are 5 units away on different axes, so distance plays no part in which of them
    // the player is trading with.
    EntityClient* merchant = env.AddEntity(2, 5.0f, 0.0f, 1.0f);
    EntityClient* smith = env.AddEntity(3, 0.0f, 5.0f, 1.0f);
    for (EntityClient* vendor : {merchant, smith})
        vendor->maxHealth = vendor->health = 10;
    player.SetSelectedTarget(merchant, false);
    player.OpenNpcMenu(ActionMode::Vendor, false);
    // One frame passes with the first window open, so the first talk is fully under way before the
    // player turns to the smith.
    player.Update(0.1f);
    // Choosing the new target is what shuts the first window; the next call then opens the same
    // menu object for the smith.
    player.SetSelectedTarget(smith, true);
    EXPECT_FALSE(OnStack("Buy-sell")) << "the merchant's window closes with its talk";
    player.OpenNpcMenu(ActionMode::Vendor, false);
    // A late reaction to the first window's closing would come in an update, and it could mistake
    // that closing for the end of the new talk. Several frames give it the chance to show.
    for (int frame = 0; frame < 3; ++frame)
        player.Update(0.1f);
    EXPECT_EQ(player.actionMode, ActionMode::Vendor);
    EXPECT_EQ(player.GetInteractionEntity(), smith);
    EXPECT_TRUE(OnStack("Buy-sell"));
}

// Follows one mode through opening, an unforced repeat, a forced repeat and the change to None,
// then does the same for a mode that shows itself through a variable instead of a menu.
TEST_F(PlayerClientMenusTest, ModesCloseWhatTheyOpenedAndRepeatOnlyWhenForced)
{
    player.OpenNpcMenu(ActionMode::Stash, false);
    EXPECT_TRUE(OnStack("Stash"));
    // The test pushes this bag itself, yet it must go when the stash mode ends: leaving the mode
    // closes the bags opened beside the stash as well.
    ui.PushMenu("stashBag3");
    // Only the flag is cleared, without `Hide`, so the mode stays Stash. The flag then tells
    // whether the next call pushed the menu again: false after the unforced one, true after the
    // forced one.
    ui.FindMenu("Stash")->onStack = false; // a repeat unforced leaves the menus alone
    player.OpenNpcMenu(ActionMode::Stash, false);
    EXPECT_FALSE(OnStack("Stash"));
    player.OpenNpcMenu(ActionMode::Stash, true);
    EXPECT_TRUE(OnStack("Stash"));
    player.OpenNpcMenu(ActionMode::None, false);
    EXPECT_FALSE(OnStack("Stash"));
    EXPECT_FALSE(OnStack("stashBag3"));

    // This mode drives the world map through `drawWorldMap`, which becomes "1" on entering and "0"
    // on leaving, so the variable is what has to be checked.
    player.OpenNpcMenu(ActionMode::JumpGate, false);
    EXPECT_EQ(env.vars.GetString("drawWorldMap"), "1");
    player.OpenNpcMenu(ActionMode::None, false);
    EXPECT_EQ(env.vars.GetString("drawWorldMap"), "0");
}

// Nothing changes between the two attack calls except the force argument, so that argument alone
// decides whether the mode is set.
TEST_F(PlayerClientMenusTest, AnAttackThatWouldBreakTheTargetsEffectNeedsForce)
{
    EntityClient* goblin = env.AddMonster(2, 5.0f, 0.0f);
    ReplicatedStatusEffect statue;
    // The effect refers to its database entry by id, and the lookup is dereferenced directly, so
    // the test database has to contain `Statue`.
    statue.entryId = g_database->FindEntry("Statue")->Id();
    goblin->record.statusEffects.push_back(statue);
    player.SetSelectedTarget(goblin, true);
    player.OpenNpcMenu(ActionMode::Attack, false);
    EXPECT_EQ(player.actionMode, ActionMode::None);
    player.OpenNpcMenu(ActionMode::Attack, true);
    EXPECT_EQ(player.actionMode, ActionMode::Attack);
}

// No `Bookshelf` menu was added to the UI. The mode is set and its help topic shown all the same,
// so neither may depend on finding the window.
TEST_F(PlayerClientMenusTest, AMissingMenuLeavesTheModeSet)
{
    player.OpenNpcMenu(ActionMode::Bookshelf, false);
    EXPECT_EQ(player.actionMode, ActionMode::Bookshelf);
    EXPECT_EQ(player.shownHelpTopics.back(), "Bookshelf");
}

// A giver's window follows what it has for the player: a question with its quest, or its offers.
TEST_F(PlayerClientMenusTest, AGiverWithAQuestionAsksItAndOneWithoutOffersItsQuests)
{
    // Both windows must exist, since each round checks that one is open and the other is not.
    for (const char* name : {"QuestQuestion", "GetQuest"})
    {
        auto* menu = new UIMenu();
        menu->name = name;
        ui.AddMenu(menu);
    }
    struct Case
    {
        bool question;
        const char* opened;
        const char* shut;
    };
    // The two rounds mirror each other: what opens in one must stay shut in the other, so opening
    // both windows would fail either round.
    const Case cases[] = {{true, "QuestQuestion", "GetQuest"}, {false, "GetQuest", "QuestQuestion"}};
    EntityClient* giver = env.AddEntity(2, 5.0f, 0.0f, 1.0f);
    // The giver's record lists quest 0, the same index under which each round registers its quest
    // with the game client.
    giver->record.quests = {0};
    for (const Case& c : cases)
    {
        // The definition lives on this round's stack and the quest keeps only a pointer to it, so
        // the quest has to be taken out of the game client before the round ends.
        QuestDefinition definition;
        definition.QuestGiverQuestion = c.question;
        auto quest = std::make_unique<QuestClient>();
        quest->definition = &definition;
        // Ownership of the quest passes to the game client here; the test no longer holds it and
        // removes it by setting the index to null.
        g_gameClient->SetQuest(0, std::move(quest));
        player.SetSelectedTarget(giver, false);
        player.OpenNpcMenu(ActionMode::GetQuest, true);
        EXPECT_TRUE(OnStack(c.opened)) << c.opened;
        EXPECT_FALSE(OnStack(c.shut)) << c.opened;
        // Leaving the mode closes the window and lets the next round start from None.
        player.OpenNpcMenu(ActionMode::None, false);
        EXPECT_FALSE(OnStack(c.opened)) << "closed with its mode";
        // Removes the quest while `definition` is still alive; otherwise the game client would
        // keep a quest pointing at a destroyed object.
        g_gameClient->SetQuest(0, nullptr);
    }
}

// Another connected player's body shows all its gear; a stranger's member only what it wears.
TEST_F(PlayerClientMenusTest, AnotherConnectedPlayerShowsItsFullEquipment)
{
    // Three windows can answer the same mode, so all of them are present and the checks tell which
    // was picked.
    for (const char* name : {"NpcEquipment", "NpcEquipmentFull", "NpcEquipmentOnly"})
    {
        auto* menu = new UIMenu();
        menu->name = name;
        ui.AddMenu(menu);
    }
    EntityClient* other = env.AddEntity(2, 5.0f, 0.0f, 1.0f);
    other->covenantIndex = 3;
    player.SetSelectedTarget(other, false);
    player.OpenNpcMenu(ActionMode::NpcEquipment, true);
    // The same entity is looked at before and after it enters the server's player list, so the
    // change of window comes from the connection and not from the body.
    EXPECT_TRUE(OnStack("NpcEquipmentOnly")) << "not a player of the game yet";

    // The networked flag, the connection's state and the player list are all set before the second
    // look.
    client.m_socketNetworked = true;
    client.m_connection.m_state = 6;
    // A slot is tied to a body by entity id. The list holds the player's own slot as well as the
    // peer's, and it is the peer's id that matches the target.
    ServerPlayerList::Slot own, peer;
    own.entityId = body->entityId;
    peer.entityId = other->entityId;
    client.m_connection.m_serverPlayers.slots = {own, peer};
    // Force is needed because the mode is already `NpcEquipment`; an unforced repeat would leave
    // the first window up.
    player.OpenNpcMenu(ActionMode::NpcEquipment, true);
    EXPECT_TRUE(OnStack("NpcEquipmentFull"));
    EXPECT_FALSE(OnStack("NpcEquipmentOnly"));
    // The connection is put back to its unconnected state before the fixture tears the client
    // down.
    client.m_connection.m_serverPlayers.slots.clear();
    client.m_socketNetworked = false;
    client.m_connection.m_state = 0;
}

// Takes the same apple through three situations: in reach it is picked up at once, out of reach
// the click becomes a walk, and a dead player gets neither.
TEST_F(PlayerClientMenusTest, AClickOnAnItemInReachSendsItsPickUp)
{
    EntityClient* apple = env.AddTyped(7, "Apple", 3.0f, 0.0f, 0.5f);
    // `picked` decides what the click hits, so the screen position passed with it does not have to
    // match the apple's place in the world.
    player.picked = apple;
    EXPECT_TRUE(player.OnMouseButton(0, true, 330, 240));
    // The server is told the entity's id, 7, and not the item's name.
    EXPECT_EQ(Sent(), std::vector<std::string>{"pickupEntity 7"});
    EXPECT_EQ(player.actionMode, ActionMode::None) << "a pick-up never stays the mode";
    EXPECT_EQ(player.GetInteractionEntity(), apple);

    // Out of reach the click walks there first.
    apple->position.x = 40.0f;
    // Dropping the target and releasing the button makes the next press a new click on the apple
    // instead of more of the first one.
    player.SetSelectedTarget(nullptr, true);
    player.OnMouseButton(0, false, 330, 240);
    player.OnMouseButton(0, true, 330, 240);
    EXPECT_EQ(player.actionMode, ActionMode::Walk);
    // Still the one line from the first click: walking towards the apple must not ask for it
    // early.
    EXPECT_EQ(Sent().size(), 1u);

    // A dead player sends nothing.
    body->health = 0;
    // Even a forced call is refused when the body has no health, so force does not get past the
    // check for death.
    player.OpenNpcMenu(ActionMode::PickUp, true);
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(player.actionMode, ActionMode::None);
}

// Goes from a click that walks, through the hook held while the button is down, to what is left of
// mouse movement when basic moves are switched off.
TEST_F(PlayerClientMenusTest, AClickOnGroundWalksAndTheHeldButtonHooksTheClient)
{
    EXPECT_TRUE(player.OnMouseButton(0, true, 50, 60));
    EXPECT_TRUE(player.moving);
    // In this setup a click on ground at 50, 60 gives the destination 50, 60, so the screen
    // position can be compared with the world position directly.
    EXPECT_FLOAT_EQ(player.destinationCopy.x, 50.0f);
    EXPECT_FLOAT_EQ(player.destinationCopy.y, 60.0f);
    // Pressing the button installs the hook on the client. The release therefore goes through the
    // client below, which must hand it to the player and then drop the hook.
    EXPECT_EQ(client.m_mouseHook, &PlayerClient::OnHeldMouseButton);
    // Every button now goes to the player, even past the menus.
    client.OnMouseButton(0, false, 50, 60);
    EXPECT_EQ(client.m_mouseHook, nullptr);
    EXPECT_FALSE(player.mouseButtons[PlayerClient::kLeftHeld]);

    // `FindOrCreate` creates the variable with "1" if it is not there yet, so the following
    // `SetString` works in either case.
    env.vars.FindOrCreate("ui_allowBasicMouseMove", "1")->SetString("0");
    // The walk from the first click is still on; without stopping it, `moving` would be true
    // whatever the next click did.
    player.StopMoving();
    // The click still returns true with basic moves off: it is taken, but it starts no walk.
    EXPECT_TRUE(player.OnMouseButton(0, true, 80, 60));
    EXPECT_FALSE(player.moving) << "basic mouse moves are off";
    EntityClient* corpse = env.AddMonster(4, 10.0f, 0.0f);
    corpse->health = 0;
    // With an entity under the cursor the variable does not stand in the way: it holds back walks
    // to bare ground, not the approach to something clicked.
    player.picked = corpse;
    player.OnMouseButton(0, true, 10, 0);
    EXPECT_EQ(player.GetInteractionEntity(), corpse) << "a dead monster is still selected and walked to";
    EXPECT_TRUE(player.moving);
}

// With the toggle on, press and release each flip the thrusters, so a full click cancels itself
// out. With it off, one click leaves them changed.
TEST_F(PlayerClientMenusTest, AThrusterButtonTogglesOnEveryEventWithTheToggleOn)
{
    // The bindings are local to this test, so the global pointer is cleared again at the end
    // before they go out of scope.
    KeyBindings bindings;
    g_keyBindings = &bindings;
    // `MouseButton3` in the binding line is button 2 in the calls below, since those count from 0.
    std::string line = "VirtualThrusterOn \"MouseButton3\" -1";
    Tokenizer t(line.data(), int(line.size()));
    bindings.ParseVirtualKeyLine(t);
    // Parsing only reads the line; the virtual keys are resolved afterwards and before the first
    // button event.
    bindings.ResolveVirtualKeys();
    env.vars.FindOrCreate("ui_usingThrusterToggle", "0")->SetString("1");
    EXPECT_TRUE(player.OnMouseButton(2, true, 0, 0));
    EXPECT_TRUE(player.thrusters);
    EXPECT_TRUE(player.OnMouseButton(2, false, 0, 0));
    EXPECT_FALSE(player.thrusters) << "a click leaves them as they were";
    // The thrusters are off at this point, and after one press and release they are on, where the
    // same pair with the toggle on would have ended at off.
    env.vars.SetString("ui_usingThrusterToggle", "0");
    player.OnMouseButton(2, true, 0, 0);
    player.OnMouseButton(2, false, 0, 0);
    EXPECT_TRUE(player.thrusters);
    g_keyBindings = nullptr;
}
} // namespace

namespace
{
// Loads the menu file that the game itself uses, clicks its button and checks which word reaches
// `serverCommand`, so renaming the widget or changing its command line fails here.
TEST(PlayerClientStarterMenusTest, TheDeathMenuAsksTheServerToResurrect)
{
    std::ifstream in(std::string(LIFESTONE_SOURCE_DIR) + "/Assets/UI/PlayerDead.mnu", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ColorTable colors;
    // The colour table is in place before the menu is loaded and is cleared at the end, because it
    // is a local of the test.
    g_colorTable = &colors;
    uitest::UIEnvironment env;
    std::vector<std::string> sent;
    // A recording command takes the place of the server: it keeps the first word only, or an empty
    // string when it is run without any.
    env.console.commands.AddCommand([&sent](const CommandArguments& a) { sent.push_back(a.empty() ? "" : a[0]); },
                                    "sSSSSSSSS", "serverCommand", "commandName", "", true);
    // Marking the console just before the load limits the check below to what loading this file
    // printed.
    const size_t mark = env.Mark();
    UIMenu* menu = env.Load("PlayerDead", text.str());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->name, "PlayerDead");
    // `rfind` with position 0 tests only the start of the line, so a colour code further along
    // does not count.
    for (const std::string& line : env.console.LinesSince(mark))
        EXPECT_TRUE(line.rfind("^c001", 0) != 0 && line.rfind("^c005", 0) != 0) << line; // no errors, no warnings
    UIWidget* button = menu->FindWidget("Resurrect");
    ASSERT_NE(button, nullptr);
    env.ui.PushMenu("PlayerDead");
    // A press and a release at the same spot make one click, and the expected list holds exactly
    // one command for the pair.
    button->ClickAtCentre(0, true);
    button->ClickAtCentre(0, false);
    EXPECT_EQ(sent, std::vector<std::string>{"resurrect"});
    g_colorTable = nullptr;
}
} // namespace

namespace
{
// The starter windows that turn an item mode on: each button's command, and the mode ended when the
// window goes.
TEST(PlayerClientStarterMenusTest, TheCraftingAndVendorWindowsTurnTheirItemModesOnAndOffWithTheWindow)
{
    // `clicked` holds everything run from opening the window up to the click, and `hidden` what
    // its closing runs.
    struct Case
    {
        const char* menu;
        const char* button; // null: the button shows only for a vendor who repairs
        std::vector<std::string> clicked;
        std::vector<std::string> hidden;
    };
    // The two crafting buttons differ only in the second word, 0 or 7, while closing the window
    // gives the same `CraftItemMode 0 0` after either.
    const Case cases[] = {
        {"Crafting", "RepairArmor", {"CraftItemMode 1 0"}, {"CraftItemMode 0 0"}},
        {"Crafting", "RandomizeNumbers", {"CraftItemMode 1 7"}, {"CraftItemMode 0 0"}},
        {"VendorMenu", nullptr, {}, {"RepairItemMode 0"}},
    };
    ColorTable colors;
    g_colorTable = &colors;
    for (const Case& c : cases)
    {
        std::ifstream in(std::string(LIFESTONE_SOURCE_DIR) + "/Assets/UI/" + c.menu + ".mnu", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // A new environment for every case keeps one window's commands, variables and menus out of
        // the next.
        uitest::UIEnvironment env;
        std::vector<std::string> ran;
        for (const char* mode : {"CraftItemMode", "RepairItemMode"})
            env.console.commands.AddCommand(
                [&ran, mode](const CommandArguments& a) {
                    // Name and words are joined with spaces, so `CraftItemMode` run with 1 and 7
                    // is recorded as `CraftItemMode 1 7`. Empty words are kept here.
                    std::string line = mode;
                    for (const std::string& word : a)
                        line += " " + word;
                    ran.push_back(line);
                },
                "SS", mode, "onOrOff kind", "", true);
        const size_t mark = env.Mark();
        UIMenu* menu = env.Load(c.menu, text.str());
        ASSERT_NE(menu, nullptr) << c.menu;
        for (const std::string& line : env.console.LinesSince(mark))
            EXPECT_TRUE(line.rfind("^c001", 0) != 0 && line.rfind("^c005", 0) != 0) << c.menu << ": " << line;
        env.ui.PushMenu(c.menu);
        if (c.button)
        {
            UIWidget* button = menu->FindWidget(c.button);
            ASSERT_NE(button, nullptr) << c.button;
            button->ClickAtCentre(0, true);
            button->ClickAtCentre(0, false);
        }
        // The record is not cleared after the push, so this comparison also shows that opening the
        // window runs neither mode command. For `VendorMenu`, where nothing is clicked, that is
        // all it shows.
        EXPECT_EQ(ran, c.clicked) << c.menu << " " << (c.button ? c.button : "");
        // What follows must come from closing the window alone.
        ran.clear();
        env.ui.PopMenuByName(c.menu);
        EXPECT_EQ(ran, c.hidden) << c.menu;
    }
    g_colorTable = nullptr;
}
} // namespace

namespace
{
// Each named command, run, leaves its line (name and words) in the record.
template <typename Names>
void RecordCommands(uitest::UIEnvironment& env, const Names& names, std::vector<std::string>& ran)
{
    // The lambda keeps the name's pointer and a reference to `ran`, so the strings and the vector
    // must live as long as the commands can run.
    for (const char* name : names)
        env.console.commands.AddCommand(
            [&ran, name](const CommandArguments& a) {
                std::string line = name;
                // Empty words are skipped, so a command run with an empty argument is recorded as
                // its bare name, such as `npcRescue`.
                for (const std::string& word : a)
                    if (!word.empty())
                        line += " " + word;
                ran.push_back(line);
            },
            "SSSSSSSS", name, "", "", true);
}
} // namespace

namespace
{
// The object and NPC windows' buttons: each click runs the lines the window gives it.
TEST(PlayerClientStarterMenusTest, TheObjectAndNpcWindowsButtonsRunTheirCommands)
{
    struct Case
    {
        const char* menu;
        const char* button;
        std::vector<std::string> ran;
        // Shown only under a condition that needs a whole quest here: taken as met.
        bool conditional = false;
    };
    // The lines must match in order as well as in content: `Goodbye` runs `clearNpcChat` first and
    // `stopNpcChatSound` second.
    const Case cases[] = {
        {"GateList", "Travel", {"serverCommand gate 2"}},
        {"NpcInCovenantMenu", "Invite", {"npcDirectInvite"}},
        {"NpcInCovenantMenu", "Equipment", {"npcEquipment"}},
        {"NpcUnavailableMenu", "Goodbye", {"clearNpcChat", "stopNpcChatSound"}},
        {"NpcRescueMenu", "Rescue", {"npcRescue"}},
        {"NpcGiveDeliveryMenu", "Take", {"npcDelivery"}},
        {"ColonizePlanetMenu", "Colonize", {"colonizePlanet"}},
        {"GetQuest", "Skip", {"ClientSkipQuest"}},
        {"QuestNpcMenu", "TurnIn", {"ClientSolveQuest"}},
        {"QuestQuestion", "Answer2", {"serverCommand questAnswer 2"}, true},
        {"Crafting", "Salvage", {"SalvageItemMode 1"}},
        {"OrderBomb", "Order", {"ClientOrderBomb"}},
        {"NpcEquipmentFull", "Next", {"NextItemComparision"}},
    };
    // Only commands registered here leave a record, so a new case needs its command added to this
    // list too.
    const char* const kCommands[] = {"serverCommand", "npcDirectInvite", "npcEquipment", "clearNpcChat",
                                     "stopNpcChatSound", "npcRescue", "npcDelivery", "colonizePlanet",
                                     "ClientSkipQuest", "ClientSolveQuest", "SalvageItemMode", "ClientOrderBomb",
                                     "NextItemComparision"};
    ColorTable colors;
    g_colorTable = &colors;
    for (const Case& c : cases)
    {
        std::ifstream in(std::string(LIFESTONE_SOURCE_DIR) + "/Assets/UI/" + c.menu + ".mnu", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        uitest::UIEnvironment env;
        std::vector<std::string> ran;
        RecordCommands(env, kCommands, ran);
        const size_t mark = env.Mark();
        UIMenu* menu = env.Load(c.menu, text.str());
        ASSERT_NE(menu, nullptr) << c.menu;
        for (const std::string& line : env.console.LinesSince(mark))
            EXPECT_TRUE(line.rfind("^c001", 0) != 0 && line.rfind("^c005", 0) != 0) << c.menu << ": " << line;
        env.ui.PushMenu(c.menu);
        // The 2 set here comes back in the expected `serverCommand gate 2`, which shows that
        // `Travel` reads the chosen row from the variable.
        env.console.vars.FindOrCreate("GateSelected", "")->SetString("2"); // the gate list's chosen row
        UIWidget* button = menu->FindWidget(c.button);
        ASSERT_NE(button, nullptr) << c.menu << "::" << c.button;
        // The condition is replaced after the window opens, so the click reaches the button
        // without a quest behind it.
        if (c.conditional)
            button->SetShowCondition(UICondition::None, "");
        // Lines that a window runs when it opens are thrown away, so only the click's own are
        // compared.
        ran.clear();
        button->ClickAtCentre(0, true);
        button->ClickAtCentre(0, false);
        EXPECT_EQ(ran, c.ran) << c.menu << "::" << c.button;
    }
    g_colorTable = nullptr;
}
} // namespace

// The gear windows show the one looked at through the loot group, which the server fills with its
// equipment while the window is open: one place per equipment place, read from the player's mirror.
TEST(PlayerClientStarterMenusTest, TheGearWindowsShowEveryEquipmentPlaceThroughTheLootGroup)
{
    PlayerEnvironment env;
    TestPlayer player;
    player.Embody(env, 1, 0.0f, 0.0f);
    // The loot group is indexed by equipment place here, so its size has to cover the highest
    // index used; 20 leaves room for the 17 places below.
    player.inventory->SetGroupSize(InventoryGroupIndex::Loot, 20);
    ItemBase* bow = player.inventory->NewItem();
    // The bow goes in at the index of the ranged place, the only one filled, so a slot reading a
    // wrong index would show up below.
    player.inventory->SetItem(InventoryGroupIndex::Loot, EquipedLocation::Ranged, bow, false, true);
    // The item slots get their contents through the global game view, so it is set before any slot
    // is asked for its item.
    ClientUIGameView view;
    SetUIGameView(&view);
    ColorTable colors;
    g_colorTable = &colors;
    // Each name serves twice: as the widget's name in the menu file and as the name turned into an
    // equipment place. The two spellings must therefore stay the same.
    const char* const kPlaces[] = {"Head", "Neck", "Shoulders", "Back", "Chest", "Wrists",
                                   "Hands", "Waist", "Legs", "Feet", "Ring1", "Ring2",
                                   "Jewelry1", "Jewelry2", "HandPrimary", "HandSecondary", "Ranged"};
    for (const char* name : {"NpcEquipment", "NpcEquipmentFull", "NpcEquipmentOnly"})
    {
        std::ifstream in(std::string(LIFESTONE_SOURCE_DIR) + "/Assets/UI/" + name + ".mnu", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        uitest::UIEnvironment ui;
        UIMenu* menu = ui.Load(name, text.str());
        ASSERT_NE(menu, nullptr) << name;
        for (const char* place : kPlaces)
        {
            // The cast gives null both for a missing widget and for one of another type, so the
            // assertion after it covers both.
            auto* slot = dynamic_cast<UIItemSlot*>(menu->FindWidget(place));
            ASSERT_NE(slot, nullptr) << name << "::" << place;
            EXPECT_EQ(slot->group, InventoryGroupIndex::Loot) << name << "::" << place;
            EXPECT_EQ(slot->index, EquipedLocationFromName(place)) << name << "::" << place;
            // Only `Ranged` may show the bow; every other slot must be empty, so two slots sharing
            // its index would be caught.
            EXPECT_EQ(slot->GetItem(), std::string(place) == "Ranged" ? bow : nullptr) << name << "::" << place;
        }
    }
    g_colorTable = nullptr;
    // The view and the player are locals, so the globals let go of them before the test returns.
    SetUIGameView(nullptr);
    g_gameClient->SetLocalPlayer(nullptr);
}

namespace
{
// Reads the whole file in binary mode, so the loader is given the bytes as they are on disk, with
// no line ends translated.
std::string MenuFileText(const std::string& menu)
{
    std::ifstream in(std::string(LIFESTONE_SOURCE_DIR) + "/Assets/UI/" + menu + ".mnu", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Walks the UI's stack itself instead of reading a menu's flag, so a name that was never loaded
// gives false.
bool OnStack(const std::string& name)
{
    for (const UIMenu* menu : g_uiSystem->menuStack)
        if (menu->name == name)
            return true;
    return false;
}

// The front end's screens: the random challenges, the class list's row handed on as the class
// without its gender, and the saved adventure deleted only through its question's Yes.
TEST(FrontEndMenusTest, TheNewButtonsRunTheirCommandsAndTheAdventureGoesOnlyOnYes)
{
    ColorTable colors;
    g_colorTable = &colors;
    uitest::UIEnvironment env;
    std::vector<std::string> ran;
    const char* const kCommands[] = {"deleteUserSaveAdventure", "randomPlayerOptions", "updateNewCharacterClass"};
    // The commands and the class list's provider are registered before the menus load, so both are
    // there for anything the files refer to.
    RecordCommands(env, kCommands, ran);
    // A row's shown text and its value differ, as in `Ranger` and `ClassRanger`, so the last
    // checks can tell which of the two is passed on.
    env.console.commands.AddEntryListProvider("getClassNames", [](std::vector<ListProviderEntry>& out) {
        for (const auto& [text, value] : {std::pair{"Warrior", "ClassWarrior"}, std::pair{"Ranger", "ClassRanger"}})
            out.push_back(ListProviderEntry{text, "", "", value, true});
    });
    const size_t mark = env.Mark();
    // The confirm window is loaded along with the characters screen because the delete button
    // opens it by name.
    for (const char* name : {"Characters", "DeleteAdventureConfirm", "NewCharacter"})
        ASSERT_NE(env.Load(name, MenuFileText(name)), nullptr) << name;
    for (const std::string& line : env.console.LinesSince(mark))
        EXPECT_TRUE(line.rfind("^c001", 0) != 0 && line.rfind("^c005", 0) != 0) << line;
    auto click = [](const char* menu, const char* widget) {
        UIWidget* w = g_uiSystem->FindWidget(std::string(menu) + "::" + widget);
        // A failed assertion inside the lambda leaves only the lambda: the null widget is not
        // clicked, but the test goes on with its next line.
        ASSERT_NE(w, nullptr) << menu << "::" << widget;
        w->ClickAtCentre(0, true);
        w->ClickAtCentre(0, false);
    };

    env.ui.PushMenu("Characters");
    click("Characters", "DeleteAdventure");
    EXPECT_TRUE(ran.empty()) << "the button only asks";
    EXPECT_TRUE(OnStack("DeleteAdventureConfirm"));
    // The refusal is tried first, so the record is still empty when the second round ends with Yes
    // and must then hold exactly one deletion.
    click("DeleteAdventureConfirm", "No");
    EXPECT_TRUE(ran.empty());
    EXPECT_FALSE(OnStack("DeleteAdventureConfirm"));
    EXPECT_TRUE(OnStack("Characters"));
    click("Characters", "DeleteAdventure");
    click("DeleteAdventureConfirm", "Yes");
    EXPECT_EQ(ran, std::vector<std::string>{"deleteUserSaveAdventure"});
    EXPECT_FALSE(OnStack("DeleteAdventureConfirm"));
    EXPECT_TRUE(OnStack("Characters")) << "the characters show again";
    env.ui.PopMenuByName("Characters");

    ran.clear();
    env.ui.PushMenu("NewCharacter");
    // Opening this screen runs commands of its own, which would otherwise be counted with the
    // button's.
    ran.clear(); // its show lines
    click("NewCharacter", "RandomOptions");
    EXPECT_EQ(ran, std::vector<std::string>{"randomPlayerOptions"});

    // The class list's second row: its class goes to the class command, the played class is left to it.
    ran.clear();
    UIWidget* list = g_uiSystem->FindWidget("NewCharacter::ClassList");
    ASSERT_NE(list, nullptr);
    list->ClickAtCentre(0, true);
    const Vec2 at = list->GetScreenPosition(false);
    {
        uitest::PointerScope pointer;
        // The offset of 50 passes two strips of 20 and lands in the middle of the third, which
        // holds the list's second row.
        const int x = int(at.x) + 10, y = int(at.y) + 20 + 20 + 10;
        // The pointer is moved to the same spot that is passed to `OnClicked`, so the row under
        // the mouse and the row clicked agree.
        pointer.input.MoveMouse(x, y);
        list->OnClicked(0, true, x, y);
    }
    // The command gets the row's value, not its text, and the same value is left in
    // `PlayerClassBase`.
    EXPECT_EQ(ran, std::vector<std::string>{"updateNewCharacterClass ClassRanger"});
    EXPECT_EQ(env.console.vars.GetString("PlayerClassBase"), "ClassRanger");
    g_colorTable = nullptr;
}
} // namespace
