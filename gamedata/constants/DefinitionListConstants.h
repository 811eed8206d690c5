// The list-valued "GameSystem" keys: game texts, hint offsets, death score multipliers, earthquake
// hazards, fill rules, planet chests, low-health effects, persistent and karma quests. Lists that
// describe one record per position are checked once the definition lists exist: when their lengths
// differ the mismatch is logged and all of them are emptied.
#pragma once

#include "gamedata/GameSystemReader.h"

#include <string>
#include <vector>

class DatabaseEntry;

struct DefinitionListConstants
{
    std::vector<FloatPair> UseHintOffset;
    std::vector<std::string> StartGameText;
    std::vector<std::string> WonGameText;
    std::vector<std::string> LostGameText;
    std::vector<float> DeathScoreMult;
    // The three earthquake lists are read as they are, without a length check.
    std::vector<std::string> EarthquakeWeaknessHazardName;
    std::vector<int> EarthquakeWeaknessHazardLevel;
    std::vector<float> EarthquakeWeaknessHazardChance;
    std::vector<DatabaseEntry*> FillSource; // entries of the database, not owned
    std::vector<DatabaseEntry*> FillTarget;
    std::vector<float> FillRemoveChance;
    std::vector<int> FillTargetLevels; // "ItemLevel" of each FillTarget entry
    std::vector<std::string> PlanetChestName;
    std::vector<std::string> PlanetChestRequiredStatusEffect;
    std::vector<std::string> PlanetChestText;
    std::vector<float> PlanetChestChance;
    std::vector<std::string> LowHealthStatusEffectName;
    std::vector<std::string> PersistentQuest;
    std::vector<std::string> KarmaNegativeQuestName;
    std::vector<float> KarmaNegativeQuestChance;
    std::vector<std::string> KarmaPositiveQuestName;
    std::vector<float> KarmaPositiveQuestChance;

    void Read(const GameSystemReader& reader);
    void Check(const GameSystemReader& reader);
};
