/*
 * Runs a door through its four states, closed, opening, open and closing, along with its lock,
 * traps, secrets, breaking and saving. Use checks the lock and hands over to Toggle, which starts
 * an animation; Update then completes the state once that animation has ended. A double door is
 * two entities, where the first leaf decides and the second passes use, damage and lock picking on
 * to it. SetupForLevel must run after the entry is read, because it builds the second leaf and
 * rolls traps, health and locks from those values.
 */
#include "server/entities/Door.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/ModelAnimation.h"
#include "core/ClassRegistry.h"
#include "core/EnumNames.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "net/EntityRecord.h"
#include "server/Game.h"
#include "server/ServerHost.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Chest.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/entities/StatusEffect.h"
#include "server/entities/Trap.h"
#include "server/game/EntityOccupancy.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
bool Flag(const DatabaseEntry* entry, const char* key)
{
    return DatabaseEntry::GetInt(entry, key, 0, true) != 0;
}

// Without a generator this gives 0, so a test such as Draw() < chance succeeds for any chance
// above 0. Roll behaves the other way and fails below 1.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

bool Roll(float chance)
{
    return g_random ? g_random->Chance(chance, 0) : chance >= 1.0f;
}

// Same order as kResistanceStats: one index picks the keys, the stored values and the stat.
constexpr const char* kResistanceKeys[4][2] = {{"BaseFireResistance", "FireResistancePerLevel"},
                                               {"BaseColdResistance", "ColdResistancePerLevel"},
                                               {"BasePoisonResistance", "PoisonResistancePerLevel"},
                                               {"BaseLightningResistance", "LightningResistancePerLevel"}};
constexpr int kTrapLevelStat = 12; // the stat of a trap's own skill slot
constexpr float kNoPerception = 0.0f;

// A trap of the spawn tables' kind for the level; none when the table has none or the kind may not
// go on objects.
Trap* MakeObjectTrap(int level, Entity* holder)
{
    DatabaseEntry* definition = g_chestContentHooks.pickTrap ? g_chestContentHooks.pickTrap(level) : nullptr;
    if (!definition)
        return nullptr;
    auto* made = new Trap(definition);
    // Whether the kind may go on objects is known only from the built trap, so it is built first
    // and thrown away if not allowed.
    if (!made->allowedOnObjects)
    {
        delete made;
        return nullptr;
    }
    made->SetHolder(holder);
    return made;
}

constexpr int kResistanceStats[4] = {CharacterStat::ResistanceFire, CharacterStat::ResistanceCold,
                                     CharacterStat::ResistancePoison, CharacterStat::ResistanceLightning};
} // namespace

Door::Door()
{
    solid = true;
}

// The door owns both traps. The other leaf is an entity of its own and is not deleted here.
Door::~Door()
{
    delete trap;
    delete secondTrap;
}

ClassInfo* Door::GetClassInfo() const
{
    return FindServerClass(kClassName);
}

// Ties the "CloseDoor" event that Update posts to OnCloseDoor. If the class record or the event
// type is not found, nothing is registered.
void Door::BindEventHandlers()
{
    ClassInfo* record = FindServerClass(kClassName);
    const Event* type = g_eventSystem ? g_eventSystem->FindEvent("CloseDoor") : nullptr;
    if (record && type)
        record->AddEventHandler(type, MemberEventHandler<Door, &Door::OnCloseDoor>);
}

