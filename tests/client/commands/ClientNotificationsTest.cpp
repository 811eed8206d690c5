// The server's notification lines, the item-action modes and the rotating unlock test.
#include "client/GameClient.h"

#include "client/Client.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerTestSupport.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using playertest::PlayerEnvironment;
using playertest::TestPlayer;

// The player's body is entity 7; the death menu exists.
struct NotificationEnvironment : playertest::ConnectedPlayer
{
    // The death menu is added but not pushed, so a test that needs it visible has to push it
    // first.
    NotificationEnvironment() : ConnectedPlayer(7)
    {
        g_uiSystem = &ui;
        auto* dead = new UIMenu();
        dead->name = "PlayerDead";
        ui.AddMenu(dead);
    }
    // Clears the global before ui, a member of this object, is destroyed.
    ~NotificationEnvironment() { g_uiSystem = nullptr; }

    UISystem ui;
};

TEST(ClientNotificationsTest, TheDeathTimerOfTheOwnEntityAloneClosesTheDeathMenu)
{
    NotificationEnvironment t;
    EntityClient* other = t.env.AddEntity(9, 5.0f, 0.0f, 0.0f);
    t.ui.PushMenu("PlayerDead");
    // The three values are the entity, the duration and the kind: entity 9 gets 4.5 and 8. The
    // state is stored for any known entity, but the menu reacts to the player's body alone.
    t.Run("timer 9 4.5 8");
    EXPECT_TRUE(t.ui.IsMenuVisible("PlayerDead")) << "another entity's timer";
    EXPECT_EQ(other->tempStateKind, 8);
    EXPECT_FLOAT_EQ(other->tempStateDuration, 4.5f);
    t.Run("timer 7 2.0 8");
    EXPECT_FALSE(t.ui.IsMenuVisible("PlayerDead"));
    EXPECT_EQ(t.body->tempStateKind, 8);
    // No expectation follows, because coming back at all is the check: a number taken from the
    // line must not be used as an index before it is tested.
    for (const char* line : {"timer -1 1.0 3", "timer 4000 1.0 3", "timer 55 1.0 3", "timer 99999 1.0 3"})
        t.Run(line); // nobody there: ignored
}

TEST(ClientNotificationsTest, AnEndedUseTimerDropsTheUsedObjectOnlyAfterARunningOne)
{
    NotificationEnvironment t;
    EntityClient* lever = t.env.AddEntity(3, 1.0f, 0.0f, 0.0f);
    lever->isUsable = true;
    // Confirms that the lever really offers Use; without that the later loss of the interaction
    // would prove nothing about used objects.
    ASSERT_EQ(lever->GetInteractionCursor(true, false), ActionMode::Use);
    t.player.SetSelectedTarget(lever, true);
    // A timer of 0 0 is an end signal. It may drop the object only when a timer was running, as
    // after "timer 7 3 5", or an object just selected would be lost at once.
    t.Run("timer 7 0 0");
    EXPECT_EQ(t.player.GetInteractionEntity(), lever) << "no timer ran before";
    t.Run("timer 7 3 5");
    t.Run("timer 7 0 0");
    EXPECT_EQ(t.player.GetInteractionEntity(), nullptr);
}

TEST(ClientNotificationsTest, DamageTextsGoOnlyToKnownEntitiesAndAreSorted)
{
    NotificationEnvironment t;
    EntityClient* monster = t.env.AddMonster(12, 5.0f, 0.0f);
    // Entities 13 and -4 do not exist, so of the seven lines five leave an event on the monster.
    t.Run("dmg 13 25");
    t.Run("dmg -4 25");
    t.Run("dmg 12 25");
    t.Run("dmg 12 +7");
    // A colour code in front of the plus sign hides it from the classification, and the text
    // counts as damage and not as healing.
    t.Run("dmg 12 ^c002+7");
    t.Run("dmg 12 $$Miss$$");
    t.Run("dmg 12 \"12 $$xp$$\"");
    // Stops the test here on a wrong count, since the loop below indexes five events.
    ASSERT_EQ(monster->damageEvents.size(), 5u);
    const int kinds[] = {DamageEventKind::Damage, DamageEventKind::Heal, DamageEventKind::Heal,
                         DamageEventKind::Damage, DamageEventKind::Xp};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(monster->damageEvents[i].kind, kinds[i]) << monster->damageEvents[i].text;
    // The sign matters together with the unit: a minus before $$rp$$ makes a reputation loss. A
    // bare $$GP$$ is neither damage nor healing.
    EXPECT_EQ(EntityClient::ClassifyDamageEventText("-5 $$rp$$"), DamageEventKind::ReputationLoss);
    EXPECT_EQ(EntityClient::ClassifyDamageEventText("$$GP$$"), DamageEventKind::Other);
}

