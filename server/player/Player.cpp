#include "server/player/Player.h"

#include <algorithm>

ClassInfo* Player::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

int Player::GetReplicatedKind() const
{
    return ReplicatedKind::PlayerEntity;
}

bool Player::HasMet(const Entity* character) const
{
    return character && std::any_of(metCharacters.begin(), metCharacters.end(),
                                    [character](const SafePointer& p) { return p.Get() == character; });
}

void Player::Meet(Entity* character)
{
    if (character && !HasMet(character))
        metCharacters.emplace_back(character);
}

void Player::DiscoverGate(int level)
{
    if (level >= 0 && !HasDiscoveredGate(level))
        discoveredGates.push_back(level);
}

bool Player::HasDiscoveredGate(int level) const
{
    return std::find(discoveredGates.begin(), discoveredGates.end(), level) != discoveredGates.end();
}
