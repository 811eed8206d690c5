/*
 * Keeps what a covenant knows about the others in a list of relation records indexed by covenant,
 * and answers questions about treaties, trade income, names and skilled members from it. Most
 * relation queries go through Record, which grows the list on demand, while a few use
 * ExistingRecord so that asking leaves the list alone. Setters write the record first and then
 * call a virtual hook, so a derived class reacts to state that is already in place. Settings are
 * read through GetDefinition at the moment of asking, with a fallback when there is no definition.
 * Influence, route income and recruits come from virtual methods that yield nothing here, so the
 * totals built on them depend on the derived class.
 */
#include "gamedata/CovenantBase.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/math/Scalars.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/RecruitBase.h"

#include <algorithm>
#include <iterator>

namespace
{
// Given only for an index that can have no record. A valid index gets a fresh record instead, and
// that one answers Unknown.
constexpr int kPeaceWithoutRecord = CovenantTreaty::Peace;
constexpr int kEndColor = 145; // "^c145" returns to the colour before

// Ceasefire is not hostile here; IsHostileTo adds it when its caller asks for it.
bool IsHostileState(int state)
{
    return state == CovenantTreaty::War || state == CovenantTreaty::Raid;
}

// A range test, so it depends on the pacts and the alliance staying next to each other in the
// enum. A new value placed between them would count as a treaty as well.
bool IsTreatyState(int state)
{
    return state >= CovenantTreaty::NonAggressionPact && state <= CovenantTreaty::Alliance;
}

// SkillQuartermaster also stands in kStewardSkills, so one quartermaster counts for both groups.
const char* const kFoodSkills[] = {"SkillBaker", "SkillButcher", "SkillBrewer", "SkillCook", "SkillQuartermaster"};
const char* const kEntertainerSkills[] = {"SkillArtist",  "SkillDancer",  "SkillJuggler",    "SkillActor",
                                          "SkillPrestidigitator", "SkillJester", "SkillMinstrel", "SkillPainter",
                                          "SkillAcrobat", "SkillStoryteller"};
const char* const kDiplomatSkills[] = {"SkillDiplomat"};
const char* const kTransmuterSkills[] = {"SkillTransmuter"};
const char* const kBeastmasterSkills[] = {"SkillBeastmaster"};
const char* const kSpySkills[] = {"SkillSpy"};
const char* const kStewardSkills[] = {"SkillSage", "SkillQuartermaster"};
const char* const kTrackingSkills[] = {"SkillTracker", "SkillMapper", "SkillSpy"};
const char* const kCurseSkills[] = {"SkillCurseOfEnfeeblement", "SkillCurseOfPain", "SkillCurseOfVulnerability",
                                    "SkillCurseOfStammer"};

// Takes the array by reference so that its length is part of the type; a plain pointer would not
// compile here, which rules out a wrong count.
template <std::size_t N> int Count(const char* const (&)[N])
{
    return int(N);
}
} // namespace

// Sizes the stat array before writing the two stats that start at a fixed value, 4 and 100.
CovenantBase::CovenantBase()
{
    stats.SetCount(kStatCount);
    stats.Set(CovenantStat::MaxNPCs, kDefaultMaxNpcs);
    stats.Set(CovenantStat::MaxLifeStone, kDefaultMaxLifeStone);
}

// Deleting a null inventory does nothing, so a covenant that never got one needs no test. A
// derived class that frees the inventory itself must also null the pointer, or it is deleted
// twice.
CovenantBase::~CovenantBase()
{
    delete inventory;
}

void CovenantBase::SetDefinitionIndex(int definition)
{
    definitionIndex = definition;
}

// Writes the index directly instead of calling SetDefinitionIndex, so a derived class that
// overrides that one to react to a change must override this one too.
void CovenantBase::SetDefinitionByName(const std::string& definitionName)
{
    definitionIndex = g_gameData ? g_gameData->FindCovenantDefinitionIndex(definitionName) : -1;
}