void Door::ReadDatabase(DatabaseEntry* entry)
{
    Entity::ReadDatabase(entry);
    // A closed or closing door blocks the way, whatever the entry's "Solid".
    solid = state == DoorState::Closed || state == DoorState::Closing;
    if (!entry)
        return;
    auto f = [entry](const char* key) { return DatabaseEntry::GetFloat(entry, key, 0.0f); };
    doubleWide = Flag(entry, "DoubleWide");
    trapChance = f("TrapChance");
    requiredKey = DatabaseEntry::GetString(entry, "RequiresKey");
    basicKeyChance = f("BasicKeyChance");
    stuckChance = f("StuckChance");
    secret = Flag(entry, "Secret");
    illusion = Flag(entry, "Illusion");
    // Only ever switches the flag on, so a value set before this point survives an entry without
    // "CanAttack".
    if (Flag(entry, "CanAttack"))
        canAttack = true;
    minHealth = DatabaseEntry::GetInt(entry, "MinHealth", 0, true);
    // Despite the key's name this is a value per level; CalculateMaxHealth multiplies it.
    maxHealthPerLevel = DatabaseEntry::GetInt(entry, "MaxHealth", 0, true);
    damageNoiseRange = f("DamageNoiseRange");
    fadeTime = f("FadeTime");
    hitDurabilityMult = f("HitDurabilityMult");
    autoShutTime = f("AutoShutTime");
    doorLootChance = f("DoorLootChance");
    baseArmor = f("_baseArmor");
    armorPerLevel = f("_armorPerLevel");
    for (int i = 0; i < 4; ++i)
    {
        resistanceBase[i] = f(kResistanceKeys[i][0]);
        resistancePerLevel[i] = f(kResistanceKeys[i][1]);
    }
}

// The leaf that holds lock, traps and state for both. A second leaf whose partner is gone answers
// with itself, so it still works alone.
Door* Door::FirstLeaf()
{
    Door* other = OtherLeaf();
    return !primary && other ? other : this;
}

void Door::SetSolid(bool value)
{
    solid = value;
    // Writes the field directly: calling SetSolid on the other leaf would come back here without
    // end.
    if (Door* other = OtherLeaf())
        other->solid = value;
}

// Health is copied from the first leaf to the second and not back.
void Door::SetHealth(int value)
{
    Sentient::SetHealth(value);
    if (Door* other = OtherLeaf(); primary && other)
        other->Sentient::SetHealth(value);
}

int Door::GetCovenantIndex() const
{
    if (const Door* other = OtherLeaf(); !primary && other)
        return other->GetCovenantIndex();
    return Sentient::GetCovenantIndex();
}

// A second leaf asks its partner first, so both sides of a double door belong to the same
// covenant. If that gives none, the lookup goes by index.
Covenant* Door::GetCovenant() const
{
    if (const Door* other = OtherLeaf(); !primary && other)
        if (Covenant* covenant = other->GetCovenant())
            return covenant;
    return g_game ? g_game->GetCovenantAt(GetCovenantIndex()) : nullptr;
}

// A level set on the door wins. Otherwise it takes the monster level of the dungeon level it
// stands on, or 1 when that cannot be found.
int Door::GetLevel() const
{
    if (level > 0)
        return level;
    if (!g_world || position.cell < 0 || position.cell >= g_world->LevelCount())
        return 1;
    return g_game ? g_game->GetLevelMonsterLevel(position.cell) : 1;
}

int Door::GetStat(int stat) const
{
    // A trap works at the level of the skill slot it takes (stat 12): the door's own.
    return stat == CharacterStat::Level || stat == kTrapLevelStat ? GetLevel() : 0;
}

// Level 1 has the bare base. With base 5 and 1.5 per level, level 4 gives 3 * 1.5 + 5 = 9.5,
// rounded up to 10.
int Door::CalculateArmor() const
{
    return int(std::ceil(float(GetLevel() - 1) * armorPerLevel + baseArmor));
}

int Door::CalculateResistance(int stat) const
{
    for (int i = 0; i < 4; ++i)
        if (stat == kResistanceStats[i])
            return int(std::ceil(float(GetLevel() - 1) * resistancePerLevel[i] + resistanceBase[i]));
    return 0;
}

