// Town life: the activity behaviour. Its partners are held in safe pointers, so a partner that
// leaves the world ends the activity at the next step instead of leaving a dangling reference.
#include "server/creatures/Behaviors.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/ScratchVector.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/Activity.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/Personality.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/ActivityRules.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Inventory.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr int kVendorStockGroup = 15; // a vendor's "Loot" group
// The midpoint from which TargetWeight measures liking and dislike: an opinion of 75 is half of
// the way to full liking, 25 half of the way to full dislike.
constexpr float kNeutralOpinion = 50.0f;

// Callers scale this as a number from 0 to 1. Without a generator it is 0, which makes the
// weighted picks settle on their first candidate.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

bool Roll(float p)
{
    return g_random && g_random->Chance(p, 0);
}

int HappinessOf(const Sentient* s)
{
    return s ? s->GetStat(CharacterStat::Happiness) : 0;
}

int MoneyOf(const Sentient* s)
{
    return s ? s->GetStat(CharacterStat::Money) : 0;
}

// Zero when the game data or the character is missing, so it has to be tested before it is used as
// a divisor, as TargetWeight does.
float ExpectedMoney(const Sentient* s)
{
    return g_gameData && s ? g_gameData->GetExpectedMoney(s->GetStat(CharacterStat::Level)) : 0.0f;
}

// Alive in the sense of the partner lists: a maximum health and a health of at least 1.
bool IsAliveCandidate(const Sentient* s)
{
    return s && s->GetMaxHealth() >= 1 && s->GetHealth() >= 1;
}

bool IsHeldByTownQuest(const Entity* e)
{
    return g_game && (g_game->FindQuest(BehaviorActivity::kHeldQuestTypeA, e) ||
                      g_game->FindQuest(BehaviorActivity::kHeldQuestTypeB, e));
}

bool IsFreeOfQuestControl(const Sentient* s)
{
    const auto* actor = dynamic_cast<const Actor*>(s);
    // Sentients that are not actors count as free.
    return !actor || actor->IsFreeOfQuestControl();
}

// An actor's personalities answer to what made the change and to whom it came from.
void ChangeHappiness(Sentient* s, float amount, const DatabaseEntry* cause = nullptr, const Sentient* other = nullptr)
{
    // A null partner or an amount of zero does nothing, which is why ApplyEffects can pass every
    // configured change without testing it.
    if (!s || amount == 0.0f)
        return;
    if (auto* actor = dynamic_cast<Actor*>(s))
        actor->ChangeHappinessFor(amount, cause, other);
    else
        s->ChangeHappiness(amount, 0, 0);
}

// The order of the arguments turns round here: callers name the holder of the opinion first, while
// the faction system takes the subject first.
void ChangeOpinion(Sentient* holder, Sentient* subject, float amount)
{
    if (holder && subject && amount != 0.0f)
        FactionSystem::ApplyKillReputation(subject, holder, amount);
}

// "dmg %d <text>" over the entity to the players that can see it.
void FloatText(const Entity* over, const std::string& text)
{
    // Nothing is formatted or sent when no player is within screen distance of the entity.
    if (!over || !g_game || !g_gameData || !g_game->HasPlayerInRange(over->position, g_gameData->OnScreenDistance))
        return;
    g_game->SendToPlayersInRange(FormatString("dmg %d %s", over->entityId, text.c_str()), over->position,
                                 g_gameData->OnScreenDistance, nullptr);
}

std::string NameOf(const Sentient* s)
{
    return g_game && s ? g_game->GetSentientDisplayName(s, false, false, false) : std::string();
}

// A "%s %s" news line of two names to every player (world news, held back while only chat is sent).
void AnnounceCouple(const char* key, const Sentient* a, const Sentient* b)
{
    if (!g_game)
        return;
    std::string text;
    MakeTextKey(text, key, "%s %s", NameOf(a).c_str(), NameOf(b).c_str());
    g_game->SendMsg(4, text, true, 0, -1, -1);
}
} // namespace

BehaviorActivity::BehaviorActivity() : TunedBehavior(ActorBehavior::Activity)
{
    // The code here arms, sets and reads these timers but does not count them down; this list
    // hands them to the base class.
    timers = {&checkTimer, &continueTimer};
}

BehaviorActivity::~BehaviorActivity()
{
    ReleaseSafePointer(target);
    ReleaseSafePointer(thirdParty);
    ReleaseSafePointer(player);
}

