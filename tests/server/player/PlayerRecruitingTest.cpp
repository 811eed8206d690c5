/*
 * Checks how a player recruits NPCs into its covenant and party, and how its quest slots take,
 * refuse and give up quests. Recruiter builds the common scene: a covenant with small limits, its
 * leading player, one connection and a free NPC. Tests change a single condition of that scene,
 * call the player, and then compare covenant members, the NPC's leader, quest slots and the
 * message keys. Since limits and flags are changed in place, each case or loop pass builds its own
 * Recruiter. The quest tests fill slots and the world's list by hand, so they must keep a quest's
 * index equal to its place in that list.
 */
#include "server/player/Player.h"

#include "server/ServerTestSupport.h"

#include "gamedata/GameData.h"
#include "gamedata/QuestDefinition.h"
#include "server/quests/Quest.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// A player leading its covenant with one connection, and an NPC that nobody leads.
struct Recruiter
{
    Recruiter()
    {
        g_gameData->MaxRecruits = 2;
        // One follower fits: the joinParty case succeeds with 1, while 0 is the value that makes
        // the party full.
        server.game->MaxAdventureGroupSize = 1;
        covenant = new PlayerCovenant;
        server.game->AddCovenant(covenant);
        player = new Player;
        server.game->AddEntity(player, 0, false);
        // The index is read after AddCovenant. Membership by index and leadership by pointer are
        // separate, and both are set here.
        player->covenantIndex = covenant->index;
        covenant->leader = player;
        npc = Npc();
        server.host.clients.emplace_back();
        server.host.clients.back().playerId = player->entityId;
    }
    Actor* Npc()
    {
        auto* actor = new Actor;
        server.game->AddEntity(actor, 0, false);
        return actor;
    }
    // Reads the queue without clearing it, so keys pile up during a test. That is why later checks
    // look at the last key or compare line counts.
    std::vector<std::string> Keys() { return servertest::MsgKeys(server.host.clients.front().QueuedLines()); }

    servertest::ScopedServer server;
    PlayerCovenant* covenant = nullptr;
    Player* player = nullptr;
    Actor* npc = nullptr;
};
} // namespace

TEST(PlayerRecruitingTest, RefusalsLeaveTheNpcFree)
{
    const struct
    {
        const char* what;
        // Runs on a fresh Recruiter and spoils exactly one condition, so that a refusal has one
        // possible cause.
        std::function<void(Recruiter&)> prepare;
        // True only in the party row, where the NPC's place as a follower is what gets refused.
        bool joinParty;
        const char* refusal; // none: refused without a word
    } cases[] = {
        {"no covenant", [](Recruiter& r) { r.player->covenantIndex = -1; }, false, nullptr},
        {"in a covenant already", [](Recruiter& r) { r.npc->covenantIndex = r.covenant->index; }, false, nullptr},
        {"a loner", [](Recruiter& r) { r.player->SetPlayerFlag(Player::kFlagLonerChallenge, true); }, false,
         "LonerChallengeWarning"},
        {"a family", [](Recruiter& r) { r.player->SetPlayerFlag(Player::kFlagFamily, true); }, false,
         "FamilyRecruitWarning"},
        {"no room in the covenant",
         [](Recruiter& r) {
             // Two spare actors use up MaxRecruits = 2, which makes r.npc the third.
             r.player->RecruitNpc(r.Npc(), false);
             r.player->RecruitNpc(r.Npc(), false);
             r.Keys();
         },
         false, "AlreadyHaveMaxCovenantRecruits"},
        {"no room in the party", [](Recruiter& r) { r.server.game->MaxAdventureGroupSize = 0; }, true,
         "AlreadyHaveMaxPartySize"},
    };
    for (const auto& c : cases)
    {
        Recruiter r;
        c.prepare(r);
        const std::size_t members = r.covenant->members.size();
        // Taken after prepare, because filling the covenant queues messages too; only lines beyond
        // this count belong to the attempt.
        const int before = int(r.server.host.clients.front().QueuedLines().size());
        EXPECT_FALSE(r.player->RecruitNpc(r.npc, c.joinParty)) << c.what;
        EXPECT_EQ(r.covenant->members.size(), members) << c.what;
        EXPECT_EQ(r.npc->GetLeader(), nullptr) << c.what;
        const std::vector<std::string> lines = r.server.host.clients.front().QueuedLines();
        if (c.refusal)
        {
            // An assertion, since lines.back() below needs at least one line.
            ASSERT_EQ(int(lines.size()), before + 1) << c.what;
            // The key is matched with its $$ marks, so a longer key that merely contains it does
            // not pass.
            EXPECT_NE(lines.back().find(std::string("$$") + c.refusal + "$$"), std::string::npos) << lines.back();
        }
        else
            EXPECT_EQ(int(lines.size()), before) << c.what;
    }
}

