/*
 * Checks what players receive for winning a world: reward chests, the extra prize of each kind of
 * victory, and the bonus objectives about other covenants. The fixture adds a table of covenant
 * kinds, items and a recruit to a VictoryWorld, with numbers small enough to work out by hand. A
 * victory test switches on a win condition, brings the world into the state that fulfils it and
 * calls GiveVictoryRewards, then reads chests, inventory, ground or the client's messages.
 * Objectives sit in winBonusCovenants: slot 0 to keep alive, 1 to destroy, 2 and 3 an alliance
 * pair, 4 and 5 a war pair.
 */
#include "content/DatabaseEntry.h"
#include "gamedata/RecruitBase.h"
#include "server/covenants/Recruit.h"
#include "server/PersistentWorld.h"
#include "server/ScopedSpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/entities/Chest.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/game/GameWinConditions.h"
#include "server/game/VictoryWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using victorytest::VictoryWorld;

namespace
{
// Each prize has one source in this table, which fixes the expected results: RubyTest is the only
// crafting item, SwordTest the only item with a SpawnChance, CrownTest comes only as Kind A's
// special item, and HandTest is the only monster type. Kind C asks a relation of 150 for an
// alliance.
const char* kNoLeaders = R"(
ModNoLeaders
{
	Type WorldModifier
	World 1
	ModifiedNumberChangeLeadershipQuests -1
}
CovenantKindA
{
	Type Covenant
	Name "Kind A"
	ColorName "Red Kind A"
	SpecialCovenantItem CrownTest
}
SpawnSystem
{
	Type Info
	RandomNpcArchetype ArchetypeHandTest
	CraftingItem RubyTest
	MaxNormalItemLevel 100
}
RubyTest
{
	Type Item
	Name Ruby
	ItemLevel 1
	BaseValue 10
	MaxStack 1000
	CraftingSpawnChance 1
}
SwordTest
{
	Type Item
	Name Sword
	ItemLevel 1
	SpawnChance 1
	AvailableAtAllLevels 1
}
CrownTest
{
	Type Item
	Name Crown
	ItemLevel 1
}
ArchetypeHandTest
{
	Type MonsterArchetype
	Npc 1
	CanBeRecruited 1
}
HandTest
{
	Type MonsterType
	Name Hand
	Archetype ArchetypeHandTest
	MinLevel 1
	MaxLevel 100
}
CovenantKindB
{
	Type Covenant
	Name "Kind B"
}
CovenantKindC
{
	Type Covenant
	Name "Kind C"
	RelationForAlliance 150
}
)";

