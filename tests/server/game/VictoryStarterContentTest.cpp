/*
 * Checks that the starter content and the victory code fit together: the entries and texts that
 * victories name exist, a fresh world is neither won nor lost, and GiveVictoryRewards hands out
 * what each kind of win promises. The tests that need a game build a StarterWorldGame and pass it
 * to StartWithLeader, which must succeed before players.front() is read. The rewards test then
 * bends the covenants and the global game data until one win condition holds.
 */
#include "server/game/StarterWorldGame.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/TextKeys.h"
#include "gamedata/NpcChat.h"
#include "gamedata/GameData.h"
#include "gamedata/RecruitBase.h"
#include "server/covenants/Recruit.h"
#include "server/ScopedSpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Chest.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::StarterWorldGame;

// Adds nothing to the base fixture; it gives these tests their own suite name.
class VictoryStarterContentTest : public worldtest::StarterWorldTest
{
};

namespace
{
// A fresh starter world with a player leading its own covenant at (100, 100) of the town.
bool StartWithLeader(StarterWorldGame& server)
{
    // Both vars are set before StartWorld so that they are in place while the world is built.
    server.Set("WorldSize", 1);
    server.Set("WorldTime", 1);
    if (!server.game->StartWorld(false, false, server.Settings(), "Hero", ""))
        return false;
    Game& game = *server.game;
    auto* own = new PlayerCovenant;
    // The covenant is added before its index is copied to the player, and the player is added
    // before its entityId is used as the local player.
    game.AddCovenant(own);
    auto* player = new Player;
    player->covenantIndex = own->index;
    player->position = WorldPos2(0, 100.0f, 100.0f);
    if (game.AddEntity(player, 0, true) < 0)
        return false;
    own->leader = player;
    server.host.localPlayerId = player->entityId;
    return true;
}
} // namespace

TEST_F(VictoryStarterContentTest, TheRewardChestsAndTheirTextsExist)
{
    for (const char* name : {"ChestRewardSmall", "ChestRewardMedium"})
    {
        const DatabaseEntry* entry = g_database->FindEntry(name);
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(g_database->TypeName(DatabaseEntry::GetTypeId(entry)), "Chest") << name;
    }
    const DatabaseEntry* world = g_database->FindEntry("World");
    ASSERT_NE(world, nullptr);
    // The World entry holds the chest's name, not the chest, so a second lookup is needed; a
    // misspelt name shows up here as null.
    const DatabaseEntry* firstWin = g_database->FindEntry(DatabaseEntry::GetString(world, "FirstWinRewardChest"));
    ASSERT_NE(firstWin, nullptr);
    EXPECT_EQ(g_database->TypeName(DatabaseEntry::GetTypeId(firstWin)), "Chest");
    // The default of -1 makes a missing flag fail the lower bound instead of passing as flag 0.
    // Valid flags run from 0 to kFlagCount - 1.
    const int flag = DatabaseEntry::GetInt(world, "WinPlayerFlag", -1);
    EXPECT_GE(flag, 0);
    EXPECT_LT(flag, Player::kFlagCount);

    for (const char* key :
         {"WonSectorMilitary", "WonSectorDiplomatic", "WonSectorEconomic", "WonSectorFear", "WonSectorLegend",
          "LostSectorMilitary", "LostSectorDiplomatic", "LostSectorEconomic", "WinConfirmTimerStarted",
          "RewardChestAvailable", "RewardChestAvailableInHouse", "EconomicWinReward", "LegendWinReward",
          "BonusChestForKeepingCovenantAlive", "BonusChestForDestroyingCovenant", "BonusChestForBuildingAlliance",
          "BonusChestForStartingWar", "ADestroysBInC", "AInBDestroyed", "XDestroyedByMonsters",
          "CovenantXDestroysCovenantY", "CovenantXDestroysCovenantYSimple", "WonGameText", "MilitaryWinReward",
          "MilitaryWinRewardGround", "DiplomaticWinReward", "LogisiticsWinReward", "AdventurerWinReward",
          "AdventurerWinRewardGround", "RecruitXAdded", "LonerChallengeWarning", "FamilyRecruitWarning",
          "AlreadyHaveMaxCovenantRecruits", "AlreadyHaveMaxPartySize"})
        EXPECT_TRUE(s_localization->HasText(key)) << key;
    // The town has something to say of each end of a covenant and of a saved town.
    for (const char* event : {"TownSaved", "MonstersDestroyedCovenant", "PlayerDestroyedCovenant",
                              "CovenantDestroyedCovenant"})
    {
        // Each event needs at least one entry, and every text of every matching entry must exist,
        // not just the first one's.
        bool found = false;
        // The entry list may hold null slots, hence the check before the type is read.
        for (DatabaseEntry* entry : g_database->Entries())
            if (entry && DatabaseEntry::GetString(entry, "DialogType") == event)
            {
                found = true;
                std::vector<std::string> texts;
                DatabaseEntry::GetStrings(entry, "ChatText", texts);
                // Chat texts carry key markers that the localization lookup doesn't take, so they
                // are stripped first.
                for (const std::string& text : texts)
                    EXPECT_TRUE(s_localization->HasText(StripTextKeyMarkers(text))) << text;
            }
        EXPECT_TRUE(found) << event;
    }
}

