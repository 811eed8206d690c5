/*
 * Keeps the table of factions and works out from it what reputation one entity has with another.
 * The constructor fills the table from the database; after that, indexes, which are positions in
 * m_factions, tie the records together. The entity form of GetReputation settles leaders,
 * infection and covenants before it falls back on the table, GetRelation grades its answer, and
 * OnKill writes back to the table. ApplyKillReputation and SpreadRelationChangeToTownNpcs change
 * relationship records between individuals instead. Save and Load identify factions by name, and
 * Load drops what the table does not know, so the table must be filled first.
 */
#include "server/FactionSystem.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/DefinitionKeyReaders.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "gamedata/Personality.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

// Null until StartServerGame makes the table and null again after StopServerGame; a table that is
// already set is kept at the start.
FactionSystem* g_factionSystem = nullptr;

// ---------------------------------------------------------------------------------------------------
// Faction.

float Faction::GetReputation(int targetIndex) const
{
    // Tested before the records, so a record a faction holds toward itself has no effect on the
    // answer.
    if (targetIndex == index)
        return kOwnReputation;
    const FactionReputation* record = FindRecord(targetIndex);
    return record ? record->reputation : defaultReputation;
}

FactionReputation* Faction::FindRecord(int targetIndex)
{
    // A linear search; Record adds a target only when this finds none, which keeps one record per
    // target.
    for (FactionReputation& record : reputations)
        if (record.target == targetIndex)
            return &record;
    return nullptr;
}

const FactionReputation* Faction::FindRecord(int targetIndex) const
{
    // The const_cast only shares the search above, which changes nothing, and the result is const
    // again for the caller.
    return const_cast<Faction*>(this)->FindRecord(targetIndex);
}

// Use the reference before the next call that may add a record to the same faction: push_back can
// move the vector's storage.
FactionReputation& Faction::Record(int targetIndex)
{
    if (FactionReputation* record = FindRecord(targetIndex))
        return *record;
    // A new record starts at 50, not at defaultReputation. From then on the default no longer
    // answers for this target: a faction with default 20 that gets a record only through
    // DeclareWar answers 50 once peace is made.
    reputations.push_back(FactionReputation{targetIndex, FactionSystem::kNeutralReputation, false});
    return reputations.back();
}

// ---------------------------------------------------------------------------------------------------
// The table.

FactionSystem::FactionSystem()
{
    // The order matters: the two faction names come from the settings, and their indexes can be
    // found only after the factions are loaded. A name that no faction has leaves its index at -1.
    ReadSettings();
    LoadFactions();
    playerFactionIndex = FindFactionIndex(PlayerFactionName);
    npcFactionIndex = FindFactionIndex(NpcFactionName);
}

FactionSystem::~FactionSystem() = default;

void FactionSystem::ReadSettings()
{
    DatabaseEntry* entry = g_database ? g_database->FindEntry("FactionSystem") : nullptr;
    if (!entry)
        return; // the construction values stay
    // GetRelationLevel tests these four limits from the lowest up, so they have to rise from
    // MaxHateReputation to MinLoveReputation for every level to be reachable.
    ChangePerKill = DatabaseEntry::GetFloat(entry, "ChangePerKill");
    MaxHateReputation = DatabaseEntry::GetFloat(entry, "MaxHateReputation");
    MaxDislikeReputation = DatabaseEntry::GetFloat(entry, "MaxDislikeReputation");
    MinLikeReputation = DatabaseEntry::GetFloat(entry, "MinLikeReputation");
    MinLoveReputation = DatabaseEntry::GetFloat(entry, "MinLoveReputation");
    PlayerFactionName = DatabaseEntry::GetString(entry, "PlayerFactionName");
    NpcFactionName = DatabaseEntry::GetString(entry, "NpcFactionName");
}

