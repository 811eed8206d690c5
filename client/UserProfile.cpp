/*
 * Keeps a user's profile: skill points and levels, unlocks, the best and worst figures of won
 * adventures, and tallies of kills and deaths. Load parses the file into a separate profile,
 * replaces the current one only if all of it was readable, and then grants the unlocks of recorded
 * wins. The unlock list is shadowed by two counting indexes, one exact and one without case, which
 * have to change together with it. RecordWin and RaiseSkill save at once, while unlocks and
 * tallies stay in memory until the next Save.
 */
#include "client/UserProfile.h"

#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "client/player/SkillListClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "world/World.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
std::string TypeNameOf(const DatabaseEntry* entry)
{
    return entry && g_database ? g_database->TypeName(DatabaseEntry::GetTypeId(entry)) : std::string();
}

DatabaseEntry* FindEntryNamed(const std::string& name)
{
    return g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
}

// Reads the profile file's fields, refusing at the first one the bytes left cannot hold.
class ProfileReader
{
public:
    // Keeps references to both arguments, so the buffer and the file name must outlive the reader.
    ProfileReader(MessageBuffer& buffer, const std::string& fileName) : m_buffer(buffer), m_fileName(fileName) {}

    bool Int(int& value)
    {
        // A failure is final: once one read has failed, m_ok makes every later one fail too, so
        // callers can chain reads and test the result once.
        if (!m_ok || m_buffer.RemainingBits() < 32)
            return Fail("an int");
        value = m_buffer.ReadInt();
        return true;
    }
    bool String(std::string& value)
    {
        const int left = m_buffer.Size() - m_buffer.position;
        // Looks for the terminating zero within the bytes left before reading, so a text cut off
        // at the end of the file is refused instead of being read past the buffer. Even an empty
        // text needs its one byte.
        if (!m_ok || left <= 0 || !std::memchr(m_buffer.Data() + m_buffer.position, 0, std::size_t(left)))
            return Fail("a text");
        value = m_buffer.ReadString();
        return true;
    }
    // A count of elements that take at least minBytes each.
    bool Count(int& count, int minBytes)
    {
        // Remembered so that a wrong count is reported at its own byte and not at the one after
        // it.
        const int at = m_buffer.position;
        if (!Int(count))
            return false;
        // Multiplied in 64 bits, because a damaged count of 2000000000 with 5 bytes each would
        // overflow an int. Refusing it here also keeps callers from allocating memory for elements
        // that can't be there.
        if (count < 0 || int64_t(count) * minBytes > m_buffer.Size() - m_buffer.position)
            return Fail(FormatString("a count (%d) that the %d bytes left cannot hold", count,
                                     m_buffer.Size() - m_buffer.position),
                        at);
        return true;
    }
    bool Strings(std::vector<std::string>& list)
    {
        int count = 0;
        if (!Count(count, 1))
            return false;
        list.assign(std::size_t(count), std::string());
        for (std::string& s : list)
            if (!String(s))
                return false;
        return true;
    }
    // The stored values up to the array's own count; further ones are dropped, missing ones stay 0.
    bool Stats(StatArray& stats)
    {
        int count = 0;
        if (!Count(count, 4))
            return false;
        stats.Clear();
        // Every stored value is read, even those beyond the array, so the buffer ends up at the
        // start of the next field.
        for (int i = 0; i < count; ++i)
        {
            int value = 0;
            if (!Int(value))
                return false;
            if (i < stats.count)
                stats.Set(i, value);
        }
        return true;
    }
    bool Fail(const std::string& what, int at = -1)
    {
        // Only the first failure is printed, as the ones after it merely follow from it.
        if (m_ok)
            PrintError(FormatString("%s(byte %d): the profile is damaged: %s is missing or wrong\n", m_fileName.c_str(),
                                    at >= 0 ? at : m_buffer.position, what.c_str()));
        m_ok = false;
        return false;
    }

private:
    MessageBuffer& m_buffer;
    const std::string& m_fileName;
    bool m_ok = true;
};

void WriteTallies(MessageBuffer& buffer, const std::vector<ArchetypeTally>& tallies)
{
    buffer.WriteInt(int(tallies.size()));
    for (const ArchetypeTally& tally : tallies)
    {
        // Entries are stored by name instead of by id, and ReadTallies looks the id up again. An
        // entry that can't be found is written with an empty name, so the count written above
        // still matches, and it is dropped on reading.
        const DatabaseEntry* entry = g_database ? g_database->GetEntryById(tally.entryId) : nullptr;
        buffer.WriteString(entry ? entry->Name() : std::string());
        buffer.WriteInt(tally.count);
    }
}

