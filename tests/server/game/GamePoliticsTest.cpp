#include "server/game/StarterWorldGame.h"

#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "server/FactionSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/CovenantNews.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

using covenanttest::Mentions;
using servertest::StarterWorldGame;

namespace
{
// The started starter world with a player who hears the news.
struct PoliticsWorld : servertest::StartedStarterWorld
{
    PoliticsWorld()
    {
        player = new Player;
        server.game->AddEntity(player, 0, true);
        server.host.clients.resize(1);
        server.host.clients[0].playerId = player->entityId;
        for (Covenant* c : server.game->covenants)
            if (auto* ai = dynamic_cast<ActorCovenant*>(c); ai && !ai->eliminated)
                ai_.push_back(ai);
    }

    std::vector<std::string> News() { return covenanttest::TakeLines(server.host.clients[0]); }

    Player* player = nullptr;
    std::vector<ActorCovenant*> ai_;
};
} // namespace

class GamePoliticsTest : public worldtest::StarterWorldTest
{
};

TEST_F(GamePoliticsTest, WithEverySlotLiveNoCovenantIsFoundedOrSplitOff)
{
    PoliticsWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_FALSE(w.ai_.empty());
    Game& game = *w.server.game;
    w.News();
    EXPECT_EQ(game.FindReusableCovenantSlot(), -1);
    EXPECT_EQ(game.FoundCovenant(nullptr, "CovenantBanditsShadow", 0.0f, nullptr), nullptr);
    w.ai_[0]->SetDefinitionByName("CovenantBandits");
    EXPECT_FALSE(game.SplitRace(w.ai_[0]));
    EXPECT_TRUE(w.News().empty());
}

TEST_F(GamePoliticsTest, ASplitTakingTheLastPlanetDestroysTheOldCovenantSilently)
{
    PoliticsWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_GE(w.ai_.size(), 2u);
    Game& game = *w.server.game;
    ActorCovenant& gone = *w.ai_[1];
    gone.Destroy(nullptr, true, false);
    ASSERT_TRUE(gone.eliminated);
    EXPECT_EQ(game.FindReusableCovenantSlot(), gone.index);

    ActorCovenant& old = *w.ai_[0];
    old.SetDefinitionByName("CovenantBandits");
    // The starting members make way for the few the test hires.
    for (std::size_t s = 0; s < old.recruitSlots.size(); ++s)
        old.RemoveRecruitSlot(int(s));
    old.recruitSlots.resize(std::size_t(g_gameData->MaxRecruits), nullptr);
    old.AddRandomRecruit(false, 1);
    old.AddRandomRecruit(true, 1);
    Recruit* hero = old.GetHeroRecord();
    for (std::size_t s = 0; s < old.recruitSlots.size(); ++s)
        if (old.recruitSlots[s] && old.recruitSlots[s] != hero)
            old.RemoveRecruitSlot(int(s));
    // Down to one planet: the others leave the covenant.
    std::vector<Actor*> others;
    for (const SafePointer& m : old.members)
        if (auto* a = m.GetAs<Actor>(); a && a->HasRecruitData() && a != old.GetLeader())
            others.push_back(a);
    for (Actor* a : others)
    {
        old.RemoveMember(a);
        a->covenantIndex = -1;
    }
    ASSERT_EQ(old.CountRecruitMembers(), 1);
    Actor* planet = old.GetFirstRecruitMember();
    ASSERT_NE(planet, nullptr);
    w.News();

    ASSERT_TRUE(game.SplitRace(&old));
    EXPECT_TRUE(old.eliminated);
    EXPECT_FALSE(gone.eliminated);
    EXPECT_EQ(gone.GetDefinitionName(), "Free Brigands");
    EXPECT_EQ(planet->GetCovenant(), &gone);
    EXPECT_FALSE(Mentions(w.News(), "RaceSplitInto2"));
}

TEST_F(GamePoliticsTest, AnOverthrowKeepsTheSlotAndTellsBothNames)
{
    PoliticsWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_FALSE(w.ai_.empty());
    ActorCovenant& c = *w.ai_[0];
    c.SetDefinitionByName("CovenantBandits");
    const int index = c.index;
    // A quest about the covenant's unrest is over with the overthrow; another quest goes on.
    QuestDefinition unrest, other;
    unrest.CovenantSplitChance = 0.5f;
    Game& game = *w.server.game;
    int ids[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        auto* quest = new Quest;
        quest->definition = i == 0 ? &unrest : &other;
        quest->index = ids[i] = int(game.worldQuests.size());
        game.worldQuests.push_back(quest);
    }
    w.News();
    w.server.game->OverthrowCovenant(&c);
    EXPECT_EQ(game.GetQuest(ids[0]), nullptr);
    ASSERT_NE(game.GetQuest(ids[1]), nullptr);
    EXPECT_FALSE(game.GetQuest(ids[1])->ended);
    game.RemoveQuest(ids[1]);
    EXPECT_EQ(c.index, index);
    EXPECT_EQ(c.GetDefinitionName(), "Free Brigands");
    EXPECT_TRUE(Mentions(w.News(), "RaceOverthrow"));
    // The rebels' version stands now: a second overthrow finds no rebels to rise.
    w.server.game->OverthrowCovenant(&c);
    EXPECT_EQ(c.GetDefinitionName(), "Free Brigands");
}

TEST_F(GamePoliticsTest, APlanetJoinsAStandingSubraceAndARaceNotItsParentIsRefused)
{
    PoliticsWorld w;
    ASSERT_TRUE(w.started);
    ASSERT_GE(w.ai_.size(), 2u);
    Game& game = *w.server.game;
    ActorCovenant& parent = *w.ai_[0];
    ActorCovenant& subrace = *w.ai_[1];
    parent.SetDefinitionByName("CovenantMerchants");
    // The starting members make way for the few the test hires.
    for (std::size_t s = 0; s < parent.recruitSlots.size(); ++s)
        parent.RemoveRecruitSlot(int(s));
    parent.recruitSlots.resize(std::size_t(g_gameData->MaxRecruits), nullptr);
    parent.AddRandomRecruit(true, 1);
    Actor* founder = parent.GetFirstRecruitMember();
    ASSERT_NE(founder, nullptr);
    w.News();

    // The shadow bandits derive from the bandits, not from the merchants.
    EXPECT_FALSE(game.SplitSubrace(founder, "CovenantBanditsShadow", nullptr, 1.0f, 0.0f));
    EXPECT_EQ(founder->GetCovenant(), &parent);

    subrace.SetDefinitionByName("CovenantBanditsShadow");
    EXPECT_TRUE(game.SplitSubrace(founder, "CovenantBanditsShadow", nullptr, 1.0f, 0.0f));
    EXPECT_EQ(founder->GetCovenant(), &subrace);
    EXPECT_TRUE(Mentions(w.News(), "PlanetXLeftYForZ"));
}
