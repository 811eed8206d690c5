/*
 * Fills a quest definition from a database entry. ReadDatabase expands a key list into reader
 * calls, each of which takes the entry, a key and the member to fill, and converts the stored
 * value into an entry pointer, planet pointer, enumeration value, list or per-answer array. The
 * small readers ahead of it give differing lookups that one call shape, with the defaults for
 * absent keys built in. Planets are resolved through the global game data during the read, so that
 * object has to be in place beforehand.
 */
#include "gamedata/QuestDefinition.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/DefinitionKeyReaders.h"
#include "gamedata/GameData.h"
#include "gamedata/UniformPick.h"

#include <algorithm>

using namespace definitionkeys;

namespace
{
// Fixes the entry type, so that the key list can call this with the same three arguments as the
// other readers.
void ReadCovenantEntry(const DatabaseEntry* entry, const std::string& key, DatabaseEntry*& out)
{
    ReadEntry(entry, key, out, EntryTypeIndex("Covenant"));
}

void ReadCrimeEntry(const DatabaseEntry* entry, const std::string& key, DatabaseEntry*& out)
{
    ReadEntry(entry, key, out, EntryTypeIndex("Crime"));
}

void ReadCovenantEntries(const DatabaseEntry* entry, const std::string& key, std::vector<DatabaseEntry*>& out)
{
    ReadKnownEntries(entry, key, out, EntryTypeIndex("Covenant"));
}

void ReadPlanet(const DatabaseEntry* entry, const std::string& key, PlanetType*& out)
{
    // The lookup happens once, at read time: if g_gameData is null then, the planet stays null
    // until the entry is read again.
    out = g_gameData ? g_gameData->FindPlanetType(DatabaseEntry::GetString(entry, key)) : nullptr;
}

// Optional enumerations read nothing while the key is absent (the default then stays).
template <class FromName>
void ReadEnumIfPresent(const DatabaseEntry* entry, const std::string& key, int& out, int absent,
                       FromName fromName)
{
    // Writes out in both cases, so a value from an earlier read is replaced by absent when the key
    // is missing. The presence test also keeps fromName from being called for a key that isn't
    // there.
    out = DatabaseEntry::FindField(entry, key) ? fromName(DatabaseEntry::GetString(entry, key)) : absent;
}

// Enumerations by name through their tables: an unknown name is logged and gives the table's default;
// an absent key (as most quests leave most of them out) logs nothing and gives the default too.
void ReadQuestKind(const DatabaseEntry* entry, const std::string& key, int& out)
{
    out = ReadOptionalEnum(entry, key, QuestType::None, QuestTypeFromName);
}

void ReadNpc(const DatabaseEntry* entry, const std::string& key, int& out)
{
    out = ReadOptionalEnum(entry, key, 0, NpcTypeFromName);
}

void ReadItemRarityValue(const DatabaseEntry* entry, const std::string& key, int& out)
{
    out = ReadOptionalEnum(entry, key, kItemRarityDefault, ItemRarityFromName);
}

void ReadMonsterRarityValue(const DatabaseEntry* entry, const std::string& key, int& out)
{
    out = ReadOptionalEnum(entry, key, kMonsterRarityDefault, MonsterRarityFromName);
}

// An absent bit is none, not bit 0 (which is a flag of its own).
void ReadBitNumber(const DatabaseEntry* entry, const std::string& key, int& out)
{
    out = DatabaseEntry::GetInt(entry, key, -1, true);
}

void ReadSlotType(const DatabaseEntry* entry, const std::string& key, int& out)
{
    out = ReadOptionalEnum(entry, key, kItemSlotTypeDefault, ItemSlotTypeFromName);
}

void ReadCovenantStatValue(const DatabaseEntry* entry, const std::string& key, int& out)
{
    ReadEnumIfPresent(entry, key, out, QuestDefinition::kNoCovenantStat, CovenantStatFromName);
}

void ReadCharStatValue(const DatabaseEntry* entry, const std::string& key, int& out)
{
    ReadEnumIfPresent(entry, key, out, CharacterStat::None, CharacterStatFromName);
}

void ReadDifficulty(const DatabaseEntry* entry, const std::string& key, int& out)
{
    out = ReadOptionalEnum(entry, key, QuestDefinition::kNoDifficulty, WorldDifficultyLevelFromName);
}

// Every value through the enumeration's table, without the values that give dropValue.
template <class FromName>
void ReadEnumList(const DatabaseEntry* entry, const std::string& key, std::vector<int>& out, int dropValue,
                  FromName fromName)
{
    std::vector<std::string> names;
    DatabaseEntry::GetStrings(entry, key, names);
    // Clearing first makes a repeated read replace the list instead of growing it.
    out.clear();
    // Order and duplicates are kept, but dropped values close the gap: three names whose second
    // gives dropValue yield two values, so positions need not match those in the database.
    for (const std::string& name : names)
        if (const int value = fromName(name); value != dropValue)
            out.push_back(value);
}

void ReadItemRequirements(const DatabaseEntry* entry, const std::string& key, std::vector<int>& out)
{
    ReadEnumList(entry, key, out, ItemRequirement::None, ItemRequirementFromName);
}

void ReadItemTypes(const DatabaseEntry* entry, const std::string& key, std::vector<int>& out)
{
    // Other is the dropped value, so an item type that maps to Other never reaches the list, even
    // when it is named on purpose.
    ReadEnumList(entry, key, out, ItemType::Other, ItemTypeFromName);
}

void ReadHashed(const DatabaseEntry* entry, const std::string& key, HashedName& out)
{
    out = HashedName(DatabaseEntry::GetString(entry, key), false);
}

// Answer keys carry the answer number in place of "%d"; only the answers 0 to 3 exist.
std::string AnswerKey(std::string key, int answer)
{
    // Only the first "%d" is replaced: "Reward%dText" with answer 2 splits at 6 and gives
    // "Reward2Text". A key without the mark comes back unchanged, so all answers would then read
    // the same key.
    const std::size_t at = key.find("%d");
    if (at == std::string::npos)
        return key;
    // Built from pieces: replace() here draws a false -Wrestrict from GCC 12 at -O2.
    return key.substr(0, at) + std::to_string(answer) + key.substr(at + 2);
}

void ReadAnswerTexts(const DatabaseEntry* entry, const std::string& key, questkind::AnswerTexts& out)
{
    for (int n = 0; n < questkind::kAnswers; ++n)
        ReadTexts(entry, AnswerKey(key, n), out[std::size_t(n)]);
}

void ReadAnswerFloats(const DatabaseEntry* entry, const std::string& key, questkind::AnswerFloats& out)
{
    for (int n = 0; n < questkind::kAnswers; ++n)
        ReadFloats(entry, AnswerKey(key, n), out[std::size_t(n)]);
}

void ReadAnswerFlags(const DatabaseEntry* entry, const std::string& key, questkind::AnswerFlags& out)
{
    for (int n = 0; n < questkind::kAnswers; ++n)
    {
        // Declared inside the loop so that each answer starts from false and can't inherit the
        // flag of the one before.
        bool flag = false;
        ReadFlag(entry, AnswerKey(key, n), flag);
        out[std::size_t(n)] = flag;
    }
}
} // namespace

