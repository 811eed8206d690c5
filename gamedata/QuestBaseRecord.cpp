// QuestBase's record in network messages and saved files. Only the inputs of the roll (definition,
// level, seed, start time) and what play changes travel; the rest is rolled again on arrival.
#include "gamedata/QuestBase.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/DeltaRecord.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "gamedata/DefinitionReferences.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestBaseDraws.h"
#include "gamedata/QuestDefinition.h"

#include <algorithm>

namespace
{
// Saved-file versions that added fields to the record.
constexpr int kTargetNameVersion = 169;    // target and goal names
constexpr int kExtraTextVersion = 177;     // extra text; older files keep two more values here
constexpr int kLinkedQuestVersion = 182;   // linkedQuestId
constexpr int kFollowUpCountVersion = 188; // followUpCount

// buffer.delta is tested last, so a true result also means the pointer is set and callers can use
// buffer.delta without a check of their own.
bool InDeltaMode(const MessageBuffer& buffer)
{
    return buffer.deltaMode && !buffer.deltaSuppressed && buffer.delta;
}

// The fewest bits one goal can take (monster type, name and count): a goal count beyond what the data
// left can hold is damage, not a list.
int MinGoalBits(const MessageBuffer& buffer, bool byName)
{
    // Packed, a goal takes at least 17 + 8 + 17 = 42 bits, so a claimed count of 10 needs 420 bits
    // still in the buffer.
    if (buffer.bitPacked)
        return 17 + 8 + 17;
    // Unpacked, the minimum is 8 + 8 + 32 = 48 bits by name and 32 + 8 + 32 = 72 by id. Keep these
    // in step with what Write puts out for a goal, or sound records will be refused.
    return (byName ? 8 : 32) + 8 + 32;
}

// A null entry still takes its place in the data, as an empty name or as -1. ReadEntry turns both
// back into null, so the fields after it stay aligned.
void WriteEntry(MessageBuffer& buffer, const DatabaseEntry* entry, bool byName)
{
    if (byName)
        buffer.WriteString(entry ? entry->Name() : std::string(), true);
    else
        buffer.WriteInt(entry ? entry->Id() : -1, 32, true);
}

DatabaseEntry* ReadEntry(MessageBuffer& buffer, bool byName, const char* typeName)
{
    if (!byName)
    {
        // The id is taken from the buffer before anything is tested. Without a database the entry
        // is null, but the next field is still read from the right place.
        const int id = buffer.ReadInt(32);
        return id == -1 || !g_database ? nullptr : g_database->GetEntryById(id);
    }
    const std::string name = buffer.ReadString();
    if (name.empty() || !g_database)
        return nullptr;
    // With a type name the search is held to that type's index; callers that accept several kinds
    // of entry pass null, which becomes index 0.
    DatabaseEntry* entry = g_database->FindEntry(name, "", typeName ? g_database->TypeIndex(typeName) : 0);
    // An unknown name is not a damaged record: the warning is printed, the caller gets null and
    // reading goes on with the next field.
    if (!entry)
        PrintWarning(FormatString("A saved quest names unknown entry %s; it is left out\n", name.c_str()));
    return entry;
}
} // namespace

