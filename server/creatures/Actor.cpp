#include "server/creatures/Actor.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/NameGenerator.h"
#include "content/ResourceManager.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/ScratchVector.h"
#include "core/Strings.h"
#include "core/math/Scalars.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterAttributes.h"
#include "gamedata/MonsterType.h"
#include "gamedata/Personality.h"
#include "gamedata/SkillDefinition.h"
#include "server/Game.h"
#include "server/creatures/BehaviorBase.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/creatures/CreatureHelpers.h"
#include "server/entities/SkillList.h"
#include "server/game/EntityOccupancy.h"
#include "world/World.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
constexpr int kEquipmentGroupSlots = InventoryBase::kEquipmentSlots; // one per EquipedLocation
constexpr int kLootGroupSlots = 8;                                   // the loot window's bag holders
// Way points of a walk most paths fit in: the storage is taken as the actor is made, so its first
// walks, which can come at any time of a steady game, take nothing from the heap.
constexpr size_t kReservedPathPoints = 64;
constexpr int kGargoyleModifier = 6; // the world modifiers of the gargoyle chance
const char* const kFamilyNameFile = "npcsLast";
constexpr float kPartnerLootFactor = 0.5f; // a covenant on a shared adventure keeps half the loot
constexpr float kLootWitnessRange = 1000.0f; // kills farther from every player leave nothing behind

// floor(x + 0.5): the rounding of the monster formulas.
int Round(float x)
{
    return int(std::floor(x + 0.5f));
}

float Uniform(float low, float high)
{
    return g_random ? g_random->Lerp(low, high) : low;
}

// An integer of [low, high], both included; low when the range is empty.
int UniformInt(int low, int high)
{
    const int span = high - low + 1;
    if (span <= 0 || !g_random)
        return low;
    // A draw of exactly 1 would give span: it counts as the top value.
    return low + std::min(int(std::floor(g_random->Float() * float(span))), span - 1);
}

int WorldDifficulty()
{
    return g_world ? g_world->difficulty : 0;
}

// A difficulty table's value for the running world; 1 for a difficulty outside it.
template <std::size_t N> float DifficultyMult(const std::array<float, N>& table)
{
    const int d = WorldDifficulty();
    return d >= 0 && d < int(N) ? table[std::size_t(d)] : 1.0f;
}

// r(V(damage) x the difficulty's damage factor); 0 without game data.
int MonsterDamage(float base, float perLevel, int level)
{
    return g_gameData ? Round(float(MonsterAttributes::GetValueAtLevel(base, perLevel, level)) *
                              DifficultyMult(g_gameData->DifficultyDamageMult))
                      : 0;
}
} // namespace

ClassInfo* Actor::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

Actor::Actor()
{
    // An actor's skills come one by one from its monster type: no class rebuilds them.
    skills->locked = true;
    // Drawn first: saved worlds and names are keyed by it.
    nameListIndex = g_random ? g_random->Next(0) : 0;
    if (g_gameData)
    {
        const int generic = g_gameData->GetGenericMonsterClassIndex();
        if (g_gameData->GetCharacterClass(generic))
            SetCharacterClass(generic, false);
    }
    for (RandomTimer* timer : {&deathTimer, &activationTimer, &sensesTimer, &hearingTimer, &knowledgeTimer,
                               &moraleTimer, &resourcesTimer})
        timers.push_back(timer);
    activationTimer.min = 0.75f;
    activationTimer.max = 1.0f;
    activationTimer.Start();
    path.points.reserve(kReservedPathPoints);
    SetGridPosition(position);
    // A creature wears what it is given and carries what its death leaves for its killer.
    if (inventory)
    {
        inventory->SetGroupSize(InventoryGroupIndex::Equipment, kEquipmentGroupSlots);
        inventory->SetGroupSize(InventoryGroupIndex::Loot, kLootGroupSlots);
    }
    AddBareEffects(RecalculateBareStats());
}

// ---------------------------------------------------------------------------------------------------
// The shared reckoning of a bare actor.

