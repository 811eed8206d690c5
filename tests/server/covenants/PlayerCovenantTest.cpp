/*
 * Takes a player's clan through founding its home, gaining and losing members, hunts, raid orders,
 * diplomacy and the return of saved relations. The Clan fixture loads a small content text, puts a
 * PlayerCovenant and its leading Player into the game and ties one client to that player, so that
 * what the clan tells its player can be read back as queued lines. Tests change g_gameData only
 * after the Clan is built and before the call that reads the value. Recruits are addressed by slot
 * number, counted from 0 in the order they join.
 */
#include "server/covenants/PlayerCovenant.h"

#include "content/Database.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/QuestDefinition.h"
#include "server/ScopedSpawnSystem.h"
#include "server/ServerTestSupport.h"
#include "server/commands/ServerCommandHandlers.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using servertest::ScopedLevelTable;
using servertest::ScopedServer;

namespace
{
// The covenant definition allows one archetype, and FolkTest is the only monster type that has it,
// so new recruits can come from nowhere else. The bulletin board has its own archetype and stays
// out of that choice. The object entries are the ones the home tests count by name, so the names
// must stay as they are.
const char* const kClanContent = R"(
ClanPlayer
{
	Type Covenant
	Name "Player Clan"
	AllowableNpcArchetype ArchetypeFolkTest
	StartRecruitMinLevelPercent 1
	StartRecruitMaxLevelPercent 1
}
ArchetypeFolkTest
{
	Type MonsterArchetype
	Npc 1
	CanBeHurt 1
}
FolkTest
{
	Type MonsterType
	Name Villager
	Archetype ArchetypeFolkTest
}
SpawnSystem
{
	Type Info
}
HomeObjectTest
{
	Type Object
	BaseOnly 1
}
ObjectCovenantLifestone
{
	Base HomeObjectTest
}
ObjectBookshelf
{
	Base HomeObjectTest
}
ObjectCraftingStation
{
	Base HomeObjectTest
}
ObjectExitSign
{
	Base HomeObjectTest
}
ObjectGateCovenant
{
	Base HomeObjectTest
}
ObjectPedestal
{
	Base HomeObjectTest
}
ArchetypeBoardTest
{
	Type MonsterArchetype
	Npc 1
}
NpcBulletinBoard
{
	Type MonsterType
	Name Board
	Archetype ArchetypeBoardTest
}
)";

// A player leading a new clan on a world of bare levels, with one connection.
struct Clan
{
    // The seed fixes the random choices, and the three bare levels are numbered 0 to 2.
    Clan() : random(5), levels(3)
    {
        g_gameData->MaxRecruits = 6;
        // The covenant definition refers to a monster archetype, so the monsters are loaded first.
        g_gameData->LoadMonsters();
        g_gameData->LoadCovenantDefinitions();
        server.game->MaxAdventureGroupSize = 4;
        clan = new PlayerCovenant;
        server.game->AddCovenant(clan);
        clan->SetDefinitionByName("ClanPlayer");
        player = new Player;
        server.game->AddEntity(player, 0, false);
        // No other line here makes the player the leader, and the tests on level, gold and
        // messages count on him being it. The clan is already in the game and has its definition
        // when he joins.
        player->SetCovenant(clan);
        server.host.clients.emplace_back();
        server.host.clients.back().playerId = player->entityId;
    }
    // Gives the clan a bare actor: it joins the game first, then gets its recruit record, then
    // counts as a member. The first call fills slot 0, which the tests on kicking and hunting use
    // by number.
    Actor* Member()
    {
        auto* actor = new Actor;
        server.game->AddEntity(actor, 0, false);
        clan->AddRecruit(actor);
        clan->AddMember(actor);
        return actor;
    }
    // Walks through all entity slots, as free ones can lie between used ones. Bare actors made by
    // the tests may have no content entry, so that is checked before the name is read.
    int CountObjects(const char* entryName) const
    {
        int n = 0;
        for (int id = 0; id < Game::kEntitySlots; ++id)
            if (const Entity* e = server.game->GetEntity(id);
                e && e->covenantIndex == clan->index && e->GetEntry() && e->GetEntry()->Name() == entryName)
                ++n;
        return n;
    }
    // The clan's player has the first connection, and it stays the first when a test adds another.
    std::vector<std::string> Lines() const { return server.host.clients.front().QueuedLines(); }
    std::vector<std::string> Keys() const { return servertest::MsgKeys(Lines()); }

