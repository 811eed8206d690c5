/*
 * Checks two ways of giving inside a covenant: food from the common store to a member, and an item
 * sent from one member to another. Household ties the player, the covenant and two members
 * together, because a gift names its members by covenant slot. The effects are read from stats,
 * opinions and the message keys queued to the player's client.
 */
#include "server/player/Player.h"

#include "server/creatures/CreatureTestSupport.h"

#include "gamedata/GameData.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/Recruit.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using creaturetest::CreatureServer;

namespace G = InventoryGroupIndex;

namespace
{
const char* kEntries = R"(
ArchetypeTownsfolk
{
	Base ArchetypeTest
	Npc 1
}
MonsterTownsman
{
	Type MonsterType
	Name Townsman
	Archetype ArchetypeTownsfolk
	MinLevel 1
	MaxLevel 30
}
Posy
{
	Type Item
	Name Posy
	GiftIgnoreLevel 1
	GiftReputationChange 10
	AlwaysIdentified 1
}
)";

// A player leading a covenant with two townsmen in it.
struct Household
{
    Household()
    {
        c.server.game->CreateLevelStates(1);
        g_gameData->PositiveReputationMult = 1.0f;
        g_gameData->NegativeReputationMult = 1.0f;
        player = new Player;
        player->position = WorldPos2(0, 10.0f, 10.0f);
        player->maxHealth = player->health = 100;
        player->inventory->SetGroupSize(G::Bag1, 4);
        c.server.game->AddEntity(player, 0, false);
        c.server.host.clients.emplace_back();
        c.server.host.clients.back().playerId = player->entityId;
        covenant = new PlayerCovenant;
        c.server.game->AddCovenant(covenant);
        covenant->leader = player;
        // The index is read only after AddCovenant has taken the covenant in; leader and
        // covenantIndex then tie the two both ways.
        player->covenantIndex = covenant->index;
        for (Actor*& member : members)
        {
            member = c.Make("MonsterTownsman", 1);
            member->position = WorldPos2(0, 12.0f, 10.0f);
            c.server.game->AddEntity(member, 0, false);
            // Three links make a member here: the actor's covenantIndex, the covenant's member
            // list and a recruit record attached to the actor.
            member->covenantIndex = covenant->index;
            covenant->AddMember(member);
            auto* record = new Recruit;
            covenant->recruitSlots.push_back(record);
            record->AttachActor(member, true);
        }
    }
    std::vector<std::string> Keys() { return servertest::MsgKeys(c.server.host.clients.back().QueuedLines()); }

    CreatureServer c{kEntries};
    Player* player = nullptr;
    PlayerCovenant* covenant = nullptr;
    Actor* members[2] = {};
};
} // namespace

TEST(PlayerDonationsTest, AMemberWithTenRationsTakesNoMoreFood)
{
    Household h;
    Actor* npc = h.members[0];
    h.covenant->stats.Set(CovenantStat::Food, 50);
    npc->stats.Set(CharacterStat::Food, 9);
    h.player->GiveFoodToNpc(npc);
    EXPECT_EQ(npc->GetStat(CharacterStat::Food), 10);
    EXPECT_EQ(h.covenant->stats.Get(CovenantStat::Food), 49);
    // The first gift took the member from 9 to 10 and the store from 50 to 49. At 10 the gift is
    // refused without charging the store, which stays at 49.
    h.player->GiveFoodToNpc(npc);
    EXPECT_EQ(npc->GetStat(CharacterStat::Food), 10);
    EXPECT_EQ(h.covenant->stats.Get(CovenantStat::Food), 49);

    // An empty store feeds nobody.
    npc->stats.Set(CharacterStat::Food, 0);
    h.covenant->stats.Set(CovenantStat::Food, 0);
    h.player->GiveFoodToNpc(npc);
    EXPECT_EQ(npc->GetStat(CharacterStat::Food), 0);
    // One key for each refusal, in order; the gift that worked sent none.
    EXPECT_EQ(h.Keys(), (std::vector<std::string>{"NpcTooMuchFood", "NotEnoughFood"}));
}

TEST(PlayerDonationsTest, AHalfWornGiftMovesTheOpinionByHalf)
{
    float moved[2] = {};
    for (int worn = 0; worn < 2; ++worn)
    {
        // A new household for each run, so the second gift does not meet an opinion already moved
        // by the first.
        Household h;
        const int slots[2] = {h.covenant->FindMemberSlot(h.members[0]), h.covenant->FindMemberSlot(h.members[1])};
        ASSERT_GE(slots[0], 0);
        ASSERT_GE(slots[1], 0);
        auto* posy = new Item;
        posy->SetEntryByName("Posy");
        posy->MaxDurability = 10;
        // Durability is 10 of 10 in the first run and 5 of 10 in the second, hence the factor of
        // one half.
        posy->Durability = worn ? 5 : 10;
        h.player->inventory->SetItem(G::Bag1, 0, posy, false, true);
        const float before = GetOpinionOf(h.members[1], h.members[0]);
        h.player->SendNpcGift(G::Bag1, 0, slots[0], slots[1]);
        moved[worn] = GetOpinionOf(h.members[1], h.members[0]) - before;
        EXPECT_EQ(h.player->GetItem(G::Bag1, 0), nullptr);
    }
    // Without this check a gift with no effect would pass, as 0 equals 0 / 2.
    EXPECT_GT(moved[0], 0.0f);
    EXPECT_FLOAT_EQ(moved[1], moved[0] / 2.0f);
}
