#include "gamedata/MonsterArchetype.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/CovenantTestSupport.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/NpcChat.h"
#include "support/TestItem.h"

#include <gtest/gtest.h>

#include <cmath>

using covenanttest::CovenantFixture;

namespace
{
class MonsterArchetypeTest : public CovenantFixture
{
protected:
    void SetUp() override { Load("monsters.gdb", "creatures"); }

    const MonsterArchetype& Archetype(const char* name) const
    {
        const MonsterArchetype* archetype = g_gameData->FindMonsterArchetype(name);
        EXPECT_NE(archetype, nullptr) << name;
        return *archetype;
    }
    // The next stream 0 draw, without taking it.
    float NextDraw() const
    {
        Random copy = random;
        return copy.Float(0);
    }
};
} // namespace

TEST_F(MonsterArchetypeTest, ReadsKeysLookupsAndKeyFamilies)
{
    const MonsterArchetype& wolf = Archetype("ArchWolf");
    EXPECT_EQ(wolf.Name, "ArchWolf");
    EXPECT_EQ(wolf.ArchetypeName, "Wolf");
    EXPECT_EQ(wolf.ClassIndex, g_gameData->FindCharacterClass("ClassHealer")->ClassIndex);
    EXPECT_EQ(Archetype("ArchBerserk").ClassIndex, 0); // no class
    EXPECT_EQ(wolf.BaseResistance[DamageType::Fire], -10);
    EXPECT_FLOAT_EQ(wolf.DamagePercent[DamageType::Cold], 40.0f);
    EXPECT_FLOAT_EQ(wolf.MoraleChangeWhenDamaged[DamageType::Zombie], -3.0f);
    EXPECT_EQ(wolf.AttackSound[AttackSoundType::Block], "clang");
    EXPECT_EQ(wolf.CombatEffect[AttackSoundType::HitComponentBig], "sparks");
    EXPECT_EQ(wolf.LightType, LightType::Planet);
    EXPECT_EQ(wolf.MoraleSourceTypes, std::vector<int>{MoraleSourceType::Hazard}); // any case
    EXPECT_EQ(wolf.MoraleSourceHazardTypes, std::vector<int>{DamageType::Fire});
    EXPECT_EQ(wolf.LootRarity, MonsterRarity::Rare);
    EXPECT_EQ(wolf.Music, Entry("SongOfWar"));
    EXPECT_EQ(Archetype("ArchVillager").Music, nullptr); // a chat is no music

    // Unknown names: skipped in plain lists, an empty slot among followers.
    EXPECT_EQ(wolf.StartingItems, std::vector<DatabaseEntry*>{Entry("ItemDagger")});
    EXPECT_EQ(wolf.Followers, (std::vector<DatabaseEntry*>{Entry("ArchWolf"), nullptr}));
    ASSERT_EQ(wolf.NpcChats.size(), 1u);
    EXPECT_EQ(wolf.NpcChats[0], g_gameData->FindNpcChat("ChatGrowl"));

    // An NPC type counts only for an NPC; skill waits only with a maximum above 0.
    EXPECT_EQ(wolf.NpcType, NpcType::None);
    EXPECT_EQ(Archetype("ArchVillager").NpcType, NpcType::Steward);
    EXPECT_TRUE(wolf.UsesSkillWait);
    EXPECT_FALSE(Archetype("ArchVillager").UsesSkillWait);
    EXPECT_FALSE(wolf.AttachmentsAllowed);
    EXPECT_TRUE(Archetype("ArchVillager").AttachmentsAllowed);
    EXPECT_EQ(LogCount("Unknown LightType name Glowing"), 1) << log;

    // The wolf's own archetype list holds its ordinary types only.
    ASSERT_EQ(wolf.MonsterTypes.size(), 2u);
}

