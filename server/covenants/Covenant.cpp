/*
 * Builds and tears down a covenant and answers questions about its state for the rest of the
 * server. Health lives in the lifestone entity, so the health methods pass through the lifestone
 * pointer, and influence is summed from the pools on each request. Raid queries combine the
 * covenant's own raid target with the game's covenant list, while the home alarm is a time stamp
 * compared with the game clock. FillRecord gathers these answers into a CovenantRecord, lets the
 * virtual WriteUpdateExtra finish it, and WriteUpdate sends the result into a message buffer.
 */
#include "server/covenants/Covenant.h"

#include "content/DatabaseEntry.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/RecruitBase.h"
#include "server/covenants/CovenantTasks.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "net/CovenantRecord.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>
#include <cstring>
#include <vector>

Covenant::Covenant()
{
    // The object slot lists get their full size here, so a slot number can index them directly and
    // an empty slot is an empty pointer. Multipliers start at 1, which leaves whatever they scale
    // unchanged.
    inventory = new Inventory;
    guards.resize(kGuardSlots);
    relics.resize(kRelicSlots);
    doors.resize(kDoorSlots);
    for (CovenantOffer& offer : offers)
        offer.registered = true;
    multipliers.assign(std::size_t(kCovenantMultiplierCount), 1.0f);
    stats.Set(CovenantStat::Food, g_gameData ? g_gameData->CovenantStartingFood : 0);
}

Covenant::~Covenant()
{
    // The covenant's own people at its home go with it; players and members elsewhere stay.
    const int homeLevel = homePosition.cell;
    // Entities are removed only while the game still lists this very object at its index.
    // Otherwise the index could belong to another covenant, whose people would be deleted. A home
    // level of -1 means no home was set, and the sweep is skipped.
    if (g_game && homeLevel >= 0 && index >= 0 && g_game->GetCovenantAt(index) == this)
        for (int id = 0; id < Game::kEntitySlots; ++id)
        {
            // Each id is looked up afresh, so an entity that went away earlier in the sweep is not
            // reached through an old pointer.
            Entity* entity = g_game->GetEntity(id);
            if (entity && entity->position.cell == homeLevel && entity->covenantIndex == index &&
                !PlayerCast<const Player>(entity))
                g_game->DeleteEntity(entity, true);
        }
    // The records go with the covenant, and with them the members they still hold in play.
    for (Recruit* recruit : recruitSlots)
        delete recruit;
    recruitSlots.clear();
}

RecruitBase* Covenant::GetRecruit(int recruitIndex) const
{
    // The range check comes before the cast, because a negative index would turn into a huge
    // unsigned one. A null result means either a bad index or a free slot.
    if (recruitIndex < 0 || recruitIndex >= int(recruitSlots.size()))
        return nullptr;
    return recruitSlots[std::size_t(recruitIndex)];
}

void Covenant::SetHealth(int value)
{
    if (Entity* stone = lifestone.GetAs<Entity>())
        stone->health = value;
}

int Covenant::GetHealth() const
{
    const Entity* stone = lifestone.GetAs<Entity>();
    return stone ? stone->health : 0;
}

void Covenant::SetMaxHealth(int value)
{
    Entity* stone = lifestone.GetAs<Entity>();
    if (!stone)
        return;
    stone->maxHealth = value;
    // Only a lowered maximum touches the health: with health 80, a maximum of 50 leaves 50, while
    // a maximum of 120 leaves 80.
    if (stone->health > value)
        stone->health = value;
}

int Covenant::GetMaxHealth() const
{
    const Entity* stone = lifestone.GetAs<Entity>();
    return stone ? stone->maxHealth : 0;
}

int Covenant::GetInfluence() const
{
    int sum = 0;
    for (int pool : influencePools)
        sum += pool;
    return sum;
}

