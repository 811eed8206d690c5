// Item balance: base and per-level values by requirement, and each armour piece's share of the armour.
#pragma once

#include <array>

class GameSystemReader;

struct BalanceConstants
{
    static constexpr int kRequirements = 20; // None to Cape
    static constexpr int kArmorPieces = 20;  // item types Head to Guard

    std::array<float, kRequirements> BalanceBase{};     // "Balance" + requirement + "Base"
    std::array<float, kRequirements> BalancePerLevel{}; // "Balance" + requirement + "PerLevel"
    // "BalanceArmorPiecePercent" + item type, kept as a fraction (25 in the data is 0.25).
    std::array<float, kArmorPieces> BalanceArmorPiecePercent{};

    void Read(const GameSystemReader& reader);
};