namespace
{
// Per thread: a world loads on one, and actors made on any other are made as ever.
thread_local Actor::SharedBareReckoning* g_sharedBareReckoning = nullptr;

using StreamStates = std::array<uint32_t, kRandomStreamCount>;

StreamStates TakeStreams()
{
    StreamStates states{};
    for (int s = 0; s < kRandomStreamCount; ++s)
        states[std::size_t(s)] = g_random->GetState(s);
    return states;
}

void PutStreams(const StreamStates& states)
{
    for (int s = 0; s < kRandomStreamCount; ++s)
        g_random->Seed(s, states[std::size_t(s)]);
}
} // namespace

// What a bare actor's reckoning reads (beside its own construction values, compared too) and what
// it leaves.
struct Actor::SharedBareReckoning::Kept
{
    const GameData* gameData = nullptr;
    const World* world = nullptr;
    int difficulty = 0;
    const Game* game = nullptr;
    const CharacterClass* characterClass = nullptr;
    uint64_t changeStamp = 0;
    std::vector<int> before;
    float lightIntensityBefore = 0.0f;
    std::array<float, 3> lightColourBefore{};

    // What a reckoning leaves, after the first one and after the starting effects.
    struct Reckoned
    {
        std::vector<int> stats;
        int health = 0;
        int maxHealth = 0;
        float scale = 1.0f;
        std::array<float, 3> lightColor{};
        float lightFalloff = 0.0f;

        void Take(const Actor& actor)
        {
            stats = actor.stats.values;
            health = actor.health;
            maxHealth = actor.maxHealth;
            scale = actor.scale;
            std::copy(actor.lightColor, actor.lightColor + 3, lightColor.begin());
            lightFalloff = actor.lightFalloff;
        }
        // With the actor's own starting happiness.
        void Put(Actor& actor, int happiness) const
        {
            actor.stats.values = stats;
            actor.stats.Set(CharacterStat::Happiness, happiness);
            actor.health = health;
            actor.maxHealth = maxHealth;
            actor.scale = scale;
            actor.SetLight(lightColor.data(), lightFalloff);
        }
    };
    Reckoned first;
    Reckoned withEffects;
    enum class Effects
    {
        Unknown,
        Kept,
        Refused
    };
    Effects effects = Effects::Unknown;

    bool Matches(const Actor& actor) const
    {
        return gameData == g_gameData && world == g_world && difficulty == WorldDifficulty() && game == g_game &&
               characterClass == actor.characterClass && changeStamp == DatabaseEntry::ChangeStamp() &&
               before == actor.stats.values && lightIntensityBefore == actor.lightIntensity &&
               std::equal(lightColourBefore.begin(), lightColourBefore.end(), actor.lightColour);
    }
};

Actor::SharedBareReckoning::SharedBareReckoning()
{
    if (!g_sharedBareReckoning)
        g_sharedBareReckoning = this;
}

Actor::SharedBareReckoning::~SharedBareReckoning()
{
    if (g_sharedBareReckoning == this)
        g_sharedBareReckoning = nullptr;
}

Actor::BareReckoning Actor::RecalculateBareStats()
{
    SharedBareReckoning* shared = g_sharedBareReckoning;
    if (!shared || !g_random || !g_gameData)
    {
        RecalculateStats(true);
        return BareReckoning::Alone;
    }
    if (const SharedBareReckoning::Kept* kept = shared->m_kept.get(); kept && kept->Matches(*this))
    {
        // The one draw of the reckoning, at its place among the streams.
        kept->first.Put(*this, g_gameData->RollStartingHappiness());
        ++shared->m_copies;
        return BareReckoning::Copied;
    }
    auto kept = std::make_unique<SharedBareReckoning::Kept>();
    kept->gameData = g_gameData;
    kept->world = g_world;
    kept->difficulty = WorldDifficulty();
    kept->game = g_game;
    kept->characterClass = characterClass;
    kept->changeStamp = DatabaseEntry::ChangeStamp();
    kept->before = stats.values;
    kept->lightIntensityBefore = lightIntensity;
    std::copy(lightColour, lightColour + 3, kept->lightColourBefore.begin());
    const StreamStates start = TakeStreams();
    RecalculateStats(true);
    const StreamStates end = TakeStreams();
    // Kept only when the starting happiness was its one draw and stands as drawn: replayed from the
    // same streams, the roll must give the same value and leave the streams where the reckoning did.
    PutStreams(start);
    const int happiness = g_gameData->RollStartingHappiness();
    const bool oneDraw = TakeStreams() == end && happiness == stats.Get(CharacterStat::Happiness);
    PutStreams(end);
    if (!oneDraw)
        return BareReckoning::Alone;
    kept->first.Take(*this);
    shared->m_kept = std::move(kept);
    return BareReckoning::Kept;
}