    // Declared first, so the server is built before the other members and outlives them.
    ScopedServer server{kClanContent};
    ScopedRandom random;
    ScopedLevelTable levels;
    servertest::ScopedSpawnSystem spawns;
    PlayerCovenant* clan = nullptr;
    Player* player = nullptr;
};
} // namespace

TEST(PlayerCovenantTest, TheHomePlotHasItsObjectsAndAnExitSignOnlyAwayFromLevelZero)
{
    for (const bool second : {false, true})
    {
        Clan c;
        if (second) // another player's clan already lives at level 0
        {
            // A home at level 0 is enough to make that level taken; the first clan needs no
            // objects of its own.
            auto* first = new PlayerCovenant;
            c.server.game->AddCovenant(first);
            first->homePosition = WorldPos2(0, 0.0f, 0.0f);
        }
        c.clan->CreateHomeBase();
        const int home = c.clan->homePosition.cell;
        EXPECT_EQ(home, second ? 1 : 0);
        EXPECT_EQ(c.CountObjects("ObjectCovenantLifestone"), 1);
        EXPECT_EQ(c.CountObjects("ObjectBookshelf"), 1);
        EXPECT_EQ(c.CountObjects("ObjectCraftingStation"), 1);
        // At level 0 there must be no sign at all, so the count is checked in both cases.
        EXPECT_EQ(c.CountObjects("ObjectExitSign"), second ? 1 : 0) << "home level " << home;
        ASSERT_NE(c.clan->lifestone.GetAs<Entity>(), nullptr);
        EXPECT_EQ(c.clan->GetLifestoneMaxHealth(), -1);
    }
}

TEST(PlayerCovenantTest, ANewClanHasItsBulletinBoardCovenantGateAndPedestals)
{
    Clan c;
    c.clan->CreateHomeBase();
    const int home = c.clan->homePosition.cell;
    // The board and the gate are both placed from the level's start, the board from its position
    // and the gate from its cell.
    const WorldPos2 start = g_gameData->GetLevelStartPosition(home);
    int col = 0, row = 0;
    g_gameData->GetLevelStartCell(home, col, row);
    const Entity* board = c.clan->bulletinBoard.GetAs<Entity>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->position.cell, home);
    EXPECT_NEAR(board->position.x, start.x + PlayerCovenant::kBoardOffset, 1.0f);
    EXPECT_NEAR(board->position.y, start.y, 1.0f);
    const Entity* gate = c.clan->covenantGate.GetAs<Entity>();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->position.cell, home);
    const float tile = g_gameData->TileSize;
    // The gate belongs one column right of the start cell and five rows before it: from cell (10,
    // 10) that is (11, 5), times the tile size. The margin of one grid step leaves room for
    // snapping to the grid.
    EXPECT_NEAR(gate->position.x, float(col + 1) * tile, g_gameData->GridSize + 0.01f);
    EXPECT_NEAR(gate->position.y, float(row - 5) * tile, g_gameData->GridSize + 0.01f);
    EXPECT_EQ(c.CountObjects("ObjectPedestal"), Covenant::kRelicSlots);
    // A second call (a load, a new world) makes no second set.
    c.clan->CreateHomeBase();
    EXPECT_EQ(c.CountObjects("ObjectGateCovenant"), 1);
    EXPECT_EQ(c.CountObjects("NpcBulletinBoard"), 1);
    EXPECT_EQ(c.CountObjects("ObjectPedestal"), Covenant::kRelicSlots);
}

