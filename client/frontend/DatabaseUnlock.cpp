/*
 * Turns a database entry into a set of criteria, tests them, and records the unlock's name.
 * OnEntryChanged fills the members, IsAchieved tests them and measures the statistic through
 * MeasureValue, and GetText prints progress from that same measurement. UseUser selects where
 * names and the statistic are kept: the current profile when set, the global statistics otherwise.
 * Unlock does not test the criteria itself, so a caller has to ask IsAchieved first. The free
 * functions supply the official adventures and classes that the "won all" criteria are held
 * against.
 */
#include "client/frontend/DatabaseUnlock.h"

#include "client/GlobalStats.h"
#include "client/UserProfile.h"
#include "client/frontend/PortalSystem.h"
#include "client/player/PlayerClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/Money.h"
#include "sound/SoundSystem.h"
#include "client/EntityClient.h"
#include "client/Client.h"
#include "client/player/StatusEffectClient.h"

#include <algorithm>
#include <map>

namespace
{
constexpr int kAchievementSound = 19; // "SoundNameAchievementUnlocked" among the client's game sounds
constexpr int kNewsMessage = 4;

UserProfile* Profile()
{
    return g_gameClient ? g_gameClient->m_userProfile : nullptr;
}

PlayerClient* LocalPlayer()
{
    return g_client ? g_client->m_localPlayer : nullptr;
}

// The description's text in the current language ("$$key$$" as it stands without one).
std::string DescriptionText(const std::string& key)
{
    std::string text = "$$" + key + "$$";
    if (!g_localization)
        return text;
    std::u16string wide = Widen(text);
    g_localization->Translate(wide);
    NarrowString(text, wide);
    return text;
}

// Fills the text's "%s" in turn with the values: a translation is content, never a format string.
std::string FillPlaceholders(const std::string& format, const std::vector<std::string>& values)
{
    // Placeholders beyond the last value become empty and surplus values are dropped: "%s of %s"
    // with the single value "5" gives "5 of ". A "%" not followed by "s" is copied as it stands.
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i)
    {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's')
        {
            out += next < values.size() ? values[next++] : std::string();
            ++i;
        }
        else
            out += format[i];
    }
    return out;
}

int RecordCount(const UserProfile& profile)
{
    return profile.GetAdventureCount();
}
} // namespace

PortalSystem& GetPortalSystem()
{
    static PortalSystem portal;
    return portal;
}

int CountOfficialAdventures()
{
    int count = 0;
    if (!g_database)
        return 0;
    for (const DatabaseEntry* entry = g_database->FirstEntryOfType(g_database->TypeIndex("Adventure")); entry;
         entry = g_database->NextEntryOfType(entry))
        if (!entry->IsBaseOnly() && DatabaseEntry::GetInt(entry, "OfficialAdventure") != 0)
            ++count;
    return count;
}

std::vector<std::string> OfficialClassNames()
{
    std::vector<std::string> names;
    if (!g_database)
        return names;
    for (const DatabaseEntry* entry = g_database->FirstEntryOfType(g_database->TypeIndex("Class")); entry;
         entry = g_database->NextEntryOfType(entry))
        if (DatabaseEntry::GetInt(entry, "OfficialClass") != 0 && DatabaseEntry::GetInt(entry, "PlayerClass") != 0 &&
            DatabaseEntry::GetInt(entry, "SpecialClass") == 0)
            names.push_back(entry->Name());
    return names;
}

std::vector<std::string> ClassAndItsPlayedEntries(const std::string& className)
{
    // The class's own name goes in first, whether or not the database knows it. The walk below
    // starts at each entry's base, so the class does not list itself a second time.
    std::vector<std::string> names{className};
    if (!g_database)
        return names;
    for (const DatabaseEntry* entry = g_database->FirstEntryOfType(g_database->TypeIndex("Class")); entry;
         entry = g_database->NextEntryOfType(entry))
        for (const DatabaseEntry* base = entry->Base(); base; base = base->Base())
            if (EqualsNoCase(base->Name(), className))
            {
                names.push_back(entry->Name());
                // One match along the chain is enough; going on up the bases could add nothing but
                // the same entry again.
                break;
            }
    return names;
}

