// What a new covenant quest is about: the recruit (planet) it names, the technology it wants, or the
// covenants whose war, alliance or fall it asks for. The covenant pickers are the game's and the
// persistent world's; their draws come from stream 0.
#include "server/quests/Quest.h"

#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/PersistentWorld.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <vector>

namespace
{
Covenant* CovenantOf(const Entity* entity)
{
    return entity ? entity->GetCovenant() : nullptr;
}

bool HasRecruitData(const Entity* entity)
{
    const auto* sentient = SentientCast<const Sentient>(entity);
    return sentient && sentient->HasRecruitData();
}

bool IsLive(const Covenant* covenant)
{
    return covenant && !covenant->eliminated && !covenant->destroyed;
}

// Without a game every covenant counts as weak, so the cases that ask for strong covenants refuse
// the quest.
bool IsWeak(const Covenant* covenant)
{
    return !g_game || g_game->IsWeakCovenant(covenant);
}

const Covenant* LeadingAiCovenant()
{
    return g_game ? g_game->GetLeadingCovenant(false) : nullptr;
}

// Gives 0 when there is no game, which the DestroyCovenant case relies on before it uses g_game.
int CountLiveAiCovenants()
{
    int n = 0;
    for (int i = 0; g_game && i < g_game->GetCovenantCount(); ++i)
        if (const Covenant* c = g_game->GetCovenantAt(i))
            n += IsLive(c) && dynamic_cast<const ActorCovenant*>(c) != nullptr;
    return n;
}

// A recruit member of an AI covenant at war or raiding with the covenant; none for other covenants.
Sentient* EnemyRecruitOf(const Covenant* covenant)
{
    const auto* ai = dynamic_cast<const ActorCovenant*>(covenant);
    return ai ? SentientCast<Sentient>(ai->GetRandomEnemyMember()) : nullptr;
}

int IndexOf(const Covenant* covenant)
{
    return covenant ? covenant->index : -1;
}

// Gives 0 for a sentient that is not an actor.
uint32_t NameSeedOf(const Sentient* sentient)
{
    const auto* actor = dynamic_cast<const Actor*>(sentient);
    return actor ? actor->nameSeed : 0u;
}
} // namespace

