/*
 * Loads the trade-route records and both colour tables from the game-system data, with the enum
 * name lists supplying the varying part of the keys.
 */
#include "gamedata/constants/TradeRouteConstants.h"

#include "gamedata/GameEnums.h"
#include "gamedata/GameSystemReader.h"

void TradeRouteConstants::Read(const GameSystemReader& reader)
{
    const EnumNameView routes = GameEnumNames(GameEnum::TradeRoute);
    reader.Family(TradeRoutes, "TradeRoute", routes, "",
                  [&reader](const std::string& prefix)
                  {
                      // The field name is added to the prefix: a prefix of "TradeRouteX" gives the
                      // key "TradeRouteXMaxPercent".
                      TradeRouteRecord record;
                      record.Valid = reader.Flag(prefix + "Valid");
                      record.Start = reader.Float(prefix + "Start");
                      record.MaxPercent = reader.Float(prefix + "MaxPercent");
                      record.IncreasePerHour = reader.Float(prefix + "IncreasePerHour");
                      return record;
                  });
    reader.ColorTypeFamily(TreatyColor, "TreatyColor", GameEnumNames(GameEnum::CovenantTreaty));
    reader.ColorTypeFamily(TradeRouteColor, "TradeRouteColor", routes);
}
