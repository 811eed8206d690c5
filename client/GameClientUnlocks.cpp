// The unlock records of the database, the new character's random class and the names the client goes by.
#include "client/GameClient.h"

#include "client/Client.h"
#include "client/GlobalStats.h"
#include "client/UserProfile.h"
#include "client/frontend/DatabaseUnlock.h"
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


void GameClient::CreateUnlocks()
{
    m_unlocks.clear();
    m_unlockPosition = 0;
    if (!g_database)
        return;
    const int type = g_database->TypeIndex("Unlock");
    for (const DatabaseEntry* entry = g_database->FirstEntryOfType(type); entry;
         entry = g_database->NextEntryOfType(entry))
        if (!entry->IsBaseOnly()) // a template of other unlocks is none itself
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
