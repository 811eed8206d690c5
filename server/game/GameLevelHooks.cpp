// What the world tells the game outside the tick (a level's layout built or released), the beginning
// quest chain a joining player receives, and what several players share.
#include "server/Game.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/QuestDefinition.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <set>

namespace
{
// Bounds the slot check in ShiftPowerups; the move table there is written out for exactly this
// many slots, so the two must change together.
constexpr int kPowerupSlots = 3; // the shift turns the first three powerup slots of Main

// Ends the quest chain walk: a null link, or an entry whose type is not "Quest", stops it there.
bool IsPassableLink(const DatabaseEntry* entry)
{
    return entry && g_database && g_database->TypeName(entry->Type()) == "Quest";
}
} // namespace

// Does nothing before the world has started, so a level built earlier is not entered in
// loadedLevels from here.
void Game::OnLevelBuilt(Level* level)
{
    if (!worldStarted || !level)
        return;
    // The order matters: the level is listed as loaded first, quests without a target level
    // (negative) then try to work one out, and entities are moved out of walls before the bonus
    // chest is put down. The chest step checks its own bits, so building the same level again
    // places no second chest.
    AddLoadedLevel(level);
    for (Quest* quest : worldQuests)
        if (quest && quest->targetLevel < 0)
            quest->WorkOutTargetLevel();
    AnnounceSpecialLevel(level->index);
    UnstickEntitiesOnLevel(level->index);
    PlaceLevelBonusChest(level->index);
}

// Compares the pointer only and never reads through it; a level that was never listed is ignored.
void Game::OnLevelReleased(Level* level)
{
    auto it = std::find(loadedLevels.begin(), loadedLevels.end(), level);
    if (it != loadedLevels.end())
        loadedLevels.erase(it);
}

// Does not look for duplicates, while OnLevelReleased erases one entry at a time, so each add
// needs its own release.
void Game::AddLoadedLevel(Level* level)
{
    if (level)
        loadedLevels.push_back(level);
}

bool Game::IsLevelLoaded(const Level* level) const
{
    return level && std::find(loadedLevels.begin(), loadedLevels.end(), level) != loadedLevels.end();
}

// Walks the chain from its first link and asks for the first quest this player has not solved.
// With links whose bits are 3 (solved), none, and 7 (unsolved), the first two are passed over and
// the third is requested. If every link is solved or the chain ends, nothing is created.
void Game::GetFirstQuestInChain(Player* player)
{
    if (!player || noQuestsYet || !g_database || !g_gameData)
        return;
    // A quest open at a fixed level is the story's current step already.
    for (const Quest* quest : worldQuests)
        if (quest && !quest->solved && !quest->failed && quest->definition &&
            (quest->definition->ForceLevel > 0 || quest->definition->HasWorldLevel))
            return;
    DatabaseEntry* link = g_database->FindEntry(GetBeginningQuestName(0));
    // Each link is visited once: a chain that loops back ends there.
    std::set<const DatabaseEntry*> visited;
    while (IsPassableLink(link) && visited.insert(link).second)
    {
        // A link without a solved bit reads as -1 and is skipped, since there is no way to tell
        // whether the player has done it.
        const int bit = DatabaseEntry::GetInt(link, "QuestSolvedBit", -1);
        if (bit != -1 && !player->HasSolvedQuestBit(bit))
        {
            // The link only supplies a quest type; the definition is looked up by that type, not
            // by the link's own entry.
            const int type = QuestTypeFromName(DatabaseEntry::GetString(link, "QuestType"));
            if (tryCreateQuest)
                tryCreateQuest(g_gameData->FindQuestDefinitionByType(type));
            // One link per call: the walk stops here even when no tryCreateQuest callback is set.
            return;
        }
        const std::string next = DatabaseEntry::GetString(link, "NextQuest");
        link = next.empty() ? nullptr : g_database->FindEntry(next);
    }
}

// Only a player's gain is shared. Each of the others gets the full amount, not a split; the
// source's own gain is not handled here.
void Game::ShareXpWithOtherPlayers(Entity* source, int amount, int kind, float factor)
{
    if (!PlayerCast<Player>(source) || !g_gameData || !g_gameData->ShouldShareXP)
        return;
    std::vector<Player*> others;
    CollectOtherPlayers(PlayerCast<Player>(source), others);
    for (Player* other : others)
        other->AddXp(amount, kind, factor);
}