float Covenant::GetMultiplier(int kind) const
{
    // A kind outside the list counts as the neutral factor 1, not as an error.
    float value = kind >= 0 && kind < int(multipliers.size()) ? multipliers[std::size_t(kind)] : 1.0f;
    // Diplomats sway diplomacy by how many of them the covenant has; past the list the last entry holds.
    const std::vector<float>* byDiplomats = nullptr;
    if (g_gameData && kind == CovenantMultiplier::DiplomacyPositive)
        byDiplomats = &g_gameData->DiplomatPositiveDiplomacyMult;
    else if (g_gameData && kind == CovenantMultiplier::DiplomacyNegative)
        byDiplomats = &g_gameData->DiplomatNegativeDiplomacyMult;
    // With three entries and five diplomats, min(5, 2) picks entry 2. An empty list must be
    // skipped, since its last index would be -1.
    if (byDiplomats && !byDiplomats->empty())
        value *= (*byDiplomats)[std::size_t(std::min(CountDiplomatSkills(), int(byDiplomats->size()) - 1))];
    return value;
}

// Works in one direction: this covenant's members forget the other's, so the other side keeps its
// hate until its own OnTreatyEnded runs.
void Covenant::OnTreatyEnded(Covenant* with, int kind)
{
    (void)kind;
    if (!with)
        return;
    for (const SafePointer& cell : members)
        if (auto* actor = cell.GetAs<Actor>())
            for (const SafePointer& theirs : with->members)
                if (auto* enemy = theirs.GetAs<Sentient>())
                    actor->RemoveFromHateList(enemy);
}

void Covenant::MarkHomeAttacked()
{
    const GameTime now = g_game ? g_game->elapsed : GameTime{};
    // A new attack moves the end of the alarm and does not add to it: hits at 100 s and 105 s give
    // 110 s, then 115 s.
    homeAttackedUntil = GameTime::AddSeconds(now, kHomeAttackedSeconds);
}

bool Covenant::IsTimeStampInFuture(const GameTime& stamp)
{
    // The comparison is strict, so a stamp equal to the current time has already run out. Without
    // a game no stamp is in the future.
    return g_game && g_game->elapsed < stamp;
}

bool Covenant::IsHomeAttacked() const
{
    return IsTimeStampInFuture(homeAttackedUntil);
}

bool Covenant::IsBeingRaided() const
{
    if (!g_game)
        return false;
    for (int i = 0; i < g_game->GetCovenantCount(); ++i)
    {
        const Covenant* other = g_game->GetCovenantAt(i);
        // A raid target naming this covenant is enough here; the relation state that IsRaiding
        // also asks for is not looked at.
        if (other && other != this && !other->eliminated && other->raidTarget == index)
            return true;
    }
    return false;
}

bool Covenant::IsRaiding() const
{
    // The sign test must come first, so that the relation is not looked up for index -1.
    return raidTarget >= 0 && GetRelationState(raidTarget) == CovenantTreaty::Raid;
}

bool Covenant::KeepsMemberAwake(const Actor* actor, const Covenant* covenant)
{
    if (!actor || !covenant)
        return false;
    // Errands and transfers, and every member while the covenant raids.
    return IsErrandTask(actor->covenantTask) || actor->covenantTask == 11 || covenant->raidTarget >= 0;
}

bool Covenant::IsRaidMember(const Entity* entity) const
{
    if (!entity || !IsRaiding())
        return false;
    for (const SafePointer& member : members)
        if (member.Get() == entity)
            return true;
    return false;
}

void Covenant::CountRaidParty(int& living, int& fallen) const
{
    // Both counts are cleared before the early return, so a caller reads 0 and 0 when there is no
    // raid.
    living = fallen = 0;
    // While the covenant raids every member is of the party (asking IsRaidMember of each would walk
    // the members once per member); otherwise none is.
    if (!IsRaiding())
        return;
    // An entry that no longer leads to an entity counts as neither living nor fallen.
    for (const SafePointer& member : members)
        if (const auto* e = member.GetAs<Entity>())
            ++(e->IsDead() ? fallen : living);
}

