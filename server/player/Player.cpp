#include "server/player/Player.h"

ClassInfo* Player::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

int Player::GetReplicatedKind() const
{
    return ReplicatedKind::PlayerEntity;
}