TEST_F(MonsterArchetypeTest, FavouriteQuestsPairUpOrAreDropped)
{
    const MonsterArchetype& wolf = Archetype("ArchWolf");
    ASSERT_EQ(wolf.FavoriteQuestsToStartName.size(), 3u);
    EXPECT_EQ(wolf.FavoriteQuestsToStartName[1], nullptr); // keeps its place for its multiplier
    // Hunt: x2 then x0.5 (the third slot halves): 1 stays 1; a null quest never matches the empty slot.
    EXPECT_FLOAT_EQ(wolf.ApplyFavoriteQuestMult(Entry("QuestHunt"), 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(wolf.ApplyFavoriteQuestMult(Entry("QuestGuard"), 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(wolf.ApplyFavoriteQuestMult(nullptr, 1.0f), 1.0f);

    // Three names and two multipliers: both lists go, with one line, and no chance changes.
    const MonsterArchetype& berserk = Archetype("ArchBerserk");
    EXPECT_TRUE(berserk.FavoriteQuestsToStartName.empty());
    EXPECT_TRUE(berserk.FavoriteQuestsToStartChanceMult.empty());
    EXPECT_EQ(LogCount("FavoriteQuestsToStartName/FavoriteQuestsToStartChanceMult don't match"), 1) << log;
    EXPECT_FLOAT_EQ(berserk.ApplyFavoriteQuestMult(Entry("QuestHunt"), 1.5f), 1.5f);
}

TEST_F(MonsterArchetypeTest, FavouriteQuestFactorsAndTheirCap)
{
    MonsterArchetype archetype;
    archetype.FavoriteQuestsToStartName = {Entry("QuestHunt")};
    archetype.MaxFavoriteQuestsToStartChance = 3.0f;
    struct Case
    {
        float mult, chance, expected;
    };
    const Case cases[] = {
        {1.0f, 1.0f, 2.0f},  // +1 doubles
        {-1.0f, 1.0f, 0.5f}, // -1 halves
        {3.0f, 1.0f, 3.0f},  // 4 held to the cap
        {1.0f, 3.0f, 6.0f},  // already at the cap: left alone
        {1.0f, 5.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        archetype.FavoriteQuestsToStartChanceMult = {c.mult};
        EXPECT_FLOAT_EQ(archetype.ApplyFavoriteQuestMult(Entry("QuestHunt"), c.chance), c.expected)
            << c.mult << " " << c.chance;
    }
}

TEST_F(MonsterArchetypeTest, AttackTimeAndSkillWaitRolls)
{
    const MonsterArchetype& wolf = Archetype("ArchWolf");
    float u = NextDraw();
    EXPECT_FLOAT_EQ(wolf.RollAttackTime(), 2.0f * (1.0f - 0.25f + 0.5f * u));

    // Below the low-health line: the low range; at it, t = 0 gives the same range; at full health the
    // full-health range.
    struct Case
    {
        float health, lo, hi;
    };
    const Case cases[] = {{0.1f, 1.0f, 2.0f}, {0.25f, 1.0f, 2.0f}, {1.0f, 5.0f, 9.0f}, {0.625f, 3.0f, 5.5f}};
    for (const Case& c : cases)
    {
        u = NextDraw();
        EXPECT_NEAR(wolf.RollSkillWait(c.health), c.lo + u * (c.hi - c.lo), 1e-5f) << c.health;
    }

    // No waits: 0 without a draw.
    const uint32_t before = random.GetState(0);
    EXPECT_EQ(Archetype("ArchVillager").RollSkillWait(0.5f), 0.0f);
    EXPECT_EQ(random.GetState(0), before);

    // A low-health line at full health leaves no range above it: the low-health range, never NaN.
    for (float health : {0.5f, 1.0f, 1.5f})
    {
        const float wait = Archetype("ArchBerserk").RollSkillWait(health);
        EXPECT_FALSE(std::isnan(wait));
        EXPECT_GE(wait, 2.0f);
        EXPECT_LE(wait, 4.0f);
    }
}

TEST_F(MonsterArchetypeTest, SpawnChancesPickUpsAndDonations)
{
    const MonsterArchetype& wolf = Archetype("ArchWolf");
    EXPECT_FLOAT_EQ(wolf.GetSpawnChance(true), 1.0f);
    EXPECT_FLOAT_EQ(wolf.GetSpawnChance(false), 3.0f);

    // An item is picked up when its definition's base is a pick-up type or derives from one.
    TestItem dagger;
    dagger.SetEntry(Entry("ItemDagger")); // base ItemBlade
    TestItem bread;
    bread.SetEntry(Entry("ItemBread"));
    TestItem bare;
    EXPECT_TRUE(wolf.CanPickUp(&dagger));
    EXPECT_FALSE(wolf.CanPickUp(&bread));
    EXPECT_FALSE(wolf.CanPickUp(&bare));
    EXPECT_FALSE(wolf.CanPickUp(nullptr));
    EXPECT_FALSE(Archetype("ArchVillager").CanPickUp(&dagger)); // no pick-up types
    MonsterArchetype weapons;
    weapons.PickupItemTypes = {Entry("ItemWeapon")};
    EXPECT_TRUE(weapons.CanPickUp(&dagger)); // ItemBlade derives from ItemWeapon

    const uint32_t before = random.GetState(0);
    EXPECT_EQ(wolf.PickDonationRewardStatusEffect(), "");
    EXPECT_EQ(random.GetState(0), before);
    MonsterArchetype donor;
    donor.DonationRewardStatusEffect = {"Blessing"};
    EXPECT_EQ(donor.PickDonationRewardStatusEffect(), "Blessing");
}
