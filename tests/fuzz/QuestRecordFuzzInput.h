// One fuzz input read as a quest record: into a new quest and into one that holds a record already,
// in the network modes (bits, bytes, delta) and the file mode of each saved version. A damaged record
// is refused; one that reads comes back the same when the quest is written and read again, and a
// second read of the same record rolls nothing. Shared by the libFuzzer target and the random-input
// test of the sanitizer build; a broken expectation aborts. The quest fixture
// (tests/fixtures/creatures/questbase.gdb) is the database.
#pragma once

#include "FixtureWorld.h"
#include "RecordFuzzModes.h"

#include "core/DeltaRecord.h"
#include "core/MessageBuffer.h"
#include "gamedata/QuestBase.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz
{
class FuzzQuest : public QuestBase
{
public:
    GameBase* GetGame() const override { return nullptr; }
    int GetTownNpcCount() const override { return 0; }
    std::string GetTownNpcName(int) const override { return ""; }
    int GetTownNpcType(int) const override { return 0; }
};

inline void CheckQuest(bool condition, const char* what)
{
    if (!condition)
    {
        fprintf(stderr, "quest record fuzz check failed: %s\n", what);
        abort();
    }
}

class QuestRecordWorld : public FixtureWorld
{
public:
    QuestRecordWorld() : FixtureWorld("creatures", {"questbase.gdb"}) {}
};

// Reads with the roll asked for; true when the record read without damage.
inline bool ReadQuestRecord(QuestBase& quest, MessageBuffer& b, int mode, int version, bool& rolled)
{
    if (mode == kDelta)
        b.BeginDeltaRead(nullptr);
    rolled = quest.Read(b, true, mode == kFile, version);
    if (mode == kDelta)
        DeltaRecord::Delete(b.EndDeltaRead());
    CheckQuest(b.position >= 0 && b.position <= b.Size(), "the cursor stays in the data");
    CheckQuest(int(quest.goals.size()) <= QuestBase::kMaxGoals, "the goals stay bounded");
    return !quest.readFailed;
}

// The first byte picks the mode and the saved version; the rest is the record.
inline void RunQuestRecord(const uint8_t* data, size_t size)
{
    if (size < 1)
        return;
    const int mode = data[0] & 3;
    static const int kVersions[] = {kSavedFileVersion, 185, 176, 168};
    const int version = kVersions[(data[0] >> 2) & 3];
    MessageBuffer record = RecordBuffer(data + 1, size - 1, mode);
    FuzzQuest quest;
    bool rolled = false;
    if (!ReadQuestRecord(quest, record, mode, version, rolled))
        return;
    CheckQuest(!rolled || quest.IsActive(), "only an active quest rolls");

    FuzzQuest copy;
    MessageBuffer again = Written(quest, mode);
    CheckQuest(ReadQuestRecord(copy, again, mode, kSavedFileVersion, rolled), "a written record reads");
    CheckQuest(copy.GetDefinitionEntry() == quest.GetDefinitionEntry(), "the same definition");
    CheckQuest(copy.level == quest.level && copy.seed == quest.seed, "the same level and seed");
    CheckQuest(copy.needed == quest.needed && copy.xpReward == quest.xpReward, "the same roll");
    CheckQuest(copy.goals.size() == quest.goals.size(), "the same goals");
    // A recount that waits for the world is the one reason to roll the same inputs again.
    const bool pending = copy.recountPending;
    MessageBuffer twice = Written(copy, mode);
    CheckQuest(ReadQuestRecord(copy, twice, mode, kSavedFileVersion, rolled),
               "the record reads into its own quest");
    CheckQuest(!rolled || pending, "reading the same record again rolls nothing");
}
} // namespace fuzz