struct Rewards : VictoryWorld
{
    // The table goes to the base class, so its entries exist before the body loads definitions and
    // monsters from them.
    explicit Rewards(int aiCount = 3) : VictoryWorld(aiCount, kNoLeaders)
    {
        levels.world.minMonsterLevel = 4;
        levels.world.maxMonsterLevel = 9;
        // Player flag 86 stands for an earlier win. While it is unset, a victory can earn
        // ChestFirstWin.
        levels.world.winPlayerFlag = 86;
        levels.world.firstWinRewardChest = "ChestFirstWin";
        g_gameData->RewardChestLevelBonus = 2; // (4 + 9) / 2 + 2 = 8
        g_gameData->FearPointsNeededForWin = 10.0f;
        g_gameData->ActorCovenantQuestWeightMult = 2.0f; // as the starter game has it
        g_gameData->LoadCovenantDefinitions();
        g_gameData->LoadMonsters();
        g_gameData->ItemRandomMagicModifiers.fill(0);
        player->inventory->SetGroupSize(InventoryGroupIndex::Bag1, 8); // a bag's room
    }
    // The first message line of the key the player got, or empty.
    std::string LineWith(const std::string& key) const
    {
        // The key is matched as a part of the line, so a key that begins another one finds both.
        // MilitaryWinReward would also match MilitaryWinRewardGround, which is why the case table
        // further down writes it with a closing ~.
        for (const std::string& line : server.host.clients.front().QueuedLines())
            if (line.rfind("msg ", 0) == 0 && line.find("$$" + key) != std::string::npos)
                return line;
        return std::string();
    }
    // The items of the player's inventory of the entry, every group.
    std::vector<const ItemBase*> ItemsOf(const std::string& entry) const
    {
        std::vector<const ItemBase*> found;
        for (int group = 0; group <= 36; ++group) // every group a holder has
            for (int slot = 0; slot < player->inventory->GetGroupSize(group); ++slot)
                if (const ItemBase* item = player->inventory->GetItem(group, slot);
                    item && item->GetEntry() && item->GetEntry()->Name() == entry)
                    found.push_back(item);
        return found;
    }
    int GroundItemsOf(const std::string& entry) const
    {
        int count = 0;
        // Slots can be empty or hold other kinds of entity; dynamic_cast gives null for both and
        // the loop passes them over.
        for (int id = 0; id < Game::kEntitySlots; ++id)
            if (const auto* ground = dynamic_cast<const ItemGround*>(game.GetEntity(id));
                ground && ground->item && ground->item->GetEntry()->Name() == entry)
                ++count;
        return count;
    }
    servertest::ScopedSpawnSystem spawns;
    std::vector<std::string> ChestNames() const
    {
        // Keeps the order of Chests(), which the expected lists rely on when they put the small
        // chests first.
        std::vector<std::string> names;
        for (const Chest* chest : Chests())
            names.push_back(chest->GetEntry()->Name());
        return names;
    }
};
} // namespace

TEST(GameRewardsTest, AFearVictoryPlacesASmallChestPerCovenantAndTheMediumLast)
{
    Rewards w;
    g_gameData->WinConditionFearPoints = true;
    w.player->SetPlayerFlag(86, true); // the first win was had
    // Equal to FearPointsNeededForWin, which is already enough.
    w.game.fearPoints = 10.0f;
    w.game.GiveVictoryRewards();
    // Three AI covenants give three small chests. The flag set above rules out the first-win
    // chest, so the last one is the medium.
    EXPECT_EQ(w.ChestNames(),
              (std::vector<std::string>{"ChestRewardSmall", "ChestRewardSmall", "ChestRewardSmall", "ChestRewardMedium"}));
    EXPECT_EQ(w.game.winKind, WinKind::Fear);
    EXPECT_TRUE(w.game.rewardsGiven);
    for (const Chest* chest : w.Chests())
    {
        const float distance = WorldPos2::Distance(w.player->position, chest->position);
        // A chest may land anywhere from 25 to 125 away from the player, so the test checks a
        // range, with a little slack for rounding.
        EXPECT_GE(distance, 25.0f - 0.01f);
        EXPECT_LE(distance, 125.0f + 0.01f);
        EXPECT_FLOAT_EQ(chest->facing, Entity::DirectionFacing(5));
        EXPECT_EQ(chest->GetOwnerEntity(), w.player);
        EXPECT_EQ(chest->level, 8);
    }
    const std::vector<std::string> keys = w.Keys();
    // One message covers all four chests.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "RewardChestAvailable"), 1);

    w.game.GiveVictoryRewards(); // once a world
    // Still the four chests of the first call; a second payment would make eight.
    EXPECT_EQ(w.Chests().size(), 4u);
    EXPECT_TRUE(w.Keys().empty());
}