void Actor::AddBareEffects(BareReckoning reckoning)
{
    constexpr const char* kRegen = "StatusEffectBasicRegen";
    SharedBareReckoning::Kept* kept = g_sharedBareReckoning ? g_sharedBareReckoning->m_kept.get() : nullptr;
    using Effects = SharedBareReckoning::Kept::Effects;
    if (reckoning == BareReckoning::Copied && kept && kept->effects == Effects::Kept)
    {
        // The effects are made as ever (their own draws included); only their reckoning is copied.
        const int happiness = GetStat(CharacterStat::Happiness);
        holdStatReckoning = true;
        AddStatusEffectByName(kRegen, this, 1, 0);
        holdStatReckoning = false;
        kept->withEffects.Put(*this, happiness);
        return;
    }
    const int happiness = GetStat(CharacterStat::Happiness);
    AddStatusEffectByName(kRegen, this, 1, 0);
    if (reckoning == BareReckoning::Kept && kept && kept->effects == Effects::Unknown)
    {
        // Only while the happiness passes the reckoning unchanged can each copy put its own in.
        kept->effects = GetStat(CharacterStat::Happiness) == happiness ? Effects::Kept : Effects::Refused;
        if (kept->effects == Effects::Kept)
            kept->withEffects.Take(*this);
    }
}

Actor::~Actor()
{
    ClearHateList();
    currentBehavior = nullptr;
    for (BehaviorBase* behavior : behaviors)
        delete behavior;
    behaviors.clear();
    ClearRelationships();
}

void Actor::ClearRelationships()
{
    relationships.clear(); // each record's pointer lets go of its sentient
}

int Actor::GetReplicatedKind() const
{
    return ReplicatedKind::Actor;
}

bool Actor::IsInanimate() const
{
    return archetype && archetype->Inanimate;
}

bool Actor::IsNpc() const
{
    return archetype && archetype->Npc;
}

bool Actor::IsSecretMonster() const
{
    return (archetype && DatabaseEntry::GetInt(archetype->Entry, "SecretMonster") != 0) ||
           (monsterType && DatabaseEntry::GetInt(monsterType->Entry, "SecretMonster") != 0);
}

void Actor::CollectChatLines()
{
    chatNames.clear();
    if (monsterType)
        chatNames.insert(chatNames.end(), monsterType->NpcChats.begin(), monsterType->NpcChats.end());
    if (archetype)
        chatNames.insert(chatNames.end(), archetype->NpcChats.begin(), archetype->NpcChats.end());
    for (const Personality* personality : personalities)
        if (personality)
            chatNames.insert(chatNames.end(), personality->NpcChats.begin(), personality->NpcChats.end());
}

void Actor::CollectNearby(PathObstacleSink& grid, float halfWidth, float halfHeight, int solidTypeMask)
{
    if (g_game)
        g_game->CollectObstacles(*this, grid, halfWidth, halfHeight, solidTypeMask);
}

// ---------------------------------------------------------------------------------------------------
// Set-up.

void Actor::ApplyEnhancement(const std::string& enhancement, bool resetHealth)
{
    if (resetHealth)
    {
        // No effect may heal the half-built actor.
        SetStat(CharacterStat::MaxHealth, 0);
        health = 0;
    }
    if (!g_database || enhancement.empty())
        return;
    DatabaseEntry* entry = g_database->FindEntry(enhancement);
    if (entry && DatabaseEntry::GetTypeId(entry) == g_database->TypeIndex("MonsterEnhancement"))
        AddStatusEffect(entry, this, GetStat(CharacterStat::Level), 0);
}

