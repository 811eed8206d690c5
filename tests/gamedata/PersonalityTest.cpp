#include "gamedata/Personality.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/CovenantTestSupport.h"
#include "gamedata/NpcChat.h"

#include <gtest/gtest.h>

using covenanttest::CovenantFixture;

namespace
{
class PersonalityTest : public CovenantFixture
{
protected:
    void SetUp() override { Load("personalities.gdb", "creatures"); }
    const Personality& Find(const char* name) const
    {
        const Personality* personality = g_gameData->FindPersonalityByEntry(Entry(name));
        EXPECT_NE(personality, nullptr) << name;
        return *personality;
    }
    const MonsterArchetype* Archetype(const char* name) const
    {
        return g_gameData->FindMonsterArchetype(name);
    }
};
} // namespace

TEST_F(PersonalityTest, ReadsListsWithTheirLookups)
{
    const Personality& brave = Find("PersonalityBrave");
    // Chats by exact name; unknown ones dropped.
    ASSERT_EQ(brave.NpcChats.size(), 2u);
    EXPECT_EQ(brave.NpcChats[1], g_gameData->FindNpcChat("ChatTrade"));
    // One element per name; a name of no entry of the wanted type stays empty.
    EXPECT_EQ(brave.Monsters, (std::vector<DatabaseEntry*>{Entry("ArchWolf"), Entry("ArchWolf"), nullptr}));
    EXPECT_EQ(brave.ChangeResponseClasses, (std::vector<DatabaseEntry*>{Entry("ClassKnight"), nullptr}));
    EXPECT_EQ(brave.ChangeResponseSkills, (std::vector<DatabaseEntry*>{nullptr, Entry("SkillPray")}));
    EXPECT_EQ(brave.ModifiedActivities.size(), 3u);
    EXPECT_EQ(brave.ModifiedActivities[2], nullptr);
    EXPECT_FLOAT_EQ(brave.DynamicStatMults[DynamicCharacterStat::StartingFood], 2.5f);
    EXPECT_FLOAT_EQ(brave.DialogChanceMult, 0.75f);
    EXPECT_EQ(brave.DamageTypeName, DamageType::Physical); // none given
    EXPECT_EQ(Find("PersonalityCoward").DamageTypeName, DamageType::Fire);
    EXPECT_EQ(brave.GetDisplayName(), "$$PersonalityBrave$$");
    EXPECT_EQ(Personality().GetDisplayName(), "");

    // An incompatible name in any case.
    EXPECT_TRUE(brave.IsIncompatibleWith(&Find("PersonalityCoward")));
    EXPECT_FALSE(Find("PersonalityCoward").IsIncompatibleWith(&brave));
    EXPECT_FALSE(brave.IsIncompatibleWith(nullptr));
}

TEST_F(PersonalityTest, ActivityChancesAndTheirMismatch)
{
    const Personality& brave = Find("PersonalityBrave");
    struct Case
    {
        const char* activity;
        float expected;
    };
    const Case cases[] = {{"ActivityWork", 2.0f}, {"ActivityFarming", 2.0f}, {"ActivityRest", 0.5f}};
    for (const Case& c : cases)
    {
        float chance = 1.0f;
        brave.ApplyActivityChanceMult(Entry(c.activity), chance);
        EXPECT_FLOAT_EQ(chance, c.expected) << c.activity;
    }
    // Two activities and one factor: logged once, both emptied, no chance changes.
    const Personality& coward = Find("PersonalityCoward");
    EXPECT_TRUE(coward.ModifiedActivities.empty() && coward.ModifiedActivityChanceMults.empty());
    EXPECT_EQ(LogCount("Activity name count doesn't match activity chance mult in PersonalityCoward"), 1)
        << log;
    float chance = 1.0f;
    coward.ApplyActivityChanceMult(Entry("ActivityWork"), chance);
    EXPECT_FLOAT_EQ(chance, 1.0f);
}

