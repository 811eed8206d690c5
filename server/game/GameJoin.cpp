// Players joining and leaving a running world, the keys they share, resurrection costs, the end of
// the tutorial and the confirmation of a warp.
#include "server/Game.h"

#include "content/DatabaseEntry.h"
#include "core/CommandSystem.h"
#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/WorldLayout.h"
#include "core/math/Angles.h"
#include "world/World.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/QuestDefinition.h"
#include "server/ServerHost.h"
#include "server/creatures/Actor.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Gate.h"
#include "server/entities/Item.h"
#include "server/entities/Stash.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <algorithm>
#include <cstdlib>

namespace
{
constexpr int kBroadcastMsgType = 8; // a "msg" line for every connection, playing or not

// The connection name of the player, made safe for a quoted field of a line.
std::string ConnectionName(const Player* player)
{
    return Game::SanitizePlayerText(g_serverHost ? g_serverHost->GetClientName(player) : std::string());
}

InventoryGroup* MainGroup(Player* player)
{
    InventoryBase* inventory = player ? player->GetInventory() : nullptr;
    return inventory ? inventory->GetGroup(InventoryGroupIndex::Main) : nullptr;
}

// A new item of the key's entry in the first free key slot of the player's main group; none (the copy
// deleted) when every key slot is taken. The key slots are the place for keys: the general placement
// rule, which takes only bags into the main group, is not asked.
Item* PlaceKeyCopy(const ItemBase& key, Player* player)
{
    InventoryBase* inventory = player ? player->GetInventory() : nullptr;
    const InventoryGroup* group = MainGroup(player);
    const int first = g_gameData ? g_gameData->InventoryKeysStart : 0;
    const int count = g_gameData ? g_gameData->InventoryNumKeys : 0;
    if (!group || !key.GetEntry() || first < 0)
        return nullptr;
    for (int slot = first; slot < first + count && slot < group->GetSlotCount(); ++slot)
    {
        if (group->GetItem(slot))
            continue;
        auto* copy = new Item;
        copy->SetEntry(key.GetEntry());
        copy->RollInstanceValues();
        inventory->SetItem(InventoryGroupIndex::Main, slot, copy, true, false);
        return copy;
    }
    return nullptr;
}

// A player joined or left: every world quest hears it (a held quest's pending items are laid).
void TellQuestsPlayersChanged(const std::vector<Quest*>& quests)
{
    for (std::size_t i = 0; i < quests.size(); ++i)
        if (Quest* quest = quests[i]; quest && quest->IsValid())
            quest->OnPlayersChanged();
}

float ArgumentFloat(const std::string& text)
{
    return std::strtof(text.c_str(), nullptr);
}
} // namespace

void Game::PlayerJoined(Player* player)
{
    if (!player)
        return;
    LevelUpFollowers(player);
    // Quests every player gets are handed over without the acceptance checks; the held quests place
    // their pending items once every step has run (TellQuestsPlayersChanged, last).
    for (std::size_t i = 0; i < worldQuests.size(); ++i)
        if (const Quest* quest = worldQuests[i]; quest && quest->definition && quest->definition->AutoGiveToPlayer)
            player->AcceptQuest(quest->index, 0, false);
    SyncSharedPlayerData(player);
    ShareKeysWithPlayer(player);
    UpdatePlayerCovenantRelations();
    GetFirstQuestInChain(player);
    if (g_serverHost && g_serverHost->m_networked)
        SendMsg(kBroadcastMsgType, LIFESTONE_TEXT_KEY("PlayerJoinedGame", "%s", ConnectionName(player).c_str()),
                true, 0, -1, -1);
    // The town's gate and the first gate of the world beyond it are known to everybody: a new player
    // has somewhere to travel, and a place to send the clan hunting or foraging. (The town's own
    // record comes first in the list: taking the first record would mark the town twice.)
    const int difficulty = g_worldLayout ? g_worldLayout->difficulty : 0;
    if (!player->knownGates.IsInitialised())
        player->knownGates.InitFromWorld(); // as a discovery does: filled later, the list would start cleared
    if (KnownGateRecord* town = player->knownGates.Find(0, difficulty))
        town->known = true;
    for (const auto& record : player->knownGates.Records())
        if (record && record->level != 0 && record->difficulty == difficulty)
        {
            record->known = true;
            break;
        }
    // What the character record keeps of the player in this world: a teleport stone still unused and
    // the jump gate it is bound to.
    const SavedRecord& record = GetCharacterRecord(player);
    player->SetPlayerFlag(Player::kFlagTeleportStoneReady, record.flag);
    player->boundGateLevel = record.value;
    if (g_gameData && g_gameData->UsePersonalStashes)
        MakePersonalStashes(player);
    TellQuestsPlayersChanged(worldQuests);
}