TEST(PlayerRecruitingTest, ARecruitJoinsTheCovenantAndThePartyWhenAsked)
{
    for (const bool joinParty : {false, true})
    {
        Recruiter r;
        ASSERT_TRUE(r.player->RecruitNpc(r.npc, joinParty));
        EXPECT_EQ(r.npc->GetCovenant(), r.covenant);
        ASSERT_EQ(r.covenant->members.size(), 1u);
        EXPECT_EQ(r.covenant->members[0].Get(), r.npc);
        // Joining the covenant and following are separate results: without joinParty the recruit
        // is a member with no leader.
        EXPECT_EQ(r.npc->GetLeader(), joinParty ? r.player : nullptr);
        EXPECT_EQ(r.Keys(), std::vector<std::string>{"RecruitXAdded"});
    }
}

TEST(PlayerRecruitingTest, AFullCovenantRefusesEvenWithRoomInTheParty)
{
    Recruiter r;
    // A party of 4 rules out the party limit as the cause of the refusal.
    r.server.game->MaxAdventureGroupSize = 4;
    ASSERT_TRUE(r.player->RecruitNpc(r.Npc(), false));
    ASSERT_TRUE(r.player->RecruitNpc(r.Npc(), false));
    r.Keys();
    EXPECT_FALSE(r.player->RecruitNpc(r.npc, true));
    EXPECT_EQ(r.Keys().back(), "AlreadyHaveMaxCovenantRecruits");
    // The covenant's refusal must also stop the party step; an NPC that follows without being a
    // member would be a half-done recruit.
    EXPECT_EQ(r.npc->GetLeader(), nullptr);
}

TEST(PlayerRecruitingTest, AnInvitedMemberFollowsFromAfarOnItsLevelButNotFromAnother)
{
    for (const bool otherLevel : {false, true})
    {
        Recruiter r;
        servertest::ScopedLevelTable levels(2);
        r.player->position = WorldPos2(0, 100.0f, 100.0f);
        ASSERT_TRUE(r.player->RecruitNpc(r.npc, false));
        // Both cases keep 600 units between the two on the x axis, so the level is the one
        // difference.
        r.npc->position = WorldPos2(otherLevel ? 1 : 0, 700.0f, 100.0f);
        // The first argument is the place in the covenant's member list; the NPC is its sole
        // member, at 0.
        r.player->Invite(0, 4);
        EXPECT_EQ(r.npc->GetLeader(), otherLevel ? nullptr : r.player) << otherLevel;
        if (otherLevel)
            EXPECT_EQ(r.Keys().back(), "NpcTooFar");
        r.player->Invite(5, 4); // no such member: nothing
        // Also called where the invitation was refused: removing an NPC that does not follow must
        // leave its leader null.
        r.player->RemoveNpc(r.npc);
        EXPECT_EQ(r.npc->GetLeader(), nullptr);
    }
}

