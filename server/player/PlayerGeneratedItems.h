// Items made for one player (victory and level-up rewards, bought special items): generated from an
// entry, or at random, and handed over into the inventory or onto the ground beside the player.
#pragma once

#include <string>

class DatabaseEntry;
class Player;

// Where a generated item went, and its name with quality and level.
struct GeneratedItem
{
    bool given = false;
    bool dropped = false;
    std::string name;

    bool Arrived() const { return given || dropped; }
};

// Rolls an item of the entry (each of the tries rolls its rarity from the minimum up) and hands it to
// the receiver. With no entry, or when every try failed, a random item of the level is made instead
// when fallback is set. Nothing arrives without a spawn system or a receiver.
GeneratedItem GenerateItemForEntity(DatabaseEntry* entry, Player* receiver, int minimumRarity, int level,
                                    bool fallback);