int Door::CalculateMaxHealth() const
{
    if (!canAttack)
        return 0;
    // Rolled once: a recalculation (an effect, a level change) must not draw it again.
    if (rolledMaxHealth < 0)
    {
        // At level 3 with 10 to 25 health per level, the base is 30 and the spread 3 * 15 = 45, so
        // the result lies between 30 and 75. A maximum below the minimum gives a spread of 0.
        const int n = GetLevel();
        const int spread = std::max(0, n * (maxHealthPerLevel - minHealth));
        const int extra = g_random ? g_random->Range(0, spread) : 0;
        // The method is const, yet the roll has to be remembered. The floor of 1 also keeps the
        // stored value from looking like the -1 that means not rolled.
        const_cast<Door*>(this)->rolledMaxHealth = std::max(1, n * minHealth + extra);
    }
    return rolledMaxHealth;
}

float Door::GetModelScale() const
{
    const float s = GetFloat("Scale");
    return s == 0.0f ? 1.0f : s;
}

// Readies a door for its level: second leaf, traps, health, then lock and jam. The second leaf
// runs through here too, but being not primary it gets only its health, so the recursion stops
// after one step.
void Door::SetupForLevel(int forLevel)
{
    if (doubleWide && primary && !OtherLeaf() && g_game)
    {
        auto* leaf = new Door;
        leaf->primary = false;
        leaf->SetEntry(GetEntry());
        leaf->otherLeaf = this;
        otherLeaf = leaf;
        const float tile = g_gameData ? g_gameData->TileSize : 0.0f;
        // A facing within half a degree of 90 or -90 puts the second leaf one tile along x, any
        // other one tile along y. For -90 the inner value is 90, the difference 0, and x is
        // chosen.
        const bool sideways = std::fabs(std::fabs(facing) - 90.0f) <= 0.5f;
        WorldPos2 at = position;
        (sideways ? at.x : at.y) += tile;
        at.Normalize();
        leaf->position = leaf->gridPosition = at;
        NoteOccupancyChange(*leaf);
        leaf->facing = facing;
        leaf->dontSave = true;
        // The second leaf starts with the same status effects, so both have them before its stats
        // are worked out.
        for (const StatusEffect* effect : GetStatusEffects())
            if (effect)
                leaf->AddStatusEffect(effect->GetEntry(), this, effect->Level, 0);
        leaf->SetupForLevel(forLevel);
        if (g_game->AddEntity(leaf, 0, true) < 0)
        {
            // When the second leaf cannot be added, the link is cleared before the leaf is
            // deleted, and this door is removed too instead of standing as half of a double one.
            otherLeaf = nullptr;
            delete leaf;
            ScheduleDelete(0.0f);
            return;
        }
    }
    if (primary && trapChance > 0.0f && g_world && g_world->GetLevel(forLevel) && !g_world->IsFakeLevel(forLevel) && !trap)
    {
        const float chance = g_game ? g_game->ApplyWorldModifiers(forLevel, trapChance, ModifiedChanceType::ObjectTraps)
                                    : trapChance;
        if (Roll(chance))
            trap = MakeObjectTrap(GetLevel(), this);
        // Made whether or not the real trap came up, so a door can show a trap it does not have.
        // TrapShownTo decides who sees which.
        if (!secondTrap)
            secondTrap = MakeObjectTrap(GetLevel(), this);
    }
    // Forgets any earlier roll so that the health is drawn for this level, and the door starts
    // with all of it.
    rolledMaxHealth = -1;
    RecalculateStats(true);
    health = maxHealth;
    // Replaces whatever key the entry asked for. Secret and illusory doors are left out, and so is
    // the second leaf.
    if (primary && !secret && !illusion && basicKeyChance > 0.0f && Draw() < basicKeyChance)
        requiredKey = kBasicKey;
    if (primary && stuckChance > 0.0f && Draw() < stuckChance)
        stuck = true;
}

// The trap a given player is shown. With perception 20 and a multiplier of 0.5, sight is 10: a
// level 10 trap is shown as it is, while for level 11 the second trap appears in its place. If
// there is no unspent second trap, the real one shows anyway, and once the real one is spent
// nothing does.
const Trap* Door::TrapShownTo(const Player* viewer) const
{
    if (trap && trap->IsSpent())
        return nullptr;
    const float perception = viewer ? float(viewer->GetStat(CharacterStat::Perception)) : kNoPerception;
    const float sight = perception * (g_gameData ? g_gameData->PerceptionMult : 0.0f);
    if (trap && sight >= float(trap->GetLevel()))
        return trap;
    return secondTrap && !secondTrap->IsSpent() ? secondTrap : trap;
}

