/*
 * Checks what the game does around a player who joins, leaves, is resurrected or finds a key, and
 * also how a warp is confirmed and the guide dismissed. TwoPlayers sets up Ann on client 0 and Bo
 * on client 1; the tests call the game directly and compare inventories, levels, points and queued
 * lines. No connect message is involved, so PlayerJoined can be called for a player who is already
 * in the world, even twice. The rules under test are switched through g_gameData.
 */
#include "server/entities/ItemTestSupport.h"

#include "content/Database.h"
#include "core/CommandSystem.h"
#include "gamedata/QuestDefinition.h"
#include "server/ServerTestSupport.h"
#include "server/commands/ServerCommands.h"
#include "server/creatures/Actor.h"
#include "server/entities/ItemGround.h"
#include "server/quests/Quest.h"
#include "world/level/Level.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The entry that Key() looks up by name, so the name on its first line and the one in Key() must
// stay the same.
constexpr const char* kKeyEntry = "KeyGold\n{\n\tType Item\n\tKeyName Gold\n\tPickupText KeyFound\n}\n";

// Two players, each with its connection over the loopback queue; Ann's connection name carries the
// characters a line must never take raw.
struct TwoPlayers
{
    TwoPlayers()
    {
        other = world.w.Make<Player>("ClassFixture");
        itemtest::Groups(other);
        world.w.server.host.clients.resize(2);
        world.w.server.host.clients[0].name = "Ann\"$$Boss$$";
        world.w.server.host.clients[1].name = "Bo";
        // Links the second connection to Bo's entity.
        world.w.server.host.clients[1].playerId = other->entityId;
        // Start 36 and count 2 make slots 36 and 37 the key slots; the slot lists expected below
        // rest on these two numbers.
        g_gameData->InventoryKeysStart = 36;
        g_gameData->InventoryNumKeys = 2;
    }
    Game& game() { return *world.w.server.game; }
    Player* ann() { return world.player; }
    std::vector<std::string> Lines(int client) { return world.w.server.host.clients[std::size_t(client)].QueuedLines(); }
    static bool Has(const std::vector<std::string>& lines, const std::string& part)
    {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    Item* Key()
    {
        // The item belongs to whoever receives it: an inventory slot, an item on the ground or, in
        // one test, a unique_ptr.
        auto* key = new Item;
        key->SetEntryByName("KeyGold");
        return key;
    }
    // The slots of the player's main group that hold an item.
    static std::vector<int> Filled(Player* player)
    {
        std::vector<int> slots;
        const InventoryGroup* main = player->GetInventory()->GetGroup(InventoryGroupIndex::Main);
        // Slots come in rising order, so a result can be compared with a plain list such as {3,
        // 36}.
        for (int slot = 0; slot < main->GetSlotCount(); ++slot)
            if (main->GetItem(slot))
                slots.push_back(slot);
        return slots;
    }

    itemtest::PlayerWorld world{kKeyEntry};
    Player* other = nullptr;
};
} // namespace

TEST(GameJoinTest, JoinsAreToldOnlyWhenNetworkedLeavesAlwaysAndNamesStaySafe)
{
    TwoPlayers t;
    t.game().PlayerJoined(t.ann());
    EXPECT_FALSE(TwoPlayers::Has(t.Lines(1), "PlayerJoinedGame"));
    t.world.w.server.host.m_networked = true;
    t.game().PlayerJoined(t.ann());
    // The name Ann"$$Boss$$ comes out as Ann'Boss: the quote, which would end the quoted text
    // early, becomes an apostrophe, and both "$$" marks are gone. The "@@" after it is part of the
    // line, as Bo's shows below.
    for (int client : {0, 1})
        EXPECT_TRUE(TwoPlayers::Has(t.Lines(client), "msg 8 \"$$PlayerJoinedGame~<Ann'Boss@@>~$$\" 1 0 -1 -1"))
            << client;
    t.world.w.server.host.m_networked = false;
    // Networking is off again, yet both clients are told, the one who leaves included.
    t.game().PlayerLeft(t.other);
    for (int client : {0, 1})
        EXPECT_TRUE(TwoPlayers::Has(t.Lines(client), "msg 8 \"$$PlayerLeftGame~<Bo@@>~$$\" 1 0 -1 -1")) << client;
    t.game().PlayerLeft(nullptr); // nobody: nothing
}

