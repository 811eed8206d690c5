// The front-end, score and network texts: the user's profile and records, trophies and unlocks, the
// score bonuses of an adventure's end, the creation screens and the multiplayer information.
#include "ui/text/UITextSupport.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/UserProfile.h"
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
// Reads a user variable as text. Without the variable system the result is an empty string, so
// callers can pass it on with no check of their own, but they can't tell an absent system from a
// variable that holds no text.
std::string Var(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->GetString(name) : std::string();
}

// False both for a switch that is off and when there is no variable system, so a challenge line is
// left out in either case.
bool VarIsTrue(const char* name)
{
    return g_userVarSystem && g_userVarSystem->GetBool(name);
}

// Looks a database entry up by name and gives null without a database or for an empty name. A
// non-null result therefore also proves that g_database is set, which ClassText relies on when it
// asks for a type index.
DatabaseEntry* EntryNamed(const std::string& name)
{
    return g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
}

// The challenge switches of a new character, each with its line, in the order they are listed.
struct Challenge
{
    // The user variable that is read as a boolean to decide whether the line is shown.
    const char* var;
    // The text key starts with a line break, so a line can be added straight after the text before
    // it and needs no separator logic when several challenges are on.
    const char* line;
};
// CreateCharacterInfoText walks this table from top to bottom, so moving a row moves its line on
// the screen. The rows are independent: any number of them can be on at once, and a new challenge
// needs just a new row here.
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

// Names the class chosen in PlayerClass. A class with its own name gives that name; a class built
// from chosen skill trees gives the names of the trees instead, read from the variables
// HybridTree1, HybridTree2 and so on. An unknown class gives an empty string.
std::string ClassText()
{
    const DatabaseEntry* characterClass = g_database ? g_database->FindEntry(Var("PlayerClass")) : nullptr;
    // An entry of another type can be found under the same name; it is dropped here so that its
    // fields are not read as those of a class.
    if (characterClass && g_database && characterClass->Type() != g_database->TypeIndex("Class"))
        characterClass = nullptr;
    if (!characterClass)
        return std::string();
    const int trees = DatabaseEntry::GetInt(characterClass, "PlayerChosenSkillTrees");
    // Zero or less means that the class has no trees to choose, so its own name is the whole text.
    if (trees < 1)
        return DatabaseEntry::GetString(characterClass, "Name");
    std::string out;
    for (int i = 1; i <= trees; ++i)
    {
        const DatabaseEntry* tree = EntryNamed(Var(FormatString("HybridTree%d", i).c_str()));
        // A choice that is not made yet, or that names something other than a skill tree, adds no
        // name. g_database needs no check here, because a tree can only have been found through
        // it.
        if (!tree || tree->Type() != g_database->TypeIndex("SkillTree"))
            continue;
        out += DatabaseEntry::GetString(tree, "Name");
        if (i < trees)
            out += " \\ ";
    }
    return out;
}

// Turns a score multiplier into the percentage it adds: 1.25 becomes (1.25 - 1) * 100 and prints
// as "+25%". A multiplier of exactly 1 gives the text key for no bonus instead of a zero
// percentage.
std::string BonusText(float mult)
{
    return mult == 1.0f ? std::string("$$NoScoreBonus$$")
                        : FormatString("+%.0f%%", (double(mult) - 1.0) * 100.0);
}

// The profile belongs to the game client, so there is none until that exists. ProfileText makes
// this check once, before it handles its sources.
UserProfile* Profile()
{
    return g_gameClient ? g_gameClient->m_userProfile : nullptr;
}

// A stat named by the argument; -1 for a name neither table knows (the array holds no more).
int StatIndex(const std::string& name, bool fun)
{
    // The two kinds of stat have separate name tables and separate counts, so the same index means
    // different stats in each. A caller has to keep the index together with the flag that produced
    // it.
    const int index =
        fun ? EnumFromName(kCharacterFunStatNames, name, kCharacterFunStatCount, -1, "CharacterFunStat")
            : EnumFromName(kCharacterStatNames, name, kCharacterStatCount, -1, "CharacterStat");
    // The range check follows the table that was searched, so callers have just one failure value
    // to test before they use the index on the profile.
    return index >= 0 && index < (fun ? kCharacterFunStatCount : kCharacterStatCount) ? index : -1;
}

// The next metal's name: "Silver" after "Bronze", "Gold" after "Silver", none after anything else.
const char* NextMetal(const std::string& metal)
{
    if (CompareNoCase(metal, "bronze") == 0)
        return "Silver";
    if (CompareNoCase(metal, "silver") == 0)
        return "Gold";
    return "";
}

