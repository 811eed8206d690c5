/*
 * Pins down three stages of a Player's life: the values it is constructed with, how its mode flags
 * are read and written, and what its destruction does to the world around it. The first two tests
 * query a Player on the stack that is never added to a game. The last one lets a heap-allocated
 * player go out of scope, then inspects the quest and gates that outlive it.
 */
#include "server/player/Player.h"

#include "server/ServerTestSupport.h"

#include "gamedata/QuestDefinition.h"
#include "server/entities/Gate.h"
#include "server/entities/Inventory.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A world quest that counts how often it was declined.
class CountingQuest : public Quest
{
public:
    // Overrides the base behaviour, so a decline leaves nothing behind but the count the test
    // reads.
    void Decline() override { ++declines; }
    int declines = 0;
};
} // namespace

TEST(PlayerTest, ANewPlayerStartsWithEmptyRecordsSlotsAndFlags)
{
    servertest::ScopedServer server;
    Player player;
    for (int stat = 0; stat < Player::kFunStatCount; ++stat)
    {
        // These three start at -1 instead of 0, so an unset record can be told apart from a stored
        // 0.
        const bool none = stat == CharacterFunStat::StrongestMonsterDefeated ||
                          stat == CharacterFunStat::StrongestMonsterKilledBy ||
                          stat == CharacterFunStat::WeakestMonsterKilledBy;
        EXPECT_EQ(player.GetFunStat(stat), none ? -1 : 0) << stat;
    }
    EXPECT_EQ(player.petStance, 1);
    EXPECT_EQ(player.boundGateLevel, -1);
    EXPECT_EQ(player.tradeConfirmedVersion, -1);
    EXPECT_EQ(player.currentLevel, -1);
    EXPECT_EQ(player.collisionMask, CollisionMask::Player);
    for (int slot = 0; slot < Player::kQuestSlots; ++slot)
    {
        const Quest* quest = player.GetQuestSlot(slot);
        ASSERT_NE(quest, nullptr);
        EXPECT_TRUE(quest->isPlayerCopy);
        EXPECT_FALSE(Player::IsSlotLive(quest));
    }
    // An index past the slots yields null. The loop above found every slot non-null, so
    // kQuestSlots can be at most 10.
    EXPECT_EQ(player.GetQuestSlot(10), nullptr);
    ASSERT_EQ(player.playerFlags.size(), std::size_t(Player::kFlagCount));
    for (int flag = 0; flag < Player::kFlagCount; ++flag)
        EXPECT_FALSE(player.HasPlayerFlag(flag));
    EXPECT_FALSE(player.HasPlayerFlag(108));
    // The loot window and its bags are never the player's own storage.
    for (int group = InventoryGroupIndex::Loot; group <= InventoryGroupIndex::LootBag8; ++group)
        EXPECT_TRUE(player.GetServerInventory()->InventoryBase::GetGroup(group)->borrowed) << group;
    // The counterpart of the loop above: this group is not marked as borrowed.
    EXPECT_FALSE(player.GetServerInventory()->InventoryBase::GetGroup(InventoryGroupIndex::House)->borrowed);
}

TEST(PlayerTest, ModeFlagsAnswerTheModeQueries)
{
    Player player;
    const struct
    {
        int flag;
        bool (Player::*query)() const;
    } cases[] = {{Player::kFlagCursed, &Player::IsCursedMode},     {Player::kFlagUnlucky, &Player::IsUnluckyMode},
                 {Player::kFlagPoverty, &Player::IsPovertyMode},   {Player::kFlagBareBones, &Player::IsBareBonesMode},
                 {Player::kFlagNoLife, &Player::IsNoLifeMode},     {Player::kFlagFragile, &Player::IsFragileMode},
                 {Player::kFlagClumsy, &Player::IsClumsyMode},     {Player::kFlagPrimaDonna, &Player::IsPrimaDonnaMode},
                 {Player::kFlagHardcore, &Player::IsHardcoreMode}, {Player::kFlagSemiHardcore, &Player::IsSemiHardcore},
                 {Player::kFlagFamily, &Player::IsFamily},         {Player::kFlagLonerChallenge, &Player::IsLonerChallenge}};
    // Each flag is cleared before the next pair is tried, so only one is set at a time and a query
    // that turns true must be reading its own flag.
    for (const auto& c : cases)
    {
        EXPECT_FALSE((player.*c.query)()) << c.flag;
        player.SetPlayerFlag(c.flag, true);
        EXPECT_TRUE((player.*c.query)()) << c.flag;
        player.SetPlayerFlag(c.flag, false);
    }
    player.SetPlayerFlag(-1, true);
    player.SetPlayerFlag(108, true);
    // The vector keeps its size, so setting a flag with either of these ids must not grow it.
    EXPECT_EQ(player.playerFlags.size(), std::size_t(Player::kFlagCount));
}

TEST(PlayerTest, GoingAwayDeclinesLiveSlotsAndClosesBothGatePairs)
{
    servertest::ScopedServer server;
    auto* world = new CountingQuest;
    // Four entries make index 3 valid; the other three stay null.
    server.game->worldQuests.assign(4, nullptr);
    server.game->worldQuests[3] = world;
    QuestDefinition definition;
    Gate* gates[4] = {new Gate, new Gate, new Gate, new Gate};
    for (Gate* gate : gates)
        server.game->AddEntity(gate, 0, false);
    {
        // The unique_ptr owns this player, which is never added to the game, so the closing brace
        // of this block destroys it and triggers the cleanup under test.
        auto player = std::make_unique<Player>();
        // A slot refers to its world quest by index and counts as live only with a definition, so
        // slot 4 leads to worldQuests[3].
        player->GetQuestSlot(4)->index = 3;
        player->GetQuestSlot(4)->definition = &definition;
        player->GetQuestSlot(5)->index = 2; // no definition: a free slot
        player->raidGateOut = gates[0];
        player->raidGateBack = gates[1];
        player->playerGateOut = gates[2];
        player->playerGateBack = gates[3];
    }
    // Exactly one decline: slot 4 reaches the quest once, and the free slot 5 adds nothing.
    EXPECT_EQ(world->declines, 1);
    // The gates are marked for deletion rather than freed at once, which is why their pointers can
    // still be read here.
    for (Gate* gate : gates)
        EXPECT_TRUE(gate->IsDeletePending());
}