TEST(GameRewardsTest, TheVictoryRowPicksTheChests)
{
    // The start of each name chooses the set-up in the loop. A name that matches neither prefix
    // takes the last branch, in which everyone is allied, so rewording a case can change what it
    // tests.
    const struct
    {
        const char* name;
        bool firstWin;
        std::vector<std::string> chests;
        int winKind;
    } cases[] = {
        {"eliminated, first win", true, {"ChestRewardMedium"}, WinKind::Military},
        {"allied with the last", true, {"ChestFirstWin"}, WinKind::Military},
        {"allied with the last, won before", false, {"ChestRewardMedium"}, WinKind::Military},
        {"all allied, first win", true, {"ChestRewardSmall", "ChestRewardSmall", "ChestFirstWin"}, WinKind::Diplomatic},
    };
    for (const auto& c : cases)
    {
        const std::string name = c.name;
        Rewards w(2);
        GameData& d = *g_gameData;
        // The flag means an earlier win, so it is the opposite of firstWin.
        w.player->SetPlayerFlag(86, !c.firstWin);
        if (name.rfind("eliminated", 0) == 0)
        {
            d.WinConditionCovenantsEliminated = true;
            for (Covenant* ai : w.ai)
                ai->destroyed = true;
        }
        else if (name.rfind("allied with", 0) == 0)
        {
            d.WinConditionAlliedWithWinningCovenant = true;
            // With one rival gone and the other allied, the player shares the win of the last
            // covenant standing.
            w.ai[0]->destroyed = true;
            w.ai[1]->SetRelationState(w.own->index, CovenantTreaty::Alliance);
        }
        else
        {
            d.WinConditionAllCovenantsAllied = true;
            w.AllyEveryone();
        }
        w.game.GiveVictoryRewards();
        EXPECT_EQ(w.ChestNames(), c.chests) << c.name;
        EXPECT_EQ(w.game.winKind, c.winKind) << c.name;
    }
}

TEST(GameRewardsTest, OnlyChatMessagesStillPlaceTheChests)
{
    Rewards w;
    g_gameData->WinConditionFearPoints = true;
    // Silences the messages, on which the placing of the chests must not depend.
    g_gameData->SendOnlyChatMessages = true;
    w.game.fearPoints = 10.0f;
    w.game.GiveVictoryRewards();
    EXPECT_EQ(w.Chests().size(), 4u); // three small, the first-win chest
    EXPECT_TRUE(w.Keys().empty());
}

TEST(GameRewardsTest, AnEconomicVictoryPaysItsShareOfThePoints)
{
    Rewards w;
    GameData& d = *g_gameData;
    d.WinConditionEconomicPoints = true;
    d.EconomicPointsNeededForWin = 0.0f;
    d.EconomicWinRewardMult = 0.5f;
    // High enough that the cap on money does not cut the payment.
    d.MaxMoney = 1000000;
    // 2001 * 0.5 = 1000.5, paid as 1000: the fraction is dropped.
    w.game.economicPoints = 2001.0f;
    const int before = w.player->GetStat(CharacterStat::Money);
    w.game.GiveVictoryRewards();
    EXPECT_EQ(w.player->GetStat(CharacterStat::Money), before + 1000);
    const std::vector<std::string> keys = w.Keys();
    EXPECT_NE(std::find(keys.begin(), keys.end(), "EconomicWinReward"), keys.end());
}

TEST(GameRewardsTest, TheKeepAliveBonusNeedsALivingCovenantOfItsKind)
{
    for (const bool alive : {true, false})
    {
        Rewards w;
        g_gameData->WinConditionFearPoints = true;
        w.player->SetPlayerFlag(86, true);
        w.game.fearPoints = 10.0f;
        // The covenant needs a definition first, since the objective stores the definition's entry
        // and not the covenant itself.
        w.ai[1]->SetDefinitionIndex(0);
        const DatabaseEntry* kind = w.ai[1]->GetDefinitionEntry();
        ASSERT_NE(kind, nullptr);
        w.game.winBonusCovenants[0] = kind;
        // Set after the objective, as when a covenant falls later in the game: the bonus depends
        // on who is alive at the victory.
        w.ai[1]->destroyed = !alive;
        w.game.GiveVictoryRewards();
        const std::vector<std::string> keys = w.Keys();
        EXPECT_EQ(std::count(keys.begin(), keys.end(), "BonusChestForKeepingCovenantAlive"), alive ? 1 : 0);
        EXPECT_EQ(w.game.IsCovenantDefinitionAlive(kind), alive);
    }
}

