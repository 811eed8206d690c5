/*
 * Calls the Game of a running server directly and checks its answers and small world actions:
 * names, level ranges, player orders, entity references, positions, quests, covenants and
 * followers. Each test builds its own ScopedServer, adds heap objects to the game's lists or
 * passes stack objects by pointer, then reads back results and state. Small subclasses of Player,
 * Covenant and Quest override one virtual each, so a test can fix a level, count a call or choose
 * the wanted item. Covenants are added before their index is used, since players, orders and
 * relations refer to them by that index.
 */
#include "server/ServerTestSupport.h"

#include "core/CommandSystem.h"
#include "server/commands/ServerCommands.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/quests/Quest.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"
#include "support/TestItem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using servertest::ScopedServer;

namespace
{
// Answers the level query with a fixed number and gives 0 for every other stat, so a test can set
// a player's level without any progression.
class LevelledPlayer : public Player
{
public:
    explicit LevelledPlayer(int level) : m_level(level) {}
    int GetStat(int stat) const override { return stat == CharacterStat::Level ? m_level : 0; }

private:
    int m_level;
};

class AdventuringCovenant : public Covenant
{
public:
    void StopSharedAdventure() override { ++stops; }
    int stops = 0;
};
} // namespace

TEST(GameQueriesTest, PlayerLevelRangeRoundsTheMeanHalfUpAndCanLeaveOnePlayerOut)
{
    ScopedServer server;
    Game& game = *server.game;
    // Starting from -1 shows that the call itself writes the zeros expected when no player is
    // present.
    int minimum = -1, average = -1, maximum = -1;
    game.GetPlayerLevelRange(minimum, average, maximum, nullptr);
    EXPECT_EQ(std::vector<int>({minimum, average, maximum}), std::vector<int>({0, 0, 0}));

    auto* host = new LevelledPlayer(9);
    game.AddEntity(host, 0, false);
    game.AddEntity(new LevelledPlayer(3), 0, false);
    game.AddEntity(new LevelledPlayer(4), 0, false);
    // Without the host the levels are 3 and 4, whose mean of 3.5 is reported as 4. With the host
    // 16 / 3 is about 5.33 and gives 5, so the mean is not simply rounded up.
    game.GetPlayerLevelRange(minimum, average, maximum, host);
    EXPECT_EQ(std::vector<int>({minimum, average, maximum}), std::vector<int>({3, 4, 4}));
    game.GetPlayerLevelRange(minimum, average, maximum, nullptr);
    EXPECT_EQ(std::vector<int>({minimum, average, maximum}), std::vector<int>({3, 5, 9})); // 16/3
}

TEST(GameQueriesTest, DisplayNamesCarryTheCovenantOrTheCharactersCalling)
{
    ScopedServer server;
    Game& game = *server.game;
    MonsterType peddler;
    peddler.NpcTitle = "$$Peddler$$";
    Actor vendor;
    vendor.name = "Dee";
    vendor.monsterType = &peddler;
    vendor.npcType = NpcType::VendorWandering;
    vendor.position = WorldPos2(0, 1.0f, 1.0f);
    EXPECT_EQ(game.GetSentientDisplayName(&vendor, false, false, false), "Dee");
    EXPECT_EQ(game.GetSentientDisplayName(&vendor, true, false, false), "Dee ($$Peddler$$)");
    // Only the cell changes here, yet the wandering vendor's own title gives way to the key for
    // its npcType. A Gambler in cell 3 keeps its title in the text form tested below, so the cell
    // alone does not decide it.
    vendor.position.cell = 3;
    EXPECT_EQ(game.GetSentientDisplayName(&vendor, true, false, false), "Dee ($$NpcTypeVendorWandering$$)");
    // With no title to show, the npcType key takes its place for a Gambler, while a OneShot gets
    // no brackets at all.
    peddler.NpcTitle.clear();
    vendor.npcType = NpcType::Gambler;
    EXPECT_EQ(game.GetSentientDisplayName(&vendor, true, false, false), "Dee ($$NpcTypeGambler$$)");
    vendor.npcType = NpcType::OneShot;
    EXPECT_EQ(game.GetSentientDisplayName(&vendor, true, false, false), "Dee");
    EXPECT_EQ(game.GetSentientDisplayName(nullptr, true, false, false), "");

    auto* covenant = new Covenant;
    game.AddCovenant(covenant);
    Player player;
    player.name = "Ann";
    player.covenantIndex = covenant->index;
    EXPECT_EQ(game.GetSentientDisplayName(&player, true, false, false),
              "Ann (" + CovenantBase::GetColoredName(covenant) + ")");
    std::string name;
    game.GetCovenantName(covenant->index, name);
    EXPECT_EQ(name, CovenantBase::GetColoredName(covenant));
}