void Door::SetOffTrapOnOpening(Entity* user)
{
    if (!trap || !user || trap->IsSpent())
        return;
    // After the swing of the door ("opening"); a broken one is gone at once.
    float delay = 0.0f;
    if (!broken)
    {
        const ModelAnimation* opening = GetAnimationByName("opening");
        delay = opening ? opening->GetPlayTime() : 0.0f;
        // Covers both a missing animation and one without a length.
        if (!(delay > 0.0f))
            delay = kDefaultTrapDelay;
    }
    trap->OnOpeningStarted(delay, user);
}

void Door::Message(Entity* user, const std::string& text, int kind, bool log) const
{
    if (Player* player = PlayerCast<Player>(user); player && g_game)
        g_game->SendMsgToPlayer(text, kind, player, log);
}

// Finding the key and using it up are one step: true means the key is gone from the user. An empty
// key name fails.
bool Door::UseKey(Entity* user, const std::string& key)
{
    auto* sentient = SentientCast<Sentient>(user);
    return sentient && !key.empty() && sentient->UseItemNamed(key);
}

// The checks run in a fixed order: movement, hostile covenant, key, jam. A door in motion ignores
// the call without a message. With no user the covenant check is passed over, which lets
// OnCloseDoor shut a covenant's door.
void Door::Use(Entity* user)
{
    Door* door = FirstLeaf();
    if (door != this)
    {
        door->Use(user);
        return;
    }
    if (state == DoorState::Opening || state == DoorState::Closing)
        return;
    const Covenant* own = GetCovenant();
    const Covenant* theirs = user ? user->GetCovenant() : nullptr;
    std::string text;
    if (own && theirs && theirs->IsHostileTo(own->index, false))
    {
        MakeTextKey(text, "DoorLocked", nullptr);
        Message(user, text, 6, false);
        PlaySound(kLockedSound, kSoundRange, 0.0f);
        return;
    }
    // A secret door does not ask for its key, so its lock does not give it away.
    if (!secret && !requiredKey.empty())
    {
        if (!UseKey(user, requiredKey))
        {
            if (CompareNoCase(requiredKey, kBasicKey) == 0)
            {
                MakeTextKey(text, "DoorLocked", nullptr);
                Message(user, text, 6, false);
            }
            else
            {
                // Each special key has its own refusal text, named after it: a key "Iron" looks up
                // "IronSimple".
                MakeTextKey(text, (requiredKey + "Simple").c_str(), nullptr);
                Message(user, text, 2, false);
            }
            PlaySound(kLockedSound, kSoundRange, 0.0f);
            return;
        }
        // One key opens the lock for good; closing the door does not lock it again.
        requiredKey.clear();
    }
    // Nothing here frees a stuck door. It still yields to ways that go to Toggle directly: a
    // matching trigger, or breaking.
    if (stuck)
    {
        MakeTextKey(text, "DoorStuck", nullptr);
        Message(user, text, 6, false);
        PlaySound(kLockedSound, kSoundRange, 0.0f);
        return;
    }
    Toggle(this, user, false);
}

bool Door::IsDoorwayFree() const
{
    if (!g_game)
        return true;
    if (!g_game->IsPositionFree(position, this, 0, true, OtherLeaf()))
        return false;
    const Door* other = OtherLeaf();
    return !other || g_game->IsPositionFree(other->position, other, 0, true, this);
}