// The record has no field tags, so ReadRecord must read the same fields, in the same widths and
// order, with the same byName. A new field needs a change in both methods and, for files, a
// version check.
void QuestBase::Write(MessageBuffer& buffer, bool byName) const
{
    buffer.WriteInt(level, 32, true);
    buffer.WriteUInt(seed, 32, true);
    buffer.WriteInt(progress, 32, true);
    WriteEntry(buffer, GetDefinitionEntry(), byName);
    startTime.Write(buffer);
    buffer.WriteInt(questId, 32, true);
    buffer.WriteBool(ended, true);
    buffer.WriteInt(failReason, 32, true);
    buffer.WriteBool(endedObsolete, true);
    buffer.WriteBool(solved, true);
    for (int i = 0; i < kPeople; ++i)
    {
        buffer.WriteUInt(npcNameSeeds[size_t(i)], 32, true);
        buffer.WriteBool(npcIsMale[size_t(i)], true);
    }
    buffer.WriteInt(originLevel, 32, true);
    buffer.WriteInt(giverCovenant, 32, true);
    buffer.WriteInt(targetCovenant, 32, true);
    // By name, a flag says whether a name follows, since a type may be unset or have no entry. By
    // index, -1 already says "none" and no flag is needed.
    if (byName)
    {
        const bool present = targetType && targetType->Entry;
        buffer.WriteBool(present, true);
        if (present)
            buffer.WriteString(targetType->Entry->Name(), true);
    }
    else
        buffer.WriteInt(targetType ? targetType->MonsterTypeIndex : -1, 32, true);
    buffer.WriteString(targetName, true);
    WriteEntry(buffer, questItemEntry, byName);
    WriteEntry(buffer, rewardItemEntry, byName);

    // The delta object handles the goal count itself, so a plain count is written only outside
    // delta mode. ReadRecord decides the same way from its own buffer, and both sides have to come
    // to the same answer.
    const bool delta = !byName && InDeltaMode(buffer);
    if (delta)
        buffer.delta->BeginArrayWrite(int(goals.size()));
    else
        buffer.WriteInt(int(goals.size()), 32, false);
    for (const QuestBaseEntry& goal : goals)
    {
        // The needed count and the rarity of a goal are not written. ReadRecord works out the
        // rarity from the monster type, and the needed count has to come from the roll.
        WriteMonsterTypeRef(buffer, goal.monsterType, byName);
        buffer.WriteString(goal.name, true);
        buffer.WriteInt(goal.current, 32, true);
    }
    if (delta)
        buffer.delta->EndNested();

    // Here the two forms part: files name the two source definitions, while messages carry the
    // waves flag in their place.
    if (byName)
    {
        WriteEntry(buffer, sourceDefinition ? sourceDefinition->GetEntry() : nullptr, true);
        WriteEntry(buffer, sourceCovenantDefinition ? sourceCovenantDefinition->GetEntry() : nullptr, true);
    }
    else
        buffer.WriteBool(wavesFlag, true);
    buffer.WriteString(extraText, true);
    if (byName)
        buffer.WriteBool(savedFlag, true);
    buffer.WriteInt(linkedQuestId, 32, false);
    buffer.WriteInt(followUpCount, 32, false);
}