// Changes only this covenant's view of the other; the other's own record is not touched. With no
// other covenant, or one whose index can have no record, nothing happens.
void CovenantBase::ChangeRelation(CovenantBase* other, float delta)
{
    if (!other)
        return;
    RelationRecord* record = Record(other->index);
    if (!record)
        return;
    // The record pointer stays valid across this call because GetMaxRelation looks records up
    // without growing the list.
    const float cap = GetMaxRelation(other);
    float value = record->relation + delta;
    // With a cap of 60, a gain of 10 on 55 gives 65 and is cut to 60. A gain of 5 on 70 gives 75,
    // and the larger of 60 and 70 keeps it at 70. Losses skip this step, so a relation above the
    // cap can still fall normally.
    if (delta > 0.0f && value > cap)
        value = std::max(cap, record->relation);
    // The cap is a sum of definition values and may exceed 100, so the upper bound is still needed
    // here.
    record->relation = std::clamp(value, 0.0f, kMaxRelationValue);
}

// Without an override there are no recruits, so every skill list and count below comes out empty.
RecruitBase* CovenantBase::GetRecruit(int recruitIndex) const
{
    (void)recruitIndex;
    return nullptr;
}

void CovenantBase::OnRelationStateChanged(int covenantIndex)
{
    (void)covenantIndex;
}

void CovenantBase::OnTradeRouteChanged(int covenantIndex)
{
    (void)covenantIndex;
}

// Stored as given, without a clamp to 0 or to maxHealth.
void CovenantBase::SetHealth(int value)
{
    health = value;
}

int CovenantBase::GetHealth() const
{
    return health;
}

void CovenantBase::SetMaxHealth(int value)
{
    maxHealth = value;
}

int CovenantBase::GetMaxHealth() const
{
    return maxHealth;
}

int CovenantBase::GetInfluence() const
{
    return 0;
}

// Adds up the open routes, then the influence level, and takes off the guard costs. Routes
// bringing 3 and 5 at level 4 with guard costs of 6 give 8 + 4 - 6 = 6. The result is negative
// when the guards cost more than the rest brings in.
int CovenantBase::GetTaxIncome() const
{
    if (!g_gameData || !g_gameData->UseTaxes)
        return 0;
    const int influenceLevel = GetInfluenceLevel();
    int sum = 0;
    for (std::size_t i = 0; i < relations.size(); ++i)
        if (relations[i].tradeRoute != 0)
            sum += GetTradeRouteIncome(influenceLevel, int(i), relations[i].tradeRoute, relations[i].tradeRouteSince);
    return sum + influenceLevel - GetGuardCosts();
}

// Leaves out routes and guard costs, so unlike GetTaxIncome it cannot go negative.
int CovenantBase::GetBaseTaxes() const
{
    if (!g_gameData || !g_gameData->UseTaxes)
        return 0;
    return std::max(0, GetInfluenceLevel());
}

// Both callers in this class pass routeSince as a reference into relations. An override that makes
// records for further covenants should copy the time first, since growing the list moves its
// elements.
int CovenantBase::GetTradeRouteIncome(int influenceLevel, int covenantIndex, int routeKind,
                                      const GameTime& routeSince) const
{
    (void)influenceLevel;
    (void)covenantIndex;
    (void)routeKind;
    (void)routeSince;
    return 0;
}

bool CovenantBase::IsPlayerCovenant() const
{
    return false;
}

int CovenantBase::GetLevel() const
{
    return level;
}

// Const because relations is mutable, yet the record it returns can be written to. The pointer
// holds only until the list next grows, so don't keep it across a call that may ask about a higher
// index.
CovenantBase::RelationRecord* CovenantBase::Record(int covenantIndex) const
{
    if (!EnsureRelation(covenantIndex))
        return nullptr;
    return &relations[std::size_t(covenantIndex)];
}

// For queries that must not grow the list: the relation cap, whether a covenant is known, and the
// income of a single route.
const CovenantBase::RelationRecord* CovenantBase::ExistingRecord(int covenantIndex) const
{
    return covenantIndex >= 0 && covenantIndex < int(relations.size()) ? &relations[std::size_t(covenantIndex)]
                                                                         : nullptr;
}