bool ReadTallies(ProfileReader& reader, std::vector<ArchetypeTally>& tallies)
{
    int count = 0;
    // The smallest tally takes 5 bytes: the zero of an empty name and a 4-byte count.
    if (!reader.Count(count, 5))
        return false;
    tallies.clear();
    for (int i = 0; i < count; ++i)
    {
        std::string name;
        ArchetypeTally tally;
        if (!reader.String(name) || !reader.Int(tally.count))
            return false;
        // An entry gone from the database drops its tally.
        if (const DatabaseEntry* entry = FindEntryNamed(name))
        {
            tally.entryId = entry->Id();
            tallies.push_back(tally);
        }
    }
    return true;
}

void AddToTally(std::vector<ArchetypeTally>& tallies, int entryId)
{
    // Monsters that have an archetype are counted under it, so its variants share one tally. Other
    // entries keep their own id.
    if (g_gameData)
        if (const DatabaseEntry* archetype = g_gameData->GetMonsterArchetypeEntry(entryId))
            entryId = archetype->Id();
    auto it = std::find_if(tallies.begin(), tallies.end(), [&](const ArchetypeTally& t) { return t.entryId == entryId; });
    if (it == tallies.end())
    {
        // Starts at 0 because the increment below counts this first one too. The iterator is taken
        // anew, since adding an element may move the whole vector.
        tallies.push_back(ArchetypeTally{entryId, 0});
        it = tallies.end() - 1;
    }
    ++it->count;
}

int TallyOf(const std::vector<ArchetypeTally>& tallies, const std::string& entryName)
{
    // The name is looked up as given and not mapped to an archetype, so kills counted under an
    // archetype are found by the archetype's name. An unknown name gives 0.
    const DatabaseEntry* entry = FindEntryNamed(entryName);
    if (!entry)
        return 0;
    for (const ArchetypeTally& tally : tallies)
        if (tally.entryId == entry->Id())
            return tally.count;
    return 0;
}

const StatArray* RecordArray(const AdventureRecord& record, bool useMaximum, bool characterStats)
{
    if (characterStats)
        return useMaximum ? &record.characterMax : &record.characterMin;
    return useMaximum ? &record.funMax : &record.funMin;
}
} // namespace

UserProfile::UserProfile() = default;

std::string UserProfile::FilePath(const std::string& userName)
{
    return MakeSafeFileName("chars", userName, "usr");
}

// An empty name means the user in the "UserName" setting. Returns false, with the profile
// unchanged, when there is no name, no file, an empty file or a damaged one.
bool UserProfile::Load(const std::string& userName)
{
    const std::string name =
        userName.empty() && g_userVarSystem ? g_userVarSystem->GetString("UserName") : userName;
    const std::string path = FilePath(name);
    MessageBuffer buffer;
    if (name.empty() || !g_fileSystem || !g_fileSystem->ReadUserFile(path, buffer) || buffer.Size() == 0)
        return false;
    if (!Read(buffer, path))
        return false;
    // Done on every load, so an unlock the database now lists for an adventure won earlier is
    // granted as well. Those already held are skipped by AddUnlock.
    ApplyUnlockOnWin();
    return true;
}

void UserProfile::Save() const
{
    if (!g_fileSystem)
        return;
    MessageBuffer buffer;
    Write(buffer);
    const std::string path = FilePath(m_name);
    // A profile without a name is not written; the error goes to the log, as the caller gets no
    // result.
    if (m_name.empty() || !g_fileSystem->SafeSave(path, buffer.Data(), std::size_t(buffer.Size())))
        PrintError(FormatString("The profile of user \"%s\" could not be saved to %s\n", m_name.c_str(), path.c_str()));
}

