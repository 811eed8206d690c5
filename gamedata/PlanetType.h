// A planet type definition ("PlanetType" entry): a kind of settled body with what it yields per
// inhabitant and per level of development, and the type it degrades into.
#pragma once

#include "core/SimpleData.h"

#include <string>

class PlanetType : public SimpleData
{
public:
    void OnEntryChanged(DatabaseEntry* entry) override { ReadDatabase(entry); }
    // Reads the fields from the entry just bound (none: the defaults).
    void ReadDatabase(DatabaseEntry* entry);

    // per-inhabitant x population + base, grown by the signed per-level multiplier from level 2 on.
    float GetMineralsProduced(int level, int population) const;
    float GetTechnologyProduced(int level, int population) const;
    float GetMoneyProduced(int level, int population) const;
    // The text key "PlanetSizeTypeName" with the size's own key (none for size 0) and the type's name,
    // so that the language file places and translates both words.
    void GetSizeTypeName(int size, std::string& out) const;

    std::string Name;
    float MaxPopulationMult = 0.0f;
    float BaseFoodProduced = 0.0f;
    float FoodProducedPerPop = 0.0f;
    float BaseMineralsProduced = 0.0f;
    float MineralsProducedPerPop = 0.0f;
    float MineralsMultPerLevel = 0.0f;
    float BaseTechnologyProduced = 0.0f;
    float TechnologyProducedPerPop = 0.0f;
    float TechnologyMultPerLevel = 0.0f;
    float BaseMoneyProduced = 0.0f;
    float MoneyProducedPerPop = 0.0f;
    float MoneyMultPerLevel = 0.0f;
    std::string DegradePlanetType; // the name of another planet type
    int MinLevel = 0;
};
