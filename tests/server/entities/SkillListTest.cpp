/*
 * Checks what a SkillList totals up from its skills: which stats they may change, the damage
 * passive skills add and the multiplier against zombies. The skill definitions are built in memory
 * without a server or database, and the list is given pointers to them, so they are declared
 * before it and outlive it.
 */
#include "server/entities/SkillList.h"

#include "core/EnumNames.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/DamageList.h"
#include "gamedata/MonsterArchetype.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>

namespace
{
// One definition for each way a skill can touch a stat. PerLevel points at sibling members, so a
// copy of this struct would still refer to the original.
struct Definitions
{
    Definitions()
    {
        for (SkillDefinition* d : {&adds, &addsPerLevel, &multiplies, &onUse, &inflated, &inflatedPerLevel})
        {
            // Sized before the values are set, so every stat number has a place.
            d->StatChange.SetCount(Sentient::kStatCount);
            d->StatMult.SetCount(Sentient::kStatCount);
        }
        adds.StatChange.Set(CharacterStat::Strength, 2);
        addsPerLevel.StatChange.Set(CharacterStat::Vitality, 1);
        // The per-level part is never added to a list itself; it is reached through this pointer,
        // which is how Vitality gets marked.
        adds.PerLevel = &addsPerLevel;
        multiplies.StatMult.Set(CharacterStat::Armor, 100);
        // Its stats come with a use or a level bought, not with the sums.
        onUse.ApplyStatsOnUse = true;
        onUse.StatChange.Set(CharacterStat::Dexterity, 5);
        onUse.StatMult.Set(CharacterStat::Defense, 50);
        // The infinity sits in the per-level part alone, so marking every stat proves that this
        // part is looked at too.
        inflatedPerLevel.StatInflation = std::numeric_limits<float>::infinity();
        inflated.PerLevel = &inflatedPerLevel;
    }
    SkillDefinition adds, addsPerLevel, multiplies, onUse, inflated, inflatedPerLevel;
};
} // namespace

TEST(SkillListTest, TheStatSumsAskOnlyTheSkillsThatMayChangeAStat)
{
    Definitions d;
    SkillList list;
    for (const SkillDefinition* definition : {&d.adds, &d.multiplies, &d.onUse})
        list.AddSkill(definition, nullptr, 0, 0, true, 1);
    std::array<bool, Sentient::kStatCount> touched{};
    list.MarkStatsItMayChange(touched);
    for (int stat : {CharacterStat::Strength, CharacterStat::Vitality, CharacterStat::Armor, CharacterStat::Defense})
        EXPECT_TRUE(touched[std::size_t(stat)]) << kCharacterStatNames[stat];
    // Applying stats on use leaves out the skill's additions (Dexterity) but not its multipliers
    // (Defense, marked above).
    EXPECT_FALSE(touched[std::size_t(CharacterStat::Dexterity)]);
    EXPECT_EQ(std::count(touched.begin(), touched.end(), true), 4);

    // An inflation that is no number turns even a 0 into one: every stat is asked.
    list.AddSkill(&d.inflated, nullptr, 0, 0, true, 1);
    // Cleared so that the four earlier marks cannot count towards the new total.
    touched.fill(false);
    list.MarkStatsItMayChange(touched);
    EXPECT_EQ(std::count(touched.begin(), touched.end(), true), Sentient::kStatCount);
}

TEST(SkillListTest, PassiveSkillsAddTheirOwnDamageAndTheirShareAgainstZombies)
{
    // Both get the same numbers and differ in Passive alone, so anything the active one added
    // would show as a larger sum or a second entry.
    SkillDefinition sting, active;
    for (SkillDefinition* d : {&sting, &active})
    {
        d->StatChange.SetCount(Sentient::kStatCount);
        d->StatMult.SetCount(Sentient::kStatCount);
        d->BasicSkill = true;
        d->StatChange.Set(CharacterStat::MinDamage, 3);
        d->StatChange.Set(CharacterStat::MaxDamage, 7);
        d->StatMult.Set(CharacterStat::MaxDamage, 250);
        d->ZombiesDamageMult = 1.5f;
    }
    sting.Passive = true; // the other is used, not passive: none of it counts
    SkillList list;
    list.AddSkill(&sting, nullptr, 0, 0, true, 1);
    list.AddSkill(&active, nullptr, 0, 0, true, 1);

    DamageList damage;
    list.AddPassiveDamage(nullptr, 1, damage);
    list.AddPassiveDamage(nullptr, 2, damage); // only the first pass adds
    // Starts at -1, so the 0 expected below must have been written by the call.
    int low = 0, high = 0, type = -1;
    ASSERT_EQ(damage.Count(), 1);
    ASSERT_TRUE(damage.GetRangeAt(0, low, high, type));
    EXPECT_EQ(low, 3);
    EXPECT_EQ(high, 7);
    EXPECT_EQ(type, 0);
    EXPECT_FLOAT_EQ(list.GetPassiveMaxDamagePercent(nullptr, false), sting.GetStatMult(CharacterStat::MaxDamage, 1));
    EXPECT_FLOAT_EQ(list.GetPassiveMaxDamagePercent(nullptr, true), 0.0f);

    struct Case
    {
        bool zombie;
        float mult;
    };
    // Without a zombie the result is 0 and not 1: it is a share to add, not a neutral factor.
    for (const Case& k : {Case{true, 1.5f}, Case{false, 0.0f}})
    {
        // Borrowed by the victim, hence declared before it; the pointer is cleared again before
        // the victim is destroyed.
        MonsterArchetype archetype;
        archetype.Zombie = k.zombie;
        Actor victim;
        victim.archetype = &archetype;
        EXPECT_FLOAT_EQ(list.GetZombieDamageMult(nullptr, &victim), k.mult) << k.zombie;
        victim.archetype = nullptr;
    }
    // A missing victim is accepted and counts as no zombie.
    EXPECT_FLOAT_EQ(list.GetZombieDamageMult(nullptr, nullptr), 0.0f);
}