void Game::MakePersonalStashes(Player* player)
{
    if (player)
        player->CreatePersonalStashes();
}

void Game::EvacuateLevel(int level, const Player* keep)
{
    const WorldPos2 town = g_world ? g_world->playerGatePosition : WorldPos2(0, 0.0f, 0.0f);
    for (Player* other : std::vector<Player*>(players))
    {
        if (!other || other == keep || other->position.cell != level)
            continue;
        other->InterruptPendingActions();
        // The return point is the player's covenant home, unless that home is the level being cleared.
        const Covenant* covenant = other->GetCovenant();
        const bool home = covenant && covenant->homePosition.cell >= 0 && covenant->homePosition.cell != level;
        other->TeleportNear(home ? covenant->GetHomePosition(other) : town);
    }
}

void Game::PlayerLeft(Player* player)
{
    if (!player)
        return;
    player->RemovePersonalStashes();
    // Nobody stays behind in the home of the leaver's covenant.
    if (const Covenant* covenant = player->GetCovenant(); covenant && covenant->homePosition.cell >= 0)
        EvacuateLevel(covenant->homePosition.cell, player);
    SendMsg(kBroadcastMsgType, LIFESTONE_TEXT_KEY("PlayerLeftGame", "%s", ConnectionName(player).c_str()), true, 0,
            -1, -1);
    TellQuestsPlayersChanged(worldQuests);
}

void Game::GiveKeyToOtherPlayers(Player* finder, const ItemBase* key)
{
    if (!key)
        return;
    for (Player* other : players)
        if (other && other != finder)
            if (Item* copy = PlaceKeyCopy(*key, other))
                Item::SendObtainedMessage(copy, other, false);
}

void Game::ShareKeysWithPlayer(Player* player)
{
    if (!player || !g_gameData || !g_gameData->ShouldShareKeys)
        return;
    for (Player* other : players)
    {
        const InventoryGroup* group = other && other != player ? MainGroup(other) : nullptr;
        for (int slot = 0; group && slot < group->GetSlotCount(); ++slot)
            if (const ItemBase* item = group->GetItem(slot); item && item->HasKeyNames())
                PlaceKeyCopy(*item, player);
    }
}

void Game::OnResurrected(Sentient* sentient)
{
    if (!sentient)
        return;
    // Death took the plague's effect from its victim: a running plague puts it back.
    for (const Quest* quest : worldQuests)
    {
        if (!quest || !quest->IsActive() || quest->questType != QuestType::Plague || !quest->definition ||
            !quest->definition->StatusEffect)
            continue;
        const bool victim =
            std::any_of(quest->victims.begin(), quest->victims.end(),
                        [sentient](const QuestVictim& v) { return v.sentient.Get() == sentient; });
        if (victim || quest->target.GetAs<Entity>() == sentient)
            sentient->AddStatusEffect(quest->definition->StatusEffect, nullptr, quest->level, 0);
    }
    if (!PlayerCast<Player>(sentient) || !g_gameData)
        return;
    const int level = sentient->GetStat(CharacterStat::Level);
    float cost = g_gameData->CloneCostBase;
    if (level > 1)
        cost += float(level - 1) * g_gameData->CloneCostPerLevel;
    economicPoints -= cost;
    fearPoints += g_gameData->FearChangePlayerResurrected;
}

void Game::EndTutorial(bool removeTutorQuests)
{
    if (Entity* tutor = guide.GetAs<Entity>())
        tutor->ScheduleDelete(5.0f);
    guide = SafePointer();
    if (!removeTutorQuests)
        return;
    // The list keeps its length: a removed quest leaves an empty slot.
    for (Quest*& quest : worldQuests)
        if (quest && quest->definition && quest->definition->ReturnNpcType == NpcType::Tutor)
        {
            delete quest;
            quest = nullptr;
        }
}

void Game::OnWarpConfirm(const std::vector<std::string>& arguments, Player* player)
{
    ServerClient* client = g_serverHost ? g_serverHost->FindClient(player) : nullptr;
    if (!client || arguments.size() < 3)
        return;
    if (client->ConfirmWarp(
            WorldPos2(StringToInt(arguments[0]), ArgumentFloat(arguments[1]), ArgumentFloat(arguments[2]))))
        player->warpPending = false;
}

