// The engine client's interface commands (camera zoom, web pages, the clipboard, quest selection, the
// socket) and its user vars.
#include "client/Client.h"

#include "client/GameClient.h"
#include "client/UserProfile.h"
#include "client/player/PlayerClient.h"
#include "content/DatabaseEntry.h"
#include "core/CommandSystem.h"
#include "core/EnumNames.h"
#include "core/InputSystem.h"
#include "core/PlatformSystem.h"
#include "core/ShellHandOff.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/SkillTree.h"
#include "render/GraphicsSystem.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"

namespace
{
// The nearest quest slot below (or above) from that holds a quest; -1 when none.
int NeighbourQuestSlot(const PlayerClient& player, int from, bool next)
{
    for (int slot = next ? from + 1 : from - 1; slot >= 0 && slot < PlayerClient::kQuestSlots; slot += next ? 1 : -1)
        if (player.quests[std::size_t(slot)] && player.quests[std::size_t(slot)]->definition)
            return slot;
    return -1;
}

// The player takes the class of that name (its skills follow); an unknown name changes nothing.
void SetPlayerClass(PlayerClient& player, const std::string& className)
{
    const CharacterClass* characterClass = g_gameData ? g_gameData->FindCharacterClass(className) : nullptr;
    // The title world's own player keeps its class: on the screens a preview stands in for it.
    if (!characterClass || (!player.isFake && g_gameClient && g_gameClient->m_backgroundGame))
        return;
    player.stats.Set(CharacterStat::Class, characterClass->ClassIndex);
    // A preview of a class whose trees are chosen shows the trees chosen so far.
    if (player.isFake && g_userVarSystem)
        for (int i = 0; i < characterClass->PlayerChosenSkillTrees && i < CharacterClass::kChosenTreeStats; ++i)
        {
            const std::string chosen = g_userVarSystem->GetString(FormatString("HybridTree%d", i + 1));
            player.stats.Set(CharacterStat::SkillTree1 + i, g_gameData->FindSkillTreeIndex(chosen));
        }
    player.skills->Rebuild(characterClass, &player);
}

// The skill-tree pick menu, when it is loaded.
UIMenu* PickSkillTreeMenu()
{
    return g_uiSystem ? g_uiSystem->FindMenu("PickSkillTree") : nullptr;
}

// The user var that holds the chosen tree's name is named by "HybridTreeChoice".
std::string HybridTreeVar()
{
    return g_userVarSystem ? g_userVarSystem->GetString("HybridTreeChoice") : std::string();
}

void SelectPick(UIMenu& menu, int index)
{
    if (index < int(menu.subMenus.size()))
        menu.SelectSubMenu(index);
    else
        menu.selectedSubMenu = index;
}

void SetPlayerChosenHybridTree()
{
    UIMenu* menu = PickSkillTreeMenu();
    PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    const std::string var = HybridTreeVar();
    if (!player || !menu || menu->selectedSubMenu < 0 || var.empty() || !g_userVarSystem)
        return;
    const CharacterClass* own = player->GetCharacterClass();
    const size_t pick = size_t(menu->selectedSubMenu);
    if (!own || pick >= own->SkillTrees.size())
        return;
    // The entry's name, which the class check, the preview and the connect block look the tree up by
    // (its "Name" is the text shown).
    const SkillTree* tree = own->SkillTrees[pick];
    g_userVarSystem->SetString(var, tree ? tree->GetEntryName() : std::string());
}

void SetDefaultPlayerChosenHybridTree()
{
    UIMenu* menu = PickSkillTreeMenu();
    if (!menu || !g_gameData || !g_userVarSystem)
        return;
    const std::string var = HybridTreeVar();
    const std::string chosen = var.empty() ? std::string() : g_userVarSystem->GetString(var);
    std::string className = "ClassWarrior";
    int index = 0;
    bool found = false;
    for (const CharacterClass* characterClass : g_gameData->CharacterClasses)
    {
        for (size_t i = 0; characterClass && !found && !chosen.empty() && i < characterClass->SkillTrees.size(); ++i)
            if (const SkillTree* tree = characterClass->SkillTrees[i];
                tree && CompareNoCase(tree->GetEntryName(), chosen) == 0)
            {
                className = characterClass->GetEntry() ? characterClass->GetEntry()->Name() : className;
                index = int(i);
                found = true;
            }
        if (found)
            break;
    }
    if (g_client && g_client->m_localPlayer)
        SetPlayerClass(*g_client->m_localPlayer, className);
    g_userVarSystem->SetString("FakePlayerClass", className);
    SelectPick(*menu, index);
}

// The preview takes the user's own stats (skill levels and points); its class stays the one picked.
void UpdateFakePlayer()
{
    PlayerClient* player = g_client ? g_client->m_localPlayer : nullptr;
    const UserProfile* user = g_gameClient ? g_gameClient->m_userProfile : nullptr;
    if (!player || !player->isFake || !user)
        return;
    const int characterClass = player->stats.Get(CharacterStat::Class);
    for (int i = 0; i < UserProfile::kUserStatCount && player->stats.IsIndex(i); ++i)
        player->stats.Set(i, user->GetStat(i));
    player->stats.Set(CharacterStat::Class, characterClass);
}

void SelectQuest(bool next)
{
    if (!g_client || !g_client->m_localPlayer || !g_userVarSystem || !g_commandSystem)
        return;
    const int from = g_userVarSystem->GetInt("SelectedActiveQuest");
    const int found = NeighbourQuestSlot(*g_client->m_localPlayer, from, next);
    if (found < 0)
        return;
    g_userVarSystem->SetString("SelectedActiveQuest", std::to_string(found));
    for (int slot = 0; slot < PlayerClient::kQuestSlots; ++slot)
        g_commandSystem->Execute(FormatString("selectWidget Quests::Quest%d %d", slot, slot == found ? 1 : 0),
                                 CommandSource::Interface);
}
} // namespace

