/*
 * Runs a chest from its database entry through placement, play, network and save file.
 * ReadDatabase fills in the chances and limits, and SetupForLevel then rolls them once into a trap
 * or hazard, a facing, health, a lock and a name. The traps are picked by the chest's own level,
 * so SetLevel has to come before SetupForLevel. During play Update drives the animation, fading
 * and proximity trigger, while FillChestRecord works out for each viewer which trap and which
 * chances to show. Save and Load must keep the same field order.
 */
#include "server/entities/Chest.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/NameGenerator.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "net/EntityRecord.h"
#include "server/Game.h"
#include "server/entities/Hazard.h"
#include "server/entities/Item.h"
#include "server/entities/Trap.h"
#include "server/player/Player.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

// Until pickTrap is set here no trap can be drawn, neither a real one nor a shown one; only a trap
// named by the entry still works.
ChestContentHooks g_chestContentHooks;

namespace
{
bool Flag(const DatabaseEntry* entry, const char* key)
{
    return DatabaseEntry::GetInt(entry, key, 0, true) != 0;
}

float Draw()
{
    // Without a random source this gives 0, so each test of the form Draw() < chance succeeds for
    // any chance above 0.
    return g_random ? g_random->Float(0) : 0.0f;
}

const AreaDefinition* AreaOf(int levelIndex)
{
    const Level* level = g_world ? g_world->GetLevel(levelIndex) : nullptr;
    return level ? level->area : nullptr;
}

constexpr const char* kRestrictionKeys[Chest::kRestrictionCount] = {"GoldOnly", "WeaponOnly", "ArmorOnly",
                                                                     "FoodOnly", "TechOnly",   "CraftingOnly"};

// The chest's trap level for a viewer: its own level for a real trap, else the standing level's.
int TrapLevel(const Chest& chest)
{
    return chest.trap ? chest.level : chest.GetStandingMonsterLevel();
}
} // namespace

Chest::Chest() = default;

Chest::~Chest()
{
    // The chest owns both traps and the stored items. An item handed to AddStoredItem must not be
    // deleted elsewhere while it is in the list.
    delete trap;
    delete shownTrap;
    for (Item* item : storedItems)
        delete item;
}

ClassInfo* Chest::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

