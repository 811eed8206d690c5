// The character's gates and levels: activating gates, where a gate jump lands, the first visit of a
// level, binding to a jump gate and the personal stashes beside it.
#include "server/player/Player.h"

#include "core/Strings.h"
#include "core/math/Angles.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/entities/Gate.h"
#include "server/entities/Stash.h"
#include "world/level/Level.h"
#include "gamedata/GameSystemReader.h"
#include "world/World.h"

#include <cmath>

namespace
{
constexpr const char* kGateActivatedSound = "Sounds/Player/discoveredGate.snd";
constexpr float kGateSoundRange = 100.0f;
constexpr int kInfoType = 2;
constexpr int kRefusalType = 5;
// A covenant's home is reached through the gate numbers above this (home level + 1000).
constexpr int kCovenantGateBase = 1000;
constexpr int kStashDirection = 4; // personal stashes face as the town's do

// Gate records are kept per level and difficulty. Without a world, difficulty 0 is used.
int WorldDifficulty() { return g_world ? g_world->difficulty : 0; }
} // namespace

bool Player::IsGateActivated(int level) const
{
    // A level without a record counts as not activated, just like one whose record is not yet
    // known.
    const KnownGateRecord* record = knownGates.Find(level, WorldDifficulty());
    return record && record->known;
}

bool Player::HaveAllGatesActivated() const
{
    if (!g_world)
        return false;
    // Only levels with a spawn gate count; missing levels and those without one are passed over,
    // so a world with no such gate yields true.
    for (int i = 0; i < g_world->LevelCount(); ++i)
        if (const Level* level = g_world->GetLevel(i); level && level->hasSpawnGate && !IsGateActivated(i))
            return false;
    return true;
}

// True means that the gate was activated by this very call. A gate already known, or a level
// without a record, gives false and repeats no reward.
bool Player::ActivateGate(int level, bool silent)
{
    KnownGateRecord* record = knownGates.Find(level, WorldDifficulty());
    if (!record || record->known)
        return false;
    // Set before the quest check further down, so that whatever the check asks of this player
    // already includes this gate.
    record->known = true;
    // A silent activation leaves out more than the message: there is no sound, no legend points
    // and no quest check either.
    if (silent)
        return true;
    const std::string levelName = g_world && g_game ? g_world->GetLevelName(level, g_game) : "";
    SendMsg(FormatString("%s $$GateActivated$$", levelName.c_str()), kInfoType);
    if (g_serverHost)
        g_serverHost->QueueSoundEvent(kGateActivatedSound, entityId, position, kGateSoundRange, 1.0f, true);
    if (g_game && g_gameData)
        g_game->legendPoints += g_gameData->LegendChangeGateDiscovered;
    if (g_game)
        g_game->CheckAllGatesQuests(this);
    return true;
}

// Tries the requested gate first and then falls back, in this order, to the home of the player's
// covenant and the start of level 0. The cell of -1 is returned only without a game.
WorldPos2 Player::GetGateDestination(int n)
{
    WorldPos2 result{-1, 0.0f, 0.0f};
    if (!g_game)
        return result;
    // Number 1007 asks for the covenant whose home is level 7, and 1000 for the one at level 0.
    if (n >= kCovenantGateBase)
    {
        // A player covenant works out its home position for the visiting player; the others have
        // one fixed position.
        if (const Covenant* covenant = g_game->FindCovenantByHomeLevel(n - kCovenantGateBase))
            return dynamic_cast<const PlayerCovenant*>(covenant) ? covenant->GetHomePosition(this)
                                                                 : covenant->homePosition;
        // No covenant lives there, so the number is made invalid: the gate lookup is skipped and
        // the fallbacks apply.
        n = -1;
    }
    if (n >= 0 && knownGates.Find(n, WorldDifficulty()))
        if (const Gate* gate = g_game->FindLevelWorldGate(n))
            return gate->position;
    if (const Covenant* covenant = GetCovenant())
        return g_game->GetCovenantHomePosition(covenant);
    return g_gameData ? g_gameData->GetLevelStartPosition(0) : WorldPos2(0, 0.0f, 0.0f);
}

void Player::VisitLevel(int level)
{
    if (level < 0 || level >= int(exploredLevels.size()) || exploredLevels[std::size_t(level)])
        return;
    // Marked before the reward is decided, so each level is considered once. Level 0 and the
    // covenant's home are marked as well but bring nothing.
    exploredLevels[std::size_t(level)] = true;
    const Covenant* covenant = GetCovenant();
    if (level == 0 || (covenant && covenant->homePosition.cell == level))
        return;
    // The level's monster level goes into the experience, so harder levels are weighed
    // differently; without a world it counts as 1.
    AddXp(g_world ? g_world->GetLevelMonsterLevel(level) : 1, XpSource::LevelDiscovery, 1.0f);
    if (g_game && g_gameData)
        g_game->legendPoints += g_gameData->LegendChangeLevelDiscovered;
}