SkillBase* Actor::AddSkillByName(const std::string& skillName, int slot)
{
    const SkillDefinition* definition = g_gameData ? g_gameData->FindSkill(skillName) : nullptr;
    return skills->AddSkill(definition, this, 0, slot, false, -1);
}

SkillBase* Actor::AddSkillInSlot(const std::string& skillName)
{
    return AddSkillByName(skillName, skills->Count() + 1);
}

void Actor::SetArchetype(MonsterType* type, int level, bool keepStored)
{
    monsterType = type;
    archetype = type ? type->Archetype : nullptr;
    if (!archetype)
    {
        npcType = NpcType::None;
        if (type)
            SetEntry(type->Entry);
        SetStat(CharacterStat::Level, level);
        return;
    }
    MonsterArchetype& a = *archetype;
    if (g_gameData && g_gameData->GetCharacterClass(a.ClassIndex))
        SetCharacterClass(a.ClassIndex, false);
    SetStat(CharacterStat::Level, level);
    npcType = a.Npc ? a.NpcType : NpcType::None;
    if (type->Entry != GetEntry())
        SetEntry(type->Entry);

    monsterAttributes = g_gameData ? g_gameData->GetMonsterAttributes(a.ClassIndex) : nullptr;
    for (int i = 0; i < MonsterAttributes::kAttributes; ++i)
        SetStat(CharacterStat::BaseStrength + i,
                monsterAttributes ? monsterAttributes->GetAttribute(i, level) : 0);
    SetStat(CharacterStat::MinDamage, GetMinDamage());
    SetStat(CharacterStat::MaxDamage, GetMaxDamage());
    SetStat(CharacterStat::Armor, GetArmor());

    const float moveMult = g_gameData ? DifficultyMult(g_gameData->DifficultyMoveSpeedMult) : 1.0f;
    SetBaseSpeed(int(std::floor(moveMult * float(a.BaseSpeed) + 0.5f)));
    sprintSpeed = UniformInt(a.MinSprintSpeed, a.MaxSprintSpeed);
    idleDistance = a.IdleDistance;
    // The faction ("FactionName" of the type, else the archetype's) joins with the faction system.

    isNpc = a.Npc;
    opacity = a.InvisibleDistance > 0.0f ? 0.0f : a.Alpha;
    for (int t = 0; t < kDamageTypes; ++t)
        baseResistance[std::size_t(t)] =
            type->BaseResistance[std::size_t(t)] + a.BaseResistance[std::size_t(t)];
    for (const std::string& enhancement : a.Enhancement)
        ApplyEnhancement(enhancement, true);

    if (g_game)
        g_game->CloneBehaviorStackFor(archetype, this, behaviors);

    skills->MarkChanged();
    for (const std::string& skill : a.Skill)
        AddSkillByName(skill, 0);
    for (const std::string& skill : type->Skill)
        AddSkillByName(skill, 0);
    if (!keepStored)
        AddArchetypeSkills();
    for (const std::string& enhancement : type->Enhancement)
        ApplyEnhancement(enhancement, true);
    if (!keepStored)
        ApplyEnhancement(type->PickRandomEnhancement(), false);
    const std::string death = !type->DeathSkill.empty() ? type->DeathSkill : a.DeathSkill;
    deathSkill = death.empty() ? nullptr : AddSkillByName(death, 0);

    SetUpLook(keepStored);

    if (a.StartActive)
        active = true;
    AddHazardsFromEntry(a.Entry);
    if (!a.CanBeHurt)
        flags |= kFlagTakeNoDamage;
    SetCollisionMask(a.CollisionMask, this);
    SetStat(CharacterStat::Skill1, std::max(level, 1));
    RecalculateStats(true);
    // A saved zombie carries its mutations among its saved effects.
    if (!restoringFromSave)
        ApplyZombieMutations();

    SetUpResources(keepStored);

    // A saved actor gets its personalities back from its record.
    if (!keepStored && !restoringFromSave)
        AssignPersonalities();
    // A monster may wait as stone; a saved one keeps the form its effects give it.
    if (!keepStored && !restoringFromSave && !IsNpc() && !IsHidden() && a.GargoyleChance > 0.0f)
    {
        const float chance = g_game ? g_game->ApplyWorldModifiers(position.cell, a.GargoyleChance, kGargoyleModifier)
                                    : a.GargoyleChance;
        if (chance > 0.0f && g_random && g_random->Float(0) < chance)
            BecomeGargoyle();
    }
}

