/*
 * Keeps the client's mirror of one server entity. ReadBaseUpdate reads the fields common to all
 * kinds and ReadUpdate the part that depends on the kind; both keep the raw values in record and
 * copy what the client works with into live members. The database entry steers the rest: when it
 * changes, InitFromDatabase rebuilds flags, look, radius and class from it, and ReadUpdate picks
 * its part by it, so the entry must be current before that part is read. The appearance seed then
 * settles the random name, head, scale and spin.
 */
#include "client/EntityClient.h"
#include "client/player/StatusEffectClient.h"

#include "client/GameClient.h"
#include "client/LocalPlayerAccess.h"
#include "client/ProjectileBeam.h"

#include "net/RecordArray.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "content/NameGenerator.h"
#include "content/ShaderHandles.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/math/Angles.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/SkillDefinition.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "content/ResourceManager.h"

#include <algorithm>
#include <cstdio>
#include "client/Client.h"
#include "content/Skin.h"
#include "render/GraphicsSystem.h"

namespace
{
// Animation priorities of a replayed server animation: gates keep theirs low, so any local animation
// may take over.
constexpr int kGateAnimationPriority = 2;
constexpr int kEntityAnimationPriority = 14;
// The solid type of a pet, so that its owner walks through it.
constexpr int kPetSolidType = 5;

// Three separate statements fix the wire order of cell, x, y; as arguments of a single call, C++
// would leave the order of the reads open.
void ReadPos(MessageBuffer& buffer, int& cell, float& x, float& y)
{
    cell = buffer.ReadInt();
    x = buffer.ReadFloat();
    y = buffer.ReadFloat();
}
} // namespace

// Optional hook, null unless installed. ReadUpdate calls it after storing a gate's destination, so
// the callee already sees the new values on the entity.
void (*EntityClient::onGateRecord)(EntityClient* entity, const WorldPos2& destination) = nullptr;

EntityClient::EntityClient() = default;
EntityClient::~EntityClient() = default;

// The equipment locations of the sentient part's ten items: head, shoulders, chest to feet, both hands.
const int EntityClient::kReplicatedEquipmentLocations[EntityClient::kReplicatedEquipment] = {0, 2, 4,  5,  6,
                                                                                              7, 8, 9, 14, 15};

bool EntityClient::IsGate() const
{
    return GetEntry() && DatabaseEntry::GetBool(GetEntry(), "Gate");
}

// Besides entities flagged by their entry, anything that could be attacked but is not hostile
// counts as a pet. The answer can therefore change when canAttack does.
bool EntityClient::IsPet() const
{
    return isPetFlag || (canAttack && !IsHostile(false));
}

// Without an entry the kind sent along decides; with one, its type name and gate key do. The
// result fixes which fields ReadUpdate takes from the buffer, so it has to agree with what the
// sender wrote.
EntityRecordPart EntityClient::PartFor(int kind) const
{
    const DatabaseEntry* entry = GetEntry();
    if (!entry || !g_database)
        return EntityRecordPartForKind(kind);
    return EntityRecordPartForType(g_database->TypeName(DatabaseEntry::GetTypeId(entry)), IsGate());
}