void Chest::ReadDatabase(DatabaseEntry* entry)
{
    Entity::ReadDatabase(entry);
    if (!entry)
        return;
    // Short readers for the entry's keys; a missing key gives the default passed here, which is 0
    // if none is named.
    auto f = [entry](const char* key, float value = 0.0f) { return DatabaseEntry::GetFloat(entry, key, value); };
    auto i = [entry](const char* key, int value = 0) { return DatabaseEntry::GetInt(entry, key, value, true); };
    auto s = [entry](const char* key) { return DatabaseEntry::GetString(entry, key); };
    itemChance = f("ItemChance", 1.0f);
    trapChance = f("TrapChance");
    hazardChance = f("HazardChance");
    minItems = i("MinItems", 1);
    maxItems = i("MaxItems", 1);
    increasedMagicChance = i("IncreasedMagicChance");
    extraMoney = i("ExtraMoney");
    secretLevelChance = f("SecretLevelChance");
    notifyGameWhenOpened = Flag(entry, "NotifyGameWhenOpened");
    anyDirection = Flag(entry, "AnyDirection");
    const std::string action = s("TimedAction");
    timedAction = action.empty() ? TimedAction::None : TimedActionFromName(action);
    canAttack = Flag(entry, "CanAttack");
    minHealth = i("MinHealth");
    maxHealthPerLevel = i("MaxHealth");
    damageNoiseRange = f("DamageNoiseRange");
    usableObject = Flag(entry, "UsableObject");
    fadeTime = f("FadeTime");
    collectDist = f("CollectDist");
    requiresKey = s("RequiresKey");
    basicKeyChance = f("BasicKeyChance");
    noLootIfTrap = Flag(entry, "NoLootIfTrap");
    for (int r = 0; r < kRestrictionCount; ++r)
        restrictions[r] = Flag(entry, kRestrictionKeys[r]);
    noGold = Flag(entry, "NoGold");
    noTech = Flag(entry, "NoTech");
    noCrew = Flag(entry, "NoCrew");
    chanceToStartBroken = f("ChanceToStartBroken");
    hitDurabilityMult = f("HitDurabilityMult");
    openTime = f("OpenTime");
    reputationChange = i("ReputationChange");
    const std::string rarity = s("AtLeastOneOrAboveRarity");
    atLeastOneOrAboveRarity = rarity.empty() ? ItemRarity::Normal : ItemRarityFromName(rarity);
    chestItemBreakChance = f("ChestItemBreakChance");
    questLocked = Flag(entry, "QuestLocked");
    openText = s("OpenText");
    const std::string trapName = s("Trap");
    // An empty name, or no database, leaves this null, and CreateTrap then draws a trap by level.
    trapEntry = trapName.empty() || !g_database ? nullptr : g_database->FindEntry(trapName);
    xpReward = i("XpReward");
    legendReward = f("LegendReward");
    triggerTrapWhenOpened = Flag(entry, "TriggerTrapWhenOpened");
    const std::string covenant = s("Covenant");
    covenantEntry = covenant.empty() || !g_database ? nullptr : g_database->FindEntry(covenant);
    triggerDistance = f("TriggerDistance");
    quiet = Flag(entry, "Quiet");
    alarmOnStartOpenDistance = f("AlarmOnStartOpenDistance");
    avatarEvilSpawnChance = f("AvatarEvilSpawnChance");
    avatarEvilName = s("AvatarEvilName");
    monsterSpawnChance = f("MonsterSpawnChance");
    // The lists are cleared first so that reading an entry again does not add its names twice.
    monsterSpawnArchetypes.clear();
    DatabaseEntry::GetStrings(entry, "MonsterSpawnArchetype", monsterSpawnArchetypes);
    questSpawnChance = f("QuestSpawnChance");
    questSpawns.clear();
    DatabaseEntry::GetStrings(entry, "QuestSpawn", questSpawns);
    baseAttributeNeeded = i("BaseAttributeNeededToOpen");
    minAttributePerLevel = i("MinAttributeNeededToOpenPerLevel");
    maxAttributePerLevel = i("MaxAttributeNeededToOpenPerLevel");
    const std::string attribute = s("AttributeNeededToOpen");
    attributeNeeded = attribute.empty() ? CharacterStat::None : CharacterStatFromName(attribute);
}

bool Chest::IsRestricted() const
{
    return std::any_of(std::begin(restrictions), std::end(restrictions), [](bool r) { return r; });
}

int Chest::GetStat(int stat) const
{
    // A chest has no stat table; these two values follow from its level and the rest are 0. At
    // level 10 the poison resistance is 40.
    if (stat == CharacterStat::Skill1)
        return level;
    if (stat == CharacterStat::ResistancePoison)
        return 4 * level;
    return 0;
}

void Chest::SetLevel(int value)
{
    // Without game data, or with a MaxLevel of 0, the value is its own cap and passes unchanged.
    const int cap = g_gameData && g_gameData->MaxLevel > 0 ? g_gameData->MaxLevel : value;
    level = std::min(value, cap);
    // The new level must be set before this loop: each trap is given its holder again so that it
    // can take up the changed level.
    for (Trap* held : {trap, shownTrap})
        if (held)
            held->SetHolder(this);
}

int Chest::GetStandingMonsterLevel() const
{
    // A chest that stands in no valid level counts as level 1, which also avoids asking the game
    // about a cell that does not exist.
    if (!g_world || position.cell < 0 || position.cell >= g_world->LevelCount())
        return 1;
    return g_game ? g_game->GetLevelMonsterLevel(position.cell) : 1;
}