void Actor::RequestModel(const std::string& path, ResourceHandle& handle)
{
    // A server without the model types (the world runner) never loads one: a handle to a model that
    // never comes costs a look-up at every animation request and plays nothing.
    if (g_resourceManager && g_resourceManager->FindType(path))
        g_resourceManager->Request(path, handle);
}

void Actor::SetUpLook(bool keepStored)
{
    MonsterArchetype& a = *archetype;
    const MonsterType& type = *monsterType;
    if (!type.RandomModelName.empty())
        SetModel(type.RandomModelName[std::size_t(UniformInt(0, int(type.RandomModelName.size()) - 1))]);
    else if (!type.ModelName.empty())
        SetModel(type.ModelName);
    else
        SetModel(a.ModelName);
    radius = a.Radius;
    NoteOccupancyChange(*this);
    nameSeed = g_random ? g_random->Next(0) : 0;
    name.clear();

    if (a.RandomColor)
    {
        lightColour[0] = Uniform(a.RandomColorMin.r, a.RandomColorMax.r);
        lightColour[1] = Uniform(a.RandomColorMin.g, a.RandomColorMax.g);
        lightColour[2] = Uniform(a.RandomColorMin.b, a.RandomColorMax.b);
        lightIntensity = 0.0f;
    }
    else if (type.LightIntensity > 0.0f)
    {
        lightIntensity = type.LightIntensity;
        lightColour[0] = type.LightColor.r, lightColour[1] = type.LightColor.g,
        lightColour[2] = type.LightColor.b;
    }
    else if (a.LightIntensity > 0.0f)
    {
        lightIntensity = a.LightIntensity;
        lightColour[0] = a.LightColor.r, lightColour[1] = a.LightColor.g, lightColour[2] = a.LightColor.b;
    }
    lightType = a.LightType;

    // Once one of a group spawned in a row hides, the next ones hide with the extra chance.
    const bool groupHid = g_game && g_game->groupHide;
    if (g_game)
        g_game->groupHide = false;
    if (!keepStored && a.HideChance > 0.0f && g_random)
    {
        const float chance = a.HideChance + (groupHid ? a.GroupExtraHideChance : 0.0f);
        if (g_random->Float() < chance)
        {
            flags |= kFlagHidden;
            if (g_game)
                g_game->groupHide = true;
        }
    }
    moraleTarget = type.MoraleBase > 0.0f ? type.MoraleBase : a.MoraleBase;
    morale = moraleTarget;
}

void Actor::SetUpResources(bool keepStored)
{
    MonsterArchetype& a = *archetype;
    const MonsterType& type = *monsterType;
    const int level = GetStat(CharacterStat::Level);
    if (!keepStored)
    {
        for (DatabaseEntry* item : a.StartingItems)
            GiveItemFromEntry(item, true, level, false, 0);
        // The generated outfit counts at once, like the starting items.
        if (a.RandomItems)
            GiveRandomEquipment(a.RandomItemsMagicChance);
        if (a.RandomItems || !a.StartingItems.empty())
            RecalculateStats(false);
    }

    chatNames.clear();
    chatNames.insert(chatNames.end(), a.NpcChats.begin(), a.NpcChats.end());
    chatNames.insert(chatNames.end(), type.NpcChats.begin(), type.NpcChats.end());

    if (activationTimer.armed ? activationTimer.duration > a.SensesTime : a.SensesTime < 0.0f)
    {
        activationTimer.duration = activationTimer.remaining = a.SensesTime;
        activationTimer.armed = true;
    }

    if (!keepStored && g_gameData)
    {
        if (a.StartingMoneyMult > 0.0f)
            SetStat(CharacterStat::Money,
                    GetStat(CharacterStat::Money) +
                        int(std::ceil(float(g_gameData->RollMoney(level)) * a.StartingMoneyMult)));
        if (a.MaxStartingFood > 0 && g_random)
        {
            int food = 0;
            while (food < a.MaxStartingFood && g_random->Float() < a.MaxStartingFoodWeighting)
                ++food;
            ApplyValueModifiersToInt(DynamicCharacterStat::StartingFood, nullptr, nullptr, food);
            SetStat(CharacterStat::Food, GetStat(CharacterStat::Food) + food);
        }
    }

    immunities.clear();
    ReadImmunities(type.Entry);
    ReadImmunities(a.Entry);
    planetType = type.PlanetTypeDefinition;
    if (g_gameData)
        insanity = Uniform(g_gameData->MinStartingInsanity, g_gameData->MaxStartingInsanity);
}

