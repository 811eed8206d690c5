// The actor's small answers: what its archetype lets it do, how fast it walks, whether it may sleep.
#include "server/creatures/Actor.h"

#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "server/creatures/BehaviorBase.h"
#include "server/player/Player.h"

bool Actor::CanMove() const
{
    return archetype && archetype->CanMove;
}

bool Actor::CanTurn() const
{
    return archetype && archetype->CanTurn && GetStat(CharacterStat::Movement) > 0;
}

float Actor::GetAttackTime() const
{
    return archetype ? archetype->RollAttackTime() : kDefaultAttackTime;
}

void Actor::GetHitSoundName(int impactKind, std::string& out) const
{
    out.clear();
    if (archetype && impactKind >= 0 && impactKind < MonsterArchetype::kAttackSoundTypes)
        out = archetype->AttackSound[std::size_t(impactKind)];
    if (out.empty())
        Sentient::GetHitSoundName(impactKind, out);
}

bool Actor::WalksSlowly() const
{
    if (!IsNpc() || !g_gameData || !g_gameData->UsePathfinding || !currentBehavior)
        return false;
    // Adventurers of a running expedition hurry; expeditions come with the player's covenant.
    switch (currentBehavior->GetType())
    {
    case ActorBehavior::Activity:
    case ActorBehavior::ReturnHome:
    case ActorBehavior::Idle:
    case ActorBehavior::Adventure:
        return true;
    default:
        return false;
    }
}

float Actor::GetMoveSpeed() const
{
    const float speed = float(GetStat(CharacterStat::Movement));
    return WalksSlowly() && g_gameData ? speed * g_gameData->WalkSpeedMult : speed;
}

bool Actor::MayGoIdle() const
{
    if (CanMove())
    {
        const Covenant* covenant = GetCovenant();
        // Town folk of a covenant's home town and a player's covenant members stay awake.
        if (!covenant && g_game && g_game->IsCovenantHomeTown(position.cell))
            return false;
        if (covenant && g_game && g_game->IsPlayerCovenant(covenant))
            return false;
    }
    return mayGoIdle;
}

bool Actor::IsOnCovenantDuty() const
{
    if (!GetCovenant())
        return false;
    if (const auto* leaderActor = dynamic_cast<const Actor*>(GetLeader());
        leaderActor && !leaderActor->HasRecruitData())
        return false;
    switch (covenantTask)
    {
    case 1:
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
        return true;
    default:
        return false;
    }
}

bool Actor::IsLedByPlayer() const
{
    return dynamic_cast<const Player*>(GetLeader()) != nullptr;
}

void Actor::HaltForAction()
{
    if (moving)
        SendBehaviorEvent(SimpleEvent::PathFindingFailed, 0);
    StopMoving(true);
}