// Copies the tuning, not the progress: the chosen activity, the partners and the walking state
// stay with the source. Another type of behaviour contributes just its base part.
void BehaviorActivity::CopyFrom(const BehaviorBase& other)
{
    TunedBehavior::CopyFrom(other);
    if (const auto* same = dynamic_cast<const BehaviorActivity*>(&other))
    {
        minHappyLevels = same->minHappyLevels;
        happyActivityChances = same->happyActivityChances;
        activityTime = same->activityTime;
    }
}

void BehaviorActivity::ApplyTuning()
{
    activityTime = tuning.Number("ActivityTime");
    // Emptied first, so applying the tuning again replaces the pairs instead of appending to them.
    // Entry i of one list belongs to entry i of the other.
    minHappyLevels.clear();
    happyActivityChances.clear();
    for (const std::string& value : tuning.Texts("MinHappyLevel"))
        minHappyLevels.push_back(std::atoi(value.c_str()));
    for (const std::string& value : tuning.Texts("HappyActivityChance"))
        happyActivityChances.push_back(std::strtof(value.c_str(), nullptr));
    // Unpaired lists never start the behaviour.
    if (minHappyLevels.size() != happyActivityChances.size())
    {
        minHappyLevels.clear();
        happyActivityChances.clear();
    }
}

// The random share keeps characters with equal tuning from all checking at the same moment. If the
// spread were 0.5, a time of 100 and a draw of 0.4 would give 100 * 1.2 = 120.
void BehaviorActivity::RestartCheckTimer()
{
    const float base = g_game ? g_game->ApplyWorldModifiers(-1, activityTime, kActivityTimeModifier) : activityTime;
    checkTimer.duration = checkTimer.remaining = base * (1.0f + kCheckSpread * Draw());
    checkTimer.armed = true;
}

// More than a question: it arms and restarts the check timer and may draw a random number, so an
// extra call can use up a chance to start.
bool BehaviorActivity::CanStart()
{
    Actor* a = owner;
    if (!a)
        return false;
    Covenant* covenant = a->GetCovenant();
    // Cell 0 is accepted without the home-level test; in other cells the character has to be on
    // its home level.
    if (a->position.cell != 0 && !activityrules::IsOnHomeLevel(a))
        return false;
    // Town characters have no covenant: the town is their home.
    if (!covenant && !activityrules::IsTownNpc(a))
        return false;
    // Tested before the timer, so a check that has fallen due is not spent while a quest, a talk
    // or guard duty holds the character.
    if (!a->IsFreeOfQuestControl() || a->IsDeletePending() || a->FindTalkingPlayer() ||
        activityrules::IsOnGuardDuty(a))
        return false;
    // The first call merely arms the timer, so with a positive activity time the first roll comes
    // an interval later.
    if (!checkTimer.armed)
        RestartCheckTimer();
    if (!checkTimer.IsExpired())
        return false;
    // Restarted before the roll: a failed roll also costs a whole interval.
    RestartCheckTimer();
    const int h = HappinessOf(a);
    // The first level that the happiness reaches decides, and later ones are not tried. The levels
    // must therefore run from high to low: with 50, 0 and -50, a happiness of 20 uses the second
    // chance. Below every level nothing starts.
    for (std::size_t i = 0; i < minHappyLevels.size(); ++i)
        if (h >= minHappyLevels[i])
            return Roll(happyActivityChances[i]);
    return false;
}

bool BehaviorActivity::ShouldContinue()
{
    if (owner && owner->FindTalkingPlayer())
        return false;
    return !done;
}

// Chooses the activity first and its partners second, since the activity says which partners are
// wanted. Failure is reported through done, which ShouldContinue turns into the end of the
// behaviour.
void BehaviorActivity::Start()
{
    activity = ChooseActivity();
    if (!activity)
    {
        done = true;
        return;
    }
    // A timer left armed by an earlier run would make Update wait before the new activity does
    // anything.
    continueTimer.armed = false;
    ReleaseSafePointer(target);
    ReleaseSafePointer(player);
    if (activity->WalkToTarget)
    {
        state = kWalking;
        failedWalks = 0;
        // Lets the first Update measure the distance and set off; otherwise it would wait for a
        // path finding event that no walk has caused yet.
        checkArrival = true;
    }
    else
        state = kPerforming;
    // PickTarget also sets needsTarget, so a wanted target that was not found can be told from an
    // activity that has none.
    AssignSafePointer(target, PickTarget());
    // A partner on guard duty keeps to its post: nothing to do with it this time.
    if (const auto* t = target.GetAs<Actor>(); t && activityrules::IsOnGuardDuty(t))
    {
        done = true;
        return;
    }
    // The flag records that a third party is wanted, even if the pick returns null; Update then
    // ends the activity instead of running it with a role unfilled.
    needsThirdParty = true;
    const bool weighted = activity->UsesThirdPartyPickMults();
    if (activity->RandomThirdPartyNpc)
        AssignSafePointer(thirdParty, weighted ? PickWeightedNpc()
                                               : static_cast<Sentient*>(g_game ? g_game->GetRandomLivingTownNpc()
                                                                               : nullptr));
    else if (weighted)
        AssignSafePointer(thirdParty, PickWeightedNpc());
    else
    {
        needsThirdParty = false;
        ReleaseSafePointer(thirdParty);
    }
    if (activity->RandomTargetPlayer)
    {
        needsPlayer = true;
        AssignSafePointer(player, g_game ? g_game->GetClosestPlayer(owner->position, false) : nullptr);
    }
    else
        needsPlayer = false;
    const Entity* third = thirdParty.GetAs<Entity>();
    // The third party must be someone other than the actor and the target, or the opinion changes
    // between the three would fall on the same character. No second pick is made.
    if (third && (third == target.GetAs<Entity>() || third == owner))
    {
        done = true;
        return;
    }
    // ChooseActivity could not test the partners because they were not picked yet. This second
    // call adds those tests, such as whether the victim of a theft has money.
    if (!CanPerform(activity, true))
        done = true;
}

