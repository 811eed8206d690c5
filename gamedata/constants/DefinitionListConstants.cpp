#include "gamedata/constants/DefinitionListConstants.h"

#include "core/LogSystem.h"

#include <algorithm>

namespace
{
void ReportMismatch(const char* line)
{
    LogPrint(std::string(line) + "\n");
}
} // namespace

void DefinitionListConstants::Read(const GameSystemReader& reader)
{
    UseHintOffset.clear();
    for (const std::string& text : reader.Texts("UseHintOffset"))
        UseHintOffset.push_back(GameSystemReader::ParsePair(text));
    StartGameText = reader.Texts("StartGameText");
    WonGameText = reader.Texts("WonGameText");
    LostGameText = reader.Texts("LostGameText");
    DeathScoreMult = reader.Floats("DeathScoreMult");
    EarthquakeWeaknessHazardName = reader.Texts("EarthquakeWeaknessHazardName");
    EarthquakeWeaknessHazardLevel = reader.Ints("EarthquakeWeaknessHazardLevel");
    EarthquakeWeaknessHazardChance = reader.Floats("EarthquakeWeaknessHazardChance");
    FillSource = reader.Entries("FillSource");
    FillTarget = reader.Entries("FillTarget");
    FillRemoveChance = reader.Floats("FillRemoveChance");
    FillTargetLevels.clear();
    PlanetChestName = reader.Texts("PlanetChestName");
    PlanetChestRequiredStatusEffect = reader.Texts("PlanetChestRequiredStatusEffect");
    PlanetChestText = reader.Texts("PlanetChestText");
    PlanetChestChance = reader.Floats("PlanetChestChance");
    LowHealthStatusEffectName = reader.Texts("LowHealthStatusEffectName");
    PersistentQuest = reader.Texts("PersistentQuest");
    KarmaNegativeQuestName = reader.Texts("KarmaNegativeQuestName");
    KarmaNegativeQuestChance = reader.Floats("KarmaNegativeQuestChance");
    KarmaPositiveQuestName = reader.Texts("KarmaPositiveQuestName");
    KarmaPositiveQuestChance = reader.Floats("KarmaPositiveQuestChance");
}

void DefinitionListConstants::Check(const GameSystemReader& reader)
{
    (void)reader;
    if (PlanetChestName.size() != PlanetChestRequiredStatusEffect.size() ||
        PlanetChestName.size() != PlanetChestText.size() ||
        PlanetChestChance.size() != PlanetChestName.size())
    {
        ReportMismatch(
            "PlanetChestName/PlanetChestRequiredStatusEffect/PlanetChestText/PlanetChestChance don't match");
        // The chests all four lists describe are kept: the shorter length serves.
        const std::size_t n = std::min({PlanetChestName.size(), PlanetChestRequiredStatusEffect.size(),
                                        PlanetChestText.size(), PlanetChestChance.size()});
        PlanetChestName.resize(n);
        PlanetChestRequiredStatusEffect.resize(n);
        PlanetChestText.resize(n);
        PlanetChestChance.resize(n);
    }

    // Names that found no entry have already dropped out, so a misspelt one shows as a mismatch.
    if (FillSource.size() != FillTarget.size() || FillSource.size() != FillRemoveChance.size())
    {
        ReportMismatch("FillSource/FillTarget/FillRemoveChance don't match");
        FillSource.clear();
        FillTarget.clear();
        FillRemoveChance.clear();
    }
    FillTargetLevels.clear();
    for (DatabaseEntry* target : FillTarget)
        FillTargetLevels.push_back(GameSystemReader(target).Int("ItemLevel"));

    if (KarmaNegativeQuestName.size() != KarmaNegativeQuestChance.size())
    {
        ReportMismatch("KarmaNegativeQuestName/KarmaNegativeQuestChance don't match");
        KarmaNegativeQuestName.clear();
        KarmaNegativeQuestChance.clear();
    }
    if (KarmaPositiveQuestName.size() != KarmaPositiveQuestChance.size())
    {
        ReportMismatch("KarmaPositiveQuestName/KarmaPositiveQuestChance don't match");
        KarmaPositiveQuestName.clear();
        KarmaPositiveQuestChance.clear();
    }
}