void Covenant::FillRecord(CovenantRecord& r, int slots) const
{
    r.definitionIndex = definitionIndex;
    r.name = !name.empty() ? name : GetDefinitionName();
    r.homeLevel = home.cell;
    r.homeX = home.x;
    r.homeY = home.y;
    r.eliminated = eliminated;
    r.destroyerEntryId = destroyerEntryId;
    r.influenceAdventure = influencePools[0];
    r.influenceCompetition = influencePools[1];
    r.influenceWorld = influencePools[2];
    r.influenceTransferred = influencePools[3];
    r.guardCosts = stats.Get(CovenantStat::GuardCosts);
    r.people = stats.Get(CovenantStat::People);
    r.items = stats.Get(CovenantStat::Items);
    r.lifeStone = stats.Get(CovenantStat::LifeStone);
    r.house = stats.Get(CovenantStat::House);
    r.moneyStat = stats.Get(CovenantStat::Money);
    r.level = GetLevel();
    r.lifestoneHealth = GetHealth();
    r.lifestoneMaxHealth = GetMaxHealth();
    if (slots < 0)
        slots = g_game ? g_game->GetCovenantCount() : 0;
    // The list is rebuilt with default entries, so a reused record keeps nothing from its previous
    // filling.
    r.relations.assign(std::size_t(slots), CovenantRelationSlot{});
    for (int k = 0; k < slots; ++k)
    {
        CovenantRelationSlot& slot = r.relations[std::size_t(k)];
        if (k >= kMaxCovenants)
            continue; // no record that far: relation 0, state 2, no route, zero time
        slot.relation = GetRelation(k);
        slot.state = GetRelationState(k);
        slot.routeValue = GetTradeRoute(k);
        const GameTime since = GetTradeRouteTime(k);
        slot.routeData[0] = since.days;
        slot.routeData[1] = since.hours;
        slot.routeData[2] = since.minutes;
        slot.routeTime = since.seconds;
    }
    const Entity* recruitTarget = GetRecruitQuestTarget();
    // The quest target travels as an entity id, with 0 standing for none.
    r.questProgress = recruitTarget ? recruitTarget->entityId : 0;
    r.traits.clear();
    for (int i = 0; i < GetTraitCount(); ++i)
        r.traits.push_back(GetTraitIndex(i));
    const Entity* head = GetLeader();
    // The record's money follows the game's currency setting: the covenant stat, or the leader's
    // own gold, which is 0 without a leader. The moneyStat field above carries the stat in both
    // cases.
    if (g_gameData && g_gameData->UseCrystalsAsGold)
        r.money = stats.Get(CovenantStat::Money);
    else
        r.money = head ? head->GetStat(CharacterStat::Money) : 0;
    r.underRaid = IsBeingRaided();
    r.raidTarget = raidTarget;
    r.offeredQuests.clear();
    // Quests are tested against the leader, so a covenant without one offers none. What is stored
    // is the quest's position in worldQuests.
    if (g_game && head)
        for (std::size_t q = 0; q < g_game->worldQuests.size(); ++q)
            if (const Quest* quest = g_game->worldQuests[q]; quest && quest->IsOpenTo(head))
                r.offeredQuests.push_back(int(q));
    r.recruitMembers = CountRecruitMembers();
    r.activeMembers = CountActiveMembers();
    r.kills = kills;
    // Reuses the active count, so it has to follow the line that sets it.
    r.ancientCount = IsAncient() ? r.activeMembers : 0;
    // Runs last, so an override finds the shared fields already filled.
    WriteUpdateExtra(r);
}

void Covenant::WriteUpdateExtra(CovenantRecord& record) const
{
    // Emptying the list matters when the caller passes a record that was filled before.
    record.agreements.clear();
}

void Covenant::WriteUpdate(MessageBuffer& buffer) const
{
    CovenantRecord record;
    FillRecord(record);
    record.Write(buffer);
}

int Covenant::GetEntityStat(int stat, const Entity* entity) const
{
    (void)stat;
    (void)entity;
    return 0;
}

WorldPos2 Covenant::GetDeliveryGoal(Actor* actor, Actor* leader)
{
    constexpr int kFoodTask = 5;
    constexpr int kMineralsTask = 6;
    constexpr int kGoodsTask = 7;
    constexpr int kCruiseTask = 8;
    constexpr int kDiplomatTask = 9;
    // A null actor is given task -1 and lands in the default, as does a task outside 5 to 9: task
    // 11 yields level -1, which callers read as no goal.
    switch (actor ? actor->covenantTask : -1)
    {
    case kFoodTask:
        return GetFoodDeliveryTarget(actor, leader);
    case kMineralsTask:
        return GetMineralsDeliveryTarget(actor, leader);
    case kGoodsTask:
        return GetQuestGoodsDestination(actor);
    case kCruiseTask:
        return GetCruiseDestination(actor);
    case kDiplomatTask:
        return GetDiplomatDestination();
    default:
        return WorldPos2(-1, 0.0f, 0.0f);
    }
}