TEST(PlayerCovenantTest, ChangeNpcLocationNeedsAClanAndWaitsOutAnAttackOnTheHome)
{
    Clan c;
    // The two posts are given on level 0 while the clan lives on level 1. A move takes x and y
    // from the post but keeps the member on the home level, which movedTo checks.
    c.levels.world.npcPositions = {WorldPos2(0, 100.0f, 100.0f), WorldPos2(0, 200.0f, 100.0f)};
    c.clan->homePosition = WorldPos2(1, 50.0f, 50.0f);
    Actor* member = c.Member();
    MonsterArchetype townsfolk;
    townsfolk.CanMove = true;
    townsfolk.Npc = true;
    member->archetype = &townsfolk;
    member->isNpc = true;
    member->SetGuardPosition(WorldPos2(1, 100.0f, 100.0f));
    const auto args = [](int entity, int location) {
        return CommandArguments{std::to_string(entity), std::to_string(location)};
    };
    const auto movedTo = [&](float x) { return member->guardPosition.cell == 1 && std::abs(member->guardPosition.x - x) < 0.01f; };

    // A player without a clan: nothing moves and nothing is said.
    auto* loner = new Player;
    c.server.game->AddEntity(loner, 0, false);
    c.server.host.clients.emplace_back();
    c.server.host.clients.back().playerId = loner->entityId;
    // One order names an entity that is not the clan's member, the other the member itself. Both
    // must leave him at his post and send the loner nothing.
    requests::ChangeNpcLocation(args(10, 1), nullptr, loner);
    requests::ChangeNpcLocation(args(member->entityId, 1), nullptr, loner);
    EXPECT_TRUE(movedTo(100.0f));
    EXPECT_TRUE(c.server.host.clients.back().QueuedLines().empty());

    // While the home is under attack the order is refused.
    c.clan->MarkHomeAttacked();
    requests::ChangeNpcLocation(args(member->entityId, 1), nullptr, c.player);
    EXPECT_TRUE(movedTo(100.0f));
    const std::vector<std::string> lines = c.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "msg 5 \"$$CantChangeNpcLocationDuringAttack$$\" 1 0 -1 -1");

    // Once it is over the member goes to its new post.
    c.clan->homeAttackedUntil = GameTime();
    requests::ChangeNpcLocation(args(member->entityId, 1), nullptr, c.player);
    EXPECT_TRUE(movedTo(200.0f));
    // The archetype is a local and the actor belongs to the game, which lives longer, so the
    // pointer is cleared before the test ends.
    member->archetype = nullptr;
}

TEST(PlayerCovenantTest, ThreeMembersCountFourAndAreToppedUpToTheStartingRecruits)
{
    Clan c;
    g_gameData->MinStartingRecruits = 5;
    for (int i = 0; i < 3; ++i)
        c.Member();
    // The player counts as well: three members and the leader make 4.
    EXPECT_EQ(c.clan->GetRecruitCount(), 4);
    c.clan->FillMembers(false);
    // Slots hold members only, so topping up to 5 fills 5 slots, while the count with the leader
    // is 6, just the MaxRecruits of the fixture.
    EXPECT_EQ(c.clan->GetMemberSlotCount(), 5);
    EXPECT_EQ(c.clan->GetRecruitCount(), 6);
    // Slots 0 to 2 hold the members added by hand; 3 and 4 are the ones FillMembers made.
    for (int slot = 3; slot < 5; ++slot)
    {
        const Actor* made = c.clan->GetMemberActor(slot, true);
        ASSERT_NE(made, nullptr) << slot;
        EXPECT_EQ(made->rarity, 2);
        EXPECT_EQ(made->GetCovenant(), c.clan);
        // The search by actor and the lookup by slot must end at the same record.
        EXPECT_EQ(c.clan->FindRecruit(made), c.clan->GetRecruitRecord(slot));
    }
    // The recruit in slot 3 was found above with true, so a caller that passes false must be ready
    // for null although the slot is filled.
    EXPECT_EQ(c.clan->GetMemberActor(3, false), nullptr);
}

TEST(PlayerCovenantTest, ALonerStartsAlone)
{
    Clan loner;
    g_gameData->MinStartingRecruits = 5;
    // The flag must win over the 5 starting recruits set above, which would otherwise fill the
    // clan.
    loner.player->SetPlayerFlag(Player::kFlagLonerChallenge, true);
    loner.clan->FillMembers(false);
    EXPECT_EQ(loner.clan->GetMemberSlotCount(), 0);
}

