// Whom the player fights and befriends, and the target it takes when attacked.
#include "server/player/Player.h"

#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"

#include <algorithm>

// The tests run in a fixed order and the first that applies decides. Once the other entity has a
// covenant, war alone settles it, so neither its archetype nor its leader is looked at, and
// without g_game the answer is no.
bool Player::IsEnemyOf(const EntityBase* other) const
{
    const auto* entity = dynamic_cast<const Entity*>(other);
    if (!entity || entity->IsDeletePending())
        return false;
    const auto* actor = dynamic_cast<const Actor*>(entity);
    if (actor && actor->IsNpc() && actor->HasEffectFlagA())
        return true; // an effect lets the player attack this NPC
    if (const Covenant* theirs = entity->GetCovenant())
        return g_game && g_game->AreAtWar(this, entity);
    if (actor)
    {
        // A follower is judged by its leader first: the player's own followers are never enemies,
        // and one led by a non-enemy is not either. With a hostile leader the follower must still
        // pass the archetype tests below.
        const Sentient* leader = actor->GetLeader();
        if (leader == this || (leader && !IsEnemyOf(leader)))
            return false;
        const MonsterArchetype* archetype = actor->archetype;
        if (!archetype || !archetype->CanPlayerAttack || !archetype->CanBeAttacked)
            return false;
        return actor->IsNpc() || !actor->DisallowsPlayerToAttack();
    }
    if (!entity->IsAlive() || entity == this)
        return false;
    // Another player without a covenant is an enemy unless the rules share XP. Missing game data
    // counts as not sharing, so the answer is then yes.
    if (PlayerCast<const Player>(entity))
        return !(g_gameData && g_gameData->ShouldShareXP);
    return true;
}

// This is not the opposite of IsEnemyOf: for a player without a covenant nobody is friendly here,
// hostile or not. Between two covenants, anything but a war counts as friendship.
bool Player::IsFriendlyWith(const Entity* other) const
{
    const Covenant* own = GetCovenant();
    if (!own || !other)
        return false;
    if (other->GetCovenant())
        return !(g_game && g_game->AreAtWar(this, other));
    // NPCs without a covenant befriend by their faction's standing, which the faction system keeps.
    return false;
}

// Every player is an ally here, even one that IsEnemyOf reports as an enemy, so the two answers
// can both be true.
bool Player::IsAllyOf(const Entity* other) const
{
    return PlayerCast<const Player>(other) || Sentient::IsAllyOf(other);
}

bool Player::IsInteractingWithOwnNpc() const
{
    const auto* npc = interactionActor.GetAs<Actor>();
    // Index -1 means no covenant. Without that test a player and an NPC that both lack one would
    // match.
    const int own = GetCovenantIndex();
    return npc && own != -1 && npc->GetCovenantIndex() == own;
}

void Player::OnAttackedBy(Entity* attacker)
{
    if (attacker == this)
        return;
    Sentient::OnAttackedBy(attacker); // the group is told, then the behaviour event
    if (!g_gameData || !g_gameData->AutoTarget)
        return;
    auto* current = autoTarget.GetAs<Entity>();
    // The present target is kept if it is the attacker itself, or if it is in attack range and not
    // dead. This stops several attackers from pulling the target back and forth.
    if (current && (current == attacker ||
                    (EntityBase::IsTargetInAttackRange(nullptr, this, current) && !current->IsDead())))
        return;
    autoTarget = attacker;
    // A timer still running is left alone, so a new target taken during the hold does not lengthen
    // it.
    if (!(autoTargetTimer.armed && autoTargetTimer.remaining > 0.0f))
    {
        autoTargetTimer.duration = kAutoTargetHoldSeconds;
        autoTargetTimer.remaining = kAutoTargetHoldSeconds;
        autoTargetTimer.armed = true;
    }
}

Entity* Player::FindAutoTarget() const
{
    if (!g_gameData || !g_gameData->AutoTarget)
        return nullptr;
    if (kStealthedState < int(stateBits.size()) && stateBits[std::size_t(kStealthedState)])
        return nullptr;
    if (Sentient* hater = GetNearestHater())
        return hater;
    std::vector<Sentient*> followers;
    GetFollowers(followers);
    // Sorting by entity id makes the choice independent of the order in which GetFollowers lists
    // them: the lowest id with a hater wins. The player's own hater has already taken precedence.
    std::sort(followers.begin(), followers.end(),
              [](const Sentient* a, const Sentient* b) { return a->entityId < b->entityId; });
    for (const Sentient* follower : followers)
        if (Sentient* hater = follower->GetNearestHater())
            return hater;
    return nullptr;
}

float Player::GetXpShareMult() const
{
    const Covenant* own = GetCovenant();
    return own && own->adventurePartner != -1 ? kSharedAdventureXpMult : 1.0f;
}

float Player::GetSplitXpMult() const
{
    const int active = g_game ? g_game->GetNumActivePlayers() : 0;
    // With four active players each gets 0.25. Counts of 0 and 1 give 1.0, which also keeps the
    // division away from zero.
    return g_gameData && g_gameData->ShouldSplitXP && active > 1 ? 1.0f / float(active) : 1.0f;
}

int Player::GetStatBase(int stat) const
{
    if (stat == CharacterStat::ResistanceZombie)
        return g_gameData ? g_gameData->PlayerStartingZombieResistance : 0;
    return Sentient::CalculateResistance(stat);
}
