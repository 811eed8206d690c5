// Trade-route kinds and the colours of treaties and trade routes.
#pragma once

#include <array>

class GameSystemReader;

// The four keys of one trade-route size.
struct TradeRouteRecord
{
    bool Valid = false;
    float Start = 0.0f;
    float MaxPercent = 0.0f;
    float IncreasePerHour = 0.0f;
};

struct TradeRouteConstants
{
    static constexpr int kTradeRoutes = 6;
    static constexpr int kTreaties = 13;

    std::array<TradeRouteRecord, kTradeRoutes> TradeRoutes{}; // "TradeRoute" + size + "Valid" ...
    std::array<int, kTreaties> TreatyColor{};                 // colour types
    std::array<int, kTradeRoutes> TradeRouteColor{};          // colour types

    void Read(const GameSystemReader& reader);
};