// Growing fills the gaps too. With 3 records, asking for index 7 resizes the list to 8 and adds
// records 3 to 7, each with relation 50, no state and no route. The upper limit keeps a bad index
// from allocating a huge list.
bool CovenantBase::EnsureRelation(int covenantIndex) const
{
    if (covenantIndex < 0 || covenantIndex >= kMaxCovenants)
        return false;
    if (int(relations.size()) <= covenantIndex)
        relations.resize(std::size_t(covenantIndex) + 1);
    return true;
}

float CovenantBase::GetRelation(int covenantIndex) const
{
    // Toward itself the answer needs no record, so none is made.
    if (covenantIndex == index && covenantIndex >= 0 && covenantIndex < kMaxCovenants)
        return kMaxRelationValue;
    // A covenant whose own index is still -1 also arrives here when asked about -1, because the
    // test above checks the range as well; Record refuses the index and the answer is 0.
    const RelationRecord* record = Record(covenantIndex);
    return record ? record->relation : 0.0f;
}

// Bound only by 0 and 100. The treaty cap of GetMaxRelation applies to gains through
// ChangeRelation, not to a value set here.
void CovenantBase::SetRelation(int covenantIndex, float value)
{
    if (RelationRecord* record = Record(covenantIndex))
        record->relation = std::clamp(value, 0.0f, kMaxRelationValue);
}

// The cap is normally the relation needed for the next better treaty plus a margin, so relations
// can rise just past that threshold and no further until the treaty is made. With a margin of 5
// and a non-aggression threshold of 60, a covenant without a treaty stops at 65. If either side
// has no definition, the cap is the full 100.
float CovenantBase::GetMaxRelation(const CovenantBase* other) const
{
    if (!other)
        return 0.0f;
    const CovenantDefinition* own = GetDefinition();
    const CovenantDefinition* theirs = other->GetDefinition();
    if (!own || !theirs)
        return kMaxRelationValue;
    const float base = own->MaxRelationAboveMinNeeded;
    // A covenant that has no record yet is treated as Unknown and ends up in the default case
    // below.
    const RelationRecord* record = ExistingRecord(other->index);
    const int state = record ? record->state : CovenantTreaty::Unknown;
    // Tested before the Ancient rule, so at war or in a raid an ancient covenant too is capped by
    // the peace threshold. The VeryHard entry is used whatever the difficulty of the game.
    if (record && !eliminated && other != this && IsHostileState(state))
        return base + own->RelationForPeaceTreaty[CovenantDifficultyLevel::VeryHard];
    // Applies in one direction only: an ancient covenant toward one that is not. It overrides
    // every treaty below, an alliance included.
    if (own->Ancient && !theirs->Ancient)
        return g_gameData ? g_gameData->AncientMaxRelation : 0.0f;
    switch (state)
    {
    case CovenantTreaty::NonAggressionPact:
        return base + own->RelationForMutualProtectionPact;
    case CovenantTreaty::MutualProtectionPact:
        return base + own->RelationForAlliance;
    case CovenantTreaty::Alliance:
        return kMaxRelationValue;
    // Covers Unknown, Peace and Ceasefire, and also a hostile state that the test above passed
    // over because this covenant is eliminated.
    default:
        return base + own->RelationForNonAggresionPact;
    }
}

int CovenantBase::GetRelationState(int covenantIndex) const
{
    const RelationRecord* record = Record(covenantIndex);
    return record ? record->state : kPeaceWithoutRecord;
}

// Setting the same state again changes nothing: the start time stays and the hook is not called.
// Only this side's record changes, so the other covenant must be told separately.
void CovenantBase::SetRelationState(int covenantIndex, int state)
{
    RelationRecord* record = Record(covenantIndex);
    if (!record || record->state == state)
        return;
    record->state = state;
    record->stateSince = GameTime();
    // Called last, so the hook already reads the new state and time. The record pointer is not
    // used afterwards, which lets the hook grow the list.
    OnRelationStateChanged(covenantIndex);
}

// A repeated state is ignored here too, even with a different start time, so this can't be used to
// correct the time alone.
void CovenantBase::SetRelationStateAt(int covenantIndex, int state, const GameTime& since, bool silent)
{
    RelationRecord* record = Record(covenantIndex);
    if (!record || record->state == state)
        return;
    record->state = state;
    record->stateSince = since;
    if (!silent)
        OnRelationStateChanged(covenantIndex);
}