// The order of the fields is the file format and must match Read step by step, because nothing in
// the file labels them. Each list is preceded by its count.
void UserProfile::Write(MessageBuffer& buffer) const
{
    buffer.WriteInt(kFileVersion);
    buffer.WriteString(m_name);
    buffer.WriteInt(m_worldDifficulty);
    buffer.WriteInt(int(m_unlocks.size()));
    for (const std::string& unlock : m_unlocks)
        buffer.WriteString(unlock);
    m_stats.WriteWithCount(buffer);
    buffer.WriteInt(int(m_adventures.size()));
    for (const AdventureRecord& record : m_adventures)
    {
        buffer.WriteString(record.adventure ? record.adventure->Name() : std::string());
        record.characterMin.WriteWithCount(buffer);
        record.characterMax.WriteWithCount(buffer);
        record.funMin.WriteWithCount(buffer);
        record.funMax.WriteWithCount(buffer);
        buffer.WriteInt(int(record.winningClasses.size()));
        for (const std::string& className : record.winningClasses)
            buffer.WriteString(className);
    }
    WriteTallies(buffer, m_kills);
    WriteTallies(buffer, m_deaths);
}

bool UserProfile::Read(MessageBuffer& buffer, const std::string& fileName)
{
    // Read into a copy: a damaged file leaves the profile as it was.
    UserProfile read;
    ProfileReader reader(buffer, fileName);
    int version = 0;
    if (!reader.Int(version) || !reader.String(read.m_name) || !reader.Int(read.m_worldDifficulty) ||
        !reader.Strings(read.m_unlocks) || !reader.Stats(read.m_stats))
        return false;
    int records = 0;
    // A record holds its name and five counts at least.
    if (!reader.Count(records, 21))
        return false;
    for (int i = 0; i < records; ++i)
    {
        std::string name;
        AdventureRecord record;
        if (!reader.String(name) || !reader.Stats(record.characterMin) || !reader.Stats(record.characterMax) ||
            !reader.Stats(record.funMin) || !reader.Stats(record.funMax) || !reader.Strings(record.winningClasses))
            return false;
        // An adventure gone from the database drops its record.
        record.adventure = FindEntryNamed(name);
        if (record.adventure)
            read.m_adventures.push_back(std::move(record));
    }
    if (!ReadTallies(reader, read.m_kills) || !ReadTallies(reader, read.m_deaths))
        return false;
    // The file may hold more unlocks than the limit, which AddUnlock enforces only for new ones.
    // The earliest are kept, so a limit of N drops everything from the element at index N on.
    if (int(read.m_unlocks.size()) > kMaxUnlocks)
    {
        PrintWarning(FormatString("%s holds %d unlocks; the first %d are kept\n", fileName.c_str(),
                                  int(read.m_unlocks.size()), kMaxUnlocks));
        read.m_unlocks.resize(std::size_t(kMaxUnlocks));
    }
    // Has to follow the cut above, or the indexes would still answer for unlocks that were
    // dropped.
    read.RebuildUnlockIndex();
    // The list of new unlocks isn't part of the file, so it is moved over before the assignment
    // replaces every member; otherwise loading would forget it.
    read.m_newUnlocks = std::move(m_newUnlocks);
    *this = std::move(read);
    return true;
}

void UserProfile::ApplyUnlockOnWin()
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < m_adventures.size(); ++i)
    {
        DatabaseEntry::GetStrings(m_adventures[i].adventure, "UnlockOnWin", names);
        for (const std::string& name : names)
            AddUnlock(name);
    }
}

namespace
{
std::string NoCaseKey(const std::string& name)
{
    std::string key = name;
    ToLower(key);
    return key;
}
} // namespace

// Each index maps a name to how many list elements share it. With "Sword" and "SWORD" in the list,
// the key without case stands at 2, so removing one leaves 1 and the name still counts as
// unlocked. A key is erased once it reaches zero, because the lookups only test whether it exists.
void UserProfile::IndexUnlock(const std::string& name, int change)
{
    for (auto* index : {&m_unlockExact, &m_unlockNoCase})
    {
        const std::string key = index == &m_unlockExact ? name : NoCaseKey(name);
        // An existing key keeps its count here; only a new one starts at 0.
        auto it = index->emplace(key, 0).first;
        it->second += change;
        if (it->second <= 0)
            index->erase(it);
    }
}

void UserProfile::RebuildUnlockIndex()
{
    m_unlockExact.clear();
    m_unlockNoCase.clear();
    for (const std::string& name : m_unlocks)
        IndexUnlock(name, 1);
}