void FactionSystem::LoadFactions()
{
    if (!g_database)
        return;
    const int type = definitionkeys::EntryTypeIndex("Faction");
    for (DatabaseEntry* entry = g_database->FirstEntryOfType(type); entry;
         entry = g_database->NextEntryOfType(entry))
    {
        // The faction may be here already, added as the target of an earlier entry's
        // "ReputationWith". Its fields are then filled in on the same object, and its index stays
        // what the earlier records hold.
        Faction* faction = GetOrAddFaction(entry->Name());
        faction->displayName = DatabaseEntry::GetString(entry, "Name");
        faction->canGoToWar = DatabaseEntry::GetInt(entry, "CanGoToWar") != 0;
        faction->defaultReputation = DatabaseEntry::GetFloat(entry, "DefaultReputation");
        faction->zombie = DatabaseEntry::GetInt(entry, "Zombie") != 0;
        std::vector<std::string> others;
        DatabaseEntry::GetStrings(entry, "ReputationWith", others);
        for (const std::string& otherName : others)
        {
            // A name that is missing from the database, or belongs to an entry of another type, is
            // skipped, so it does not add a faction.
            DatabaseEntry* other = g_database->FindEntry(otherName);
            if (!other || DatabaseEntry::GetTypeId(other) != type)
                continue;
            // The value's key is built from the other faction's name: for a faction named "Wolves"
            // it is "ReputationWolves". The record is one direction only; the other faction's
            // entry sets its own.
            const int target = GetOrAddFactionIndex(other->Name());
            // Adding may move the vector's records, never the faction objects.
            faction->Record(target).reputation = DatabaseEntry::GetFloat(entry, "Reputation" + other->Name());
        }
    }
}

Faction* FactionSystem::FindFaction(const std::string& name) const
{
    for (const auto& faction : m_factions)
        if (faction->name == name)
            return faction.get();
    return nullptr;
}

// Gives -1 for an unknown name. GetFaction answers null for -1, so the result can go straight into
// the index methods, which treat it as no faction.
int FactionSystem::FindFactionIndex(const std::string& name) const
{
    const Faction* faction = FindFaction(name);
    return faction ? faction->index : -1;
}

Faction* FactionSystem::GetFaction(int index) const
{
    if (index < 0 || index >= int(m_factions.size()))
        return nullptr;
    return m_factions[std::size_t(index)].get();
}

Faction* FactionSystem::GetOrAddFaction(const std::string& name)
{
    if (Faction* found = FindFaction(name))
        return found;
    auto faction = std::make_unique<Faction>();
    faction->name = name;
    // The index is the position the faction is about to take. Records store these numbers as
    // targets, so removing or reordering factions would make existing records point at the wrong
    // ones.
    faction->index = int(m_factions.size());
    m_factions.push_back(std::move(faction));
    return m_factions.back().get();
}

int FactionSystem::GetOrAddFactionIndex(const std::string& name)
{
    return GetOrAddFaction(name)->index;
}

std::string FactionSystem::GetFactionName(int index) const
{
    const Faction* faction = GetFaction(index);
    return faction ? faction->name : std::string();
}

std::string FactionSystem::GetFactionDisplayName(int index) const
{
    const Faction* faction = GetFaction(index);
    return faction ? faction->displayName : std::string();
}

float FactionSystem::GetReputationByIndex(int from, int to) const
{
    const Faction* faction = GetFaction(from);
    // Both ends must exist; otherwise the answer is 50, even if the holder's defaultReputation is
    // something else.
    if (!faction || !GetFaction(to))
        return kNeutralReputation;
    return faction->GetReputation(to);
}

void FactionSystem::ChangeReputation(int from, int to, float delta)
{
    // With a reputation of 95 and a delta of 10 this stores 100. SetReputation itself does not
    // clamp, and it ignores the call when either faction is missing.
    SetReputation(from, to, std::clamp(GetReputationByIndex(from, to) + delta, 0.0f, 100.0f));
}

