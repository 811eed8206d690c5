#include "server/entities/SkillList.h"

#include "core/EnumNames.h"
#include "gamedata/SkillDefinition.h"
#include "server/entities/Sentient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>

namespace
{
struct Definitions
{
    Definitions()
    {
        for (SkillDefinition* d : {&adds, &addsPerLevel, &multiplies, &onUse, &inflated, &inflatedPerLevel})
        {
            d->StatChange.SetCount(Sentient::kStatCount);
            d->StatMult.SetCount(Sentient::kStatCount);
        }
        adds.StatChange.Set(CharacterStat::Strength, 2);
        addsPerLevel.StatChange.Set(CharacterStat::Vitality, 1);
        adds.PerLevel = &addsPerLevel;
        multiplies.StatMult.Set(CharacterStat::Armor, 100);
        // Its stats come with a use or a level bought, not with the sums.
        onUse.ApplyStatsOnUse = true;
        onUse.StatChange.Set(CharacterStat::Dexterity, 5);
        onUse.StatMult.Set(CharacterStat::Defense, 50);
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
    EXPECT_FALSE(touched[std::size_t(CharacterStat::Dexterity)]);
    EXPECT_EQ(std::count(touched.begin(), touched.end(), true), 4);

    // An inflation that is no number turns even a 0 into one: every stat is asked.
    list.AddSkill(&d.inflated, nullptr, 0, 0, true, 1);
    touched.fill(false);
    list.MarkStatsItMayChange(touched);
    EXPECT_EQ(std::count(touched.begin(), touched.end(), true), Sentient::kStatCount);
}