TEST(GameJoinTest, AJoinerFindsTheTownAtItsLevelAndTheOthersKeysInItsKeySlots)
{
    TwoPlayers t;
    Actor* npc = t.world.w.Make<Actor>("ClassFixture");
    // Three level-ups put Ann above the town character, which the check on the levels below
    // confirms.
    for (int i = 0; i < 3; ++i)
        t.ann()->LevelUp(false);
    // Joined after Ann's level-ups, which raise the town's characters themselves.
    t.game().townNpcs.assign(2, SafePointer()); // the second slot is empty
    t.game().townNpcs[0] = npc;
    const int level = t.ann()->GetStat(CharacterStat::Level);
    // Without this gap the later comparison could hold although the join had raised nobody.
    ASSERT_GT(level, npc->GetStat(CharacterStat::Level));

    // Bo carries a key in an ordinary slot and one in a key slot; with sharing on, Ann gets copies of
    // both, into her key slots only.
    InventoryGroup* bo = t.other->GetInventory()->GetGroup(InventoryGroupIndex::Main);
    bo->SetSlot(3, t.Key(), false, false);
    bo->SetSlot(36, t.Key(), false, false);
    g_gameData->ShouldShareKeys = true;
    ASSERT_EQ(TwoPlayers::Filled(t.other), (std::vector<int>{3, 36}));
    ASSERT_TRUE(bo->GetItem(3)->HasKeyNames());
    t.game().PlayerJoined(t.ann());
    EXPECT_EQ(npc->GetStat(CharacterStat::Level), level);
    // Two copies fill both key slots. The one from Bo's ordinary slot 3 does not land in Ann's
    // slot 3.
    EXPECT_EQ(TwoPlayers::Filled(t.ann()), (std::vector<int>{36, 37}));
    EXPECT_EQ(t.ann()->GetInventory()->GetGroup(InventoryGroupIndex::Main)->GetItem(36)->GetEntryName(), "KeyGold");

    // A lower player changes nothing; without sharing a joiner gets no keys.
    g_gameData->ShouldShareKeys = false;
    t.game().PlayerJoined(t.other);
    EXPECT_EQ(npc->GetStat(CharacterStat::Level), level);
    EXPECT_EQ(TwoPlayers::Filled(t.other), (std::vector<int>{3, 36}));

    // A key picked up later is still copied, with its message; with the key slots full it is dropped.
    std::unique_ptr<Item> found(t.Key());
    // Emptied first, so that any line found after the call is the message about this key.
    t.world.w.server.host.clients[1].commands.Clear();
    // The game hands out copies and found stays with the test, which is why the same item can be
    // offered again below.
    t.game().GiveKeyToOtherPlayers(t.ann(), found.get());
    EXPECT_EQ(TwoPlayers::Filled(t.other), (std::vector<int>{3, 36, 37}));
    EXPECT_FALSE(t.Lines(1).empty());
    // Bo's slots 36 and 37 are both taken by now, so this copy has nowhere to go.
    t.game().GiveKeyToOtherPlayers(t.ann(), found.get());
    EXPECT_EQ(TwoPlayers::Filled(t.other), (std::vector<int>{3, 36, 37}));
    EXPECT_EQ(TwoPlayers::Filled(t.ann()), (std::vector<int>{36, 37})); // never to the finder
}

TEST(GameJoinTest, AKeyFoundOnTheGroundReachesTheOtherPlayersOnlyWhenKeysAreShared)
{
    TwoPlayers t;
    // Ann picks up one key in each pass, first with sharing off and then on: she ends with two
    // keys and Bo with one.
    for (const bool share : {false, true})
    {
        g_gameData->ShouldShareKeys = share;
        auto* ground = new ItemGround;
        // Placed where Ann stands, so that distance cannot prevent the pickup.
        ground->position = t.ann()->position;
        ItemGround::AttachItem(ground, t.Key());
        ASSERT_GE(t.game().AddEntity(ground, 0, false), 0);
        t.ann()->PickUp(ground->entityId);
    }
    EXPECT_EQ(TwoPlayers::Filled(t.ann()), (std::vector<int>{36, 37}));
    EXPECT_EQ(TwoPlayers::Filled(t.other), (std::vector<int>{36})); // the second find only
}

TEST(GameJoinTest, AJoinerKnowsTheTownsGateAndTheFirstGateBeyondItOnly)
{
    TwoPlayers t;
    servertest::ScopedLevelTable levels(5);
    // Gates stand on levels 0, 2 and 4. The joiner learns the town's 0 and the next one, 2, while
    // 4 stays unknown.
    for (int level : {0, 2, 4})
        levels.world.GetLevel(level)->hasSpawnGate = true;
    t.ann()->knownGates.Clear(); // rebuilt from this world at its first use
    t.game().PlayerJoined(t.ann());
    std::vector<int> known;
    for (const auto& record : t.ann()->knownGates.Records())
        if (record->known)
            known.push_back(record->level);
    EXPECT_EQ(known, (std::vector<int>{0, 2})) << "the town's record comes first: the next one is beyond it";
}

