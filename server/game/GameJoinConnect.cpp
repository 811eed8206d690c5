// What the server host asks of the game for each connection: a connecting client's character becomes
// a player (with its covenant) on the world, a leaving one's player goes, and each ServerData ends
// with the receiving player's own record.
#include "server/Game.h"

#include "content/Database.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameData.h"
#include "net/GameProtocol.h"
#include "server/ServerHost.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <cmath>

namespace
{
// The entity flags a player of the game behind the menus carries: hidden, never hurt, and one more
// of the scene's own.
constexpr uint32_t kBackgroundPlayerFlags = 0x13u;
constexpr const char* kPlayerCovenantDefinition = "ClanPlayer";

// A player covenant for the connecting player, or the one players share; none without covenants.
Covenant* CovenantForNewPlayer(Game& game, bool& made)
{
    made = false;
    if (!g_gameData || !g_gameData->UsingCovenants)
        return nullptr;
    if (g_gameData->PlayersShareCovenant)
        if (Covenant* shared = game.GetFirstPlayerCovenant())
            return shared;
    auto* covenant = new PlayerCovenant;
    game.AddCovenant(covenant);
    covenant->SetDefinitionByName(kPlayerCovenantDefinition);
    game.InitRelationsWithCovenant(covenant);
    game.GiveQuestsToBulletinBoard(covenant);
    made = true;
    return covenant;
}

// Takes a player the connect could not finish out of the game again, with the covenant made for it:
// a refused connect leaves nothing behind.
void UndoNewPlayer(Game& game, ServerClient& client, Player* player, Covenant* covenant, bool madeCovenant)
{
    client.hasPlayer = false;
    client.playerId = -1;
    if (g_world)
        g_world->RemoveLevelUser(player->entityId);
    game.DeleteEntity(player, true);
    if (madeCovenant)
        game.DeleteCovenant(covenant);
}

bool ConnectPlayer(ServerHost& host, ServerClient& client, NetReader& reader, std::string& refusal)
{
    Game* game = g_game;
    if (!game)
        return true; // no world to play in: the handshake completes without a player
    const bool covenantRecord = reader.Bool();
    bool madeCovenant = false;
    Covenant* covenant = CovenantForNewPlayer(*game, madeCovenant);
    // A client without covenants sends none; one that plays a shared covenant sends an empty record.
    if (covenantRecord && !covenant)
    {
        refusal = "it sent a player covenant record to a world without covenants";
        reader.Fail();
        return false;
    }
    auto* player = new Player;
    const int id = game->AddEntity(player, 0, false);
    if (id < 0)
    {
        delete player;
        if (madeCovenant)
            game->DeleteCovenant(covenant);
        refusal = "no room for the player on the start level: the game's entity table is full";
        return false;
    }
    client.playerId = id;
    client.hasPlayer = true;
    player->SetCovenant(covenant);
    auto* clan = madeCovenant ? dynamic_cast<PlayerCovenant*>(covenant) : nullptr;
    // The clan the client brings along (its members, stats and stores) builds its own home.
    if (clan && covenantRecord)
    {
        if (!clan->Load(reader.Buffer()) || !reader.ok())
        {
            UndoNewPlayer(*game, client, player, covenant, madeCovenant);
            refusal = "its player covenant record is damaged";
            reader.Fail();
            return false;
        }
    }
    else if (clan)
        clan->CreateHomeBase();
    const WorldPos2 home = game->GetCovenantHomePosition(covenant);
    player->SetPosition(home);
    player->SetDestination(home);
    if (g_world)
        g_world->SetLevelUser(id, player->position.cell, true, true);
    if (!player->ReadCharacter(reader))
    {
        UndoNewPlayer(*game, client, player, covenant, madeCovenant);
        refusal = "its character record is damaged";
        reader.Fail();
        return false;
    }
    // The character's modes (a family, a loner) decide who the new clan starts with; a clan that came
    // back with its members keeps them.
    if (clan && clan->GetMemberSlotCount() == 0)
        clan->FillMembers(true);
    if (game->m_isBackgroundGame)
        player->flags |= kBackgroundPlayerFlags;
    // The in-process client's player is the host's own: the world is saved under its name.
    if (host.IsHostRecord(client))
        host.localPlayerId = id;
    return true;
}

// The client moves its player and says what it does with what; a position off the world (or not a
// number) is refused and the player stays where it is.
void ApplyClientInput(ServerHost& host, ServerClient& client, const ClientInputRecord& input, int parts)
{
    Player* player = host.PlayerOf(client);
    if (!player)
        return;
    if (parts & kInputPosition)
    {
        const WorldPos2 position(input.positionCell, input.positionX, input.positionY);
        const WorldPos2 destination(input.destinationCell, input.destinationX, input.destinationY);
        if (Player::IsWorldPosition(position))
            player->SetPosition(position);
        if (Player::IsWorldPosition(destination))
            player->SetDestination(destination);
    }
    if (parts & kInputControls)
    {
        if (std::isfinite(input.facing))
            player->facing = input.facing;
        player->SetInteraction(input.actionMode, input.target);
        player->equipCompareFlag = input.compareItems;
    }
}

void RemoveConnectedPlayer(ServerHost& host, ServerClient& client)
{
    Player* player = host.PlayerOf(client);
    if (!player || !g_game)
        return;
    Covenant* covenant = player->GetCovenant();
    g_game->DeleteEntity(player, false);
    if (covenant && covenant->IsPlayerCovenant() && !(g_gameData && g_gameData->PlayersShareCovenant))
        g_game->DeleteCovenant(covenant);
}
} // namespace

