// A trap lying on the floor, a level object of its own: it watches for a player (or, with
// "HitEverything", anything alive) within its trigger distance, may creep toward the nearest player,
// can be set off by name from triggers, and leaves once its trap is spent.
#pragma once

#include "gamedata/RandomTimer.h"
#include "server/game/Entity.h"

#include <string>

class Trap;

class TrapGround : public Entity
{
public:
    static constexpr const char* kClassName = "TrapGround";
    static constexpr float kThinkSpread = 0.1f; // think intervals vary by 10 % either way

    TrapGround();
    ~TrapGround() override;

    ClassInfo* GetClassInfo() const override;
    void ReadDatabase(DatabaseEntry* entry) override;
    void Update(float elapsed) override;
    int GetStat(int stat) const override;
    virtual void SetLevel(int value) { level = value; }
    bool AcceptsTriggerName() const override { return true; }
    void SetTriggerName(const std::string& name) override { triggerName = name; }
    // The world's broadcast of a fired trigger; a broadcast without a name sets off no trap.
    void OnTrigger(Entity* activator, const std::string& name) override;
    // A trigger or behaviour of that name sets the trap off in the entity's name.
    virtual void OnTriggered(Entity* entity, const std::string& name);
    bool ShouldSave() const override;
    void Save(MessageBuffer& buffer) override;
    void Load(int version, MessageBuffer& buffer) override;
    int GetReplicatedKind() const override;
    bool IsTrap() const override { return true; }
    void ArmTrap(float value) override;

    // Once: the mechanism, bound to this entry (a "Trap" entry holds both sets of keys).
    void CreateTrap();
    void TouchPlayer(Entity* player);
    Trap* GetTrap() const { return trap; }
    // The trap's skill makes monsters and may be set off by an alarm.
    bool SpawnsMonsters() const;

    bool fired = false;
    int level = 1;
    Trap* trap = nullptr; // owned
    float maxTouchTime = 0.0f;
    float triggerDistance = 0.0f;
    RandomTimer thinkTimer;
    bool questTrap = false;
    bool hitEverything = false;
    bool multipleTriggers = false;
    std::string triggerName;
    float moveSpeed = 0.0f;
    float moveDistance = 0.0f;

private:
    void Creep(float elapsed);
    void Think();
};
