// The player's targets, action mode, reach, challenge modes and nearest enemies.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/player/PlayerTestSupport.h"
#include "core/DebugSystem.h"
#include "net/GameProtocol.h"

#include <gtest/gtest.h>

namespace
{
using playertest::PlayerEnvironment;
using playertest::TestPlayer;

// Members are destroyed in reverse order, so player goes first and env last. The tests use
// g_gameClient and g_gameData only while a PlayerEnvironment is alive, so env has to stay the
// first member.
struct TargetEnvironment
{
    TargetEnvironment()
    {
        g_client = &client;
        // The body gets index 1 and stands at the origin, so an entity's x is also its distance
        // from the player in these tests.
        body = player.Embody(env, 1, 0.0f, 0.0f);
    }
    ~TargetEnvironment()
    {
        // This runs before the members are destroyed, so g_gameClient can still be used and
        // neither global is left pointing at a destroyed object.
        g_gameClient->SetLocalPlayer(nullptr);
        g_client = nullptr;
    }
    PlayerEnvironment env;
    Client client;
    TestPlayer player;
    EntityClient* body = nullptr;
};

TEST(PlayerClientTargetsTest, ADeadSelectionIsPassedOverAndAnObjectWithoutHealthIsNot)
{
    TargetEnvironment t;
    EntityClient* goblin = t.env.AddMonster(2, 5.0f, 0.0f);
    EntityClient* hover = t.env.AddEntity(3, 6.0f, 0.0f, 0.0f);
    EntityClient* named = t.env.AddEntity(4, 7.0f, 0.0f, 0.0f);
    t.player.SetSelectedTarget(goblin, true);
    t.player.hoverEntity = hover;
    t.player.serverTargetIndex = 4;
    // Three candidates are tried in order: the selection, the hovered entity, then the one the
    // server index names. The second argument lets the hovered entity in and the first lets in the
    // server's, which is why (true, false) below passes over hover and gives entity 4, while
    // (false, false) gives nothing.
    EXPECT_EQ(t.player.GetTarget(true, true), goblin);
    goblin->health = 0;
    EXPECT_EQ(t.player.GetTarget(true, true), hover);
    EXPECT_EQ(t.player.GetTarget(true, false), named);
    EXPECT_EQ(t.player.GetTarget(false, false), nullptr);
    EntityClient* door = t.env.AddEntity(5, 3.0f, 0.0f, 0.0f); // no health at all
    // A health of 0 alone does not mean dead: the goblin that fell to 0 is passed over, while a
    // door that never had health stays a target.
    t.player.SetSelectedTarget(door, true);
    EXPECT_EQ(t.player.GetTarget(false, false), door);

    // Selecting the same entity again keeps the parked skill.
    t.player.pendingSkill[0] = 1;
    t.player.pendingSkill[1] = 2;
    t.player.SetSelectedTarget(door, true);
    EXPECT_EQ(t.player.pendingSkill[0], 1);
    t.player.SetSelectedTarget(goblin, true);
    EXPECT_EQ(t.player.pendingSkill[0], -1);
}

TEST(PlayerClientTargetsTest, AutoAttackIsReportedOnlyWhileEverythingAllowsIt)
{
    TargetEnvironment t;
    // No entity 9 was added, so Interacting in the first row follows from the index alone and
    // needs no known entity.
    t.player.serverTargetIndex = 9;
    struct Case
    {
        bool gameAutoAttack;
        const char* userVar;
        bool keyboard;
        int mode;
    };
    // The first row allows everything. Each later row changes one condition, the user's setting,
    // the game's setting or keyboard movement, and that is enough to bring the mode down to None.
    for (const Case& c : {Case{true, "1", false, ActionMode::Interacting}, Case{true, "0", false, ActionMode::None},
                          Case{false, "1", false, ActionMode::None}, Case{true, "1", true, ActionMode::None}})
    {
        g_gameData->AutoAttack = c.gameAutoAttack;
        t.env.vars.FindOrCreate("ui_autoAttack", "1")->SetString(c.userVar);
        t.player.keyboardMovement = c.keyboard;
        EXPECT_EQ(t.player.GetActionMode(), c.mode) << c.gameAutoAttack << c.userVar << c.keyboard;
    }
    ClientInputRecord record;
    t.player.serverTargetIndex = -1;
    t.player.FillInputRecord(record);
    EXPECT_EQ(record.actionMode, ActionMode::None);
    EXPECT_EQ(record.target, -1);
}

TEST(PlayerClientTargetsTest, ReachIsStrictAndItemsHaveTheirOwn)
{
    TargetEnvironment t;
    g_gameData->NextToDistance = 10.0f;
    g_gameData->NextToDistanceForItems = 4.0f;
    // Reach is measured edge to edge, so both radii come off the distance: 13 - 1 - 2 = 10 is not
    // below 10, while 12.99 leaves 9.99 and passes.
    t.player.radius = 1.0f;
    EXPECT_FALSE(t.player.IsTargetInReach()) << "nothing selected";
    EntityClient* npc = t.env.AddEntity(2, 13.0f, 0.0f, 2.0f); // edges exactly 10 apart
    t.player.SetSelectedTarget(npc, true);
    EXPECT_FALSE(t.player.IsTargetInReach());
    npc->position.x = 12.99f;
    EXPECT_TRUE(t.player.IsTargetInReach());
    // 5.5 - 1 - 0.5 = 4 would be well inside the general 10, so the refusal shows that items use
    // their own distance. At 5.4 the gap is 3.9.
    EntityClient* apple = t.env.AddTyped(3, "Apple", 5.5f, 0.0f, 0.5f); // 4 apart
    t.player.SetSelectedTarget(apple, true);
    EXPECT_FALSE(t.player.IsTargetInReach());
    apple->position.x = 5.4f;
    EXPECT_TRUE(t.player.IsTargetInReach());
}

TEST(PlayerClientTargetsTest, WalkingRequestsRespectStayStillAndNearness)
{
    TargetEnvironment t;
    g_gameData->GridSize = 1.0f;
    t.player.held = {"VirtualStayStill1"};
    // While the key is held the whole request is dropped, not postponed: releasing the key below
    // does not bring this destination back.
    t.player.MoveTo(WorldPos2(0, 50.0f, 0.0f));
    EXPECT_FALSE(t.player.moving);
    EXPECT_EQ(t.player.destinationCopy.cell, -1) << "not even the destination changes";
    t.player.held.clear();
    EntityClient* near = t.env.AddEntity(2, 0.5f, 0.0f, 0.0f);
    t.player.ApproachEntity(near);
    EXPECT_FALSE(t.player.moving) << "already next to it";
    near->position.x = 30.0f;
    t.player.ApproachEntity(near);
    EXPECT_TRUE(t.player.moving && t.player.approaching);
    EXPECT_FLOAT_EQ(t.player.destinationCopy.x, 30.0f);
    t.player.StopMoving();
    EXPECT_FALSE(t.player.moving || t.player.approaching || t.player.pathWanted);
    EXPECT_FLOAT_EQ(t.player.destinationCopy.x, 30.0f) << "stopping keeps the destination";
    EXPECT_EQ(t.player.GetPartyMember(-1), -1);
    t.player.SetPartyMembers({8});
    EXPECT_EQ(t.player.GetPartyMember(0), 8);
    EXPECT_EQ(t.player.GetPartyMember(1), -1);
}

// The Shift of a capital typed into the console held the player still, which closed the window of a
// quest giver it was talking to a moment before its button was clicked.
TEST(PlayerClientTargetsTest, AShiftHeldWhileTypingIsNoStayStill)
{
    TargetEnvironment t;
    // debug is declared after t and destroyed before it, so g_debugSystem has to be cleared before
    // the test returns.
    DebugSystem debug;
    g_debugSystem = &debug;
    t.player.held = {"VirtualStayStill1"};
    struct Case
    {
        bool consoleOpen;
        bool stays;
    };
    for (const Case c : {Case{false, true}, Case{true, false}})
    {
        c.consoleOpen ? debug.OpenConsole() : debug.CloseConsole();
        EXPECT_EQ(t.player.IsStayStillHeld(), c.stays) << "console open " << c.consoleOpen;
        // Each row starts from a standing player, so that moving comes from the MoveTo that
        // follows and not from the row before.
        t.player.StopMoving();
        t.player.MoveTo(WorldPos2(0, 50.0f, 0.0f));
        EXPECT_EQ(t.player.moving, !c.stays) << "console open " << c.consoleOpen;
    }
    debug.CloseConsole();
    g_debugSystem = nullptr;
}

TEST(PlayerClientTargetsTest, TheNearestEnemySkipsTheDeadAndHonoursItsRange)
{
    TargetEnvironment t;
    // A range of 0 sets no limit: below, the monster at 90 is found with 0 and refused with 50.
    EXPECT_EQ(t.player.FindNearestEnemy(0.0f), nullptr);
    EntityClient* far = t.env.AddMonster(2, 90.0f, 0.0f);
    EntityClient* dead = t.env.AddMonster(3, 10.0f, 0.0f);
    dead->health = 0;
    EntityClient* peaceful = t.env.AddTyped(4, "Goblin", 5.0f, 0.0f, 0.0f);
    // Health is given so that a lack of it is not what rules this entity out. It stands at 5 and
    // the dead monster at 10, so finding the one at 90 shows that both nearer ones were skipped.
    peaceful->maxHealth = peaceful->health = 10; // cannot be attacked
    EXPECT_EQ(t.player.FindNearestEnemy(0.0f), far);
    EXPECT_EQ(t.player.FindNearestEnemy(50.0f), nullptr);
    // Distance counts, not the coordinate: -20 is 20 away and beats 90.
    EntityClient* near = t.env.AddMonster(5, -20.0f, 0.0f);
    EXPECT_EQ(t.player.FindNearestEnemy(0.0f), near);
}

TEST(PlayerClientTargetsTest, ChallengeModesAreListedInTheirOwnOrder)
{
    PlayerEnvironment env;
    PlayerClient player;
    std::string text = "x";
    player.playerFlags[80] = player.playerFlags[5] = player.playerFlags[0] = true;
    player.BuildChallengeModesText(text, true);
    EXPECT_EQ(text, "x") << "progress and state flags are no modes";
    for (int flag : {79, 84, 76, 65})
        player.playerFlags[std::size_t(flag)] = true;
    // The text is appended, so the x stays in front. The flags keep no trace of the order they
    // were set in; the builder alone decides the sequence.
    player.BuildChallengeModesText(text, true);
    EXPECT_EQ(text, "x$$CharacterOptions$$:\n$$HardcoreMode$$\n$$SemiHardcoreMode$$\n$$FamilyMode$$\n"
                    "$$HungerMode$$\n");
    std::string shortText;
    player.BuildChallengeModesText(shortText, false);
    EXPECT_EQ(shortText, "$$CharacterOptions$$ - $$HardcoreModeAbbrev$$ $$SemiHardcoreModeAbbrev$$ "
                         "$$FamilyModeAbbrev$$ $$HungerModeAbbrev$$");
    EXPECT_TRUE(player.IsHardcoreMode() && player.IsSemiHardcore() && player.IsHunger());
    EXPECT_FALSE(player.IsCursedMode());
}
} // namespace