TEST_F(VictoryStarterContentTest, AFreshStarterWorldIsNeitherWonNorLost)
{
    StarterWorldGame server;
    ASSERT_TRUE(StartWithLeader(server));
    Game& game = *server.game;
    Player* player = game.players.front();
    // Twenty updates of half a second make ten seconds of play, in which the victory hold time
    // must not begin to run.
    for (int i = 0; i < 20; ++i)
        game.Update(0.5f);
    EXPECT_FALSE(game.CheckVictory(false));
    EXPECT_FALSE(game.CheckDefeat());
    EXPECT_FALSE(game.gameOver);
    EXPECT_FLOAT_EQ(game.victoryHoldTime, 0.0f);

    // A reward chest of the starter content stands where it was put, facing 180 degrees.
    Chest* chest = Chest::CreateRewardChest("ChestRewardMedium", player->position, 5, player);
    ASSERT_NE(chest, nullptr);
    EXPECT_FLOAT_EQ(chest->facing, Entity::DirectionFacing(5));
    EXPECT_EQ(chest->GetOwnerEntity(), player);
    EXPECT_FALSE(chest->trap);
}

TEST_F(VictoryStarterContentTest, StarterVictoriesGiveTheCovenantsCrownAndATownsfolkRecruit)
{
    // Each kind of win gets a fresh server, so destroyed covenants, treaties and gifts of the
    // first pass don't reach the second.
    for (const bool military : {true, false})
    {
        StarterWorldGame server;
        ASSERT_TRUE(StartWithLeader(server));
        // Declared after the server, so it is destroyed before it.
        servertest::ScopedSpawnSystem spawns;
        Game& game = *server.game;
        Player* player = game.players.front();
        Covenant* own = player->GetCovenant();
        // Gives the player eight bag slots, so that the crown has somewhere to go.
        player->GetServerInventory()->SetGroupSize(InventoryGroupIndex::Bag1, 8);
        GameData& d = *g_gameData;
        Covenant* last = nullptr;
        // There is no break: the pick is the last covenant in the list that is neither the
        // player's nor destroyed.
        for (Covenant* c : game.covenants)
            if (c != own && !c->destroyed)
                last = c;
        ASSERT_NE(last, nullptr);
        if (military)
        {
            d.WinConditionAlliedWithWinningCovenant = true;
            // Leaves two covenants standing, the player's own and the chosen one; the alliance set
            // next then makes the player the ally of the sole remaining rival.
            for (Covenant* c : game.covenants)
                c->destroyed = c != own && c != last;
            last->SetRelationState(own->index, CovenantTreaty::Alliance);
        }
        else
        {
            // Ration and multiplier are both 1, so the 100 food below stands against the needs of
            // a very small covenant.
            d.WinConditionFood = true;
            d.RationLimitPerPerson = 1;
            d.FoodMultNeededForWin = 1.0f;
            own->recruitSlots.push_back(new Recruit);
            own->stats.Set(CovenantStat::Food, 100);
        }
        // Called directly, without CheckVictory or an update, so the test covers the rewards and
        // not the way a win is noticed.
        game.GiveVictoryRewards();
        if (military)
        {
            // The search gives a group and a slot, and a negative slot means the crown wasn't
            // found. Only the slot is tested; the cast to void keeps the unused group from raising
            // a warning.
            const auto [group, slot] = player->inventory->FindItemOfEntry(g_database->FindEntry("ItemCrown"));
            EXPECT_GE(slot, 0) << "the covenant's special item";
            (void)group;
        }
        else
        {
            // StartWithLeader names a leader but puts nobody in members, so the one member here is
            // the recruit that came with the reward.
            ASSERT_EQ(own->members.size(), 1u);
            const auto* recruit = dynamic_cast<const Actor*>(own->members[0].Get());
            ASSERT_NE(recruit, nullptr);
            EXPECT_TRUE(recruit->IsNpc());
        }
    }
}