void FactionSystem::SetReputation(int from, int to, float value)
{
    Faction* faction = GetFaction(from);
    if (faction && GetFaction(to))
        faction->Record(to).reputation = value;
}

float FactionSystem::GetReputationBetweenTypes(const MonsterType* a, const MonsterType* b) const
{
    if (!a || !b)
        return kNeutralReputation;
    return GetReputationByIndex(FindFactionIndex(a->GetFactionName()), FindFactionIndex(b->GetFactionName()));
}

void FactionSystem::DeclareWar(int a, int b)
{
    Faction* first = GetFaction(a);
    Faction* second = GetFaction(b);
    // Both factions are checked before either record is touched, so a war is not marked on one
    // side only. CanBothGoToWar is not consulted here; that test is left to the caller.
    if (!first || !second)
        return;
    first->Record(b).atWar = true;
    second->Record(a).atWar = true;
}

void FactionSystem::MakePeace(int a, int b)
{
    // Each direction is cleared separately, and FindRecord is used instead of Record so that peace
    // between factions with no records adds none. The reputation values stay as they are.
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}})
        if (Faction* faction = GetFaction(from))
            if (FactionReputation* record = faction->FindRecord(to))
                record->atWar = false;
}

// Reads only a's record toward b. DeclareWar marks both directions, but SetHostile marks one, so
// swapping the arguments can change the answer.
bool FactionSystem::AreAtWar(int a, int b) const
{
    const Faction* faction = GetFaction(a);
    const FactionReputation* record = faction ? faction->FindRecord(b) : nullptr;
    return record && record->atWar;
}

bool FactionSystem::CanBothGoToWar(int a, int b) const
{
    const Faction* first = GetFaction(a);
    const Faction* second = GetFaction(b);
    return first && second && first->canGoToWar && second->canGoToWar;
}

bool FactionSystem::IsHostile(const std::string& from, const std::string& to) const
{
    return AreAtWar(FindFactionIndex(from), FindFactionIndex(to));
}

void FactionSystem::SetHostile(const std::string& from, const std::string& to, bool hostile)
{
    // An empty name would otherwise be added to the table as a nameless faction.
    if (from.empty() || to.empty())
        return;
    // Both lookups may add factions, so indexes are kept here; they stay valid while m_factions
    // grows. The faction for a exists by now, which is why GetFaction(a) is used without a null
    // test.
    const int a = GetOrAddFactionIndex(from);
    const int b = GetOrAddFactionIndex(to);
    GetFaction(a)->Record(b).atWar = hostile;
}

// ---------------------------------------------------------------------------------------------------
// Entities.

int FactionSystem::GetRelationLevel(float value) const
{
    if (value < MaxHateReputation)
        return 0;
    if (value < MaxDislikeReputation)
        return 1;
    if (value < MinLikeReputation)
        return 2;
    if (value < MinLoveReputation)
        return 3;
    return 4;
}

int FactionSystem::GetEntityFactionIndex(const Entity* entity) const
{
    const auto* sentient = SentientCast<const Sentient>(entity);
    if (!sentient)
        return -1;
    // Index 0 is a real faction, so only a negative factionIndex counts as unset. A covenant takes
    // precedence over the player and monster type answers below.
    if (sentient->GetCovenant() || sentient->factionIndex >= 0)
        return sentient->GetFactionIndex();
    if (PlayerCast<const Player>(sentient))
        return playerFactionIndex;
    // An actor whose faction was never stamped answers its monster type's.
    const auto* actor = dynamic_cast<const Actor*>(sentient);
    return actor && actor->monsterType ? FindFactionIndex(actor->monsterType->GetFactionName()) : -1;
}

