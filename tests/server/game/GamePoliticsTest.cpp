#include "server/game/StarterWorldGame.h"

#include "content/Database.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/PlanetType.h"
#include "gamedata/QuestDefinition.h"
#include "server/FactionSystem.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/CovenantNews.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

// A player settles the colonists of an AI covenant's quest. With a cross-covenant roll and a slot free
// they found a covenant of a free kind, allied with the giver's at relation 100; without the roll, or
// with every slot live, they settle for the giver's covenant (the latter told as a trick). The player
// hands over the colonists' goods and gets minerals for a ship of twice their worth.
TEST_F(GamePoliticsTest, ColonistsFoundAnAlliedCovenantOrSettleForTheGiver)
{
    struct Case
    {
        const char* what;
        float crossRace;
        bool freeSlot, founds, trick;
    };
    const Case cases[] = {
        {"cross roll, a slot free", 1.0f, true, true, false},
        {"no cross roll", 0.0f, true, false, false},
        {"cross roll, every slot live", 1.0f, false, false, true},
    };
    for (const Case& c : cases)
    {
        PoliticsWorld w;
        ASSERT_TRUE(w.started);
        ASSERT_GE(w.ai_.size(), 2u);
        Game& game = *w.server.game;
        g_gameData->SendOnlyChatMessages = false;
        ActorCovenant& giverSide = *w.ai_[0];
        if (c.freeSlot)
            w.ai_[1]->Destroy(nullptr, true, false);
        auto* giver = dynamic_cast<Actor*>(giverSide.GetLeader());
        ASSERT_NE(giver, nullptr) << c.what;
        const WorldPos2 home = giverSide.homePosition;
        ASSERT_GE(home.cell, 0) << c.what;
        auto* colonist = new Actor;
        game.AddEntity(colonist, home.cell, true);
        colonist->SetPosition(WorldPos2(home.cell, home.x + 200.0f, home.y));
        colonist->covenantIndex = -1;

        QuestDefinition definition;
        definition.Type = QuestType::Colonize;
        definition.CrossRaceChance = c.crossRace;
        definition.MineralsForShip = true;
        definition.DefaultItem = g_database->FindEntry("ItemRelicTollCrown");
        ASSERT_NE(definition.DefaultItem, nullptr);
        auto* goods = new Item;
        goods->SetEntry(g_database->FindEntry("Relic1")); // derives from the quest's item
        w.player->inventory->SetItem(InventoryGroupIndex::Equipment, 2, goods, false, true);
        const int worth = goods->GetValue(true);
        ASSERT_GT(worth, 0) << c.what;

        auto* quest = new Quest;
        quest->definition = &definition;
        quest->questType = QuestType::Colonize;
        quest->level = 1;
        quest->giver = giver;
        quest->target = colonist;
        game.AddQuest(quest, nullptr);
        ASSERT_NE(w.player->TakeQuestCopy(quest), nullptr) << c.what;
        const int live = int(std::count_if(game.covenants.begin(), game.covenants.end(),
                                           [](const Covenant* k) { return k && !k->eliminated; }));
        const int minerals = w.player->GetStat(CharacterStat::Minerals);
        w.News();

        ASSERT_TRUE(quest->OnColonize(w.player, colonist)) << c.what;
        EXPECT_TRUE(quest->solved) << c.what;
        Covenant* settled = colonist->GetCovenant();
        ASSERT_NE(settled, nullptr) << c.what;
        EXPECT_EQ(settled == &giverSide, !c.founds) << c.what;
        EXPECT_FALSE(settled->eliminated) << c.what;
        const int standing = int(std::count_if(game.covenants.begin(), game.covenants.end(),
                                               [](const Covenant* k) { return k && !k->eliminated; }));
        EXPECT_EQ(standing, live + (c.founds ? 1 : 0)) << c.what;
        if (c.founds)
        {
            EXPECT_FLOAT_EQ(settled->GetRelation(giverSide.index), 100.0f) << c.what;
            EXPECT_FLOAT_EQ(giverSide.GetRelation(settled->index), 100.0f) << c.what;
            EXPECT_EQ(settled->GetRelationState(giverSide.index), CovenantTreaty::Alliance) << c.what;
        }
        EXPECT_EQ(Mentions(w.News(), "NewRaceTrick"), c.trick) << c.what;
        EXPECT_EQ(w.player->inventory->GetItem(InventoryGroupIndex::Equipment, 2), nullptr) << c.what;
        const float ship = float(std::max(2 * worth, giverSide.GetShipValue(3)));
        EXPECT_EQ(w.player->GetStat(CharacterStat::Minerals) - minerals,
                  int(std::ceil(ship * g_gameData->RaceShipMineralCostMult)))
            << c.what;
        // A colonisation is done once.
        EXPECT_FALSE(quest->OnColonize(w.player, colonist)) << c.what;
    }
}

namespace
{
int Standing(const Game& game)
{
    return int(std::count_if(game.covenants.begin(), game.covenants.end(),
                             [](const Covenant* c) { return c && !c->eliminated; }));
}

// The covenant's starting members make way for a few the test hires: some recruits and the hero.
void HireFew(ActorCovenant& c, int recruits)
{
    for (std::size_t s = 0; s < c.recruitSlots.size(); ++s)
        c.RemoveRecruitSlot(int(s));
    c.recruitSlots.resize(std::size_t(g_gameData->MaxRecruits), nullptr);
    for (int k = 0; k < recruits; ++k)
        c.AddRandomRecruit(false, 1);
    c.AddRandomRecruit(true, 1);
}
} // namespace

