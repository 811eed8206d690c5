// The AI step of a computer-controlled covenant: timers, the diplomacy pass, relation drift, fear and
// the trade and demand factors.
#include "server/covenants/ActorCovenant.h"

#include "core/EnumNames.h"
#include "core/Random.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/CovenantTrait.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/TradeOffer.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/PersistentWorld.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"
#include "server/game/Entity.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kProtectedRelation = 45.0f; // below it, a covenant at war elsewhere keeps its friends
// Spreads are fractions of the mean handed to SetRange: 0.1 turns a mean of 100 into the range 90
// to 110, and 0.25 turns it into 75 to 125.
constexpr float kTimerSpread = 0.1f;
constexpr float kAdventureTimerSpread = 0.25f;
constexpr float kBattleTimerSpread = 0.1f;
// Zero is more than a label: ChangeRelation tests for it and softens or sharpens a loss toward a
// stronger covenant under this reason alone. The other codes skip that step.
constexpr int kReasonNone = 0;
constexpr int kReasonThirdParty = 2;
constexpr int kReasonEnemies = 3;
constexpr int kReasonWorld = 9;

// Interpolates between the two bounds. With no random generator it takes the midpoint, so Draw(2,
// 4) gives 3 and the AI still runs.
float Draw(float low, float high)
{
    return low + (high - low) * (g_random ? g_random->Float(0) : 0.5f);
}

// Sets the bounds and nothing else; a countdown already running keeps its remaining time until the
// timer is started again. A mean of 0 gives an empty range at 0.
void SetRange(RandomTimer& timer, float v, float spread)
{
    timer.min = v - spread * v;
    timer.max = v + spread * v;
}

// A ceasefire is not war-like here, which is why RunDiplomacyPass tests for it on its own before
// it considers declaring war.
bool IsWarLike(int state)
{
    return state == CovenantTreaty::War || state == CovenantTreaty::Raid;
}

// Relies on the enum order: the values from NonAggressionPact to Alliance must stay adjacent. A
// new state placed between them would count as a treaty and fall through to the alliance threshold
// in RunDiplomacyPass.
bool IsTreaty(int state)
{
    return state >= CovenantTreaty::NonAggressionPact && state <= CovenantTreaty::Alliance;
}

// b's state toward c counts as hostile: it has a record, lives, and c is another covenant.
bool HostileTo(const Covenant* b, int c)
{
    return b && !b->eliminated && c != b->index && b->IsKnownCovenant(c) && IsWarLike(b->GetRelationState(c));
}

// The except index leaves out the raid between the two covenants being compared, because
// RecomputeFear already weighs that one through its standing factors.
int CountRaidersOf(int target, int except)
{
    int n = 0;
    for (int i = 0; g_game && i < g_game->GetCovenantCount(); ++i)
    {
        const Covenant* c = g_game->GetCovenantAt(i);
        if (c && !c->eliminated && i != except && c->raidTarget == target && i != target)
            ++n;
    }
    return n;
}

// Counts the War state alone, read from this covenant's own records, so a Raid state does not add
// to it. Passing -1 for except excludes nobody, as no index is negative.
int CountWars(const Covenant* covenant, int except)
{
    int n = 0;
    for (int k = 0; g_game && k < g_game->GetCovenantCount(); ++k)
    {
        const Covenant* c = g_game->GetCovenantAt(k);
        if (c && !c->eliminated && k != except && k != covenant->index &&
            covenant->GetRelationState(k) == CovenantTreaty::War)
            ++n;
    }
    return n;
}

// Covenants k (not i, alive) toward which own holds the treaty and i holds no alliance.
int CountTreatiesAgainst(const Covenant* own, const Covenant* other, int treaty)
{
    int n = 0;
    for (int k = 0; g_game && k < g_game->GetCovenantCount(); ++k)
    {
        const Covenant* c = g_game->GetCovenantAt(k);
        if (!c || c->eliminated || k == other->index || k == own->index)
            continue;
        // A partner that is also allied to the other side is no help against it and is dropped:
        // with three pacts, one of them with an ally of the other, the result is 2. The other's
        // record is checked before its state is read.
        if (own->GetRelationState(k) == treaty &&
            !(other->IsKnownCovenant(k) && other->GetRelationState(k) == CovenantTreaty::Alliance))
            ++n;
    }
    return n;
}