void UserProfile::AddUnlock(const std::string& name)
{
    // Compared with case, so two spellings of one name can both be stored, although IsUnlocked
    // treats them as the same.
    if (name.empty() || m_unlockExact.count(name))
        return;
    if (int(m_unlocks.size()) >= kMaxUnlocks)
    {
        // The exchange sets the flag while testing it, so the warning is printed for the first
        // refused unlock and not for each one after it.
        if (!std::exchange(m_unlockCapWarned, true))
            PrintWarning(FormatString("The profile holds %d unlocks, the most it keeps: \"%s\" and later ones are "
                                      "not added\n",
                                      kMaxUnlocks, name.c_str()));
        return;
    }
    m_unlocks.push_back(name);
    // Also listed as new, which is what the questions and the text about new unlocks go by.
    m_newUnlocks.push_back(name);
    IndexUnlock(name, 1);
}

void UserProfile::RemoveUnlock(const std::string& name)
{
    auto it = std::find(m_unlocks.begin(), m_unlocks.end(), name);
    if (it == m_unlocks.end())
        return;
    // Removes one element with exactly this spelling and lowers both indexes by one to match. The
    // list of new unlocks is left as it is.
    m_unlocks.erase(it);
    IndexUnlock(name, -1);
}

bool UserProfile::IsUnlocked(const std::string& name) const
{
    return m_unlockNoCase.count(NoCaseKey(name)) > 0;
}

int UserProfile::FindUnlockIndex(const std::string& name) const
{
    // The index answers for missing names without a walk through the list. A position found below
    // is valid only until an unlock is removed or the profile is loaded again.
    if (!m_unlockExact.count(name))
        return -1;
    for (std::size_t i = 0; i < m_unlocks.size(); ++i)
        if (m_unlocks[i] == name)
            return int(i);
    return -1;
}

std::string UserProfile::FindLastUnlockWithPrefix(const std::string& prefix) const
{
    // Walks backwards, so the unlock added last wins. Case is ignored in the comparison, but the
    // name is returned as it was stored, and an empty text means no match.
    for (auto it = m_unlocks.rbegin(); it != m_unlocks.rend(); ++it)
        if (it->size() >= prefix.size() && EqualsNoCase(std::string_view(*it).substr(0, prefix.size()), prefix))
            return *it;
    return std::string();
}

bool UserProfile::IsNewUnlock(const std::string& name) const
{
    return std::any_of(m_newUnlocks.begin(), m_newUnlocks.end(),
                       [&](const std::string& unlock) { return EqualsNoCase(unlock, name); });
}

bool UserProfile::HasNewUnlockContaining(const std::string& text) const
{
    // Unlike IsNewUnlock, this search is sensitive to case and accepts the text anywhere in the
    // name.
    return std::any_of(m_newUnlocks.begin(), m_newUnlocks.end(),
                       [&](const std::string& unlock) { return unlock.find(text) != std::string::npos; });
}

// Appends to the text and never clears it. Each new unlock is looked up in the database, and the
// type of its entry decides the text key; names without an entry and entries of other types add
// nothing.
void UserProfile::GetNewUnlocksText(std::string& text) const
{
    if (m_newUnlocks.empty())
    {
        text += "$$NoNewUnlocks$$\n";
        return;
    }
    for (const std::string& name : m_newUnlocks)
    {
        const DatabaseEntry* entry = nullptr;
        if (g_database)
        {
            entry = g_database->FindEntry(name, {}, g_database->TypeIndex("Unlock"));
            if (!entry)
                entry = g_database->FindEntry(name, "Unlock");
        }
        if (!entry)
            continue;
        const std::string type = TypeNameOf(entry);
        std::string line;
        if (type == "MonsterArchetype")
            MakeTextKey(line, "BeastiaryEntryUnlock", "%s", DatabaseEntry::GetString(entry, "ArchetypeName").c_str());
        else if (type == "Adventure")
            MakeTextKey(line, "NextAdventureUnlock", "%s", DatabaseEntry::GetString(entry, "Name").c_str());
        else if (type == "Unlock")
        {
            const std::string unlockName = DatabaseEntry::GetString(entry, "UnlockName");
            if (ContainsNoCase(unlockName, "award"))
                MakeTextKey(line, "AwardUnlock", "%s", unlockName.c_str());
        }
        else if (type == "Class")
            MakeTextKey(line, "ClassUnlock", "%s %s", DatabaseEntry::GetString(entry, "PlayerName").c_str(),
                        DatabaseEntry::GetString(entry, "Name").c_str());
        else
            continue;
        text += line + "\n";
    }
}