void Game::InstallHostHooks(ServerHost& host)
{
    // What a joining client generates its own copy of the world from.
    host.worldDescription = [] {
        WorldDescription description;
        if (!g_world || !g_world->generated)
            return description;
        const World& world = *g_world;
        description.worldSizeEntryId = world.requestedWorldSizeId;
        description.worldSeed = uint32_t(world.worldSeed);
        description.secondSeed = uint32_t(world.secondSeed);
        description.worldName = world.entry ? world.entry->Name() : world.name;
        description.extraDifficultyLevels = world.extraDifficultyLevels;
        description.secretLevelSeed = uint32_t(world.secretSeed);
        description.worldDifficultyLevel = world.difficulty;
        description.generationOption = g_game ? g_game->generationOption : 0;
        return description;
    };
    host.onConnect = [&host](ServerClient& client, NetReader& reader, std::string& refusal) {
        return ConnectPlayer(host, client, reader, refusal);
    };
    host.onRemovePlayer = [&host](ServerClient& client) { RemoveConnectedPlayer(host, client); };
    host.onClientInput = [&host](ServerClient& client, const ClientInputRecord& input, int parts) {
        ApplyClientInput(host, client, input, parts);
    };
    host.playerLevel = [&host](ServerClient& client) {
        const Player* player = host.PlayerOf(client);
        return player ? player->position.cell : 0;
    };
    // With covenants every ServerData carries the player covenant record, a stand-in one for a
    // connection whose player or clan is gone, since its client reads one.
    host.hasPlayerCovenant = [](Player*) { return g_gameData && g_gameData->UsingCovenants; };
    host.writePlayerCovenant = [](MessageBuffer& buffer, Player* player) {
        if (auto* clan = player ? dynamic_cast<PlayerCovenant*>(player->GetCovenant()) : nullptr)
        {
            clan->Save(buffer);
            return;
        }
        PlayerCovenant stand;
        stand.Save(buffer);
    };
    host.writeOwnPlayer = [](MessageBuffer& buffer, Player* player) {
        if (player)
        {
            player->WriteOwnerRecord(buffer);
            return;
        }
        // A connection whose player is gone still gets a whole record: its client reads one.
        Player stand;
        stand.WriteOwnerRecord(buffer);
    };
}
