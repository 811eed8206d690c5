// The saved characters in the front end: the character list, the parsed character of the selection
// screen, random names and options, deleting a character and the hardcore heroes.
#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/GameClient.h"
#include "client/UserProfile.h"
#include "client/commands/ClientCommandTable.h"
#include "client/frontend/FrontEnd.h"
#include "client/frontend/FrontEndFiles.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "content/DatabaseEntry.h"
#include "content/Database.h"
#include "content/FileSystem.h"
#include "content/Localization.h"
#include "content/NameGenerator.h"
#include "core/CommandSystem.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"

#include <algorithm>
#include <memory>

using front_end_files::SetVar;
using front_end_files::Var;

namespace
{
constexpr int kHardcoreFlag = 65;
constexpr int kSemiHardcoreFlag = 76;
constexpr int kFirstBeatFlag = 5; // flags 5 to 12: one world difficulty level beaten each
constexpr int kHeroesListed = 10;
constexpr int kEquipmentGroup = 1;
constexpr int kEquipmentSlots = 22;
// The difficulty names in WorldDifficultyLevel order.
const char* const kDifficultyNames[] = {"Normal",   "Champion",  "Elite",     "Legendary",
                                        "Ultimate", "Ultimate2", "Ultimate3", "Ultimate4"};

// A character loaded from its file for a look, with the shared covenant file when covenants are on.
struct LoadedCharacter
{
    std::unique_ptr<PlayerCovenantClient> covenant;
    std::unique_ptr<PlayerClient> player = std::make_unique<PlayerClient>(true);
    bool loaded = false;