void UserProfile::RaiseSkill(int treeIndex, int slotIndex)
{
    const PlayerClient* preview = client_access::LocalPlayer();
    // The UI's preview is made by "buildFakePlayer" (the fake flag); a schema template counts as well.
    if (!preview || !(preview->IsTemplate() || preview->isFake) || !preview->skills)
        return;
    const SkillBase* skill = preview->skills->FindSkillAt(treeIndex, slotIndex);
    if (!skill || !skill->definition)
        return;
    const int stat = skill->GetSkillStatIndex();
    const int level = m_stats.Get(stat);
    // The price grows with the level already held: at level 2, with 3 more per level and a base
    // cost of 5, it is 2 * 3 + 5 = 11. It has to be worked out before the level is raised.
    const int cost = level * skill->definition->CostIncreasePerLevel + skill->definition->BaseCost;
    if (m_stats.Get(kSkillPointsStat) < cost)
        return;
    m_stats.Add(stat, 1);
    m_stats.SubtractClamped(kSkillPointsStat, cost, 0);
    // Runs after the level and the points have changed, so the refresh of the preview comes when
    // the new values are in place.
    client_access::RunLocal("updateFakePlayer");
    Save();
}

void UserProfile::AddKill(int entryId)
{
    AddToTally(m_kills, entryId);
}

void UserProfile::AddDeath(int entryId)
{
    AddToTally(m_deaths, entryId);
}

int UserProfile::GetKillCount(const std::string& entryName) const
{
    return TallyOf(m_kills, entryName);
}

int UserProfile::GetDeathCount(const std::string& entryName) const
{
    return TallyOf(m_deaths, entryName);
}

int UserProfile::FindAdventureIndexByName(const std::string& adventureName) const
{
    // Records are matched by database entry and not by their text. The result is -1 both for an
    // unknown adventure and for one without a record, and the functions taking a record index
    // accept that value.
    const DatabaseEntry* entry = FindEntryNamed(adventureName);
    if (!entry)
        return -1;
    for (std::size_t i = 0; i < m_adventures.size(); ++i)
        if (m_adventures[i].adventure == entry)
            return int(i);
    return -1;
}

AdventureRecord* UserProfile::FindAdventureRecord(const DatabaseEntry* adventure)
{
    // A null adventure finds nothing. The pointer returned leads into m_adventures and becomes
    // invalid when a record is added.
    for (AdventureRecord& record : m_adventures)
        if (adventure && record.adventure == adventure)
            return &record;
    return nullptr;
}

const AdventureRecord* UserProfile::FindAdventureRecord(const DatabaseEntry* adventure) const
{
    // Shares the search above; the cast is harmless because that function changes nothing and the
    // result is const again.
    return const_cast<UserProfile*>(this)->FindAdventureRecord(adventure);
}

bool UserProfile::HasClassWonAdventure(int recordIndex, const std::string& className) const
{
    if (recordIndex < 0 || recordIndex >= GetAdventureCount())
        return false;
    const std::vector<std::string>& classes = m_adventures[std::size_t(recordIndex)].winningClasses;
    return std::any_of(classes.begin(), classes.end(), [&](const std::string& c) { return EqualsNoCase(c, className); });
}

int UserProfile::GetAdventureStat(int recordIndex, bool useMaximum, int statIndex, bool characterStats) const
{
    // An index outside the list gives 0, so a caller can pass on a failed search without testing
    // it first.
    if (recordIndex < 0 || recordIndex >= GetAdventureCount())
        return 0;
    return RecordArray(m_adventures[std::size_t(recordIndex)], useMaximum, characterStats)->Get(statIndex);
}

int UserProfile::SumAdventureStat(int statIndex, bool useMaximum, bool characterStats) const
{
    int sum = 0;
    for (int i = 0; i < GetAdventureCount(); ++i)
        sum += GetAdventureStat(i, useMaximum, statIndex, characterStats);
    return sum;
}

int UserProfile::BestAdventureStat(int statIndex, bool useMaximum, bool characterStats) const
{
    // The -1 marks a profile without any record, which a 0 could not, since 0 may be a real value.
    if (m_adventures.empty())
        return -1;
    // Starts from the first record and not from 0, which would win every search for a minimum.
    // Minima of 40, 25 and 30 give 25.
    int best = GetAdventureStat(0, useMaximum, statIndex, characterStats);
    for (int i = 1; i < GetAdventureCount(); ++i)
    {
        const int value = GetAdventureStat(i, useMaximum, statIndex, characterStats);
        best = useMaximum ? std::max(best, value) : std::min(best, value);
    }
    return best;
}

