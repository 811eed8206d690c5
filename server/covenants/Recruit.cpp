/*
 * Keeps a clan member in two forms: a live actor while he is in play and a stored copy of him for
 * the rest of the time. CopyFromActor carries state from actor to record, and CreateActor builds
 * an actor from the record and attaches it. While an actor is attached it is the authority: stat
 * and equipment queries and Save read it directly, and StoreActor and Write refresh the copy
 * first. Ties to others are stored as member slots, so RestoreRelationships has to run once the
 * other members' actors exist. The record also steers which level the member's activity takes
 * place on.
 */
#include "server/covenants/Recruit.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "gamedata/ItemDefinitionRules.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/Personality.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "net/RecordArray.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/entities/StatusEffect.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>

namespace
{
// Save writes and Load reads one bool per entry in this order, so moving an entry would change
// what stored bools mean.
constexpr uint32_t kInfectionBits[] = {RecruitBase::kInfected, RecruitBase::kCarrier, RecruitBase::kInfectionStage2,
                                       RecruitBase::kInfectionStage3};
// Limits copying to the infection bits, so that an actor's other flags neither reach the record
// nor get overwritten by it.
constexpr uint32_t kAllInfectionBits = RecruitBase::kInfected | RecruitBase::kCarrier |
                                       RecruitBase::kInfectionStage2 | RecruitBase::kInfectionStage3;
// The least an element takes: an id is one int (a flag bit and 16 bits packed), a relationship copy
// a float and three ints.
constexpr int kIdBitsPacked = 17;
constexpr int kIdBytes = 4;
// One float and three ints at 17 bits each, 68 in all; unpacked, the same four values take 16
// bytes.
constexpr int kRelationshipBitsPacked = 4 * 17;
constexpr int kRelationshipBytes = 16;
constexpr int kMaxListEntries = 4096; // far above any member's enhancements, skills or relationships
// The least the fixed tail of a connect record takes: six bools, four floats and two ints.
constexpr int64_t kTailBitsBytes = 6 * 8 + 4 * 32 + 2 * 32;
constexpr int64_t kTailBitsPacked = 6 + 4 * 17 + 2 * 17;
// Indexed by the member's activity, so the order is fixed by the stored numbers: activity 2 gives
// the guard effect.
constexpr const char* kFocusEffects[] = {"StatusEffectNpcFocusNormal", "StatusEffectNpcFocusWork",
                                         "StatusEffectNpcFocusGuard", "StatusEffectNpcFocusPlay",
                                         "StatusEffectNpcFocusConstruction"};

// Follows the chain of base entries, so an entry derived from the enhancement type at any depth
// counts too. Without a database nothing counts as an enhancement.
bool IsEnhancementEntry(const DatabaseEntry* entry)
{
    if (!entry || !g_database)
        return false;
    static const std::string kEnhancementType = "MonsterEnhancement"; // asked for every member every message
    const int type = g_database->TypeIndex(kEnhancementType);
    for (const DatabaseEntry* e = entry; e; e = e->Base())
        if (e->Type() == type)
            return true;
    return false;
}

// Like the other collectors, empties the output before filling it, so the caller can reuse one
// vector.
void CollectEnhancements(const Actor& actor, std::vector<int>& out)
{
    out.clear();
    for (const StatusEffect* effect : actor.GetStatusEffects())
        if (const DatabaseEntry* entry = effect ? effect->GetEntry() : nullptr; IsEnhancementEntry(entry))
            out.push_back(entry->Id());
}

// The short effect of a high or low mood, when the actor carries it (none: null).
const DatabaseEntry* MoodEffectOf(const Actor& actor)
{
    // The names of the two mood effects come from the archetype, so an actor without one has no
    // mood effect to look for.
    const MonsterArchetype* a = actor.archetype;
    if (!a)
        return nullptr;
    for (const StatusEffect* effect : actor.GetStatusEffects())
        if (const DatabaseEntry* entry = effect ? effect->GetEntry() : nullptr;
            entry && (entry->Name() == a->MoraleBonusName || entry->Name() == a->MoralePenaltyName))
            return entry;
    return nullptr;
}

void CollectPersonalities(const Actor& actor, std::vector<int>& out)
{
    out.clear();
    // An entry that cannot be named becomes -1, which keeps the list as long as the actor's;
    // CreateActor skips negative ids.
    for (const Personality* p : actor.personalities)
        out.push_back(p && p->GetEntry() ? p->GetEntry()->Id() : -1);
}

void CollectSkills(const Actor& actor, std::vector<int>& out)
{
    out.clear();
    // Leaves the list empty for an archetype that does not use skill points, so none of its skills
    // are recorded.
    if (!actor.archetype || !actor.archetype->UseSkillPoints || !actor.skills)
        return;
    for (int i = 0; i < actor.skills->Count(); ++i)
    {
        const SkillBase* skill = actor.skills->GetSkill(i);
        const DatabaseEntry* entry = skill && skill->definition ? skill->definition->GetEntry() : nullptr;
        out.push_back(entry ? entry->Id() : -1);
    }
}

// Replaces the pointer to the other with his member slot, since a pointer means nothing in a file
// or message. Without a covenant, or when the other is gone, the slot is -1; Write later drops
// those entries.
void CollectRelationships(const Actor& actor, std::vector<RecruitBase::Relationship>& out)
{
    out.clear();
    const Covenant* covenant = actor.GetCovenant();
    for (const RelationshipRecord& r : actor.relationships)
    {
        const auto* other = r.other.GetAs<Entity>();
        out.push_back({r.opinion, r.kind, r.status, covenant && other ? covenant->FindMemberSlot(other) : -1});
    }
}

void WriteIds(MessageBuffer& buffer, const std::vector<int>& ids)
{
    BeginRecordArrayWrite(buffer, int(ids.size()));
    for (int id : ids)
        buffer.WriteInt(id);
    EndRecordArray(buffer);
}

void WriteRelationships(MessageBuffer& buffer, const std::vector<RecruitBase::Relationship>& list)
{
    BeginRecordArrayWrite(buffer, int(list.size()));
    for (const RecruitBase::Relationship& r : list)
    {
        buffer.WriteFloat(r.opinion);
        buffer.WriteInt(r.kind);
        buffer.WriteInt(r.status);
        buffer.WriteInt(r.member);
    }
    EndRecordArray(buffer);
}

// False when the count is more than the data can hold.
bool ReadIds(MessageBuffer& buffer, std::vector<int>& ids)
{
    // The limits let a count be refused before anything is sized by it, so a damaged number cannot
    // cause a huge allocation. A negative result means refusal and leaves the vector as it was.
    const int count = BeginRecordArrayRead(buffer, kMaxListEntries, kIdBitsPacked, kIdBytes);
    if (count >= 0)
    {
        ids.resize(std::size_t(count));
        for (int& id : ids)
            id = buffer.ReadInt();
    }
    EndRecordArray(buffer);
    return count >= 0;
}

bool TwoHanded(const ItemBase* item)
{
    return item && item->ItemType == ItemType::HandBoth;
}
} // namespace