// The order and widths of the reads are the wire format: moving, adding or dropping one misreads
// everything after it.
bool EntityClient::ReadBaseUpdate(MessageBuffer& buffer)
{
    EntityRecordFields& f = record;
    f.entryId = buffer.ReadInt();
    // -1 stands for no entry on both sides. Setting the entry only on a change spares the model,
    // precache and flag work on ordinary updates, and doing it first lets IsGate and IsPet further
    // down judge by the new entry.
    if (f.entryId != (GetEntry() ? GetEntry()->Id() : -1))
        SetEntryById(f.entryId);
    f.flags = buffer.ReadUInt();
    flags = f.flags;
    f.solid = buffer.ReadBool();
    solid = f.solid;
    f.covenantIndex = buffer.ReadInt();
    SetCovenantIndex(f.covenantIndex);
    ReadPos(buffer, f.positionCell, f.positionX, f.positionY);
    netPosition.SetValid(WorldPos2(f.positionCell, f.positionX, f.positionY));
    // The received place is kept in any case, but it is passed on as a movement target only once
    // hasNetPosition is set. SnapToReceived can later take it from netPosition; the facing below
    // follows the same rule.
    if (hasNetPosition)
        SetNetPosition(netPosition);
    ReadPos(buffer, f.destinationCell, f.destinationX, f.destinationY);
    destination.SetValid(WorldPos2(f.destinationCell, f.destinationX, f.destinationY));
    // Entity numbers travel in 13 bits here and in the projectile part; the tag beside each one
    // takes a full read.
    f.parentNumber = buffer.ReadInt(13);
    parentEntity = f.parentNumber;
    f.parentTag = buffer.ReadInt();
    parentAttachPoint = f.parentTag;
    for (float& c : f.lightColor)
        c = buffer.ReadFloat();
    f.lightFalloff = buffer.ReadFloat();
    SetLight(f.lightColor, f.lightFalloff);
    f.lightType = buffer.ReadInt();
    lightType = f.lightType;
    for (int i = 0; i < 3; ++i)
        lightOffset[i] = f.lightOffset[i] = buffer.ReadFloat();
    const int oldModel = f.model;
    f.model = buffer.ReadInt();
    // Only a changed, non-negative index is looked up among the shared handles. A negative one
    // leaves the model chosen from the entry in place.
    if (f.model != oldModel && f.model >= 0 && g_client)
        if (const ResourceHandle* shared = g_client->GetSharedHandle(f.model); shared && shared->IsValid())
            SetModelHandle(*shared);
    f.health = buffer.ReadInt();
    SetHealth(f.health);
    f.maxHealth = buffer.ReadInt();
    maxHealth = f.maxHealth;
    // Health comes before its maximum in the record, so the cap has to wait until both are read:
    // 120 of 100 becomes 100 here, while record keeps the 120.
    if (maxHealth < health)
        health = maxHealth;
    f.animation = buffer.ReadInt();
    f.animationMode = int(buffer.ReadUInt(2));
    f.animationCounter = buffer.ReadInt();
    // The counter lets the server replay an animation that is already current: animation 7 with
    // counter 3 followed by 7 with counter 4 restarts it, a repeated counter 3 does not. A
    // different animation needs no restart flag.
    const bool restart = f.animation == currentAnimation && f.animationCounter != animationCounter;
    PlayAnimationByIndex(f.animation, IsGate() ? kGateAnimationPriority : kEntityAnimationPriority,
                         f.animationMode, restart, false);
    animationCounter = f.animationCounter;
    f.facing = buffer.ReadFloat();
    netFacing = f.facing;
    if (hasNetPosition)
        SetNetFacing(netFacing);
    f.scale = buffer.ReadFloat();
    scale = f.scale;
    f.opacity = buffer.ReadFloat();
    opacity = f.opacity;
    buffer.ReadBoolVector(f.surfaceVisibility, true);
    f.easyToFind = buffer.ReadBool();

    // Three ints per effect: a flag and 16 bits each at least.
    const int count = BeginRecordArrayRead(buffer, kMaxStatusEffects, 3 * 17, 3 * 4);
    // A negative count means the array was refused. The loop then reads nothing, the effect list
    // ends up empty and the caller gets false, but EndRecordArray still has to run to match the
    // begin.
    const bool ok = count >= 0;
    f.statusEffects.clear();
    for (int i = 0; ok && i < count; ++i)
    {
        ReplicatedStatusEffect e;
        e.entryId = buffer.ReadInt();
        e.level = buffer.ReadInt();
        e.secondsLeft = buffer.ReadInt();
        f.statusEffects.push_back(e);
    }
    EndRecordArray(buffer);
    SyncStatusEffects();
    // Comes after the entry has been applied, since ReadEntryFlags may set solidType from the
    // entry and would otherwise undo the pet's.
    if (IsPet())
        solidType = kPetSolidType;
    return ok;
}