// Starts the move to the other state and leaves its end to Update. It does not look at key, jam or
// covenant; callers who care must check first. fromSecret marks an opening that must neither pay
// for a found secret nor look for twins.
void Door::Toggle(Door* door, Entity* user, bool fromSecret)
{
    if (!door)
        return;
    if (door->state == DoorState::Open)
    {
        // Someone in the doorway keeps the door open. An automatic closing is tried again, because
        // Update posts a new event once none is pending.
        if (!door->IsDoorwayFree())
            return;
        door->PlayAnimation("closing", kPriorityReplayed, kLoopHold, true);
        door->state = DoorState::Closing;
        // Blocks from the first moment of closing, so nobody steps in during the swing. Opening
        // likewise frees the way at once.
        door->SetSolid(true);
        return;
    }
    if (door->state != DoorState::Closed)
        return;
    const char* animation = door->broken && door->canAttack ? "breaking" : "opening";
    // The moving state is entered only if an animation really started, as Update waits for that
    // animation to end.
    if (door->PlayAnimation(animation, kPriorityReplayed, kLoopHold, true))
        door->state = DoorState::Opening;
    else
    {
        // Nothing to play: the door stands open (a broken one fades away).
        door->state = DoorState::Open;
        if (door->broken)
            door->ScheduleDelete(door->fadeTime);
    }
    door->SetSolid(false);
    door->SetOffTrapOnOpening(user);
    // A secret pays once, and only a player finds it (a trigger an NPC sets off opens it quietly): a
    // door found before, closed and opened again, opens quietly too.
    if ((door->secret || door->illusion) && PlayerCast<Player>(user) && !fromSecret && !door->secretFound && g_game)
    {
        door->secretFound = true;
        g_game->OnSecretFound(user, door->position.cell, door->secret, door->illusion, false, door->foundSecretEntry);
    }
    if (door->illusion)
    {
        // An illusion vanishes once opened: this leaf after its fade time, the other without
        // delay.
        door->ScheduleDelete(door->fadeTime);
        if (Door* other = door->OtherLeaf(); other && g_game)
            g_game->PostDelete(other, 0.0f);
    }
    if ((door->secret || door->illusion) && !fromSecret)
        OpenTwinSecrets(door, user);
}

// Opens the closed doors of the same kind nearby, so a secret passage with several doors opens as
// one. Both flags must match. Each twin is toggled with fromSecret set, so it does not search in
// turn and the doors cannot call each other endlessly.
void Door::OpenTwinSecrets(Door* door, Entity* user)
{
    if (!door || !g_game)
        return;
    const float reach = kTwinSecretTiles * (g_gameData ? g_gameData->TileSize : 0.0f);
    std::vector<Entity*> near;
    g_game->GetEntitiesInRange(door, reach, RangeFilter::All, door->position, false, false, near);
    for (Entity* e : near)
        if (auto* twin = dynamic_cast<Door*>(e); twin && twin != door && twin->state == DoorState::Closed &&
                                                 twin->secret == door->secret && twin->illusion == door->illusion)
        {
            twin->secretFound = true; // found as one with the door that was opened
            Toggle(twin, user, true);
        }
}

void Door::Update(float dt)
{
    Sentient::Update(dt);
    switch (state)
    {
    case DoorState::Closed:
        PlayAnimation("closed", kPriorityIdle, kLoopRepeat, false);
        break;
    case DoorState::Open:
        PlayAnimation("open", kPriorityIdle, kLoopRepeat, false);
        break;
    case DoorState::Opening:
        // Either animation may be running, since Toggle picks "breaking" for a broken door; the
        // state changes when both are over.
        if (!IsAnimationPlaying("opening") && !IsAnimationPlaying("breaking"))
        {
            state = DoorState::Open;
            if (broken)
                ScheduleDelete(fadeTime);
        }
        break;
    case DoorState::Closing:
        if (!IsAnimationPlaying("closing"))
        {
            state = DoorState::Closed;
            SetSolid(true);
        }
        break;
    default:
        break;
    }
    // Only the first leaf keeps the timer, and it may start while the door still swings open.
    // Secrets, illusions and broken doors do not shut by themselves.
    if (primary && (state == DoorState::Open || state == DoorState::Opening) && autoShutTime > 0.0f && !secret &&
        !illusion && !broken && g_game && g_eventSystem)
    {
        const Event* type = g_eventSystem->FindEvent("CloseDoor");
        // Update runs again and again, so without this test each pass would post another closing
        // event.
        if (type && !g_game->FindPendingEvent(type, this))
            if (Event* event = Game::NewEvent("CloseDoor"))
                g_game->PostEvent(event, this, autoShutTime);
    }
}