// Applies a factor once per counted covenant: base 1.5 with count 2 gives 2.25. A count of 0 gives
// the neutral 1, so the fear product is left unchanged.
float PowerOf(float base, int count)
{
    return count > 0 ? std::pow(base, float(count)) : 1.0f;
}

float LifestoneRatio(const Covenant* c)
{
    return c->GetLifestoneRatio();
}
} // namespace

// The list holds the addresses of this object's own timers, so that a single TickAll in Update
// advances them together. A timer left out of the list would never count down there.
ActorCovenant::ActorCovenant()
    : timers{&battleTimer,
             &adventureDurationTimer,
             &adventureIntervalTimer,
             &diplomacyTimer,
             &adventureTypeTimer,
             &stopRaidTimer,
             &houseTimer,
             &refreshTimer}
{
    // Groups are resized only when their size differs, and a covenant without an inventory skips
    // the step.
    for (auto [group, count] : {std::pair{kStashGroup, kStashSlots}, std::pair{kHouseGroup, kHouseSlots}})
        if (inventory && inventory->GetGroupSize(group) != count)
            inventory->SetGroupSize(group, count);
    // One slot beyond the limit: the hero's.
    recruitSlots.assign(std::size_t((g_gameData ? std::max(0, g_gameData->MaxRecruits) : 0) + 1), nullptr);
    ResetRecruitQuest();
}

ActorCovenant::~ActorCovenant() = default;

// The quest object is allocated once and initialised again on later calls, so a pointer to it
// stays valid across resets.
void ActorCovenant::ResetRecruitQuest()
{
    if (!recruitQuest)
        recruitQuest = std::make_unique<Quest>();
    recruitQuest->Init();
    // A copy like a player's slot: its giver and target are the world quest's, its world effects run there.
    recruitQuest->isPlayerCopy = true;
}

ItemBase* ActorCovenant::GetSlotItem(int group, int slot) const
{
    return inventory ? inventory->GetItem(group, slot) : nullptr;
}

// Turns the definition's mean times into timer ranges for the current difficulty and multipliers.
// It has to run again when one of those inputs changes, since nothing here tracks them.
void ActorCovenant::DeriveTimerRanges()
{
    const CovenantDefinition* d = GetDefinition();
    const int level = std::clamp(difficulty, 0, 3);
    const float adventure = GetMultiplier(CovenantMultiplier::Adventure);
    if (d)
    {
        // A modifier of 0 is read as not set and replaced by 1, which also keeps the division
        // below defined.
        const float modifier = difficultyModifier != 0.0f ? difficultyModifier : 1.0f;
        // With a table time of 600, an adventure multiplier of 1.5 and a modifier of 2 the mean is
        // 450, and the 0.1 spread makes it 405 to 495.
        SetRange(battleTimer, d->TimeBetweenSimulatedBattles[std::size_t(level)] * adventure / modifier,
                 kBattleTimerSpread);
        // The adventure multiplier works in opposite directions: it divides the duration here but
        // lengthens the interval below. At 0 the duration range becomes 0 instead of dividing by
        // zero.
        SetRange(adventureDurationTimer, adventure != 0.0f ? d->TimePerAdventure / adventure : 0.0f,
                 kAdventureTimerSpread);
        SetRange(adventureIntervalTimer, d->TimeBetweenAdventures * adventure, kAdventureTimerSpread);
        SetRange(diplomacyTimer, d->TimeBetweenRandomRelationChanges, kTimerSpread);
        SetRange(adventureTypeTimer, d->AdventureTypeTime, kTimerSpread);
        SetRange(stopRaidTimer, d->StopRaidTime, kTimerSpread);
        SetRange(houseTimer, d->TimeBetweenHouseChanges, kTimerSpread);
    }
    // Needs no definition, so this range is set even when the lookup above found none.
    refreshTimer.min = 0.9f;
    refreshTimer.max = 1.1f;
    if (g_factionSystem)
    {
        // The faction name falls back to the definition's own name when the definition states
        // none. If both are empty the index is -1; otherwise the faction is added when it does not
        // exist yet.
        const std::string faction = d && !d->FactionName.empty() ? d->FactionName : GetDefinitionName();
        factionIndex = faction.empty() ? -1 : g_factionSystem->GetOrAddFactionIndex(faction);
    }
}

// Traits stack by multiplication on the base value: a base of 1.2 with traits of 1.5 and 0.5 gives
// 0.9. A trait that returns 0 therefore cancels the others.
float ActorCovenant::GetMultiplier(int kind) const
{
    float value = Covenant::GetMultiplier(kind);
    for (const CovenantTrait* trait : traits)
        if (trait)
            value *= trait->GetMultiplier(kind);
    return value;
}