TEST(ClientNotificationsTest, ARemoteServerCannotSwitchModesButItsNotificationsRun)
{
    NotificationEnvironment t;
    // The second argument marks the line as coming from a remote server, which may not change the
    // item modes.
    t.Run("RepairItemMode 1", true);
    EXPECT_FALSE(g_gameClient->m_repairItemMode);
    t.Run("shake 5 0", true);
    EXPECT_FLOAT_EQ(g_gameClient->m_screenShake, 0.0f) << "a shake of no time is none";
    // The decay is the strength divided by the seconds, 0.6 / 2 = 0.3, which is why a time of 0
    // has to be turned away.
    t.Run("shake 0.6 2", true);
    EXPECT_FLOAT_EQ(g_gameClient->m_screenShake, 0.6f);
    EXPECT_FLOAT_EQ(g_gameClient->m_screenShakeDecay, 0.3f);
    // A server's figures are held to what the effect takes.
    struct Case
    {
        const char* line;
        // A negative decay in the table means that the value is not compared; it must still be
        // finite.
        float strength, decay;
    };
    // Strength is held between 0 and 1, so 4 over 2 seconds gives 1 and 0.5. A tiny time acts like
    // 0.05 seconds, 1 / 0.05 = 20, and a huge one like 10 seconds, 0.5 / 10 = 0.05. A strength
    // that is not a number, or a time that is not, gives no shake.
    for (const Case& c : {Case{"shake 4 2", 1.0f, 0.5f}, Case{"shake 1e30 1e-30", 1.0f, 20.0f},
                          Case{"shake 0.5 1e30", 0.5f, 0.05f}, Case{"shake -3 2", 0.0f, 0.0f},
                          Case{"shake nan 2", 0.0f, 0.0f}, Case{"shake 0.5 nan", 0.0f, -1.0f}})
    {
        t.Run(c.line, true);
        EXPECT_FLOAT_EQ(g_gameClient->m_screenShake, c.strength) << c.line;
        if (c.decay >= 0.0f)
            EXPECT_FLOAT_EQ(g_gameClient->m_screenShakeDecay, c.decay) << c.line;
        EXPECT_TRUE(std::isfinite(g_gameClient->m_screenShakeDecay)) << c.line;
    }
    t.env.commands.Execute("msg 4 \"hello\" 0 0 -1 -1", CommandSource::Console);
    EXPECT_EQ(g_gameClient->m_lastNotice, "") << "typed, msg does nothing";
    // The notice keeps its $$ marks, so the text is stored as it came and not yet translated.
    t.Run("msg 5 \"$$Hello$$\" 0 9 -1 -1", true);
    EXPECT_EQ(g_gameClient->m_lastNotice, "$$Hello$$");
}

TEST(ClientNotificationsTest, ItemModesToggleWhereTheyShould)
{
    NotificationEnvironment t;
    // These lines come from the interface, the source that may switch modes.
    auto run = [&](const char* line) { t.env.commands.Execute(line, CommandSource::Interface); };
    GameClient& game = *g_gameClient;
    run("SalvageItemMode 1");
    run("SalvageItemMode 1");
    EXPECT_FALSE(game.m_salvageMode) << "salvage toggles";
    // Another type while crafting is on changes the type and leaves the mode on; only repeating
    // the current type, 4 here, switches it off.
    run("CraftItemMode 1 3");
    run("CraftItemMode 1 4");
    EXPECT_TRUE(game.m_craftMode);
    EXPECT_EQ(game.GetCraftingType(), 4);
    run("CraftItemMode 1 4");
    EXPECT_FALSE(game.m_craftMode) << "the same type again turns it off";
    // Switching off leaves the field at 4 while the getter answers 9, so callers must not read the
    // field to learn whether a type is active.
    EXPECT_EQ(game.m_craftingType, 4);
    EXPECT_EQ(game.GetCraftingType(), 9);
    run("CraftItemMode 1 3");
    // Salvage and crafting exclude each other. Entering salvage also resets the type to 0, unlike
    // the toggle above, which kept it.
    run("SalvageItemMode 1");
    EXPECT_FALSE(game.m_craftMode);
    EXPECT_EQ(game.m_craftingType, 0);
    run("CraftItemMode 1 2");
    EXPECT_FALSE(game.m_salvageMode);
    run("RepairItemMode 1");
    run("RepairItemMode 1");
    EXPECT_TRUE(game.m_repairItemMode) << "repair does not toggle";
    run("RepairItemMode 0");
    EXPECT_FALSE(game.m_repairItemMode);
    // A mode number other than 1 also turns gambling on.
    run("GamblingMode 3");
    EXPECT_TRUE(game.m_gamblingMode);
}

