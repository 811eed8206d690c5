// The unlock records of the database, the new character's random class and the names the client goes by.
#include "client/GameClient.h"

#include "client/Client.h"
#include "client/GlobalStats.h"
#include "client/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"

#include <algorithm>

namespace
{
// An "Unlock" entry: its name is recorded in the user's profile ("UseUser") or among the global names
// once the unlocks it requires are held. Criteria over scores, trophies and statistics are not read
// here; an entry that names one is never met by this record.
class DatabaseUnlock : public UnlockClient
{
public:
    explicit DatabaseUnlock(const DatabaseEntry* entry)
    {
        m_name = DatabaseEntry::GetString(entry, "UnlockName");
        m_description = DatabaseEntry::GetString(entry, "UnlockDesc");
        m_useUser = DatabaseEntry::GetBool(entry, "UseUser");
        DatabaseEntry::GetStrings(entry, "RequiresUnlock", m_required);
        DatabaseEntry::GetStrings(entry, "AtLeastOneUnlock", m_anyOf);
        for (const char* key : {"TotalScore", "AdventuresWon"})
            m_unread = m_unread || DatabaseEntry::GetInt(entry, key) > 0;
        for (const char* key : {"WonAllAdventures", "AtLeastSilverTrophies", "AllGoldTrophies",
                                "WonAdventureWithAllChars", "WonWithAllChars"})
            m_unread = m_unread || DatabaseEntry::GetBool(entry, key);
        for (const char* key : {"StatName", "PlayerUnlockName"})
            m_unread = m_unread || !DatabaseEntry::GetString(entry, key).empty();
        std::vector<int> flags;
        DatabaseEntry::GetInts(entry, "CheckFlag", flags);
        m_unread = m_unread || !flags.empty();
    }

    bool IsAchieved() const override
    {
        if (m_name.empty() || m_unread || (m_useUser && !Profile()))
            return false;
        for (const std::string& name : m_required)
            if (!Holds(name))
                return false;
        return m_anyOf.empty() || std::any_of(m_anyOf.begin(), m_anyOf.end(), [&](const auto& n) { return Holds(n); });
    }

    void Unlock() override
    {
        if (m_useUser)
        {
            if (UserProfile* profile = Profile())
                profile->AddUnlock(m_name);
            return;
        }
        if (!g_globalStats || g_globalStats->HasName(m_name))
            return;
        g_globalStats->AddName(m_name);
        if (g_gameClient)
        {
            std::string text;
            MakeTextKey(text, "XAchievementUnlocked", "$$%s$$", m_name.c_str());
            g_gameClient->AddMessage(text, 4, false, true, 0, -1, -1);
        }
    }

    const std::string& GetUnlockName() const override { return m_name; }

    void GetText(bool simple, std::string& text) const override
    {
        if (!simple)
            text = "$$" + m_name + "$$\n";
        if (!m_description.empty())
            text += "$$" + m_description + "$$\n";
        text += Holds(m_name) ? "$$AchievementUnlocked$$" : "$$AchievementLocked$$";
    }

private:
    static UserProfile* Profile() { return g_gameClient ? g_gameClient->m_userProfile : nullptr; }

    bool Holds(const std::string& name) const
    {
        if (m_useUser)
            return Profile() && Profile()->IsUnlocked(name);
        return g_globalStats && g_globalStats->HasName(name);
    }

    std::string m_name;
    std::string m_description;
    bool m_useUser = false;
    bool m_unread = false; // a criterion this record does not judge
    std::vector<std::string> m_required;
    std::vector<std::string> m_anyOf;
};
} // namespace

void GameClient::CreateUnlocks()
{
    m_unlocks.clear();
    m_unlockPosition = 0;
    if (!g_database)
        return;
    const int type = g_database->TypeIndex("Unlock");
    for (const DatabaseEntry* entry = g_database->FirstEntryOfType(type); entry;
         entry = g_database->NextEntryOfType(entry))
        m_unlocks.push_back(std::make_unique<DatabaseUnlock>(entry));
}

void GameClient::GetUnlockText(const std::string& name, bool simple, std::string& text) const
{
    for (const std::unique_ptr<UnlockClient>& unlock : m_unlocks)
        if (CompareNoCase(unlock->GetUnlockName(), name) == 0)
        {
            unlock->GetText(simple, text);
            return;
        }
}

const CharacterClass* GameClient::PickRandomPlayerClass() const
{
    if (!g_gameData)
        return nullptr;
    std::vector<const CharacterClass*> candidates;
    for (const CharacterClass* characterClass : g_gameData->CharacterClasses)
    {
        const DatabaseEntry* entry = characterClass ? characterClass->GetEntry() : nullptr;
        if (!entry)
            continue;
        if (DatabaseEntry::GetBool(entry, "Unlocks") && !(m_userProfile && m_userProfile->IsUnlocked(entry->Name())))
            continue;
        if (DatabaseEntry::GetBool(entry, "PlayerClass"))
            candidates.push_back(characterClass);
    }
    if (candidates.empty())
        return nullptr;
    const int count = int(candidates.size());
    const int pick = g_random ? std::min(int(g_random->Float(0) * float(count)), count - 1) : 0;
    return candidates[std::size_t(pick)];
}

std::string GameClient::GetPlayerNameForLogin() const
{
    if (m_userProfile)
        return m_userProfile->m_name;
    if (std::string name = GetLocalPlayerName(); !name.empty())
        return name;
    return g_userVarSystem ? g_userVarSystem->GetString("PlayerName") : std::string();
}