void Chest::SetupForLevel(int levelIndex)
{
    // The area may be null for an unknown level. Traps are then not allowed, but a way to a secret
    // level still is.
    const AreaDefinition* area = AreaOf(levelIndex);
    const bool trapsAllowed = area && area->TrapsAllowed;
    // 1-2: the real trap (else a hazard) and the trap shown to those who miss it.
    const float t = g_game ? g_game->ApplyWorldModifiers(levelIndex, trapChance, ModifiedChanceType::ObjectTraps)
                           : trapChance;
    // The hazard is tried when the trap roll fails or the area forbids traps. It is not tried when
    // the roll succeeds but CreateTrap finds no fitting trap.
    if (t > 0.0f && Draw() < t && trapsAllowed)
        CreateTrap();
    else if (hazardChance > 0.0f && Draw() < hazardChance)
        CreateHazard();
    // This uses the entry's plain trapChance and not the modified roll, so a chest without a real
    // trap gets a shown one too. Viewers with low perception may then suspect a trap where there
    // is none.
    if (trapChance > 0.0f && trapsAllowed)
        CreateShownTrap();
    // 3: a way to a secret level, never from one.
    if (!(area && area->SecretLevel) && secretLevelChance > 0.0f && Draw() < secretLevelChance)
        leadsToSecretLevel = true;
    // 4: facing.
    int direction = 4;
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(GetEntry(), "InitDirection", names);
    // Eight directions, 0 to 7: a draw of 0.99 gives int(7.92) = 7. The min covers a draw of
    // exactly 1, which would give 8.
    if (anyDirection)
        direction = std::min(7, int(8.0f * Draw()));
    else if (!names.empty())
    {
        // An unknown name is logged by the lookup and gives its default.
        const std::string& name = names[std::min(names.size() - 1, std::size_t(Draw() * float(names.size())))];
        direction = DirectionFromName(name);
    }
    else if (Draw() >= 0.33f)
        direction = Draw() < 0.5f ? 5 : 6;
    facing = DirectionFacing(direction);
    // 5: health of a breakable chest.
    if (canAttack)
    {
        const int m = g_world && levelIndex >= 0 && levelIndex < g_world->LevelCount() && g_game
                          ? g_game->GetLevelMonsterLevel(levelIndex)
                          : 1;
        // Both limits grow with the monster level: at level 10, a minHealth of 5 and a
        // maxHealthPerLevel of 8 give 50 to 80. The max below keeps the range valid when the upper
        // value is missing or smaller.
        const int low = m * minHealth;
        const int high = std::max(low, m * maxHealthPerLevel);
        maxHealth = std::max(1, g_random ? g_random->Range(low, high, 0) : low);
        health = maxHealth;
    }
    // 6: the basic lock.
    const float k = g_game ? g_game->ApplyWorldModifiers(levelIndex, basicKeyChance, ModifiedChanceType::Locks)
                           : basicKeyChance;
    // The basic lock replaces any key the entry asked for.
    if (k > 0.0f && Draw() < k)
        requiresKey = kBasicKey;
    GenerateName();
}

void Chest::GenerateName()
{
    const std::string prefix = DatabaseEntry::GetString(GetEntry(), "RandomNamePrefixFile");
    const std::string suffix = DatabaseEntry::GetString(GetEntry(), "RandomNameSuffixFile");
    // Both name files are needed; otherwise displayName stays as it is.
    if (prefix.empty() || suffix.empty() || !g_nameGenerator)
        return;
    // The mask drops the sign bit, so the seed is never negative.
    const int seed = g_random ? int(g_random->Next(0) & 0x7fffffff) : 0;
    g_nameGenerator->GenerateWithSeed(displayName, prefix, suffix, seed, false);
}

void Chest::CreateTrap()
{
    if (trap)
        return;
    DatabaseEntry* definition = trapEntry;
    // Only a drawn trap has to be allowed on objects. One named by the entry is used as it is,
    // because the entry chose it for this chest.
    const bool drawn = !definition;
    if (drawn && g_chestContentHooks.pickTrap)
        definition = g_chestContentHooks.pickTrap(level);
    if (!definition)
        return;
    trap = new Trap(definition);
    if (drawn && !trap->allowedOnObjects)
    {
        delete trap;
        trap = nullptr;
        return;
    }
    trap->SetHolder(this);
}

void Chest::CreateShownTrap()
{
    // The shown trap is always drawn by level, even when the entry names the real one, so the two
    // can differ.
    if (shownTrap || !g_chestContentHooks.pickTrap)
        return;
    if (DatabaseEntry* definition = g_chestContentHooks.pickTrap(level))
    {
        shownTrap = new Trap(definition);
        shownTrap->SetHolder(this);
    }
}