    LoadedCharacter(const std::string& name, bool full)
    {
        if (g_gameData && g_gameData->UsingCovenants)
        {
            covenant = std::make_unique<PlayerCovenantClient>();
            covenant->LoadGlobalFile();
        }
        player->label = name;
        loaded = player->LoadCharacter(name, covenant.get(), false, full);
    }
};

std::vector<std::string> CharacterNames()
{
    std::vector<std::string> names;
    if (!g_fileSystem)
        return names;
    std::vector<std::string> files;
    g_fileSystem->ListFiles("chars", "chr", files, kWritableUserDir, false, false, true);
    for (std::string file : files)
    {
        StripDirectory(file);
        const std::size_t dot = file.find('.');
        names.push_back(dot == std::string::npos ? file : file.substr(0, dot));
    }
    return names;
}

bool IsDead(const PlayerClient& player)
{
    return (player.HasPlayerFlag(kHardcoreFlag) || player.HasPlayerFlag(kSemiHardcoreFlag)) &&
           player.GetMaxHealth() > 0 && player.GetHealth() < 1;
}

std::string ClassDisplayName(const PlayerClient& player)
{
    const CharacterClass* characterClass =
        g_gameData ? g_gameData->GetCharacterClass(player.stats.Get(CharacterStat::Class)) : nullptr;
    return characterClass ? characterClass->GetDisplayName(&player.stats, -1, -1) : std::string();
}

void SetParsedCharacterLevel(const PlayerClient& player)
{
    if (g_userVarSystem)
    {
        g_userVarSystem->FindOrCreate("ParsedCharacterLevel", "");
        g_userVarSystem->SetInt("ParsedCharacterLevel", player.stats.Get(CharacterStat::Level));
    }
}

void SetParsedCharacterBeatFlags(const PlayerClient* player)
{
    if (!player)
        return;
    for (int i = 0; i < int(std::size(kDifficultyNames)); ++i)
        SetVar(std::string("ParsedCharacterBeat") + kDifficultyNames[i],
               player->HasPlayerFlag(kFirstBeatFlag + i) ? "1" : "0");
}

// One step of stream 0's generator seeds the name.
int NextNameSeed()
{
    return g_random ? int(g_random->Next(0)) : 0;
}

std::string GenerateName(const std::string& seedFile)
{
    std::string name;
    const int seed = NextNameSeed();
    if (g_nameGenerator && !seedFile.empty())
        g_nameGenerator->Generate(name, seedFile, seed);
    return name;
}

void RandomPlayerName()
{
    const CharacterClass* characterClass = g_gameData ? g_gameData->FindCharacterClass(Var("PlayerClass")) : nullptr;
    if (!characterClass)
        return;
    SetVar("PlayerName", GenerateName(DatabaseEntry::GetString(characterClass->GetEntry(), "RandomNameFile")));
}

void RandomCovenantName()
{
    SetVar("CovenantName", GenerateName("clans"));
}

void RandomPlayerOptions()
{
    const float chance = g_gameData ? g_gameData->RandomPlayerOptionChance : 0.0f;
    const bool hardcore = g_userVarSystem && g_userVarSystem->GetBool("PlayerHardcore");
    for (const char* option : {"PlayerCursed", "PlayerEgo", "PlayerUnlucky", "PlayerPoverty", "PlayerFragile",
                               "PlayerClumsy", "PlayerSemiHardcore", "PlayerLost", "PlayerPrimaDonna"})
    {
        if (hardcore && std::string(option) == "PlayerSemiHardcore")
            continue;
        const bool on = chance > 0.0f && g_random && g_random->Float(0) < chance;
        SetVar(option, on ? "1" : "0");
    }
}

void ParseCharacter()
{
    const std::string name = Var("PlayerName");
    LoadedCharacter character(name, true);
    if (character.covenant)
        SetVar("CovenantName", character.covenant->GetName());
    SetParsedCharacterLevel(*character.player);
    SetParsedCharacterBeatFlags(character.player.get());
    if (g_gameClient)
        g_gameClient->CopyPlayerFlags(character.player.get());
    SetVar("WorldAvailableToLoad",
           g_fileSystem && g_fileSystem->FileExists(kWritableUserDir, MakeSafeFileName("chars", name, "wld")) ? "1"
                                                                                                              : "0");
}

void UpdateParsedCharacter()
{
    const PlayerClient* player = client_access::LocalPlayer();
    if (player)
        SetParsedCharacterLevel(*player);
    SetParsedCharacterBeatFlags(player);
    if (g_gameClient)
        g_gameClient->CopyPlayerFlags(player);
}

void AddCharacterLines(std::vector<ListProviderEntry>& entries)
{
    const bool hideDead = g_userVarSystem && g_userVarSystem->GetBool("ui_hideDeadCharacters");
    for (const std::string& name : CharacterNames())
    {
        LoadedCharacter character(name, false);
        // A damaged or newer file has been logged by the loader; it is not offered.
        if (!character.loaded)
            continue;
        const PlayerClient& player = *character.player;
        std::string text = name;
        if (character.covenant && g_gameData && g_gameData->PlayerCovenantHasName)
            text += FormatString(" (%s)", character.covenant->GetName().c_str());
        text += FormatString("\n  $$level$$ %d %s", player.stats.Get(CharacterStat::Level),
                             ClassDisplayName(player).c_str());
        std::string modes;
        player.BuildChallengeModesText(modes, false);
        text += "\n  " + modes;
        if (IsDead(player))
        {
            if (hideDead)
                continue;
            text += " (^c001$$Dead$$^c145)";
        }
        ListProviderEntry entry;
        entry.text = text;
        entry.value = name;
        entries.push_back(entry);
        LogPrint(FormatString("Listed character %s: level %d\n", name.c_str(), player.stats.Get(CharacterStat::Level)));
    }
}

void AddCovenantCountLines(std::vector<ListProviderEntry>& entries)
{
    entries.push_back(ListProviderEntry{"$$NumCovenantsRandom$$", "", "", "0", true});
    if (!g_gameData)
        return;
    for (int n = g_gameData->MinAiCovenants; n <= g_gameData->MaxAiCovenants; ++n)
        entries.push_back(
            ListProviderEntry{FormatString("%d $$NumCovenantsCovenants$$", n), "", "", FormatString("%d", n), true});
}

// The most valuable equipped item; none when nothing is equipped.
ItemBase* BestEquippedItem(const PlayerClient& player)
{
    ItemBase* best = nullptr;
    const InventoryGroup* group = player.inventory ? player.inventory->GetGroup(kEquipmentGroup) : nullptr;
    for (int slot = 0; group && slot < kEquipmentSlots && slot < group->GetSlotCount(); ++slot)
        if (ItemBase* item = group->GetItem(slot))
            if (!best || item->GetValue(true) > best->GetValue(true))
                best = item;
    return best;
}

struct HeroEntry
{
    std::string text;
    float score = 0.0f;
};

std::string HeroText(const std::string& name, PlayerClient& player, float& score)
{
    const StatArray& stats = player.stats;
    const StatArray& fun = player.statistics;
    auto flag = [&](int n) { return player.HasPlayerFlag(n); };
    auto hasText = [](const char* key) { return g_localization && g_localization->HasText(key); };
    std::string text;
    std::string line;
    const int level = stats.Get(CharacterStat::Level);
    MakeTextKey(line, "HardcoreHeroNameTitle", "%s %d%s %s", name.c_str(), level, OrdinalSuffix(level).c_str(),
                ClassDisplayName(player).c_str());
    text += line;
    // The highest status the character has reached, when the language names it.
    static const std::pair<int, const char*> kStatuses[] = {
        {8, "VeyStatusLegend"}, {7, "VeyStatusElite"}, {6, "VeyStatusChampion"}, {5, "VeyStatusFree"}};
    for (const auto& [statusFlag, key] : kStatuses)
        if (flag(statusFlag))
        {
            if (hasText(key))
                text += FormatString(" ($$%s$$)", key);
            break;
        }
    text += "\n";
    MakeTextKey(line, "HardcoreHeroTowns", "%d %d %d", fun.Get(29), fun.Get(30), fun.Get(31));
    text += line + "\n";
    if (fun.Get(8) != -1 && g_gameClient)
    {
        MakeTextKey(line, "HardcoreHeroBestKill", "%s",
                    g_gameClient->GetSavedMonsterText(fun.Get(8), fun.Get(51), fun.Get(9), fun.Get(47), fun.Get(55), false)
                        .c_str());
        text += line + "\n";
    }
    if (ItemBase* item = BestEquippedItem(player))
    {
        MakeTextKey(line, item->IsWeapon() ? "HardcoreHeroWeapon" : "HardcoreHeroArmor", "%s",
                    item->GetDisplayName(true, true).c_str());
        text += line + "\n";
    }
    if (player.GetMaxHealth() < 1 || player.GetHealth() > 0)
        text += "$$HardcoreHeroAlive$$\n";
    else if (fun.Get(12) == -1 || !g_gameClient)
        text += "$$HardcoreHeroDead$$\n";
    else
    {
        MakeTextKey(line, "HardcoreHeroKilledBy", "%s",
                    g_gameClient->GetSavedMonsterText(fun.Get(12), fun.Get(53), fun.Get(13), fun.Get(49), fun.Get(57), false)
                        .c_str());
        text += line + "\n";
    }
    const int xpNeeded = stats.Get(CharacterStat::XpNeeded);
    score = float(level) + (xpNeeded > 0 ? float(stats.Get(CharacterStat::Xp)) / float(xpNeeded) : 0.0f) - 1.0f;
    text += "$$HardcoreHeroScore$$:" + FormatString(" $$HardcoreHeroScoreLevel$$ - 1 (%.1f)", double(score));
    auto multiply = [&](bool on, const char* mode, float factor) {
        if (!on)
            return;
        text += FormatString(" * $$%s$$ (%.1f)", mode, double(factor));
        score *= factor;
    };
    multiply(flag(67), "CursedMode", g_gameData ? g_gameData->ScoreMultCursedMode : 1.0f);
    // The other modes each weigh the same.
    constexpr float kModeMult = 1.2f;
    static const std::pair<int, const char*> kModes[] = {
        {69, "EgoMode"},     {70, "UnluckyMode"}, {71, "PovertyMode"}, {81, "BareBonesMode"},
        {82, "NoLifeMode"},  {72, "HonorableDeathMode"}, {73, "FragileMode"}, {74, "ClumsyMode"},
        {75, "LostMode"},    {77, "PrimaDonnaMode"}, {79, "HungerMode"}};
    for (const auto& [modeFlag, mode] : kModes)
        multiply(flag(modeFlag), mode, kModeMult);
    if (flag(kSemiHardcoreFlag) && !flag(kHardcoreFlag))
    {
        constexpr float kSemiHardcoreMult = 0.25f;
        text += FormatString(" * $$SemiHardcoreMode$$ (%.2f)", double(kSemiHardcoreMult));
        score *= kSemiHardcoreMult;
    }
    text += FormatString(" = ^c061^f003^v102%.1f^v000^f001^c145\n", double(score));
    return text;
}
} // namespace