TEST(PlayerRecruitingTest, TheQuestSlotsCountWhatTheyHoldAndRefuseAnEleventh)
{
    Recruiter r;
    EXPECT_EQ(r.player->CountUsedQuestSlots(), 0);
    EXPECT_EQ(r.player->FindFreeQuestSlot(), 0);
    // Static, so the pointers kept in the slots outlive no definition.
    static QuestDefinition definition;
    for (int slot = 0; slot < Player::kQuestSlots; ++slot)
    {
        Quest* q = r.player->GetQuestSlot(slot);
        ASSERT_NE(q, nullptr);
        // Indices from 100 up stay clear of the world quest added below, whose index is its place
        // in a short list. Otherwise that quest could pass as already held.
        q->index = 100 + slot;
        q->definition = &definition;
    }
    EXPECT_EQ(r.player->CountUsedQuestSlots(), Player::kQuestSlots);
    EXPECT_FALSE(r.player->HasFreeQuestSlot());
    // Another kind of quest than the slots hold: one kind at a time is the quest's own refusal.
    static QuestDefinition otherKind;
    otherKind.RequiresEmptySlotType = ItemSlotType::None; // a plain quest: nothing to hand over first
    auto* world = new Quest;
    world->definition = &otherKind;
    r.server.game->worldQuests.push_back(world);
    // Set after push_back: the index has to be the quest's position, as lookups go by it.
    world->index = int(r.server.game->worldQuests.size()) - 1;
    EXPECT_EQ(r.player->AcceptQuest(world->index, 0), nullptr);
    EXPECT_EQ(r.Keys().back(), "FullQuestSlots");
    // An index of -1 is enough to free a slot, even though its definition is still set.
    r.player->GetQuestSlot(3)->index = -1; // a free slot again
    Quest* taken = r.player->AcceptQuest(world->index, 0);
    // The freed slot 3 is the only one open, so the quest must land there.
    ASSERT_EQ(taken, r.player->GetQuestSlot(3));
    const std::size_t lines = r.server.host.clients.front().QueuedLines().size();
    EXPECT_EQ(r.player->AcceptQuest(world->index, 0), nullptr); // already held: nothing said
    EXPECT_EQ(r.server.host.clients.front().QueuedLines().size(), lines);
}

// A solved quest of another type turned in by its holder is paid and leaves the world's list and
// the holder's slot; one the player does not hold stays.
TEST(PlayerRecruitingTest, ASolvedQuestTurnedInByItsHolderLeavesTheWorld)
{
    for (const bool held : {false, true})
    {
        Recruiter r;
        static QuestDefinition definition;
        auto* world = new Quest;
        world->definition = &definition;
        world->solved = true;
        world->level = 0;
        r.server.game->worldQuests.push_back(world);
        const int index = int(r.server.game->worldQuests.size()) - 1;
        world->index = index;
        if (held)
        {
            // Holding a quest means a slot with its index; writing it here skips the acceptance
            // rules, which are not under test.
            r.player->GetQuestSlot(0)->index = index;
            r.player->GetQuestSlot(0)->definition = &definition;
        }
        r.player->TurnInQuest(index);
        // Held: GetQuest finds nothing, true equals true. Not held: the quest is still found,
        // false equals false.
        EXPECT_EQ(r.server.game->GetQuest(index) == nullptr, held) << held;
        // Negative in both passes: the slot was either emptied by turning in or never filled.
        EXPECT_EQ(r.player->FindQuestSlot(index) >= 0, false) << held;
    }
}

TEST(PlayerRecruitingTest, ARecruitQuestIsTurnedInOnlyByAPlayerWhoHoldsIt)
{
    for (const bool held : {false, true})
    {
        Recruiter r;
        static QuestDefinition definition;
        auto* world = new Quest;
        world->definition = &definition;
        world->questType = 9;
        world->solved = true;
        r.server.game->worldQuests.push_back(world);
        world->index = int(r.server.game->worldQuests.size()) - 1;
        if (held)
        {
            r.player->GetQuestSlot(0)->index = world->index;
            r.player->GetQuestSlot(0)->definition = &definition;
        }
        // The player recruits whoever it is interacting with, so this has to be set before
        // TurnInQuest.
        r.player->interactionActor = r.npc;
        r.player->TurnInQuest(world->index);
        // Without the quest in a slot the turn-in does nothing, and the NPC stays outside the
        // covenant.
        EXPECT_EQ(r.npc->GetCovenant(), held ? r.covenant : nullptr) << held;
    }
}
