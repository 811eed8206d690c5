// The front-end, score and network texts: the user's profile and records, trophies and unlocks, the
// score bonuses of an adventure's end, the creation screens and the multiplayer information.
#include "ui/text/UITextSupport.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/GameTime.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "net/MasterServerClient.h"
#include "net/NetworkSystem.h"
#include "server/ServerHost.h"
#include "ui/UIEnums.h"
#include "ui/UIWidget.h"
#include "world/World.h"

namespace uitext
{
namespace
{
std::string Var(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->GetString(name) : std::string();
}

bool VarIsTrue(const char* name)
{
    return g_userVarSystem && g_userVarSystem->GetBool(name);
}

DatabaseEntry* EntryNamed(const std::string& name)
{
    return g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
}

// The challenge switches of a new character, each with its line, in the order they are listed.
struct Challenge
{
    const char* var;
    const char* line;
};
constexpr Challenge kChallenges[] = {
    {"PlayerHardcore", "\n$$HardcoreMode$$"},
    {"PlayerCursed", "\n$$CursedMode$$"},
    {"PlayerEgo", "\n$$EgoMode$$"},
    {"PlayerUnlucky", "\n$$UnluckyMode$$"},
    {"PlayerPoverty", "\n$$PovertyMode$$"},
    {"PlayerBareBones", "\n$$BareBonesMode$$"},
    {"PlayerNoLife", "\n$$NoLifeMode$$"},
    {"PlayerHonorableDeath", "\n$$HonorableDeathMode$$"},
    {"PlayerFragile", "\n$$FragileMode$$"},
    {"PlayerClumsy", "\n$$ClumsyMode$$"},
    {"PlayerLost", "\n$$LostMode$$"},
    {"PlayerSemiHardcore", "\n$$SemiHardcoreMode$$"},
    {"PlayerPrimaDonna", "\n$$PrimaDonnaMode$$"},
    {"PlayerOnlyHope", "\n$$OnlyHopeMode$$"},
    {"PlayerHunger", "\n$$HungerMode$$"},
    {"PlayerLoner", "\n$$LonerChallengeMode$$"},
    {"PlayerFamily", "\n$$FamilyMode$$"},
};

std::string ClassText()
{
    const DatabaseEntry* characterClass = g_database ? g_database->FindEntry(Var("PlayerClass")) : nullptr;
    if (characterClass && g_database && characterClass->Type() != g_database->TypeIndex("Class"))
        characterClass = nullptr;
    if (!characterClass)
        return std::string();
    const int trees = DatabaseEntry::GetInt(characterClass, "PlayerChosenSkillTrees");
    if (trees < 1)
        return DatabaseEntry::GetString(characterClass, "Name");
    std::string out;
    for (int i = 1; i <= trees; ++i)
    {
        const DatabaseEntry* tree = EntryNamed(Var(FormatString("HybridTree%d", i).c_str()));
        if (!tree || tree->Type() != g_database->TypeIndex("SkillTree"))
            continue;
        out += DatabaseEntry::GetString(tree, "Name");
        if (i < trees)
            out += " \\ ";
    }
    return out;
}

std::string BonusText(float mult)
{
    return mult == 1.0f ? std::string("$$NoScoreBonus$$") : FormatString("+%.0f%%", (double(mult) - 1.0) * 100.0);
}

GameTime CurrentTime()
{
    return g_gameClient ? g_gameClient->GetGameTime() : GameTime();
}

std::string NetworkInfoText()
{
    const bool loggedIn = g_masterServerClient && g_masterServerClient->IsLoggedIn();
    if (!g_client || (!g_client->IsConnected() && !loggedIn))
        return std::string();
    std::string out;
    if (g_serverHost && g_serverHost->IsNetworked() && g_serverHost->m_gameRunning)
        out += "$$HostingGame$$\n";
    g_client->AppendServerPlayersText(out);
    // Only the address: the join password and the keys stay out of what is shown.
    out += "\n$$IpAddress$$: ";
    if (g_networkSystem)
        out += g_networkSystem->GetHostAddressText();
    out += "\n\n$$LeftClickForMultMenu$$";
    return out;
}
} // namespace

std::string CreateCharacterInfoText()
{
    std::string out = LIFESTONE_TEXT_KEY("CreateCharacterInfo", "%s %s %s %s", Var("PlayerName").c_str(), ClassText().c_str(),
                                         Var("PlayerGender").c_str(), Var("CovenantName").c_str());
    for (const Challenge& challenge : kChallenges)
        if (VarIsTrue(challenge.var))
            out += ColorWrap(kColorYellow, challenge.line);
    return out;
}

bool FrontEndTextSource(UIWidget& widget, int source, int number, const std::string& argument, std::string& out)
{
    (void)number;
    using namespace UITextSource;
    PlayerClient* player = LocalPlayer();
    switch (source)
    {
    case PlayerMonsterStatKills:
    case PlayerMonsterStatDeaths:
        if (player && g_userVarSystem)
        {
            const std::string monster = g_userVarSystem->GetString(argument);
            out = FormatThousands(source == PlayerMonsterStatKills ? player->GetMonsterKills(monster)
                                                                   : player->GetMonsterDeaths(monster));
        }
        return true;
    case AdventureNumSecrets:
    {
        const std::string adventure = widget.GetUserVarText();
        if (adventure.empty())
            out = FormatString("%d", g_world ? g_world->numSecrets : 0);
        else
            out = FormatString("%d", DatabaseEntry::GetInt(EntryNamed(adventure), "NumSecrets"));
        return true;
    }
    case AdventureEpilog:
        if (g_world)
            out = g_world->epilogText;
        return true;
    case TrophyScores:
    {
        const DatabaseEntry* entry = EntryNamed(widget.conditionText.empty() ? widget.GetUserVarText() : widget.conditionText);
        if (entry && DatabaseEntry::GetBool(entry, "AwardTrophy", true))
            for (const char* metal : {"Bronze", "Silver", "Gold"})
                out += LIFESTONE_TEXT_KEY(FormatString("ScoreFor%sTrophy", metal), "%s",
                                          FormatThousands(DatabaseEntry::GetInt(entry, FormatString("%sTrophyMinScore", metal)))
                                              .c_str());
        return true;
    }
    case UnlockText:
    case UnlockTextSimple:
        if (g_gameClient)
            g_gameClient->GetUnlockText(widget.unlockName, source == UnlockTextSimple, out);
        return true;

    // Score bonuses.
    case WorldTimes:
        if (g_world && g_gameClient)
            g_world->GetTimesText(CurrentTime(), out);
        return true;
    case TimeScoreBonus:
        if (g_world)
            out = BonusText(g_world->GetTimeScoreMult(CurrentTime()));
        return true;
    case DeathsScoreBonus:
        if (player && g_gameData)
            out = BonusText(g_gameData->GetDeathsScoreMult(player->statistics.Get(CharacterFunStat::Deaths)));
        return true;
    case KillAllMonstersScoreBonus:
        if (player && g_gameData)
            out = player->statistics.Get(CharacterFunStat::DestroyedByMonsters) != 0
                      ? FormatString("+%.0f%%", (double(g_gameData->KillAllMonstersScoreMult) - 1.0) * 100.0)
                      : std::string("$$NoScoreBonus$$");
        return true;
    case FoundAllSecretsScoreBonus:
        if (player && g_gameData)
            out = player->GetStat(CharacterStat::SecretsFound) >= (g_world ? g_world->numSecrets : 0)
                      ? FormatString("+%.0f%%", (double(g_gameData->FoundAllSecretsScoreMult) - 1.0) * 100.0)
                      : std::string("$$NoScoreBonus$$");
        return true;
    case HardcoreTop10:
        if (g_gameClient)
            out = g_gameClient->GetHardcoreTopTenText();
        return true;

    // Creation screens.
    case CreateWorldInfo:
        out = LIFESTONE_TEXT_KEY("CreateWorldInfo", "%d $$%s$$", g_userVarSystem ? g_userVarSystem->GetInt("MonsterStartingLevel") : 0,
                                 Var("WorldDifficultyLevel").c_str());
        return true;
    case StartChallengeInfo:
        if (const DatabaseEntry* entry = EntryNamed(Var("WorldName")))
            out = LIFESTONE_TEXT_KEY("StartChallengeInfo", "%s %d", DatabaseEntry::GetString(entry, "Name").c_str(),
                                     DatabaseEntry::GetInt(entry, "MonsterLevel"));
        return true;
    case CreateCharacterInfo:
        out = CreateCharacterInfoText();
        return true;

    // Multiplayer.
    case NetworkInfo:
        out = NetworkInfoText();
        return true;
    case PlayerNamesAndLocations:
        if (g_client)
            g_client->AppendServerPlayerList(out);
        return true;
    case MasterServerZoneName:
        if (g_masterServerClient)
            out = "$$" + g_masterServerClient->GetZoneName() + "$$";
        return true;
    default:
        return false;
    }
}
} // namespace uitext