bool EntityClient::ReadUpdate(MessageBuffer& buffer, int kind)
{
    EntityRecordFields& f = record;
    // Some parts are prefixes of others: an actor is sent as a sentient plus its own fields, and a
    // chest as two fields followed by a door's. The shared case labels rely on that order.
    const EntityRecordPart part = PartFor(kind);
    switch (part)
    {
    case EntityRecordPart::Sentient:
    case EntityRecordPart::Actor:
        for (int& e : f.equipment)
            e = buffer.ReadInt();
        // Position in the array selects the location, so the third id, at index 2, goes to
        // location 4.
        for (int i = 0; i < kReplicatedEquipment; ++i)
            SetEquipmentVisual(f.equipment[i], kReplicatedEquipmentLocations[i], false);
        for (int* v : {&f.power, &f.maxPower, &f.shields, &f.maxShields, &f.armorPlating, &f.maxArmorPlating})
            *v = buffer.ReadInt();
        if (part == EntityRecordPart::Sentient)
            break;
        {
            // The old speeds are saved before the reads overwrite them, so the animation speed is
            // recomputed only when one of the two has changed.
            const int oldAttack = f.attackSpeed, oldSkill = f.skillSpeed;
            f.moveSpeed = buffer.ReadInt();
            f.fullEquipmentAccess = buffer.ReadBool();
            f.rarity = buffer.ReadInt();
            buffer.ReadInts(f.quests);
            f.appearanceSeed = buffer.ReadUInt();
            if (f.appearanceSeed != appearanceSeed)
                SetAppearanceSeed(f.appearanceSeed);
            for (int* v : {&f.level, &f.money, &f.happiness, &f.attackSpeed, &f.skillSpeed})
                *v = buffer.ReadInt();
            f.busy = buffer.ReadBool();
            f.hull = buffer.ReadInt();
            f.dynamicDialog = buffer.ReadBool();
            if (f.attackSpeed != oldAttack || f.skillSpeed != oldSkill)
                UpdateAnimationSpeed();
        }
        break;
    case EntityRecordPart::Item:
    case EntityRecordPart::Money:
    case EntityRecordPart::QuestItem:
        f.linkedEntry = buffer.ReadInt();
        f.quantity = buffer.ReadInt();
        f.itemQuality = buffer.ReadInt();
        f.itemValue = buffer.ReadInt();
        f.identified = buffer.ReadBool();
        // A money entity's amount rides in the first field.
        quantity = part == EntityRecordPart::Money ? f.linkedEntry : f.quantity;
        // A dropped item is shown through its own entry, with -1 passed when it has none.
        SetEquipmentVisual(GetEntry() ? GetEntry()->Id() : -1, 0, true);
        break;
    case EntityRecordPart::Projectile:
        f.active = buffer.ReadBool();
        f.owner = buffer.ReadInt(13);
        f.ownerTag = buffer.ReadInt();
        f.target = buffer.ReadInt(13);
        f.targetTag = buffer.ReadInt();
        ReadPos(buffer, f.targetCell, f.targetX, f.targetY);
        f.elevation = buffer.ReadFloat();
        // Runs after the whole part is read, because the beam needs the owner, the target and the
        // fallback position together.
        ApplyProjectileBeam();
        break;
    case EntityRecordPart::Chest:
        f.usable = buffer.ReadBool();
        f.displayName = buffer.ReadString();
        [[fallthrough]];
    case EntityRecordPart::Door:
        f.locked = buffer.ReadBool();
        f.lockPickChance = buffer.ReadFloat();
        f.trapPerceptionChance = buffer.ReadFloat();
        f.trapEntry = buffer.ReadInt();
        f.disarmChance = buffer.ReadFloat();
        break;
    case EntityRecordPart::Gate:
        ReadPos(buffer, f.gateCell, f.gateX, f.gateY);
        gateDestination.SetValid(WorldPos2(f.gateCell, f.gateX, f.gateY));
        // A negative cell means the gate leads nowhere yet. The hook below is called in that case
        // too, so it has to cope with such a destination.
        gateDestinationValid = f.gateCell >= 0;
        if (onGateRecord)
            onGateRecord(this, gateDestination);
        break;
    case EntityRecordPart::None:
        break;
    }
    return true;
}