Recruit::Recruit()
{
    inventory = std::make_unique<Inventory>();
}

// An attached actor goes with its record, through the game's delayed deletion. To let an actor
// outlive the record, detach it first with AttachActor(nullptr, false), as KickOutMember does for
// a renegade.
Recruit::~Recruit()
{
    if (Actor* attached = GetActor(); attached && g_game)
        g_game->PostDelete(attached, 0.0f);
    actor = nullptr;
}

Actor* Recruit::GetActor() const
{
    return actor.GetAs<Actor>();
}

// Looked up by index on each call and not cached, so callers must allow for null.
Covenant* Recruit::GetCovenant() const
{
    return g_game ? g_game->GetCovenantAt(covenantIndex) : nullptr;
}

// A null source leaves the record untouched, which Write relies on for a member who is not in
// play. The activity, the equipment lock, the away and hero marks and the name seed are not taken
// from the actor here.
void Recruit::CopyFromActor(Actor* source)
{
    if (!source)
        return;
    definition = source->GetEntry() ? source->GetEntry()->Id() : -1;
    rarity = source->rarity;
    stats.CopyFrom(source->stats);
    if (source->inventory && inventory)
        inventory->CopyFrom(*source->inventory);
    CollectSkills(*source, skillEntryIds);
    // Has to come before the mood's effect is appended, because the collector clears the list.
    CollectEnhancements(*source, enhancements);
    // The mood's effect rides with the enhancements: the record's stats were taken with it, and a
    // member read back must stand as it was saved.
    if (const DatabaseEntry* mood = MoodEffectOf(*source))
        enhancements.push_back(mood->Id());
    CollectPersonalities(*source, personalities);
    CollectRelationships(*source, relationships);
    infectionFlags = source->flags & kAllInfectionBits;
    insanity = source->insanity;
    morale = source->morale;
    guardPost = source->guardPosition;
    guardPost.valid = source->hasGuardPost;
}

