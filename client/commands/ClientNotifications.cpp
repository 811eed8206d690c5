// What the server tells the client about the world as command lines (damage, kills, deaths, timers,
// skill and item answers, warps), the collision reload, and the game-state hooks that show the
// victory menus and answer the renderer. Every notification ignores an index it cannot resolve.
#include "client/ClientAccess.h"
#include "client/GameClient.h"

#include "client/Client.h"
#include "client/EntityClient.h"
#include "client/ItemClient.h"
#include "client/UserProfile.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"
#include "content/ResourceManager.h"
#include "core/UserVarSystem.h"
#include "ui/UISystem.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"

using namespace client_access;

namespace
{
// Registers handlers that read the numbers out of each notification and pass them to the entity,
// the local player or the user profile concerned, looking these up anew whenever a command runs.
// The GameClient methods beside them keep flags for the victory menus, so that a menu line runs
// only when a flag changes, and answer questions about loss, weather and equipment from the
// current state.
constexpr int kTimerPlayerDead = 8; // the timed state that ends with the player standing again
constexpr int kTimerNone = 0;
constexpr int kLastWinterDay = 89;   // days of the year that count as winter for the weather
constexpr int kWonGameSound = 13;    // "SoundNameWonGame"

// A missing variable system or an unknown name reads as off.
bool UserVarOn(const char* name)
{
    const UserVar* var = g_userVarSystem ? g_userVarSystem->Find(name) : nullptr;
    return var && var->GetBool();
}

// Without a command system the line is dropped, although the menu setters have already changed
// their flag by then.
void RunLine(const std::string& line)
{
    if (g_commandSystem)
        g_commandSystem->Execute(line, CommandSource::Interface);
}

void OnTimer(int entityNum, float seconds, int timerType)
{
    if (!g_gameClient || entityNum < 0 || entityNum >= GameClient::kEntitySlots)
        return;
    EntityClient* entity = g_gameClient->GetEntity(entityNum);
    if (!entity)
        return;
    // Read before the new kind overwrites it; the test for an ended use below needs both.
    const int oldType = entity->tempStateKind;
    entity->tempStateElapsed = 0.0f;
    entity->tempStateDuration = seconds;
    entity->tempStateKind = timerType;
    PlayerClient* player = LocalPlayer();
    // Each entity's timed state is kept, but menus and selection react only to the player's own
    // entity.
    if (!player || player->ownEntityId != entityNum)
        return;
    if (timerType == kTimerPlayerDead && g_uiSystem)
    {
        if (UIMenu* menu = g_uiSystem->FindMenu("PlayerDead"))
            g_uiSystem->PopMenu(menu, false);
    }
    // A use of an object has ended: the object is no longer what the player works on.
    const EntityClient* target = player->GetInteractionEntity();
    // Only a change from some state to none counts: kind 5 to 0 clears a target of the Use kind,
    // while 0 to 0 or 5 to 8 leaves the selection alone.
    if (timerType == kTimerNone && oldType != kTimerNone && target &&
        target->GetInteractionCursor(true, false) == ActionMode::Use)
        player->SetSelectedTarget(nullptr, true);
}

void ReloadCollision()
{
    // Models come first, so that collision rebuilt after the levels are invalidated works from the
    // reloaded ones.
    if (g_resourceManager)
        g_resourceManager->ReloadExtension("mdl");
    if (!g_world)
        return;
    for (int i = 0; i < g_world->LevelCount(); ++i)
        if (Level* level = g_world->GetLevel(i))
            level->InvalidateCollision();
}
} // namespace

void GameClient::SetAlliedVictoryOffered(bool offered)
{
    // Repeating the same value does nothing, so the game is saved once per offer and not on each
    // call.
    if (offered == m_alliedVictoryOffered)
        return;
    m_alliedVictoryOffered = offered;
    if (offered)
    {
        // The save comes before the menu is shown; withdrawing the offer saves nothing.
        if (g_client)
            g_client->SaveGame();
        RunLine("showMenu AlliedVictory");
    }
    else
        RunLine("hideMenu AlliedVictory");
}

void GameClient::SetConfirmWinShown(bool shown)
{
    if (shown == m_confirmWinShown)
        return;
    m_confirmWinShown = shown;
    if (!shown)
    {
        RunLine("hideMenu ConfirmWin");
        return;
    }
    RunLine("showMenu ConfirmWin");
    // The sound belongs to showing only, as hiding has already returned.
    PlaySoundAtPlayer(GetGameSound(kWonGameSound));
}

bool GameClient::IsLossShown() const
{
    // The lost flag counts only once an update has arrived and while none is being applied, so a
    // half-read state does not report a loss.
    return m_updateReceived && m_state.lost && !m_stateUpdateInProgress && m_lossShown;
}