// Brings a metal written in any letter case to the spelling "Bronze", "Silver" or "Gold", so
// "GOLD" becomes "Gold". Any other word comes back unchanged.
std::string MetalName(const std::string& metal)
{
    for (const char* name : {"Bronze", "Silver", "Gold"})
        if (CompareNoCase(metal, name) == 0)
            return name;
    return metal;
}

// The profile's texts; false for a source of another group.
bool ProfileText(const UIWidget& widget, int source, const std::string& argument, std::string& out)
{
    using namespace UITextSource;
    // This first switch only decides whether the source belongs to the group, so that the check
    // for a profile can stand in one place. A new profile source has to be added here and in the
    // second switch: listed only here, it would fall into the default below and show the unlocks
    // text; listed only there, it would never be reached.
    switch (source)
    {
    case UserName:
    case UserDifficulty:
    case UserTotalScore:
    case UserTotalStat:
    case UserTotalFunStat:
    case UserBestStat:
    case UserBestFunStat:
    case UserMonsterStatKills:
    case UserMonsterStatDeaths:
    case AdventureHighestStat:
    case AdventureLowestStat:
    case AdventureHighestFunStat:
    case AdventureLowestFunStat:
    case NumAdventuresClassWon:
    case NumTrophies:
    case NewUnlocks:
        break;
    default:
        return false;
    }
    const UserProfile* profile = Profile();
    if (!profile)
    {
        // The two counters show a zero when there is no profile. For the other sources the text
        // stays as the caller passed it, and the source still counts as handled.
        if (source == NumAdventuresClassWon || source == NumTrophies)
            out = "0";
        return true;
    }
    switch (source)
    {
    case UserName:
        out = profile->m_name;
        return true;
    case UserDifficulty:
        // Builds a text key around the name of the difficulty level, so the word shown comes from
        // the localization and not from the enum name.
        out = "$$" + WorldDifficultyLevelName(profile->m_worldDifficulty) + "Diff$$";
        return true;
    case UserTotalScore:
        out = FormatThousands(profile->SumStat(UserProfile::kScoreStat, true, true));
        return true;
    case UserTotalStat:
    case UserBestStat:
    case UserTotalFunStat:
    case UserBestFunStat:
    {
        const bool fun = source == UserTotalFunStat || source == UserBestFunStat;
        const int stat = StatIndex(argument, fun);
        // An unknown stat name leaves the text untouched. The result is still true, because the
        // source was recognised and no other group should be asked.
        if (stat < 0)
            return true;
        const bool best = source == UserBestStat || source == UserBestFunStat;
        // The index is valid only for the table that fun selected, so !fun goes along with it into
        // both the best value and the sum.
        const int value = best ? profile->BestStat(stat, true, !fun) : profile->SumStat(stat, true, !fun);
        out = FormatThousands(value);
        return true;
    }
    case UserMonsterStatKills:
    case UserMonsterStatDeaths:
    {
        // The argument is not the monster itself but the name of a user variable that holds it, so
        // one widget can follow a selection that changes.
        const std::string monster = Var(argument.c_str());
        out = FormatThousands(source == UserMonsterStatKills ? profile->GetMonsterKills(monster)
                                                             : profile->GetMonsterDeaths(monster));
        return true;
    }
    case AdventureHighestStat:
    case AdventureLowestStat:
    case AdventureHighestFunStat:
    case AdventureLowestFunStat:
    {
        const bool fun = source == AdventureHighestFunStat || source == AdventureLowestFunStat;
        const int stat = StatIndex(argument, fun);
        if (stat < 0)
            return true;
        const bool highest = source == AdventureHighestStat || source == AdventureHighestFunStat;
        // The widget's user variable names the adventure. A negative result means that the profile
        // has no record of it, which is shown as 0 instead of being used as an index.
        const int record = profile->FindAdventureRecord(widget.GetUserVarText());
        out = FormatThousands(record < 0 ? 0 : profile->GetRecordStat(record, highest, stat, !fun));
        return true;
    }
    case NumAdventuresClassWon:
    {
        const std::string playerClass = Var("PlayerClass");
        int count = 0;
        for (int i = 0; i < profile->CountRecords(); ++i)
            if (profile->HasClassWon(i, playerClass))
                ++count;
        out = FormatString("%d", count);
        return true;
    }
    case NumTrophies:
    {
        int count = 0;
        // Passes the metal in its standard spelling together with the one above it: "bronze" asks
        // for Bronze with Silver as the next, while "gold" asks for Gold with an empty next metal.
        for (int i = 0; i < profile->CountRecords(); ++i)
            if (profile->HasTrophy(i, MetalName(argument), NextMetal(argument)))
                ++count;
        out = FormatString("%d", count);
        return true;
    }
    default:
        out = profile->GetNewUnlocksText();
        return true;
    }
}