// The state is tested again because the door may have been closed or broken during the wait. An
// event that comes while the door is still opening is dropped, and Update posts the next.
void Door::OnCloseDoor(Event* event)
{
    (void)event;
    if (state == DoorState::Open && !secret && !illusion && !broken)
        Use(nullptr);
}

// Damage to either leaf is taken by the first one, then its health is copied over, so the pair
// shares a single pool.
int Door::TakeDamage(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                     int extra4, bool damageEquipment, bool ignoreShields)
{
    Door* door = FirstLeaf();
    if (door != this)
        return door->TakeDamage(amount, attacker, kind, hitKind, extra1, extra2, extra3, extra4, damageEquipment,
                                ignoreShields);
    const int dealt = Entity::TakeDamage(amount, attacker, kind, hitKind, extra1, extra2, extra3, extra4,
                                         damageEquipment, ignoreShields);
    if (Door* other = OtherLeaf())
    {
        other->maxHealth = maxHealth;
        other->Sentient::SetHealth(health);
    }
    return dealt;
}

// Marks the door broken before Toggle, which reads the flag to choose the animation. A closed door
// breaks through that animation and is removed after its fade; one already open or moving goes
// straight to the fade. No user is passed, so breaking does not set off the trap.
void Door::Break()
{
    if (broken)
        return;
    broken = true;
    if (state != DoorState::Closed)
        ScheduleDelete(fadeTime);
    else
        Toggle(this, nullptr, true);
    solid = false;
    Sentient::SetHealth(0);
}

void Door::OnAttackedBy(Entity* attacker)
{
    Door* door = FirstLeaf();
    if (door != this)
    {
        door->OnAttackedBy(attacker);
        return;
    }
    if (g_game && damageNoiseRange > 0.0f)
        g_game->SendNoiseEvent(this, dynamic_cast<Entity*>(attacker), damageNoiseRange);
    Door* other = OtherLeaf();
    // One dead leaf is enough to bring down both. The broken flag makes later hits stop here, so
    // loot is rolled once.
    if (broken || !(IsDead() || (other && other->IsDead())))
        return;
    Break();
    if (other)
        other->Break();
    DropLoot(attacker);
}

void Door::DropLoot(Entity* user)
{
    // Needs a user, whose magic chance shapes the rarity. Doors that belong to a covenant drop
    // nothing.
    if (!user || !g_random || !g_random->Chance(doorLootChance) || GetCovenant() || !g_database)
        return;
    DatabaseEntry* base = g_database->FindEntry("BaseItemDoor");
    if (!base)
        return;
    Item* item = nullptr;
    if (g_spawnSystem && g_spawnSystem->m_loaded)
    {
        const int rarity = g_spawnSystem->RollRarity(user->GetStat(CharacterStat::MagicChance), ItemRarity::Normal,
                                                     ItemRarity::Legendary);
        item = g_spawnSystem->CreateItem(base, level, rarity);
    }
    if (!item)
    {
        // Without spawn tables the base itself drops, plain.
        item = new Item;
        item->SetEntry(base);
        item->ApplyMagicModifiers();
        item->RollInstanceValues();
    }
    // The item passes to the ground only if it finds a place; otherwise it is still ours to
    // delete.
    if (!ItemGround::DropItem(position, item, false, true, false, true))
        delete item;
}