float GameClient::GetWeatherIntensity() const
{
    const EntityClient* body = m_localPlayer ? m_localPlayer->GetPlayerEntity() : nullptr;
    // The area is found through the level the player's body stands in; with any link absent the
    // weather is 0.
    const Level* level = body && g_world ? g_world->GetLevel(body->position.cell) : nullptr;
    const AreaDefinition* area = level ? level->area : nullptr;
    if (!area)
        return 0.0f;
    float mult = area->WeatherIntensityMult;
    // The winter factor multiplies the area's own. With rain 0.5, a factor of 2 and a winter
    // factor of 1.5, day 89 gives 1.5 and day 90 gives 1.0.
    if (m_state.dayNumber <= kLastWinterDay)
        mult *= area->WeatherIntensityMultWinter;
    return m_state.rain * mult;
}

bool GameClient::ShouldDrawHelmet(const EntityClient* entity) const
{
    const PlayerClient* player = LocalPlayer();
    // Only the player's own helmet can be hidden; other entities, and a null one, answer true.
    if (!entity || !player || entity->entityId != player->ownEntityId)
        return true;
    return UserVarOn("ui_drawPlayerHelmet");
}

bool GameClient::ShouldColorCodeEquipment() const
{
    return UserVarOn("ui_colorCodeEquipment");
}

void AddNotificationHandlers(ClientCommandHandlers& handlers)
{
    handlers["dmg"] = [](const CommandArguments& a) {
        EntityClient* entity = g_gameClient ? g_gameClient->GetEntity(CommandInt(a, 0)) : nullptr;
        if (entity && a.size() > 1)
            entity->AddDamageEvent(a[1]);
    };
    handlers["kill"] = [](const CommandArguments& a) {
        // Profile and player keep separate tallies, and either is updated even when the other is
        // absent.
        if (g_gameClient && g_gameClient->m_userProfile)
            g_gameClient->m_userProfile->AddKill(CommandInt(a, 0));
        if (PlayerClient* player = LocalPlayer())
            player->AddKill(CommandInt(a, 0));
    };
    handlers["death"] = [](const CommandArguments& a) {
        if (g_gameClient && g_gameClient->m_userProfile)
            g_gameClient->m_userProfile->AddDeath(CommandInt(a, 0));
        if (PlayerClient* player = LocalPlayer())
            player->AddDeath(CommandInt(a, 0));
    };
    // The arguments are entity, seconds and kind: "timer 12 3.5 8" puts entity 12 into kind 8 for
    // 3.5 seconds and, if that is the player's own, closes the PlayerDead menu.
    handlers["timer"] = [](const CommandArguments& a) { OnTimer(CommandInt(a, 0), CommandFloat(a, 1), CommandInt(a, 2)); };
    handlers["usedSkill"] = [](const CommandArguments& a) {
        if (PlayerClient* player = LocalPlayer())
            player->OnSkillUsed(CommandInt(a, 0), CommandInt(a, 1), CommandInt(a, 2) != 0);
    };
    handlers["usedItem"] = [](const CommandArguments& a) {
        if (PlayerClient* player = LocalPlayer())
            player->OnItemUsed(CommandInt(a, 0), CommandInt(a, 1), CommandInt(a, 2) != 0);
    };
    handlers["itemReuseTime"] = [](const CommandArguments& a) {
        if (PlayerClient* player = LocalPlayer())
            player->SetItemReuseTime(CommandInt(a, 0), CommandInt(a, 1), CommandFloat(a, 2));
    };
    handlers["installItem"] = [](const CommandArguments& a) {
        PlayerClient* player = LocalPlayer();
        // An empty slot or an item that is no ItemClient yields null, and the command is ignored.
        if (auto* item = player ? dynamic_cast<ItemClient*>(player->GetItem(CommandInt(a, 0), CommandInt(a, 1))) : nullptr)
            item->StartInstall(player);
    };
    handlers["itemTimer"] = [](const CommandArguments& a) {
        if (PlayerClient* player = LocalPlayer())
            player->StartItemTimer(CommandInt(a, 0), CommandFloat(a, 1));
    };
    handlers["warp"] = [](const CommandArguments& a) {
        // The first number is the level and is read as an integer; the other two are the position
        // within it. Facing arrives separately through "warpDir".
        if (PlayerClient* player = LocalPlayer())
            player->Warp(WorldPos2(CommandInt(a, 0), CommandFloat(a, 1), CommandFloat(a, 2)));
    };
    handlers["warpDir"] = [](const CommandArguments& a) {
        if (PlayerClient* player = LocalPlayer())
            player->SetFacingNow(CommandFloat(a, 0));
    };
    handlers["reloadCollision"] = [](const CommandArguments&) { ReloadCollision(); };
}
