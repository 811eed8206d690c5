/*
 * Loads one kind of planet from its database entry and turns its constants into yields.
 * ReadDatabase fills the fields, and the yield getters only read them, so an object whose entry
 * has not been read yields 0 from its zero defaults. The three getters share Produced and differ
 * only in the constants they pass.
 */
#include "gamedata/PlanetType.h"

#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/Strings.h"

namespace
{
float Produced(float base, float perPop, float multPerLevel, int level, int population)
{
    const float p = perPop * float(population) + base;
    if (level < 2)
        return p;
    const float g = float(level - 1) * multPerLevel;
    // A negative g divides instead of subtracting, so the yield shrinks toward 0 but never changes
    // sign. With p = 20 at level 3, a multiplier of 0.25 gives g = 0.5 and 30, while -0.25 gives
    // 20 / 1.5, about 13.3.
    return g >= 0.0f ? p * (1.0f + g) : p * (1.0f / (1.0f - g));
}
} // namespace

void PlanetType::ReadDatabase(DatabaseEntry* entry)
{
    Name = DatabaseEntry::GetString(entry, "Name");
    MaxPopulationMult = DatabaseEntry::GetFloat(entry, "MaxPopulationMult");
    BaseFoodProduced = DatabaseEntry::GetFloat(entry, "BaseFoodProduced");
    FoodProducedPerPop = DatabaseEntry::GetFloat(entry, "FoodProducedPerPop");
    BaseMineralsProduced = DatabaseEntry::GetFloat(entry, "BaseMineralsProduced");
    MineralsProducedPerPop = DatabaseEntry::GetFloat(entry, "MineralsProducedPerPop");
    MineralsMultPerLevel = DatabaseEntry::GetFloat(entry, "MineralsMultPerLevel");
    BaseTechnologyProduced = DatabaseEntry::GetFloat(entry, "BaseTechnologyProduced");
    TechnologyProducedPerPop = DatabaseEntry::GetFloat(entry, "TechnologyProducedPerPop");
    TechnologyMultPerLevel = DatabaseEntry::GetFloat(entry, "TechnologyMultPerLevel");
    BaseMoneyProduced = DatabaseEntry::GetFloat(entry, "BaseMoneyProduced");
    MoneyProducedPerPop = DatabaseEntry::GetFloat(entry, "MoneyProducedPerPop");
    MoneyMultPerLevel = DatabaseEntry::GetFloat(entry, "MoneyMultPerLevel");
    DegradePlanetType = DatabaseEntry::GetString(entry, "DegradePlanetType");
    MinLevel = DatabaseEntry::GetInt(entry, "MinLevel");
}

float PlanetType::GetMineralsProduced(int level, int population) const
{
    return Produced(BaseMineralsProduced, MineralsProducedPerPop, MineralsMultPerLevel, level, population);
}

float PlanetType::GetTechnologyProduced(int level, int population) const
{
    return Produced(BaseTechnologyProduced, TechnologyProducedPerPop, TechnologyMultPerLevel, level,
                    population);
}

float PlanetType::GetMoneyProduced(int level, int population) const
{
    return Produced(BaseMoneyProduced, MoneyProducedPerPop, MoneyMultPerLevel, level, population);
}

void PlanetType::GetSizeTypeName(int size, std::string& out) const
{
    // A size of 0 or less leaves the first word empty, but the key still receives both arguments
    // that its format expects.
    const std::string sizeName = size > 0 ? FormatString("$$PlanetSizeName%d$$", size) : std::string();
    MakeTextKey(out, "PlanetSizeTypeName", "%s %s", sizeName.c_str(), Name.c_str());
}