// An unlocked door counts as picked at once, without experience or a try at the trap. After a
// success Use still runs its own checks, so a jammed or hostile door stays shut.
void Door::PickLock(Entity* user)
{
    Door* door = FirstLeaf();
    if (door != this)
    {
        door->PickLock(user);
        return;
    }
    const int skill = user ? user->GetStat(CharacterStat::LockPicking) : 0;
    const float chance = g_gameData ? g_gameData->GetLockPickChance(position.cell, skill) : 0.0f;
    std::string text;
    if (requiredKey.empty() || Roll(chance))
    {
        MakeTextKey(text, "LockPicked", nullptr);
        Message(user, text, 2, true);
        PlaySound(kPickedSound, kSoundRange, 0.0f);
        if (!requiredKey.empty())
        {
            // Cleared before Use, which would otherwise ask for the key that was just picked
            // around.
            requiredKey.clear();
            if (user)
                user->AddXp(position.cell, kLockPickXp, 1.0f);
            // The try at the trap comes before Use because opening sets it off.
            if (trap && user)
                trap->TryDisarm(user);
        }
        Use(user);
        return;
    }
    MakeTextKey(text, "LockPickFailed", nullptr);
    Message(user, text, 2, true);
    PlaySound(kLockedSound, kSoundRange, 0.0f);
    if (trap && user && Roll(g_gameData ? g_gameData->LockPickFailTrapChance : 0.0f))
        trap->GoOff(user);
}

// Overwrites any special key the door asked for. A second leaf is refused, since the lock is kept
// on the first.
void Door::LockWithBasicKey(Door* door, bool playSound)
{
    if (!door || !door->primary || door->secret || door->illusion)
        return;
    door->requiredKey = kBasicKey;
    if (playSound)
        door->PlaySound(kLockSound, kSoundRange, 0.0f);
}

// A trigger named like the key works the door through Toggle, past lock, jam and covenant. The key
// stays required, so an ordinary user still needs it afterwards.
void Door::OnTrigger(Entity* activator, const std::string& triggerName)
{
    if (primary && !requiredKey.empty() && CompareNoCase(requiredKey, triggerName) == 0)
        Toggle(this, activator, false);
}

void Door::WriteNet(MessageBuffer& buffer, Player* receiver)
{
    // The common part is the leaf's own (its place); the lock is the first leaf's. A door's record
    // has no sentient part.
    Entity::WriteNet(buffer, receiver);
    const Door* door = FirstLeaf();
    EntityRecordFields f;
    // Lock, trap and chances are worked out for this receiver, so two players can get different
    // records of one door. An unlocked door reports a picking chance of 1.
    f.locked = !door->requiredKey.empty();
    const int skill = receiver ? receiver->GetStat(CharacterStat::LockPicking) : 0;
    f.lockPickChance =
        f.locked ? (g_gameData ? g_gameData->GetLockPickChance(door->position.cell, skill) : 0.0f) : 1.0f;
    // The real trap's level comes first even when the second is the one shown, so the chances
    // belong to the true trap if there is one.
    const int trapLevel = door->trap ? door->trap->GetLevel() : door->secondTrap ? door->secondTrap->GetLevel() : 0;
    const int perception = receiver ? receiver->GetStat(CharacterStat::Perception) : 0;
    f.trapPerceptionChance = 1.0f;
    if ((door->trap || door->secondTrap) && g_gameData)
        f.trapPerceptionChance = g_gameData->GetTrapSpotChance(trapLevel, perception, 1);
    // A receiver with too little perception gets the second trap's entry here. The value -1 stands
    // for no trap to show.
    const Trap* shown = door->TrapShownTo(receiver);
    f.trapEntry = shown ? shown->EntryId() : -1;
    const int disarm = receiver ? receiver->GetStat(CharacterStat::DisarmTrap) : 0;
    f.disarmChance = disarm > 0 && g_gameData ? g_gameData->GetDisarmChance(disarm, trapLevel) : 0.0f;
    WriteEntityRecordPart(buffer, f, EntityRecordPart::Door);
}

