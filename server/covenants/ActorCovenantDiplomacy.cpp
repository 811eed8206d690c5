// An AI covenant's small diplomatic moves in its diplomacy step: compliments, insults, spy actions,
// random recruits, food theft from a raided player covenant, its corruption factor and the quests it
// hands out; and the war it would most like to fight.
#include "server/covenants/ActorCovenant.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kRecruitNearDistance = 1000.0f; // a creature farther from every member is not noticed
constexpr float kWarTargetDelay = 900.0f;       // seconds of game time before anyone wants a war
constexpr int kHeroRarity = 5;
constexpr int kRecruitRarity = 3;
constexpr int kReasonWorld = 9;
constexpr int kQuestEntryType = 23;
constexpr int kCovenantEntryType = 17;
constexpr int kStolenFoodMsgType = 4;

// Without a generator the draw is a fixed 0.5: fraction rolls then pass for chances above 0.5, and
// PickIndex takes a middle entry, such as index 2 of 4.
float Uniform()
{
    return g_random ? g_random->Float(0) : 0.5f;
}

// floor(u x n), n - 1 where rounding reaches n; n must be at least 1.
std::size_t PickIndex(std::size_t n)
{
    // n is unsigned, so with n = 0 the subtraction would wrap and the result would be index 0 of
    // an empty list; the callers check for emptiness first. With n = 4, a draw of 0.99 gives 3.96
    // and so index 3.
    return std::min(n - 1, std::size_t(Uniform() * float(n)));
}

// Relations outside 0 to 100 read the curve at its nearer end, so a relation of -20 gives the same
// chance as 0.
float CurveAt(const LinearChance& curve, float relation)
{
    return curve.At(std::clamp(relation, 0.0f, 100.0f));
}

bool Live(const Covenant* c)
{
    return c && !c->eliminated && !c->destroyed;
}

// A live AI covenant counts without further conditions, a player covenant just when the game data
// says so, and not at all without game data. UpdateCorruption averages over this group, and
// GetDesiredWarTarget uses the same test to decide whether a player covenant may be a target.
bool CountsInPower(const Covenant* c)
{
    return Live(c) && (!c->IsPlayerCovenant() || (g_gameData && g_gameData->PlayerCovenantAFullCovenant));
}

// The covenant that asks is counted too while it is live, so for it a result of 2 means itself and
// one AI rival.
int CountLiveAiCovenants()
{
    int n = 0;
    for (int i = 0; g_game && i < g_game->GetCovenantCount(); ++i)
        if (const Covenant* c = g_game->GetCovenantAt(i); Live(c) && !c->IsPlayerCovenant())
            ++n;
    return n;
}

// The planning kind drawn with the definition's weights.
int PickPlanning(const CovenantDefinition& d)
{
    // The draw is scaled by the sum of the weights, so they need not add up to 1 or 100. With
    // weights 60, 30 and 10, a scaled draw of 70 is past 60 but below 90 and gives Planned. If all
    // three are 0, neither comparison holds and the result is WellCrafted.
    const float quick = d.RumorChanceQuick;
    const float planned = d.RumorChancePlanned;
    const float r = Uniform() * (quick + planned + d.RumorChanceCrafted);
    if (r < quick)
        return RumorPlanning::Quick;
    return r < quick + planned ? RumorPlanning::Planned : RumorPlanning::WellCrafted;
}

// The entries of a quest list parallel to the names: a missing entry reads as 0 or false.
template <typename T> T At(const std::vector<T>& list, std::size_t i)
{
    return i < list.size() ? list[i] : T{};
}

// The chance is a fraction from 0 to 1, unlike the percentages that RollSpy compares. A chance of
// 0 or less fails without using up a random number.
bool RollFraction(float chance)
{
    return chance > 0.0f && Uniform() < chance;
}