// The relation at which this covenant is content with peace. Fear lowers it: a table value of 40,
// a StartWar multiplier of 1.5 and a fear of 20 give 60 - 20 = 40. It uses the fear stored by the
// last RecomputeFear, so a stale fear gives a stale threshold.
float ActorCovenant::GetPeaceRelationNeeded(const Covenant* other) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || !other || other->index < 0 || other->index >= kMaxCovenants)
        return 0.0f;
    return d->RelationForPeaceTreaty[std::size_t(std::clamp(difficulty, 0, 3))] *
               GetMultiplier(CovenantMultiplier::StartWar) -
           perCovenant[std::size_t(other->index)].fear;
}

// The kind indexes the table directly, and RunDiplomacyPass passes the treaty state itself, so the
// table must follow the state numbering. A kind outside the table costs nothing.
float ActorCovenant::GetTreatyBreakPenalty(int kind) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || kind < 0 || kind >= int(d->RelationChangeCancelledTreaty.size()))
        return 0.0f;
    return d->RelationChangeCancelledTreaty[std::size_t(kind)] * GetMultiplier(CovenantMultiplier::Honor);
}

namespace
{
// The two covenants' diplomacy multipliers: (positive product) / (negative product).
float DiplomacyScale(const Covenant* a, const Covenant* b)
{
    const float negative = a->GetMultiplier(CovenantMultiplier::DiplomacyNegative) *
                           b->GetMultiplier(CovenantMultiplier::DiplomacyNegative);
    const float positive = a->GetMultiplier(CovenantMultiplier::DiplomacyPositive) *
                           b->GetMultiplier(CovenantMultiplier::DiplomacyPositive);
    // With positive multipliers this scales a result without changing its sign, so the comparisons
    // with zero that use it keep their outcome. A zero negative product is left out of the
    // division.
    return negative != 0.0f ? positive / negative : positive;
}
} // namespace

// Above zero when the relation has fallen below what peace needs: needed 40, relation 25 and scale
// 1.5 give 22.5. RunDiplomacyPass declares war on a positive value.
float ActorCovenant::GetWarDesire(const Covenant* other) const
{
    if (!other)
        return 0.0f;
    return (GetPeaceRelationNeeded(other) - GetRelation(other->index)) * DiplomacyScale(this, other);
}

// The positive flag does not set the sign; amount carries its own. The flag chooses which
// diplomacy multipliers and which personality table apply, so natural hate can be passed with
// positive false and still raise the relation.
void ActorCovenant::ChangeRelation(int i, float amount, bool positive, Entity* causer, int reason)
{
    (void)causer;
    Covenant* other = g_game ? g_game->GetCovenantAt(i) : nullptr;
    // No opinion of a covenant it has not met.
    if (!other || other == this || eliminated || !IsKnownCovenant(i) || amount == 0.0f || !std::isfinite(amount))
        return;
    const CovenantDefinition* d = GetDefinition();
    // Applies to plain losses toward a computer-controlled covenant with a higher power score;
    // player covenants and changes with another reason code are not scaled.
    if (reason == 0 && amount < 0.0f && !other->IsPlayerCovenant() && d && ComputePowerScore() < other->ComputePowerScore())
        amount *= d->ScaredRelationDegradationMult;
    const int kind = positive ? CovenantMultiplier::DiplomacyPositive : CovenantMultiplier::DiplomacyNegative;
    const float c = amount * GetMultiplier(kind) * other->GetMultiplier(kind);
    // The personality factor is the other's, read at this covenant's difficulty.
    const CovenantDefinition* od = other->GetDefinition();
    const std::size_t level = std::size_t(std::clamp(difficulty, 0, 3));
    float f = od ? (positive ? od->PositiveRelationMult[level] : od->NegativeRelationMult[level]) : 1.0f;
    if (f == 0.0f)
        f = 1.0f; // a definition without the key changes relations as stated
    // An amount of -4 with diplomacy multipliers of 1.5 and 1 and a personality factor of 2 ends
    // as -12.
    const float change = f * c;
    other->AssignRandomMemberTask(13, nullptr, 0);
    // The old value is kept so that the cause recorded below is the shift that really took effect,
    // not the one asked for.
    const float before = GetRelation(i);
    ChangeRelation(other, change);
    if (g_persistentWorld)
        g_persistentWorld->ChangeRelationMemory(index, i, change);
    // The trade factors depend on the relation and must follow it. Fear is not recomputed here, so
    // they combine the new relation with the last stored fear.
    RecomputeTradeFactors(i);
    if (other->IsPlayerCovenant())
        AddRelationCause(relationCauses, reason, GetRelation(i) - before);
}

