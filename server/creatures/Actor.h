// A monster or non-player character. Its behaviour, needs and hate lists come with the creature
// system; it carries what the game's table scans ask of it.
#pragma once

#include "server/entities/Sentient.h"

#include <string>
#include <vector>

class MonsterArchetype;
class MonsterType;
class NpcChat;
class Personality;

class Actor : public Sentient
{
public:
    static constexpr const char* kClassName = "Actor";
    static constexpr int kGuardTask = 3; // the covenant task of a guard

    ClassInfo* GetClassInfo() const override;
    bool IsActor() const override { return true; }
    // Actors are creatures: their skills are filtered by item requirements.
    bool ChecksSkillItemRequirements() const override { return true; }
    int GetReplicatedKind() const override;
    // The sentient part, then the actor part the client reads for monsters and characters; values
    // the creature system does not keep yet go as their defaults.
    void WriteNet(MessageBuffer& buffer, Player* receiver) override;
    // An NPC by its archetype's "Npc".
    bool IsNpc() const override;
    // Alive unless its archetype is a thing (a statue, a trap).
    bool IsInanimate() const override;
    int GetNpcType() const override { return npcType; }
    // Takes the sentient off the actor's hate list; the list comes with the creature system.
    virtual void RemoveFromHateList(Sentient* sentient) { (void)sentient; }
    // The archetype's or the monster type's "SecretMonster".
    bool IsSecretMonster() const;
    // The name shown for the actor: its own name, else its monster type's; the title after it when asked.
    std::string GetDisplayName(bool colored, bool withTitles) const;
    // False while a quest holds the actor (flagged, possessed or petrified).
    bool IsFreeOfQuestControl() const { return !questControlled; }
    // Takes the monster type, its archetype and its NPC type, at the level (1 or more).
    void SetArchetype(MonsterType* type, int level);
    // Levels up one step at a time until the level is reached; nothing when it is reached already.
    void LevelUpTo(int level);
    // The chat lines of its monster type, archetype and personalities, in that order.
    void CollectChatLines();
    bool HasRecruitData() const override { return hasRecruitData; }
    // The game's entities within the length of the half-extents around the actor.
    void CollectNearby(PathObstacleSink& grid, float halfWidth, float halfHeight, int solidTypeMask) override;

    MonsterArchetype* archetype = nullptr; // not owned
    MonsterType* monsterType = nullptr;    // not owned
    int npcType = 0;                       // NpcType, None for monsters
    bool active = false;                   // thinking this tick
    std::string name;                      // a generated name; empty: the monster type's
    int rarity = 0;                        // MonsterRarity
    bool questControlled = false;
    bool permanentStatue = false; // turned into a gargoyle statue for good
    bool hasRecruitData = false;  // a character that can be recruited
    int covenantTask = 0;         // what its covenant has it do (3: guard)
    WorldPos2 guardPosition;      // where it stands guard
    std::vector<const Personality*> personalities; // not owned
    std::vector<const NpcChat*> chatLines;         // not owned
    bool spawnedByInfection = false;       // a zombie parasite
};