void Player::UseTeleportStone()
{
    if (!g_game || !g_world || IsDead() || !HasPlayerFlag(kFlagTeleportStoneReady))
        return;
    constexpr float kEffectSeconds = 5.0f;
    constexpr float kSoundRange = 300.0f;
    // The effect is spawned twice, as Relocate changes the position in between: once where the
    // player leaves and once where the player arrives. The sound is queued at the arrival.
    g_game->SpawnEffect("Models/Effects/teleport.mdl", position, kEffectSeconds, nullptr);
    Relocate(g_world->playerGatePosition, true);
    if (g_serverHost)
        g_serverHost->QueueSoundEvent("Sounds/Objects/teleport.wav", entityId, position, kSoundRange, 1.0f, false);
    g_game->SpawnEffect("Models/Effects/teleport.mdl", position, kEffectSeconds, nullptr);
    // Uses up the stone; until the flag is set again, further calls return at the top.
    SetPlayerFlag(kFlagTeleportStoneReady, false);
    g_game->OnTeleportStoneUsed(this);
}

void Player::BindToJumpGate()
{
    if (!g_game || !g_gameData || IsDead())
        return;
    const int level = position.cell;
    // Binding again to the same level is free. Otherwise the price is rounded up: a gate cost of
    // 25 at a multiplier of 0.5 is 12.5 and is charged as 13.
    const int cost = level == boundGateLevel
                         ? 0
                         : int(std::ceil(g_gameData->JumpGateBindPriceMult *
                                         float(g_game->GetGateCost(level, GetCovenant(), nullptr))));
    const int money = GetStat(CharacterStat::Money);
    if (money < cost)
    {
        SendMsg("$$CantAffordGateBind$$", kRefusalType);
        return;
    }
    SetStat(CharacterStat::Money, std::max(0, money - cost));
    if (g_gameData->VendorsUseRealMoney)
        g_game->ShareGateToll(level, cost);
    // Must be set before the stashes are placed, because PlacePersonalStashes finds their gate
    // through it.
    boundGateLevel = level;
    g_game->AnnounceJumpGateBinding(level, this);
    PlacePersonalStashes();
}

void Player::CreatePersonalStashes()
{
    if (!g_game || !g_gameData || !g_gameData->UsePersonalStashes)
        return;
    const std::pair<SafePointer*, const char*> stashes[] = {{&playerStash, "ObjectPlayerStash"},
                                                            {&sharedStash, "ObjectSharedStash"}};
    for (const auto& [reference, entryName] : stashes)
    {
        // The stash belongs to this method until AddEntity accepts it. A negative result means
        // that it was not taken, so it is deleted here and its reference stays empty.
        auto* stash = new Stash;
        stash->SetEntryByName(entryName);
        stash->facing = DirectionToAngle(kStashDirection);
        stash->SetOwnerEntity(this);
        *reference = SafePointer();
        if (g_game->AddEntity(stash, 0, true) < 0)
        {
            delete stash;
            continue;
        }
        *reference = stash;
    }
    // The stashes were added without a position; this moves them to the bound gate.
    PlacePersonalStashes();
}

void Player::PlacePersonalStashes()
{
    if (!g_game || !g_gameData || !g_gameData->UsePersonalStashes)
        return;
    const Gate* bound = boundGateLevel >= 0 ? g_game->FindLevelWorldGate(boundGateLevel) : nullptr;
    // Without a bound jump gate the base gets cell -1, which is no level, so the stashes stand
    // nowhere until the player binds.
    const WorldPos2 base = bound && bound->type == GateType::JumpGate ? bound->position : WorldPos2(-1, 0.0f, 0.0f);
    const std::pair<SafePointer*, FloatPair> stashes[] = {{&playerStash, g_gameData->PlayerStashOffset},
                                                          {&sharedStash, g_gameData->SharedStashOffset}};
    for (const auto& [reference, offset] : stashes)
        if (auto* stash = reference->GetAs<Entity>())
            stash->SetPosition(WorldPos2::Offset(base, Vec2(offset.x, offset.y)));
}

void Player::RemovePersonalStashes()
{
    if (!g_game || !g_gameData || !g_gameData->UsePersonalStashes)
        return;
    // Removal is left to the game through PostDelete, with no delay, instead of deleting the
    // entities here.
    for (SafePointer* stash : {&playerStash, &sharedStash})
        if (auto* entity = stash->GetAs<Entity>())
            g_game->PostDelete(entity, 0.0f);
}
