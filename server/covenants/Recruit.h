// The server's record of one hired member of a covenant. While the member is in play the record
// points at its Actor and copies its state on demand; while it has none (stored away, or before its
// actor is built after a connect) the record alone holds what rebuilds the actor. It is also what
// goes to the client for each member and what a connecting player's covenant brings along.
#pragma once

#include "core/SafeClass.h"
#include "gamedata/RecruitBase.h"

#include <string>

class Actor;
class Covenant;
class Item;
class ItemBase;
class MessageBuffer;
class MonsterType;

class Recruit : public RecruitBase
{
public:
    static constexpr int kSuccessesToRaise = 10; // outcomes in a row that change the difficulty
    static constexpr int kFailuresToLower = 3;
    static constexpr uint32_t kFlagCleared = 0x400u; // cleared on an actor built from a record
    static constexpr int kEquipmentGroup = 1;
    static constexpr int kEquipmentSlots = 22;
    static constexpr int kNoLocation = 21; // EquipedLocation None

    Recruit();
    // An actor still attached is deleted with the record.
    ~Recruit() override;

    // Every field from the actor; nothing without one.
    void CopyFromActor(Actor* source);
    // A new actor from the record, handed to the covenant as a member.
    Actor* CreateActor(Covenant* covenant, bool restoreSkills);
    // Points the record at the actor (or at none); unless restoring, the actor joins the covenant as
    // a recruit.
    void AttachActor(Actor* newActor, bool restoring);
    // Copies the actor, deletes it and lets go of it.
    void StoreActor();
    void FillFromMonsterType(MonsterType* type, int rarity, int level);
    // The attached actor into the world at a free cell near the post, in the entity slot asked for
    // where that is free.
    void PlaceActor(const WorldPos2& post, int preferredSlot = -1);
    // The attached actor into the world at that very place (where a saved world had him), his guard
    // post left as his record gave it.
    void PlaceActorAt(const WorldPos2& place, int preferredSlot);
    int GetStat(int stat) const;
    ItemBase* GetEquippedItem(int location) const;
    // Where the item would go as an upgrade: an EquipedLocation, kNoLocation when none improves, -1
    // when it cannot go at all.
    int ChooseEquipmentSlot(const ItemBase* item) const;
    void SetActivity(int level);
    int GetActivityLevel();
    void ChangeLevel(int delta);
    void RecordOutcome(bool success);
    Actor* GetActor() const;
    Covenant* GetCovenant() const;

    // The file record: the common stream, then the hero flag.
    void Write(MessageBuffer& buffer) const override;
    bool Read(int version, MessageBuffer& buffer, const std::string& source = std::string()) override;
    // The member record the client reads.
    void Save(MessageBuffer& buffer) const;
    // The member record of a connecting player's covenant; false with a logged error when damaged.
    bool Load(MessageBuffer& buffer, const std::string& source = std::string());
    void RestoreRelationships();

    SafePointer actor; // the member while it is in play
    int covenantIndex = -1;
    bool away = false;
    int activityLevel = -1;
    int successStreak = 0;
    int failureStreak = 0;
    bool hero = false;
    bool onExpedition = false; // sent out on the covenant's expedition
};