TEST(PlayerCovenantTest, AFamilyStartsWithASpouseAndUpToThreeChildren)
{
    Clan c;
    c.player->SetPlayerFlag(Player::kFlagFamily, true);
    g_gameData->MinStartingRecruits = 5; // a family takes no starting recruits
    c.clan->FillMembers(true);
    const int members = c.clan->GetMemberSlotCount();
    // The number of children is left to chance, so only the range is fixed: a spouse alone makes
    // 1, with three children 4. Staying below 5 also shows that no starting recruits were added.
    EXPECT_GE(members, 1);
    EXPECT_LE(members, 4);
}

TEST(PlayerCovenantTest, AKickedMemberLeavesItsSlotWhetherItGoesOrTurnsRenegade)
{
    for (const bool renegade : {false, true})
    {
        Clan c;
        // A chance of 1 or 0 takes the luck out, so each pass tests one outcome.
        g_gameData->BanishedNpcRenegadeChance = renegade ? 1.0f : 0.0f;
        // The quests keep a pointer to this definition and stay with the game until the Clan is
        // gone, so it must outlive the loop body.
        static QuestDefinition definition;
        // Puts a minimal quest aimed at the actor on the world's list, so a renegade gets his
        // quest without any quest content loaded.
        c.server.game->createWorldQuest = [&c](const std::string&, Entity* actor) {
            auto* quest = new Quest;
            quest->definition = &definition;
            quest->level = 1;
            quest->target = actor;
            c.server.game->worldQuests.push_back(quest);
        };
        Actor* member = c.Member();
        c.clan->KickOutMember(0, c.player);
        EXPECT_EQ(c.clan->GetRecruitRecord(0), nullptr) << renegade;
        EXPECT_EQ(c.clan->GetMemberSlotCount(), 0) << renegade;
        EXPECT_EQ(c.Keys(), std::vector<std::string>{"KickedXOutOfClan"});
        if (renegade)
        {
            // A renegade stays in the world as the same entity, but without clan or recruit data.
            ASSERT_EQ(c.server.game->GetEntity(member->entityId), member);
            EXPECT_EQ(member->GetCovenant(), nullptr);
            EXPECT_FALSE(member->hasRecruitData);
        }
    }
}