// A quest whose event splits its giver's covenant for certain: with a slot free the giver's covenant
// splits and the event's pass ends there; with every slot live the
// split cannot happen and the quest ends as failed.
TEST_F(GamePoliticsTest, AQuestsCertainSplitSplitsItsGiversCovenantOrFailsTheQuest)
{
    for (const bool freeSlot : {true, false})
    {
        PoliticsWorld w;
        ASSERT_TRUE(w.started);
        ASSERT_GE(w.ai_.size(), 2u);
        Game& game = *w.server.game;
        g_gameData->SendOnlyChatMessages = false;
        ActorCovenant& old = *w.ai_[0];
        old.SetDefinitionByName("CovenantBandits");
        HireFew(old, 2);
        if (freeSlot)
            w.ai_[1]->Destroy(nullptr, true, false);
        Actor* giver = old.GetFirstRecruitMember();
        ASSERT_NE(giver, nullptr);

        QuestDefinition definition;
        definition.Type = QuestType::KillMonsters;
        definition.MaxEventTime = definition.MinEventTime = 1.0f;
        definition.MinEventLevelDiff = -100;
        definition.MaxEventLevelDiff = 100;
        definition.CovenantSplitChance = 1.0f;
        auto* quest = new Quest;
        quest->definition = &definition;
        quest->questType = QuestType::KillMonsters;
        quest->level = 1;
        quest->giver = giver;
        game.AddQuest(quest, nullptr);
        const int id = quest->index;
        const int live = Standing(game);
        game.forceQuestEvents = true;
        w.News();

        EXPECT_FALSE(quest->StartEvents(0.0f)) << "the first pass arms the event timer";
        const bool ended = quest->StartEvents(0.0f);
        EXPECT_TRUE(ended) << freeSlot;
        EXPECT_EQ(Standing(game), live + (freeSlot ? 1 : 0)) << freeSlot;
        EXPECT_EQ(Mentions(w.News(), "RaceSplitInto2"), freeSlot) << freeSlot;
        // Split or not, the quest is over: a split of its giver's covenant ends a quest that could
        // split it, and a certain split that cannot happen fails it.
        const Quest* after = game.GetQuest(id);
        EXPECT_TRUE(after == nullptr || (after->ended && !after->solved)) << freeSlot;
        game.forceQuestEvents = false;
    }
}

// A planet of an AI covenant killed by a monster whose kind has a subrace: with
// SubracePlanetDestroyedChance 1 the planet goes over to that subrace (set up in a free slot) and the
// monster stays with it; at 0 the planet stays its covenant's own.
TEST_F(GamePoliticsTest, APlanetKilledByAMonsterGoesToItsSubraceByTheChance)
{
    for (const float chance : {1.0f, 0.0f})
    {
        PoliticsWorld w;
        ASSERT_TRUE(w.started);
        ASSERT_GE(w.ai_.size(), 2u);
        Game& game = *w.server.game;
        g_gameData->SendOnlyChatMessages = false;
        ActorCovenant& old = *w.ai_[0];
        HireFew(old, 2);
        w.ai_[1]->Destroy(nullptr, true, false);
        Actor* planet = nullptr;
        for (const SafePointer& m : old.members)
            if (auto* a = m.GetAs<Actor>(); a && a->HasRecruitData() && a != old.GetLeader())
                planet = a;
        ASSERT_NE(planet, nullptr);
        ASSERT_NE(planet->monsterType, nullptr);
        // A settled place of some worth: only such a planet is worth taking.
        PlanetType place;
        place.MaxPopulationMult = 1.0f;
        MonsterType sized = *planet->monsterType;
        sized.PlanetSize = 2;
        MonsterType* ownType = planet->monsterType;
        planet->planetType = &place;
        planet->monsterType = &sized;
        ASSERT_GT(ActorCovenant::GetRecruitValue(nullptr, planet), 0.0f);

        MonsterArchetype kind;
        kind.SubraceName = "CovenantBanditsShadow";
        kind.SubracePlanetDestroyedChance = chance;
        auto* monster = new Actor;
        game.AddEntity(monster, planet->position.cell, true);
        monster->SetPosition(planet->position);
        monster->archetype = &kind;
        monster->covenantIndex = -1;
        w.News();

        old.OnMemberDied(planet, monster);
        const Covenant* now = planet->GetCovenant();
        ASSERT_NE(now, nullptr);
        if (chance > 0.0f)
        {
            EXPECT_NE(now, &old);
            EXPECT_EQ(now->GetDefinition(),
                      g_gameData->GetCovenantDefinition(g_gameData->FindCovenantDefinitionIndex("CovenantBanditsShadow")));
            EXPECT_EQ(monster->covenantIndex, now->index);
        }
        else
            EXPECT_EQ(now, &old);
        // The kinds go with this pass.
        monster->archetype = nullptr;
        planet->planetType = nullptr;
        planet->monsterType = ownType;
    }
}