// Builds the actor in layers: the monster type gives the base, then the record's values are laid
// over it. With restoreSkills the skills and name seed come from the record, as for a member read
// back; without it the actor gets his archetype's skills and the record takes over his seed. The
// new actor is attached but not placed in the world; PlaceActor or PlaceActorAt does that.
Actor* Recruit::CreateActor(Covenant* covenant, bool restoreSkills)
{
    MonsterType* type = g_gameData ? g_gameData->FindMonsterTypeByEntryId(definition) : nullptr;
    // A member of a vendor's kind keeps its wares, as the town's and the spawned vendors have them.
    Actor* created = type && type->Vendor ? new Vendor : new Actor;
    // A stored level of 0 or less is raised to 1 for the type and for the enhancements below.
    const int level = std::max(1, stats.Get(CharacterStat::Level));
    if (type)
        created->SetArchetype(type, level, false);
    created->rarity = rarity;
    created->RecalculateStats(false);
    created->gargoyle = false;
    created->flags &= ~kFlagCleared;

    // Must follow SetArchetype and the stat pass, which would otherwise work over the stored
    // values.
    created->stats.CopyFrom(stats);
    // Cut to the current limit: a stored 120 under a maximum of 100 becomes 100.
    if (g_gameData)
        created->stats.Set(CharacterStat::Happiness,
                           std::min(stats.Get(CharacterStat::Happiness), g_gameData->MaxHappiness));
    if (created->inventory && inventory)
        created->inventory->CopyFrom(*inventory);

    if (g_database)
    {
        // The ids come from files and connecting clients: only monster enhancements are put back.
        for (int id : enhancements)
            if (DatabaseEntry* entry = id >= 0 ? g_database->GetEntryById(id) : nullptr; IsEnhancementEntry(entry))
                created->AddStatusEffect(entry, created, level, 0);
        // The record holds the member's whole list: the type's own would come twice.
        if (!personalities.empty())
            created->personalities.clear();
        for (int id : personalities)
            if (const Personality* p = g_gameData && id >= 0
                                           ? g_gameData->FindPersonalityByEntry(g_database->GetEntryById(id))
                                           : nullptr)
                created->personalities.push_back(p);
    }
    if (restoreSkills)
    {
        for (int id : skillEntryIds)
            if (const DatabaseEntry* entry = id >= 0 && g_database ? g_database->GetEntryById(id) : nullptr)
                if (const SkillDefinition* skill = g_gameData ? g_gameData->FindSkill(entry->Name()) : nullptr)
                    created->skills->AddSkill(skill, created, -1, created->skills->Count() + 1, false, 0);
    }
    else
        created->AddArchetypeSkills();

    // Replaces just the infection bits and keeps the flags the actor got from his type.
    created->flags = (created->flags & ~kAllInfectionBits) | (infectionFlags & kAllInfectionBits);
    created->insanity = insanity;
    const MonsterArchetype* archetype = created->archetype;
    // The range is tested first because std::clamp is undefined when the lower bound is above the
    // upper one. With a range of -50 to 50, a stored 80 becomes 50; with a reversed range the
    // value is taken as it is.
    created->morale = archetype && archetype->MoraleMax >= archetype->MoraleMin
                          ? std::clamp(morale, archetype->MoraleMin, archetype->MoraleMax)
                          : morale;
    created->focus = activity;
    // The activity may have been read from data, so it is checked against the table before it is
    // used as an index.
    if (activity >= 0 && activity < int(std::size(kFocusEffects)))
        created->AddStatusEffectByName(kFocusEffects[activity], created, 1, 0);
    created->equipmentLocked = equipmentLocked;
    // A negative cell means there is no post to set.
    if (guardPost.cell >= 0)
        created->SetGuardPosition(guardPost);
    if (restoreSkills && nameSeed != created->nameSeed)
        created->SetNameSeed(nameSeed);
    else if (!restoreSkills)
        nameSeed = created->nameSeed;

    // Comes before AddMember, so that the actor already has his covenant index and recruit mark
    // when the clan receives him.
    AttachActor(created, false);
    if (covenant)
        covenant->AddMember(created);
    // Takes in the effects added since the stats were copied, including the one AttachActor gives.
    created->RecalculateStats(false);
    // The mood's effect last, on the finished member, as its mood step gives it.
    if (g_database && archetype)
        for (int id : enhancements)
            if (const DatabaseEntry* entry = id >= 0 ? g_database->GetEntryById(id) : nullptr;
                entry && !IsEnhancementEntry(entry) &&
                (entry->Name() == archetype->MoraleBonusName || entry->Name() == archetype->MoralePenaltyName))
            {
                created->AddStatusEffectByName(entry->Name(), created, 1, 0);
                created->RecalculateStats(false);
            }
    // Bare hands strike at a pace rolled afresh by every stat pass: the member keeps the one his
    // record holds, so that a world loaded and saved again holds it too.
    if (const int pace = stats.Get(CharacterStat::AttackSpeed); pace > 0 && created->GetWeaponAttackTime() <= 0.0f)
        created->stats.Set(CharacterStat::AttackSpeed, pace);
    // Last of all, because the maximum may shift with the stat passes above. The member starts at
    // full health whatever was stored.
    created->SetHealth(created->GetMaxHealth());
    return created;
}