namespace
{
TEST(PlayerClientTargetsTest, EnemiesAreSteppedInIdOrderAndWrapRound)
{
    TargetEnvironment t;
    EntityClient* a = t.env.AddMonster(4, 100.0f, 0.0f);
    t.env.AddEntity(5, 10.0f, 0.0f, 0.0f); // no enemy
    EntityClient* b = t.env.AddMonster(9, 300.0f, 0.0f);
    EntityClient* far = t.env.AddMonster(12, 900.0f, 0.0f);
    t.player.SelectNextEnemy(false, 0.0f, false);
    EXPECT_EQ(t.player.GetInteractionEntity(), a);
    // Entity 5 is next by id and also the nearest, but as it is no enemy the step goes from 4 to
    // 9.
    t.player.SelectNextEnemy(false, 0.0f, false);
    EXPECT_EQ(t.player.GetInteractionEntity(), b);
    t.player.SelectNextEnemy(false, 500.0f, true);
    EXPECT_EQ(t.player.GetInteractionEntity(), a) << "the far one is out of range: wrapped round";
    t.player.SelectNextEnemy(false, 0.0f, false, true);
    EXPECT_EQ(t.player.GetInteractionEntity(), far) << "backwards from the lowest wraps to the highest";
}
} // namespace

namespace
{
// The enemy key (reach needed) with foes at these distances: those within the weapon's reach (two
// cells, edge to edge) are stepped through alone; only while none is does it reach out to the
// selection's 400, in id order both ways.
TEST(PlayerClientTargetsTest, TheEnemyKeyTakesTheFoesWithinReachFirst)
{
    struct Layout
    {
        const char* name;
        std::vector<std::pair<int, float>> monsters; // id, distance
        int selected;                                // before the first press, -1 for none
        int dead;                                    // a monster at no health, -1 for none
        std::vector<int> presses;                    // the selection after each press, -1 for none
    };
    // With a cell of 10 the reach is 20 edge to edge, so 15 and 12 are within it and 300 is not.
    // In the third row 6 lies between 4 and 9 by id but is left out at 401, so the presses give 4,
    // 9 and 4 again.
    const Layout layouts[] = {
        {"a lower id across the street, an attacker beside", {{4, 300.0f}, {9, 15.0f}}, -1, -1, {9, 9}},
        {"two beside", {{4, 15.0f}, {9, 12.0f}}, -1, -1, {4, 9, 4}},
        {"none beside", {{4, 300.0f}, {9, 350.0f}, {6, 401.0f}}, -1, -1, {4, 9, 4}},
        {"the far selection gives way to an attacker", {{4, 300.0f}, {9, 15.0f}}, 4, -1, {9}},
        {"beside, but dead", {{4, 300.0f}, {9, 15.0f}}, -1, 9, {4, 4}},
        {"none within 400", {{4, 401.0f}}, -1, -1, {-1}},
    };
    for (const Layout& layout : layouts)
    {
        TargetEnvironment t;
        g_gameData->GridSize = 10.0f;
        g_gameData->MaxSelectedEntityDistance = 400.0f;
        for (const auto& [id, distance] : layout.monsters)
            t.env.AddMonster(id, distance, 0.0f);
        if (layout.dead >= 0)
            g_gameClient->GetEntity(layout.dead)->health = 0;
        if (layout.selected >= 0)
            t.player.SetSelectedTarget(g_gameClient->GetEntity(layout.selected), true);
        for (int expected : layout.presses)
        {
            // The range passed is 0, yet a foe at 401 is refused: with reach needed, the limit
            // comes from MaxSelectedEntityDistance.
            t.player.SelectNextEnemy(true, 0.0f, false);
            const EntityClient* target = t.player.GetInteractionEntity();
            EXPECT_EQ(target ? target->entityId : -1, expected) << layout.name;
        }
    }
}

TEST(PlayerClientTargetsTest, LogLinesAreStampedWithTheGameClockAndNeverEmpty)
{
    PlayerEnvironment env;
    PlayerClient player;
    g_gameClient->m_state.days = 1;
    g_gameClient->m_state.hours = 2;
    g_gameClient->m_state.minutes = 5;
    // Days are folded into the hours, 1 * 24 + 2 = 26, and the seconds are cut off, not rounded,
    // so 7.9 is written as 07.
    g_gameClient->m_state.seconds = 7.9f;
    player.AddLogLine("");
    player.AddLogLine("^c001^c145");
    EXPECT_TRUE(player.pendingLogLines.empty()) << "empty, and only colour codes";
    // The string holds a backslash and an n, two characters that become a real line break. The
    // colour code is removed and a line break is added at the end; the next line already has one
    // and gets no second.
    player.AddLogLine("^c002Found\\na ring");
    player.AddLogLine("Done\n");
    EXPECT_EQ(player.pendingLogLines,
              (std::vector<std::string>{"26:05:07 - Found\na ring\n", "26:05:07 - Done\n"}));
}
} // namespace

