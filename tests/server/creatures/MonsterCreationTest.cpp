/*
 * Creates monsters of chosen types and rarities and checks what the spawn system makes of the
 * request: the final rarity and type, the status effects attached, and where the monster is
 * placed. Requests are not always honoured as given, since a type can change or limit the rarity
 * asked for. The two counting helpers read the result from the actor's live status effects, one by
 * entry name and the other by database type.
 */
#include "server/creatures/SpawnTestSupport.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/MonsterType.h"
#include "server/creatures/Actor.h"
#include "server/entities/StatusEffect.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Matches only at the start of the entry name: "EnhancementRarity" counts the effect of any
// rarity, a longer prefix that of one. Effects marked as removed are skipped, as they may still be
// in the list.
int CountEffects(const Actor& actor, const std::string& prefix)
{
    int count = 0;
    for (const StatusEffect* effect : actor.GetStatusEffects())
        if (effect && !effect->Removed && effect->GetEntry() && effect->GetEntry()->Name().rfind(prefix, 0) == 0)
            ++count;
    return count;
}

// Goes by the entry's database type, so an enhancement counts whatever its name is.
int CountEnhancements(const Actor& actor)
{
    const int type = g_database->TypeIndex("MonsterEnhancement");
    int count = 0;
    for (const StatusEffect* effect : actor.GetStatusEffects())
        if (effect && !effect->Removed && DatabaseEntry::GetTypeId(effect->GetEntry()) == type)
            ++count;
    return count;
}
} // namespace

class MonsterCreationTest : public SpawnStarterTest
{
protected:
    // The caller owns the monster, which is created but not placed in the game.
    std::unique_ptr<Actor> Make(const char* type, int rarity, int level)
    {
        return std::unique_ptr<Actor>(spawns->CreateMonster(g_gameData->FindMonsterType(type), rarity, level, 0, false,
                                                            false, -1, nullptr));
    }
};

TEST_F(MonsterCreationTest, RaritiesGiveTheirEffectAndPlannedEnhancements)
{
    // Without a type there is no monster, and callers get null back.
    EXPECT_EQ(spawns->CreateMonster(nullptr, 0, 1, 0, false, false, -1, nullptr), nullptr);
    const auto normal = Make("MonsterOutlaw", MonsterRarity::Normal, 10);
    EXPECT_EQ(CountEnhancements(*normal), 0);
    EXPECT_EQ(CountEffects(*normal, "EnhancementRarity"), 0);

    // The rarity asked for and the most enhancements it may bring.
    struct Case
    {
        int rarity;
        int enhancements;
    };
    for (const Case& c : {Case{MonsterRarity::Common, 1}, Case{MonsterRarity::Uncommon, 1},
                          Case{MonsterRarity::Rare, 2}, Case{MonsterRarity::VeryRare, 2}})
    {
        const auto monster = Make("MonsterOutlaw", c.rarity, 10);
        EXPECT_EQ(monster->rarity, c.rarity);
        // The same enhancement drawn twice stands once.
        EXPECT_GE(CountEnhancements(*monster), 1) << c.rarity;
        EXPECT_LE(CountEnhancements(*monster), c.enhancements) << c.rarity;
        // The effect's name is put together from the rarity's name, so the names table and the
        // database entries have to agree.
        EXPECT_EQ(CountEffects(*monster, std::string("EnhancementRarity") + kMonsterRarityNames[c.rarity]), 1);
    }

    // A unique of a type without unique versions stays a very rare one of that type.
    const auto outlaw = Make("MonsterOutlaw", MonsterRarity::Unique, 10);
    EXPECT_EQ(outlaw->rarity, int(MonsterRarity::VeryRare));
    EXPECT_EQ(outlaw->monsterType, g_gameData->FindMonsterType("MonsterOutlaw"));

    // Unique11 plans six enhancements and never takes more.
    const auto lord = Make("MonsterZombie", MonsterRarity::Unique11, 20);
    // A unique rarity can replace the type as well: the zombie asked for comes back as a zombie
    // lord, so callers must read the type from the result.
    EXPECT_EQ(lord->monsterType, g_gameData->FindMonsterType("MonsterZombieLord"));
    EXPECT_EQ(lord->rarity, int(MonsterRarity::Unique11));
    EXPECT_GT(CountEnhancements(*lord), 0);
    EXPECT_LE(CountEnhancements(*lord), 6);
    // Empties all three tables the enhancements are drawn from. This comes last in the test, since
    // monsters made afterwards find nothing to draw.
    for (SpawnSystem::Table t : {SpawnSystem::MinorEnhancements, SpawnSystem::NormalEnhancements,
                                 SpawnSystem::MajorEnhancements})
        spawns->GetTable(t).Clear();
    // Empty tables leave the monster without enhancements but do not stop its creation.
    const auto bare = Make("MonsterZombie", MonsterRarity::Unique11, 20);
    EXPECT_EQ(CountEnhancements(*bare), 0);
}