std::string GameClient::BuildHardcoreHeroesText() const
{
    std::vector<HeroEntry> heroes;
    for (const std::string& name : CharacterNames())
    {
        {
            LoadedCharacter header(name, false);
            if (!header.loaded)
                continue;
            const int classIndex = header.player->stats.Get(CharacterStat::Class);
            if (!g_gameData || !g_gameData->GetCharacterClass(classIndex))
                continue;
            if (!header.player->HasPlayerFlag(kHardcoreFlag) && !header.player->HasPlayerFlag(kSemiHardcoreFlag))
                continue;
        }
        LoadedCharacter character(name, true);
        if (!character.loaded)
            continue;
        HeroEntry hero;
        hero.text = HeroText(name, *character.player, hero.score);
        heroes.push_back(std::move(hero));
    }
    if (heroes.empty())
        return "$$HardcoreHeroNone$$";
    std::stable_sort(heroes.begin(), heroes.end(), [](const HeroEntry& a, const HeroEntry& b) { return a.score > b.score; });
    std::string text;
    for (int i = 0; i < int(heroes.size()) && i < kHeroesListed; ++i)
    {
        std::string title;
        MakeTextKey(title, "HardcoreHero", "%d", i + 1);
        text += title + "\n$$HardcoreHeroSeparator$$\n" + heroes[std::size_t(i)].text + "\n";
    }
    return text;
}

