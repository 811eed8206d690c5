// The bestiary: the monster kinds the player has killed and been killed by, each with a count, and the
// covenant kinds it has met. A kind entering it for the first time is announced once.
#include "client/player/PlayerClient.h"

#include "client/GameClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"

namespace
{
constexpr int kBestiaryMessageKind = 4;

// Linear search that returns the position of the first record with this kind, or -1 when there is
// none. Callers test the sign before they index.
int Find(const std::vector<PlayerClient::BestiaryRecord>& list, int kindId)
{
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].kind == kindId)
            return int(i);
    return -1;
}

// Stays silent when the name is empty, when the game data does not ask for bestiary messages, or
// when there is no client to show them.
void Announce(const std::string& name)
{
    if (name.empty() || !g_gameData || !g_gameData->InformAboutBestiaryChange || !g_gameClient)
        return;
    std::string text;
    MakeTextKey(text, "XAddedToBestiary", "%s", name.c_str());
    g_gameClient->AddMessage(text, kBestiaryMessageKind, true, true, 0, -1, -1);
}

// A monster kind new to the bestiary is told by its archetype name, when its entry asks for it.
void AnnounceMonsterKind(int kindId)
{
    const DatabaseEntry* entry = g_database ? g_database->GetEntryById(kindId) : nullptr;
    if (entry && DatabaseEntry::GetInt(entry, "AddToBestiary") != 0)
        Announce(DatabaseEntry::GetString(entry, "ArchetypeName"));
}

// An empty name, a name the database does not know and a kind with no record all give 0, so a
// caller cannot tell them apart here.
int CountByName(const std::vector<PlayerClient::BestiaryRecord>& list, const std::string& name)
{
    const DatabaseEntry* entry = g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
    const int index = entry ? Find(list, entry->Id()) : -1;
    return index < 0 ? 0 : list[std::size_t(index)].count;
}
} // namespace

// Turns a monster type into the id its records are kept under. A BestiaryEntry field redirects to
// another entry first, so the Npc test below reads the redirected entry. When no entry is left,
// for example because the field is empty or names nothing known, the monster type itself serves as
// the id.
int PlayerClient::GetBestiaryKind(int monsterType, bool death)
{
    const DatabaseEntry* entry = g_gameData ? g_gameData->GetMonsterArchetypeEntry(monsterType) : nullptr;
    if (entry && DatabaseEntry::FindField(entry, "BestiaryEntry"))
    {
        const std::string named = DatabaseEntry::GetString(entry, "BestiaryEntry");
        entry = g_database && !named.empty() ? g_database->FindEntry(named) : nullptr;
    }
    // Deaths by any NPC count for one kind.
    if (death && entry && DatabaseEntry::GetInt(entry, "Npc") != 0)
        entry = g_database ? g_database->FindEntry("ArchetypeHuman") : nullptr;
    return entry ? entry->Id() : monsterType;
}

int PlayerClient::FindKillRecord(int kindId) const
{
    return Find(bestiaryKills, kindId);
}

int PlayerClient::FindDeathRecord(int kindId) const
{
    return Find(bestiaryDeaths, kindId);
}

// The kind is announced only if the death list lacks it too, since either list counts as being in
// the bestiary.
void PlayerClient::AddKill(int monsterType)
{
    const int kind = GetBestiaryKind(monsterType, false);
    int index = FindKillRecord(kind);
    if (index < 0)
    {
        // The record starts at 0 because the increment below runs for new and old kinds alike: a
        // first kill goes from 0 to 1, a second to 2.
        bestiaryKills.push_back({kind, 0});
        index = int(bestiaryKills.size()) - 1;
        if (FindDeathRecord(kind) < 0)
            AnnounceMonsterKind(kind);
    }
    ++bestiaryKills[std::size_t(index)].count;
}

void PlayerClient::AddDeath(int monsterType)
{
    // With the death flag set, an NPC killer is recorded under ArchetypeHuman, while killing that
    // same NPC is recorded under its own kind.
    const int kind = GetBestiaryKind(monsterType, true);
    int index = FindDeathRecord(kind);
    if (index < 0)
    {
        bestiaryDeaths.push_back({kind, 0});
        index = int(bestiaryDeaths.size()) - 1;
        if (FindKillRecord(kind) < 0)
            AnnounceMonsterKind(kind);
    }
    ++bestiaryDeaths[std::size_t(index)].count;
}

// An index out of range, or an entry whose AddToBestiary is 0 or less than found, changes nothing.
void PlayerClient::AddToBestiary(int covenantIndex)
{
    if (covenantIndex < 0 || !g_gameClient || covenantIndex >= g_gameClient->GetCovenantCount() ||
        !g_gameData)
        return;
    const CovenantBase* covenant = g_gameClient->GetCovenant(covenantIndex);
    const CovenantDefinition* definition =
        covenant ? g_gameData->GetCovenantDefinition(covenant->definitionIndex) : nullptr;
    const DatabaseEntry* entry = definition ? definition->GetEntry() : nullptr;
    if (!entry || DatabaseEntry::GetInt(entry, "AddToBestiary") == 0)
        return;
    const int id = entry->Id();
    // Meeting the covenant again neither adds a record nor repeats the message.
    if (FindKillRecord(id) >= 0 || FindDeathRecord(id) >= 0)
        return;
    // A covenant kind sits in the kill list with count 0: GetKillCount gives 0 for it, yet
    // HasBestiaryEntry gives true.
    bestiaryKills.push_back({id, 0});
    Announce(DatabaseEntry::GetString(entry, "Name"));
}

// The name is looked up as it stands, without the redirect of GetBestiaryKind, so it must name the
// entry the kills are counted under.
int PlayerClient::GetKillCount(const std::string& name) const
{
    return CountByName(bestiaryKills, name);
}

int PlayerClient::GetDeathCount(const std::string& name) const
{
    return CountByName(bestiaryDeaths, name);
}

// Expects an id as GetBestiaryKind returns it, not a raw monster type.
int PlayerClient::GetKillCount(int kindId) const
{
    const int index = FindKillRecord(kindId);
    return index < 0 ? 0 : bestiaryKills[std::size_t(index)].count;
}

int PlayerClient::GetDeathCount(int kindId) const
{
    const int index = FindDeathRecord(kindId);
    return index < 0 ? 0 : bestiaryDeaths[std::size_t(index)].count;
}

// Tests for a record in either list, whatever its count.
bool PlayerClient::HasBestiaryEntry(const std::string& name) const
{
    const DatabaseEntry* entry = g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
    return entry && (FindDeathRecord(entry->Id()) >= 0 || FindKillRecord(entry->Id()) >= 0);
}

// Puts back one record by entry name without announcing it. An unknown name leaves both lists
// untouched and returns false.
bool PlayerClient::RestoreBestiaryRecord(bool deaths, const std::string& name, int count)
{
    const DatabaseEntry* entry = g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
    if (!entry)
    {
        PrintWarning("Bestiary entry " + name + " is not in the database; dropped\n");
        return false;
    }
    std::vector<BestiaryRecord>& list = deaths ? bestiaryDeaths : bestiaryKills;
    const int index = Find(list, entry->Id());
    // The count is set, not added: restoring 3 and then 5 for the same kind leaves one record with
    // 5.
    if (index >= 0)
        list[std::size_t(index)].count = count;
    else
        list.push_back({entry->Id(), count});
    return true;
}
