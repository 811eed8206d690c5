// What one sentient personally thinks of another: an opinion 0 to 100, a family kind and a status.
// Opinions move through events, decay toward the default, and can get an NPC banished from town.
#pragma once

#include "core/GameTime.h"
#include "core/SafeClass.h"

#include <cstdint>

class Actor;
class MessageBuffer;
class Sentient;

// What the other is to the holder.
namespace RelationshipKind
{
constexpr int None = 0;
constexpr int Married = 1;
constexpr int Child = 2;
constexpr int Parent = 3;
constexpr int Sibling = 4;
} // namespace RelationshipKind

struct RelationshipRecord
{
    static constexpr int kStatusNormal = 0;
    static constexpr int kStatusDied = 1;
    static constexpr int kStatusLeftTown = 2;

    // Scaled by the positive or negative multiplier, stamped, added and clamped; a fall below the
    // banish level banishes the other. A delta of 0 changes nothing, not even the stamp.
    void ApplyChange(float delta);
    // One step toward the default once the minimum time since the last change has passed.
    void Decay();

    float opinion = 0.0f;
    int kind = RelationshipKind::None;
    int status = kStatusNormal;
    SafePointer other; // a Sentient
    uint32_t counter = 0;
    bool flag = false;
    GameTime lastChange;
    uint32_t worldSeed = 0;
};

// The holder's record about the other; made at the default opinion when create is set.
RelationshipRecord* GetRelationshipRecord(Sentient* holder, const Sentient* other, bool create);
float GetOpinionOf(const Sentient* holder, const Sentient* other);
void ChangeOpinionOfAllTownNpcs(Sentient* subject, float amount);
Sentient* GetSpouse(const Sentient* sentient);
bool CanMarry(const Actor* actor);
void Marry(Actor* a, Actor* b, bool freshOpinions);
void Divorce(Sentient* a, Sentient* b);
void SetRelationshipKinds(Sentient* a, int kindOfBForA, Sentient* b, int kindOfAForB);
bool IsGoodFriendsOpinion(float x);
bool IsFriendsOpinion(float x);
bool IsHateOpinion(float x);
bool IsDislikeOpinion(float x);

// The relationship block of the world file.
void SaveRelationships(MessageBuffer& buffer, int version);
// False, with a logged error, when the block does not fit the data left.
bool LoadRelationships(MessageBuffer& buffer, int version);