// A draw in proportion to the weights. With weights 1, 3 and 4 the sum is 8; a draw of 0.5 gives d
// = 4, the running total goes 1, then 4, and the second candidate is taken.
const Activity* BehaviorActivity::ChooseActivity()
{
    if (!g_gameData || !owner)
        return nullptr;
    ScratchVector<const Activity*> candidates;
    ScratchVector<float> weights;
    float sum = 0.0f;
    for (const Activity* candidate : g_gameData->Activities)
    {
        if (!candidate || !CanPerform(candidate, false))
            continue;
        const float w = activityrules::GetActivityWeight(candidate, owner);
        candidates.Items().push_back(candidate);
        weights.Items().push_back(w);
        sum += w;
    }
    if (candidates.empty())
        return nullptr;
    const float d = Draw() * sum;
    float running = 0.0f;
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        running += weights[i];
        if (running >= d)
            return candidates[i];
    }
    // Stands in if no running total reached d, so a list with candidates does not end in null.
    return candidates.Items().back();
}

// Serves two stages: with checkPartners false it judges the actor and its surroundings, with true
// also the spouse and the target, which Start must have picked by then.
bool BehaviorActivity::CanPerform(const Activity* candidate, bool checkPartners) const
{
    const Actor* a = owner;
    if (!candidate || !a)
        return false;
    const int h = HappinessOf(a);
    if (h < candidate->MinHappiness || h > candidate->MaxHappiness)
        return false;
    if (!candidate->IsMoneyInRange(a->GetStat(CharacterStat::Level), MoneyOf(a)))
        return false;
    // Asked, never caught: the test only reads the infection.
    if (candidate->RequiresZombieInfection && !a->HasStateFlag(1))
        return false;
    const Covenant* covenant = a->GetCovenant();
    // These four requirements are tested against the covenant, so a town character without one
    // passes them unchecked.
    if (covenant)
    {
        if (candidate->RequiresLowFood && !activityrules::IsLowOnFood(covenant))
            return false;
        if (candidate->RequiresNoFood && covenant->stats.Get(CovenantStat::Food) > 0)
            return false;
        if (candidate->RequiresCovenantWar && activityrules::CountWars(covenant) == 0)
            return false;
        if (candidate->RequiresCovenantBeingRaid && !covenant->IsBeingRaided())
            return false;
    }
    if (candidate->RequiresTownAttack && !(g_game && g_game->IsTownAttackRunning(covenant)))
        return false;
    if (!checkPartners)
        return true;
    // Blocks the activity while the actor thinks well enough of its spouse. An actor without a
    // spouse passes.
    if (candidate->RequiresNoHappyMarriage && g_gameData)
    {
        const Sentient* spouse = ::GetSpouse(a);
        if (spouse && GetOpinionOf(a, spouse) >= g_gameData->MinReputationForHappyMarriage)
            return false;
    }
    if (candidate->Steal)
    {
        const Sentient* t = target.GetAs<Sentient>();
        if (!t || MoneyOf(t) <= 0)
            return false;
    }
    return true;
}

