/*
 * Tests the melee path of CombatSystem from the opposed chance, the defence roll and the angle of
 * attack up to ResolveHit and Attack, which return the damage dealt. Rolls are random, so tests
 * push the stats to extremes to fix the outcome, or repeat a roll and check how often it succeeds.
 * MeleeWorld sets the defence factors for side and rear attacks in the shared g_gameData before
 * any fighter is made.
 */
#include "server/CombatSystem.h"

#include "server/CombatTestSupport.h"
#include "gamedata/DamageList.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <cmath>


namespace
{
// A target that can step aside, so its defence stats take part.
struct Mover : Sentient
{
    bool IsInanimate() const override { return false; }
    // Switched off by a test to show that a target unable to move gets no defence roll, however
    // high its stats.
    bool CanMove() const override { return canMove; }
    bool canMove = true;
};

struct MeleeWorld : combattest::CombatWorld
{
    MeleeWorld()
    {
        g_gameData->DefenseMultRearAttack = 0.5f;
        g_gameData->DefenseMultSideAttack = 0.75f;
    }
    Mover* Target() { return CombatWorld::Target<Mover>(100); }
    // An attacker that always hits.
    Sentient* Attacker()
    {
        Sentient* a = Make();
        a->SetStat(CharacterStat::Attack, 1000);
        return a;
    }
};
} // namespace

TEST(CombatSystemTest, OpposedChanceFollowsTheContest)
{
    MeleeWorld w;
    EXPECT_TRUE(std::isnan(CombatSystem::OpposedChance(0, 0, 1.5f))); // every comparison fails: a miss
    const struct
    {
        int a, b;
        float chance;
    } rows[] = {{10, 15, 0.5f}, {20, 15, 0.75f}, {10, 30, 0.25f}, {0, 10, 0.0f}, {-5, 10, 0.0f}};
    // The rows fit a contest of x = 1.5 x a against b: x / 2b while x is the smaller, otherwise 1
    // - b / 2x. So 10 against 15 is even at 0.5, 20 against 15 gives 1 - 15 / 60 = 0.75, and 10
    // against 30 gives 15 / 60 = 0.25. A negative a counts as no chance.
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ(CombatSystem::OpposedChance(row.a, row.b, 1.5f), row.chance) << row.a << " " << row.b;

    // Attack 0 against Defense 0 never hits.
    Sentient* a = w.Make();
    Mover* t = w.Target();
    a->SetStat(CharacterStat::Attack, 0);
    // A single miss could be luck; twenty in a row show that the undefined chance never counts as
    // a hit.
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(w.combat.RollToHit(a, t, nullptr));
}

TEST(CombatSystemTest, DefenceRollsAndTheAngleOfTheAttack)
{
    MeleeWorld w;
    Mover* t = w.Target();
    Sentient* a = w.Make();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(w.combat.RollDefense(t), DefenseResult::None); // Defense 0
    t->SetStat(CharacterStat::Defense, 50);
    t->SetStat(CharacterStat::Evade, 50);
    t->canMove = false;
    EXPECT_EQ(w.combat.RollDefense(t), DefenseResult::None);
    t->canMove = true;
    int evaded = 0;
    for (int i = 0; i < 20; ++i)
        evaded += w.combat.RollDefense(t) == DefenseResult::Evade;
    EXPECT_GT(evaded, 15); // every draw but 0 lands inside Evade

    // The target faces +x; behind it, beside it and before it.
    t->SetStat(CharacterStat::Defense, 100);
    t->position = WorldPos2(0, 10.0f, 10.0f);
    t->facing = 0.0f;
    // With Defense 100, an attack from behind meets 50, from the side 75 and from the front 100.
    // Directions are eighths of a turn: 0 towards +y, 2 ahead, 4 towards -y, 6 behind. The last
    // row lies on the diagonal between side and rear and still gets the rear factor.
    const struct
    {
        float x, y;
        int defense, direction;
    } rows[] = {{5.0f, 10.0f, 50, 6}, {10.0f, 5.0f, 75, 4}, {10.0f, 15.0f, 75, 0}, {15.0f, 10.0f, 100, 2},
                {6.0f, 6.0f, 50, 5}};
    for (const auto& row : rows)
    {
        a->position = WorldPos2(0, row.x, row.y);
        EXPECT_EQ(w.combat.GetDefenseAgainst(a, t), row.defense) << row.x << "," << row.y;
        EXPECT_EQ(CombatSystem::GetRelativeDirection(t, a), row.direction) << row.x << "," << row.y;
    }
}