// Starts from the base fear and multiplies in one factor per circumstance, so the order of the
// steps does not matter until the final cap. The result feeds the peace threshold and the trade
// factors.
void ActorCovenant::RecomputeFear(int i)
{
    const CovenantDefinition* d = GetDefinition();
    const Covenant* other = g_game ? g_game->GetCovenantAt(i) : nullptr;
    if (!d || !other || i < 0 || i >= kMaxCovenants)
        return;
    float f = d->BaseFear;
    const float r = GetLifestoneRatio();
    // The first match wins, so the levels must rise from danger through threatened to damaged, or
    // a worse state would be hidden by a milder one.
    if (r < d->LifeStoneDangerLevel)
        f *= d->FearMultLifeStoneDanger;
    else if (r < d->LifeStoneThreatenedLevel)
        f *= d->FearMultLifeStoneThreatened;
    else if (r < d->LifeStoneDamagedLevel)
        f *= d->FearMultLifeStoneDamaged;
    // Positive when this covenant's lifestone is in better condition than the other's. With a
    // difference of 0.4 and thresholds of 0.1 and 0.3, the standing test picks the stronger,
    // winning-well factor.
    const float diff = r - LifestoneRatio(other);
    auto standing = [&](float wellMult, float winMult, float badlyMult, float loseMult)
    {
        if (diff > d->WinningRaidWellLifeStoneDifference)
            f *= wellMult;
        else if (diff > d->WinningRaidLifeStoneDifference)
            f *= winMult;
        if (diff < -d->WinningRaidWellLifeStoneDifference)
            f *= badlyMult;
        else if (diff < -d->WinningRaidLifeStoneDifference)
            f *= loseMult;
    };
    // A raid between the two, in either direction, takes precedence over a war state. Treaties
    // with third covenants count only when neither applies.
    if (raidTarget == i || other->raidTarget == index)
        standing(d->FearMultWinningRaidWell, d->FearMultWinningRaid, d->FearMultLosingRaidBadly,
                 d->FearMultLosingRaid);
    else if (GetRelationState(i) == CovenantTreaty::War)
        standing(d->FearMultWinningWarWell, d->FearMultWinningWar, d->FearMultLosingWarBadly,
                 d->FearMultLosingWar);
    else
    {
        f *= PowerOf(d->FearMultProtectionPacts,
                     CountTreatiesAgainst(this, other, CovenantTreaty::MutualProtectionPact));
        f *= PowerOf(d->FearMultEnemyProtectionPacts,
                     CountTreatiesAgainst(other, this, CovenantTreaty::MutualProtectionPact));
        f *= PowerOf(d->FearMultAlliances, CountTreatiesAgainst(this, other, CovenantTreaty::Alliance));
        f *= PowerOf(d->FearMultEnemyAlliances, CountTreatiesAgainst(other, this, CovenantTreaty::Alliance));
    }
    // A negative raidTarget means no raid. Raids between these two are excluded here because the
    // standing factors have covered them.
    if (raidTarget >= 0 && raidTarget != i)
        f *= d->FearMultAlreadyRaidingSomeone;
    if (other->raidTarget >= 0 && other->raidTarget != index)
        f *= d->FearMultEnemyAlreadyRaidingSomeone;
    f *= PowerOf(d->FearMultBeingRaided, CountRaidersOf(index, i));
    f *= PowerOf(d->FearMultEnemyBeingRaided, CountRaidersOf(i, index));
    f *= PowerOf(d->FearMultOtherWars, CountWars(this, i));
    f *= PowerOf(d->FearMultEnemyOtherWars, CountWars(other, index));
    const int own = ComputePowerScore();
    // Own score 200 against 500 gives 2.5, cut to 2 if the limits are 0.5 and 2. A score of 0 or
    // less skips the step, avoiding the division, and the inner max keeps the upper limit from
    // falling below the lower one, which std::clamp requires.
    if (own > 0)
        f *= std::clamp(float(other->ComputePowerScore()) / float(own), d->MinPowerDiff,
                        std::max(d->MinPowerDiff, d->MaxPowerDiff));
    perCovenant[std::size_t(i)].fear = std::min(f, d->MaxFear);
}