// Double doors, broken doors and those about to be deleted are not written. A secret or illusion
// is kept only while closed.
bool Door::ShouldSave() const
{
    if (!primary || OtherLeaf() || broken || modelName.empty() || !GetEntry() || IsDeletePending())
        return false;
    return !(secret || illusion) || state == DoorState::Closed;
}

void Door::Save(MessageBuffer& buffer)
{
    WriteRecord(buffer, kSavedFileVersion);
}

// The order and the version limits must match Load field by field, as the record carries no field
// names. A missing entry or trap is written as an empty name.
void Door::WriteRecord(MessageBuffer& buffer, int version)
{
    Entity::Save(buffer);
    buffer.WriteInt(state);
    buffer.WriteString(requiredKey);
    buffer.WriteBool(stuck);
    buffer.WriteString(foundSecretEntry ? foundSecretEntry->Name() : std::string());
    if (version >= kFirstVersionWithFoundSecrets)
        buffer.WriteBool(secretFound);
    if (version >= kFirstVersionWithTraps)
    {
        buffer.WriteString(trap && trap->Definition() ? trap->Definition()->Name() : std::string());
        buffer.WriteBool(trap && trap->IsSpent());
        buffer.WriteString(secondTrap && secondTrap->Definition() ? secondTrap->Definition()->Name() : std::string());
    }
}

// A record cut short sets loadFailed and stops, leaving the remaining fields as they were.
void Door::Load(int version, MessageBuffer& buffer)
{
    Entity::Load(version, buffer);
    if (buffer.RemainingBits() < 8 * 4)
    {
        PrintError("world file: saved door record is cut short\n");
        loadFailed = true;
        return;
    }
    const int saved = buffer.ReadInt();
    // A state outside the known range is read as closed, so Update does not meet a state it has no
    // case for.
    state = saved >= DoorState::Closed && saved <= DoorState::Closing ? saved : DoorState::Closed;
    // Worked out from the state, which is what the record holds.
    solid = state != DoorState::Open && state != DoorState::Opening;
    requiredKey = buffer.ReadString();
    stuck = buffer.ReadBool();
    const std::string entry = buffer.ReadString();
    foundSecretEntry = entry.empty() || !g_database ? nullptr : g_database->FindEntry(entry);
    // Older records end here; reading on would take bytes that belong to whatever follows.
    if (version < kFirstVersionWithFoundSecrets)
        return;
    if (buffer.RemainingBits() < 8 * 4)
    {
        PrintError("world file: saved door record is cut short before its found mark\n");
        loadFailed = true;
        return;
    }
    secretFound = buffer.ReadBool();
    if (version >= kFirstVersionWithTraps)
        LoadTraps(buffer);
}

void Door::LoadTraps(MessageBuffer& buffer)
{
    // Two names (a terminator each) and the spent flag.
    constexpr int64_t kTrapBytes = 3;
    if (buffer.RemainingBits() < 8 * kTrapBytes)
    {
        PrintError("world file: saved door record is cut short before its traps\n");
        loadFailed = true;
        return;
    }
    // All three values are read before a trap is made, so a name that is not found leaves the
    // buffer at the right place.
    const std::string real = buffer.ReadString();
    const bool spent = buffer.ReadBool();
    const std::string shown = buffer.ReadString();
    // A kind the content no longer has leaves the door without that trap.
    auto make = [this](const std::string& name) -> Trap*
    {
        DatabaseEntry* definition = name.empty() || !g_database ? nullptr : g_database->FindEntry(name);
        if (name.empty())
            return nullptr;
        if (!definition)
        {
            PrintError(FormatString("world file: a door's trap %s is not in the database\n", name.c_str()));
            return nullptr;
        }
        auto* made = new Trap(definition);
        made->SetHolder(this);
        return made;
    };
    // The door may already hold traps, and it owns them, so the old ones go before the pointers
    // are replaced.
    delete trap;
    delete secondTrap;
    trap = make(real);
    secondTrap = make(shown);
    // Only the real trap has a saved spent mark; the second one comes back unspent.
    if (trap && spent)
        trap->spent = true;
}
