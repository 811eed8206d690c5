// Factions of the server's world: every creature and NPC belongs to one (a covenant's members to the
// covenant's), factions hold reputations 0 to 100 toward each other, and the reputation between two
// entities, as a relation level from hate (0) to love (4), decides who attacks whom. Kills move the
// reputations. The table is saved with the world.
#pragma once

#include "server/GameSystem.h"

#include <memory>
#include <string>
#include <vector>

class Entity;
class MessageBuffer;
class MonsterType;
class Sentient;

struct FactionReputation
{
    int target = -1;
    float reputation = 50.0f;
    bool atWar = false;
};

struct Faction
{
    static constexpr float kOwnReputation = 100.0f;

    // 100 toward itself, else its record for the target, else its default.
    float GetReputation(int targetIndex) const;
    FactionReputation* FindRecord(int targetIndex);
    const FactionReputation* FindRecord(int targetIndex) const;
    // The record for the target, made at 50 when missing.
    FactionReputation& Record(int targetIndex);

    std::string name;        // the database entry's name: the key in lookups and saves
    std::string displayName; // "Name"
    int index = -1;
    std::vector<FactionReputation> reputations;
    bool canGoToWar = true;
    float defaultReputation = 50.0f;
    bool zombie = false;
};

class FactionSystem : public GameSystem
{
public:
    static constexpr float kNeutralReputation = 50.0f;
    static constexpr float kCovenantOutsiderReputation =
        70.0f; // a covenant member toward the player's or NPCs' side
    static constexpr float kAtWarReputation = 10.0f;
    // Far more factions than any database holds; a saved count above it is damage.
    static constexpr int kMaxSavedFactions = 4096;

    // Reads the "FactionSystem" entry and the Faction entries of the database.
    FactionSystem();
    ~FactionSystem() override;

    Faction* FindFaction(const std::string& name) const;
    int FindFactionIndex(const std::string& name) const;
    Faction* GetFaction(int index) const;
    // Appended with the defaults of a faction that has no entry (can go to war, 50) when missing.
    Faction* GetOrAddFaction(const std::string& name);
    int GetOrAddFactionIndex(const std::string& name);
    std::string GetFactionName(int index) const;
    std::string GetFactionDisplayName(int index) const;
    int GetFactionCount() const { return int(m_factions.size()); }

    float GetReputationByIndex(int from, int to) const;
    // Clamped to 0..100.
    void ChangeReputation(int from, int to, float delta);
    void SetReputation(int from, int to, float value);
    float GetReputationBetweenTypes(const MonsterType* a, const MonsterType* b) const;
    void DeclareWar(int a, int b);
    void MakePeace(int a, int b);
    bool AreAtWar(int a, int b) const;
    bool CanBothGoToWar(int a, int b) const;

    // The hostile mark of one faction's record toward another, by name (one direction); a mark set on
    // a faction not in the table adds it.
    bool IsHostile(const std::string& from, const std::string& to) const;
    void SetHostile(const std::string& from, const std::string& to, bool hostile);

    int GetRelationLevel(float value) const;
    float GetReputation(const Entity* holder, const Entity* target) const;
    int GetRelation(const Entity* holder, const Entity* target) const;
    // The faction an entity's side stands for: its covenant's, its own, else its monster type's.
    int GetEntityFactionIndex(const Entity* entity) const;

    void OnKill(Entity* killer, Entity* victim, bool noCredit) override;

    // Personal opinion of holder about subject, moved by an event of the size; the amount applied.
    static float ApplyKillReputation(Sentient* subject, Sentient* holder, float amount);
    static void SpreadRelationChangeToTownNpcs(Sentient* subject, Sentient* other, float amount,
                                               float distance, bool scaleByOpinion);

    // The faction block of the world file.
    void Save(MessageBuffer& buffer) const;
    // False, with a logged error, when the block does not fit the data left.
    bool Load(MessageBuffer& buffer);

    float ChangePerKill = 0.0f;
    float MaxHateReputation = 0.0f;
    float MaxDislikeReputation = 0.0f;
    float MinLikeReputation = 0.0f;
    float MinLoveReputation = 0.0f;
    std::string PlayerFactionName;
    std::string NpcFactionName;
    int playerFactionIndex = -1;
    int npcFactionIndex = -1;

private:
    void ReadSettings();
    void LoadFactions();

    std::vector<std::unique_ptr<Faction>> m_factions;
};

extern FactionSystem* g_factionSystem;