void Chest::CreateHazard()
{
    std::vector<std::string> types;
    std::vector<float> weights;
    DatabaseEntry::GetStrings(GetEntry(), "HazardType", types);
    DatabaseEntry::GetFloats(GetEntry(), "HazardTypeChance", weights);
    // Types without a weight get 0 and surplus weights are dropped, so the picked index always
    // fits types.
    weights.resize(types.size(), 0.0f);
    const int pick = RandomWeightedIndex(weights);
    if (pick < 0 || !g_database)
        return;
    if (Hazard* hazard = Hazard::Create(g_database->FindEntry(types[std::size_t(pick)]), this))
        hazards.push_back(hazard);
    if (noLootIfTrap)
        itemChance = 0.0f;
}

void Chest::ScheduleFadeIfSet()
{
    if (fadeTime > 0.0f)
        ScheduleDelete(fadeTime);
}

void Chest::Update(float elapsed)
{
    Entity::Update(elapsed);
    // 1: the animation of the state; an opened or broken chest fades once when it has a fade time.
    int state = 0;
    if (broken)
    {
        state = 1;
        PlayAnimation("broken", kBrokenPriority, kLoopHold, false);
    }
    else if (canAttack && !usableObject)
        PlayAnimation("idle", kPriorityIdle, kLoopRepeat, false);
    else if (closed)
        PlayAnimation("closed", kPriorityIdle, kLoopRepeat, false);
    else
    {
        state = 2;
        PlayAnimation("open", kPriorityIdle, kLoopRepeat, false);
    }
    // The comparison with the last state makes this happen on the change only; without it each
    // update would schedule the deletion again.
    if (state != 0 && state != lastAnimationState)
        ScheduleFadeIfSet();
    lastAnimationState = state;
    // 2: tried once.
    if (canAttack && chanceToStartBroken > 0.0f)
    {
        // The damage equals the whole current health. The chance is set to 0 afterwards whatever
        // the result, which is what limits this to a single try.
        if (Draw() < chanceToStartBroken)
        {
            TakeDamage(health, nullptr, 0, 0, 0, 0, 0, 0, false, true);
            OnAttackedBy(nullptr);
        }
        chanceToStartBroken = 0.0f;
    }
    // 3: proximity.
    if (triggerDistance > 0.0f && g_game)
    {
        // Only the closest player counts: if that one has the no-proximity flag, a second player
        // within range does not trigger the chest.
        Player* near = g_game->GetClosestPlayerAnyState(position);
        if (near && !(near->flags & kFlagNoProximity) &&
            WorldPos2::Distance(near->position, position) < triggerDistance)
        {
            // A closed usable chest is opened as if the player had used it. Otherwise a breakable
            // one is broken with that player as the attacker. Both need the chest unbroken, so
            // neither repeats on a broken one.
            if (closed && usableObject && !broken)
                Use(near);
            else if (canAttack && !broken)
            {
                TakeDamage(health, near, 0, 0, 0, 0, 0, 0, false, true);
                OnAttackedBy(near);
            }
        }
    }
}

void Chest::ArmTrap(float value)
{
    if (trap)
        trap->Jostle(value);
}

bool Chest::IsRelevantTo(const ServerClient* client, const Player* player) const
{
    // A chest with an owner is sent to that player alone; one without an owner follows the usual
    // rule of Entity.
    const Entity* owner = GetOwnerEntity();
    return owner ? owner == player : Entity::IsRelevantTo(client, player);
}