// The first matching rule wins: gambler, marriage, required type, random or weighted pick.
// needsTarget starts out true and is cleared only at the end, where the activity asks for nobody,
// so null from an earlier return means that a wanted target was not found.
Sentient* BehaviorActivity::PickTarget()
{
    needsTarget = true;
    if (!activity || !g_game)
        return nullptr;
    if (activity->Gamble && !activity->RandomTargetNpc)
        return g_game->GetRandomTownNpcOfType(kGamblerNpcType);
    if (activity->Marriage)
        return PickMarriageCandidate();
    if (activity->NeedNpcType != 0)
        return g_game->GetRandomTownNpcOfType(activity->NeedNpcType);
    const bool weighted = activity->UsesTargetPickMults();
    if (activity->RandomTargetNpc)
        return weighted ? PickWeightedNpc() : g_game->GetRandomLivingTownNpc();
    if (weighted)
        return PickWeightedNpc();
    needsTarget = false;
    return nullptr;
}

// Gathers living town characters not held by a town quest, then the free living members of the
// owner's covenant, and draws one by weight. Null means that nobody suited.
Sentient* BehaviorActivity::PickWeightedNpc() const
{
    if (!g_game || !owner)
        return nullptr;
    std::vector<Sentient*> candidates;
    std::vector<float> weights;
    float sum = 0.0f;
    auto consider = [&](Sentient* s) {
        const float w = TargetWeight(s);
        // A weight of zero rules a candidate out altogether; this is also how the owner is kept
        // from picking itself.
        if (w > 0.0f)
        {
            candidates.push_back(s);
            weights.push_back(w);
            sum += w;
        }
    };
    for (const SafePointer& pointer : g_game->townNpcs)
    {
        auto* npc = pointer.GetAs<Actor>();
        if (IsAliveCandidate(npc) && !IsHeldByTownQuest(npc))
            consider(npc);
    }
    if (const Covenant* covenant = owner->GetCovenant(); covenant && g_gameData)
        for (int slot = 0; slot < g_gameData->MaxRecruits; ++slot)
        {
            Actor* member = covenant->GetMemberSlotEntity(slot);
            if (IsAliveCandidate(member) && member->IsFreeOfQuestControl())
                consider(member);
        }
    const float d = Draw() * sum;
    float running = 0.0f;
    for (std::size_t i = 0; i < candidates.size(); ++i)
    {
        running += weights[i];
        // The comparison is strict here. With weights 2, 1 and 1 and a draw of 0.5, d is 2: the
        // first total of 2 does not exceed it, the next of 3 does, so the second candidate is
        // taken.
        if (running > d)
            return candidates[i];
    }
    return nullptr;
}

// Starts from 1 and multiplies in one factor per criterion. A multiplier of 0 in the activity
// switches its criterion off, so with none set the candidates that pass the gender test are
// equally likely.
float BehaviorActivity::TargetWeight(const Sentient* candidate) const
{
    const Actor* a = owner;
    if (!candidate || !a || candidate == a || !activity)
        return 0.0f;
    using activityrules::Curve;
    if (activity->PickTargetOppositeGender && !activityrules::IsMatchingCouple(a, candidate))
        return 0.0f;
    float w = 1.0f;
    if (activity->PickTargetMultMoreMoney != 0.0f)
    {
        const float diff = float(MoneyOf(candidate) - MoneyOf(a));
        const float expected = ExpectedMoney(a);
        // Only richer candidates are affected, in relation to the money expected at the actor's
        // level. With 100 against 300, an expected 400 and a multiplier of 2, the curve gets 2 *
        // 200 / 400 = 1.
        if (diff > 0.0f && expected > 0.0f)
            w = Curve(activity->PickTargetMultMoreMoney * diff / expected);
    }
    const float o = GetOpinionOf(a, candidate);
    if (activity->PickTargetMultGoodReputation != 0.0f && o - kNeutralOpinion > 0.0f)
        w *= Curve(activity->PickTargetMultGoodReputation * (o - kNeutralOpinion) / kNeutralOpinion);
    if (activity->PickTargetMultBadReputation != 0.0f && kNeutralOpinion - o > 0.0f)
        w *= Curve(activity->PickTargetMultBadReputation * (kNeutralOpinion - o) / kNeutralOpinion);
    if (activity->PickTargetMultCloseDistance != 0.0f)
    {
        const float level = activityrules::LevelWidth();
        if (level > 0.0f)
        {
            const float d = WorldPos2::Distance(candidate->position, a->position);
            // Nearer is larger: the bracket is 1.05 on the spot, 0.55 at half a level's width and
            // 0.05 from a full width on. The extra 0.05 keeps it above zero for distant
            // candidates.
            w *= Curve(activity->PickTargetMultCloseDistance * (1.05f - std::min(level, d) / level));
        }
    }
    if (activity->PickTargetMultAttractiveness != 0.0f)
        w *= Curve(activity->PickTargetMultAttractiveness * activityrules::GetAttractiveness(candidate));
    if (activity->PickTargetMultJealous != 0.0f)
        if (const Sentient* partner = activityrules::GetRomanticInterest(a))
        {
            const float g = GetOpinionOf(a, partner);
            const float h = GetOpinionOf(candidate, partner);
            // The rival's feeling for the partner counts by strength in either direction, the
            // actor's own with its sign. At 50 and 50 the product is 1; at 100 and 100 it is 2 * 2
            // = 4; an actor whose opinion of the partner is 0 brings it to 0.
            w *= Curve(activity->PickTargetMultJealous * (std::fabs(h - kNeutralOpinion) / kNeutralOpinion + 1.0f) *
                       ((g - kNeutralOpinion) / kNeutralOpinion + 1.0f));
        }
    return w;
}

