/*
 * Loads the character growth settings and builds two tables of per-level factors. The single
 * values come first because MaxLevel and MaxReputationLevel set the size of the tables.
 * ReadMultiplierTable then fills each table from numbered keys, letting a level without a factor
 * of its own inherit the one below.
 */
#include "gamedata/constants/ProgressionConstants.h"

#include "gamedata/GameSystemReader.h"

#include <string>

void ProgressionConstants::Read(const GameSystemReader& reader)
{
    // Levels and experience.
    BaseXpNeededEachLevel = reader.Float("BaseXpNeededEachLevel");
    EasyGoalEachLevel = reader.Float("EasyGoalEachLevel");
    HardGoalEachLevel = reader.Float("HardGoalEachLevel");
    XpBonusWeakRecruits = reader.Float("XpBonusWeakRecruits");
    LevelDiscoveryXpMult = reader.Float("LevelDiscoveryXpMult");
    PlanetDiscoveryXpMult = reader.Float("PlanetDiscoveryXpMult");
    SecretDiscoveryXpMult = reader.Float("SecretDiscoveryXpMult");
    PickLockXpMult = reader.Float("PickLockXpMult");
    DisarmedTrapXpMult = reader.Float("DisarmedTrapXpMult");
    LevelClearedXpMult = reader.Float("LevelClearedXpMult");
    LevelExploredXpMult = reader.Float("LevelExploredXpMult");
    LegendWinXpMult = reader.Float("LegendWinXpMult");
    HuntingXpMult = reader.Float("HuntingXpMult");
    // "Preperation" is the spelling of the key as well as of the member, so correcting it here
    // alone would change the lookup.
    FoodPreperationXpMult = reader.Float("FoodPreperationXpMult");
    EntertainmentXpMult = reader.Float("EntertainmentXpMult");
    DiplomacyXpMult = reader.Float("DiplomacyXpMult");
    SalvagedItemXpMult = reader.Float("SalvagedItemXpMult");
    CraftedItemXpMult = reader.Float("CraftedItemXpMult");
    // Read as a count with kMaxLevels as its limit, because this number decides how many table
    // elements are allocated and how many keys are asked for.
    MaxLevel = reader.Count("MaxLevel", GameSystemReader::kMaxLevels);
    MaxXpLevelDiff = reader.Int("MaxXpLevelDiff");
    ParsedCharacterLevelShift = reader.Int("ParsedCharacterLevelShift");
    XpDebtFromCovenantDeaths = reader.Flag("XpDebtFromCovenantDeaths");

    // Reputation levels.
    BaseReputationNeededEachLevel = reader.Float("BaseReputationNeededEachLevel");
    ObsoleteReputationPercent = reader.Float("ObsoleteReputationPercent");
    MaxReputationLevel = reader.Count("MaxReputationLevel", GameSystemReader::kMaxLevels);
    CanLoseReputationLevel = reader.Flag("CanLoseReputationLevel");

    // Skill and attribute points, level-up.
    BaseSkillPointsPerLevel = reader.Int("BaseSkillPointsPerLevel");
    LevelsBetweenSkillPointRaises = reader.Int("LevelsBetweenSkillPointRaises");
    SkillPointRaise = reader.Int("SkillPointRaise");
    StartingSkillPoints = reader.Int("StartingSkillPoints");
    AttributePointsPerLevel = reader.Int("AttributePointsPerLevel");
    GiveLevelUpItem = reader.Flag("GiveLevelUpItem");
    ModelNameLevelUp = reader.Text("ModelNameLevelUp");

    // Death and resurrection.
    ResurrectHealthPercent = reader.Float("ResurrectHealthPercent");
    ResurrectPowerPercent = reader.Float("ResurrectPowerPercent");
    LifestonesUseHealthToResurrect = reader.Flag("LifestonesUseHealthToResurrect");

    // Has to follow the MaxLevel and MaxReputationLevel reads: with either still at 0, its table
    // would hold level 0 alone.
    ReadMultiplierTable(reader, "XpMultEachLevel", MaxLevel, XpMultEachLevel);
    ReadMultiplierTable(reader, "ReputationMultEachLevel", MaxReputationLevel, ReputationMultEachLevel);
}

// Static, as it works only on its arguments; the same code therefore serves both tables.
void ProgressionConstants::ReadMultiplierTable(const GameSystemReader& reader, const char* prefix,
                                               int maximumLevel, std::vector<float>& table)
{
    // A negative maximum still leaves the table its level 0.
    const int last = maximumLevel > 0 ? maximumLevel : 0;
    // Replaces any earlier contents, so a second read leaves no old levels. The extra element lets
    // a level be used directly as an index: a maximum of 50 gives elements 0 to 50.
    table.assign(size_t(last) + 1, 0.0f);
    // Level 0 has no key. Its 1 is the neutral factor that level 1 inherits when it has none.
    table[0] = 1.0f;
    for (int i = 1; i <= last; ++i)
    {
        // Levels are numbered from 1 without padding, as in "ReputationMultEachLevel10".
        const float factor = reader.Float(std::string(prefix) + std::to_string(i));
        // Going upwards matters, since a gap copies the level below, already filled. With a
        // maximum of 4 and factors 1.5, 0, 2, 0 the table becomes 1, 1.5, 1.5, 2, 2. A factor of
        // exactly 0 can therefore not be set from the data.
        table[size_t(i)] = factor == 0.0f ? table[size_t(i) - 1] : factor;
    }
}