TEST(GameQueriesTest, TheTextFormMakesOnlyTheNamesSafeAndKeepsTheGamesKeys)
{
    ScopedServer server;
    Game& game = *server.game;
    MonsterType peddler;
    peddler.NpcTitle = "$$Peddler$$";
    Actor vendor;
    vendor.name = "D$$ee";
    vendor.monsterType = &peddler;
    vendor.npcType = NpcType::Gambler;
    vendor.position = WorldPos2(3, 1.0f, 1.0f);
    // The marks are taken out of the name but stay around the title: "D$$ee" becomes "Dee" while
    // "$$Peddler$$" is left whole for later translation.
    EXPECT_EQ(game.GetSentientTextName(&vendor, true, false, true), "Dee ($$Peddler$$)");
    EXPECT_EQ(game.GetSentientTextName(nullptr, true, false, false), "");
    Player player;
    player.name = "A$$nn";
    EXPECT_EQ(game.GetSentientTextName(&player, false, false, false), "Ann");
    // The display form returns the same player's name with its marks intact, so the two forms are
    // not interchangeable where a name goes into text that is searched for keys.
    EXPECT_EQ(game.GetSentientDisplayName(&player, false, false, false), "A$$nn");
}

TEST(GameQueriesTest, PlayerOrdersMatchWhatTheyNameOrAnyAndEndWhenCancelledOrRunOut)
{
    ScopedServer server;
    Game& game = *server.game;
    auto* covenant = new Covenant;
    game.AddCovenant(covenant);
    Player player;
    // The ids are set by hand because these three are never added to the game; orders are matched
    // on the numbers alone.
    player.entityId = 7;
    Actor member;
    member.entityId = 9;
    Actor other;
    other.entityId = 10;
    struct Case
    {
        Game::PlayerOrder order;
        bool forMember;
        bool forOther;
    };
    // The order's values are its kind, player, covenant, member and time left, and -1 accepts
    // anyone. So {0, 7, -1, 9, 1.0f} fits player 7 and member 9 but not the other actor, whose id
    // is 10.
    const Case cases[] = {
        {{0, -1, -1, -1, 1.0f}, true, true},
        {{0, 7, -1, 9, 1.0f}, true, false},
        {{0, 8, -1, -1, 1.0f}, false, false},            // another player's
        {{0, -1, covenant->index + 1, -1, 1.0f}, false, false}, // another covenant's
        {{1, -1, -1, -1, 1.0f}, false, false},           // another kind
        {{0, -1, -1, -1, 0.0f}, false, false},           // no time left
    };
    for (const Case& k : cases)
    {
        game.playerOrders = {k.order};
        EXPECT_EQ(game.HasPlayerOrder(&player, covenant, 0, &member), k.forMember) << k.order.playerId;
        EXPECT_EQ(game.HasPlayerOrder(&player, covenant, 0, &other), k.forOther) << k.order.playerId;
    }
    game.playerOrders = {{0, -1, -1, 9, 5.0f}, {0, -1, -1, 10, 0.5f}};
    game.CancelPlayerOrdersFor(9);
    EXPECT_FALSE(game.HasPlayerOrder(&player, covenant, 0, &member));
    EXPECT_TRUE(game.HasPlayerOrder(&player, covenant, 0, &other));
    // The order left has 0.5 to run, so 0.6 takes it below zero. It must then be gone from the
    // list, not merely stop matching.
    game.UpdatePlayerOrders(0.6f);
    EXPECT_TRUE(game.playerOrders.empty());
}