GameTime CovenantBase::GetRelationStateTime(int covenantIndex) const
{
    const RelationRecord* record = Record(covenantIndex);
    return record ? record->stateSince : GameTime();
}

void CovenantBase::SetTradeRoute(int covenantIndex, int kind)
{
    SetTradeRouteAt(covenantIndex, kind, GameTime());
}

void CovenantBase::SetTradeRouteAt(int covenantIndex, int kind, const GameTime& since)
{
    // Done before the comparison below, so that a bad kind behaves just like None: it closes an
    // open route and calls the hook, but passes unnoticed where there was no route.
    if (kind < 0 || kind >= kTradeRouteCount)
        kind = TradeRoute::None;
    RelationRecord* record = Record(covenantIndex);
    if (!record || record->tradeRoute == kind)
        return;
    record->tradeRoute = kind;
    record->tradeRouteSince = since;
    OnTradeRouteChanged(covenantIndex);
}

int CovenantBase::GetTradeRoute(int covenantIndex) const
{
    const RelationRecord* record = Record(covenantIndex);
    return record ? record->tradeRoute : 0;
}

GameTime CovenantBase::GetTradeRouteTime(int covenantIndex) const
{
    const RelationRecord* record = Record(covenantIndex);
    return record ? record->tradeRouteSince : GameTime();
}

bool CovenantBase::IsKnownCovenant(int covenantIndex) const
{
    const RelationRecord* record = ExistingRecord(covenantIndex);
    if (!record)
        return false;
    return covenantIndex == index || record->state != CovenantTreaty::Unknown;
}

// One side's record is enough, since the two are kept separately and may differ. Comparing the
// pointers first lets a covenant know itself without looking at any record.
bool CovenantBase::EitherKnows(const CovenantBase* a, const CovenantBase* b)
{
    return a && b && (a == b || a->IsKnownCovenant(b->index) || b->IsKnownCovenant(a->index));
}

// The test is a plain function pointer, so the lambdas passed in can't capture anything. A record
// made by this very call is Unknown and has no route, which fails each test used below.
bool CovenantBase::StateIs(int covenantIndex, bool (*test)(const RelationRecord&)) const
{
    const RelationRecord* record = Record(covenantIndex);
    return record && !eliminated && test(*record);
}

bool CovenantBase::IsAtWar() const
{
    if (eliminated)
        return false;
    // Looks only at records that exist, so an empty list means no war. A raid counts as well.
    return std::any_of(relations.begin(), relations.end(),
                       [](const RelationRecord& record) { return IsHostileState(record.state); });
}

// The own index is answered first, which also avoids making a record toward itself. With
// includeCeasefire, a ceasefire still counts as hostile.
bool CovenantBase::IsHostileTo(int covenantIndex, bool includeCeasefire) const
{
    if (covenantIndex == index)
        return false;
    const RelationRecord* record = Record(covenantIndex);
    if (!record || eliminated)
        return false;
    return IsHostileState(record->state) || (includeCeasefire && record->state == CovenantTreaty::Ceasefire);
}

bool CovenantBase::HasTreatyWith(int covenantIndex) const
{
    return StateIs(covenantIndex, [](const RelationRecord& r) { return IsTreatyState(r.state); });
}

bool CovenantBase::HasAgreementWith(int covenantIndex) const
{
    return StateIs(covenantIndex, [](const RelationRecord& r) { return IsTreatyState(r.state) || r.tradeRoute != 0; });
}

bool CovenantBase::IsGoodFriendOf(int covenantIndex) const
{
    return StateIs(covenantIndex,
                   [](const RelationRecord& r)
                   { return r.state == CovenantTreaty::MutualProtectionPact || r.state == CovenantTreaty::Alliance; });
}

bool CovenantBase::IsAlliedWith(int covenantIndex) const
{
    return StateIs(covenantIndex, [](const RelationRecord& r) { return r.state == CovenantTreaty::Alliance; });
}

