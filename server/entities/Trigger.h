// A trigger: a level object that fires once, when a player steps within its trigger distance or when
// someone uses it. Firing broadcasts its name to the world, so that ground traps, monsters and quests
// listening for it react, and may announce a super secret, grant an unlock, open the gates of levels
// ahead and fade away. A trigger without a name can take "random<id>" and hand it to a trap, chest or
// door nearby, or to a ground trap or object it spawns: a pressure plate and its trap.
#pragma once

#include "server/game/Entity.h"

#include <string>

class Trigger : public Entity
{
public:
    static constexpr const char* kClassName = "Trigger";
    static constexpr int kIdlePriority = 2;
    static constexpr int kTriggeredPriority = 5;
    static constexpr float kRandomTrapSpread = 0.5f; // a linked trap lies this share of the link distance off

    Trigger() = default;
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;
    ~Trigger() override;

    ClassInfo* GetClassInfo() const override;
    void ReadDatabase(DatabaseEntry* entry) override;
    void Update(float elapsed) override;
    void Use(Entity* user) override { Fire(user); }
    bool ShouldSave() const override { return !(triggered && fadeTime > 0.0f); }
    void Save(MessageBuffer& buffer) override;
    void Load(int version, MessageBuffer& buffer) override;

    // Once: the broadcast and what the entry adds to it; nothing when already fired.
    void Fire(Entity* entity);
    // Takes "random<id>" and gives it to a nearby entity that answers to names, else to a new ground trap.
    void LinkRandomTarget();
    // The world level whose gate firing opens: the trigger's own plus an offset drawn from the entry's
    // range, kept within the world; -1 when the entry opens no gate.
    int PickGateLevel() const;

    bool triggered = false;
    std::string triggerName;
    float triggerDistance = 0.0f;       // 0: only a use fires it
    float randomTriggerDistance = 0.0f; // 0 once linked
    bool superSecret = false;
    std::string unlockName;
    float fadeTime = 0.0f; // 0: stays after firing
    std::string spawnObjectName;
    float spawnObjectDistance = 0.0f; // 0 once spawned
    bool canMonsterUse = false;
    int unlockGateMinOffset = 0;
    int unlockGateMaxOffset = 0;
    bool beacon = false;

private:
    void SpawnLinkedObject();
    std::string RandomName() const;
};
