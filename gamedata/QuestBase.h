// One quest instance as the server's quests and the client's mirrors share it: the definition, level
// and seed it was made from, what it asks for (a count, or a list of goals), what it pays, until when it
// runs, whom and where it targets and how far it has come.
//
// Everything that follows from definition, level and seed (counts, rewards, end time, text choices,
// the target level) is rolled again from the seed on random stream 3, so every side gets the same
// results and only the inputs travel in the record (Write / Read). The texts are built from the state
// as text keys with parameters.
#pragma once

#include "core/GameTime.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CovenantDefinition;
class DatabaseEntry;
class EntityBase;
class GameBase;
class MessageBuffer;
class MonsterType;
class QuestDefinition;

// One goal of a multi-goal quest.
struct QuestBaseEntry
{
    int current = 0;
    int needed = 0;
    MonsterType* monsterType = nullptr;
    std::string name; // cached display name
    int rarity = 0;   // MonsterRarity of its experience: Unique for unique monster types, else Normal
};

// What the quest texts ask of the player's record of its nemesis; the player's objects answer.
class QuestNemesisRecord
{
public:
    virtual ~QuestNemesisRecord() = default;
    virtual bool NamesQuest(int questId) const = 0;
    virtual bool KnowsCovenant(int covenantIndex) const = 0;
    // Appends the record's own part of a quest description.
    virtual void AppendDescription(std::string& text) const = 0;
};

class QuestBase
{
public:
    static constexpr int kPeople = 3;          // giver, second and third person
    static constexpr int kMaxLevelValue = 100; // levels and counts are held to this
    // A record naming more goals than this is damaged: quests have a handful of goals.
    static constexpr int kMaxGoals = 64;
    // The kinds of set-up the hook is asked for.
    static constexpr int kSetUpCreated = 0;
    static constexpr int kSetUpFromRecord = 1;
    // Failure reasons the texts name (0 none).
    static constexpr int kFailRescueNpcDied = 13;
    static constexpr int kMaxFailReason = 15;

    QuestBase();
    virtual ~QuestBase();
    QuestBase(const QuestBase&) = delete;
    QuestBase& operator=(const QuestBase&) = delete;

    // Virtual operations, in slot order.
    virtual void OnReset() {}
    // The server's and the client's quests fill in targets, items and people here.
    virtual void SetUp(int kind, const QuestBase* source, int value1, int value2, int value3)
    {
        (void)kind;
        (void)source;
        (void)value1;
        (void)value2;
        (void)value3;
    }
    virtual void RollCounts();
    virtual bool CanProgress() const { return true; }
    virtual void ForceSolve();
    virtual void End(bool obsolete);
    virtual GameBase* GetGame() const = 0;
    virtual bool IsTurnInNpcType(int npcType) const;
    virtual int GetTownNpcCount() const = 0;
    virtual std::string GetTownNpcName(int slot) const = 0;
    virtual int GetTownNpcType(int slot) const = 0;
    virtual int GetPriority() const;

    // Life cycle.
    void Init();
    // Returns whether the quest changed: the same inputs (and no recount pending) leave it alone.
    bool Assign(int newLevel, uint32_t newSeed, DatabaseEntry* definitionEntry, const GameTime& start,
                int newProgress);
    // Binds the quest to its definition entry at the value given as level, stamped with the game time;
    // false when the entry or its definition is missing.
    bool BindToEntry(int value, DatabaseEntry* definitionEntry, const GameTime& time);
    void InitNew(int newLevel, uint32_t newSeed, DatabaseEntry* definitionEntry, const GameTime& start,
                 int value1 = -1, int value2 = -1, int value3 = -1);
    void InitFromQuest(int newLevel, uint32_t newSeed, DatabaseEntry* definitionEntry, const GameTime& start,
                       const QuestBase* source);
    void CopyFrom(const QuestBase* other);
    void RollFromSeed();

    // Progress.
    void AddProgress(int n);
    bool IsComplete(bool count) const;
    bool UpdateSolved();
    bool IsActive() const { return level != -1 && definition != nullptr; }
    bool HasAnyProgress() const;
    bool CountKill(const MonsterType* killed, int killLevel);
    void MergeProgress(const QuestBase& other);
    bool IsQuestItemEntry(const DatabaseEntry* entry) const;
    // An item of the entry and item level turns in a NeededItem quest.
    bool MatchesQuestItem(const DatabaseEntry* itemEntry, int itemLevel) const;

    // Targets.
    MonsterType* GetTargetEntry(int n) const;
    void SetTargetName(int n, const std::string& text);
    void SetTargetDisplayName(int n, const std::string& text) { SetTargetName(n, text); }
    std::string& GetTargetNameRef(int n);
    void UpdateTargetLevel();
    // The cached levels, computed first when unknown.
    int GetTargetLevel();
    int GetSecondTargetLevel();
    bool TargetsLevel(int levelIndex);
    bool TargetsLevelOrSubLevel(int levelIndex);
    // A level below it, and not the level itself.
    bool TargetsSubLevel(int levelIndex) { return !TargetsLevel(levelIndex) && TargetsLevelOrSubLevel(levelIndex); }
    void SetOriginLevel(int levelIndex);
    void SetNpcNameSeed(int i, uint32_t value);

    // Time and rules.
    float GetTimeLeft(const GameTime& now) const;
    bool IsPastStart(const GameTime& now, float seconds) const;
    float GetZombieThreat() const;
    // Win kinds 38 to 42: diplomatic, military, economic, fear, legend.
    bool PreventsWinOfType(int winType) const;
    DatabaseEntry* GetDefinitionEntry() const;
    int SeedStreamWithNpcSeed() const;
    std::string GetDefaultItemName() const;
    int GetQuestItemLevel() const;
    std::string GetFirstPronoun(bool male) const;

