// A world quest: the shared quest state (QuestBase) the clients mirror, so a quest set up here travels
// with its definition, level and seed and every side rolls the same counts, rewards and end time from
// them. Its set-up, scheduling and hooks come with the quest system; the game owns the world's quests
// and tells them of the events they listen to.
#pragma once

#include "core/SafeClass.h"
#include "gamedata/QuestBase.h"

#include <string>

class Covenant;
class DatabaseEntry;
class Entity;
class ItemBase;
class Player;
class QuestDefinition;
class Sentient;

class Quest : public QuestBase
{
public:
    ~Quest() override = default;

    // The server's game and its town characters (the slots the texts name).
    GameBase* GetGame() const override;
    int GetTownNpcCount() const override;
    std::string GetTownNpcName(int slot) const override;
    int GetTownNpcValue(int slot) const override;

    // Neither ended nor solved nor failed (the shared state's IsActive asks whether it is set up).
    bool IsActive() const { return !ended && !solved && !failed; }
    // A trigger fired in the world (trigger quests).
    virtual void OnTriggerFired(SafeClass* source) { (void)source; }
    // The quest's monster says its chat line of the event; quests' monsters come with the quest system.
    virtual void Taunt(const std::string& eventName) { (void)eventName; }
    bool TargetsLevel(int levelIndex) const
    {
        return IsActive() && levelIndex >= 0 && targetLevel == levelIndex;
    }
    // Set up: a quest level and a definition.
    bool IsValid() const { return level != -1 && definition; }

    // Back to an empty quest (a free player slot keeps its copy flag).
    void Init()
    {
        QuestBase::Init();
        failed = false;
        giver = nullptr;
        target = nullptr;
        targetEntry = nullptr;
        takenByPlayer = false;
        chest = nullptr;
        index = -1;
    }
    // The holder gives the quest up: a slot copy becomes empty; what a world quest does then comes
    // with the quest system.
    virtual void Decline()
    {
        if (isPlayerCopy)
            Init();
    }
    // A slot copy's tick for its player; the quest system gives the kinds that act.
    virtual void Update(float dt, Player* player)
    {
        (void)dt;
        (void)player;
    }

    // What the game asks of a quest; the quest system answers each for its kinds of quest.
    // Whether the quest is about these two characters.
    virtual bool Matches(const Entity* a, const Entity* b) const
    {
        (void)a;
        (void)b;
        return false;
    }
    // Whether the character may hand it in.
    virtual bool IsOpenTo(const Entity* character) const
    {
        (void)character;
        return false;
    }
    virtual bool WantsItem(const ItemBase* item) const
    {
        (void)item;
        return false;
    }
    // Counts the kill when the quest asks for it; true when it did.
    virtual bool CountKill(const Entity* victim)
    {
        (void)victim;
        return false;
    }
    // A quest that must not be removed for its age.
    // A kill in the world (the killer may be none); a covenant member's death.
    virtual void OnKill(Entity* killer, Entity* victim)
    {
        (void)killer;
        (void)victim;
    }
    virtual void OnCovenantMemberDied(Entity* member, Entity* killer)
    {
        (void)member;
        (void)killer;
    }
    virtual bool KeepsFromAge() const { return false; }
    // Brings the players' copies up to date.
    virtual void UpdatePlayerCopies() {}
    // Happenings the quest is told of.
    // The state between two covenants changed.
    virtual void OnCovenantRelationChanged(int a, int b, int state)
    {
        (void)a;
        (void)b;
        (void)state;
    }
    virtual void OnCovenantDestroyed(Covenant* covenant) { (void)covenant; }
    // Whether the quest asks for the technology.
    virtual bool WantsTechnology(const DatabaseEntry* technology) const
    {
        (void)technology;
        return false;
    }
    virtual void OnRecruit(Covenant* covenant, Entity* entity)
    {
        (void)covenant;
        (void)entity;
    }
    virtual void OnEntry(Entity* object, const DatabaseEntry* entry)
    {
        (void)object;
        (void)entry;
    }
    // Something happened to an item or entity of a character (an item broke); the quest kinds that
    // wait for it answer.
    virtual void OnNotify(SafeClass* subject, Sentient* character)
    {
        (void)subject;
        (void)character;
    }
    // True when the quest takes the item a vendor sold from the slot.
    virtual bool ClaimsVendorSale(Entity* vendor, int slot)
    {
        (void)vendor;
        (void)slot;
        return false;
    }
    virtual void OnVendorStock(Entity* vendor, int value)
    {
        (void)vendor;
        (void)value;
    }
    // Whether the quest may be picked now, by the elapsed game time and a value of the asker.
    virtual bool PassesTimeTest(float elapsedSeconds, float value) const
    {
        (void)elapsedSeconds;
        (void)value;
        return true;
    }
    // The definition's extra condition, met when it asks for none.
    virtual bool MeetsExtraCondition() const { return true; }
    // Hands the quest in or starts its next step, as its definition asks.
    virtual void Begin() {}
    // Whether the quest keeps the user from passing the gate.
    virtual bool BlocksGate(const Entity* gate, const Entity* user) const
    {
        (void)gate;
        (void)user;
        return false;
    }
    // Whether the player holds the quest.
    virtual bool IsHeldBy(const Entity* player) const
    {
        (void)player;
        return false;
    }
    // A player hands a package to the target, or settles it as a colony; true when this quest takes it.
    virtual bool AcceptDelivery(Entity* player, Entity* target)
    {
        (void)player;
        (void)target;
        return false;
    }
    virtual bool AcceptColonization(Entity* player, Entity* target)
    {
        (void)player;
        (void)target;
        return false;
    }
    // Fails the quest at once; only a quest some player holds and has not solved.
    virtual void ForceFail()
    {
        if (takenByPlayer && !solved)
            failed = true;
    }
    // The level the quest's target stands on, worked out when not yet known.
    virtual int WorkOutTargetLevel() { return targetLevel; }

    bool failed = false;
    SafePointer giver;                      // who hands it out
    SafePointer target;                     // the character it is about
    const DatabaseEntry* targetEntry = nullptr; // the monster type or item it is about
    bool takenByPlayer = false;             // some player holds it
    SafePointer chest;                      // the chest the quest keeps its reward in
    int index = -1;                         // the quest's id in the game's world quest list; -1 for none
    bool isPlayerCopy = false;              // held in a player's slot for the player's whole life
};
