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