// Returns false only for a goal count that cannot be right; the fields read up to then have
// already been stored. The changed flag is set from Assign and again if the number of goals
// differs.
bool QuestBase::ReadRecord(MessageBuffer& buffer, bool byName, int fileVersion, bool& changed)
{
    // A peer's or a file's level is held to the levels a quest may have before anything adds to it.
    int readLevel = buffer.ReadInt(32);
    // A level of -1 passes through untouched. Other values are clamped, so 0 and -5 both become 1.
    if (readLevel != -1)
        readLevel = std::clamp(readLevel, 1, kMaxLevelValue);
    const uint32_t readSeed = buffer.ReadUInt(32);
    const int readProgress = buffer.ReadInt(32);
    DatabaseEntry* entry = ReadEntry(buffer, byName, "Quest");
    GameTime start;
    start.Read(buffer);
    const int readId = buffer.ReadInt(32);
    // Assign gets the roll's inputs together and reports whether they differ from what the quest
    // had. Read uses that answer to decide on a new roll, which is why these values wait in locals
    // until the last of them is read.
    changed = Assign(readLevel, readSeed, entry, start, readProgress);
    questId = readId;
    if (readProgress != progress)
    {
        progress = readProgress;
        if (IsComplete(true))
            solved = true;
    }

    ended = buffer.ReadBool();
    failReason = buffer.ReadInt(32);
    endedObsolete = buffer.ReadBool();
    solved = buffer.ReadBool();
    for (int i = 0; i < kPeople; ++i)
    {
        // Only the seed and the gender of each person travel. GetTargetName builds the name again
        // from the two.
        SetNpcNameSeed(i, buffer.ReadUInt(32));
        npcIsMale[size_t(i)] = buffer.ReadBool();
    }
    SetOriginLevel(buffer.ReadInt(32));
    giverCovenant = buffer.ReadInt(32);
    targetCovenant = buffer.ReadInt(32);

    if (byName)
    {
        if (buffer.ReadBool())
        {
            const std::string name = buffer.ReadString();
            targetType = g_gameData && !name.empty() ? g_gameData->FindMonsterType(name) : nullptr;
        }
    }
    else
    {
        const int index = buffer.ReadInt(32);
        targetType = g_gameData ? g_gameData->GetMonsterType(index) : nullptr;
    }
    // Messages have each of the versioned fields; files have them from the version that added
    // them. A file of version 168 has neither this name nor the goal names.
    if (!byName || fileVersion >= kTargetNameVersion)
        targetName = buffer.ReadString();
    questItemEntry = ReadEntry(buffer, byName, nullptr);
    rewardItemEntry = ReadEntry(buffer, byName, nullptr);

    const bool delta = !byName && InDeltaMode(buffer);
    int count = 0;
    if (delta)
        count = buffer.delta->BeginArrayRead();
    else
        count = buffer.ReadInt(32);
    // This must come before the list is resized, so that a damaged count cannot ask for a huge
    // allocation. The product is taken in 64 bits to keep it from overflowing; delta mode checks
    // only the count limits.
    if (count < 0 || count > kMaxGoals ||
        (!delta && int64_t(count) * MinGoalBits(buffer, byName) > buffer.RemainingBits()))
    {
        PrintError(FormatString("Damaged quest record: %d goals (at most %d fit)\n", count, kMaxGoals));
        return false;
    }
    // With an equal count the goals stay and keep their needed counts. Otherwise they are replaced
    // by blank ones, and changed is set so that Read can roll them again.
    if (count != int(goals.size()))
    {
        goals.assign(size_t(count), QuestBaseEntry());
        changed = true;
    }
    for (QuestBaseEntry& goal : goals)
    {
        goal.monsterType = ReadMonsterTypeRef(buffer, byName);
        if (!byName || fileVersion >= kTargetNameVersion)
            goal.name = buffer.ReadString();
        goal.current = buffer.ReadInt(32);
        goal.rarity = questdraw::GoalRarity(goal.monsterType);
    }
    if (delta)
        buffer.delta->EndNested();

    if (byName)
    {
        const DatabaseEntry* source = ReadEntry(buffer, true, "Quest");
        sourceDefinition = g_gameData && source ? g_gameData->FindQuestDefinition(source) : nullptr;
        // The entry and the 32-bit value that older files hold at this point are read and dropped;
        // without that, the covenant name would be read from the wrong position.
        if (fileVersion < kExtraTextVersion)
        {
            ReadEntry(buffer, true, nullptr);
            buffer.ReadUInt(32);
        }
        const DatabaseEntry* covenant = ReadEntry(buffer, true, nullptr);
        sourceCovenantDefinition =
            g_gameData && covenant ? g_gameData->FindCovenantDefinitionByEntry(covenant) : nullptr;
    }
    else
        wavesFlag = buffer.ReadBool();
    if (!byName || fileVersion >= kExtraTextVersion)
        extraText = buffer.ReadString();
    if (byName)
        savedFlag = buffer.ReadBool();
    // A field missing from an older file leaves the member as it was. Version 180, for example,
    // has the extra text (177) but neither the linked quest (182) nor the follow-up count (188).
    if (!byName || fileVersion >= kLinkedQuestVersion)
        linkedQuestId = buffer.ReadInt(32);
    if (!byName || fileVersion >= kFollowUpCountVersion)
        followUpCount = buffer.ReadInt(32);
    return true;
}

// The result says whether the quest was rolled again, not whether reading worked: false also comes
// back for a good record that changed nothing. Callers have to look at readFailed for damage.
bool QuestBase::Read(MessageBuffer& buffer, bool roll, bool byName, int fileVersion)
{
    bool changed = false;
    readFailed = !ReadRecord(buffer, byName, fileVersion, changed);
    // A quest without a definition has nothing to roll, whatever else changed.
    if (readFailed || !changed || !roll || !IsActive())
        return false;
    // The steps share one seeded stream, so their order is part of the result: swapping them would
    // give this side other numbers than the sender has.
    RollFromSeed();
    SetUp(kSetUpFromRecord, nullptr, -1, -1, -1);
    RollCounts();
    return true;
}
