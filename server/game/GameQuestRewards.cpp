// What a turned-in quest gives the town: outfit pieces handed down to those who will wear them.
#include "server/Game.h"

#include "core/Random.h"
#include "server/entities/Item.h"

#include <algorithm>
#include <array>
#include <string>

void Game::DonateItemToTown(Item* item, Player* donor)
{
    DistributeItem(item, true, donor, -1, -1);
}

std::string Game::PickOutfitItemName() const
{
    static constexpr std::array<const char*, 4> kPieces = {"Chest", "Greaves", "Gloves", "Boots"};
    const float material = g_random ? g_random->Float(0) : 0.0f;
    const float piece = g_random ? g_random->Float(0) : 0.0f;
    // A draw of exactly 1 would index past the four pieces.
    const std::size_t which = std::min<std::size_t>(kPieces.size() - 1, std::size_t(4.0f * piece));
    return std::string(kPieces[which]) + (material < 0.5f ? "Cloth1" : "Leather1");
}
