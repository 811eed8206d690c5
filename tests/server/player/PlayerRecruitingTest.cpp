#include "server/player/Player.h"

#include "server/ServerTestSupport.h"

#include "gamedata/GameData.h"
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
        server.game->MaxAdventureGroupSize = 1;
        covenant = new PlayerCovenant;
        server.game->AddCovenant(covenant);
        player = new Player;
        server.game->AddEntity(player, 0, false);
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
        std::function<void(Recruiter&)> prepare;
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
        const int before = int(r.server.host.clients.front().QueuedLines().size());
        EXPECT_FALSE(r.player->RecruitNpc(r.npc, c.joinParty)) << c.what;
        EXPECT_EQ(r.covenant->members.size(), members) << c.what;
        EXPECT_EQ(r.npc->GetLeader(), nullptr) << c.what;
        const std::vector<std::string> lines = r.server.host.clients.front().QueuedLines();
        if (c.refusal)
        {
            ASSERT_EQ(int(lines.size()), before + 1) << c.what;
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
        EXPECT_EQ(r.npc->GetLeader(), joinParty ? r.player : nullptr);
        EXPECT_EQ(r.Keys(), std::vector<std::string>{"RecruitXAdded"});
    }
}