void Actor::AddArchetypeSkills()
{
    if (!archetype)
        return;
    const MonsterArchetype& a = *archetype;
    for (const std::string& skill : a.RequiredSkill)
    {
        if (IsNpc())
            AddSkillInSlot(skill);
        else
            AddSkillByName(skill, 0);
    }
    int n = UniformInt(a.MinRandomSkills, a.MaxRandomSkills);
    if (a.MaxSkills >= 1 && n + skills->Count() > a.MaxSkills)
        n = a.MaxSkills - skills->Count();
    if (n >= 1)
    {
        std::vector<int> picks;
        RandomPickDistinct(int(a.RandomSkill.size()), n, picks);
        for (int pick : picks)
        {
            if (IsNpc())
                AddSkillInSlot(a.RandomSkill[std::size_t(pick)]);
            else
                AddSkillByName(a.RandomSkill[std::size_t(pick)], 0);
        }
    }
    SpendSkillPoints(); // under "UseSkillPoints" only
}

void Actor::SetNameSeed(uint32_t seed)
{
    if (seed == nameSeed)
        return;
    nameSeed = seed;
    name.clear();
}

std::string Actor::GetDisplayName(bool withRarityColour, bool withTitle, bool playerText) const
{
    const bool unique = monsterType && monsterType->Rarity >= MonsterType::kFirstUniqueRarity;
    const bool framed = withRarityColour && unique && g_gameData;
    std::string shown;
    if (framed)
        shown += g_gameData->MonsterColor[MonsterRarity::Unique];
    if (name.empty() && g_nameGenerator)
    {
        const std::string file = monsterType && !monsterType->RandomNameFile.empty()
                                     ? monsterType->RandomNameFile
                                     : (archetype ? archetype->RandomNameFile : std::string());
        if (!file.empty())
            g_nameGenerator->Generate(name, file, int(nameSeed));
        std::string family;
        GetFamilyName(family);
        if (!family.empty())
            name += " " + family;
    }
    std::string prefix;
    std::string suffix;
    if (withTitle)
        GetTitleParts(prefix, suffix);
    if (!prefix.empty())
        shown += prefix + " ";
    // Only the generated name is the player's text; the title parts are the game's own.
    const std::string& own = !name.empty() ? name : (monsterType ? monsterType->Name : std::string());
    shown += playerText ? Game::SanitizePlayerText(own) : own;
    if (!suffix.empty())
        shown += " " + suffix;
    if (framed)
        shown += FormatString("%c%c%03d", '^', 'c', 145);
    return shown;
}

void Actor::GetFamilyName(std::string& out) const
{
    out.clear();
    const Sentient* spouse = GetSpouse();
    if (!spouse || !g_nameGenerator)
        return;
    // The sum of both seeds, so that both spouses draw the same name.
    const auto* partner = dynamic_cast<const Actor*>(spouse);
    const uint32_t seed = nameSeed + (partner ? partner->nameSeed : 0u);
    g_nameGenerator->Generate(out, kFamilyNameFile, int(seed));
}

