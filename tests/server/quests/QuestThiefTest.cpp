// Thieves without a vendor to rob, and the ten tries of a town giver pick.
#include "server/ServerTestSupport.h"
#include "server/creatures/SpawnTestSupport.h"

#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/Covenant.h"
#include "server/ServerHost.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// ScopedServer is built from this text, and the tests look its entries up by name through
// g_database. StealFoodMaxMult 0.1 sets the size of a theft: a store of 100 food loses 10.
const char* kThiefQuests = R"(
TestThief
{
	Type Quest
	QuestType Thief
}
TestRaid
{
	Type Quest
	QuestType Siege
	StealFoodMaxMult 0.1
}
TestPetrify
{
	Type Quest
	QuestType Petrify
}
)";

// Townsfolk made here all point at the one archetype member, so a flag set on it, such as Npc,
// applies to each of them at once.
struct ThiefWorld
{
    ThiefWorld() : server(kThiefQuests) {}
    Quest* Add(const char* name)
    {
        auto* quest = new Quest;
        quest->InitNew(3, 7, g_database->FindEntry(name), server.game->elapsed);
        // The index is read from the list size before push_back, so it equals the quest's position
        // in worldQuests. GetQuest is later asked for the quest by this number.
        quest->index = int(server.game->worldQuests.size());
        server.game->worldQuests.push_back(quest);
        return quest;
    }
    Actor* TownNpc(int npcType, int health)
    {
        auto* npc = new Actor;
        npc->archetype = &archetype;
        npc->npcType = npcType;
        // Maximum health is fixed at 10, so passing 10 gives a healthy townsperson and passing 0 a
        // dead one.
        npc->maxHealth = 10;
        npc->health = health;
        server.game->AddEntity(npc, 0, false);
        server.game->townNpcs.emplace_back(npc);
        return npc;
    }

    // Members are constructed in declaration order, so the seed is in place before the server is
    // built. Moving this below server would let any draws made during construction escape it.
    ScopedRandom random{31u};
    servertest::ScopedServer server;
    MonsterArchetype archetype;
};
} // namespace

TEST(QuestThiefTest, WithoutARobbableVendorTheThiefWaitsOrWinsAtOnce)
{
    ThiefWorld w;
    w.archetype.Npc = true;
    w.TownNpc(int(NpcType::Normal), 10); // no vendor at all
    Quest* quest = w.Add("TestThief");
    auto* thief = new Actor;
    w.server.game->AddEntity(thief, 0, false);
    quest->target = thief;

    // The flag decides what a missing vendor means. With false the call only marks the monsters as
    // away and leaves the quest running; with true, below, the thief wins and the quest is over.
    EXPECT_FALSE(quest->MoveThief(false));
    EXPECT_TRUE(quest->monstersAway);
    EXPECT_FALSE(quest->ended);

    // The index is copied out first because the next call drops the quest, and the pointer must
    // not be read after that.
    const int id = quest->index;
    EXPECT_TRUE(quest->MoveThief(true)); // ends and drops the quest
    EXPECT_EQ(w.server.game->GetQuest(id), nullptr);
}

TEST(QuestThiefTest, ATownGiverPickGivesUpAfterTenTries)
{
    ThiefWorld w;
    // Each candidate fails for a different reason, one by type and one by health, so the pick
    // fails whatever the random numbers are.
    w.TownNpc(int(NpcType::Apothecary), 10);
    w.TownNpc(int(NpcType::Normal), 0); // dead
    Quest* quest = w.Add("TestPetrify");
    EXPECT_FALSE(quest->PickTownNpcGiver());
    EXPECT_EQ(quest->giver.Get(), nullptr);

    // Only one of the three townsfolk is now suitable, so a single call may still draw nothing but
    // the other two. The loop allows 20 calls and stops at the first success.
    Actor* baker = w.TownNpc(int(NpcType::Normal), 10);
    bool picked = false;
    for (int i = 0; i < 20 && !picked; ++i)
        picked = quest->PickTownNpcGiver();
    EXPECT_TRUE(picked);
    EXPECT_EQ(quest->giver.Get(), baker);
}

TEST(QuestThiefTest, FoodGoesFromAHomeAwayFromTheThreatButNotFromAnUnthreatenedOne)
{
    ThiefWorld w;
    auto* covenant = new Covenant;
    w.server.game->AddCovenant(covenant);
    Actor* giver = w.TownNpc(int(NpcType::Normal), 10);
    // Membership is recorded on both sides, and the index is read only after AddCovenant has taken
    // the covenant in. The quest reaches the food store through its giver, the only link to the
    // covenant set here.
    giver->covenantIndex = covenant->index;
    covenant->members.emplace_back(giver);
    covenant->stats.Set(int(CovenantStat::Food), 100);
    Quest* quest = w.Add("TestRaid");
    quest->giver = giver;
    quest->targetLevel = 3;

    covenant->homePosition.cell = 3; // the raid's level, and nothing of it stands there
    quest->StealFood();
    EXPECT_EQ(covenant->stats.Get(int(CovenantStat::Food)), 100);
    EXPECT_EQ(quest->success, 0);

    // Home level 5 differs from target level 3, so the theft goes ahead: 100 * 0.1 = 10 food is
    // taken and 90 stays. success rises by 1 for the theft, not by the 10 units.
    covenant->homePosition.cell = 5;
    quest->StealFood();
    EXPECT_EQ(covenant->stats.Get(int(CovenantStat::Food)), 90);
    EXPECT_EQ(quest->success, 1);
}