// Searches the actor's own relationships for the best liked match. Whether the other side agrees
// is settled later, in Marry.
Sentient* BehaviorActivity::PickMarriageCandidate() const
{
    const Actor* a = owner;
    if (!a || !g_gameData || (a->archetype && a->archetype->NoRelationships) || ::GetSpouse(a))
        return nullptr;
    Sentient* best = nullptr;
    float bestOpinion = 0.0f;
    for (const RelationshipRecord& record : a->relationships)
    {
        auto* other = record.other.GetAs<Sentient>();
        if (!other || (other->GetMaxHealth() > 0 && other->GetHealth() <= 0) ||
            !activityrules::IsMatchingCouple(a, other) || !IsFreeOfQuestControl(other))
            continue;
        // The first acceptable record is taken whatever its opinion, even a negative one; on a tie
        // the earlier record stays.
        if (!best || record.opinion > bestOpinion)
        {
            best = other;
            bestOpinion = record.opinion;
        }
    }
    // Only the favourite is tested here. If it is held by a town quest or liked too little, there
    // is no candidate and the runner-up is not considered.
    if (!best || best->IsDead() || IsHeldByTownQuest(best) ||
        GetOpinionOf(a, best) < g_gameData->MinReputationForMarriage)
        return nullptr;
    return best;
}

// Covers long distances in legs. A goal 2.5 leg lengths away takes two legs in a straight line,
// and the remaining half is walked directly to the entity.
void BehaviorActivity::WalkTo(Sentient* goal)
{
    Actor* a = owner;
    if (!a || !goal)
        return;
    if (WorldPos2::Distance(a->position, goal->position) <= kLegLength)
        a->MoveToEntity(goal);
    else
    {
        // Normalized and then scaled, so p lies one leg length away in the direction of the goal.
        Vec2 v = WorldPos2::Difference(a->position, goal->position);
        v.Normalize();
        WorldPos2 p = WorldPos2::Offset(a->position, Vec2(v.x * kLegLength, v.y * kLegLength));
        // Looks for a free cell at p first and then in growing rings, so the smallest detour wins.
        // If none is found, or the level is not generated, p itself remains the destination.
        if (g_world && g_game && g_world->IsLevelGenerated(p.cell))
            for (int ring = 0; ring <= kFreeCellRings; ++ring)
            {
                WorldPos2 found;
                if (g_game->FindFreeCellNear(found, p, ring, a, false, false, 0))
                {
                    p = found;
                    break;
                }
            }
        a->SetMoveDestination(p);
    }
    // Makes Update wait until OnEvent reports path finding success; without this it would order
    // the same walk anew at every step.
    checkArrival = false;
}

// Walks to the goal if the activity asks for it, waits there, then applies the effects and rolls
// for another round. An activity without a walk applies its effects at the first step.
void BehaviorActivity::Update(float dt)
{
    (void)dt;
    Actor* a = owner;
    // A missing partner matters only if it was wanted. The test stands before the timer, so a
    // partner lost during the wait ends the activity at once.
    if (!a || !activity || (needsTarget && !target.Get()) || (needsThirdParty && !thirdParty.Get()) ||
        (needsPlayer && !player.Get()))
    {
        done = true;
        return;
    }
    if (continueTimer.armed && continueTimer.remaining > 0.0f)
        return;
    if (state == kWalking)
    {
        // A wanted player takes precedence over the target as the goal. If the goal dies or
        // changes to another cell, the walk is given up.
        auto* goal = (needsPlayer ? player : target).GetAs<Sentient>();
        if (!goal || goal->IsDead() || goal->position.cell != a->position.cell)
        {
            done = true;
            return;
        }
        if (!checkArrival)
            return;
        if (WorldPos2::Distance(a->position, goal->position) >= kArrivalDistance)
        {
            WalkTo(goal);
            return;
        }
        failedWalks = 0;
        if (g_gameData && g_gameData->CanEverChangeDirectionInstantly)
            EntityBase::TurnTowardsEntity(goal, a, false);
        if (auto* visited = dynamic_cast<Actor*>(goal))
            visited->TurnToVisitor(a);
        state = kPerforming;
        // Arrival starts a wait, and the effects follow in a later step when it has run out.
        continueTimer.duration = continueTimer.remaining = RandomVary(activity->ContinueTime, kContinueVariation);
        continueTimer.armed = true;
        return;
    }
    // False means the actor has left town and done is already set, so nothing more may be rolled
    // or armed for it.
    if (!ApplyEffects())
        return;
    // Each further round applies all effects again. If the roll succeeds three times in four, an
    // activity runs four rounds on average unless something else ends it.
    if (Roll(activity->ChanceToContinue))
    {
        continueTimer.duration = continueTimer.remaining = RandomVary(activity->ContinueTime, kContinueVariation);
        continueTimer.armed = true;
    }
    else
        done = true;
}