// GetInfluence is virtual, so the level follows the derived class's figure. A negative level is
// raised to 0, and without game data it is 0.
int CovenantBase::GetInfluenceLevel() const
{
    const int value = g_gameData ? g_gameData->GetLevelScaledValue(float(GetInfluence())) : 0;
    return std::max(value, 0);
}

// Does not look at UseTaxes, so it can report an income for a route that GetTaxIncome leaves out
// while taxes are off.
int CovenantBase::GetTradeRouteIncomeFor(int covenantIndex) const
{
    const RelationRecord* record = ExistingRecord(covenantIndex);
    if (!record || record->tradeRoute == 0)
        return 0;
    return GetTradeRouteIncome(GetInfluenceLevel(), covenantIndex, record->tradeRoute, record->tradeRouteSince);
}

int CovenantBase::ComputePowerScore() const
{
    if (!g_gameData)
        return 0;
    const auto& weight = g_gameData->CovenantPowerMult;
    const float sum = float(stats.Get(CovenantStat::House)) * weight[CovenantPower::House] +
                      float(stats.Get(CovenantStat::AbsoluteInfluence)) * weight[CovenantPower::Influence] +
                      float(stats.Get(CovenantStat::People)) * weight[CovenantPower::People] +
                      float(stats.Get(CovenantStat::Items)) * weight[CovenantPower::Items] +
                      float(stats.Get(CovenantStat::LifeStone)) * weight[CovenantPower::Lifestone];
    // Adding a half before rounding down rounds to the nearest whole number: 12.4 becomes 12.9 and
    // gives 12, while 12.5 becomes 13.0 and gives 13. The weights are applied unrounded, so small
    // shares still add up.
    return FloorToInt(sum + 0.5f);
}

void CovenantBase::AddMoney(int amount)
{
    stats.AddClamped(CovenantStat::Money, amount, -1);
}

int CovenantBase::GetGuardCosts() const
{
    return stats.Get(CovenantStat::GuardCosts);
}

// Looked up on each call and never cached, so a changed definitionIndex takes effect at once. The
// result can be null, and callers must test it.
const CovenantDefinition* CovenantBase::GetDefinition() const
{
    return g_gameData ? g_gameData->GetCovenantDefinition(definitionIndex) : nullptr;
}

std::string CovenantBase::GetName() const
{
    return name.empty() ? GetDefinitionName() : name;
}

std::string CovenantBase::GetShortName() const
{
    if (!name.empty())
        return name;
    const std::string shortName = GetDefinitionShortName();
    return shortName.empty() ? GetName() : shortName;
}

std::string CovenantBase::GetDefinitionName() const
{
    const CovenantDefinition* definition = GetDefinition();
    return definition ? definition->Name : std::string();
}

std::string CovenantBase::GetDefinitionShortName() const
{
    const CovenantDefinition* definition = GetDefinition();
    return definition ? definition->ShortName : std::string();
}

std::string CovenantBase::GetDefinitionDesc() const
{
    const CovenantDefinition* definition = GetDefinition();
    return definition ? definition->Desc : std::string();
}

std::string CovenantBase::GetMusic() const
{
    const CovenantDefinition* definition = GetDefinition();
    return definition ? definition->Music : std::string();
}

std::string CovenantBase::GetSpecialCovenantItem() const
{
    const CovenantDefinition* definition = GetDefinition();
    return definition ? definition->SpecialCovenantItem : std::string();
}

int CovenantBase::GetColorIndex() const
{
    const CovenantDefinition* definition = GetDefinition();
    return definition ? definition->Color : 0;
}

// Goes through GetRelation, so asking for the text can make a record, and the mood toward itself
// is the one for 100.
std::string CovenantBase::GetRelationMoodText(int covenantIndex) const
{
    const CovenantDefinition* definition = GetDefinition();
    return definition ? definition->GetMoodName(GetRelation(covenantIndex)) : std::string();
}

DatabaseEntry* CovenantBase::GetDefinitionEntry() const
{
    const CovenantDefinition* definition = GetDefinition();
    return definition ? definition->GetEntry() : nullptr;
}

int CovenantBase::GetSpecialCovenantItemPrice(int itemLevel) const
{
    const CovenantDefinition* definition = GetDefinition();
    return definition ? definition->GetSpecialCovenantItemPrice(itemLevel) : 0;
}