// An inactive projectile gets -1 for both ends and their tags, which drops ends left from an
// earlier update, and UpdateProjectileBeam is still called so that it learns of the change.
void EntityClient::ApplyProjectileBeam()
{
    const EntityRecordFields& f = record;
    beamSource = f.active ? f.owner : -1;
    beamSourceTag = f.active ? f.ownerTag : -1;
    beamTarget = f.active ? f.target : -1;
    beamTargetTag = f.active ? f.targetTag : -1;
    beamFallback = WorldPos2(f.targetCell, f.targetX, f.targetY);
    UpdateProjectileBeam(*this, f.active);
}

// Puts the entity at the last received place and facing at once. facing keeps the value as
// received while yaw takes the normalized angle, and moving is cleared last so that no movement
// carries on from before the jump.
void EntityClient::SnapToReceived()
{
    position.SetValid(netPosition);
    facing = netFacing;
    yaw = NormalizeAngle360(facing);
    SetNetPosition(netPosition);
    moving = false;
}

// Start and target are both set to the held place, so an interrupted move leaves no distance to
// cover.
void EntityClient::HoldPosition(const WorldPos2& p)
{
    SetPosition(p);
    moveStart = moveTarget = p;
    moving = false;
}

void EntityClient::OnEntryChanged(DatabaseEntry* entry)
{
    EntityBase::OnEntryChanged(entry);
    InitFromDatabase();
}

void EntityClient::InitFromDatabase()
{
    const DatabaseEntry* entry = GetEntry();
    archetype = nullptr;
    monsterType = nullptr;
    randomNameFile.clear();
    descriptionFile.clear();
    npcTitle.clear();
    // Back to -1 so that SetCharacterClass does not take the new entry's class for the one already
    // set and return early; the previous entry may have had the same index.
    classIndex = -1;
    characterClass = nullptr;
    const std::string type = entry && g_database ? g_database->TypeName(DatabaseEntry::GetTypeId(entry)) : "";
    // A number the server gives to another entity must not keep the last one's body.
    radius = 0.0f;
    // This first pass runs with archetype still null, which turns the archetype flags such as
    // isNpc and canMove off and so clears what the last entity left.
    ReadEntryFlags();
    std::string look = entry ? DatabaseEntry::GetString(entry, "ModelName") : std::string();
    if (entry && g_database && g_gameData && g_database->TypeName(DatabaseEntry::GetTypeId(entry)) == "MonsterType")
    {
        const MonsterArchetype* a =
            g_gameData->FindMonsterArchetype(DatabaseEntry::GetString(entry, "Archetype"));
        const MonsterType* m = g_gameData->FindMonsterTypeByEntryId(entry->Id());
        // Both definitions are needed. If either is missing, the entity keeps the look named by
        // its entry and has no class, archetype or random name file.
        if (a && m)
        {
            archetype = a;
            monsterType = m;
            // Called before the radius and look are settled, since it sets the class's own radius
            // and model: the archetype's radius replaces the first below, and SetEntryModel the
            // second.
            SetCharacterClass(a->ClassIndex);
            // The monster type's own file wins and the archetype's fills in; the text file follows
            // the same rule.
            randomNameFile = !m->RandomNameFile.empty() ? m->RandomNameFile : a->RandomNameFile;
            descriptionFile = !m->TextFile.empty() ? m->TextFile : a->TextFile;
            npcTitle = m->NpcTitle;
            radius = a->Radius;
            // The second pass reads the archetype's flags now that it is known. canAttack also
            // switches from the entry's own key to the archetype's two.
            ReadEntryFlags();
            for (const std::string* sound : {&a->OnSightSound, &a->IdleSound, &a->PainSound})
                PrecacheResource(*sound);
            // Skills of the archetype and of the type are both requested, since one does not
            // replace the other here.
            PrecacheSkills(a->Skill);
            PrecacheSkill(a->DeathSkill);
            PrecacheSkills(m->Skill);
            PrecacheSkill(m->DeathSkill);
            PrecacheResources(a->precache);
            PrecacheResources(m->precache);
            // The server loads no actor models, so its record names none: the mirror takes its look
            // from the keys the server's actor chose from (the type's model, the first of its random
            // ones, else the archetype's).
            look = !m->ModelName.empty()           ? m->ModelName
                   : !m->RandomModelName.empty() ? m->RandomModelName.front()
                                                 : a->ModelName;
        }
    }
    // A class's body is its entry's "Radius" too, so the entry's own key covers every other kind.
    if (radius == 0.0f && entry)
        radius = DatabaseEntry::GetFloat(entry, "Radius");
    // record survives a change of entry, so without this a monster would start with the level of
    // the entity that held the slot before.
    if (type == "MonsterType")
        record.level = 0;
    // Must come before the class branch: SetCharacterClass puts the class's model on top of the
    // one the entry names.
    SetEntryModel(look);
    if (type == "Class" && g_gameData)
    {
        // Index 0 when the entry names no class of the list.
        int index = 0;
        // The class is found by name, then its index by comparing pointers along the list, which
        // ends at the first null.
        const CharacterClass* found = g_gameData->FindCharacterClass(entry->Name());
        for (int i = 0; const CharacterClass* c = g_gameData->GetCharacterClass(i); ++i)
            if (found && c == found)
                index = i;
        SetCharacterClass(index);
    }
}