bool UserProfile::IsTrophyInRange(int recordIndex, const std::string& lowerLevel, const std::string& upperLevel) const
{
    if (recordIndex < 0 || recordIndex >= GetAdventureCount())
        return false;
    const AdventureRecord& record = m_adventures[std::size_t(recordIndex)];
    const int score = record.characterMax.Get(kScoreStat);
    const int low = DatabaseEntry::GetInt(record.adventure, lowerLevel + "TrophyMinScore");
    // The band ends one point below the next trophy. With bronze at 100 and silver at 250, high is
    // 249, so a score of 249 is bronze and 250 is silver. An empty upper level gives 0 and a next
    // threshold of 0 gives -1; both mean that there is no upper limit.
    const int high = upperLevel.empty() ? 0 : DatabaseEntry::GetInt(record.adventure, upperLevel + "TrophyMinScore") - 1;
    return score >= low && !(high > 0 && score > high);
}

bool UserProfile::IsTrophyInRangeByName(const std::string& adventureName, const std::string& lowerLevel,
                                        const std::string& upperLevel) const
{
    return IsTrophyInRange(FindAdventureIndexByName(adventureName), lowerLevel, upperLevel);
}

int UserProfile::GetTrophyPoints(const std::string& adventureName) const
{
    // An adventure without a record has index -1, which fails all three tests below and so earns
    // 0.
    const int index = FindAdventureIndexByName(adventureName);
    if (!g_gameData)
        return 0;
    if (IsTrophyInRange(index, "Bronze", "Silver"))
        return g_gameData->BronzeTrophyPoints;
    if (IsTrophyInRange(index, "Silver", "Gold"))
        return g_gameData->SilverTrophyPoints;
    if (IsTrophyInRange(index, "Gold", ""))
        return g_gameData->GoldTrophyPoints;
    return 0;
}

void UserProfile::RecordWin()
{
    const PlayerClient* player = client_access::LocalPlayer();
    if (!player || !g_world)
        return;
    const std::string worldName = g_world->name;
    const DatabaseEntry* adventure = FindEntryNamed(worldName);
    if (!adventure || DatabaseEntry::GetInt(adventure, "OfficialAdventure") == 0)
        return;
    // Taken before the record changes, because the reward at the end is the difference between the
    // trophy points after and before this win.
    const int before = GetTrophyPoints(worldName);
    AdventureRecord* record = FindAdventureRecord(adventure);
    if (!record)
    {
        AdventureRecord added;
        added.adventure = adventure;
        // A first win is both minimum and maximum. Starting from empty arrays instead would leave
        // minima at 0 that no later positive value could replace.
        added.characterMin.CopyFrom(player->stats);
        added.characterMax.CopyFrom(player->stats);
        added.funMin.CopyFrom(player->statistics);
        added.funMax.CopyFrom(player->statistics);
        m_adventures.push_back(std::move(added));
        // Fetched after the element was added, as the vector may have moved its records.
        record = &m_adventures.back();
    }
    else
    {
        // Each stat keeps its own extremes, so the figures of one record may come from different
        // wins.
        for (int i = 0; i < kUserStatCount; ++i)
        {
            const int value = player->stats.Get(i);
            record->characterMin.Set(i, std::min(record->characterMin.Get(i), value));
            record->characterMax.Set(i, std::max(record->characterMax.Get(i), value));
        }
        for (int i = 0; i < kFunStatCount; ++i)
        {
            const int value = player->statistics.Get(i);
            record->funMin.Set(i, std::min(record->funMin.Get(i), value));
            record->funMax.Set(i, std::max(record->funMax.Get(i), value));
        }
    }
    if (const CharacterClass* characterClass = player->GetCharacterClass())
        if (const DatabaseEntry* classEntry = characterClass->GetEntry())
            if (DatabaseEntry::GetInt(classEntry, "OfficialClass") != 0 &&
                std::find(record->winningClasses.begin(), record->winningClasses.end(), classEntry->Name()) ==
                    record->winningClasses.end())
                record->winningClasses.push_back(classEntry->Name());
    const int after = GetTrophyPoints(worldName);
    // Only an improvement pays. If bronze is worth 1 point and gold 3, going from bronze to gold
    // adds 2, and winning again with a lower score adds nothing because the maximum stays.
    if (after - before > 0)
        m_stats.Add(kSkillPointsStat, after - before);
    Save();
}