// A relation can't pass 100, so a definition rules a treaty out by asking for more: a threshold of
// 100 gives true, 101 gives false. Other kinds keep a need of 0 and are possible. The lower caps
// from GetMaxRelation are not considered here.
bool CovenantBase::CanEverMakeTreaty(int kind) const
{
    const CovenantDefinition* definition = GetDefinition();
    if (!definition)
        return false;
    float needed = 0.0f;
    if (kind == CovenantTreaty::NonAggressionPact)
        needed = definition->RelationForNonAggresionPact;
    else if (kind == CovenantTreaty::MutualProtectionPact)
        needed = definition->RelationForMutualProtectionPact;
    else if (kind == CovenantTreaty::Alliance)
        needed = definition->RelationForAlliance;
    return needed <= kMaxRelationValue;
}

// Colour 7 and the name "Ash" give "^c007Ash^c145". The index is padded to three digits, so the
// code keeps its length and the name's own digits can't run into it.
std::string CovenantBase::GetColoredName(const CovenantBase* covenant)
{
    if (!covenant)
        return std::string();
    return FormatString("%c%c%03d", '^', 'c', covenant->GetColorIndex()) + covenant->GetName() +
           FormatString("%c%c%03d", '^', 'c', kEndColor);
}

std::string CovenantBase::GetColoredShortName(const CovenantBase* covenant)
{
    if (!covenant)
        return std::string();
    return FormatString("%c%c%03d", '^', 'c', covenant->GetColorIndex()) + covenant->GetShortName() +
           FormatString("%c%c%03d", '^', 'c', kEndColor);
}

// Writes one getter per setting. The accessor and the definition's member are separate arguments
// because some differ, as HasUndeadInfection reads UndeadInfection; the last argument is the
// answer without a definition.
#define LIFESTONE_COVENANT_SETTING(type, accessor, member, none)                                            \
    type CovenantBase::accessor() const                                                                      \
    {                                                                                                        \
        const CovenantDefinition* definition = GetDefinition();                                              \
        return definition ? definition->member : none;                                                       \
    }
// Without a definition, every permission is refused and the multipliers are 0, not 1, so a price
// or reward scaled by one of them becomes 0.
LIFESTONE_COVENANT_SETTING(bool, CanGamble, CanGamble, false)
LIFESTONE_COVENANT_SETTING(bool, CanReducePowerLoad, CanReducePowerLoad, false)
LIFESTONE_COVENANT_SETTING(bool, CanEnhanceItem, CanEnhanceItem, false)
LIFESTONE_COVENANT_SETTING(bool, CanIncreaseDurability, CanIncreaseDurability, false)
LIFESTONE_COVENANT_SETTING(bool, CanCustomOrder, CanCustomOrder, false)
LIFESTONE_COVENANT_SETTING(bool, CanOrderNewItem, CanOrderNewItem, false)
LIFESTONE_COVENANT_SETTING(bool, CanOrderNewGoodsItem, CanOrderNewGoodsItem, false)
LIFESTONE_COVENANT_SETTING(bool, CanOrderNewCrew, CanOrderNewCrew, false)
LIFESTONE_COVENANT_SETTING(bool, CanOrderBomb, CanOrderBomb, false)
LIFESTONE_COVENANT_SETTING(bool, CanHireSpy, CanHireSpy, false)
LIFESTONE_COVENANT_SETTING(bool, CanRetrain, CanRetrain, false)
LIFESTONE_COVENANT_SETTING(bool, HasUndeadInfection, UndeadInfection, false)
LIFESTONE_COVENANT_SETTING(bool, IsAncient, Ancient, false)
LIFESTONE_COVENANT_SETTING(bool, HasBehindBonuses, CovenantBehindBonuses, false)
LIFESTONE_COVENANT_SETTING(float, GetRepairCostMult, RepairCostMult, 0.0f)
LIFESTONE_COVENANT_SETTING(float, GetQuestRewardMult, QuestRewardMult, 0.0f)
LIFESTONE_COVENANT_SETTING(float, GetSabotageMultForGoodFriends, SabotageMultForGoodFriends, 0.0f)
LIFESTONE_COVENANT_SETTING(float, GetGoodRumorMultForGoodFriends, GoodRumorMultForGoodFriends, 0.0f)
LIFESTONE_COVENANT_SETTING(float, GetBadRumorMultForGoodFriends, BadRumorMultForGoodFriends, 0.0f)
LIFESTONE_COVENANT_SETTING(float, GetPurificationMultForGoodFriends, PurificationMultForGoodFriends, 0.0f)
LIFESTONE_COVENANT_SETTING(float, GetRepairWeaponMultForGoodFriends, RepairWeaponMultForGoodFriends, 0.0f)
LIFESTONE_COVENANT_SETTING(float, GetRepairArmorMultForGoodFriends, RepairArmorMultForGoodFriends, 0.0f)
LIFESTONE_COVENANT_SETTING(int, GetMagicChanceForAllies, MagicChanceForAllies, 0)
#undef LIFESTONE_COVENANT_SETTING