// A null giver or an empty name makes this do nothing, so callers can pass on whatever giver they
// found without checking it.
void CreateCovenantQuest(const std::string& name, Entity* giver)
{
    if (g_game && g_game->createWorldQuest && giver && !name.empty())
        g_game->createWorldQuest(name, giver);
}
} // namespace

namespace
{
// The curve yields a percentage, which the covenant's multiplier scales before the roll: a curve
// value of 20 and a multiplier of 1.5 give 30, so draws below 0.3 pass. The relation read is this
// covenant's towards the other, not the reverse.
bool RollSpy(const ActorCovenant& self, const Covenant* other, const LinearChance& curve)
{
    if (!other)
        return false;
    const float chance = CurveAt(curve, self.GetRelation(other->index)) *
                         self.GetMultiplier(CovenantMultiplier::SpyTryChance);
    return 100.0f * Uniform() < chance;
}
} // namespace

// The argument is pasted into two names: InfluenceRumor defines RollInfluenceRumor, which reads
// InfluenceRumorChance from the definition. A new kind therefore needs a curve field named in the
// same pattern and a matching declaration in the class. Without a definition the roll fails.
#define LIFESTONE_SPY_ROLL(Name)                                                                              \
    bool ActorCovenant::Roll##Name(const Covenant* other) const                                               \
    {                                                                                                         \
        const CovenantDefinition* d = GetDefinition();                                                        \
        return d && RollSpy(*this, other, d->Name##Chance);                                                   \
    }
LIFESTONE_SPY_ROLL(InfluenceRumor)
LIFESTONE_SPY_ROLL(PositiveRumor)
LIFESTONE_SPY_ROLL(NegativeRumor)
LIFESTONE_SPY_ROLL(Propaganda)
LIFESTONE_SPY_ROLL(Espionage)
LIFESTONE_SPY_ROLL(Sabotage)
#undef LIFESTONE_SPY_ROLL

namespace
{
enum class SpyKind
{
    Rumor,
    Propaganda,
    Espionage,
    Sabotage
};

// The planning kind, or -1 when the covenant cannot pay for the action against the other.
int PlanSpyAction(const ActorCovenant& self, const Covenant* other, SpyKind kind)
{
    const CovenantDefinition* d = self.GetDefinition();
    if (!other || !d || !g_gameData || !g_game)
        return -1;
    // The kind is drawn before its price is known. A kind that proves too dear is not swapped for
    // a cheaper one; the action is simply dropped for this call.
    const int planning = PickPlanning(*d);
    const int level = other->GetLevel();
    int cost = 0;
    switch (kind)
    {
    case SpyKind::Rumor: cost = g_gameData->GetRumorCost(planning, level, true); break;
    case SpyKind::Propaganda: cost = g_gameData->GetPropagandaCost(planning, level, true); break;
    case SpyKind::Espionage: cost = g_gameData->GetEspionageCost(planning, level, true); break;
    case SpyKind::Sabotage: cost = g_gameData->GetSabotageCost(planning, level, true); break;
    }
    // Money equal to the cost is enough. A result of 0 or more also tells the callers that the
    // other covenant and g_game are not null, and they use both without checking again.
    return cost > self.stats.Get(CovenantStat::Money) ? -1 : planning;
}

void TryRumorAbout(ActorCovenant& self, Covenant* other, bool positive)
{
    const int planning = PlanSpyAction(self, other, SpyKind::Rumor);
    if (planning < 0)
        return;
    // The rumour is about the other covenant but is spread in a third one, the audience. One
    // audience is drawn per call: if it is the subject itself, or a covenant this one has no
    // dealings with, the attempt ends without a second draw.
    const Covenant* audience = g_game->PickWeightedRandomCovenant(false, &self);
    if (!audience || audience == other || !self.IsKnownCovenant(audience->index) ||
        self.GetRelationState(audience->index) == CovenantTreaty::Unknown)
        return;
    g_game->StartRumor(audience->index, &self, nullptr, planning, positive, other->index, true, false);
}
} // namespace

void ActorCovenant::TryInfluenceRumor(Covenant* other)
{
    const int planning = PlanSpyAction(*this, other, SpyKind::Rumor);
    if (planning >= 0)
        g_game->StartInfluenceRumor(this, other, planning);
}

void ActorCovenant::TryPositiveRumor(Covenant* other)
{
    TryRumorAbout(*this, other, true);
}

void ActorCovenant::TryNegativeRumor(Covenant* other)
{
    TryRumorAbout(*this, other, false);
}

void ActorCovenant::TryPropaganda(Covenant* other)
{
    const int planning = PlanSpyAction(*this, other, SpyKind::Propaganda);
    if (planning >= 0)
        g_game->StartPropaganda(this, nullptr, other->GetRandomRecruitMember(nullptr), planning, true);
}

void ActorCovenant::TryEspionage(Covenant* other)
{
    const int planning = PlanSpyAction(*this, other, SpyKind::Espionage);
    if (planning >= 0)
        g_game->StartEspionage(this, nullptr, other->GetRandomRecruitMember(nullptr), planning, true);
}

void ActorCovenant::TrySabotage(Covenant* other)
{
    const int planning = PlanSpyAction(*this, other, SpyKind::Sabotage);
    if (planning < 0)
        return;
    // The sabotage is aimed at a random recruit member, or at the covenant's bulletin board when
    // no such member is returned. Propaganda and espionage have no such fallback.
    Entity* npc = other->GetRandomRecruitMember(nullptr);
    if (!npc)
        npc = other->bulletinBoard.GetAs<Entity>();
    g_game->StartSabotage(this, nullptr, npc, planning, true);
}

// At most one action is tried per call, because the first roll that passes ends the chain. The
// order thus gives earlier kinds precedence: with 50 percent for each of the first two, the
// positive rumour is reached in half the calls and passes in a quarter. An action that passes its
// roll but cannot be paid for still uses up the turn.
void ActorCovenant::TrySpyActions(Covenant* other)
{
    if (RollInfluenceRumor(other))
        TryInfluenceRumor(other);
    else if (RollPositiveRumor(other))
        TryPositiveRumor(other);
    else if (RollNegativeRumor(other))
        TryNegativeRumor(other);
    else if (RollPropaganda(other))
        TryPropaganda(other);
    else if (RollEspionage(other))
        TryEspionage(other);
    else if (RollSabotage(other))
        TrySabotage(other);
}

namespace
{
// The member pointers let SayRemark serve compliments and insults with the same code: each one
// names the definition fields and the multiplier it reads, and the fields are looked up in
// whichever definition is at hand.
struct Remark
{
    const char* key;
    LinearChance CovenantDefinition::*curve;
    float CovenantDefinition::*withPlayer;
    int multiplier;
    float CovenantDefinition::*min;
    float CovenantDefinition::*max;
};

constexpr Remark kCompliment{"DiplomacyTextComplement",           &CovenantDefinition::ComplementChance,
                             &CovenantDefinition::ComplementChanceWithPlayer, CovenantMultiplier::Complements,
                             &CovenantDefinition::RelationChangeMinComplement,
                             &CovenantDefinition::RelationChangeMaxComplement};
constexpr Remark kInsult{"DiplomacyTextInsult",           &CovenantDefinition::InsultChance,
                         &CovenantDefinition::InsultChanceWithPlayer, CovenantMultiplier::Insults,
                         &CovenantDefinition::RelationChangeMinInsult, &CovenantDefinition::RelationChangeMaxInsult};

void SayRemark(ActorCovenant& self, Covenant* other, const Remark& remark)
{
    const CovenantDefinition* d = self.GetDefinition();
    if (!d || !Live(other) || other == &self)
        return;
    // The curve's percentage becomes a fraction and is limited to 0 to 1 before the multipliers
    // apply, so the product may still exceed 1. For example, 40 percent with a multiplier of 1.5
    // gives 0.6, and a player factor of 0.5 lowers that to 0.3.
    float chance = std::clamp(CurveAt(d->*remark.curve, self.GetRelation(other->index)) * 0.01f, 0.0f, 1.0f) *
                   self.GetMultiplier(remark.multiplier);
    if (other->IsPlayerCovenant())
        chance *= d->*remark.withPlayer;
    if (!RollFraction(chance))
        return;
    // The text goes out before the listener's definition is looked up, so a listener without one
    // still receives the remark but its relation does not change.
    self.SendDiplomacyText(other, remark.key, "", "");
    // The listener's own definition says how much it minds.
    const CovenantDefinition* theirs = other->GetDefinition();
    if (!theirs)
        return;
    const float low = theirs->*remark.min;
    const float high = theirs->*remark.max;
    // The change applies to the listener's relation towards the speaker, drawn evenly between the
    // two bounds. With bounds of -4 and -2, a draw of 0.5 gives -3.
    other->ChangeRelationWith(self.index, low + (high - low) * Uniform());
}
} // namespace

void ActorCovenant::TryCompliment(Covenant* other)
{
    SayRemark(*this, other, kCompliment);
}

void ActorCovenant::TryInsult(Covenant* other)
{
    SayRemark(*this, other, kInsult);
}

int ActorCovenant::AddRandomRecruit(bool alwaysHero, int level)
{
    // The free slot is found before anything is created, so a full covenant returns -1 without
    // leaving a recruit that has nowhere to go. A result of 0 means that no monster type was
    // available, and success returns the member slot count.
    const int slot = FindFreeRecruitSlot();
    if (slot < 0)
        return -1;
    const CovenantDefinition* d = GetDefinition();
    const bool hero = (d && d->AlwaysHero) || alwaysHero;
    MonsterType* type = hero ? PickHeroRecruitType() : PickRecruitType();
    if (!type)
        return 0;
    auto* record = new Recruit;
    record->covenantIndex = index;
    record->hero = hero;
    record->FillFromMonsterType(type, hero ? kHeroRarity : kRecruitRarity, std::max(level, 1));
    // The record goes into its slot whether or not an actor could be created for it. Placement
    // needs the actor, since the home position is asked for that actor.
    if (Actor* actor = record->CreateActor(this, false))
        record->PlaceActor(GetHomePosition(actor));
    recruitSlots[std::size_t(slot)] = record;
    return GetMemberSlotCount();
}

MonsterType* ActorCovenant::PickHeroRecruitType() const
{
    const CovenantDefinition* d = GetDefinition();
    if (d && g_gameData && !d->AllowableHeroNpcArchetype.empty())
    {
        // An archetype is drawn first and then one of its types, each evenly, so a type in a short
        // list comes up more often. With two archetypes of one and four types, the single type has
        // a chance of 1/2 and each of the others 1/8.
        const std::string& name = d->AllowableHeroNpcArchetype[PickIndex(d->AllowableHeroNpcArchetype.size())];
        if (const MonsterArchetype* archetype = g_gameData->FindMonsterArchetype(name);
            archetype && !archetype->MonsterTypes.empty())
            return archetype->MonsterTypes[PickIndex(archetype->MonsterTypes.size())];
    }
    // An unknown or empty archetype falls back to the ordinary choice. AddRandomRecruit has
    // already decided on a hero by then, so the recruit keeps the hero flag and rarity even with
    // an ordinary type.
    return PickRecruitType();
}

void ActorCovenant::ConsiderRecruitingNear(Entity* creature)
{
    const CovenantDefinition* d = GetDefinition();
    if (!creature || !d)
        return;
    // The nearest member stands for the whole covenant: if even that one is in another cell or
    // beyond the notice distance, nobody has seen the creature. The distance is measured on x and
    // y alone.
    const Actor* member = GetNearestSlotMember(creature->position);
    if (!member || member->position.cell != creature->position.cell ||
        std::hypot(member->position.x - creature->position.x, member->position.y - creature->position.y) >
            kRecruitNearDistance)
        return;
    if (g_factionSystem)
    {
        // Relation levels 0 and 1 rule recruiting out. Without a faction system this test is
        // skipped and the chance alone decides.
        const int level = g_factionSystem->GetRelationLevel(g_factionSystem->GetReputation(creature, member));
        if (level == 0 || level == 1)
            return;
    }
    // The creature itself is not taken in. It supplies the position, the standing and the level,
    // and AddRandomRecruit makes a new recruit of that level.
    if (g_random && g_random->Chance(d->RecruitChance * GetMultiplier(CovenantMultiplier::Recruiting)))
        AddRandomRecruit(false, creature->GetStat(CharacterStat::Level));
}

void ActorCovenant::TryStealFood()
{
    const CovenantDefinition* d = GetDefinition();
    const int t = raidTarget;
    if (!d || !g_game || t < 0 || !IsKnownCovenant(t) || GetRelationState(t) != CovenantTreaty::Raid)
        return;
    Covenant* target = g_game->GetCovenantAt(t);
    if (!target || !target->IsPlayerCovenant() || !g_random || !g_random->Chance(d->RaidFoodChance))
        return;
    const int home = target->homePosition.cell;
    // The theft needs a living raid member that has reached the target's home cell and is inside
    // the world bounds; a raid still on its way takes nothing.
    const bool inside = std::any_of(members.begin(), members.end(),
                                    [&](const SafePointer& cell)
                                    {
                                        const Entity* e = cell.GetAs<Entity>();
                                        return e && !e->IsDead() && IsRaidMember(e) && e->position.cell == home &&
                                               Game::IsInsideWorldBounds(e->position);
                                    });
    if (!inside)
        return;
    const int food = target->stats.Get(CovenantStat::Food);
    // Rounding up means that even a small stock loses at least one unit when the multiplier is
    // positive: 25 food at 0.1 is 2.5 and loses 3, and 1 food loses 1. The lower bound of 0 below
    // covers a multiplier above 1.
    const int amount = int(std::ceil(float(food) * d->RaidFoodMult));
    if (amount <= 0)
        return;
    target->stats.Set(CovenantStat::Food, std::max(0, food - amount));
    // The food is gone by this point. A target whose leader is not a player just misses the
    // message.
    const auto* leaderPlayer = PlayerCast<const Player>(target->GetLeader());
    if (!leaderPlayer)
        return;
    std::string text;
    MakeTextKey(text, "FoodStolenByCovenant", "%d %s", amount, GetName().c_str());
    g_game->SendMsgToPlayer(text, kStolenFoodMsgType, leaderPlayer, true);
}

void ActorCovenant::UpdateCorruption()
{
    if (!g_game)
        return;
    float total = 0.0f;
    int n = 0;
    for (int i = 0; i < g_game->GetCovenantCount(); ++i)
        if (const Covenant* c = g_game->GetCovenantAt(i); CountsInPower(c))
        {
            total += float(c->ComputePowerScore());
            ++n;
        }
    const float mult = g_gameData ? g_gameData->CorruptionMult : 0.0f;
    const float perPlanet = g_gameData ? g_gameData->CorruptionMultPerPlanet : 0.0f;
    // This turns a signed strength into a multiplier that stays above 0: 0.5 gives 1.5, 0 gives 1,
    // and -0.5 gives 1 / 1.5, about 0.67. A plain x + 1 would reach 0 at -1 and turn negative
    // below it.
    auto factor = [](float x) { return x >= 0.0f ? x + 1.0f : 1.0f / (1.0f - x); };
    float f = 1.0f;
    const float average = n > 0 ? total / float(n) : 0.0f;
    if (n >= 2 && average > 0.0f)
    {
        // Standing above the average changes the factor, while being at or below it leaves 1. With
        // scores of 300 and 100 the average is 200 and the stronger covenant's ratio 1.5, so a
        // multiplier of 1 gives x = -0.5 and a factor of about 0.67. A single covenant has nobody
        // to be compared with.
        const float ratio = float(ComputePowerScore()) / average;
        if (ratio > 1.0f)
        {
            const float x = (1.0f - ratio) * mult;
            f = x >= 0.0f ? x + 1.0f : 1.0f / (1.0f - x);
        }
    }
    // The first recruit member is free and each further one adds perPlanet to the strength. Three
    // members at -0.1 give -0.2, so the factor is divided by 1.2.
    const int places = CountRecruitMembers();
    if (places > 1)
        f *= factor(float(places - 1) * perPlanet);
    corruptionFactor = f;
}

bool ActorCovenant::IsExcludedFromQuest(const DatabaseEntry* quest, const Covenant* covenant)
{
    // A missing quest counts as excluded, while a covenant without a definition entry is never
    // excluded, since nothing in the list can match it.
    if (!quest)
        return true;
    const DatabaseEntry* own = covenant ? covenant->GetDefinitionEntry() : nullptr;
    std::vector<DatabaseEntry*> excluded;
    DatabaseEntry::GetEntries(quest, "ExcludeCovenant", excluded);
    return own && std::any_of(excluded.begin(), excluded.end(),
                              [&](const DatabaseEntry* e)
                              { return e == own && DatabaseEntry::GetTypeId(e) == kCovenantEntryType; });
}

void ActorCovenant::UpdateCovenantQuests()
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || !g_game || !g_database)
        return;
    for (std::size_t i = 0; i < d->RandomQuestName.size(); ++i)
    {
        if (!RollFraction(At(d->RandomQuestChance, i)))
            continue;
        DatabaseEntry* entry = g_database->FindEntry(d->RandomQuestName[i], {}, kQuestEntryType);
        if (!entry)
            continue;
        Entity* giver = nullptr;
        // A covenant on the quest's exclusion list does not drop the quest but lets a member of
        // another randomly picked covenant hand it out. If no giver is found, no quest is created.
        if (IsExcludedFromQuest(entry, this))
        {
            if (const Covenant* other = g_game->PickWeightedRandomCovenant(false, this))
                giver = other->GetRandomRecruitMember(nullptr);
        }
        else
            giver = GetRandomRecruitMember(nullptr);
        CreateCovenantQuest(d->RandomQuestName[i], giver);
    }
    if (d->MinQuestAtAllTimes > 0 && !d->ImprovementQuestName.empty())
    {
        // All active quests given by this covenant's members count towards the minimum, not just
        // improvement quests. One quest at most is added per call, so a shortfall of three takes
        // several calls to fill.
        const int own = int(std::count_if(g_game->worldQuests.begin(), g_game->worldQuests.end(),
                                          [&](const Quest* q)
                                          {
                                              const Entity* giver = q ? q->giver.GetAs<Entity>() : nullptr;
                                              return q && q->IsActive() && giver && giver->GetCovenant() == this;
                                          }));
        if (own < d->MinQuestAtAllTimes)
            CreateCovenantQuest(d->ImprovementQuestName[PickIndex(d->ImprovementQuestName.size())],
                                GetRandomRecruitMember(nullptr));
    }
    std::vector<Covenant*> enemies;
    for (int k = 0; k < g_game->GetCovenantCount(); ++k)
        if (Covenant* c = g_game->GetCovenantAt(k);
            Live(c) && c != this && IsKnownCovenant(k) && GetRelationState(k) == CovenantTreaty::War)
            enemies.push_back(c);
    if (enemies.empty())
        return;
    for (std::size_t i = 0; i < d->WarQuestName.size(); ++i)
    {
        if (!RollFraction(At(d->WarQuestChance, i)))
            continue;
        if (!g_database->FindEntry(d->WarQuestName[i], {}, kQuestEntryType))
            continue;
        // A war quest comes from the bulletin board of a randomly drawn enemy or from one of the
        // covenant's own members. An index beyond the end of the flag list means an own member.
        Entity* giver = At(d->WarQuestGiveToEnemy, i)
                            ? enemies[PickIndex(enemies.size())]->bulletinBoard.GetAs<Entity>()
                            : GetRandomRecruitMember(nullptr);
        CreateCovenantQuest(d->WarQuestName[i], giver);
    }
}

