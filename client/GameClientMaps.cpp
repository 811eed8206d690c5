/*
 * Answers two map questions: whether a level's mask names a living covenant known to the player
 * and tied to them by kMutualProtection or kAlliance, and which texture a tile gets, passed on
 * from GetMapShaderAt.
 */
#include "client/GameClient.h"

#include "client/ClientAccess.h"
#include "client/player/PlayerCovenantClient.h"
#include "gamedata/CovenantBase.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr int kMutualProtection = 7, kAlliance = 8; // CovenantTreaty
// The level masks hold one bit per covenant.
constexpr int kMaskBits = 32;
} // namespace

bool GameClient::IsLevelOfFriendlyCovenant(int level) const
{
    const PlayerCovenantClient* player = client_access::PlayerCovenant();
    const int own = player ? player->index : -1;
    const auto& masks = m_state.covenantColors;
    if (!player || level < 0 || level >= int(masks.size()))
        return false;
    const uint32_t mask = uint32_t(masks[std::size_t(level)]);
    // Bit i stands for covenant i: mask 5 (binary 101) leaves covenants 0 and 2 to test. Shifting
    // by 32 or more would be undefined.
    for (int i = 0; i < std::min(GetCovenantCount(), kMaskBits); ++i)
    {
        const CovenantBase* c = GetCovenant(i);
        if (!((mask >> i) & 1u) || !c || i == own || c->eliminated || !player->IsKnownCovenant(i))
            continue;
        const int state = player->GetRelationState(i);
        if (state == kMutualProtection || state == kAlliance)
            return true;
    }
    return false;
}

ResourceHandle GameClient::GetObjectTileTexture(int level, int column, int row)
{
    return GetMapShaderAt(level, column, row);
}