void EntityClient::SetCharacterClass(int index)
{
    // Returning early for the same index also protects a model or radius set after the class from
    // being overwritten by a repeated call.
    if (index == classIndex)
        return;
    classIndex = index;
    characterClass = g_gameData ? g_gameData->GetCharacterClass(index) : nullptr;
    // Outside the class list nothing can be read: the model and radius stay.
    if (!characterClass)
        return;
    if (!characterClass->ModelName.empty())
        SetModel(characterClass->ModelName);
    radius = characterClass->Radius;
}

void EntityClient::PrecacheResource(const std::string& name)
{
    if (name.empty() || !g_resourceManager)
        return;
    // The handle is placed in the entity's own list first and the request then fills it there, so
    // it lives on after this call.
    precached.emplace_back();
    // Content names models as a model is set ("Effects/hit.mdl" for "Models/Effects/hit.mdl").
    if (HasExtension(name, "mdl"))
    {
        std::string path;
        FileSystem::MakeAssetPath("Models", name, path);
        g_resourceManager->Request(path, precached.back());
        return;
    }
    g_resourceManager->Request(name, precached.back());
}

void EntityClient::PrecacheResources(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        PrecacheResource(name);
}

// Requests what a skill would show when used: its two effects and, if it fires a projectile, that
// entry's model, explosion and own precache list. An unknown skill or projectile name is passed
// over quietly.
void EntityClient::PrecacheSkill(const std::string& name)
{
    const SkillDefinition* skill = g_gameData && !name.empty() ? g_gameData->FindSkill(name) : nullptr;
    if (!skill)
        return;
    PrecacheResource(skill->AreaEffect);
    PrecacheResource(skill->TargetEffect);
    if (skill->Projectile.empty() || !g_database)
        return;
    const DatabaseEntry* projectile = g_database->FindEntry(skill->Projectile);
    if (!projectile)
        return;
    PrecacheResource(DatabaseEntry::GetString(projectile, "ModelName"));
    PrecacheResource(DatabaseEntry::GetString(projectile, "ExplosionName"));
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(projectile, "precache", names);
    PrecacheResources(names);
}