// Falls back to a default-constructed time without a game client. The time bonus depends on this,
// since it checks only that there is a world.
GameTime CurrentTime()
{
    return g_gameClient ? g_gameClient->GetGameTime() : GameTime();
}

std::string NetworkInfoText()
{
    const bool loggedIn = g_masterServerClient && g_masterServerClient->IsLoggedIn();
    // Being connected to a server or logged in to the master server is enough for the text; with
    // neither, or without a client, it stays empty.
    if (!g_client || (!g_client->IsConnected() && !loggedIn))
        return std::string();
    std::string out;
    // The hosting line needs all three: a server in this process, one that is networked, and a
    // game that is running on it. A local server for a single player therefore doesn't show it.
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

// Puts name, class, gender and covenant into one localized text, then adds a yellow line for each
// challenge switched on. It reads user variables and not a character, so it works while the
// character is still being created.
std::string CreateCharacterInfoText()
{
    std::string out =
        LIFESTONE_TEXT_KEY("CreateCharacterInfo", "%s %s %s %s", Var("PlayerName").c_str(),
                           ClassText().c_str(), Var("PlayerGender").c_str(), Var("CovenantName").c_str());
    for (const Challenge& challenge : kChallenges)
        if (VarIsTrue(challenge.var))
            out += ColorWrap(kColorYellow, challenge.line);
    return out;
}

// Fills the text for one source and tells whether the source belongs here. True means recognised,
// not that there is text: where the world, player or client it needs is absent, out usually stays
// as it was. False leaves the source to others. The profile group is asked first, and the rest are
// handled in the switch.
bool FrontEndTextSource(UIWidget& widget, int source, int number, const std::string& argument,
                        std::string& out)
{
    (void)number;
    using namespace UITextSource;
    PlayerClient* player = LocalPlayer();
    if (ProfileText(widget, source, argument, out))
        return true;
    switch (source)
    {
    case PlayerMonsterStatKills:
    case PlayerMonsterStatDeaths:
        if (player && g_userVarSystem)
        {
            // As with the profile's monster counts, the argument names a variable that holds the
            // monster. The numbers here come from the current player and not from the profile.
            const std::string monster = g_userVarSystem->GetString(argument);
            out = FormatThousands(source == PlayerMonsterStatKills ? player->GetMonsterKills(monster)
                                                                   : player->GetMonsterDeaths(monster));
        }
        return true;
    case AdventureNumSecrets:
    {
        const std::string adventure = widget.GetUserVarText();
        // Without a named adventure the count is that of the world being played, or 0 without a
        // world. With one, it is read from the adventure's database entry, so the adventure need
        // not be loaded.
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
        const DatabaseEntry* entry =
            EntryNamed(widget.conditionText.empty() ? widget.GetUserVarText() : widget.conditionText);
        // Entries that award no trophy leave the text empty. For the others the metal's name
        // builds both the text key and the field: "Bronze" gives ScoreForBronzeTrophy and
        // BronzeTrophyMinScore. The three texts are appended in rising order.
        if (entry && DatabaseEntry::GetBool(entry, "AwardTrophy", true))
            for (const char* metal : {"Bronze", "Silver", "Gold"})
                out += LIFESTONE_TEXT_KEY(
                    FormatString("ScoreFor%sTrophy", metal), "%s",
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
        // The bonus is shown once the secrets found reach the world's number: with three in the
        // world, three found show it and two don't. A multiplier of 1.1 prints as "+10%".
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
        // The difficulty variable is placed between $$ marks, so its value is used as a text key,
        // while the monster level goes in as a plain number.
        out = LIFESTONE_TEXT_KEY("CreateWorldInfo", "%d $$%s$$",
                                 g_userVarSystem ? g_userVarSystem->GetInt("MonsterStartingLevel") : 0,
                                 Var("WorldDifficultyLevel").c_str());
        return true;
    case StartChallengeInfo:
        if (const DatabaseEntry* entry = EntryNamed(Var("WorldName")))
            out = LIFESTONE_TEXT_KEY("StartChallengeInfo", "%s %d",
                                     DatabaseEntry::GetString(entry, "Name").c_str(),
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
