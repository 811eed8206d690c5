/*
 * Carries out the jobs a covenant gives its ships: travel to a goal the covenant names, then act
 * there. A behaviour starts when the owner's covenantTask matches its code; its ChooseGoal asks
 * the covenant and hands the answer to TakeGoal, which raises hasGoal and issueMove. The shared
 * steps then send the move order once and drop the goal on arrival, after a path event or when the
 * ship is stuck, whereupon a new one is asked for. Dropping a goal clears only hasGoal; the
 * position in goal stays readable, and the arrival code relies on that. Colonizing and delivering
 * consume the ship, which usedUp records until its deletion.
 */
#include "server/creatures/Behaviors.h"

#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <cmath>

namespace
{
constexpr int kScoutTask = 1;
constexpr int kColonizeTask = 2;
constexpr int kEscortTask = 3;
constexpr int kAttackTask = 4;
constexpr int kFoodTask = 5;
constexpr int kMineralsTask = 6;
constexpr int kGoodsTask = 7;
constexpr int kCruiseTask = 8;
constexpr int kDiplomatTask = 9;
constexpr int kTransferTask = 11;
constexpr int kAttackNews = 4;

// Relies on the delivery codes 5 to 9 being consecutive; a new kind of delivery outside that range
// would not be recognized here.
bool IsDeliveryTask(int task)
{
    return task >= kFoodTask && task <= kDiplomatTask;
}

// A floating text over the planet for the players who see it.
void Print(const Actor* planet, const std::string& text)
{
    if (!g_game || !g_gameData)
        return;
    g_game->SendToPlayersInRange(FormatString("dmg %d ^c000%s", planet->entityId, text.c_str()), planet->position,
                                 g_gameData->OnScreenDistance, nullptr);
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// The shared steps.

void ErrandBehavior::Stop()
{
    if (owner)
        owner->StopMoving(false);
    // Both flags are cleared, so the next run asks for a fresh goal instead of resuming the old
    // one.
    hasGoal = false;
    issueMove = false;
}

// Counts the ticks spent within kStuckRange of lastPosition. That anchor moves only when the owner
// leaves the range or changes cell, so a slow ship still gets away from it in time.
void ErrandBehavior::StuckTest()
{
    if (!WorldPos2::InRange(owner->position, lastPosition, kStuckRange) || owner->position.cell != lastPosition.cell)
    {
        lastPosition = owner->position;
        stuckTicks = 0;
        return;
    }
    // While the owner is moving towards a level that is loaded, the count stands still; it is
    // neither raised nor reset.
    const Level* level = owner->moving && g_world ? g_world->GetLevel(owner->destination.cell) : nullptr;
    if (level && g_game && g_game->IsLevelLoaded(level))
        return;
    // With a limit of 100, the 101st counted tick drops the goal, and the next step can choose
    // another.
    if (++stuckTicks > kMaxStuckTicks)
    {
        hasGoal = false;
        stuckTicks = 0;
    }
}

// Either sign is enough: usedUp is set by the errand itself, while a pending deletion may have
// been ordered elsewhere. Callers stop at once, so a ship on its way out takes no new goal.
bool ErrandBehavior::IsBeingRemoved() const
{
    return usedUp || owner->IsDeletePending();
}

// Sends one order per goal. Clearing the flag keeps the later ticks from ordering the same walk
// again.
void ErrandBehavior::IssueMove()
{
    if (!issueMove)
        return;
    owner->SetMoveDestination(goal);
    issueMove = false;
}

// True once per goal, because hasGoal is cleared here. The goal position is left alone since the
// callers look up the planet there right afterwards.
bool ErrandBehavior::Arrive()
{
    if (!IsAtGoal())
        return false;
    owner->StopMoving(false);
    hasGoal = false;
    return true;
}

// Chooses a goal if there is none and sets done when the covenant has none to offer; the return
// value tells whether the errand goes on.
bool ErrandBehavior::FollowGoal()
{
    if (!hasGoal)
    {
        ChooseGoal();
        if (!hasGoal)
        {
            done = true;
            return false;
        }
    }
    IssueMove();
    return true;
}

void ErrandBehavior::OnPathEvent(int code)
{
    if (code == SimpleEvent::PathFindingSuccess)
    {
        // Must come before hasGoal is cleared, because IsAtGoal requires it. If the path ended
        // short of the goal, the goal is dropped all the same and chosen anew.
        CheckArrival();
        hasGoal = false;
    }
    else if (code == SimpleEvent::PathFindingFailed)
        hasGoal = false;
}

void ErrandBehavior::TakeGoal(const WorldPos2& next, bool setGroupStrength)
{
    // A negative cell means that no goal was found. Nothing is changed then, and the owner keeps
    // its leader.
    if (next.cell < 0)
        return;
    goal = next;
    owner->taskTarget = next;
    hasGoal = true;
    issueMove = true;
    // Accepting a goal releases the owner from its leader, so a guard sent out stops following its
    // planet.
    if (Sentient* leader = owner->GetLeader())
    {
        Sentient::DetachFollower(owner, leader);
        owner->leader = nullptr;
        // The escort strength is stored as a whole number, rounded down: 7.9 becomes 7.
        if (setGroupStrength)
            if (const Covenant* covenant = owner->GetCovenant())
                owner->SetStat(CharacterStat::InitialGroupStrength, int(std::floor(covenant->GetEscortStrength(owner))));
    }
}

bool ErrandBehavior::IsAtGoal() const
{
    return hasGoal && owner->position.cell == goal.cell && WorldPos2::InRange(owner->position, goal, successDistance);
}

// Without a leader or covenant there is nothing to wait for. Otherwise the escort must be strong
// enough or have reached the guard limit in number, so a full but weak escort does not hold the
// ship back for good.
bool ErrandBehavior::EscortReady() const
{
    const Covenant* covenant = owner->GetCovenant();
    if (!owner->GetLeader() || !covenant)
        return true;
    return covenant->GetNeededEscortStrength(owner) <= covenant->GetEscortStrength(owner) ||
           Game::CountFollowersWithTask(owner, kEscortTask) >= covenant->GetGuardLimit();
}

// ---------------------------------------------------------------------------------------------------
// Attack a planet: fly there and tell the news once per goal; the fighting is the combat behaviours'.

bool BehaviorAttackPlanet::CanStart()
{
    const Covenant* covenant = owner ? owner->GetCovenant() : nullptr;
    return covenant && owner->covenantTask == kAttackTask && covenant->IsAtWar() && EscortReady();
}

void BehaviorAttackPlanet::ChooseGoal()
{
    Covenant* covenant = owner->GetCovenant();
    if (!covenant)
        return;
    // Saved before TakeGoal overwrites it. Being given the same goal again, for instance after
    // getting stuck, leaves announced as it is, so the news is not repeated.
    if (goal.cell >= 0)
        previousGoal = goal;
    const WorldPos2 next = covenant->GetAttackGoal(owner, owner->position);
    TakeGoal(next, true);
    if (next.cell >= 0 && previousGoal.cell >= 0 &&
        (previousGoal.cell != next.cell || previousGoal.x != next.x || previousGoal.y != next.y))
        announced = false;
}

void BehaviorAttackPlanet::Update(float dt)
{
    (void)dt;
    StuckTest();
    if (!FollowGoal())
        return;
    // The news goes out as soon as the ship is in the goal's cell and within screen distance; it
    // need not have arrived.
    if (announced || goal.cell < 0 || !g_gameData || owner->position.cell != goal.cell ||
        WorldPos2::Distance(owner->position, goal) >= g_gameData->OnScreenDistance)
        return;
    Announce();
}

void BehaviorAttackPlanet::Announce()
{
    Actor* planet = g_game ? g_game->FindRecruitNear(goal) : nullptr;
    Covenant* attacker = owner->GetCovenant();
    if (!planet)
    {
        // Nothing is found at the goal, so the covenant's sighting there is out of date and is
        // removed before the errand ends.
        if (attacker)
            attacker->RemoveSighting(goal);
        done = true;
        return;
    }
    Covenant* defender = planet->GetCovenant();
    if (attacker && defender)
    {
        const std::string planetName = Game::SanitizePlayerText(g_game->GetSentientDisplayName(planet, false, false, false));
        const std::string attackerName = Game::SanitizePlayerText(attacker->GetName());
        const std::string where = g_world ? g_world->GetLevelName(goal.cell, g_game) : std::string();
        g_game->SendMsgToInvolvedPlayers(attacker, defender, nullptr,
                                         LIFESTONE_TEXT_KEY("RaceXAttackPlanetYinZ", "%s %s %s", attackerName.c_str(),
                                                            planetName.c_str(), where.c_str()),
                                         kAttackNews);
        // The defender warns a player there it is at peace with.
        auto* ai = dynamic_cast<ActorCovenant*>(defender);
        if (ai && g_game->IsPlayerOnLevel(goal.cell))
            for (Player* player : g_game->players)
            {
                Covenant* theirs = player && player->position.cell == goal.cell ? player->GetCovenant() : nullptr;
                // Picks the first player in the goal's cell whose covenant is neither the defender
                // nor its enemy; the break limits the warning to that one.
                if (theirs && theirs != defender && !defender->IsHostileTo(theirs->index, false))
                {
                    ai->SendDiplomacyText(theirs, "DiplomacyTextEnemyAttackingPlanet",
                                          LIFESTONE_TEXT_PARAMS("%s %s", attackerName.c_str(), planetName.c_str()));
                    break;
                }
            }
    }
    // Set even when one side has no covenant and nothing was sent, so the planet is not searched
    // for again on every tick.
    announced = true;
}

void BehaviorAttackPlanet::OnEvent(int code, int argument)
{
    (void)argument;
    OnPathEvent(code);
}

// ---------------------------------------------------------------------------------------------------
// Colonize: settle a free planet; the ship is used up.

bool BehaviorColonize::CanStart()
{
    return owner && owner->GetCovenant() && owner->covenantTask == kColonizeTask && EscortReady();
}

void BehaviorColonize::ChooseGoal()
{
    if (Covenant* covenant = owner->GetCovenant())
        TakeGoal(covenant->GetColonizeGoal(owner, owner->position), true);
}

// Three outcomes on arrival: no planet removes the sighting, success uses up the ship, and a
// refusal is recorded and reported to the covenant. After the first and last the ship is free to
// take another goal.
void BehaviorColonize::CheckArrival()
{
    if (!Arrive())
        return;
    Covenant* covenant = owner->GetCovenant();
    if (!covenant || !g_game)
        return;
    Actor* planet = g_game->FindRecruitNear(goal);
    if (!planet)
        covenant->RemoveSighting(goal);
    else if (g_game->AnnounceColonization(planet, covenant))
    {
        // The escorts are handed over while the ship still exists, so that they follow the planet
        // rather than a leader about to be deleted.
        g_game->HandEscortsToPlanet(owner, planet);
        planet->StartGuardPlanetQuest();
        // Update and OnEvent return early from now on, which keeps the ship still during
        // kDeleteDelay.
        usedUp = true;
        owner->ScheduleDelete(kDeleteDelay);
    }
    else
    {
        covenant->RecordSighting(planet, owner, false);
        covenant->OnColonizeRefused(owner, planet);
    }
}

void BehaviorColonize::Update(float dt)
{
    (void)dt;
    if (IsBeingRemoved())
        return;
    StuckTest();
    // Arrival is tested before FollowGoal, so a refused ship can get its next goal in the same
    // tick. The usedUp test in between stops a spent one from leaving again.
    CheckArrival();
    if (usedUp)
        return;
    FollowGoal();
}

void BehaviorColonize::OnEvent(int code, int argument)
{
    (void)argument;
    if (IsBeingRemoved())
        return;
    OnPathEvent(code);
}

// ---------------------------------------------------------------------------------------------------
// Deliver: food, minerals, goods, tourists or a diplomat to a planet; the ship is used up.

bool BehaviorDeliver::CanStart()
{
    return owner && owner->GetCovenant() && IsDeliveryTask(owner->covenantTask);
}

void BehaviorDeliver::ChooseGoal()
{
    Covenant* covenant = owner->GetCovenant();
    if (!covenant || !IsDeliveryTask(owner->covenantTask))
        return;
    // The leader is read as an argument before TakeGoal detaches it; a leader that is no Actor is
    // passed as null.
    TakeGoal(covenant->GetDeliveryGoal(owner, dynamic_cast<Actor*>(owner->GetLeader())), true);
}

void BehaviorDeliver::CheckArrival()
{
    if (!Arrive())
        return;
    Actor* planet = g_game ? g_game->FindRecruitNear(goal) : nullptr;
    if (!planet)
    {
        if (Covenant* covenant = owner->GetCovenant())
            covenant->RemoveSighting(goal);
        return;
    }
    Deliver(planet);
}

// Each early return leaves usedUp false, so the ship survives a delivery that cannot be made and
// asks for another goal.
void BehaviorDeliver::Deliver(Actor* planet)
{
    Covenant* from = owner->GetCovenant();
    Covenant* to = planet ? planet->GetCovenant() : nullptr;
    if (!from || !to || !g_gameData)
        return;
    const GameData& d = *g_gameData;
    from->RecordSighting(planet, owner, false);
    const int task = owner->covenantTask;
    const int level = from->GetLevel();
    switch (task)
    {
    case kFoodTask:
        // Food, like minerals below, is only unloaded at a planet of the ship's own covenant;
        // ownership is tested on arrival, as it may have changed during the flight.
        if (from != to)
            return;
        planet->SetStat(CharacterStat::Food, planet->GetStat(CharacterStat::Food) + d.FoodPerFreighter);
        Print(planet, LIFESTONE_TEXT_KEY("FoodFreighterPrint", "%d", d.FoodPerFreighter));
        break;
    case kMineralsTask:
    {
        if (from != to)
            return;
        // Level 1 brings just the base amount. With a base of 10 and 2.5 per level, level 4 gives
        // floor(10 + 7.5) = 17.
        const int amount = int(std::floor(d.MineralsPerFreighterBase + float(level - 1) * d.MineralsPerFreighterPerLevel));
        planet->SetStat(CharacterStat::Minerals, planet->GetStat(CharacterStat::Minerals) + amount);
        Print(planet, LIFESTONE_TEXT_KEY("MineralsFreighterPrint", "%d", amount));
        break;
    }
    case kGoodsTask:
        Print(planet, LIFESTONE_TEXT_KEY("GoodsFreighterPrint", "%s", ""));
        break;
    case kCruiseTask:
    {
        const int money = int(std::floor(d.MoneyPerCruiseLinerBase + float(level - 1) * d.MoneyPerCruiseLinerPerLevel));
        from->AddMoney(money);
        to->AddMoney(money);
        Print(planet, LIFESTONE_TEXT_KEY("TouristPrint", "%d", money));
        break;
    }
    case kDiplomatTask:
    {
        // A diplomat needs a foreign covenant. Each side then changes its relation by the value in
        // its own definition, so the two changes can differ; the text shows the sender's.
        if (from == to)
            return;
        const CovenantDefinition* ours = from->GetDefinition();
        const CovenantDefinition* theirs = to->GetDefinition();
        const float change = ours ? ours->RelationChangeDiplomatShip : 0.0f;
        from->ChangeRelationWith(to->index, change);
        to->ChangeRelationWith(from->index, theirs ? theirs->RelationChangeDiplomatShip : 0.0f);
        Print(planet, LIFESTONE_TEXT_KEY("DiplomatPrint", "%.1f", double(change)));
        break;
    }
    default:
        return;
    }
    // Recorded a second time because the delivery may just have changed the planet; the first
    // record also covers deliveries that are turned away.
    from->RecordSighting(planet, owner, false);
    // Goods get a chance of 1. Other cargo gets DeliveryNeededItemChance at the covenant's own
    // planets and 0 at foreign ones.
    const float chance = task == kGoodsTask ? 1.0f : (from == to ? d.DeliveryNeededItemChance : 0.0f);
    if (g_random && g_random->Chance(chance, 0) && g_game)
        g_game->LetCovenantSolveNeededItemQuest(planet, from, d.ChanceToDeliveryIfPlayerHasQuest);
    owner->CountDelivery();
    usedUp = true;
    owner->ScheduleDelete(kDeleteDelay);
}

void BehaviorDeliver::Update(float dt)
{
    (void)dt;
    if (IsBeingRemoved())
        return;
    StuckTest();
    CheckArrival();
    if (usedUp)
        return;
    // Without a goal it keeps asking every tick.
    if (!hasGoal)
        ChooseGoal();
    IssueMove();
}

void BehaviorDeliver::OnEvent(int code, int argument)
{
    (void)argument;
    if (IsBeingRemoved())
        return;
    OnPathEvent(code);
}

// ---------------------------------------------------------------------------------------------------
// Scout: explore the places the covenant wants known, one after another.

bool BehaviorScout::CanStart()
{
    return owner && owner->GetCovenant() && owner->covenantTask == kScoutTask && EscortReady();
}

void BehaviorScout::ChooseGoal()
{
    if (Covenant* covenant = owner->GetCovenant())
        TakeGoal(covenant->GetScoutGoal(owner, owner->position), true);
}

void BehaviorScout::CheckArrival()
{
    if (!Arrive())
        return;
    // The visit is recorded under goal, which is still readable although Arrive has just dropped
    // it.
    if (Covenant* covenant = owner->GetCovenant())
        covenant->RecordVisit(goal, owner);
}

void BehaviorScout::Update(float dt)
{
    (void)dt;
    StuckTest();
    // Arriving clears the goal, so FollowGoal on the next line asks for the next place in the same
    // tick.
    CheckArrival();
    FollowGoal();
}

void BehaviorScout::OnEvent(int code, int argument)
{
    (void)argument;
    OnPathEvent(code);
}

// ---------------------------------------------------------------------------------------------------
// Transfer: become a guard of a planet that lacks them.

bool BehaviorTransfer::CanStart()
{
    return owner && owner->GetCovenant() && owner->covenantTask == kTransferTask;
}

void BehaviorTransfer::ChooseGoal()
{
    // Passes false, so the initial group strength stays untouched, unlike in the other errands.
    if (Covenant* covenant = owner->GetCovenant())
        TakeGoal(covenant->GetTransferGoal(owner, owner->position), false);
}

void BehaviorTransfer::CheckArrival()
{
    if (!Arrive())
        return;
    Covenant* covenant = owner->GetCovenant();
    Actor* planet = covenant && g_game ? g_game->FindRecruitNear(goal) : nullptr;
    // The planet may have gone or changed covenant during the flight. The task is kept then, and
    // another goal is asked for.
    if (!planet || planet->GetCovenant() != covenant)
        return;
    // The limit is tested on arrival because other guards may have filled the places meanwhile.
    if (Game::CountFollowersWithTask(planet, kEscortTask) >= covenant->GetGuardLimit())
        return;
    // From here on the owner is an escort: with this task it counts towards the planet's guard
    // limit, and CanStart no longer accepts it for a transfer.
    owner->covenantTask = kEscortTask;
    Sentient::AttachFollower(owner, planet, -1, false);
    owner->SetGuardPosition(planet->position);
}

void BehaviorTransfer::Update(float dt)
{
    (void)dt;
    if (IsBeingRemoved())
        return;
    StuckTest();
    CheckArrival();
    // A successful transfer has just changed the task. Going on to FollowGoal could take a new
    // goal, and TakeGoal would detach the owner from the planet it has joined.
    if (owner->covenantTask != kTransferTask)
        return;
    FollowGoal();
}

void BehaviorTransfer::OnEvent(int code, int argument)
{
    (void)argument;
    if (IsBeingRemoved())
        return;
    OnPathEvent(code);
}
