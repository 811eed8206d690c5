// The persistent-world record kept across worlds: the hardcore characters that fell in it, what each
// covenant type remembers, counters per persistent quest and one saved arch-nemesis. It lives in its
// own file "chars/NAME.pwl" beside the world files, which only store its name.
#pragma once

#include "core/MessageBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Actor;
class Covenant;
class CovenantDefinition;
class DatabaseEntry;
class Entity;
class Inventory;
class ItemBase;
class MonsterType;
class Player;
class QuestDefinition;

struct FallenCharacterRecord
{
    FallenCharacterRecord();
    ~FallenCharacterRecord();
    FallenCharacterRecord(const FallenCharacterRecord&) = delete;
    FallenCharacterRecord& operator=(const FallenCharacterRecord&) = delete;

    std::string name;
    int32_t money = 0;
    int32_t level = 0;
    int32_t placeLevel = 0; // the monster level where it fell
    std::unique_ptr<Inventory> gear;
    MonsterType* killer = nullptr; // not owned
};

struct CovenantTypeRecord
{
    std::vector<float> relationMemory; // index: the other covenant definition
    int32_t appearances = 0;
    float winPoints = 0.0f;
    int32_t eliminations = 0;
    int32_t unrest = 0;
    float unlockPoints = 0.0f;
    bool undecided = true;
    bool unlocked = false;
};

struct PersistentQuestRecord
{
    DatabaseEntry* entry = nullptr; // a Quest entry; not owned
    int32_t addedCount = 0;
    int32_t escalationCount = 0;
};

class PersistentWorld
{
public:
    static constexpr int kFileVersion = kSavedFileVersion;
    // Files of later versions than this end with the arch-nemesis.
    static constexpr int kVersionArchNemesis = 184;
    static constexpr const char* kLastWorldName = "$$LastPersistentWorld$$";
    static constexpr const char* kNewWorldName = "$$NewPersistentWorld$$";
    // The gear a fallen character keeps: Main, Equipment and the four bags; of these only Main keeps
    // items below Rare.
    static constexpr int kGearGroups = 6;

    PersistentWorld();
    virtual ~PersistentWorld();
    PersistentWorld(const PersistentWorld&) = delete;
    PersistentWorld& operator=(const PersistentWorld&) = delete;

    static std::string FileName(const std::string& name);

    // Chooses the persistent world of the game being started (saving the one selected before).
    void SelectWorld(const std::string& name);
    // Empties the fallen characters and covenant types; the persistent quests start again from the
    // "PersistentQuest" list with counts 0. The arch-nemesis stays.
    void Reset();
    void Load();
    // Writes the record (nothing with an empty name, in the background game, or over a file that
    // was refused when loading).
    void Save();
    // The file's stream; Read takes a whole file and changes nothing when it refuses it.
    void Write(MessageBuffer& buffer) const;
    bool Read(MessageBuffer& buffer, const std::string& fileName, SavedFileOrigin origin);

    // A hardcore player that fell; killer is what killed it, any entity or none.
    void AddCharacterRecord(Player* player, Entity* killer);
    // A random fallen character that fell between the two monster levels (inclusive) and still has
    // gear outside Main; -1 for none.
    int PickFallenCharacter(int lowestPlaceLevel, int highestPlaceLevel);
    std::string GetFallenCharacterName(int index) const;
    MonsterType* GetFallenCharacterKiller(int index) const;
    // Appends count distinct random items of the character's groups 1 to 36 (all when fewer) to out;
    // with remove they leave its gear and become the caller's. The number appended.
    int TakeFallenCharacterItems(int index, int count, bool remove, std::vector<ItemBase*>& out);
    int GetFallenCharacterCount() const { return int(m_fallen.size()); }
    const FallenCharacterRecord* GetFallenCharacter(int index) const;

    void StoreArchNemesis(Entity* entity);
    // The stored entity, created again in the game (a monster through the spawn system, as an
    // arch-nemesis is made); null when none is stored or it is no actor. A stored record that cannot
    // be read is dropped, and the file that held it is kept first as "chars/NAME.pwl.bad".
    Actor* RestoreArchNemesis();
    void ClearArchNemesis();
    bool HasArchNemesis() const { return m_archNemesis.Size() > 0; }
    void DropDamagedArchNemesis();

    // Covenant types (index: covenant definition). Null for an index outside the definition list, and
    // without create for a type whose record was never made; create grows the list to every definition.
    CovenantTypeRecord* FindCovenantTypeRecord(int definitionIndex, bool create);
    // A relation change of the covenant toward the other, remembered for later worlds.
    void ChangeRelationMemory(int covenantIndex, int otherCovenantIndex, float change);
    // The remembered shift times a fresh RandomEffect; 0 for a bad index or nothing remembered. The
    // covenant index one past the last covenant is the player's clan about to be added.
    float GetRelationMemory(int definitionIndex, int otherDefinitionIndex);
    float GetCovenantRelationMemory(int covenantIndex, int otherCovenantIndex);
    float RandomEffect() const;
    // The covenant events; appeared is false for a covenant released rather than founded.
    void OnCovenantAppeared(const Covenant* covenant, bool appeared);
    void RecordCovenantEliminated(const Covenant* covenant);
    void OnCovenantSurvivedVictory(const Covenant* covenant, int victoryKind);
    bool IsCovenantTypeAvailable(const CovenantDefinition* definition) const;
    float GetCovenantPowerMult(const std::vector<Covenant*>& covenants, const Covenant* covenant) const;
    float GetUnrestRatio(const Covenant* covenant) const;
    // Weighted random choices among the live covenants of the list; null (or false) when every weight
    // is 0.
    Covenant* PickCovenantByWinPoints(const std::vector<Covenant*>& covenants) const;
    Covenant* PickCovenantAgainstClanPlayer(const std::vector<Covenant*>& covenants);
    bool PickHostileCovenantPair(const std::vector<Covenant*>& covenants, Covenant*& first, Covenant*& second);
    bool PickFriendlyCovenantPair(const std::vector<Covenant*>& covenants, Covenant*& first, Covenant*& second);
    // A world quest of the definition was added; one escalated into a follow-up against a target of
    // that covenant (none: -1).
    void OnQuestAdded(const QuestDefinition* definition);
    void OnQuestEscalated(const QuestDefinition* definition, int targetCovenantIndex);
    // Quests that escalated more often than they were added become likelier in this world.
    void ApplyPersistentQuestChances();

    std::string m_name;
    std::vector<CovenantTypeRecord> m_covenantTypes;
    std::vector<PersistentQuestRecord> m_quests;
    MessageBuffer m_archNemesis;
    int32_t m_archNemesisVersion = kFileVersion;

private:
    bool IsFakeGame() const;
    // Unlock points settle extinction and emergence; only worlds without a fixed seed count.
    void AddUnlockPoints(CovenantTypeRecord& record, const Covenant& covenant, float points);
    bool CountsForTypes() const;
    float WinWeight(const Covenant& covenant) const;
    PersistentQuestRecord* FindQuestRecord(const QuestDefinition* definition);
    bool PickPair(const std::vector<Covenant*>& covenants, bool hostile, Covenant*& first, Covenant*& second);
    std::vector<std::unique_ptr<FallenCharacterRecord>> m_fallen;
    // The name whose file a load refused: saving it would replace what may still be mended.
    std::string m_refusedName;
};

extern PersistentWorld* g_persistentWorld;