TEST_F(PersonalityTest, HappinessAndReputationChanges)
{
    const Personality& brave = Find("PersonalityBrave");
    const Personality* coward = &Find("PersonalityCoward");
    const std::vector<const Personality*> others = {coward, coward};
    const std::vector<const DatabaseEntry*> skills = {Entry("SkillPray")};

    float change = 5.0f;
    brave.ApplyHappinessResponse(change, nullptr, nullptr, false, false, nullptr, nullptr);
    EXPECT_FLOAT_EQ(change, 10.0f); // +1 doubles a gain
    change = -4.0f;
    brave.ApplyHappinessResponse(change, nullptr, nullptr, false, false, nullptr, nullptr);
    EXPECT_FLOAT_EQ(change, -2.0f); // -1 halves a loss
    // 1 x 2, x 3 for the (derived) activity, + 1 per coward, + 1 female, + 1 class, + 1 skill.
    change = 1.0f;
    brave.ApplyHappinessResponse(change, Entry("ActivityFarming"), &others, true, true, Entry("ClassKnight"),
                               &skills);
    EXPECT_FLOAT_EQ(change, 11.0f);
    // Without the other's data only the male and female responses can apply.
    change = 1.0f;
    brave.ApplyHappinessResponse(change, nullptr, nullptr, true, false, nullptr, nullptr);
    EXPECT_FLOAT_EQ(change, 2.0f);

    // My opinion: only its own factor.
    change = 3.0f;
    brave.ApplyReputationChange(true, change, Entry("ActivityWork"), &others, false, true, nullptr, nullptr);
    EXPECT_FLOAT_EQ(change, 6.0f);
    // Their opinion: -4 halved, x 0.5 for the activity, + 2 for the female listener.
    change = -4.0f;
    brave.ApplyReputationChange(false, change, Entry("ActivityWork"), nullptr, false, true, nullptr, nullptr);
    EXPECT_FLOAT_EQ(change, 1.0f);

    change = 0.0f;
    brave.ApplyWeatherAndAreaHappiness(true, true, Entry("AreaMeadow"), change);
    EXPECT_FLOAT_EQ(change, 2.0f);                    // rain and the area; snow is not listed
    EXPECT_EQ(brave.ChangeResponseAreas[1], nullptr); // an activity is no area
}

TEST_F(PersonalityTest, MonstersFearHateAndDamage)
{
    const Personality& brave = Find("PersonalityBrave");
    const MonsterArchetype* wolf = Archetype("ArchWolf");
    float fear = 1.0f;
    brave.ApplyFearMult(wolf, -1, fear);
    EXPECT_FLOAT_EQ(fear, 4.0f); // listed twice, doubled twice
    fear = 1.0f;
    brave.ApplyFearMult(Archetype("ArchBear"), DamageType::Physical, fear);
    EXPECT_FLOAT_EQ(fear, 2.0f); // no damage type named: physical damage
    fear = 1.0f;
    Find("PersonalityCoward").ApplyFearMult(nullptr, DamageType::Fire, fear);
    EXPECT_FLOAT_EQ(fear, 2.0f);
    float hate = 1.0f;
    brave.ApplyHateMult(wolf, hate);
    EXPECT_FLOAT_EQ(hate, 0.25f);

    float change = 0.0f;
    brave.AddMonsterDamageTakenHappiness(wolf, 5.0f, 20.0f, change);
    EXPECT_FLOAT_EQ(change, 2.0f); // 4 x 5 / 20, twice
    brave.AddMonsterDamageTakenHappiness(wolf, 5.0f, 0.0f, change);
    brave.AddMonsterDamageDoneHappiness(wolf, 5.0f, 20.0f, change); // no factor
    EXPECT_FLOAT_EQ(change, 2.0f);
    brave.AddMonsterKillHappiness(wolf, change);
    brave.AddMonsterKillHappiness(nullptr, change);
    EXPECT_FLOAT_EQ(change, 8.0f);
}

TEST_F(PersonalityTest, AdditionalPersonalities)
{
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(Find("PersonalityBrave").RollAdditionalPersonality(), &Find("PersonalityCoward"));
        EXPECT_EQ(Find("PersonalityCoward").RollAdditionalPersonality(), nullptr); // chance 0
    }
}