TEST(GameQueriesTest, AReferenceReadWhileLoadingStaysNullUntilResolved)
{
    ScopedServer server;
    Game& game = *server.game;
    server.game->CreateLevelStates(1);
    auto* target = new Entity;
    target->uniqueId = 77;
    game.AddEntity(target, 0, false);

    MessageBuffer buffer;
    buffer.WriteInt(77);
    buffer.WriteInt(78);
    // Writing moved the position past both numbers, so it goes back to the start before reading.
    buffer.position = 0;
    SafePointer found;
    // Begins with a real target to show that a read made during loading clears the old value at
    // once instead of leaving it until the references are resolved.
    SafePointer missing(target);
    game.ClearEntityReferences(); // loading begins
    game.ReadEntityReference(found, false, buffer);
    game.ReadEntityReference(missing, false, buffer);
    EXPECT_EQ(found.Get(), nullptr);
    EXPECT_EQ(missing.Get(), nullptr);
    // Both waiting ids are looked up now: 77 belongs to target, while nothing carries 78, so that
    // pointer stays null and no error is raised.
    game.ResolveEntityReferences();
    EXPECT_EQ(found.Get(), target);
    EXPECT_EQ(missing.Get(), nullptr);

    buffer.position = 0;
    SafePointer now;
    game.ReadEntityReference(now, false, buffer); // loading is over: at once
    EXPECT_EQ(now.Get(), target);
}

TEST(GameQueriesTest, EdgePositionsKeepToTheirBandAndTheTownPointNearestTheCentreWins)
{
    ScopedServer server;
    // A fixed seed makes the random positions below repeatable from run to run.
    ScopedRandom random(11);
    Game& game = *server.game;
    const float margin = 2.0f * g_gameData->TileSize;
    for (int i = 0; i < 50; ++i)
    {
        const WorldPos2 p = game.GetRandomEdgePosition(2, 0.0f, 1.0f, 0.0f, 0.0f, false);
        EXPECT_EQ(p.cell, 2);
        // The band is one block wide in x, starting two tiles in. In y it runs the whole level
        // height less two tiles at either end.
        EXPECT_GE(p.x, margin);
        EXPECT_LT(p.x, g_gameData->BlockWidth);
        EXPECT_GE(p.y, margin);
        EXPECT_LE(p.y, g_gameData->LevelHeight - margin);
    }
    for (int i = 0; i < 20; ++i)
    {
        const WorldPos2 p = game.GetRandomBorderPosition();
        const float m = 4.0f * g_gameData->TileSize;
        // Exact float comparison works because the expected lines use the same margin arithmetic.
        // One coordinate must sit on a border line four tiles in; the other is free.
        EXPECT_TRUE(p.x == m || p.x == g_gameData->LevelWidth - m || p.y == m || p.y == g_gameData->LevelHeight - m);
    }

    // Without a world the centre counts as unknown: the first point is kept, level 1 points never count.
    game.OfferTownPoint(WorldPos2(1, 5.0f, 5.0f));
    // A cell of -1 means that no town point has been accepted yet.
    EXPECT_EQ(game.closestTownPoint.cell, -1);
    game.OfferTownPoint(WorldPos2(0, 5.0f, 5.0f));
    EXPECT_FLOAT_EQ(game.closestTownPoint.x, 5.0f);
}