Covenant* ActorCovenant::GetDesiredWarTarget(bool force) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || !g_game)
        return nullptr;
    // Unforced, a covenant that is already at war or raiding wants no further war, and nobody
    // wants one in the opening period. SharesDesiredWarWith forces the answer so that neither
    // condition hides the preferred target.
    if (!force)
    {
        for (int k = 0; k < g_game->GetCovenantCount(); ++k)
        {
            const Covenant* c = g_game->GetCovenantAt(k);
            if (Live(c) && c != this && IsKnownCovenant(k) &&
                (GetRelationState(k) == CovenantTreaty::War || GetRelationState(k) == CovenantTreaty::Raid))
                return nullptr;
        }
        if (g_game->elapsed.ToSeconds() < kWarTargetDelay)
            return nullptr;
    }
    const Covenant* leading = g_game->GetLeadingCovenant(false);
    const Covenant* firstPlayers = g_game->GetPlayerCovenant();
    const int own = ComputePowerScore();
    Covenant* best = nullptr;
    float bestScore = 0.0f;
    for (int i = 0; i < g_game->GetCovenantCount(); ++i)
    {
        Covenant* c = g_game->GetCovenantAt(i);
        if (c == this || !Live(c) || (c->IsPlayerCovenant() && !CountsInPower(c)))
            continue;
        // Allies of the first player covenant do not pick each other. This test and the one before
        // it come ahead of the stranger test, so a covenant skipped here cannot end the search by
        // being unknown.
        if (firstPlayers && GetRelationState(firstPlayers->index) == CovenantTreaty::Alliance &&
            c->GetRelationState(firstPlayers->index) == CovenantTreaty::Alliance)
            continue;
        if (!IsKnownCovenant(i) || GetRelationState(i) == CovenantTreaty::Unknown)
            return nullptr; // a stranger in the list spoils the whole reckoning
        const int power = c->ComputePowerScore();
        // States beyond a non-aggression pact score negative, so such partners lose to any
        // positive score. Otherwise the leader scores by how far it is ahead of this covenant, and
        // the rest by how far they are behind. With an own power of 100, a leader at 160 and a
        // covenant at 40 both give 60 before their multipliers.
        float e = 0.0f;
        if (GetRelationState(i) > CovenantTreaty::NonAggressionPact)
            e = -float(power);
        else if (c == leading)
            e = d->DesiredWarLeaderMult * float(power - own);
        else
            e = d->DesiredWarWeakRaceMult * float(own - power);
        // Poor relations raise the score through the squared weight: a relation of 0 gives 2.25,
        // 50 gives 1 and 100 gives 0.25. For a negative score the effect turns round, and good
        // relations bring it closer to 0.
        const float w = 1.5f - GetRelation(i) / 100.0f;
        const float g = e * w * w;
        if (!best || g > bestScore)
        {
            best = c;
            bestScore = g;
        }
    }
    // A best score of 0 or less normally means that no war is worth wanting. With exactly two live
    // AI covenants the best candidate is returned regardless.
    if (best && (bestScore > 0.0f || CountLiveAiCovenants() == 2))
        return best;
    return nullptr;
}

bool ActorCovenant::SharesDesiredWarWith(const Covenant* other) const
{
    const auto* actor = dynamic_cast<const ActorCovenant*>(other);
    const Covenant* target = GetDesiredWarTarget(true);
    // Both covenants must arrive at the same target, and it must be at least as strong as this
    // one. As GetDesiredWarTarget skips the covenant that asks, a shared target is neither of the
    // two.
    return actor && target && target->ComputePowerScore() >= ComputePowerScore() &&
           actor->GetDesiredWarTarget(true) == target;
}