std::string GameClient::GetSavedMonsterText(int monsterEntryId, int prefixEntryId, int packed, int nameSeed,
                                            int suffixEntryId, bool withMeetingLevel) const
{
    const MonsterType* type = monsterEntryId != -1 && g_gameData ? g_gameData->FindMonsterTypeByEntryId(monsterEntryId)
                                                                 : nullptr;
    if (!type)
        return "$$SavedMonsterTextNone$$";
    const int level = packed & 0xff;
    const int rank = (packed >> 8) & 0xff;
    const int meetingLevel = (packed >> 16) & 0xff;
    const bool npc = type->Archetype && type->Archetype->Npc;
    std::string nameFile = type->RandomNameFile;
    if (nameFile.empty() && type->Archetype)
        nameFile = type->Archetype->RandomNameFile;
    std::string name;
    if (!nameFile.empty() && g_nameGenerator)
        g_nameGenerator->Generate(name, nameFile, nameSeed);
    else
        name = type->Name;
    auto affix = [&](int entryId, const char* key) {
        const DatabaseEntry* entry = entryId > 0 && !npc && g_database ? g_database->GetEntryById(entryId) : nullptr;
        return entry ? DatabaseEntry::GetString(entry, key) : std::string();
    };
    std::string text;
    if (rank != 0 && g_gameData)
    {
        std::vector<std::string> colors;
        DatabaseEntry::GetStrings(g_gameData->GameSystemEntry, "RankColor", colors);
        if (rank < int(colors.size()))
            text += colors[std::size_t(rank)];
    }
    const std::string prefix = affix(prefixEntryId, "EntityNamePrefix");
    if (!prefix.empty())
        text += prefix + " ";
    text += name;
    const std::string suffix = affix(suffixEntryId, "EntityNameSuffix");
    if (!suffix.empty())
        text += " " + suffix;
    if (rank != 0)
        text += "^c145";
    if (!text.empty())
    {
        text += FormatString(" ($$SavedMonsterTextLevel$$ %d)", level);
        if (withMeetingLevel)
            text += FormatString(" $$SavedMonsterTextAtLevel$$ %d", meetingLevel);
    }
    return text;
}

void GameClient::UpdateUserNameVar() const
{
    SetVar("UserName", GetUserName());
}

void GameClient::CopyPlayerFlags(const PlayerClient* player)
{
    if (!player)
        return;
    m_parsedPlayerFlags.assign(PlayerClient::kPlayerFlagCount, false);
    for (int i = 0; i < PlayerClient::kPlayerFlagCount; ++i)
        m_parsedPlayerFlags[std::size_t(i)] = player->HasPlayerFlag(i);
}

bool GameClient::IsPlayerFlagSet(int n) const
{
    return n >= 0 && n < int(m_parsedPlayerFlags.size()) && m_parsedPlayerFlags[std::size_t(n)];
}

namespace front_end
{
void DeleteCharacter()
{
    // The character's files are those its saves write: the one rule for names made safe.
    const std::string name = Var("playerName");
    if (name.empty() || front_end_files::SafeNamePart(name).empty() || !g_fileSystem)
        return;
    for (const char* extension : {"chr", "his", "map", "wld"})
        front_end_files::RemoveUserFileNoCase(MakeSafeFileName("chars", name, extension));
    if (EqualsNoCase(Var("resumeGameChar"), name))
    {
        Client::ClearResumeInfo();
    }
}

void AddCharacterHandlers(ClientCommandHandlers& handlers)
{
    handlers["randomPlayerName"] = [](const CommandArguments&) { RandomPlayerName(); };
    handlers["randomCovenantName"] = [](const CommandArguments&) { RandomCovenantName(); };
    handlers["randomPlayerOptions"] = [](const CommandArguments&) { RandomPlayerOptions(); };
    handlers["parseCharacter"] = [](const CommandArguments&) { ParseCharacter(); };
    handlers["updateParsedCharacter"] = [](const CommandArguments&) { UpdateParsedCharacter(); };
    handlers["deleteCharacter"] = [](const CommandArguments&) { DeleteCharacter(); };
}

void RegisterCharacterLists()
{
    if (!g_commandSystem)
        return;
    g_commandSystem->AddEntryListProvider("getAvailableCharacters", AddCharacterLines);
    g_commandSystem->AddEntryListProvider("getNumCovenantOptions", AddCovenantCountLines);
}
} // namespace front_end
