/*
 * Fills the balance tables from the "GameSystem" constants. One requirement name list drives both
 * the base and the per-level table, so the same index means the same requirement in each.
 */
#include "gamedata/constants/BalanceConstants.h"

#include "gamedata/GameSystemReader.h"
#include "gamedata/constants/StaticEnumNames.h"

void BalanceConstants::Read(const GameSystemReader& reader)
{
    const EnumNameView requirements = ItemRequirementNames();
    reader.FloatFamily(BalanceBase, "Balance", requirements, "Base");
    reader.FloatFamily(BalancePerLevel, "Balance", requirements, "PerLevel");
    // The data gives percent.
    reader.Family(BalanceArmorPiecePercent, "BalanceArmorPiecePercent", ItemTypeNames(), "",
                  [&reader](const std::string& key) { return reader.Float(key) * 0.01f; });
}