TEST(GameJoinTest, AResurrectionCostsTheCloneFeeByLevelAndRaisesFear)
{
    TwoPlayers t;
    g_gameData->CloneCostBase = 500.0f;
    g_gameData->CloneCostPerLevel = 100.0f;
    g_gameData->FearChangePlayerResurrected = -2.0f;
    ASSERT_EQ(t.ann()->GetStat(CharacterStat::Level), 1);
    t.game().OnResurrected(t.ann());
    EXPECT_FLOAT_EQ(t.game().economicPoints, -500.0f); // level 1: exactly the base
    EXPECT_FLOAT_EQ(t.game().fearPoints, -2.0f);
    t.ann()->LevelUp(false);
    t.ann()->LevelUp(false);
    t.game().OnResurrected(t.ann());
    // The fee is the base plus the per-level cost for each level above the first: at level 3 that
    // is 500 + 2 * 100 = 700, on top of the 500 already paid.
    EXPECT_FLOAT_EQ(t.game().economicPoints, -500.0f - 700.0f);
    Actor* npc = t.world.w.Make<Actor>("ClassFixture");
    t.game().OnResurrected(npc); // no fee for characters
    EXPECT_FLOAT_EQ(t.game().economicPoints, -1200.0f);
}

TEST(GameJoinTest, AResurrectedPlagueVictimCatchesThePlagueAgainWhileItRuns)
{
    TwoPlayers t;
    QuestDefinition plague;
    plague.StatusEffect = g_database->FindEntry("EffectPlusMaxPower");
    // With no effect to look for, the checks below would prove nothing.
    ASSERT_NE(plague.StatusEffect, nullptr);
    auto* quest = new Quest;
    quest->questType = QuestType::Plague;
    quest->definition = &plague;
    QuestVictim victim;
    // Ann alone is listed as a victim, so Bo's resurrection serves as the counterexample.
    victim.sentient = t.ann();
    quest->victims.push_back(victim);
    t.game().worldQuests.push_back(quest);
    t.game().OnResurrected(t.other);
    EXPECT_FALSE(t.other->HasStatusEffectOfDefinition(plague.StatusEffect)) << "not a victim";
    t.game().OnResurrected(t.ann());
    EXPECT_TRUE(t.ann()->HasStatusEffectOfDefinition(plague.StatusEffect));
    // Taken off again, so that the effect could return only through the next resurrection.
    t.ann()->RemoveStatusEffectsByEntry(plague.StatusEffect, true);
    quest->solved = true; // over: nothing comes back
    t.game().OnResurrected(t.ann());
    EXPECT_FALSE(t.ann()->HasStatusEffectOfDefinition(plague.StatusEffect));
    // The quest leaves the list before it is deleted, so the game keeps no dead pointer, and it
    // lets go of the definition, which is a local of this test.
    t.game().worldQuests.pop_back();
    quest->definition = nullptr;
    delete quest;
}

TEST(GameJoinTest, AWarpConfirmFartherThanHalfAUnitKeepsTheWarpPending)
{
    TwoPlayers t;
    CommandSystem commands;
    CommandSystem* saved = g_commandSystem;
    g_commandSystem = &commands;
    RegisterClientRequests();
    ASSERT_NE(commands.Find("WarpConfirm"), nullptr);
    ServerClient& ann = t.world.w.server.host.clients[0];
    t.world.w.server.host.WarpPlayer(ann, 2, 10.25f, -3.0f);
    struct Case
    {
        const char* line;
        bool pending;
    };
    // The warp went to (10.25, -3.0). The first answer is 0.65 off in x and the second 0.6 off in
    // y, so both leave it pending; the third is off by 0.05 and 0.1 and completes it. That one has
    // to come last, because it ends the warp the others are measured against.
    for (const Case& c : {Case{"WarpConfirm 2 10.9 -3.0", true}, Case{"WarpConfirm 2 10.2 -2.4", true},
                          Case{"WarpConfirm 2 10.2 -3.1", false}})
    {
        commands.Execute(c.line, CommandSource::ClientLine, &ann, t.ann());
        EXPECT_EQ(ann.warpPending, c.pending) << c.line;
    }
    g_commandSystem = saved;
}

TEST(GameJoinTest, TheEndOfTheTutorialSendsTheGuideAway)
{
    TwoPlayers t;
    Actor* guide = t.world.w.Make<Actor>("ClassFixture");
    t.game().guide = guide;
    t.game().EndTutorial(true);
    EXPECT_EQ(t.game().guide.GetAs<Entity>(), nullptr);
    t.game().EndTutorial(false); // no guide any more: nothing
}
