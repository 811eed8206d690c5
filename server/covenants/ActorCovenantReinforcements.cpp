// What the world's news does to an AI covenant's strength: a technology learned or drawn for a sale,
// a ship added at a member for free, a ship that leaves its member and the covenant.
#include "server/covenants/ActorCovenant.h"

#include "core/Random.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"

#include <vector>

DatabaseEntry* ActorCovenant::PickTechnology()
{
    return PickTechnologyEntry();
}

bool ActorCovenant::LearnTechnology(DatabaseEntry* technology)
{
    // Known, below the covenant's level or not a technology at all: nothing to learn.
    return technology && CanUseForTechnology(technology) && ConsumeTechnologyItem(technology);
}

bool ActorCovenant::AddReinforcement(Entity* member)
{
    auto* base = dynamic_cast<Actor*>(member);
    if (destroyed || !base || base->IsDead() || base->GetCovenant() != this || !base->HasRecruitData())
        return false;
    return BuildFreeShip(base);
}

bool ActorCovenant::DefectFollower(Entity* member)
{
    auto* base = dynamic_cast<Actor*>(member);
    if (destroyed || !base || base->GetCovenant() != this)
        return false;
    std::vector<Sentient*> followers;
    base->GetFollowers(followers);
    std::vector<Actor*> candidates;
    for (Sentient* s : followers)
        if (auto* ship = dynamic_cast<Actor*>(s);
            ship && !ship->IsDead() && !ship->IsStarbase() && !ship->HasRecruitData() && ship->GetCovenant() == this)
            candidates.push_back(ship);
    if (candidates.empty())
        return false;
    Actor* defector = candidates[std::size_t(g_random ? g_random->Int(int(candidates.size()), 0) : 0)];
    // Its own escorts stay loyal: they go back to the member it followed.
    std::vector<Sentient*> escorts;
    defector->GetFollowers(escorts);
    Sentient::DetachAllFollowers(defector);
    for (Sentient* escort : escorts)
        if (escort && escort->GetCovenant() == this)
            Sentient::AttachFollower(escort, base, -1, false);
    Sentient::DetachFollower(defector, base);
    defector->covenantTask = 0;
    defector->LeaveCovenant(*this);
    return true;
}