float FactionSystem::GetReputation(const Entity* holder, const Entity* target) const
{
    // The leaders speak for their followers.
    for (const auto* s = SentientCast<const Sentient>(holder); s && s->GetLeader();
         s = SentientCast<const Sentient>(holder))
        holder = s->GetLeader();
    // The increment casts the new target again, so the loop climbs through a leader's own leader
    // to the top. The chain of leaders must therefore end; a circle in it would not.
    for (const auto* s = SentientCast<const Sentient>(target); s && s->GetLeader();
         s = SentientCast<const Sentient>(target))
        target = s->GetLeader();
    if (!holder || !target)
        return kNeutralReputation;

    auto infects = [](const Entity* e) { return e->GetZombieInfectionChance() > 0.0f; };
    auto secondStage = [](const Entity* e) { return e->HasStateFlag(2); };
    // The test is symmetric: one side infects and the other has the flag, or both have the flag.
    // Two entities that merely infect do not match and go on to the covenant and faction rules.
    if ((infects(holder) && secondStage(target)) || (infects(target) && secondStage(holder)) ||
        (secondStage(holder) && secondStage(target)))
        return Faction::kOwnReputation;

    const Covenant* holderCovenant = holder->GetCovenant();
    const Covenant* targetCovenant = target->GetCovenant();
    // Between two covenants only their hostility counts, not the table. The values returned are
    // the limits themselves: with rising limits, MaxHateReputation grades as level 1, since level
    // 0 needs a value below it, and MinLikeReputation grades as level 3.
    if (holderCovenant && targetCovenant)
        return holderCovenant->IsHostileTo(targetCovenant->index, false) ? MaxHateReputation
                                                                         : MinLikeReputation;

    const auto* targetSentient = SentientCast<const Sentient>(target);
    if (holderCovenant && targetSentient)
    {
        // The target has no covenant at this point, as the pair of covenants returned above. The
        // side >= 0 test keeps an unresolved faction from matching a player or NPC index that is
        // also -1.
        const int side = GetEntityFactionIndex(targetSentient);
        if (side >= 0 && (side == playerFactionIndex || side == npcFactionIndex))
            return kCovenantOutsiderReputation;
    }

    const int holderFaction =
        PlayerCast<const Player>(holder) ? playerFactionIndex : GetEntityFactionIndex(holder);
    int targetFaction = -1;
    // A target covenant can matter here only for a holder without one. A player covenant's member
    // then counts as the player faction even if the member is not a player.
    if (PlayerCast<const Player>(target) || (targetCovenant && targetCovenant->IsPlayerCovenant()))
        targetFaction = playerFactionIndex;
    else if (targetSentient)
        targetFaction = GetEntityFactionIndex(targetSentient);
    const Faction* faction = GetFaction(holderFaction);
    if (!faction || targetFaction < 0)
        return kNeutralReputation;
    // War is tested before the stored value and overrides it, so the reputation in the record
    // survives a war and answers again after MakePeace.
    if (AreAtWar(holderFaction, targetFaction))
        return kAtWarReputation;
    return faction->GetReputation(targetFaction);
}

int FactionSystem::GetRelation(const Entity* holder, const Entity* target) const
{
    return GetRelationLevel(GetReputation(holder, target));
}

void FactionSystem::OnKill(Entity* killer, Entity* victim, bool noCredit)
{
    const auto* k = SentientCast<const Sentient>(killer);
    const auto* v = SentientCast<const Sentient>(victim);
    // Two covenant members are left out because GetReputation answers for such a pair from the
    // covenants, not from this table.
    if (noCredit || !k || !v || (k->GetCovenant() && v->GetCovenant()))
        return;
    const int kf = PlayerCast<const Player>(k) ? playerFactionIndex : GetEntityFactionIndex(k);
    const int vf = PlayerCast<const Player>(v) ? playerFactionIndex : GetEntityFactionIndex(v);
    if (kf < 0 || vf < 0)
        return;
    // Kill changes are not clamped: a record may leave 0..100.
    for (const auto& f : m_factions)
    {
        if (f->index == vf)
        {
            // The victim's faction takes the full change. The right side of the assignment is
            // evaluated first in C++17, so a missing record is read as defaultReputation before
            // Record adds it at 50.
            f->Record(kf).reputation = f->GetReputation(kf) + ChangePerKill;
            continue;
        }
        const float towardVictim = f->GetReputation(vf);
        const float towardKiller = f->GetReputation(kf);
        // Factions that like the victim, and like the killer less, take a share in proportion to
        // that liking. With ChangePerKill at -2 and 80 toward the victim, the change is -2 * 80 *
        // 0.01 = -1.6.
        if (towardVictim >= MinLikeReputation && towardKiller < towardVictim)
            f->Record(kf).reputation = towardKiller + ChangePerKill * towardVictim * 0.01f;
    }
}

