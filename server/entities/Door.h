// A door: a level object that blocks a passage until opened. It is a sentient so that it can have
// health, armour and resistances and be broken; it adds its states, keys and locks, secret and
// illusion doors, automatic closing and double doors (two leaves acting as one).
#pragma once

#include "core/SafeClass.h"
#include "server/entities/Sentient.h"

#include <string>

class Event;
class Trap;

namespace DoorState
{
constexpr int Closed = 0;
constexpr int Open = 1;
constexpr int Opening = 2;
constexpr int Closing = 3;
} // namespace DoorState

class Door : public Sentient
{
public:
    static constexpr const char* kClassName = "Door";
    static constexpr const char* kBasicKey = "KeyBasic";
    static constexpr const char* kLockedSound = "Sounds/Objects/doorLocked.ogg";
    static constexpr const char* kPickedSound = "Sounds/Objects/lockPicked.ogg";
    static constexpr const char* kLockSound = "Sounds/Objects/lockDoor.snd";
    static constexpr float kSoundRange = 100.0f;
    static constexpr float kTwinSecretTiles = 1.5f; // secret doors this close open together
    static constexpr float kDefaultTrapDelay = 0.5f;
    static constexpr int kLockPickXp = 5;

    Door();
    ~Door() override;

    ClassInfo* GetClassInfo() const override;
    // Stores the "CloseDoor" handler in the "Door" record (its post-init).
    static void BindEventHandlers();

    void ReadDatabase(DatabaseEntry* entry) override;
    void SetHealth(int value) override;
    int GetCovenantIndex() const override;
    Covenant* GetCovenant() const override;
    void Update(float dt) override;
    int GetStat(int stat) const override;
    void SetupForLevel(int level) override;
    void WriteNet(MessageBuffer& buffer, Player* receiver) override;
    int TakeDamage(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                   int extra4, bool damageEquipment, bool ignoreShields) override;
    void OnAttackedBy(Entity* attacker) override;
    void Use(Entity* user) override;
    void PickLock(Entity* user) override;
    bool TakesKey() const override { return primary; }
    void SetKey(const std::string& key) override { requiredKey = key; }
    void OnTrigger(Entity* activator, const std::string& triggerName) override;
    bool ShouldSave() const override;
    void Save(MessageBuffer& buffer) override;
    // The record as a file of that version holds it.
    void WriteRecord(MessageBuffer& buffer, int version);
    void Load(int version, MessageBuffer& buffer) override;
    // Doors saved before this version have no found mark: their secrets count as not yet found.
    static constexpr int kFirstVersionWithFoundSecrets = 202;
    static constexpr int kFirstVersionWithTraps = 203; // older records hold no trap: a loaded door had none
    float GetHitDurabilityMult() const override { return hitDurabilityMult; }
    bool CanAttack() const { return canAttack; }
    int CalculateArmor() const override;
    int CalculateMaxHealth() const override;
    int CalculateResistance(int stat) const override;
    float GetModelScale() const override;
    int GetReplicatedKind() const override { return ReplicatedKind::Door; }
    bool IsChestOrDoor() const override { return true; }
    bool IsLockable() const override { return true; }

    int GetLevel() const;
    static void Toggle(Door* door, Entity* user, bool fromSecret);
    static void LockWithBasicKey(Door* door, bool playSound);
    static void OpenTwinSecrets(Door* door, Entity* user);
    // The first leaf of a double door (this door otherwise): uses, damage and picks all go to it.
    Door* FirstLeaf();
    Door* OtherLeaf() const { return otherLeaf.GetAs<Door>(); }
    // Both leaves take the flag.
    void SetSolid(bool value);
    // Uses up one carried key of that name (the items' own rule); false when none was used up.
    static bool UseKey(Entity* user, const std::string& key);

    int state = DoorState::Closed;
    bool doubleWide = false;
    bool primary = true;
    SafePointer otherLeaf;
    float trapChance = 0.0f;
    Trap* trap = nullptr;       // owned; armed at set-up on a generated level
    Trap* secondTrap = nullptr; // owned; of the same kind, shown to those who miss the real one
    std::string requiredKey;
    float basicKeyChance = 0.0f;
    float stuckChance = 0.0f;
    bool stuck = false;
    bool secret = false;
    bool illusion = false;
    bool canAttack = false;
    bool broken = false;
    int minHealth = 0;
    int maxHealthPerLevel = 0;
    float damageNoiseRange = 0.0f;
    float fadeTime = 0.0f;
    DatabaseEntry* foundSecretEntry = nullptr; // not owned
    bool secretFound = false; // its finder was rewarded: opening it again earns nothing
    float hitDurabilityMult = 0.0f;
    float autoShutTime = 0.0f;
    int level = 0;
    float doorLootChance = 0.0f;
    float baseArmor = 0.0f, armorPerLevel = 0.0f;
    float resistanceBase[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // fire, cold, poison, lightning
    float resistancePerLevel[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int rolledMaxHealth = -1; // drawn once at set-up; recalculations keep it

    // "CloseDoor": an open door that may shut closes with no user.
    void OnCloseDoor(Event* event);

    // The live trap a viewer sees (the real one, or the second to one who misses it); none when
    // spent or without one.
    const Trap* TrapShownTo(const Player* viewer) const;

private:
    void Break();
    // The traps of a record from kFirstVersionWithTraps on.
    void LoadTraps(MessageBuffer& buffer);
    // A broken door's drop for the one who broke it: "BaseItemDoor" by its chance, never a covenant's.
    void DropLoot(Entity* user);
    // The trap goes off against the user once the door has swung open.
    void SetOffTrapOnOpening(Entity* user);
    bool IsDoorwayFree() const;
    void Message(Entity* user, const std::string& text, int kind, bool log) const;
};