void EntityClient::PrecacheSkills(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        PrecacheSkill(name);
}

// Finds the spouse among the recruits of the local player's covenant, so an entity of another
// covenant, or one that is no recruit, gets null.
EntityClient* EntityClient::GetFamilyMember() const
{
    const PlayerCovenantClient* covenant = g_client ? g_client->m_playerCovenant : nullptr;
    if (!covenant || covenantIndex < 0 || covenantIndex != covenant->index || !g_gameClient)
        return nullptr;
    const int own = covenant->FindRecruitIndex(this);
    const RecruitBase* self = own >= 0 ? covenant->GetRecruit(own) : nullptr;
    if (!self)
        return nullptr;
    // The smaller of the two limits applies: a general maximum of 20 and a covenant maximum of 12
    // search slots 0 to 11.
    const int limit = g_gameData ? std::min(g_gameData->MaxRecruits, covenant->GetMaxRecruits())
                                 : covenant->GetMaxRecruits();
    constexpr int kSpouse = 1;
    for (int i = 0; i < limit; ++i)
    {
        // The slot number i is also what the relationship is asked by, so empty slots are skipped
        // without renumbering the others.
        const RecruitClient* other = covenant->GetRecruitSlot(i);
        if (other && other != self && self->GetRelationshipKind(i) == kSpouse)
            return g_gameClient->GetEntity(other->entityId);
    }
    return nullptr;
}

// Both seeds are added so that a couple shares one name whichever of the two is asked: 1000 + 234
// and 234 + 1000 both generate from 1234. Without a spouse the name stays empty.
std::string EntityClient::GetFamilyLastName() const
{
    const EntityClient* spouse = GetFamilyMember();
    std::string name;
    if (spouse && g_nameGenerator)
        g_nameGenerator->Generate(name, "npcsLast", int(spouse->appearanceSeed + appearanceSeed));
    return name;
}

void EntityClient::SetEntryModel(const std::string& name)
{
    // A slot the server gives to another entity (or a new world) must not keep the last one's model.
    if (!name.empty())
        SetModel(name);
    else if (!modelName.empty())
    {
        SetModelHandle(ResourceHandle());
        ReleaseModelHandle();
    }
}