    // Rewards (QuestBaseRewards.cpp).
    void AddCountRewards(int n, int rarity);
    void ComputeRewards(int rarity);
    int GetLevelDistance();
    int GetXpReward(int playerLevel);
    int GetMoneyReward(const EntityBase* player);
    float GetRelationReward(const EntityBase* player);
    void GetRewardText(int playerLevel, const EntityBase* player, std::string& text);

    // The record (QuestBaseRecord.cpp). byName selects the saved-file form. Read returns whether the
    // quest was rolled again; a damaged record sets readFailed (with an error in the log) and stops.
    void Write(MessageBuffer& buffer, bool byName) const;
    bool Read(MessageBuffer& buffer, bool roll, bool byName, int fileVersion);

    // Texts (QuestBaseTexts.cpp).
    std::string GetDescription(int playerLevel, const GameTime& now, const EntityBase* player,
                               const QuestNemesisRecord* nemesis = nullptr);
    std::string GetProgressText(bool shortForm);
    std::string GetFailureText() const;
    std::string GetThanksText(int playerLevel, const EntityBase* player);
    std::string GetTitle(bool shortForm, int playerLevelIndex, bool slotForm, bool withLevel,
                         bool noCovenantName, bool noPriority);
    std::string GetText() const;
    std::string GetTitleText() const;
    std::string GetAnnounceText(const CovenantDefinition* covenant) const;
    // The announcement's text key (without markers): a "From" variant for the parent when translated.
    std::string GetAnnounceKey(const QuestBase* parent) const;
    // The quest item's name for a count.
    std::string GetItemName(int count) const;
    std::string GetQuestionText();
    std::string GetAnswerText(int n);
    std::string GetTargetName(int i);
    std::string GetCovenantName(int i) const;
    std::string GetQuestItemName(int count) const;
    std::string GetRewardItemName() const;
    std::string GetGoalLine(int n);
    // A monster type's name for a count; colour marks bosses and uniques, addition names what a
    // unique is a version of.
    std::string GetMonsterName(const MonsterType* type, int count, bool colour, bool plural, bool addition,
                               const std::string& nameOverride) const;
    // Goal n's monster (the renegade for renegade quests) with its cached name.
    std::string GetMonsterTargetText(int count, bool colour, bool plural, bool addition, int goal);
    // which: 0 the origin level, 1 the second target level, 2 the target level.
    std::string GetTargetLevelText(int which, bool plain);

    // Fields, in order.
    const QuestDefinition* definition = nullptr;
    std::vector<QuestBaseEntry> goals;
    int level = -1;
    uint32_t seed = 0;
    int questType = 0;
    int questId = 0;
    int choiceIndex = 0;
    int textIndex = -1;
    bool setupFailed = false;
    int progress = 0;
    int needed = 0;
    bool updateEnabled = true;
    MonsterType* targetType = nullptr;
    std::string targetName;
    DatabaseEntry* questItemEntry = nullptr;
    DatabaseEntry* rewardItemEntry = nullptr;
    int xpReward = 0;
    int moneyReward = 0;
    int cost = 0;
    float levelFraction = 0.0f;
    int targetLevel = -1;
    int secondTargetLevel = -1;
    int originLevel = -1;
    std::array<uint32_t, kPeople> npcNameSeeds{};
    std::array<std::string, kPeople> npcNames;
    std::array<bool, kPeople> npcIsMale{};
    int recruitLevel = 0;
    bool ended = false;
    int failReason = 0;
    bool endedObsolete = false;
    bool solved = false;
    GameTime startTime;
    GameTime endTime;
    bool recountPending = false;
    bool wavesFlag = false;
    int giverCovenant = -1;
    int targetCovenant = -1;
    QuestDefinition* sourceDefinition = nullptr;
    CovenantDefinition* sourceCovenantDefinition = nullptr;
    std::string extraText;
    bool savedFlag = false;
    int linkedQuestId = -1;
    int followUpCount = 0;

    bool readFailed = false; // the last Read met a damaged record

private:
    // The count range of a target type's spawn chance; lowest is where a multiplied range starts.
    void GetCountRange(const MonsterType* type, int lowest, int& lo, int& hi) const;
    void RollItemQuestRewards();
    void RollEndTime();
    bool ReadRecord(MessageBuffer& buffer, bool byName, int fileVersion, bool& changed);

    // The pieces the text tables name: monsters (M, with its addition, in the plural), levels (plain
    // L, Ls in the sub-level form, O and Os for the origin), people, covenants, the count, the
    // target type, its archetype's item and a unique target's addition with its article.
    struct TextPieces
    {
        std::string M, Ma, Mp, L, Ls, O, Os, P0, P1, C0, C1, T, A, addition, article;
        int N = 0;
    };
    TextPieces MakeTextPieces();
    // The kinds whose texts name the quest item's display name or the covenants, alike wherever
    // they are shown; false for the other kinds.
    bool CovenantKindParameters(const std::string& key, const TextPieces& p, std::string& out) const;

    // Pieces of the texts.
    std::string TextListAt(int index) const;
    std::string BaseTextWithParameters();
    std::string TitleWithParameters(bool shortForm);
    std::string ThanksWithParameters(const std::string& key);
    void AppendGoalLines(std::string& text);
    void AppendTalkToLine(std::string& text);
};