TEST(ClientNotificationsTest, EachVictoryMenuComesOncePerChangeOfTheServersFlag)
{
    NotificationEnvironment t;
    std::vector<std::string> shown;
    // Recording commands stand in under the menu names, so the order of calls can be compared. The
    // name is captured by value because the loop variable changes; the list is captured by
    // reference and must outlive every call.
    for (const char* name : {"showMenu", "hideMenu"})
        t.env.commands.AddCommand([&shown, name](const CommandArguments& a) { shown.push_back(std::string(name) + " " + a[0]); },
                                  "s", name, "menuName", "");
    GameClient& game = *g_gameClient;
    // The repeated true is no change and adds no line: five calls give four entries.
    game.SetAlliedVictoryOffered(true);
    game.SetAlliedVictoryOffered(true);
    game.SetConfirmWinShown(true);
    game.SetConfirmWinShown(false);
    game.SetAlliedVictoryOffered(false);
    EXPECT_EQ(shown, (std::vector<std::string>{"showMenu AlliedVictory", "showMenu ConfirmWin", "hideMenu ConfirmWin",
                                               "hideMenu AlliedVictory"}));
    // Without an entity the helmet is drawn, and the setting is not consulted for entities other
    // than the player's body.
    EXPECT_TRUE(game.ShouldDrawHelmet(nullptr));
    t.env.vars.FindOrCreate("ui_drawPlayerHelmet", "1")->SetString("0");
    EXPECT_FALSE(game.ShouldDrawHelmet(t.body)) << "the player's own helmet follows the setting";
    EXPECT_TRUE(game.ShouldDrawHelmet(t.env.AddEntity(30, 0.0f, 0.0f, 0.0f)));
}

// An unlock that notes its index whenever it is tested and never counts as achieved, so a test can
// read from the log which ones were asked and in what order.
struct CountingUnlock : UnlockClient
{
    explicit CountingUnlock(std::vector<int>& log, int index) : log(log), index(index) {}
    bool IsAchieved() const override
    {
        log.push_back(index);
        return false;
    }
    void Unlock() override {}
    // Refers to the test's own list, which must stay alive as long as the unlock can be tested.
    std::vector<int>& log;
    int index;
};

TEST(ClientNotificationsTest, UnlocksAreTestedSixAtATimeInTurn)
{
    PlayerEnvironment env;
    GameClient& game = *g_gameClient;
    game.CheckUnlocks(false); // none: nothing to do
    EXPECT_EQ(game.m_unlockPosition, 0);
    // Twelve splits evenly into sixes and eight does not. With eight the second call tests 6 and 7
    // and stops at the end; it does not wrap round to 0 until the third call.
    for (const int count : {12, 8})
    {
        std::vector<int> tested;
        // The unlocks of the previous round refer to a list that is gone by now, so they are
        // dropped before anything is tested. The position goes back to 0 for the same start.
        game.m_unlocks.clear();
        game.m_unlockPosition = 0;
        for (int i = 0; i < count; ++i)
            game.m_unlocks.push_back(std::make_unique<CountingUnlock>(tested, i));
        std::vector<std::vector<int>> calls;
        for (int call = 0; call < 3; ++call)
        {
            tested.clear();
            game.CheckUnlocks(false);
            calls.push_back(tested);
        }
        const std::vector<int> firstSix = {0, 1, 2, 3, 4, 5};
        EXPECT_EQ(calls[0], firstSix) << count;
        EXPECT_EQ(calls[1], count == 12 ? (std::vector<int>{6, 7, 8, 9, 10, 11}) : (std::vector<int>{6, 7}));
        EXPECT_EQ(calls[2], firstSix) << count;
        tested.clear();
        // Forcing ignores the turn: all 12 or 8 are tested in one call, wherever the position
        // stands.
        game.CheckUnlocks(true);
        EXPECT_EQ(int(tested.size()), count) << "forced: all of them";
    }
    // The list belongs to the global game client, so the unlocks are removed before it could use
    // them again.
    game.m_unlocks.clear();
}
} // namespace