// ---------------------------------------------------------------------------------------------------
// Personal opinions.

namespace
{
// Turns a bonus into a factor above zero, with opposite inputs cancelling out: 1 gives 2, -1 gives
// 0.5, and 0 gives 1. Since the factor is positive, it cannot turn a gain into a loss.
float PersonalityFactor(float x)
{
    return x >= 0.0f ? 1.0f + x : 1.0f / (1.0f - x);
}

// Null for a sentient that is not an Actor. The pointer leads into the actor itself, so it lasts
// no longer than the actor.
const std::vector<const Personality*>* PersonalitiesOf(const Sentient* sentient)
{
    const auto* actor = dynamic_cast<const Actor*>(sentient);
    return actor ? &actor->personalities : nullptr;
}
} // namespace

float FactionSystem::ApplyKillReputation(Sentient* subject, Sentient* holder, float amount)
{
    if (!holder || !subject || amount == 0.0f || holder == subject)
        return 0.0f;
    RelationshipRecord* record = GetRelationshipRecord(holder, subject, true);
    // The holder's personalities apply their "My" multipliers and the subject's their "Their"
    // multipliers, all multiplied together. An amount of 10 with 0.5 from the holder and -1 from
    // the subject becomes 10 * 1.5 * 0.5 = 7.5.
    if (const auto* own = PersonalitiesOf(holder))
        for (const Personality* p : *own)
            if (p)
                amount *= PersonalityFactor(amount >= 0.0f ? p->ReputationMyOpinionPositiveMult
                                                           : p->ReputationMyOpinionNegativeMult);
    if (const auto* theirs = PersonalitiesOf(subject))
        for (const Personality* p : *theirs)
            if (p)
                amount *= PersonalityFactor(amount >= 0.0f ? p->ReputationTheirOpinionPositiveMult
                                                           : p->ReputationTheirOpinionNegativeMult);
    constexpr int kPositiveOpinionModifier = 57;
    constexpr int kNegativeOpinionModifier = 58;
    if (amount != 0.0f)
        holder->ApplyValueModifiers(amount > 0.0f ? kPositiveOpinionModifier : kNegativeOpinionModifier,
                                    nullptr, nullptr, amount);
    record->ApplyChange(amount);
    return amount;
}

void FactionSystem::SpreadRelationChangeToTownNpcs(Sentient* subject, Sentient* other, float amount,
                                                   float distance, bool scaleByOpinion)
{
    if (!subject || amount == 0.0f)
        return;
    std::vector<Sentient*> candidates;
    if (g_game)
        for (const SafePointer& npc : g_game->townNpcs)
            candidates.push_back(npc.GetAs<Sentient>());
    if (const Covenant* covenant = subject->GetCovenant())
        for (const SafePointer& member : covenant->members)
            candidates.push_back(member.GetAs<Sentient>());
    const float base = g_gameData ? g_gameData->DefaultNpcReputation : 0.0f;
    for (Sentient* candidate : candidates)
    {
        // Skips references that no longer resolve, and the two parties themselves, whose opinions
        // this event does not spread to.
        if (!candidate || candidate == subject || candidate == other)
            continue;
        // A distance of zero or less means no limit.
        if (distance > 0.0f && WorldPos2::Distance(candidate->position, subject->position) > distance)
            continue;
        // The opinion of other, measured from the default, scales the event. With amount 10 and
        // base 50, an opinion of 80 gives 3 and one of 20 gives -3, so someone who dislikes other
        // reacts the opposite way.
        const float a =
            scaleByOpinion && other ? amount * (GetOpinionOf(candidate, other) - base) * 0.01f : amount;
        ApplyKillReputation(subject, candidate, a);
    }
}