TEST(GameRewardsTest, ObjectivesAreChosenOnlyWhereLeadershipQuestsAreTakenAway)
{
    for (const bool noLeaders : {false, true})
    {
        Rewards w;
        GameData& d = *g_gameData;
        // Chances of 1 take luck out, so whether the first two objectives appear depends on the
        // modifier alone.
        d.WinBonusKeepCovenantAliveChance = d.WinBonusDestroyCovenantChance = 1.0f;
        d.WinBonusBuildAllianceChance = d.WinBonusStartWarChance = 1.0f;
        for (int i = 0; i < 3; ++i)
            w.ai[std::size_t(i)]->SetDefinitionIndex(i);
        if (noLeaders)
            w.game.AddWorldModifierByName("ModNoLeaders");
        w.game.ChooseWinBonuses();
        const auto& objectives = w.game.winBonusCovenants;
        EXPECT_EQ(objectives[0] != nullptr, noLeaders);
        EXPECT_EQ(objectives[1] != nullptr, noLeaders);
        // When both are set, the covenant to keep must not be the one to destroy. When neither is
        // set both are null, so the comparison uses the address 1, which is no entry, to let the
        // check pass.
        EXPECT_NE(objectives[1], objectives[0] ? objectives[0] : reinterpret_cast<const DatabaseEntry*>(1));
        // No persistent world picks a pair: the alliance and war objectives stay unset.
        for (int i = 2; i < 6; ++i)
            EXPECT_EQ(objectives[std::size_t(i)], nullptr);
    }
}

TEST(GameRewardsTest, ThePersistentWorldPicksTheAllianceAndWarPairs)
{
    // Each row has two AI covenants, so there is a single pair to choose. A relation of 40 still
    // allows a war objective and 39 does not. Kind C's 150 for an alliance is out of reach from
    // 50, and in the last row the alliance takes the pair and leaves none for the war.
    const struct
    {
        const char* what;
        int secondKind;       // the definition of the second AI covenant
        bool alliance, war;   // objectives asked for
        float relation;       // of each toward the other
        bool allianceSet, warSet;
    } cases[] = {
        {"an alliance", 1, true, false, 50.0f, true, false},
        {"a kind that can never ally", 2, true, false, 50.0f, false, false},
        {"a war between friends", 1, false, true, 40.0f, false, true},
        {"a war between those at odds already", 1, false, true, 39.0f, false, false},
        {"the war pair is the alliance pair", 1, true, true, 50.0f, true, false},
    };
    for (const auto& c : cases)
    {
        Rewards w(2);
        PersistentWorld record;
        // record is local to this pass, so the global must get its old value back before the pass
        // ends. The checks in the loop are all EXPECT, which lets it reach that line even after a
        // failure.
        PersistentWorld* saved = g_persistentWorld;
        g_persistentWorld = &record;
        GameData& d = *g_gameData;
        d.PersistentRelationMaxChange = 10.0f;
        d.PersistentRelationMinChange = -10.0f;
        // Zero here keeps slots 0 and 1 empty, so only the pairs are under test.
        d.WinBonusKeepCovenantAliveChance = d.WinBonusDestroyCovenantChance = 0.0f;
        d.WinBonusBuildAllianceChance = c.alliance ? 1.0f : 0.0f;
        d.WinBonusStartWarChance = c.war ? 1.0f : 0.0f;
        w.ai[0]->SetDefinitionIndex(0);
        w.ai[1]->SetDefinitionIndex(c.secondKind);
        // Set both ways because each side holds its own relation to the other.
        w.ai[0]->SetRelation(w.ai[1]->index, c.relation);
        w.ai[1]->SetRelation(w.ai[0]->index, c.relation);
        w.game.AddWorldModifierByName("ModNoLeaders");
        w.game.ChooseWinBonuses();
        const auto& o = w.game.winBonusCovenants;
        EXPECT_EQ(o[2] != nullptr && o[3] != nullptr, c.allianceSet) << c.what;
        EXPECT_EQ(o[4] != nullptr && o[5] != nullptr, c.warSet) << c.what;
        if (c.allianceSet)
        {
            EXPECT_EQ(o[2], w.ai[0]->GetDefinitionEntry()) << c.what;
            EXPECT_EQ(o[3], w.ai[1]->GetDefinitionEntry()) << c.what;
        }
        EXPECT_EQ(o[0], nullptr) << c.what;
        EXPECT_EQ(o[1], nullptr) << c.what;
        g_persistentWorld = saved;
    }
}

