#include "server/creatures/ActivityRules.h"

#include "core/Random.h"
#include "gamedata/Activity.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/Personality.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"

#include <algorithm>

namespace activityrules
{
int HomeLevelOf(const Covenant* covenant)
{
    if (!covenant)
        return -1;
    if (const auto* ai = dynamic_cast<const ActorCovenant*>(covenant); ai && ai->homeLevel >= 0)
        return ai->homeLevel;
    return covenant->homePosition.cell;
}

bool IsOnHomeLevel(const Actor* actor)
{
    const Covenant* covenant = actor ? actor->GetCovenant() : nullptr;
    return covenant && HomeLevelOf(covenant) == actor->position.cell;
}

bool IsOnGuardDuty(const Actor* actor)
{
    if (!actor || actor->focus != Actor::kGuardFocus)
        return false;
    if (actor->IsGuard() || actor->covenantTask == Actor::kGuardTask)
        return true;
    const Covenant* covenant = actor->GetCovenant();
    const Recruit* record = covenant ? covenant->GetMemberSlotRecord(actor) : nullptr;
    return record && record->activity == Actor::kGuardFocus;
}

bool IsTownNpc(const Actor* actor)
{
    return actor && g_game && g_game->FindTownNpcSlotOf(actor) >= 0;
}

bool IsLowOnFood(const Covenant* covenant)
{
    return covenant && covenant->IsRationing();
}

int CountWars(const Covenant* covenant)
{
    return covenant && covenant->IsAtWar() ? 1 : 0;
}

float GetActivityWeight(const Activity* activity, const Actor* actor)
{
    if (!activity)
        return 0.0f;
    float w = activity->UseWeight;
    if (g_game)
        w = g_game->ApplyActivityChance(activity->GetEntry(), actor, w, 0.0f);
    if (!actor || !activity->GetEntry())
        return w;
    return actor->AdjustActivityWeight(activity->GetEntry(), w, activity);
}

bool IsMale(const Sentient* sentient)
{
    return sentient && sentient->IsMale();
}

namespace
{
bool IsGay(const Sentient* s)
{
    const auto* actor = dynamic_cast<const Actor*>(s);
    if (!actor)
        return false;
    for (const Personality* p : actor->personalities)
        if (p && p->Gay)
            return true;
    return false;
}

// The gender the sentient prefers: the other one, or its own.
bool PrefersMale(const Sentient* s)
{
    return IsGay(s) ? IsMale(s) : !IsMale(s);
}
} // namespace

bool IsMatchingCouple(const Sentient* a, const Sentient* b)
{
    return a && b && a != b && PrefersMale(a) == IsMale(b) && PrefersMale(b) == IsMale(a);
}

float GetAttractiveness(const Sentient* sentient)
{
    float f = 1.0f;
    if (const auto* actor = dynamic_cast<const Actor*>(sentient))
        for (const Personality* p : actor->personalities)
            if (p && p->AttractivenessMult != 0.0f)
                f *= p->AttractivenessMult;
    return f;
}

Sentient* GetRomanticInterest(const Sentient* sentient)
{
    if (!sentient || !g_gameData)
        return nullptr;
    Sentient* best = nullptr;
    float bestOpinion = 0.0f;
    for (const RelationshipRecord& record : sentient->relationships)
    {
        auto* other = record.other.GetAs<Sentient>();
        if (!other)
            continue;
        if (record.kind == RelationshipKind::Married)
            return other;
        if (record.opinion >= g_gameData->MinReputationForFriends && IsMatchingCouple(sentient, other) &&
            (!best || record.opinion > bestOpinion))
        {
            best = other;
            bestOpinion = record.opinion;
        }
    }
    return best;
}

void GiveLevelScaledMoney(Sentient* sentient, float factor)
{
    if (!sentient || !g_gameData || factor == 0.0f)
        return;
    const float amount = g_gameData->GetExpectedMoney(sentient->GetStat(CharacterStat::Level)) * factor;
    int money = g_random ? g_random->RoundProbabilistic(amount) : int(amount);
    // A loss takes at most what is carried: a purse never goes below nothing.
    money = std::max(money, -std::max(0, sentient->GetStat(CharacterStat::Money)));
    if (money != 0)
        sentient->AddMoney(money);
}

void MoveNpcToTownSlot(Actor* actor, int slot)
{
    if (!actor || !g_game || slot < 0 || slot >= g_game->GetTownNpcSlotCount())
        return;
    const int old = g_game->FindTownNpcSlotOf(actor);
    if (old == slot)
        return;
    if (old >= 0 && g_game->GetTownNpc(old) == actor)
        g_game->townNpcs[std::size_t(old)] = nullptr;
    g_game->AssignTownNpcSlot(actor, slot);
}

Entity* GetCovenantHomeEntity(const Actor* actor)
{
    const Covenant* covenant = actor ? actor->GetCovenant() : nullptr;
    return covenant ? covenant->GetLeader() : nullptr;
}

float LevelWidth()
{
    return g_gameData ? g_gameData->LevelWidth : 0.0f;
}
} // namespace activityrules