// A click on a door in reach operates it: the input record reports the operate kind with the door, and
// each further click on it flips between operating and operating again, so that the server hears of
// every click. Out of reach the player walks to it first.
TEST(PlayerClientTargetsTest, ClickingADoorOperatesItAndEachClickAgainIsReported)
{
    TargetEnvironment t;
    g_gameData->NextToDistance = 10.0f;
    // 5 - 1 - 1 leaves 3 between the edges, inside the 10, so the click operates the door at once.
    // The door at 50 leaves 48 and is walked to.
    t.player.radius = 1.0f;
    EntityClient* door = t.env.AddEntity(6, 5.0f, 0.0f, 1.0f);
    door->isToggleUsable = door->solid = true;
    ClientInputRecord record;
    for (int mode : {ActionMode::Toggle, ActionMode::ToggleAgain, ActionMode::Toggle})
    {
        t.player.StartInteraction(door, false);
        t.player.Update(0.05f); // the frame tells the client what the player interacts with
        t.player.FillInputRecord(record);
        EXPECT_EQ(record.actionMode, mode);
        EXPECT_EQ(record.target, 6);
    }
    // The third click ended on Toggle, so the next one reports ToggleAgain. Shutting has no kind
    // of its own and simply continues the alternation.
    door->solid = false; // an open door is operated to shut it
    t.player.StartInteraction(door, false);
    t.player.FillInputRecord(record);
    EXPECT_EQ(record.actionMode, ActionMode::ToggleAgain);

    EntityClient* far = t.env.AddEntity(7, 50.0f, 0.0f, 1.0f);
    far->isToggleUsable = far->solid = true;
    t.player.StartInteraction(far, false);
    t.player.FillInputRecord(record);
    EXPECT_EQ(record.actionMode, ActionMode::Walk);
    EXPECT_EQ(record.target, 7);
}