TEST(GameQueriesTest, NightControlAndTheItemEffectTable)
{
    ScopedServer server;
    Game& game = *server.game;
    g_gameData->SunriseStart = 6.0f;
    g_gameData->SunsetEnd = 20.0f;
    // Day starts exactly at SunriseStart: 5.5 is still night and 6.0 is not. After SunsetEnd, 20.5
    // is night again.
    for (const auto& [hour, night] : std::vector<std::pair<double, bool>>{{5.5, true}, {6.0, false}, {20.5, true}})
    {
        game.hourOfDay = hour;
        EXPECT_EQ(game.IsNight(), night) << hour;
    }

    auto* player = new Player;
    game.AddEntity(player, 0, false);
    Actor pet;
    // Control is found through the leader: the pet leads back to the player, while the wild actor
    // has no leader and yields null.
    pet.leader = player;
    Actor wild;
    EXPECT_EQ(Game::GetControllingPlayer(&pet), player);
    EXPECT_EQ(Game::GetControllingPlayer(&wild), nullptr);
    EXPECT_TRUE(Game::IsPlayerControlled(&pet));
    EXPECT_FALSE(Game::IsNotableEntity(&wild));
    wild.rarity = 1;
    EXPECT_TRUE(Game::IsNotableEntity(&wild));

    // The fixture lists two slots, two modifiers, one effect and one batch: one pair, logged once.
    testing::internal::CaptureStderr();
    EXPECT_EQ(game.GetItemEffectCount(), 1);
    EXPECT_EQ(game.GetItemEffectCount(), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ItemEffectItemSlot (2)"), std::string::npos) << log;
    // The second search starts one character past the first hit, so finding nothing proves that
    // the repeated count did not log the table again.
    EXPECT_EQ(log.find("ItemEffectItemSlot", log.find("ItemEffectItemSlot") + 1), std::string::npos) << log;
    int slot = -1, batch = -1;
    DatabaseEntry* modifier = nullptr;
    DatabaseEntry* effect = nullptr;
    // Valid indexes run from 0 to the count less one. With a count of 1, index 0 fills the outputs
    // and index 1 returns false.
    ASSERT_TRUE(game.GetItemEffect(0, slot, modifier, effect, batch));
    EXPECT_EQ(batch, 2);
    EXPECT_FALSE(game.GetItemEffect(1, slot, modifier, effect, batch));
}

TEST(GameQueriesTest, StopSharedAdventureStopsTheIssuingPlayersCovenant)
{
    ScopedServer server;
    CommandSystem commands;
    CommandSystem* saved = g_commandSystem;
    // RegisterClientRequests takes no target and works on the global, so the local system has to
    // be installed first for the lookup below to find the request.
    g_commandSystem = &commands;
    RegisterClientRequests();
    auto* covenant = new AdventuringCovenant;
    server.game->AddCovenant(covenant);
    auto* player = new Player;
    player->covenantIndex = covenant->index;
    server.game->AddEntity(player, 0, false);
    server.host.clients.emplace_back();
    ASSERT_NE(commands.Find("stopSharedAdventure"), nullptr);
    // The request names no covenant; it gets there through the issuing player's covenantIndex, and
    // the override counts the call.
    commands.Execute("stopSharedAdventure", CommandSource::ClientLine, &server.host.clients.back(), player);
    EXPECT_EQ(covenant->stops, 1);
    g_commandSystem = saved;
}

namespace
{
class ItemQuest : public Quest
{
public:
    // Compares addresses, not contents. While wanted is null a null item would match, so tests
    // that depend on this set wanted first.
    bool WantsItem(const ItemBase* item) const override { return item == wanted; }
    const ItemBase* wanted = nullptr;
};

// The object is always an ItemQuest, which the static_cast in a later test relies on. Quests are
// appended, so the order of calls fixes their index in worldQuests.
Quest* AddQuest(Game& game, const QuestDefinition* definition, int level, bool held)
{
    auto* quest = new ItemQuest;
    quest->definition = definition;
    quest->level = level;
    quest->takenByPlayer = held;
    game.worldQuests.push_back(quest);
    return quest;
}
} // namespace

TEST(GameQueriesTest, OldQuestsGoLowestFirstButNeverOneAPlayerHolds)
{
    ScopedServer server;
    Game& game = *server.game;
    QuestDefinition old;
    old.ActiveQuest = true;
    old.CanRemoveFromAge = true;
    game.DeleteOldQuestsThreshold = 2;
    game.DeleteOldQuestsLevelDiff = 3;
    game.AddEntity(new LevelledPlayer(10), 0, false);
    Quest* held = AddQuest(game, &old, 1, true);
    AddQuest(game, &old, 4, false);
    AddQuest(game, &old, 7, false); // at most 10 - 3 may go: this one too, once the lower has gone
    game.timers[GameTimer::DeleteOldQuests].armed = true;
    game.timers[GameTimer::DeleteOldQuests].remaining = 0.0f;
    // One call removes one quest. The held quest has the lowest level, 1, but is passed over, so
    // level 4 goes first and level 7 has to wait for the next call.
    game.DeleteOldQuest();
    ASSERT_EQ(game.worldQuests.size(), 3u); // the list keeps its length
    EXPECT_EQ(game.worldQuests[0], held);
    // A removed quest leaves null in its place and the others keep their index, so code that walks
    // worldQuests has to expect null entries.
    EXPECT_EQ(game.worldQuests[1], nullptr);
    game.DeleteOldQuest();
    EXPECT_EQ(game.worldQuests[2], nullptr);
    game.DeleteOldQuest(); // only the held one is left, and fewer than the threshold are active
    EXPECT_EQ(game.worldQuests[0], held);
}

TEST(GameQueriesTest, APickedUpItemAdvancesOnlyOneQuestTheHeldOneFirst)
{
    ScopedServer server;
    Game& game = *server.game;
    QuestDefinition definition;
    TestItem thing;
    const ItemBase* item = &thing;
    // The loose quest is added first, so taking quests in plain list order would advance the wrong
    // one.
    auto* loose = static_cast<ItemQuest*>(AddQuest(game, &definition, 2, false));
    auto* held = static_cast<ItemQuest*>(AddQuest(game, &definition, 2, true));
    for (ItemQuest* quest : {loose, held})
    {
        quest->wanted = item;
        quest->needed = 2;
    }
    EXPECT_TRUE(game.OnQuestItemPickedUp(nullptr, item));
    EXPECT_EQ(held->progress, 1);
    EXPECT_EQ(loose->progress, 0);
    // The held quest needs two, so it takes this item as well and is solved by it.
    EXPECT_TRUE(game.OnQuestItemPickedUp(nullptr, item));
    EXPECT_TRUE(held->solved);
    EXPECT_FALSE(game.OnQuestItemPickedUp(nullptr, nullptr));
}

TEST(GameQueriesTest, CovenantsMeetOnceAndOnlyInvolvedNewsIsSent)
{
    ScopedServer server;
    Game& game = *server.game;
    auto* own = new Covenant;
    auto* stranger = new Covenant;
    auto* far = new Covenant;
    for (Covenant* c : {own, stranger, far})
        game.AddCovenant(c);
    auto* player = new Player;
    player->covenantIndex = own->index;
    game.AddEntity(player, 0, false);
    server.host.clients.emplace_back();
    // Ties the client to the player, so that a message meant for the player ends up in this
    // client's queue.
    server.host.clients.back().playerId = player->entityId;

    // The player's covenant is neither of the two and has met neither, so nothing is sent and the
    // call returns false.
    EXPECT_FALSE(game.SendMsgToInvolvedPlayers(stranger, far, nullptr, "$$War$$", 0));
    game.MeetCovenants(own, stranger);
    EXPECT_EQ(own->GetRelationState(stranger->index), int(CovenantTreaty::Peace));
    EXPECT_EQ(stranger->GetRelationState(own->index), int(CovenantTreaty::Peace));
    // War is set on the stranger's side alone, which lets the second meeting show that it does not
    // reset an existing relation to peace.
    stranger->SetRelationState(own->index, CovenantTreaty::War);
    game.MeetCovenants(own, stranger); // already known: the war stays
    EXPECT_EQ(stranger->GetRelationState(own->index), int(CovenantTreaty::War));
    // The player's covenant is still not one of the two named, but it has met the stranger by now,
    // and that is enough for the news to be sent.
    EXPECT_TRUE(game.SendMsgToInvolvedPlayers(far, stranger, nullptr, "$$War$$", 7));
    const std::vector<std::string> lines = server.host.clients.back().QueuedLines();
    ASSERT_EQ(lines.size(), 1u);
    // The last argument, 7, comes after the text, followed by both covenant indexes in the order
    // they were passed. A single line also shows that the refused message was never queued.
    EXPECT_EQ(lines[0],
              "msg 4 \"$$War$$\" 1 7 " + std::to_string(far->index) + " " + std::to_string(stranger->index));

    auto* other = new Player;
    game.AddEntity(other, 0, false);
    game.DiscoverGateForPlayers(3, player);
    EXPECT_TRUE(player->HasDiscoveredGate(3));
    EXPECT_FALSE(other->HasDiscoveredGate(3));
    // Sharing is a game setting: gate 3 stayed with its finder, while gate 4 reaches the other
    // player too.
    g_gameData->ShouldShareGates = true;
    game.DiscoverGateForPlayers(4, player);
    EXPECT_TRUE(other->HasDiscoveredGate(4));
}

TEST(GameQueriesTest, NeededItemQuestsAnswerForTheirTargetEntryAndLevel)
{
    ScopedServer server;
    Game& game = *server.game;
    QuestDefinition definition;
    Actor trader;
    TestItem offered;
    offered.ItemLevel = 5;
    Quest* quest = AddQuest(game, &definition, 4, false);
    quest->questType = QuestType::NeededItem;
    quest->target = &trader;
    quest->targetEntry = offered.GetEntry(); // no entry on either side: they still pair up
    // A level equal to the quest's is enough: 4 passes against 4, and 3 fails.
    EXPECT_TRUE(game.IsItemSearchedFor(&trader, offered.GetEntry(), 4));
    EXPECT_FALSE(game.IsItemSearchedFor(&trader, offered.GetEntry(), 3)); // below the quest's level
    EXPECT_FALSE(game.IsItemSearchedFor(nullptr, offered.GetEntry(), 4));
    // The offered item has ItemLevel 5, above the quest's 4, and the same entry, so it counts as
    // sought.
    EXPECT_TRUE(game.IsSoughtItemOffered(&offered));
    EXPECT_EQ(game.PickRandomOpenQuest(0.0f), quest);
    // A failed quest stays in the list but no longer counts as open, so both the offer check and
    // the random pick pass over it.
    quest->failed = true;
    EXPECT_FALSE(game.IsSoughtItemOffered(&offered));
    EXPECT_EQ(game.PickRandomOpenQuest(0.0f), nullptr);
}

TEST(GameQueriesTest, OnlyGuardsMoveToTheNewLeaderAndGuardItsPlace)
{
    ScopedServer server;
    Actor oldLeader;
    Actor newLeader;
    newLeader.position = WorldPos2(0, 7.0f, 8.0f);
    Actor guard;
    guard.covenantTask = Actor::kGuardTask;
    Actor porter;
    ASSERT_TRUE(Sentient::AttachFollower(&guard, &oldLeader, -1, false));
    ASSERT_TRUE(Sentient::AttachFollower(&porter, &oldLeader, -1, false));
    // The move updates both ends: the guard's leader and the follower lists of the old and new
    // leader. The guard also takes the new leader's position as its post, while the porter, which
    // lacks the guard task, stays.
    server.game->TransferGuardFollowers(&oldLeader, &newLeader);
    EXPECT_EQ(guard.GetLeader(), &newLeader);
    EXPECT_FLOAT_EQ(guard.guardPosition.x, 7.0f);
    EXPECT_EQ(porter.GetLeader(), &oldLeader);
    EXPECT_EQ(oldLeader.followers.size(), 1u);
    EXPECT_EQ(newLeader.followers.size(), 1u);
}

TEST(GameQueriesTest, AUniqueMonsterPlacedAfterAnOrdinaryTypeIsSpottedByAWorldQuest)
{
    // The text supplies the quest entry that the spotting code looks up by name, and the last
    // checks expect that same name.
    ScopedServer server("QuestUniqueMonsterSpottedAnyLevel\n{\n\tType Quest\n}\n");
    Game& game = *server.game;
    std::vector<const DatabaseEntry*> made;
    Quest quest;
    // Stands in for quest creation: it records the chosen entry and returns the local quest, so
    // the test can see which monster becomes its target.
    game.createQuest = [&](const DatabaseEntry* entry, Quest*) {
        made.push_back(entry);
        return &quest;
    };
    MonsterType ordinary, unique;
    unique.Rarity = MonsterType::kFirstUniqueRarity;
    Actor monster;
    game.OnMonsterPlaced(nullptr, &monster, false); // no type: nothing
    monster.monsterType = &ordinary;
    game.OnMonsterPlaced(nullptr, &monster, false);
    EXPECT_TRUE(made.empty());
    monster.monsterType = &unique;
    game.OnMonsterPlaced(&unique, &monster, false); // it was unique before
    EXPECT_TRUE(made.empty());
    // Only the change from an ordinary to a unique type creates a quest. The call above had the
    // same unique monster but a type that was already unique, and made none.
    game.OnMonsterPlaced(&ordinary, &monster, false);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->Name(), "QuestUniqueMonsterSpottedAnyLevel");
    EXPECT_EQ(quest.target.GetAs<Actor>(), &monster);
    game.OnMonsterPlaced(nullptr, nullptr, false);
    EXPECT_EQ(made.size(), 1u);
}