// Reads the stored fear, so RecomputeFear has to come first when both are refreshed, as the second
// loop of RunDiplomacyPass does. An unmet covenant counts with a relation of 0.
void ActorCovenant::RecomputeTradeFactors(int i)
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || i < 0 || i >= kMaxCovenants)
        return;
    PerCovenant& entry = perCovenant[std::size_t(i)];
    const float relation = IsKnownCovenant(i) ? GetRelation(i) : 0.0f;
    entry.tradeFactor = entry.fear * d->TradeFactorFear + d->TradeFactorRelation * relation;
    // Unlike the trade factor, this one is floored at 0. Relation 30, cutoff 50 and relation
    // factor 0.5 give -10; fear 40 at 0.5 adds 20, so the result is 10.
    entry.demandFactor = std::max(0.0f, (relation - d->DemandFactorRelationCutoff) * d->DemandFactorRelation +
                                            entry.fear * d->DemandFactorFear);
}

namespace
{
// The covenants the pass looks at: met, existing, alive, not itself.
Covenant* Visited(const ActorCovenant& self, int i)
{
    Covenant* other = g_game ? g_game->GetCovenantAt(i) : nullptr;
    // The upper bound matters to the callers, which use i to index perCovenant without a check of
    // their own.
    if (!other || other == &self || other->eliminated || i >= CovenantBase::kMaxCovenants)
        return nullptr;
    return self.IsKnownCovenant(i) && self.GetRelationState(i) != CovenantTreaty::Unknown ? other : nullptr;
}

// A level both claim, or the other's home inside this one's claim.
bool SharesTerritory(const ActorCovenant& self, const Covenant* other)
{
    const auto& own = self.claimedLevels;
    auto claimed = [&](int level) { return level >= 0 && std::find(own.begin(), own.end(), level) != own.end(); };
    if (claimed(other->homePosition.cell))
        return true;
    // Only computer-controlled covenants carry claims; for any other type the cast gives null and
    // the home test above decides alone.
    const auto* actor = dynamic_cast<const ActorCovenant*>(other);
    return actor && std::any_of(actor->claimedLevels.begin(), actor->claimedLevels.end(), claimed);
}

// A player covenant drops out when players share one. The pass uses this to leave it out of the
// head count and level comparisons.
bool CountsAsFullCovenant(const Covenant* c)
{
    return !c->IsPlayerCovenant() || !(g_gameData && g_gameData->PlayersShareCovenant);
}
} // namespace

void ActorCovenant::Update(float dt)
{
    // An eliminated covenant does nothing more than close a raid it still has open.
    if (eliminated)
    {
        if (raidTarget >= 0 && g_game)
            EndRaid();
        return;
    }
    // The base update runs even before diplomacy has started; everything after the next check
    // waits for it.
    Covenant::Update(dt);
    if (!g_game || !g_game->diplomacyStarted)
        return;
    RandomTimer::TickAll(timers, dt);
    flagshipChosen = false; // the bases choose the flagship again in this tick
    // Resizing keeps the flags already set and marks added levels as undiscovered.
    if (g_world && discoveredLevels.size() != std::size_t(std::max(0, g_world->LevelCount())))
        discoveredLevels.resize(std::size_t(std::max(0, g_world->LevelCount())), false);
    if (raidTarget >= 0)
    {
        // A party lost (a load, a hero fallen and risen) sets off again through the same gate.
        if (Recruit* hero = GetHeroRecord(); hero && hero->GetActor() && !IsRaidingMember(hero->GetActor()))
            StartRaid(raidTarget, true);
        // raidTarget is tested again before each step because the step before may have ended the
        // raid.
        if (raidTarget >= 0 && ShouldStopRaid())
            EndRaid();
        if (raidTarget >= 0)
            UpdateRaiders();
    }
    UpdatePendingOffers(dt);
    RunAdventureStep();
    if (homePosition.cell >= 0)
        RecordVisit(homePosition, nullptr);
    // Called each tick but gated by its own timer, whereas UpdatePeaceCounts must see every tick
    // because it adds up dt.
    RunDiplomacyPass();
    UpdatePeaceCounts(dt);
    UpdateKnowledgeAndResearch();
    TickStatementMemory(dt);
    UpdateBeacon(dt);
    ExpireThirdPartyTreaties();
}