namespace
{
// A starter merchant in town with its shelves stocked, a player whose covenant hears the town's news.
class ThiefStarterTest : public SpawnStarterTest
{
protected:
    void SetUp() override
    {
        SpawnStarterTest::SetUp();
        servertest::GiveOpenLayout(levels.world.GetLevel(0));
        game->CreateLevelStates(1);
        // The global host is swapped for the fixture's own and kept aside, so that messages land
        // in a client queue the test can read.
        m_savedHost = g_serverHost;
        g_serverHost = &host;
        g_gameData->SendOnlyChatMessages = false;
        hero = new Player;
        hero->position = WorldPos2(0, 100.0f, 100.0f);
        game->AddEntity(hero, 0, false);
        host.clients.emplace_back();
        // The client is tied to the hero by entity id, so the hero has to be added to the game
        // before this line.
        host.clients.back().playerId = hero->entityId;
        host.clients.back().hasPlayer = true;
        auto* own = new PlayerCovenant;
        game->AddCovenant(own);
        own->leader = hero;
        hero->covenantIndex = own->index;
        merchant = dynamic_cast<Vendor*>(spawns->CreateMonster(g_gameData->FindMonsterType("MonsterTownMerchant"), 0, 5,
                                                               0, false, false, 0, nullptr));
        // A null here means the created monster is no Vendor. A fatal failure in SetUp makes gtest
        // skip the test body but still run TearDown, so the global host is restored.
        ASSERT_NE(merchant, nullptr);
        merchant->SetPosition(WorldPos2(0, 300.0f, 300.0f));
        game->AddEntity(merchant, 0, false);
        game->townNpcs.emplace_back(merchant);
    }
    void TearDown() override
    {
        // The old pointer goes back before the host member is destroyed, so the global never
        // outlives what it points to.
        g_serverHost = m_savedHost;
        SpawnStarterTest::TearDown();
    }
    // Counts filled slots over the whole range rather than trusting slotCount, since a slot may be
    // empty; each comparison adds 0 or 1.
    int Stocked() const
    {
        int n = 0;
        for (int slot = 0; slot < merchant->slotCount; ++slot)
            n += merchant->GetStockItem(slot) != nullptr;
        return n;
    }

    servertest::ScopedCollisionGrid grid;
    servertest::ScopedLevelTable levels{1};
    ServerHost host;
    Player* hero = nullptr;
    Vendor* merchant = nullptr;

private:
    ServerHost* m_savedHost = nullptr;
};
} // namespace

TEST_F(ThiefStarterTest, TheThiefGoesToARobbableVendorAndStealsFromItsShelves)
{
    auto* quest = new Quest;
    quest->InitNew(3, 7, g_database->FindEntry("QuestThief"), game->elapsed);
    quest->index = 0;
    game->worldQuests.push_back(quest);
    auto* thief = new Actor;
    game->AddEntity(thief, 0, false);
    quest->target = thief;

    // SetUp added the merchant last, so the last position in townNpcs is the merchant's.
    const int place = int(game->townNpcs.size()) - 1;
    ASSERT_TRUE(Quest::IsRobbableVendor(place)); // stocks its shelves on the way
    // The same argument that ended the quest without a vendor returns false here, because there is
    // a shop to go to. choiceIndex then holds the vendor's position in townNpcs.
    EXPECT_FALSE(quest->MoveThief(true));
    EXPECT_EQ(quest->choiceIndex, place);
    EXPECT_FALSE(quest->monstersAway);

    // This count must follow the IsRobbableVendor call above, which fills the shelves. The
    // difference after the theft has to lie within the definition's limits and match success.
    const int before = Stocked();
    quest->ThiefSteals();
    const int taken = before - Stocked();
    EXPECT_GE(taken, quest->definition->MinItemsStolen);
    EXPECT_LE(taken, quest->definition->MaxItemsStolen);
    EXPECT_EQ(quest->success, taken);
    const auto keys = servertest::MsgKeys(host.clients.back().QueuedLines());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "QuestThiefItemsStolen"), keys.end());

    quest->ThiefDisappears();
    EXPECT_TRUE(quest->monstersAway);
    EXPECT_LT(thief->position.cell, 0);
}