void CovenantBase::AddRecruitsWithSkill(const std::string& skillName, std::vector<int>& out) const
{
    // The name is resolved once here, and the recruits are then compared by the entry's id. An
    // unknown name, or a missing database, appends nothing.
    const DatabaseEntry* skill = g_database ? g_database->FindEntry(skillName) : nullptr;
    if (!skill || !g_gameData)
        return;
    for (int i = 0; i < g_gameData->MaxRecruits; ++i)
    {
        // Empty slots come back as null and are skipped. The index that goes into the list is the
        // slot number, not a running count.
        const RecruitBase* recruit = GetRecruit(i);
        if (!recruit || (recruit->activity >= 2 && recruit->activity <= 4))
            continue;
        if (!recruit->HasSkill(skill->Id()))
            continue;
        out.push_back(i);
        // The second entry doubles this recruit's weight in the counts. If recruits 0, 1 and 2 all
        // have the skill with activities 1, 3 and 0, the list receives 0, 0, 2.
        if (recruit->activity == 1)
            out.push_back(i);
    }
}

// Asks for one skill after another, so a recruit who has two of them is entered for each. The
// count must not exceed the length of the array.
void CovenantBase::CollectSkills(std::vector<int>& out, const char* const* skills, int count) const
{
    thread_local std::string skill; // asked every tick: the name's storage is kept
    for (int i = 0; i < count; ++i)
    {
        skill.assign(skills[i]);
        AddRecruitsWithSkill(skill, out);
    }
}

// The tests are independent and their results add up. A bow that counts as a weapon asks for
// carvers, bowyers, fletchers, weaponsmiths and blacksmiths. Without an item, only the crafting
// type contributes. The list is appended to, not cleared.
void CovenantBase::CollectCraftSkills(std::vector<int>& out, const ItemBase* item, int craftingType) const
{
    if (item)
    {
        const int type = item->ItemType;
        const int requirement = item->ItemRequirement;
        if (type == ItemType::Neck || type == ItemType::Ring || type == ItemType::Jewelry || type == ItemType::Relic)
            AddRecruitsWithSkill("SkillJeweler", out);
        if (requirement == ItemRequirement::WeaponStaff || requirement == ItemRequirement::WeaponWand ||
            requirement == ItemRequirement::WeaponBow || requirement == ItemRequirement::Shield)
            AddRecruitsWithSkill("SkillCarver", out);
        if (requirement == ItemRequirement::WeaponBow)
        {
            AddRecruitsWithSkill("SkillBowyer", out);
            AddRecruitsWithSkill("SkillFletcher", out);
        }
        if (requirement == ItemRequirement::Shield)
        {
            AddRecruitsWithSkill("SkillArmorsmith", out);
            AddRecruitsWithSkill("SkillBlacksmith", out);
        }
        // Stays true for the armour cases and is cleared only by the default. It serves the
        // cobbler test alone: leather footwear asks for leather workers and cobblers, while
        // footwear with a requirement outside these cases asks for no cobbler.
        bool armor = true;
        switch (requirement)
        {
        case ItemRequirement::ArmorCloth:
        case ItemRequirement::Cape:
            AddRecruitsWithSkill("SkillTailor", out);
            AddRecruitsWithSkill("SkillWeaver", out);
            break;
        case ItemRequirement::ArmorLeather:
            AddRecruitsWithSkill("SkillLeatherWorker", out);
            break;
        case ItemRequirement::ArmorMail:
        case ItemRequirement::ArmorPlate:
            AddRecruitsWithSkill("SkillArmorsmith", out);
            AddRecruitsWithSkill("SkillBlacksmith", out);
            break;
        default:
            armor = false;
            break;
        }
        if (armor && type == ItemType::Feet)
            AddRecruitsWithSkill("SkillCobbler", out);
        if (item->IsWeapon())
        {
            AddRecruitsWithSkill("SkillWeaponsmith", out);
            AddRecruitsWithSkill("SkillBlacksmith", out);
        }
    }
    // An inclusive range over the enum, so a crafting type added between these two will ask for
    // enchanters as well.
    if (craftingType >= CraftingType::AddGemSlot && craftingType <= CraftingType::RandomizeNumbers)
        AddRecruitsWithSkill("SkillEnchanter", out);
    // Any of the four curse skills helps; a recruit who knows two of them is entered twice.
    if (craftingType == CraftingType::RemoveCurse)
        CollectSkills(out, kCurseSkills, Count(kCurseSkills));
}