// Returns false to refuse the quest. Fields such as target may be set by then, so a refused quest
// must not be used. The definition must be set before the call, as it is dereferenced at once.
bool Quest::ChooseCovenantTarget(Quest* parent)
{
    const QuestDefinition& d = *definition;
    Entity* giverEntity = GetGiver();
    Covenant* giverSide = CovenantOf(giverEntity);
    using namespace QuestType;
    switch (questType)
    {
    case LocateAnyRace:
    {
        Player* first = g_game ? g_game->GetPlayerAt(0) : nullptr;
        const Covenant* own = first ? first->GetCovenant() : nullptr;
        if (!own)
            return false;
        // Offered while the first player's covenant knows no other living covenant; a single known
        // one is enough to refuse.
        for (const Covenant* c : g_game->covenants)
            if (c != own && IsLive(c) && own->IsKnownCovenant(c->index))
                return false;
        return true;
    }
    case PlanetKnowledge:
    {
        // The discovery hands the giver and the place; without a place, an enemy's or one of the level.
        Sentient* about = GetTarget();
        // The sources are tried in order: a target already given, then an enemy's recruit, then a
        // random planet of the target level.
        if (!about && d.OnlyEnemies && giverSide)
            about = EnemyRecruitOf(giverSide);
        if (!about && g_game)
            if (const int where = GetTargetLevel(); where >= 0)
                about = g_game->PickRandomPlanetInLevel(where);
        // The target is stored before the tests because DropIfUnwanted reads it back through
        // GetTarget.
        target = about;
        // A planet that has a covenant is accepted only with WantLatestData, and not even then if
        // that covenant is the giver's.
        if (!giverEntity || !about || !HasRecruitData(giverEntity) || !about->HasRecruitData() ||
            (!d.WantLatestData && CovenantOf(about)) || (giverSide && CovenantOf(about) == giverSide))
            return false;
        giverCovenant = IndexOf(giverSide);
        // The seed is set only when it differs, which spares a needless change.
        if (npcNameSeeds[1] != NameSeedOf(about))
            SetNpcNameSeed(1, NameSeedOf(about));
        if (!RollForTargetLevel(about->position.cell))
            return false;
        // Reports through setupFailed instead of a return value, so the flag is read right after
        // it.
        DropIfUnwanted(true);
        return !setupFailed;
    }
    case TechnologyKnowledge:
    {
        auto* ai = dynamic_cast<ActorCovenant*>(giverSide);
        if (!giverEntity || !HasRecruitData(giverEntity) || !ai)
            return false;
        DatabaseEntry* technology = nullptr;
        // A hidden quest needs no target: the technology is already in questItemEntry and merely
        // has to pass the usability test below.
        if (d.StayHidden)
            technology = questItemEntry; // the creator hands the technology
        else
        {
            Sentient* about = d.OnlyEnemies ? EnemyRecruitOf(ai) : nullptr;
            // Reached when enemies are not required or none was found. The draw starts from the
            // giver's covenant, asks for a known one and weighs it by relation.
            if (!about && g_game)
            {
                Game::CovenantDraw draw;
                draw.reference = ai;
                draw.requireKnown = true;
                draw.byRelation = true;
                draw.useReferenceFactor = true;
                if (const Covenant* other = g_game->PickWeightedRandomCovenant(draw))
                    about = other->GetRandomRecruitMember(nullptr);
            }
            auto* owner = dynamic_cast<ActorCovenant*>(CovenantOf(about));
            if (!about || !about->HasRecruitData() || !CovenantOf(about))
                return false;
            target = about;
            // Technologies are picked from AI covenants. A target owned by another kind of
            // covenant leaves this null, and the quest is refused further down.
            technology = owner ? owner->PickTechnology() : nullptr;
            // A technology its owner is still researching cannot be asked for. A non-null
            // technology implies a non-null owner, so the dereference holds.
            if (technology && owner->currentResearch == technology)
                return false;
            targetCovenant = IndexOf(owner);
        }
        // The giver's covenant must have a use for the technology, whichever way it was chosen.
        if (!technology || !ai->CanUseForTechnology(technology))
            return false;
        // Stored as the quest item because the later knowledge checks look there first.
        questItemEntry = technology;
        giverCovenant = ai->index;
        return true;
    }
    case Colonize:
    {
        if (!giverEntity)
            return false;
        const int where = GetTargetLevel(); // worked out here when not yet known
        Actor* planet = g_game && where >= 0 ? g_game->PickRandomPlanetInLevel(where) : nullptr;
        target = planet;
        // The planet must still be free: one that already has a covenant cannot be colonized.
        if (!planet || !HasRecruitData(giverEntity) || !planet->HasRecruitData() || planet->GetCovenant() || !giverSide)
            return false;
        giverCovenant = giverSide->index;
        if (npcNameSeeds[1] != planet->nameSeed)
            SetNpcNameSeed(1, planet->nameSeed);
        // When the definition allows for crossing races, the planet must also have a recruit value
        // above 0 for the giver's covenant.
        if (d.CrossRaceChance > 0.0f && ActorCovenant::GetRecruitValue(giverSide, planet) <= 0.0f)
            return false;
        const auto* ai = dynamic_cast<const ActorCovenant*>(giverSide);
        // AI covenants rate the planet through their own overload, others through the general one.
        // Either way a rating of 0 or less refuses the quest.
        const float rating = ai ? ai->RateActor(planet, 0, ai->GetFirstRecruitMember())
                                : giverSide->RateActor(planet, giverSide, false, nullptr, false);
        return rating > 0.0f;
    }
    case KillCovenantMember:
    {
        // EnemyRecruitOf finds nothing for a covenant that is not an AI one, so a giver from a
        // player covenant is refused by the test below.
        Sentient* enemy = EnemyRecruitOf(giverSide);
        target = enemy;
        if (!giverEntity || !enemy || !HasRecruitData(giverEntity) || !giverSide || !enemy->HasRecruitData() ||
            !CovenantOf(enemy))
            return false;
        targetCovenant = CovenantOf(enemy)->index;
        return true;
    }
    case DestroyPlanet:
    {
        Sentient* about = nullptr;
        // A follow-up quest can stay with the previous quest's covenant: it takes another planet
        // of that covenant, not the same target again.
        if (d.UseDestCovenantFromPreviousQuest && parent)
            about = g_game ? g_game->GetRandomCovenantMateOf(parent->GetTarget()) : nullptr;
        else
            about = EnemyRecruitOf(giverSide);
        target = about;
        if (!giverEntity || !about || !HasRecruitData(giverEntity) || !giverSide || !about->HasRecruitData() ||
            !CovenantOf(about))
            return false;
        if (npcNameSeeds[1] != NameSeedOf(about))
            SetNpcNameSeed(1, NameSeedOf(about));
        targetCovenant = CovenantOf(about)->index;
        // The level comes from where the target stands, so the target must be settled first.
        return RollForTargetLevel(about->position.cell);
    }
    case GuardPlanet:
    {
        const auto* planet = dynamic_cast<const Actor*>(giverEntity);
        // The giver itself is the planet to guard, and it must not have a guarding follower yet.
        if (!planet || !planet->HasRecruitData() || !giverSide || planet->HasGuardingFollower())
            return false;
        return RollForTargetLevel(planet->position.cell);
    }
    case DestroyCovenant:
    {
        // At least two living AI covenants are needed, so one remains after the target falls. The
        // count is 0 without a game, which also covers the call below.
        if (CountLiveAiCovenants() < 2)
            return false;
        const ActorCovenant* chosen = g_game->PickCovenantToDestroy();
        if (!IsLive(chosen))
            return false;
        targetCovenant = chosen->index;
        return true;
    }
    case ProtectCovenant: case AllyCovenant: case MostPowerfulCovenant:
    {
        const ActorCovenant* chosen = g_game ? g_game->PickCovenantToKeepAlive() : nullptr;
        if (!chosen || chosen->eliminated || IsWeak(chosen))
            return false;
        // Protection makes sense for a covenant that has enemies and is not already the leader.
        if (questType == ProtectCovenant && (chosen == LeadingAiCovenant() || chosen->CountEnemies(-1, false) == 0))
            return false;
        if (questType == MostPowerfulCovenant && chosen == LeadingAiCovenant())
            return false;
        if (questType == AllyCovenant)
        {
            const CovenantDefinition* cd = chosen->GetDefinition();
            const Covenant* players = g_game->GetPlayerCovenant();
            // Refuses a covenant that asks for more than 100 relation to ally, and one already
            // allied with the players.
            if ((cd && cd->RelationForAlliance > 100.0f) ||
                (players && chosen->GetRelationState(players->index) == CovenantTreaty::Alliance))
                return false;
        }
        targetCovenant = chosen->index;
        return true;
    }
    case StartWar: case StartAlliance:
    {
        Covenant* first = nullptr;
        Covenant* second = nullptr;
        // The two types use different pickers: friendly pairs for a war, pairs fit to ally for an
        // alliance. If the picker finds nothing, both pointers stay null.
        if (questType == StartWar && g_game && g_persistentWorld)
            g_persistentWorld->PickFriendlyCovenantPair(g_game->covenants, first, second);
        else if (questType == StartAlliance && g_game)
            g_game->PickCovenantPairForAlliance(first, second);
        if (!first || !second)
            return false;
        // The first covenant takes the giver's place and the second the target's.
        // OnRelationChanged matches this pair in either order.
        giverCovenant = first->index;
        targetCovenant = second->index;
        // A pair already in the wanted state would leave nothing to do, so it is refused.
        if (questType == StartWar)
            return !first->IsHostileTo(second->index, false);
        return first->GetRelationState(second->index) != CovenantTreaty::Alliance && !IsWeak(first) &&
               !IsWeak(second);
    }
    case StopWar:
    {
        Covenant* first = g_game ? g_game->PickWeightedRandomCovenant(Game::CovenantDraw()) : nullptr;
        Covenant* second = first ? first->GetRandomEnemyCovenant(false) : nullptr;
        if (!first || !second)
            return false;
        giverCovenant = first->index;
        targetCovenant = second->index;
        // Hostility is checked again from the first covenant's side, and both must be strong
        // enough to matter.
        return first->IsHostileTo(second->index, false) && !IsWeak(first) && !IsWeak(second);
    }
    case NotMostPowerfulCovenant:
    {
        const ActorCovenant* leader = g_game ? g_game->PickCovenantToDestroy() : nullptr;
        // The quest is about toppling the leader, so the pick must be the leading AI covenant
        // itself.
        if (!leader || leader != LeadingAiCovenant())
            return false;
        targetCovenant = leader->index;
        const ActorCovenant* rival = g_game->PickCovenantToKeepAlive();
        // Someone must be able to overtake the leader: a different covenant that is not weak.
        return rival && rival != leader && !IsWeak(rival);
    }
    case ActivateAllGates:
    {
        const Player* first = g_game ? g_game->GetPlayerAt(0) : nullptr;
        if (!first || !g_world)
            return false;
        // With 4 gates, 1 activated passes (2 < 4) and 2 refuse (4 < 4 fails). A world without
        // gates also refuses, since 0 < 0 fails.
        int gates = 0, activated = 0;
        for (int i = 0; i < g_world->LevelCount(); ++i)
            if (const Level* level = g_world->GetLevel(i); level && level->hasSpawnGate)
            {
                ++gates;
                activated += first->IsGateActivated(i);
            }
        // Half of the gates already open leaves too little to ask for.
        return 2 * activated < gates;
    }
    // The remaining types have no covenant target to choose and are accepted as they are.
    default:
        return true;
    }
}