// With a null actor it only detaches, and with restoring it only sets the pointer. Otherwise it
// marks the actor as a member of this clan and gives him EnhancementRecruitHero or
// EnhancementRecruitBasic, depending on the hero mark.
void Recruit::AttachActor(Actor* newActor, bool restoring)
{
    actor = newActor;
    if (!newActor || restoring)
        return;
    newActor->covenantIndex = covenantIndex;
    newActor->AddStatusEffectByName(std::string("EnhancementRecruit") + (hero ? "Hero" : "Basic"), newActor, 1, 0);
    nameSeed = newActor->nameSeed;
    newActor->hasRecruitData = true;
}

// The copy must be taken before the actor is queued for deletion. Clearing the pointer afterwards
// keeps the destructor from queueing him a second time.
void Recruit::StoreActor()
{
    Actor* attached = GetActor();
    if (!attached)
        return;
    CopyFromActor(attached);
    if (g_game)
        g_game->PostDelete(attached, 0.0f);
    actor = nullptr;
}

// Has the spawn system make a real monster, copies it into the record and deletes it at once, so
// the record gets rolled stats and items. If no monster comes back the record stays as it was;
// AddStartingMember detects that by a negative definition.
void Recruit::FillFromMonsterType(MonsterType* type, int rarity_, int level)
{
    if (!type)
        return;
    if (!g_spawnSystem)
    {
        // No monster can be made to copy: the record still names its type and level.
        definition = type->Entry ? type->Entry->Id() : -1;
        rarity = rarity_;
        stats.Set(CharacterStat::Level, level);
        return;
    }
    Actor* monster = g_spawnSystem->CreateMonster(type, rarity_, level, 0, false, true, level, nullptr);
    if (!monster)
        return;
    CopyFromActor(monster);
    delete monster;
}

// Stands the actor on the free cell nearest the post, but guards the post itself, so the two may
// differ.
void Recruit::PlaceActor(const WorldPos2& post, int preferredSlot)
{
    Actor* placed = GetActor();
    if (!placed || !g_game)
        return;
    WorldPos2 where = post;
    if (g_world && g_world->IsLevelGenerated(post.cell))
    {
        const int limit = g_gameData ? g_gameData->GridCellsPerLevelX : 0;
        // Goes outward ring by ring from the post, so the first hit is in the nearest ring with
        // room. If none has any, or the level is not generated yet, he is put on the post itself.
        for (int ring = 0; ring <= limit; ++ring)
            if (WorldPos2 found; g_game->FindFreeCellNear(found, post, ring, placed, false, false, Covenant::kFreeCellMask))
            {
                where = found;
                break;
            }
    }
    placed->SetPosition(where);
    placed->SetGridPosition(where);
    placed->SetGuardPosition(post);
    g_game->AddEntity(placed, 0, true, preferredSlot);
}