// Partners that the activity does not want are null here. The helpers ignore null, and direct
// calls on a partner are guarded one by one.
bool BehaviorActivity::ApplyEffects()
{
    Actor* a = owner;
    auto* t = target.GetAs<Sentient>();
    auto* third = thirdParty.GetAs<Sentient>();
    const Activity& act = *activity;
    if (!act.PrintText.empty())
        FloatText(a, "^c000" + act.PrintText);
    ChangeHappiness(a, act.HappinessChange, nullptr, t);
    ChangeHappiness(t, act.TargetHappinessChange, act.GetEntry(), a);
    ChangeHappiness(third, act.ThirdPartyHappinessChange);
    if (t && act.TargetInsanityChange != 0.0f)
        t->AddInsanity(act.TargetInsanityChange);
    // The actor's own effect has to pass a roll, whereas the target's is applied each time.
    if (!act.StatusEffectName.empty() && Roll(act.StatusEffectChance))
        a->AddStatusEffectByName(act.StatusEffectName, a, 1, 0);
    if (t && !act.TargetStatusEffectName.empty())
        t->AddStatusEffectByName(act.TargetStatusEffectName, t, 1, 0);
    if (g_game && g_game->IsPlayerCovenant(a->GetCovenant()))
    {
        const std::string name = act.PickQuestName();
        // An activity that names no quest of its own can still raise the traitor quest.
        bool made = name.empty();
        if (!name.empty() && g_game->createWorldQuest)
        {
            g_game->createWorldQuest(name, a);
            made = true;
        }
        if (made && !act.TraitorQuestName.empty() && g_game->createWorldQuest)
            g_game->createWorldQuest(act.TraitorQuestName, a);
        if (act.SolveQuest)
            if (Quest* quest = g_game->PickRandomOpenQuest(act.QuestMinTimeNeeded))
                quest->OnNpcGathered(a, act.QuestSuccessMult, act.QuestFailureMult, act.QuestNothingMult);
    }
    if (act.Gamble)
        Gamble();
    if (act.Marriage)
        Marry();
    if (act.Divorce)
        Divorce();
    if (act.Steal)
        Steal();
    // Rolled once and kept, so the value tested against zero is the one that is paid out.
    const float f = act.RollMoneyChangeMult();
    if (f != 0.0f)
        activityrules::GiveLevelScaledMoney(a, f);
    // In each call the first character's opinion of the second changes. All six directions among
    // actor, target and third party have their own amount.
    ChangeOpinion(a, t, act.ReputationChange);
    ChangeOpinion(a, third, act.ReputationChangeForThirdParty);
    ChangeOpinion(t, a, act.ReputationChangeTarget);
    ChangeOpinion(t, third, act.ReputationChangeTargetForThirdParty);
    ChangeOpinion(third, a, act.ReputationChangeThirdParty);
    ChangeOpinion(third, t, act.ReputationChangeThirdPartyForTarget);
    RivalReactions();
    if (t && g_game && !act.DynamicDialogName.empty() && g_game->IsPlayerCovenant(t->GetCovenant()))
    {
        std::string parameters;
        MakeTextParams(parameters, "%s", g_game->GetSentientDisplayName(a, true, false, false).c_str());
        g_game->SendNpcMessage(false, act.DynamicDialogName, parameters, 0, nullptr, t->GetCovenant(), t,
                                act.GetEntry());
    }
    // Leaving ends the activity before the job and the small talk, which make sense only for a
    // character still in town.
    if (act.LeaveTown)
    {
        if (g_game)
            g_game->NpcLeavesTown(a, false);
        done = true;
        return false;
    }
    if (act.DoJob)
        a->DoJob();
    if (act.RandomDynamicDialog)
        a->SayRandomDynamicDialog();
    return true;
}