// Counts entries, not people: a recruit who matches two skills, or has activity 1, raises the
// number more than once.
int CovenantBase::CountCraftSkills(const ItemBase* item, int craftingType) const
{
    std::vector<int> members;
    CollectCraftSkills(members, item, craftingType);
    return int(members.size());
}

// Makes a Collect and a Count method from one skill list. Collect appends to the caller's list,
// whereas Count must clear first: its list is shared by all covenants on the thread and still
// holds the members of the previous call.
#define LIFESTONE_COVENANT_PROFESSION(group, skills)                                                         \
    void CovenantBase::Collect##group##Skills(std::vector<int>& out) const                                   \
    {                                                                                                        \
        CollectSkills(out, skills, Count(skills));                                                           \
    }                                                                                                        \
    int CovenantBase::Count##group##Skills() const                                                           \
    {                                                                                                        \
        thread_local std::vector<int> members; /* counted every tick: the storage is kept */                 \
        members.clear();                                                                                     \
        Collect##group##Skills(members);                                                                     \
        return int(members.size());                                                                          \
    }
// A spy counts under both Spy and Tracking, because SkillSpy is in both lists.
LIFESTONE_COVENANT_PROFESSION(Food, kFoodSkills)
LIFESTONE_COVENANT_PROFESSION(Entertainer, kEntertainerSkills)
LIFESTONE_COVENANT_PROFESSION(Diplomat, kDiplomatSkills)
LIFESTONE_COVENANT_PROFESSION(Transmuter, kTransmuterSkills)
LIFESTONE_COVENANT_PROFESSION(Beastmaster, kBeastmasterSkills)
LIFESTONE_COVENANT_PROFESSION(Spy, kSpySkills)
LIFESTONE_COVENANT_PROFESSION(Steward, kStewardSkills)
LIFESTONE_COVENANT_PROFESSION(Tracking, kTrackingSkills)
#undef LIFESTONE_COVENANT_PROFESSION

int CovenantBase::CountQuartermasters() const
{
    // Narrower than the steward count, which takes sages too. A quartermaster with activity 1
    // still counts as two.
    static const char* const kQuartermaster[] = {"SkillQuartermaster"};
    std::vector<int> members;
    CollectSkills(members, kQuartermaster, 1);
    return int(members.size());
}

int CovenantBase::CountEntertainers() const
{
    thread_local std::vector<int> members; // counted every tick: the storage is kept
    members.clear();
    CollectEntertainerSkills(members);
    // Sorting must come first, because std::unique drops only equal neighbours. If recruit 1 has
    // activity 1 and two such skills, and recruit 4 has one, the list is 1, 1, 4, 1, 1. Sorted and
    // reduced it gives 2 people, where CountEntertainerSkills gives 5.
    std::sort(members.begin(), members.end());
    return int(std::unique(members.begin(), members.end()) - members.begin());
}