void Client::OpenWebPage(const std::string& address)
{
    // The desktop's program comes up over the game: the game lets go of the keys and buttons it holds.
    if (g_inputSystem)
        g_inputSystem->ClearStateIfActive();
    OpenUrl(address);
}

void Client::RegisterInterfaceCommands()
{
    if (!g_commandSystem)
        return;
    auto add = [](const char* name, const char* types, const char* argumentNames, const char* help,
                  CommandHandler handler) {
        g_commandSystem->AddCommand(std::move(handler), types, name, argumentNames, help, true);
    };
    auto first = [](const CommandArguments& a) { return a.empty() ? std::string() : a[0]; };
    add("zoomIn", "", "", "Zoom in command", [](const CommandArguments&) {
        if (g_graphicsSystem)
            g_graphicsSystem->ZoomIn();
    });
    add("zoomOut", "", "", "Zoom out command", [](const CommandArguments&) {
        if (g_graphicsSystem)
            g_graphicsSystem->ZoomOut();
    });
    add("openBrowser", "s", "webAddress", "Opens the default browser to the specified page",
        [first](const CommandArguments& a) { OpenWebPage(first(a)); });
    add("visitWebsite", "s", "userVarName", "Visits the website for the game", [first](const CommandArguments& a) {
        if (g_userVarSystem && !first(a).empty())
            OpenWebPage(g_userVarSystem->GetString(first(a)));
    });
    add("visitWebsiteDirect", "s", "websiteName", "Visits the specified website",
        [first](const CommandArguments& a) { OpenWebPage(first(a)); });
    add("startClient", "b", "multiplayer", "Starts the client", [first](const CommandArguments& a) {
        if (g_client)
            g_client->SetupSocket(StringToInt(first(a)) != 0);
    });
    add("pasteToUserVar", "s", "userVarName",
        "Pastes whatever is in the clipboard to the specified user var", [first](const CommandArguments& a) {
            std::string text;
            if (first(a).empty() || !g_platformSystem || !g_userVarSystem ||
                !g_platformSystem->GetClipboardText(nullptr, text) || text.empty())
                return;
            g_userVarSystem->SetString(first(a), text);
        });
    add("buildFakePlayer", "", "", "Builds a fake player for use in UI", [](const CommandArguments&) {
        if (!g_client || g_client->m_setAsidePlayer)
            return;
        PlayerClient* current = g_client->m_localPlayer;
        // The title's background world has a player of its own: the preview stands in for it while the
        // screens show, so their class choices never reach the world's player.
        const bool background = current && !current->isFake && g_gameClient && g_gameClient->m_backgroundGame;
        if (current && !background)
            return;
        g_client->m_setAsidePlayer = current;
        g_client->m_localPlayer = new PlayerClient();
        g_client->m_localPlayer->isFake = true;
        // The screens read the player through the game client: the preview's skills and points show.
        if (g_gameClient)
            g_gameClient->SetLocalPlayer(g_client->m_localPlayer);
        SetPlayerClass(*g_client->m_localPlayer, "ClassFake");
    });
    add("setFakePlayerClass", "s", "className", "Sets the class name for the fake player",
        [first](const CommandArguments& a) {
            if (g_client && g_client->m_localPlayer)
                SetPlayerClass(*g_client->m_localPlayer, first(a));
        });
    add("updateFakePlayer", "", "", "Updates the fake player for use in UI",
        [](const CommandArguments&) { UpdateFakePlayer(); });
    add("setPlayerChosenHybridTree", "", "", "Sets the chosen tree for the player",
        [](const CommandArguments&) { SetPlayerChosenHybridTree(); });
    add("setDefaultPlayerChosenHybridTree", "", "", "Sets the default chosen tree for the player",
        [](const CommandArguments&) { SetDefaultPlayerChosenHybridTree(); });
    add("deleteFakePlayer", "", "", "Deletes the fake player for use in UI", [](const CommandArguments&) {
        if (!g_client || !g_client->m_localPlayer || !g_client->m_localPlayer->isFake)
            return;
        PlayerClient* fake = g_client->m_localPlayer;
        // The background world's player, set aside for the preview, is the local player again; the game
        // client never keeps a pointer to the deleted preview.
        g_client->m_localPlayer = g_client->m_setAsidePlayer;
        g_client->m_setAsidePlayer = nullptr;
        if (g_gameClient && g_gameClient->GetLocalPlayer() == fake)
            g_gameClient->SetLocalPlayer(g_client->m_localPlayer);
        delete fake;
    });
    add("prevQuest", "", "", "Moves UI to previous quest", [](const CommandArguments&) { SelectQuest(false); });
    add("nextQuest", "", "", "Moves UI to next quest", [](const CommandArguments&) { SelectQuest(true); });
}

void Client::RegisterClientVars()
{
    if (!g_userVarSystem)
        return;
    // The data rates and the memory threshold are made with the client's own references.
    static const char* const kVars[][2] = {{"showEntnums", "0"}, {"showPlayerPosition", "0"},
                                           {"showMousePosition", "0"}, {"pausedAuto", "0"},
                                           {"paused", "0"},      {"pauseWhenInactive", "1"},
                                           {"printNumLights", "0"}};
    for (const auto& var : kVars)
        g_userVarSystem->FindOrCreate(var[0], var[1]);
}