TEST(GameRewardsTest, TheWarPairBonusGivesEveryPlayerAChestOnce)
{
    Rewards w;
    w.ai[0]->SetDefinitionIndex(0);
    w.ai[1]->SetDefinitionIndex(1);
    // Stored as Kind B, Kind A, while the war below is declared from A to B: the pair has to match
    // in either order.
    w.game.winBonusCovenants[4] = w.ai[1]->GetDefinitionEntry();
    w.game.winBonusCovenants[5] = w.ai[0]->GetDefinitionEntry();
    w.game.SetCovenantRelation(w.ai[0]->index, w.ai[1]->index, CovenantTreaty::War, true, nullptr);
    const std::vector<Chest*> chests = w.Chests();
    ASSERT_EQ(chests.size(), 1u);
    EXPECT_EQ(chests[0]->GetEntry()->Name(), "ChestRewardMedium");
    EXPECT_EQ(chests[0]->GetOwnerEntity(), w.player);
    const auto lines = w.server.host.clients.front().QueuedLines();
    const auto bonus = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("BonusChestForStartingWar") != std::string::npos;
    });
    ASSERT_NE(bonus, lines.end());
    // The message shows the covenant's ColorName, Red Kind A, and not its plain Name.
    EXPECT_NE(bonus->find("~<@@Red Kind A@@>~"), std::string::npos) << *bonus; // in the order the bonus holds them
    EXPECT_TRUE(w.game.warBonusGiven);

    // A peace and a second war between the same two; warBonusGiven keeps the bonus from being paid
    // again.
    w.game.SetCovenantRelation(w.ai[0]->index, w.ai[1]->index, CovenantTreaty::Peace, true, nullptr);
    w.game.SetCovenantRelation(w.ai[0]->index, w.ai[1]->index, CovenantTreaty::War, true, nullptr);
    EXPECT_EQ(w.Chests().size(), 1u);
}

TEST(GameRewardsTest, ADiplomaticVictoryGivesTwentyTimesTheCraftingStack)
{
    Rewards w(2);
    GameData& d = *g_gameData;
    d.WinConditionAllCovenantsAllied = true;
    // A value of 30 at a BaseValue of 10 is 3 rubies, and twenty times that is the 60 checked
    // below. The per-level share is 0, so the level has no influence.
    d.MinCraftingItemBase = d.MaxCraftingItemBase = 30.0f; // worth three rubies of 10
    d.MinCraftingItemPerLevel = d.MaxCraftingItemPerLevel = 0.0f;
    w.AllyEveryone();
    w.game.GiveVictoryRewards();
    const std::vector<const ItemBase*> rubies = w.ItemsOf("RubyTest");
    // All 60 fit in one stack, as RubyTest's MaxStack is 1000.
    ASSERT_EQ(rubies.size(), 1u);
    EXPECT_EQ(rubies[0]->StackCount, 60);
    const std::string line = w.LineWith("DiplomaticWinReward");
    EXPECT_NE(line.find("60"), std::string::npos) << line;
    EXPECT_NE(line.find("Ruby"), std::string::npos) << line;
}