void Chest::FillChestRecord(EntityRecordFields& f, const Player* viewer) const
{
    f.usable = closed && usableObject && !broken;
    f.displayName = displayName;
    f.locked = !requiresKey.empty();
    const int lockPicking = viewer ? viewer->GetStat(CharacterStat::LockPicking) : 0;
    // An unlocked chest shows a certain success, 1, instead of asking for a lock level.
    f.lockPickChance = !f.locked ? 1.0f
                                 : (g_gameData ? g_gameData->GetLockPickChance(position.cell, lockPicking) : 0.0f);
    const int perception = viewer ? viewer->GetStat(CharacterStat::Perception) : 0;
    const float perceptionMult = g_gameData ? g_gameData->PerceptionMult : 0.0f;
    const int trapLevel = TrapLevel(*this);
    // With nothing to perceive the chance is 1; with a trap and no perception skill it is 0.
    if (!trap && !shownTrap)
        f.trapPerceptionChance = 1.0f;
    else if (perception > 0)
        f.trapPerceptionChance =
            std::clamp((float(perception) * perceptionMult - float(trapLevel)) *
                               (g_gameData ? g_gameData->PerceptionChanceChange : 0.0f) +
                           0.5f,
                       0.0f, 1.0f);
    else
        f.trapPerceptionChance = 0.0f;
    // A spent trap is hidden from everyone, and the shown trap does not take its place.
    if (trap && trap->IsSpent())
        f.trapEntry = -1;
    else
    {
        const int difficulty = trap ? trap->GetLevel() : shownTrap ? shownTrap->GetLevel() : 0;
        // A perceptive viewer gets the truth: the real trap, or -1 when there is none. Others get
        // the shown trap. Without a real trap, the shown one's level is what the viewer has to
        // reach.
        const Trap* shown = float(perception) * perceptionMult >= float(difficulty) ? trap : shownTrap;
        f.trapEntry = shown ? shown->EntryId() : -1;
    }
    const int disarm = viewer ? viewer->GetStat(CharacterStat::DisarmTrap) : 0;
    f.disarmChance = disarm > 0 && g_gameData ? g_gameData->GetDisarmChance(disarm, trapLevel) : 0.0f;
}

void Chest::WriteNet(MessageBuffer& buffer, Player* receiver)
{
    Entity::WriteNet(buffer, receiver);
    EntityRecordFields f;
    // The record is filled anew for each receiver, because the chances and the trap shown depend
    // on that player's skills.
    FillChestRecord(f, receiver);
    WriteEntityRecordPart(buffer, f, EntityRecordPart::Chest);
}

void Chest::AddStoredItem(Item* item)
{
    if (item)
        storedItems.push_back(item);
}

void Chest::Save(MessageBuffer& buffer)
{
    // Load reads these fields back in the same order. The level comes last since saves below
    // kVersionLevel end before it, so the earlier fields can be read alike in all versions.
    Entity::Save(buffer);
    buffer.WriteInt(int(storedItems.size()));
    for (const Item* item : storedItems)
        item->Write(buffer, true);
    buffer.WriteString(requiresKey);
    buffer.WriteString(displayName);
    buffer.WriteInt(level);
}

void Chest::Load(int version, MessageBuffer& buffer)
{
    Entity::Load(version, buffer);
    chanceToStartBroken = 0.0f; // a loaded chest never starts broken
    // When the base part has failed, the position in the buffer means nothing, so no more is read.
    if (loadFailed)
        return;
    if (buffer.RemainingBits() < 32)
    {
        PrintError("world file: saved chest record is cut short\n");
        loadFailed = true;
        return;
    }
    const int count = buffer.ReadInt();
    // Every item record takes at least one byte: a count the data left cannot hold is damage.
    if (count < 0 || count > kMaxStoredItems || int64_t(count) * 8 > buffer.RemainingBits())
    {
        PrintError(FormatString("world file: saved chest record names %d stored items, more than it holds\n", count));
        loadFailed = true;
        return;
    }
    for (int n = 0; n < count; ++n)
    {
        auto* item = new Item;
        if (!item->Read(buffer, true, version, false))
        {
            // The damaged item is not yet in the list and must be deleted here. Those read before
            // it stay in storedItems and go with the chest.
            delete item;
            PrintError(FormatString("world file: stored item %d of a saved chest is damaged\n", n + 1));
            loadFailed = true;
            return;
        }
        storedItems.push_back(item);
    }
    requiresKey = buffer.ReadString();
    displayName = buffer.ReadString();
    if (version < kVersionLevel)
        return;
    if (buffer.RemainingBits() < 32)
    {
        PrintError("world file: saved chest record is cut short before its level\n");
        loadFailed = true;
        return;
    }
    // Going through SetLevel applies the current level cap and renews the holder of any trap,
    // while the max lifts a saved 0 or negative level to 1.
    SetLevel(std::max(1, buffer.ReadInt()));
}