// Sets the "none" values that hold until a read replaces them. The solved bits need -1 because 0
// is a valid bit number.
QuestDefinition::QuestDefinition()
{
    CovenantStat = kNoCovenantStat;
    CharStat = CharacterStat::None;
    RequiredDifficulty = kNoDifficulty;
    QuestSolvedBit = QuestSolvedBitExact = -1;
}

void QuestDefinition::ReadDatabase(DatabaseEntry* entry)
{
    // A null entry leaves the members as they were, whether constructed or previously read.
    if (!entry)
        return;
// The member's own spelling becomes the database key, so renaming a member also changes the key
// that is read; the NAMED form takes the key separately. The kind is pasted onto "Read", so a new
// kind needs a function of that name that accepts entry, key and member.
#define LIFESTONE_READ_QUEST_KEY(kind, member) Read##kind(entry, #member, member);
#define LIFESTONE_READ_QUEST_KEY_NAMED(kind, member, key) Read##kind(entry, key, member);
    LIFESTONE_QUEST_KEYS(LIFESTONE_READ_QUEST_KEY, LIFESTONE_READ_QUEST_KEY_NAMED)
#undef LIFESTONE_READ_QUEST_KEY
#undef LIFESTONE_READ_QUEST_KEY_NAMED
}

std::string QuestDefinition::PickDefaultMonsterArchetype() const
{
    // The pick is not stored, so a caller that needs the same archetype again must keep the
    // returned string.
    return PickUniform(DefaultMonsterArchetype);
}

std::string QuestTypeToName(int questType)
{
    return QuestTypeName(questType);
}