TEST(GameRewardsTest, MilitaryAndAdventurerVictoriesGiveAGeneratedItem)
{
    // With room in the bag the item goes to the inventory; without it, the item lands on the
    // ground and the message has a key of its own. Both kinds of victory are tried both ways.
    const struct
    {
        bool military;
        bool room;
        const char* key;
        const char* item; // the covenant's special item, or the one item the tables hold
        const char* name;
    } cases[] = {
        {true, true, "MilitaryWinReward~", "CrownTest", "Crown"},
        {false, true, "AdventurerWinReward~", "SwordTest", "Sword"},
        {true, false, "MilitaryWinRewardGround", "CrownTest", "Crown"},
        {false, false, "AdventurerWinRewardGround", "SwordTest", "Sword"},
    };
    for (const auto& c : cases)
    {
        Rewards w(2);
        GameData& d = *g_gameData;
        if (c.military)
        {
            // Allied with the one covenant left: its special item.
            d.WinConditionAlliedWithWinningCovenant = true;
            w.ai[0]->destroyed = true;
            // Definition 0 is Kind A, whose SpecialCovenantItem is CrownTest.
            w.ai[1]->SetDefinitionIndex(0);
            w.ai[1]->SetRelationState(w.own->index, CovenantTreaty::Alliance);
        }
        else
            d.WinConditionAllWorldQuestsSolved = true; // no quests: a random item of the level
        // Overrides the 8 places the fixture gave the bag, so the item finds no slot.
        if (!c.room)
            w.player->inventory->SetGroupSize(InventoryGroupIndex::Bag1, 0);
        w.game.GiveVictoryRewards();
        const std::vector<const ItemBase*> items = w.ItemsOf(c.item);
        ASSERT_EQ(items.size(), c.room ? 1u : 0u) << c.key;
        // items[0] exists only in the cases with room, as the size asserted just above guarantees.
        if (c.room)
            EXPECT_TRUE(items[0]->Identified);
        else
            EXPECT_EQ(w.GroundItemsOf(c.item), 1) << c.key;
        const std::string line = w.LineWith(c.key);
        EXPECT_NE(line.find(c.name), std::string::npos) << c.key << ": " << line;
    }
}

TEST(GameRewardsTest, AFoodVictoryRecruitsAnNpcBesideThePlayer)
{
    // The same victory is won with room for recruits and with none.
    for (const int maxRecruits : {4, 0})
    {
        Rewards w;
        GameData& d = *g_gameData;
        d.WinConditionFood = true;
        d.RationLimitPerPerson = 1;
        d.FoodMultNeededForWin = 1.0f;
        d.MaxRecruits = maxRecruits;
        // One recruit and 100 food against a ration of 1 and a multiplier of 1 meet the food
        // condition with plenty to spare.
        w.own->recruitSlots.push_back(new Recruit);
        w.own->stats.Set(CovenantStat::Food, 100);
        w.game.GiveVictoryRewards();
        if (maxRecruits == 0)
        {
            // A covenant with no room left takes nobody.
            EXPECT_TRUE(w.own->members.empty());
            EXPECT_TRUE(w.LineWith("RecruitXAdded").empty());
            EXPECT_TRUE(w.LineWith("LogisiticsWinReward").empty());
            continue;
        }
        ASSERT_EQ(w.own->members.size(), 1u);
        // The cast also proves that the new member is an Actor, whose covenant and type can then
        // be read.
        const auto* recruit = dynamic_cast<const Actor*>(w.own->members[0].Get());
        ASSERT_NE(recruit, nullptr);
        EXPECT_EQ(recruit->GetCovenant(), w.own);
        // The table holds one monster type, and its archetype is marked both Npc and
        // CanBeRecruited, so the recruit has to be this one.
        EXPECT_EQ(recruit->monsterType, g_gameData->FindMonsterType("HandTest"));
        EXPECT_LT(WorldPos2::Distance(recruit->position, w.player->position), 1.0f);
        EXPECT_NE(w.LineWith("LogisiticsWinReward").find("Hand"), std::string::npos);
        EXPECT_FALSE(w.LineWith("RecruitXAdded").empty());
    }
}