// Unlike ShareXpWithOtherPlayers, the source need not be a player: it is only compared by pointer,
// so with a null or non-player source every player gains the score.
void Game::AddScoreToOtherPlayers(const Entity* source, int amount)
{
    if (!g_gameData || !g_gameData->ShouldShareScore)
        return;
    for (Player* player : players)
        if (player && player != source)
            player->SetStat(CharacterStat::Score, player->GetStat(CharacterStat::Score) + amount);
}

// An NPC counts as dead only if it has a maximum health above zero and none left; one with a zero
// maximum passes. It is then taken if a kidnapping or petrify quest names it as target or as
// giver. With no quests it is free.
bool Game::IsNpcFreeForQuest(const Entity* npc) const
{
    if (!npc || (npc->GetMaxHealth() > 0 && npc->GetHealth() <= 0))
        return false;
    return std::none_of(worldQuests.begin(), worldQuests.end(), [npc](const Quest* q) {
        return q && (q->questType == QuestType::Kidnapping || q->questType == QuestType::Petrify) &&
               (q->target.Get() == npc || q->giver.Get() == npc);
    });
}

// Sharing works in both directions: a gate known to either the joining player or another is
// discovered for the players. If the newcomer knows level 2 and another knows level 5, both levels
// are passed on. With nobody else in the game the loop does nothing.
void Game::SyncSharedPlayerData(Player* joining)
{
    if (!joining || !g_gameData || !g_gameData->ShouldShareGates || !g_world)
        return;
    std::vector<Player*> others;
    CollectOtherPlayers(joining, others);
    for (const Player* other : others)
        for (int level = 0; level < g_world->LevelCount(); ++level)
            if (joining->HasDiscoveredGate(level) || other->HasDiscoveredGate(level))
                DiscoverGateForPlayers(level, nullptr);
}

// Rotates the three slots by two swaps. With A, B, C, the first swap (2 with 0) gives C, B, A;
// going down then swaps 1 with 0 for B, C, A, while going up swaps 2 with 1 for C, A, B.
void Game::ShiftPowerups(Player* player, bool down)
{
    InventoryBase* inventory = player ? player->GetInventory() : nullptr;
    if (!inventory || !g_gameData || g_gameData->InventoryNumPowerups == 0)
        return;
    const int first = g_gameData->InventoryPowerupsStart;
    const int main = InventoryGroupIndex::Main;
    // All three slots must lie inside the Main group, otherwise nothing moves at all.
    if (first < 0 || inventory->GetGroupSize(main) < first + kPowerupSlots)
        return;
    // Down: slot 0 takes the old slot 1, slot 1 the old slot 2, slot 2 the old slot 0. Up: the reverse.
    const int moves[2][2] = {{2, 0}, {down ? 1 : 2, down ? 0 : 1}};
    for (const auto& move : moves)
    {
        const int from = first + move[0];
        const int to = first + move[1];
        // Read afresh for each move, because the first swap has already changed what the slots
        // hold.
        const ItemBase* moved = inventory->GetItem(main, from);
        const ItemBase* other = inventory->GetItem(main, to);
        // A socketed item takes the gem it is moved onto instead of trading places with it.
        if (moved && other && player->SocketItem(main, to, main, from))
            continue;
        // Two empty slots count as done without a swap; a swap that succeeds goes on to the next
        // move.
        if ((!moved && !other) || inventory->SwapItems(main, to, main, from))
            continue;
        // The message is about the item being moved, or about the one in the target slot when the
        // source slot is empty.
        const ItemBase* refused = moved ? moved : other;
        SendMsgToPlayer(refused && refused->ConflictsWithEquippedGroup(main, inventory)
                            ? "$$AlreadyUsingExclusiveItemGroup$$"
                            : "$$CantMoveItemHere$$",
                        5, player, true);
        // A refused move ends the rotation, but a first move that succeeded stays in place.
        break;
    }
    // Runs after a refusal too, since an earlier move may already have changed the slots.
    player->RecalculateStats(false);
}