TEST(PlayerCovenantTest, RelationChangesShowTheirSignificantDecimals)
{
    // The first argument of the call is the most decimals allowed, 4 here. 0.0005 needs just 4 and
    // gets them; 0.00001 would need 5 and falls to 0.
    const struct
    {
        float amount;
        int decimals;
    } cases[] = {{0.05f, 2}, {2.5f, 1}, {-0.3f, 1}, {0.00001f, 0}, {0.0005f, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayerCovenant::GetSignificantDecimals(4, c.amount, 0), c.decimals) << c.amount;

    Clan c;
    auto* other = new PlayerCovenant;
    c.server.game->AddCovenant(other);
    c.clan->PrintRelationChange(other, 0.05f, "Gift");
    c.clan->PrintRelationChange(other, 0.0f, "Nothing");
    const std::vector<std::string> lines = c.Lines();
    // Two changes were printed but one line came out: a change of zero is not shown.
    ASSERT_EQ(lines.size(), 1u);
    // Searching backwards from position 0 can only match at the very start, so this tests the
    // beginning of the line.
    EXPECT_EQ(lines[0].rfind("dmg " + std::to_string(c.player->entityId) + " \"", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("RelationPrint"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("+0.05"), std::string::npos) << lines[0];
    // Two decimals are enough for 0.05, so no padding zero may follow.
    EXPECT_EQ(lines[0].find("+0.050"), std::string::npos) << lines[0];
}

TEST(PlayerCovenantTest, OffersReachThePlayerAndAnswersAreReportedOutsideThePoll)
{
    Clan c;
    auto* ai = new PlayerCovenant;
    c.server.game->AddCovenant(ai);
    CovenantOffer offer;
    offer.kind = 1;
    // The terms go out flat and in order, three numbers each: "0 6 100 1 12 3" in the message
    // below.
    offer.terms = {{0, 6, 100}, {1, 12, 3}};
    c.clan->OnDemand(ai, offer, c.player);
    // An answer that arrives while the poll is busy is not reported. Of the two replies only the
    // second gives a dipRes line, so four calls make three lines.
    c.clan->offerPollBusy = true;
    c.clan->OnOfferReply(ai, offer, true, 1, c.player);
    c.clan->offerPollBusy = false;
    c.clan->OnOfferReply(ai, offer, false, 1, c.player);
    c.clan->NotifyOfferExpired(ai);
    const std::string i = std::to_string(ai->index);
    EXPECT_EQ(c.Lines(), (std::vector<std::string>{"offerToPlayer 1 " + i + " 0 6 100 1 12 3", "dipRes 1 " + i,
                                                    "offerExpired " + i}));
}

TEST(PlayerCovenantTest, AHuntWhoseMembersAllDiedEndsAsASuccessWithoutFood)
{
    Clan c;
    g_gameData->HuntTime = 60.0f;
    g_gameData->TimeBetweenHunts = 100.0f;
    c.Member();
    const int food = c.clan->stats.Get(CovenantStat::Food);
    // Only slot 0 holds a recruit. Slot 7 is empty and -1 is no slot, and neither may keep the
    // hunt from starting.
    c.clan->StartHunt(1, {0, 7, -1}, c.player);
    ASSERT_TRUE(c.clan->IsOnHuntingExpedition());
    EXPECT_TRUE(c.clan->HasAwayMember());
    EXPECT_EQ(c.clan->GetMemberActor(0, true)->covenantTask, PlayerCovenant::kOutingTask);
    c.clan->StartHunt(1, {0}, c.player); // a second start is not refused while one runs
    c.clan->ClearRecruitSlot(0);         // the only hunter fell
    // One tick is far short of the 60 seconds of the hunt, so it ends here because no hunter is
    // left and not because its time is up.
    c.clan->UpdateActivities(0.05f);
    EXPECT_FALSE(c.clan->IsOnHuntingExpedition());
    // The full cooldown is set as after any finished hunt, although the food stays as it was.
    EXPECT_FLOAT_EQ(c.clan->huntCooldown, 100.0f);
    EXPECT_EQ(c.clan->stats.Get(CovenantStat::Food), food);
    c.clan->StartHunt(1, {}, c.player); // the cooldown runs: nothing starts
    EXPECT_FALSE(c.clan->IsOnHuntingExpedition());
}

TEST(PlayerCovenantTest, AHuntBringsFoodAfterItsTimeAndAStopBringsNothing)
{
    for (const bool stopped : {false, true})
    {
        Clan c;
        g_gameData->HuntTime = 1.0f;
        g_gameData->TimeBetweenHunts = 100.0f;
        // Equal bounds leave no room for chance. From this base of 8 a single hunter, where the
        // fixture's full group is 4, brings home 2.
        g_gameData->HuntBaseFoodMin = g_gameData->HuntBaseFoodMax = 8.0f;
        g_gameData->HuntDifficultyMaxMult = 1.0f;
        c.levels.world.GetLevel(1)->area->HuntingMult = 1.0f;
        Actor* hunter = c.Member();
        const int food = c.clan->stats.Get(CovenantStat::Food);
        c.clan->StartHunt(1, {0}, c.player);
        if (stopped)
            c.clan->EndHunt(false, c.player);
        // The hunt of one second takes about 20 ticks; 30 leave a margin and still end the loop if
        // the hunt never does. After a stop the loop does not run at all.
        for (int i = 0; i < 30 && c.clan->IsOnHuntingExpedition(); ++i)
            c.clan->UpdateActivities(0.05f);
        EXPECT_FALSE(c.clan->IsOnHuntingExpedition());
        EXPECT_EQ(c.clan->stats.Get(CovenantStat::Food), food + (stopped ? 0 : 2)) << stopped;
        // A stopped hunt costs no cooldown, so the next one need not wait.
        EXPECT_FLOAT_EQ(c.clan->huntCooldown, stopped ? 0.0f : 100.0f) << stopped;
        if (!stopped)
            EXPECT_EQ(c.Keys().back(), "HuntingSuccess");
        // Either way the hunter must be free again, with both his task and the away mark of his
        // record cleared.
        EXPECT_EQ(hunter->covenantTask, 0);
        EXPECT_FALSE(c.clan->GetRecruitRecord(0)->away);
    }
}

TEST(PlayerCovenantTest, NegativeExpeditionPointsRaiseThePenalty)
{
    Clan c;
    g_gameData->ExpeditionHappinessDegradationMult = 0.5f;
    EXPECT_FLOAT_EQ(c.clan->GetPenaltyMult(), 1.0f);
    c.player->SetStat(CharacterStat::ExpeditionPoints, -50);
    // 50 points below zero at a rate of 0.5 add 25 percent: 1 + 0.5 x 50 / 100 = 1.25.
    EXPECT_FLOAT_EQ(c.clan->GetPenaltyMult(), 1.25f);
}

TEST(PlayerCovenantTest, ThePlayersGoldCountsAmongTheClansItemsAndItsLevelIsThePlayers)
{
    Clan c;
    // The first count is the base line, so the test holds whatever else is counted among the
    // items.
    c.clan->RecalculateItems();
    const int items = c.clan->stats.Get(CovenantStat::Items);
    c.player->SetStat(CharacterStat::Money, 50);
    c.clan->RecalculateItems();
    EXPECT_EQ(c.clan->stats.Get(CovenantStat::Items), items + 50);
    c.player->SetStat(CharacterStat::Level, 7);
    EXPECT_EQ(c.clan->GetLevel(), 7);
    c.clan->leader = nullptr;
    c.clan->level = 3;
    EXPECT_EQ(c.clan->GetLevel(), 3); // no player: the stored level
    // The house lies in the leader's inventory, so without a leader there is no item to find.
    EXPECT_EQ(c.clan->GetSlotItem(Covenant::kHouseGroup, 12), nullptr);
}

TEST(PlayerCovenantTest, ARaidOrderNeedsAMetCovenantStillInTheGame)
{
    Clan c;
    auto* met = new PlayerCovenant;
    auto* unmet = new PlayerCovenant;
    auto* gone = new PlayerCovenant;
    for (PlayerCovenant* other : {met, unmet, gone})
        c.server.game->AddCovenant(other);
    c.clan->SetRelationState(met->index, 2);
    // This clan has been met too, so only its elimination can be the reason for refusing it.
    c.clan->SetRelationState(gone->index, 3);
    gone->eliminated = true;
    // In order: the clan itself, one never met, one eliminated, an index no covenant has, a
    // negative index, and last the one order that may start.
    const struct
    {
        int target;
        bool starts;
    } cases[] = {{c.clan->index, false}, {unmet->index, false}, {gone->index, false}, {99, false}, {-1, false},
                 {met->index, true}};
    for (const auto& order : cases)
    {
        // Cleared before each order, so that a target left by an earlier one cannot pass for a
        // start.
        c.clan->raidTarget = -1;
        c.player->StartRaid({order.target, 0, 0, 7});
        EXPECT_EQ(c.clan->raidTarget >= 0, order.starts) << order.target;
    }
    EXPECT_EQ(c.clan->raidTarget, met->index);
}

// A loaded world's clan of the player comes back with the states and trade routes its relations had.
TEST(PlayerCovenantTest, TheSavedRelationsGoToTheClanWhenItIsAddedAgain)
{
    ScopedServer server;
    Game& game = *server.game;
    auto* first = new PlayerCovenant;
    game.AddCovenant(first);
    auto* second = new PlayerCovenant;
    game.AddCovenant(second);
    PendingPlayerCovenantSettings pending;
    // Entry n of both lists belongs to the covenant with index n: the states are here, the trade
    // routes in the second list. The third entry falls on the returning clan's own index.
    pending.firstList = {std::to_string(CovenantTreaty::War), std::to_string(CovenantTreaty::Peace), "2"};
    pending.secondList = {"1", "0", "0"};
    pending.pending = true;
    game.pendingPlayerCovenant = pending;
    auto* clan = new PlayerCovenant;
    game.AddCovenant(clan);
    // Adding the clan uses the saved settings up, so a covenant added later does not get them
    // again.
    EXPECT_FALSE(game.pendingPlayerCovenant.pending);
    EXPECT_EQ(clan->GetRelationState(first->index), CovenantTreaty::War);
    EXPECT_EQ(clan->GetRelationState(second->index), CovenantTreaty::Peace);
    EXPECT_EQ(clan->relations[std::size_t(first->index)].tradeRoute, 1);
}