// Optional hook shared by all covenants, told after each counted proposal who asked, whom, and
// whether the war ended.
void (*ActorCovenant::peaceProposalObserver)(int from, int to, bool accepted) = nullptr;

void ActorCovenant::UpdatePeaceCounts(float dt)
{
    for (int i = 0; g_game && i < g_game->GetCovenantCount() && i < kMaxCovenants; ++i)
    {
        float& seconds = peaceSeconds[std::size_t(i)];
        // The cast leaves out covenants that are not computer-controlled. Their state is taken as
        // Unknown, which makes atWar false before other is dereferenced.
        auto* other = dynamic_cast<ActorCovenant*>(g_game->GetCovenantAt(i));
        const int state = other && other != this ? GetRelationState(i) : CovenantTreaty::Unknown;
        // A raid between them keeps the war going; its end lets the count start.
        const bool atWar = (state == CovenantTreaty::War || state == CovenantTreaty::Raid) && !other->eliminated &&
                           raidTarget != i && other->raidTarget != index;
        // The time must be unbroken: a single tick at or below the needed relation, or with a raid
        // between the two, sets the count back to 0.
        if (!atWar || GetRelation(i) <= GetPeaceRelationNeeded(other))
        {
            seconds = 0.0f;
            continue;
        }
        seconds += dt;
        if (seconds < kPeaceProposalSeconds)
            continue;
        seconds = 0.0f; // accepted, the war is over; refused, the hour starts again
        const bool accepted = ProposePeace(other);
        if (peaceProposalObserver)
            peaceProposalObserver(index, i, accepted);
    }
}

// Meant for two covenants at war. The answer is read from the relation state after sending, so any
// state other than War or Raid counts as accepted, and a pair that was never at war would return
// true.
bool ActorCovenant::ProposePeace(ActorCovenant* other)
{
    if (!other || !g_game)
        return false;
    // The peace term of a player's offer: the other side weighs it by its own view of the war.
    CovenantOffer offer;
    offer.kind = kOfferTrade;
    offer.sender = 1;
    offer.terms.push_back(AgreementTerm{2, kTradePeace, 0});
    SendOffer(other, nullptr, offer);
    const int state = GetRelationState(other->index);
    return state != CovenantTreaty::War && state != CovenantTreaty::Raid;
}