void DatabaseUnlock::OnEntryChanged(const DatabaseEntry* entry)
{
#define LIFESTONE_UNLOCK_READ(type, key, reader) key = DatabaseEntry::Get##reader(entry, #key);
    LIFESTONE_UNLOCK_KEYS(LIFESTONE_UNLOCK_READ)
    DatabaseEntry::GetStrings(entry, "RequiresUnlock", RequiresUnlock);
    DatabaseEntry::GetStrings(entry, "AtLeastOneUnlock", AtLeastOneUnlock);
    const std::string statName = DatabaseEntry::GetString(entry, "StatName");
    // Reset before the name is looked at, so an entry read again after losing its "StatName" loses
    // the criterion too. The other statistic members then keep their earlier values, which
    // IsAchieved, GetText and FormatValue consult only when StatIndex is not -1.
    StatIndex = -1;
    if (!statName.empty())
    {
        // The flags have to be read before the index, because StatOther and StatNormal decide
        // which enum the name is looked up in. StatOther wins when both are set, and with neither
        // the name is a fun statistic.
        LIFESTONE_UNLOCK_STAT_KEYS(LIFESTONE_UNLOCK_READ)
        StatCompareFunction = CompareFunctionFromName(DatabaseEntry::GetString(entry, "StatCompareFunction"));
        if (StatOther)
            StatIndex = StatOtherIndexFromName(statName);
        else if (StatNormal)
            StatIndex = CharacterStatFromName(statName);
        else
            StatIndex = CharacterFunStatFromName(statName);
    }
#undef LIFESTONE_UNLOCK_READ
    CheckFlag.clear();
    DatabaseEntry::GetInts(entry, "CheckFlag", CheckFlag);
    const std::string className = DatabaseEntry::GetString(entry, "CheckClass");
    const DatabaseEntry* classEntry = g_database && !className.empty() ? g_database->FindEntry(className) : nullptr;
    // The lookup goes by name alone, so the type is checked afterwards. No name, an unknown name
    // or an entry of another type all leave null, which means any class.
    CheckClass = classEntry && g_database->TypeName(DatabaseEntry::GetTypeId(classEntry)) == "Class" ? classEntry
                                                                                                     : nullptr;
}

bool DatabaseUnlock::IsUnlockedName(const std::string& name) const
{
    // Asks the same place that Unlock writes to, so a required name counts only if it was recorded
    // under the same UseUser setting.
    if (UseUser)
        return Profile() && Profile()->IsUnlocked(name);
    return g_globalStats && g_globalStats->HasName(name);
}

// The criteria are joined by "and": each one that is set can only turn the answer to false, and
// unset ones are skipped. A named entry without criteria is therefore achieved as soon as the
// profile it may need exists.
bool DatabaseUnlock::IsAchieved() const
{
    UserProfile* profile = Profile();
    if (UnlockName.empty() || (UseUser && !profile))
        return false;
    if (!PlayerUnlockName.empty())
    {
        const PlayerClient* player = LocalPlayer();
        if (!player || !player->HasBestiaryEntry(PlayerUnlockName))
            return false;
    }
    // These criteria read the profile even when UseUser is false, since scores, wins and trophies
    // are taken from there. The check on the next line is what allows the profile to be
    // dereferenced further down.
    const bool profileCriteria = TotalScore > 0 || AdventuresWon > 0 || WonAllAdventures || AtLeastSilverTrophies ||
                                 AllGoldTrophies || WonAdventureWithAllChars || WonWithAllChars;
    if (profileCriteria && !profile)
        return false;
    if (TotalScore > 0 && profile->SumAdventureStat(CharacterStat::Score, true, true) < TotalScore)
        return false;
    // Zero without a profile, which also keeps the record loops below from touching a null
    // pointer.
    const int records = profile ? RecordCount(*profile) : 0;
    if (AdventuresWon > 0 && records < AdventuresWon)
        return false;
    if (WonAllAdventures && records < CountOfficialAdventures())
        return false;
    // The flag sits in the loop condition, so an unset criterion runs no iteration. Only recorded
    // adventures are examined here; adventures without a record are the business of
    // WonAllAdventures.
    for (int i = 0; AtLeastSilverTrophies && i < records; ++i)
        if (profile->IsTrophyInRange(i, "Bronze", "Silver"))
            return false;
    for (int i = 0; AllGoldTrophies && i < records; ++i)
        if (!profile->IsTrophyInRange(i, "Gold", ""))
            return false;
    if (WonAdventureWithAllChars || WonWithAllChars)
    {
        const std::vector<std::string> classes = OfficialClassNames();
        // A won game records the entry the hero played (its gender's), which derives from the listed class.
        std::map<std::string, std::vector<std::string>> played;
        // Built once up front because wonBy runs for many pairs of record and class, and each list
        // costs a walk over all class entries.
        for (const std::string& c : classes)
            played[c] = ClassAndItsPlayedEntries(c);
        auto wonBy = [&](int record, const std::string& className) {
            const std::vector<std::string>& names = played[className];
            return std::any_of(names.begin(), names.end(),
                               [&](const std::string& n) { return profile->HasClassWonAdventure(record, n); });
        };
        // The two criteria differ in where the wins may lie. If class A won only record 0 and
        // class B only record 1, no single record has both, so WonAdventureWithAllChars fails
        // while WonWithAllChars holds.
        bool oneRecordHasAll = false;
        for (int i = 0; i < records && !oneRecordHasAll; ++i)
            oneRecordHasAll = std::all_of(classes.begin(), classes.end(), [&](const auto& c) { return wonBy(i, c); });
        if (WonAdventureWithAllChars && !oneRecordHasAll)
            return false;
        auto wonSomewhere = [&](const std::string& className) {
            for (int i = 0; i < records; ++i)
                if (wonBy(i, className))
                    return true;
            return false;
        };
        if (WonWithAllChars && !std::all_of(classes.begin(), classes.end(), wonSomewhere))
            return false;
    }
    if (StatIndex != -1)
    {
        // Without a record no adventure has been measured, so the criterion fails here, whichever
        // comparison it uses.
        if (UseUser && records == 0)
            return false;
        if (!CompareValues(MeasureValue(nullptr), StatCompareFunction, StatValue))
            return false;
    }
    for (const std::string& name : RequiresUnlock)
        if (!IsUnlockedName(name))
            return false;
    if (!AtLeastOneUnlock.empty() &&
        std::none_of(AtLeastOneUnlock.begin(), AtLeastOneUnlock.end(),
                     [&](const std::string& name) { return IsUnlockedName(name); }))
        return false;
    // The flags are matched against the global statistics whatever UseUser says, so without those
    // statistics this criterion fails.
    if (!CheckFlag.empty() && !(g_globalStats && g_globalStats->AnyRecordMatches(CheckFlag, CheckClass)))
        return false;
    return true;
}