// Unlike PlaceActor, uses the place exactly as given, without looking for a free cell, and does
// not turn it into a guard post.
void Recruit::PlaceActorAt(const WorldPos2& place, int preferredSlot)
{
    Actor* placed = GetActor();
    if (!placed || !g_game)
        return;
    // A member without a post keeps none: the place he is set down at does not become one.
    if (!placed->hasGuardPost)
        placed->SetGuardPosition(guardPost);
    placed->SetPosition(place);
    placed->SetGridPosition(place);
    g_game->AddEntity(placed, 0, true, preferredSlot);
}

int Recruit::GetStat(int stat) const
{
    if (const Actor* attached = GetActor())
        return attached->GetStat(stat);
    return stats.Get(stat);
}

ItemBase* Recruit::GetEquippedItem(int location) const
{
    if (const Actor* attached = GetActor())
        return attached->GetItem(kEquipmentGroup, location);
    return inventory ? inventory->GetItem(kEquipmentGroup, location) : nullptr;
}

// Returns the slot the item should go to. The result is kNoLocation if the item cannot be worn or
// beats nothing that is worn, and -1 without an item or an actor, or if a two-handed weapon
// conflicts with the other hand. Callers have to tell the two apart.
int Recruit::ChooseEquipmentSlot(const ItemBase* item) const
{
    const Actor* wearer = GetActor();
    if (!item || !wearer)
        return -1;
    // Relies on the order of the item types: those after HandBoth are not worn.
    if (item->ItemType > ItemType::HandBoth)
        return kNoLocation;
    const int first = ItemTypeToEquipLocation(item->ItemType);
    if (first < 0 || first == kNoLocation)
        return kNoLocation;
    // Rings, jewelry and hand items have two possible slots, and both are tried whichever one the
    // type maps to.
    std::vector<int> candidates{first};
    if (first == EquipedLocation::Ring1 || first == EquipedLocation::Ring2)
        candidates = {EquipedLocation::Ring1, EquipedLocation::Ring2};
    else if (first == EquipedLocation::Jewelry1 || first == EquipedLocation::Jewelry2)
        candidates = {EquipedLocation::Jewelry1, EquipedLocation::Jewelry2};
    else if (first == EquipedLocation::HandPrimary || first == EquipedLocation::HandSecondary)
        candidates = {EquipedLocation::HandPrimary, EquipedLocation::HandSecondary};

    const int newValue = item->GetValue(true);
    int best = kNoLocation;
    int bestValue = 0;
    for (int location : candidates)
    {
        // The item must pass every test for this slot: usable by the wearer, not broken,
        // identified if magic, and fitting the slot's type.
        if (!wearer->CanUseEquipSlot(kEquipmentGroup, location, item) || item->IsBroken() ||
            (item->IsMagic() && !item->IsIdentified()) || !item->CanBeUsedBy(wearer, false, false) ||
            !item->FitsSlotType(ItemBase::SlotTypeOfGroupSlot(location, kEquipmentGroup)))
            continue;
        const ItemBase* worn = GetEquippedItem(location);
        // A two-handed weapon in the primary hand also occupies the secondary one, so nothing can
        // be added there.
        if (location == EquipedLocation::HandSecondary && TwoHanded(GetEquippedItem(EquipedLocation::HandPrimary)))
            return -1;
        // The reverse case: a two-handed weapon needs the secondary hand empty, and nothing is
        // taken off to make room.
        if (location == EquipedLocation::HandPrimary && TwoHanded(item) &&
            GetEquippedItem(EquipedLocation::HandSecondary))
            return -1;
        // A one-handed and a two-handed weapon are not weighed against each other by value.
        if (location == EquipedLocation::HandPrimary && worn && TwoHanded(worn) != TwoHanded(item))
            continue;
        // An empty slot wins at once, even over a weaker item found in the slot before it.
        if (!worn)
            return location;
        const int wornValue = worn->GetValue(true);
        // Seeks the least valuable worn item that the new one beats. A ring worth 50 against worn
        // rings of 40 and 30 replaces the 30. An equal value is not replaced.
        if (wornValue < newValue && (best == kNoLocation || wornValue < bestValue))
        {
            best = location;
            bestValue = wornValue;
        }
    }
    return best;
}

void Recruit::SetActivity(int level)
{
    activityLevel = level;
    if (Covenant* covenant = GetCovenant())
        covenant->OnMemberActivity(level, GetActor());
}