float Actor::GetLootFactor() const
{
    if (const auto* covenant = dynamic_cast<const ActorCovenant*>(GetCovenant()))
        return covenant->adventurePartner == -1 ? 0.0f : kPartnerLootFactor;
    if (Game::IsPlayerControlled(this))
        return 1.0f;
    if (!g_game)
        return 0.0f;
    return g_game->GetDistanceToClosestPlayer(position) <= kLootWitnessRange ? 1.0f : 0.0f;
}

// ---------------------------------------------------------------------------------------------------
// The monster stat formulas.

int Actor::GetArmor() const
{
    if (!monsterAttributes || !archetype || !g_gameData)
        return 0;
    const float v = float(monsterAttributes->GetArmor(GetStat(CharacterStat::Level)));
    return int(v * archetype->ArmorMult * DifficultyMult(g_gameData->DifficultyArmorMult));
}

int Actor::ScaleByArchetype(int value, float archetypeMult, const DifficultyTable& table) const
{
    // NPCs proper are as strong on every difficulty.
    const float mult = IsNpc() && GetNpcType() != NpcType::None ? 1.0f : DifficultyMult(table);
    return Round(float(value) * archetypeMult * mult);
}

int Actor::GetDefense() const
{
    return archetype && g_gameData ? ScaleByArchetype(Sentient::CalculateDefense(), archetype->DefenseMult,
                                                      g_gameData->DifficultyDefenseMult)
                                   : 0;
}

int Actor::GetAttack() const
{
    return archetype && g_gameData ? ScaleByArchetype(Sentient::CalculateAttack(), archetype->AttackMult,
                                                      g_gameData->DifficultyAttackMult)
                                   : 0;
}

int Actor::GetMaxHealthValue() const
{
    int h = 0;
    // A planet's health is its people. A hired character also has recruit data, but holds no people
    // (its recruit value is 0): it keeps the health of its class, not 1.
    if (planetType)
    {
        h = HealthFromPopulation(ActorCovenant::GetRecruitValue(GetCovenant(), this));
        if (h <= 0 && GetCovenant())
            h = 1;
    }
    else
    {
        h = Sentient::CalculateMaxHealth();
        if (archetype && g_gameData)
            h = ScaleByArchetype(h, archetype->HealthMult, g_gameData->DifficultyHealthMult);
    }
    if (const Covenant* covenant = GetCovenant())
        h = Round(float(h) * covenant->GetEntityMult(this));
    const int stages = monsterType ? int(monsterType->BuildingModelName.size()) : 0;
    // Under construction: part of its health.
    if (stages > 0 && buildStage >= 0 && buildStage < stages)
        h = int(std::ceil(float(h) * float(buildStage + 1) / float(stages + 1)));
    return h;
}

int Actor::GetMinDamage() const
{
    const MonsterAttributes* a = monsterAttributes;
    return a ? MonsterDamage(a->MinDamage, a->MinDamagePerLevel, GetStat(CharacterStat::Level)) : 0;
}

int Actor::GetMaxDamage() const
{
    const MonsterAttributes* a = monsterAttributes;
    return a ? MonsterDamage(a->MaxDamage, a->MaxDamagePerLevel, GetStat(CharacterStat::Level)) : 0;
}

int Actor::GetResistance(int stat) const
{
    if (!monsterAttributes || !g_gameData)
        return Sentient::CalculateResistance(stat);
    int v = MonsterAttributes::GetValueAtLevel(monsterAttributes->BaseResistance,
                                               monsterAttributes->ResistancePerLevel,
                                               GetStat(CharacterStat::Level));
    if (stat == CharacterStat::ResistancePhysical && !monsterAttributes->IncludePhysicalResistance)
        v = 0;
    return Round(float(v) * DifficultyMult(g_gameData->DifficultyResistanceMult));
}

void Actor::AddBaseDamage(DamageList& list)
{
    const int maximum = GetMaxDamage();
    if (maximum > 0)
        list.AddRange(DamageType::Physical, GetMinDamage(), maximum);
}

int Actor::GetEcm() const
{
    return archetype ? Round(float(GetDefense()) * archetype->ECMMult) : 0;
}

int Actor::GetEccm() const
{
    return archetype ? Round(float(GetAttack()) * archetype->ECCMMult) : 0;
}