// ---------------------------------------------------------------------------------------------------
// The world file.

void FactionSystem::Save(MessageBuffer& buffer) const
{
    buffer.WriteUInt(uint32_t(m_factions.size()));
    for (const auto& faction : m_factions)
    {
        buffer.WriteString(faction->name);
        buffer.WriteUInt(uint32_t(faction->reputations.size()));
        for (const FactionReputation& record : faction->reputations)
        {
            // Targets go out by name because an index depends on the order in which factions were
            // added and may differ in the next run. Load reads the fields in this same order.
            buffer.WriteString(GetFactionName(record.target));
            buffer.WriteFloat(record.reputation);
            buffer.WriteBool(record.atWar);
        }
    }
}

bool FactionSystem::Load(MessageBuffer& buffer)
{
    // The least a faction takes: an empty name and a count; a record: an empty name, a float and a
    // bool (4 bytes in a saved file).
    constexpr int64_t kMinFactionBits = 5 * 8;
    constexpr int64_t kMinRecordBits = 9 * 8;
    auto fail = [&](const char* what, uint32_t count)
    {
        PrintError(FormatString("Faction block: %s %u at byte %d", what, count, buffer.position));
        return false;
    };
    // When fewer than 32 bits are left, the count becomes the largest uint32, which the limit on
    // the next line rejects, so a short buffer and a bad count share one error path.
    const uint32_t count = buffer.RemainingBits() >= 32 ? buffer.ReadUInt() : 0xffffffffu;
    // The product is taken in 64 bits so it cannot wrap. A count of 4096 needs at least 163840
    // bits left, which stops a damaged count before the loop begins.
    if (count > uint32_t(kMaxSavedFactions) || int64_t(count) * kMinFactionBits > buffer.RemainingBits())
        return fail("bad faction count", count);
    for (uint32_t i = 0; i < count; ++i)
    {
        // The check on the count covered only the smallest size of each faction; longer names and
        // records can use up the data sooner, so it is repeated for each one.
        if (buffer.RemainingBits() < kMinFactionBits)
            return fail("cut short in faction", i);
        const std::string name = buffer.ReadString();
        Faction scratch; // the records of a faction not in the table are read and dropped
        Faction* faction = FindFaction(name);
        if (!faction)
            faction = &scratch;
        const uint32_t records = buffer.RemainingBits() >= 32 ? buffer.ReadUInt() : 0xffffffffu;
        if (records > uint32_t(kMaxSavedFactions) ||
            int64_t(records) * kMinRecordBits > buffer.RemainingBits())
            return fail("bad record count", records);
        for (uint32_t r = 0; r < records; ++r)
        {
            if (buffer.RemainingBits() < kMinRecordBits)
                return fail("cut short in record", r);
            const std::string target = buffer.ReadString();
            const float reputation = buffer.ReadFloat();
            const bool atWar = buffer.ReadBool();
            const int targetIndex = FindFactionIndex(target);
            // Tested only after all three fields are read, so a dropped record still leaves the
            // buffer at the start of the next one. A NaN or infinite reputation does not get into
            // the table.
            if (targetIndex < 0 || !std::isfinite(reputation))
                continue;
            FactionReputation& record = faction->Record(targetIndex);
            record.reputation = reputation;
            if (atWar)
                record.atWar = true;
        }
    }
    return true;
}