void ActorCovenant::RunDiplomacyPass()
{
    const CovenantDefinition* d = GetDefinition();
    if (!d)
        return;

    // The first call merely arms the timer, so the first pass waits out one drawn interval.
    if (!diplomacyTimer.armed)
        diplomacyTimer.Start();
    if (diplomacyTimer.remaining > 0.0f)
        return;
    diplomacyTimer.Start();

    // The chance is tested before the draw, so a covenant that cannot recruit this way uses up no
    // random number.
    const float recruitChance = d->RandomRecruitChance * GetMultiplier(CovenantMultiplier::Recruiting);
    if (recruitChance > 0.0f && g_random && g_random->Float(0) < recruitChance)
        AddRandomRecruit(false, GetLevel());
    TryStealFood();

    const float period = d->TimeBetweenRandomRelationChanges;
    // Forgetting is scaled to the mean period, not the interval actually drawn: 0.02 per second
    // over 300 gives 6 points per pass.
    const float forget = d->DamageForgetPerSec * period;
    // The desired target and the war flag are fixed before the drift begins, so relation changes
    // made in the loop do not alter them for later covenants.
    Covenant* desired = GetDesiredWarTarget(false);
    const bool atWar = CountWars(this, -1) > 0;

    // Relation drift.
    for (int i = 0; i < g_game->GetCovenantCount(); ++i)
    {
        Covenant* other = Visited(*this, i);
        if (!other)
            continue;
        const int state = GetRelationState(i);
        const PerCovenant& entry = perCovenant[std::size_t(i)];
        // Taken once per covenant, before its relation moves. While at war elsewhere, a peaceful
        // neighbour at 30 is protected and one at 50 is not. Player covenants qualify only when
        // the game data counts them as full covenants.
        const bool isProtected =
            atWar && !IsWarLike(state) && GetRelation(i) < kProtectedRelation &&
            (!other->IsPlayerCovenant() || (g_gameData && g_gameData->PlayerCovenantAFullCovenant));
        // Hate is subtracted, so a value of 2 costs 2 points before multipliers, while a negative
        // value is a liking. Liking gets through even under protection.
        if (!isProtected || entry.naturalHate < 0.0f)
            ChangeRelation(i, -entry.naturalHate, false, nullptr, kReasonNone);
        if (other == desired)
            ChangeRelation(i, Draw(d->RelationChangeMinDesiredWar, d->RelationChangeMaxDesiredWar), false,
                           nullptr, kReasonWorld);
        // Protection freezes this drift in both directions: the gains from treaties are skipped
        // along with the ordinary decay.
        if (!isProtected)
        {
            if (state == CovenantTreaty::NonAggressionPact)
                ChangeRelation(i, Draw(d->RelationChangeMinNonAggression, d->RelationChangeMaxNonAggression),
                               true, nullptr, kReasonNone);
            else if (state == CovenantTreaty::MutualProtectionPact)
                ChangeRelation(
                    i, Draw(d->RelationChangeMinMutualProtection, d->RelationChangeMaxMutualProtection), true,
                    nullptr, kReasonNone);
            else if (state == CovenantTreaty::Alliance)
                ChangeRelation(i, Draw(d->RelationChangeMinAlliance, d->RelationChangeMaxAlliance), true,
                               nullptr, kReasonNone);
            else
                ChangeRelation(i, Draw(d->RelationChangeMinNormal, d->RelationChangeMaxNormal), false,
                               nullptr, kReasonNone);
        }
        // Lets a long war wear toward peace, but only while the relation is below MaxWarRelation.
        // The relation is read afresh, so the drift applied above counts.
        if (IsWarLike(state) && GetRelation(i) < d->MaxWarRelation &&
            GameTime::Subtract(GetRelationStateTime(i), g_game->elapsed).ToSeconds() >
                d->MaxWarTime.ToSeconds())
            ChangeRelation(i, Draw(d->RelationChangeMinLongWar, d->RelationChangeMaxLongWar), true, nullptr,
                           kReasonWorld);
        if (!isProtected)
        {
            if (LifestoneRatio(other) < d->MaxWeakLifeStone)
                ChangeRelation(i, Draw(d->RelationChangeMinWeakLifeStone, d->RelationChangeMaxWeakLifeStone),
                               false, nullptr, kReasonWorld);
            // With MaxWeakPeople at 0.5 and 100 people here, a covenant of 40 is below the mark of
            // 50 and loses standing.
            if (CountsAsFullCovenant(other) && d->MaxWeakPeople * float(stats.Get(CovenantStat::People)) >
                                                   float(other->stats.Get(CovenantStat::People)))
                ChangeRelation(i, Draw(d->RelationChangeMinWeakPeople, d->RelationChangeMaxWeakPeople), false,
                               nullptr, kReasonWorld);
            if (CountsAsFullCovenant(other) && other->GetLevel() != GetLevel())
                ChangeRelation(i,
                               Draw(d->RelationChangeMinDifferentLevels, d->RelationChangeMaxDifferentLevels),
                               false, nullptr, kReasonWorld);
            if (SharesTerritory(*this, other))
                ChangeRelation(i,
                               Draw(d->RelationChangeMinShareTerritory, d->RelationChangeMaxShareTerritory),
                               false, nullptr, kReasonWorld);
        }
        // Judges the other covenant by its dealings with each third one. The changes add up, so a
        // single pass can move the relation several times.
        for (int j = 0; j < g_game->GetCovenantCount(); ++j)
        {
            if (j == index || j == i)
                continue;
            const bool otherHostileToJ = HostileTo(other, j);
            if (!HostileTo(this, j) && HasThirdPartyTreaty(2, i, j) && otherHostileToJ)
                ChangeRelation(i,
                               Draw(d->RelationChangeMinViolatingThirdPartyTreaty,
                                    d->RelationChangeMaxViolatingThirdPartyTreaty),
                               false, nullptr, kReasonThirdParty);
            // An agreement with j is tested before hostility, so a covenant this one has an
            // agreement with is treated as a friend and the enemy rules are skipped.
            if (IsKnownCovenant(j) && HasAgreementWith(j))
            {
                if (otherHostileToJ)
                    ChangeRelation(i,
                                   Draw(d->RelationChangeMinEnemyOfFriend, d->RelationChangeMaxEnemyOfFriend),
                                   false, nullptr, kReasonThirdParty);
            }
            else if (HostileTo(this, j))
            {
                if (HasThirdPartyTreaty(3, i, j) && !otherHostileToJ)
                    ChangeRelation(i,
                                   Draw(d->RelationChangeMinViolatingThirdPartyTreaty,
                                        d->RelationChangeMaxViolatingThirdPartyTreaty),
                                   false, nullptr, kReasonEnemies);
                if (otherHostileToJ)
                    ChangeRelation(i,
                                   Draw(d->RelationChangeMinEnemyOfEnemy, d->RelationChangeMaxEnemyOfEnemy),
                                   true, nullptr, kReasonEnemies);
                if (other->IsKnownCovenant(j) && other->HasAgreementWith(j))
                    ChangeRelation(i,
                                   Draw(d->RelationChangeMinFriendOfEnemy, d->RelationChangeMaxFriendOfEnemy),
                                   false, nullptr, kReasonEnemies);
            }
        }
    }

    // The look at every covenant met; the count is read again each time round.
    for (int i = 0; i < g_game->GetCovenantCount(); ++i)
    {
        Covenant* other = Visited(*this, i);
        if (!other)
            continue;
        // Fear comes first: the trade factors and the war desire below both read the stored value.
        RecomputeFear(i);
        RecomputeTradeFactors(i);
        PerCovenant& entry = perCovenant[std::size_t(i)];
        entry.damageTaken = std::max(0.0f, entry.damageTaken - forget);
        int state = GetRelationState(i);
        if (IsTreaty(state))
        {
            const float threshold =
                state == CovenantTreaty::NonAggressionPact      ? d->RelationForNonAggresionPact
                : state == CovenantTreaty::MutualProtectionPact ? d->RelationForMutualProtectionPact
                                                                : d->RelationForAlliance;
            // A negative penalty gives the treaty slack: with threshold 60 and penalty -20 it
            // holds at relation 45 and breaks at 35, where 60 - 20 - 35 leaves 5. Breaking it
            // leads to Peace, not straight to war.
            if ((GetTreatyBreakPenalty(state) + threshold - GetRelation(i)) * DiplomacyScale(this, other) >
                0.0f)
                g_game->SetCovenantRelation(index, i, CovenantTreaty::Peace, false, nullptr);
        }
        // A route of 0 means none. The test mirrors the treaty one without the diplomacy scale.
        const int route = GetTradeRoute(i);
        if (route > 0 && route < int(d->RelationForTradeRoute.size()) &&
            d->RelationChangeCancelledTradeRoute[std::size_t(route)] +
                    d->RelationForTradeRoute[std::size_t(route)] - GetRelation(i) >
                0.0f)
            g_game->SetCovenantTradeRoute(this, other, 0, false);
        // Read again because the treaty may just have been cancelled; the same pass can then go on
        // to declare war.
        state = GetRelationState(i);
        if (state == CovenantTreaty::Ceasefire)
        {
            const float ceasefire = g_gameData ? g_gameData->CeasefireTime : 0.0f;
            // While the ceasefire lasts, the rest of the look at this covenant is skipped,
            // including trade, spying and raids. Once it runs out, war resumes without a new test
            // of the war desire.
            if (g_game->elapsed < GameTime::AddSeconds(GetRelationStateTime(i), ceasefire))
                continue;
            g_game->SetCovenantRelation(index, i, CovenantTreaty::War, false, nullptr);
        }
        else if (!IsWarLike(state) && GetWarDesire(other) > 0.0f)
        {
            // The pending offer is withdrawn before the state changes, and an adventure shared
            // with the new enemy is ended after it.
            WithdrawPendingOffer(other, false);
            g_game->SetCovenantRelation(index, i, CovenantTreaty::War, false, nullptr);
            if (i == adventurePartner)
                EndSharedAdventure(this);
        }
        TryCompliment(other);
        TryInsult(other);
        RunTradeStep(other);
        TrySpyActions(other);
        // Comes last so that it sees a war declared earlier in this same pass.
        if (ShouldStartRaid(i, false, 0.0f))
            StartRaid(i, false);
    }
    // Damage by monsters belongs to no covenant, so it fades once per pass, outside the loop, by
    // the same amount.
    monsterDamage = std::max(0.0f, monsterDamage - forget);
    UpdateCovenantQuests();
    UpdateCorruption();
}

// A missing inventory or group makes this a no-op.
void ActorCovenant::DeleteSlotItem(int group, int slot)
{
    if (InventoryGroup* g = inventory ? inventory->GetGroup(group) : nullptr)
        g->DeleteItem(slot);
}