// Has two modes. Against a random NPC the odds are even, and one side wins what is configured for
// a win while the other takes the loss. At a vendor the actor plays alone: the stock sets the odds
// and the vendor neither gains nor loses money here.
void BehaviorActivity::Gamble()
{
    Actor* a = owner;
    auto* t = target.GetAs<Sentient>();
    int chance = 50;
    if (!activity->RandomTargetNpc)
    {
        auto* vendor = dynamic_cast<Vendor*>(t);
        Inventory* stock = vendor ? vendor->GetServerInventory() : nullptr;
        if (!stock)
            return;
        // Comes before the slots are read, so that the list reflects whatever this call does to
        // the stock.
        vendor->PrepareForCustomer(a);
        std::vector<const ItemBase*> items;
        for (int slot = 0; slot < stock->GetGroupSize(kVendorStockGroup); ++slot)
            if (const ItemBase* item = stock->GetItem(kVendorStockGroup, slot))
                items.push_back(item);
        if (items.empty())
            return;
        const int n = int(items.size());
        // The stack count of a random item serves as the chance in percent. With 4 items a draw of
        // 0.6 picks index 2; the cap keeps a draw of 1 within the list.
        chance = items[std::size_t(std::min(int(Draw() * float(n)), n - 1))]->StackCount;
    }
    // Gives 0 to 99, so a chance of 30 wins with the 30 values from 0 to 29.
    const int k = std::min(int(Draw() * 100.0f), 99);
    Sentient* winner = nullptr;
    Sentient* loser = nullptr;
    if (k < chance)
    {
        winner = a;
        loser = activity->RandomTargetNpc ? t : nullptr;
    }
    else
    {
        loser = a;
        winner = activity->RandomTargetNpc ? t : nullptr;
    }
    if (winner)
    {
        ChangeHappiness(winner, activity->GambleWinHappinessChange);
        activityrules::GiveLevelScaledMoney(winner, activity->GambleWinMoneyChangeMult);
        ChangeOpinion(winner, loser, activity->ReputationChangeGambleWin);
        FloatText(winner, "$$GambleWin$$");
    }
    if (loser)
    {
        ChangeHappiness(loser, activity->GambleLoseHappinessChange);
        activityrules::GiveLevelScaledMoney(loser, activity->GambleLoseMoneyChangeMult);
        // In a game against an NPC the loser resents the winner. At a vendor there is no winner,
        // so the change is aimed at the vendor instead.
        if (winner)
            ChangeOpinion(loser, winner, activity->ReputationChangeGambleLose);
        else if (t && t != loser)
            ChangeOpinion(loser, t, activity->ReputationChangeGambleLose);
        FloatText(loser, "$$GambleLoss$$");
    }
}

// The proposal is shown before the target's side is examined, so players can see one that is
// turned down.
void BehaviorActivity::Marry()
{
    Actor* a = owner;
    auto* t = target.GetAs<Actor>();
    if (!t || !g_game || !g_gameData || !a->IsFreeOfQuestControl() || !t->IsFreeOfQuestControl() || !::CanMarry(a))
        return;
    FloatText(a, "$$NpcPropose$$");
    // This is the target's opinion of the actor, the reverse of the one PickMarriageCandidate
    // tested. Without a record the answer is no.
    const RelationshipRecord* record = GetRelationshipRecord(t, a, false);
    if (!::CanMarry(t) || !activityrules::IsMatchingCouple(a, t) || !record ||
        record->opinion < g_gameData->MinReputationForMarriage)
        return;
    // Looked up before the wedding: if no home slot is found, the two stay unmarried.
    const int home = g_game->FindTownNpcSlotAt(a);
    if (home < 0)
        return;
    FloatText(a, "$$NpcMarried$$");
    FloatText(t, "$$NpcMarried$$");
    ::Marry(a, t, false);
    // The couple share the actor's home; the one living there takes the target's old place.
    const int old = g_game->FindTownNpcSlotOf(t);
    // A target without a town slot, or already in this one, is not moved. Otherwise the resident
    // goes first, so the slot is given up before the target takes it.
    if (old >= 0 && old != home)
    {
        if (Actor* resident = g_game->GetTownNpc(home); resident && resident != t)
            activityrules::MoveNpcToTownSlot(resident, old);
        activityrules::MoveNpcToTownSlot(t, home);
    }
    AnnounceCouple("NpcMarriage", a, t);
    if (const Entity* home = activityrules::GetCovenantHomeEntity(a))
        home->PlaySound("Sounds/NPC/NPC_married.ogg", kMarriedSoundRange, 1.0f);
}