int DatabaseUnlock::MeasureStat(std::string& holder) const
{
    return MeasureValue(&holder);
}

int DatabaseUnlock::MeasureValue(std::string* holder) const
{
    // Cleared first because only the global best fills it: the profile values, the totals and the
    // early returns leave the holder empty.
    if (holder)
        holder->clear();
    if (UseUser)
    {
        const UserProfile* profile = Profile();
        if (!profile)
            return 0;
        // StatTotal adds the statistic up over the adventures; otherwise the best single adventure
        // counts.
        return StatTotal ? profile->SumAdventureStat(StatIndex, StatUseMax, StatNormal)
                         : profile->BestAdventureStat(StatIndex, StatUseMax, StatNormal);
    }
    if (!g_globalStats)
        return 0;
    const int type = StatOther ? StatType::GlobalOther : StatNormal ? StatType::GlobalNormal : StatType::GlobalFun;
    // A total is taken over the statistic alone: CheckClass and CheckFlag narrow only the search
    // for the best value below.
    if (StatTotal)
        return g_globalStats->GetTotal(StatIndex, type);
    return holder ? g_globalStats->FindBest(type, StatIndex, CheckClass, CheckFlag, *holder)
                  : g_globalStats->FindBest(type, StatIndex, CheckClass, CheckFlag);
}

void DatabaseUnlock::Unlock()
{
    if (UseUser)
    {
        // The profile is saved with the game, not here.
        if (UserProfile* profile = Profile())
            profile->AddUnlock(UnlockName);
        return;
    }
    // A name already recorded ends the call, so the sound, the message and the portal report
    // happen once per global name however often Unlock is called.
    if (!g_globalStats || g_globalStats->HasName(UnlockName))
        return;
    g_globalStats->AddName(UnlockName);
    const PlayerClient* player = LocalPlayer();
    const EntityClient* entity = player ? player->GetPlayerEntity() : nullptr;
    if (g_gameClient && g_soundSystem && g_soundSystem->IsRunning())
    {
        const ResourceHandle& sound = g_gameClient->GetGameSound(kAchievementSound);
        if (sound.IsValid())
        {
            WorldPos3 nowhere;
            nowhere.cell = -1;
            // Without a player entity the sound is played for entity -1, and the position's cell
            // of -1 ties it to no place.
            g_soundSystem->PlaySound(sound, entity ? entity->entityId : -1, 0, false, nowhere);
        }
    }
    if (g_gameClient)
    {
        std::string text;
        MakeTextKey(text, Discovery ? "XDiscoveryUnlocked" : "XAchievementUnlocked", "$$%s$$", UnlockName.c_str());
        g_gameClient->AddMessage(text, kNewsMessage, false, true, 0, -1, -1);
    }
    GetPortalSystem().ReportAchievement(UnlockName);
}

std::string DatabaseUnlock::FormatValue(int value) const
{
    // Gold found, maximum power and the money and worth statistics read as money.
    const bool money = StatIndex != -1 && ((StatIndex == 3 && !StatNormal) ||
                                           (StatNormal && StatIndex == CharacterStat::Money) ||
                                           (StatOther && StatIndex == StatOtherIndex::EquipmentWorth));
    return money ? FormatMoney(value, false) : FormatThousands(value);
}

void DatabaseUnlock::GetText(bool simple, std::string& text) const
{
    // With simple set the heading is left out and text is not cleared, so the rest is appended to
    // what the caller passed in.
    if (!simple)
        text = "$$" + UnlockName + "$$\n";
    // The first criterion that is set supplies the goal. With TotalScore 0 and AdventuresWon 10
    // the description receives "10", and an empty progress if there is no statistic.
    const int goal = TotalScore > 0 ? TotalScore : AdventuresWon > 0 ? AdventuresWon : StatIndex != -1 ? StatValue : 0;
    std::string progress, holder;
    if (StatIndex != -1)
        progress = FormatValue(MeasureStat(holder));
    if (!UnlockDesc.empty())
        text += FillPlaceholders(DescriptionText(UnlockDesc), {FormatValue(goal), progress, holder});
    text += "\n";
    // The state shown is whether the name is recorded, not whether the criteria hold, so a met
    // criterion still reads as locked until Unlock has run.
    text += IsUnlockedName(UnlockName) ? "$$AchievementUnlocked$$" : "$$AchievementLocked$$";
}