TEST(CombatSystemTest, ACrushingCriticalDoublesTheMaximum)
{
    MeleeWorld w;
    // Bases this high make both special hits certain, so the result does not depend on luck.
    g_gameData->DynamicStatBase[DynamicCharacterStat::CriticalHit] = 1000.0f;
    g_gameData->DynamicStatBase[DynamicCharacterStat::CrushingBlow] = 1000.0f;
    Sentient* a = w.Attacker();
    Mover* t = w.Target();
    DamageList list;
    list.AddRange(DamageType::Physical, 3, 7);
    // Twice the top of the range, 2 x 7 = 14, whatever is rolled between 3 and 7; the target drops
    // from 100 to 86.
    EXPECT_EQ(w.combat.ResolveHit(a, t, nullptr, true, list), 14);
    EXPECT_EQ(t->health, 86);
}

TEST(CombatSystemTest, MissesAndRefusals)
{
    MeleeWorld w;
    Sentient* a = w.Make();
    Mover* t = w.Target();
    DamageList list;
    list.AddRange(DamageType::Physical, 5, 5);
    EXPECT_EQ(w.combat.ResolveHit(nullptr, t, nullptr, true, list), 0);
    t->health = 0;
    EXPECT_EQ(w.combat.Attack(a, t, nullptr, true, 1.0f), 0); // dead
    // Restores the target, since the evasion below has to be refused by the roll and not because
    // the target is dead.
    t->health = 100;

    // An evaded attack tells the player in range with the empty Evade word.
    auto* player = w.Make<Player>();
    player->position = t->position;
    w.server.host.clients.resize(1);
    w.server.host.clients[0].playerId = player->entityId;
    g_gameData->OnScreenDistance = 50.0f;
    // Attack 0 against a positive Defense has a chance of 0, so the blow cannot land, and the high
    // Evade decides how the miss is told.
    a->SetStat(CharacterStat::Attack, 0);
    t->SetStat(CharacterStat::Defense, 100);
    t->SetStat(CharacterStat::Evade, 100);
    EXPECT_EQ(w.combat.RollDefense(t), DefenseResult::Evade);
    EXPECT_EQ(w.combat.ResolveHit(a, t, nullptr, true, list), 0);
    EXPECT_EQ(t->health, 100);
    bool evadeLine = false;
    for (const std::string& line : w.server.host.clients[0].QueuedLines())
        evadeLine = evadeLine || line == "dmg " + std::to_string(t->entityId) + " $$$$";
    EXPECT_TRUE(evadeLine) << testing::PrintToString(w.server.host.clients[0].QueuedLines());
}

TEST(CombatSystemTest, ANegativeTotalHeals)
{
    MeleeWorld w;
    Sentient* a = w.Attacker();
    Mover* t = w.Target();
    // Leaves room below the maximum of 100, so the 5 points healed show in full as 55.
    t->health = 50;
    DamageList list;
    list.ranges.push_back({-5.0f, -5.0f, DamageType::Physical});
    EXPECT_EQ(w.combat.ResolveHit(a, t, nullptr, true, list), -5);
    EXPECT_EQ(t->health, 55);
}

TEST(CombatSystemTest, AMissingEntryIsReportedAndCombatStillWorks)
{
    // This database holds only a GameSystem entry. It has to be in place, and the capture running,
    // before CombatSystem is constructed, because the constructor looks up its entry and reports
    // the failure.
    gamedatatest::ScopedDatabase database({{"none.gdb", "GameSystem\n{\n}\n", -1}});
    testing::internal::CaptureStderr();
    CombatSystem combat;
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("CombatSystem database entry no found!"), std::string::npos) << log;
    // Without the entry the time stays at 0, and the object can still be used.
    EXPECT_EQ(combat.combatEventTime, 0.0f);
}