void EntityClient::ReadEntryFlags()
{
    const DatabaseEntry* entry = GetEntry();
    const DatabaseEntry* arch = archetype ? archetype->Entry : nullptr;
    // Both helpers answer false when their source is null, so the flags need no checks of their
    // own and a rerun without an entry or archetype switches them off.
    auto key = [entry](const char* name) { return entry && DatabaseEntry::GetBool(entry, name); };
    auto archKey = [arch](const char* name) { return arch && DatabaseEntry::GetBool(arch, name); };
    isNpc = archKey("Npc");
    npcType = archetype ? archetype->NpcType : 0;
    npcGhost = archKey("NpcGhost");
    npcRenegade = archKey("NpcRenegade");
    npcPrisoner = archKey("NpcPrisoner");
    npcCursed = archKey("NpcVeysCursed");
    npcThief = archKey("NpcThief");
    canRepairItems = archKey("CanRepairItems");
    isInanimate = archKey("Inanimate");
    canMove = archKey("CanMove");
    storeInWorldMap = archKey("StoreInWorldMap");
    // The archetype's radius goes first; 0 is taken as not given and falls back to the entry's.
    selectRadius = arch ? DatabaseEntry::GetFloat(arch, "SelectRadius") : 0.0f;
    if (selectRadius == 0.0f && entry)
        selectRadius = DatabaseEntry::GetFloat(entry, "SelectRadius");
    isGuardVendor = key("GuardVendor");
    talks = key("Talks");
    isPlayerStash = key("PlayerStash");
    isSharedStash = key("SharedStash");
    alwaysShowOnRadar = key("AlwaysShowOnRadar");
    useMapShaderWhenSolid = key("UseMapShaderWhenSolid");
    alwaysUseMapShader = key("AlwaysUseMapShader");
    useDefaultMapShader = key("UseDefaultMapShader");
    blocksSight = key("BlocksSight");
    if (entry && DatabaseEntry::FindField(entry, "SolidType"))
        solidType = SolidTypeFromName(DatabaseEntry::GetString(entry, "SolidType"));
    // Zeroed before parsing because sscanf leaves unmatched values alone: "32 64" fills both,
    // while "32" sets the first and leaves the second at 0.
    selectSize[0] = selectSize[1] = 0.0f;
    if (const std::string size = entry ? DatabaseEntry::GetString(entry, "SelectSize") : std::string(); !size.empty())
        std::sscanf(size.c_str(), "%f %f", &selectSize[0], &selectSize[1]);
    selectSizeMult = entry ? DatabaseEntry::GetFloat(entry, "SelectSizeMult") : 0.0f;
    // A missing multiplier reads as 0, which would shrink the selection to nothing, so it becomes
    // 1.
    if (selectSizeMult == 0.0f)
        selectSizeMult = 1.0f;
    animationPaused = key("DontAnimate");
    if (const std::string shader = entry ? DatabaseEntry::GetString(entry, "MapShader") : std::string();
        !shader.empty() && g_shaderHandles)
        g_shaderHandles->SetShaderHandle(shader, mapShader, 5);
    // A speed is drawn between the two limits: with 10 and 30, a draw of 0.25 gives 10 + 0.25 * 20
    // = 15. These draws use generator 0, apart from the seeded generator 3 of SetAppearanceSeed,
    // so they do not follow the appearance seed.
    if (g_random && entry)
    {
        auto spin = [&](const char* on, const char* low, const char* high, float& speed)
        {
            if (!key(on))
                return;
            const float a = DatabaseEntry::GetFloat(entry, low), b = DatabaseEntry::GetFloat(entry, high);
            speed = a + g_random->Float(0) * (b - a);
        };
        spin("RandomYawRotation", "MinRandomYawRotation", "MaxRandomYawRotation", yawSpeed);
        spin("RandomPitchRotation", "MinRandomPitchRotation", "MaxRandomPitchRotation", pitchSpeed);
        spin("RandomRollRotation", "MinRandomRollRotation", "MaxRandomRollRotation", rollSpeed);
    }
    isStash = key("Stash");
    isBookshelf = key("Bookshelf");
    isPedestal = key("Pedestal");
    isCraftingStation = key("CraftingStation");
    isUsable = key("UsableObject");
    isToggleUsable = key("ToggleUsableObject");
    useOnlyWhenSolid = key("UseOnlyWhenSolid");
    canAlwaysUseFromHelp = key("CanAlwaysUseFromHelp");
    isLifeStone = key("LifeStone");
    isNpcList = key("NpcList");
    isGateFlag = key("Gate");
    isTownGate = key("TownGate");
    gateType = 0;
    // The type name counts only for an entry that is a gate; otherwise the 0 set above stays.
    if (const std::string type = entry ? DatabaseEntry::GetString(entry, "GateType") : std::string();
        isGateFlag && !type.empty())
        gateType = GateTypeFromName(type);
    // Actors can be attacked when their archetype lets both the world and the player do it.
    canAttack = arch ? archKey("CanBeAttacked") && archKey("CanPlayerAttack") : key("CanAttack");
    noDirectAttack = key("NoDirectAttack");
    isTorch = entry && CompareNoCase(DatabaseEntry::GetString(entry, "ObjectType"), "Torch") == 0;
    SetLensFlare(entry ? DatabaseEntry::GetString(entry, "Lensflare") : std::string());
    isVendor = key("Vendor");
    isGambler = key("Gambler");
    isPetFlag = key("Pet");
    isSecret = key("Secret");
    // Keys phrased as a refusal are inverted, so an entity without an entry can be highlighted.
    // NoShadow, NoBlip and DontDrawIcons below work the same way.
    canHighlight = !key("DontHighlight");
    hideWhenOutOfSight = key("HideWhenOutOfSight");
    hideFromMiniMap = key("HideFromMiniMap");
    hideFromWorldMap = key("HideFromWorldMap");
    showAltHelp = key("ShowAltHelp");
    givesQuests = archKey("GivesQuests");
    canBeRescued = archKey("CanBeRescued");
    canReceiveDelivery = archKey("CanReceiveDelivery");
    canGiveDelivery = archKey("CanGiveDelivery");
    canBeEscorted = archKey("CanBeEscorted");
    // A key the archetype lacks means yes here, which archKey alone could not tell from an
    // explicit no. ItemsCanChangeSkin is read in the same way.
    canBeSelected = !arch || !DatabaseEntry::FindField(arch, "CanBeSelected") || archKey("CanBeSelected");
    canBeRecruited = archKey("CanBeRecruited");
    castsShadow = !key("NoShadow");
    hasBlip = !key("NoBlip");
    if (g_shaderHandles)
        g_shaderHandles->SetShaderHandle(entry ? DatabaseEntry::GetString(entry, "BlipTexture") : std::string(),
                                         mapIcon, 6);
    mapIconSize = entry ? DatabaseEntry::GetFloat(entry, "BlipTextureSize") : 0.0f;
    mapPriority = key("MapPriority");
    drawsIcons = !key("DontDrawIcons");
    fakeAttach = key("FakeAttach");
    dontFade = key("DontFade");
    usePlanetOutline = key("UsePlanetOutline");
    useStarbaseOutline = key("UseStarbaseOutline");
    dontShowThroughWalls = key("DontShowThroughWalls");
    itemsChangeSkin =
        !arch || !DatabaseEntry::FindField(arch, "ItemsCanChangeSkin") || archKey("ItemsCanChangeSkin");
    iconHeight = entry ? DatabaseEntry::GetFloat(entry, "IconHeight") : 0.0f;
    turnSpeed = entry ? DatabaseEntry::GetFloat(entry, "TurnSpeed") : 0.0f;
    if (!entry)
        return;
    if (const std::string skin = DatabaseEntry::GetString(entry, "SkinName"); !skin.empty())
        RequestModel(skin, skinHandle);
}