// The level is chosen on first use. It can stay negative when there is no actor or world, or when
// no level fits, so callers must allow for that.
int Recruit::GetActivityLevel()
{
    if (activityLevel < 0)
        ChangeLevel(0);
    return activityLevel;
}

// Moves the activity to a level whose monsters suit the present difficulty plus delta. While no
// level is set, the member's own level is the starting point; after that it is the monster level
// of the current one. Each early return leaves the activity as it was.
void Recruit::ChangeLevel(int delta)
{
    int base = 1;
    if (activityLevel < 0)
    {
        const Actor* attached = GetActor();
        if (!attached)
            return;
        base = attached->GetStat(CharacterStat::Level);
    }
    else if (const Level* level = g_world ? g_world->GetLevel(activityLevel) : nullptr)
        base = level->monsterLevel;
    // Never below 1: from monster level 12, +1 aims at 13, while -1 from level 1 still aims at 1.
    const int target = std::max(1, base + delta);
    if (!g_world)
        return;
    const float fraction = g_random ? g_random->Float(0) : 0.0f;
    const int picked = g_world->PickLevelForMonsterLevel(target, fraction, false, -1, -1);
    if (picked < 0)
        return;
    // The covenant can refuse the move; a record without a covenant has nobody to ask.
    if (const Covenant* covenant = GetCovenant();
        covenant && !covenant->MayMoveMemberActivity(activityLevel, picked, GetActor()))
        return;
    SetActivity(picked);
}

// Counts unbroken runs, since either result resets the other's count. If three successes were
// needed, two successes, a failure and a success would leave the run at 1.
void Recruit::RecordOutcome(bool success)
{
    if (success)
    {
        ++successStreak;
        failureStreak = 0;
    }
    else
    {
        ++failureStreak;
        successStreak = 0;
    }
    if (successStreak >= kSuccessesToRaise)
    {
        // Both counts start over before the change, even if ChangeLevel then finds no level or is
        // refused, so the next attempt needs a full new run.
        successStreak = failureStreak = 0;
        ChangeLevel(+1);
    }
    else if (failureStreak >= kFailuresToLower)
    {
        successStreak = failureStreak = 0;
        ChangeLevel(-1);
    }
}

// Although const, it updates the record through the cast, so the stored copy changes as a side
// effect. The hero mark follows the base record, and Read takes it back in that order.
void Recruit::Write(MessageBuffer& buffer) const
{
    // The record on file is the member as it stands now, with the ties it can find again: those to
    // fellow members.
    auto* self = const_cast<Recruit*>(this);
    self->CopyFromActor(GetActor());
    std::erase_if(self->relationships, [](const Relationship& r) { return r.member < 0; });
    RecruitBase::Write(buffer);
    buffer.WriteBool(hero);
}

bool Recruit::Read(int version, MessageBuffer& buffer, const std::string& source)
{
    // When the base record fails, the hero mark is neither read nor changed.
    if (!RecruitBase::Read(version, buffer, source))
        return false;
    hero = buffer.ReadBool();
    return true;
}

// Writes the live actor's values directly and leaves the record unchanged, unlike Write. For a
// member with no actor, the definition, stats, inventory, infection, insanity, morale and post
// come from the record, while the entity id is -1 and the lists go out empty.
void Recruit::Save(MessageBuffer& buffer) const
{
    const Actor* a = GetActor();
    buffer.WriteInt(a ? (a->GetEntry() ? a->GetEntry()->Id() : -1) : definition);
    buffer.WriteInt(a ? a->rarity : rarity);
    (a ? a->stats : stats).Write(buffer);
    if (InventoryBase* items = a ? a->inventory : inventory.get())
        items->Write(buffer, false);
    else
        buffer.WriteInt(0);
    buffer.WriteInt(a ? a->entityId : -1);
    // Kept between calls: every message writes every member.
    thread_local std::vector<int> ids;
    thread_local std::vector<Relationship> copies;
    // The vectors outlive the call and the collectors run only with an actor. Without this
    // clearing, a member who is not in play would be written with the lists of the member before
    // him.
    ids.clear();
    copies.clear();
    if (a)
        CollectEnhancements(*a, ids);
    WriteIds(buffer, ids);
    ids.clear();
    if (a)
        CollectPersonalities(*a, ids);
    WriteIds(buffer, ids);
    if (a)
        buffer.WriteUInt(a->nameSeed);
    else
        buffer.WriteInt(0);
    ids.clear();
    if (a)
        CollectSkills(*a, ids);
    WriteIds(buffer, ids);
    if (a)
        CollectRelationships(*a, copies);
    WriteRelationships(buffer, copies);
    const uint32_t infection = a ? a->flags : infectionFlags;
    for (uint32_t bit : kInfectionBits)
        buffer.WriteBool((infection & bit) != 0);
    buffer.WriteFloat(a ? a->insanity : insanity);
    buffer.WriteFloat(a ? a->morale : morale);
    const WorldPos2& post = a ? a->guardPosition : guardPost;
    buffer.WriteInt(post.cell);
    buffer.WriteFloat(post.x);
    buffer.WriteFloat(post.y);
    buffer.WriteInt(activity);
    buffer.WriteBool(equipmentLocked);
    buffer.WriteBool(away);
}