void BehaviorActivity::Divorce()
{
    Actor* a = owner;
    Sentient* spouse = ::GetSpouse(a);
    if (!spouse || !g_game || !g_gameData || GetOpinionOf(a, spouse) >= g_gameData->MaxReputationForDivorce)
        return;
    // A free home is required before anything is changed; without one the marriage goes on.
    const int slot = g_game->FindFreeTownNpcSlot(kNormalNpcType);
    if (slot < 0)
        return;
    FloatText(a, "$$NpcDivorced$$");
    FloatText(spouse, "$$NpcDivorced$$");
    ::Divorce(a, spouse);
    // Only a spouse that occupies a town slot moves to the free one; others keep their place.
    if (auto* moved = dynamic_cast<Actor*>(spouse); moved && g_game->FindTownNpcSlotOf(moved) >= 0)
        activityrules::MoveNpcToTownSlot(moved, slot);
    AnnounceCouple("NpcDivorce", a, spouse);
}

// A success moves money and leaves an evidence quest on the victim; a failure counts as a crime,
// if the activity names one.
void BehaviorActivity::Steal()
{
    Actor* a = owner;
    auto* t = target.GetAs<Sentient>();
    if (!t)
        return;
    const float c = activity->StealSuccessChance;
    if (c > 0.0f && Draw() < c)
    {
        const int m = MoneyOf(t);
        // The larger of two shares is wanted, but not more than the victim has. With 200 coins,
        // shares of 0.1 and 0.05 and an expected 1000, it is max(20, 50) = 50; a victim with 30
        // loses just those 30.
        const float wanted = std::max(activity->StealNormalMult * float(m), activity->StealMinMult * ExpectedMoney(t));
        const int amount = std::max(0, std::min(int(std::ceil(wanted)), m));
        a->AddMoney(amount);
        t->AddMoney(-amount);
        if (g_game && g_game->createWorldQuest)
            g_game->createWorldQuest("QuestEvidenceTheft", t);
    }
    else if (g_game && activity->Crime)
        g_game->ApplyCrime(activity->Crime->Id(), a, t);
}

// Lets the town's other characters resent the actor for its dealings with the target: the target's
// spouse by one amount, its suitors by the other.
void BehaviorActivity::RivalReactions()
{
    const float suitor = activity ? activity->ReputationChangeTargetSuitor : 0.0f;
    const float spouse = activity ? activity->ReputationChangeTargetSpouse : 0.0f;
    if ((suitor == 0.0f && spouse == 0.0f) || !g_game || !g_gameData)
        return;
    auto* t = target.GetAs<Sentient>();
    for (const SafePointer& pointer : g_game->townNpcs)
    {
        auto* n = pointer.GetAs<Actor>();
        if (!n || n == owner)
            continue;
        const RelationshipRecord* record = t ? GetRelationshipRecord(n, t, false) : nullptr;
        // A character without a record of the target is judged by the default opinion, so it
        // counts as a suitor if that default reaches the limit.
        const float o = record ? record->opinion : g_gameData->DefaultNpcReputation;
        const int kind = record ? record->kind : RelationshipKind::None;
        if (spouse != 0.0f && kind == RelationshipKind::Married)
            ChangeOpinion(n, owner, spouse);
        // Not an alternative to the test above: a spouse who also meets the suitor's conditions
        // gets both changes.
        if (suitor != 0.0f && t && n != t && activityrules::IsMale(n) != activityrules::IsMale(t) &&
            o >= g_gameData->MinReputationForSuitor)
            ChangeOpinion(n, owner, suitor);
    }
}

void BehaviorActivity::OnEvent(int code, int argument)
{
    (void)argument;
    // A failed path is tried again from where the actor stands now, while a success only lets
    // Update measure the distance and order the next leg.
    if (code == SimpleEvent::PathFindingFailed)
    {
        // Counted from the start and cleared only on arrival: an unreachable goal ends the activity.
        if (++failedWalks > kMaxFailedWalks)
            done = true;
        else if (!done)
            WalkTo((needsPlayer ? player : target).GetAs<Sentient>());
    }
    else if (code == SimpleEvent::PathFindingSuccess)
        checkArrival = true;
}

void BehaviorActivity::Stop()
{
    // The next check is counted from the end of the activity, not from its start. The partners
    // stay assigned until the next Start or the destructor.
    RestartCheckTimer();
    if (owner)
        owner->StopMoving(false);
}