// An unchanged seed returns at once, so repeated updates neither rename the entity nor draw again.
void EntityClient::SetAppearanceSeed(uint32_t seed)
{
    if (seed == appearanceSeed)
        return;
    appearanceSeed = seed;
    if (!randomNameFile.empty() && g_nameGenerator)
        g_nameGenerator->Generate(displayName, randomNameFile, int(seed));
    if (!g_random)
        return;
    // Reseeding generator 3 makes the draws below repeatable: one seed and archetype give the same
    // head, scale and spin each time. They share one sequence, so reordering or inserting a draw
    // changes the look of existing entities.
    g_random->Seed(3, seed);
    if (!archetype)
        return;
    // -1 means the archetype has no head surface to vary. The list must also hold something, as
    // the pick is used as an index into it.
    if (archetype->HeadSurface != -1 && !archetype->randomHeadTexture.empty())
    {
        const int pick = g_random->Int(int(archetype->randomHeadTexture.size()), 3);
        SetSkinSurfaceTexture(archetype->HeadSurface, archetype->randomHeadTexture[size_t(pick)]);
    }
    // Limits of 0.9 and 1.1 with a draw of 0.5 give a scale of 1.0. Without RandomScale no number
    // is drawn, and the spin below takes the next one instead.
    if (archetype->RandomScale)
        randomScale = archetype->MinRandomScale +
                      g_random->Float(3) * (archetype->MaxRandomScale - archetype->MinRandomScale);
    // Replaces a yaw speed that ReadEntryFlags may have drawn from the entry's own limits.
    if (archetype->RandomYawRotation)
        yawSpeed = archetype->MinRandomYawRotation +
                   g_random->Float(3) * (archetype->MaxRandomYawRotation - archetype->MinRandomYawRotation);
}
