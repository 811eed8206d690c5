#include "server/quests/Quest.h"

#include "server/ScopedSpawnSystem.h"
#include "server/game/StarterWorldGame.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/game/Entity.h"
#include "server/player/Player.h"
#include "support/LineCount.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
const std::set<std::string> kOutfitPieces = {"ChestCloth1",   "GreavesCloth1",   "GlovesCloth1",   "BootsCloth1",
                                             "ChestLeather1", "GreavesLeather1", "GlovesLeather1", "BootsLeather1"};

bool IsOutfitPiece(const DatabaseEntry* entry)
{
    for (const std::string& kind : kOutfitPieces)
        if (DatabaseEntry::DerivesFrom(entry, g_database->FindEntry(kind)))
            return true;
    return false;
}

// The outfit pieces (of the kinds' first-level entries) every character of the world carries or wears,
// and those lying on the ground.
int CountOutfitPieces(const Game& game)
{
    int n = 0;
    for (const EntitySlot& slot : game.entities)
    {
        if (const auto* ground = dynamic_cast<const ItemGround*>(slot.entity); ground && ground->item)
            n += IsOutfitPiece(ground->item->GetEntry()) ? 1 : 0;
        const InventoryBase* inventory = slot.entity ? slot.entity->GetInventory() : nullptr;
        for (int group = 0; inventory && group < 40; ++group)
            for (int i = 0; i < inventory->GetGroupSize(group); ++i)
                if (const ItemBase* item = inventory->GetItem(group, i); item && IsOutfitPiece(item->GetEntry()))
                    ++n;
    }
    return n;
}

// Takes every outfit piece off the characters: a new piece that replaces a worthless one would have
// that one thrown away, and the count would not show the new ones.
void StripOutfitPieces(Game& game)
{
    for (EntitySlot& slot : game.entities)
    {
        InventoryBase* inventory = slot.entity ? slot.entity->GetInventory() : nullptr;
        for (int group = 0; inventory && group < 40; ++group)
            for (int i = 0; i < inventory->GetGroupSize(group); ++i)
                if (ItemBase* item = inventory->GetItem(group, i); item && IsOutfitPiece(item->GetEntry()))
                {
                    inventory->ClearSlot(i, group);
                    delete item;
                }
    }
}

} // namespace

class QuestOutfitRewardsTest : public worldtest::StarterWorldTest
{
};

TEST_F(QuestOutfitRewardsTest, OutfitPiecesAreOnlyTheEightClothAndLeatherOnesAndAllOfThemCome)
{
    ScopedRandom random{3u};
    servertest::StarterWorldGame server;
    std::set<std::string> seen;
    for (int i = 0; i < 400; ++i)
        seen.insert(server.game->GetStarterArmorName());
    EXPECT_EQ(seen, kOutfitPieces);
}

TEST_F(QuestOutfitRewardsTest, AnOutfittingQuestHandsItsPiecesToTheTownAndSaysSoOnce)
{
    servertest::StartedStarterWorld w;
    ASSERT_TRUE(w.started);
    servertest::ScopedSpawnSystem spawns; // the pieces are made by it
    Game& game = *w.server.game;
    auto* player = new Player;
    player->name = "Ann";
    player->SetPosition(WorldPos2(0, 400.0f, 400.0f));
    game.AddEntity(player, 0, true);
    w.server.host.clients.resize(1);
    w.server.host.clients[0].playerId = player->entityId;

    auto* quest = new Quest;
    quest->InitNew(3, 7, g_database->FindEntry("QuestTownAttack"), game.elapsed);
    ASSERT_NE(quest->definition, nullptr);
    ASSERT_EQ(quest->definition->OutfitTown, 2);
    quest->index = int(game.worldQuests.size());
    game.worldQuests.push_back(quest);
    StripOutfitPieces(game);
    // Without the lottery's avatar, whose purse would take the pieces nobody wears.
    std::erase_if(game.townNpcs, [](const SafePointer& p) {
        const auto* npc = p.GetAs<Actor>();
        return npc && npc->npcType == NpcType::Avatar;
    });
    const int before = CountOutfitPieces(game);
    quest->GiveRewards(player);
    // Worn by the townsfolk or, where none would wear it, back with the player (at the feet of one
    // without room): never lost.
    EXPECT_EQ(CountOutfitPieces(game), before + 2);
    const std::vector<std::string> lines = w.server.host.clients[0].QueuedLines();
    EXPECT_EQ(CountLinesWith(lines, "TownOutfitted"), 1);
}