TEST_F(MonsterCreationTest, AnNpcGetsItsRarityEffectOnlyFromAChange)
{
    // A rarity is asked for at creation, yet the villager carries no effect for it until
    // ChangeMonsterRarity is called.
    const auto villager = Make("MonsterVillager", MonsterRarity::Rare, 5);
    ASSERT_TRUE(villager->IsNpc());
    EXPECT_EQ(CountEffects(*villager, "EnhancementRarity"), 0);
    spawns->ChangeMonsterRarity(villager.get(), MonsterRarity::Uncommon);
    EXPECT_EQ(villager->rarity, int(MonsterRarity::Uncommon));
    EXPECT_EQ(CountEffects(*villager, "EnhancementRarityUncommon"), 1);
    spawns->ChangeMonsterRarity(villager.get(), MonsterRarity::Common);
    // The second change has to take the former rarity's effect away, or the villager would carry
    // both.
    EXPECT_EQ(CountEffects(*villager, "EnhancementRarityUncommon"), 0);
    EXPECT_EQ(CountEffects(*villager, "EnhancementRarityCommon"), 1);

    // An inherited enhancement past the source's list is none.
    EXPECT_EQ(spawns->GetInheritedEnhancement(5, villager.get(), 1), nullptr);
    // A negative index gives none as well.
    EXPECT_EQ(spawns->GetInheritedEnhancement(-1, villager.get(), 1), nullptr);
}

TEST_F(MonsterCreationTest, RarityRollsStopAtTheFirstLevelTheyMayNotReach)
{
    const MonsterType* outlaw = g_gameData->FindMonsterType("MonsterOutlaw");
    // No world: the level is 1 and no area gives a chance.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(spawns->RollMonsterRarity(0, -1, outlaw, 15), 0);
    // With no chance to climb, a roll that starts at 3 ends at 3 rather than falling back to 0.
    EXPECT_EQ(spawns->RollMonsterRarity(3, -1, outlaw, 15), 3);
    // The type's own rarity stands.
    EXPECT_EQ(spawns->RarityForType(g_gameData->FindMonsterType("MonsterOutlawCaptain"), 0, -1, 15),
              int(MonsterRarity::Rare));

    // Placement without a world keeps the position; a position nowhere is reported as level -1.
    game->CreateLevelStates(1);
    // Held by a plain pointer, unlike the monsters from Make: the test does not delete it after
    // handing it to PlaceMonster.
    Actor* placed = spawns->CreateMonster(g_gameData->FindMonsterType("MonsterOutlaw"), 0, 3, 0, false, false, 0,
                                          nullptr);
    ASSERT_TRUE(spawns->PlaceMonster(WorldPos2(0, 21.5f, 33.25f), placed, 0, true, 0));
    // The fractions would show any snapping to whole units, and both values are exact as floats.
    EXPECT_FLOAT_EQ(placed->position.x, 21.5f);
    EXPECT_FLOAT_EQ(placed->position.y, 33.25f);
    // Placing also sets the position the monster guards, here on the same level.
    EXPECT_EQ(placed->guardPosition.cell, 0);
    // The call reports failure only through the cell, so callers must check for -1 before using
    // the position.
    EXPECT_EQ(spawns->FindValidSpawnPosition(7).cell, -1);
    EXPECT_FALSE(spawns->PlaceMonster(WorldPos2(0, 1.0f, 1.0f), nullptr, 0, true, 0));
}