// Fills the record as it reads and gives up at the first damage, so after false the record may be
// half filled and must not be used.
bool Recruit::Load(MessageBuffer& buffer, const std::string& source)
{
    const char* from = source.empty() ? "a connecting player's covenant" : source.c_str();
    definition = buffer.ReadInt();
    rarity = buffer.ReadInt();
    if (!stats.Read(buffer) || !inventory || !inventory->Read(buffer, false, false, 0))
    {
        PrintError(FormatString("Damaged member record in %s: its stats or inventory\n", from));
        return false;
    }
    // A failed list stops the reading of the ones after it, because the buffer's position can no
    // longer be relied on.
    bool listsFit = ReadIds(buffer, enhancements) && ReadIds(buffer, personalities);
    nameSeed = buffer.ReadUInt();
    listsFit = listsFit && ReadIds(buffer, skillEntryIds);
    // The count is -1 when an earlier list failed, which takes the same error path as a count that
    // does not fit.
    const int count = listsFit ? BeginRecordArrayRead(buffer, kMaxListEntries, kRelationshipBitsPacked,
                                                      kRelationshipBytes)
                               : -1;
    relationships.resize(std::size_t(std::max(0, count)));
    for (Relationship& r : relationships)
    {
        r.opinion = buffer.ReadFloat();
        r.kind = buffer.ReadInt();
        r.status = buffer.ReadInt();
        r.member = buffer.ReadInt();
    }
    // Closes the array only if it was begun above.
    if (listsFit)
        EndRecordArray(buffer);
    if (count < 0)
    {
        PrintError(FormatString("Damaged member record in %s: a list longer than the data\n", from));
        return false;
    }
    // The fixed tail: four infection bits, insanity, morale, the post, away, focus and the lock.
    const int64_t tailBits = buffer.bitPacked ? kTailBitsPacked : kTailBitsBytes;
    // Checked once for the whole tail, so the reads below need no checks of their own.
    if (buffer.RemainingBits() < tailBits)
    {
        PrintError(FormatString("Damaged member record in %s: it ends early\n", from));
        return false;
    }
    infectionFlags = 0;
    for (uint32_t bit : kInfectionBits)
        if (buffer.ReadBool())
            infectionFlags |= bit;
    insanity = buffer.ReadFloat();
    morale = buffer.ReadFloat();
    guardPost.cell = buffer.ReadInt();
    guardPost.x = buffer.ReadFloat();
    guardPost.y = buffer.ReadFloat();
    guardPost.valid = true;
    away = buffer.ReadBool();
    activity = buffer.ReadInt();
    equipmentLocked = buffer.ReadBool();
    return true;
}

// Needs the record's actor and the other members' actors in place, so call it after they have been
// created. It sets only this member's side of a tie; the other's side comes from his own record.
void Recruit::RestoreRelationships()
{
    Actor* holder = GetActor();
    const Covenant* covenant = GetCovenant();
    if (!holder || !covenant)
        return;
    for (const Relationship& copy : relationships)
    {
        const Actor* other = covenant->GetMemberSlotEntity(copy.member);
        if (!other)
            continue; // the other is not in play: nothing to point at
        if (RelationshipRecord* record = GetRelationshipRecord(holder, other, true))
        {
            record->opinion = copy.opinion;
            record->kind = copy.kind;
            record->status = copy.status;
        }
    }
}
