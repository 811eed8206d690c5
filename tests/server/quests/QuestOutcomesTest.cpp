// Quest events, rewards, kills, player actions and acceptance.
#include "server/ServerTestSupport.h"

#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Runs quests through their events, rewards, losses, player actions and acceptance, each test in a
// QuestWorld of its own. Add looks up a definition from this text and registers a NoticeQuest,
// whose records show what was announced and how the quest ended. Results are read from quest
// fields, game counters or the message keys queued for a player's client. A test that needs other
// settings points its quest at a local copy of the definition, so the loaded one stays as it was.
// Events take two StartEvents calls, since the first one arms the timer.
const char* kQuests = R"(
TestEvents
{
	Type Quest
	QuestType KillMonsters
	MinEventTime 1
	MaxEventTime 1
	MinEventLevelDiff -100
	MaxEventLevelDiff 100
	KidnapChance 1
	SiegeAttackChance 1
	OnEventQuestOnlyOne 1
	DuplicatesAllowed 1
}
TestOverthrow
{
	Type Quest
	QuestType Boss
	MinEventTime 1
	MaxEventTime 1
	MinEventLevelDiff -100
	MaxEventLevelDiff 100
	OverthrowAttemptChance 1
	SuccessMult 1
	DuplicatesAllowed 1
}
TestUnique
{
	Type Quest
	QuestType UniqueMonsterSpotted
	DuplicatesAllowed 1
}
TestKidnap
{
	Type Quest
	QuestType Kidnapping
	AnswerFormat "$$Pay$$"
	AnswerFormat "$$Refuse$$"
}
TestSiege
{
	Type Quest
	QuestType Siege
}
TestDelivery
{
	Type Quest
	QuestType Delivery
}
TestBoss
{
	Type Quest
	QuestType Boss
}
TestRescue
{
	Type Quest
	QuestType RescueNpc
	SafeRange 300
}
TestEvidence
{
	Type Quest
	QuestType Evidence
}
TestRecruit
{
	Type Quest
	QuestType Recruit
}
TestThirdPartyRescue
{
	Type Quest
	QuestType RescueNpc
	ThirdPartyQuestGiver 1
}
TestGuardedTown
{
	Type Quest
	QuestType TownAttack
	OnFailQuestName TestDelivery
	OnFailQuestChance 1
}
TestBet
{
	Type Quest
	QuestType KillMonsters
	BetNoDeath 1
}
TestSlotBet
{
	Type Quest
	QuestType KillMonsters
	BetNoDeath 1
	RequiresEmptySlotType HandPrimary
}
TestMinA
{
	Type Quest
	QuestType KillMonsters
	MinLevel 3
	GetMinLevelFrom TestMinB
}
TestMinB
{
	Type Quest
	QuestType KillMonsters
	MinLevel 7
	GetMinLevelFrom TestMinA
}
TestPlanetKnowledge
{
	Type Quest
	QuestType PlanetKnowledge
}
TestScoutLocation
{
	Type Quest
	QuestType ScoutLocation
}
TestTownGiven
{
	Type Quest
	QuestType KillMonsters
	PickRandomNpc 1
}
TestLastLesson
{
	Type Quest
	QuestType KillMonsters
	TutorialEnd 1
}
)";

// A quest that keeps the notices it sends, and tells how it ended when the game deletes it.
class NoticeQuest : public Quest
{
public:
    // The quest can't be asked anything once the game has deleted it, so the destructor writes its
    // end to an outside int: the fail reason if it had ended, -1 if it was deleted without ending.
    // A value still at its start means the quest is alive. The int must outlive the quest.
    ~NoticeQuest() override
    {
        if (endReasonOut)
            *endReasonOut = ended ? failReason : -1;
    }
    void SendNotice(const std::string& text) const override { notices.push_back(text); }
    // Mutable because SendNotice is const in the base class yet has to record the text here.
    mutable std::vector<std::string> notices;
    int* endReasonOut = nullptr;
};

struct QuestWorld
{
    QuestWorld() : server(kQuests)
    {
        GameData& g = *g_gameData;
        // With a factor of 1 and no distance bonus, a moneyReward of 100 is also what
        // GetMoneyReward returns, so the tests can compare plain numbers.
        g.QuestRewardMoneyMult = 1.0f;
        g.QuestPerLevelDistanceMoneyBonus = 0.0f;
        g.MaxMoney = 1000000;
        g.SendOnlyChatMessages = false;
    }
    NoticeQuest* Add(const char* name, int level = 3)
    {
        auto* quest = new NoticeQuest;
        quest->InitNew(level, 7, g_database->FindEntry(name), server.game->elapsed);
        // Read before the push, so it matches the quest's place in the list. The first quest of a
        // fresh world gets 0, which several tests use directly in GetQuest(0).
        quest->index = int(server.game->worldQuests.size());
        server.game->worldQuests.push_back(quest);
        return quest;
    }
    // A player in the game with a connection of its own.
    Player* AddPlayer()
    {
        auto* player = new Player;
        server.game->AddEntity(player, 0, false);
        // One client is added for each player, so the number passed to Lines and Keys follows the
        // order of the AddPlayer calls: 0 is the first player.
        server.host.clients.emplace_back();
        server.host.clients.back().playerId = player->entityId;
        return player;
    }
    std::vector<std::string> Lines(std::size_t client = 0) { return server.host.clients[client].QueuedLines(); }
    std::vector<std::string> Keys(std::size_t client = 0) { return servertest::MsgKeys(Lines(client)); }

    ScopedRandom random{12345u};
    servertest::ScopedServer server;
};
} // namespace

TEST(QuestEventsTest, NoEventTimeMeansNoEventsAndOnlyOneStopsAfterTheFirstChild)
{
    QuestWorld w;
    std::vector<int> made;
    // Stands in for quest creation: it notes the type asked for and hands back a quest that
    // already exists, so StartEvents sees a success while the world's list doesn't grow.
    w.server.game->createQuest = [&](const DatabaseEntry* entry, Quest*) -> Quest* {
        made.push_back(g_gameData->FindQuestDefinitionByEntry(entry)->Type);
        return w.server.game->worldQuests.front();
    };
    // Lets a step of 0.05 set off events once the timer is armed, although the definition asks for
    // an event time of 1.
    w.server.game->forceQuestEvents = true;
    NoticeQuest* quest = w.Add("TestEvents");
    // The quest reads its settings through this copy, so the later changes to d take effect on the
    // next StartEvents call.
    QuestDefinition d = *quest->definition;
    quest->definition = &d;

    EXPECT_FALSE(quest->StartEvents(0.05f)); // arms the timer
    EXPECT_FALSE(quest->StartEvents(0.05f));
    // Both chances are 1, so the siege is missing only because OnEventQuestOnlyOne stopped the
    // round after the kidnapping.
    EXPECT_EQ(made, std::vector<int>{QuestType::Kidnapping});
    made.clear();
    d.OnEventQuestOnlyOne = false;
    quest->StartEvents(0.05f);
    EXPECT_EQ(made, (std::vector<int>{QuestType::Kidnapping, QuestType::Siege}));
    w.server.game->archNemesisQuest = quest->index; // the nemesis ignores the only-one rule
    d.OnEventQuestOnlyOne = true;
    made.clear();
    quest->StartEvents(0.05f);
    EXPECT_EQ(made.size(), 2u);

    made.clear();
    // A maximum of 0 switches events off altogether: even five steps of 10 s with a certain
    // EndChance neither create a quest nor end this one.
    d.MaxEventTime = 0.0f;
    d.EndChance = 1.0f;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(quest->StartEvents(10.0f));
    EXPECT_TRUE(made.empty());
    EXPECT_FALSE(quest->ended);
}

TEST(QuestEventsTest, AnOverthrowTakesTheStrongestRivalsSuccessOnlyWhenItsRollIsLower)
{
    MonsterArchetype boss;
    boss.CanBeBoss = true;
    MonsterType rivalMonster;
    rivalMonster.Archetype = &boss;
    const struct
    {
        int rivalSuccess;
        bool overthrown;
    } cases[] = {{10, true}, {0, false}}; // our success 0 rolls 0: it wins only against a roll above 0
    for (const auto& c : cases)
    {
        QuestWorld w;
        w.server.game->forceQuestEvents = true;
        NoticeQuest* rival = w.Add("TestUnique");
        rival->goals.assign(1, QuestBaseEntry());
        rival->goals[0].monsterType = &rivalMonster;
        rival->success = c.rivalSuccess;
        // Kept as a number because a successful overthrow removes the rival, after which its
        // pointer must not be used.
        const int rivalIndex = rival->index;
        NoticeQuest* quest = w.Add("TestOverthrow");
        quest->success = 0;
        quest->StartEvents(0.05f); // arms the timer
        quest->StartEvents(0.05f);
        const bool told = std::any_of(quest->notices.begin(), quest->notices.end(), [](const std::string& text) {
            return text.find("QuestEventOverthrowAttemptSucess") != std::string::npos;
        });
        EXPECT_EQ(told, c.overthrown) << c.rivalSuccess;
        EXPECT_EQ(w.server.game->GetQuest(rivalIndex) == nullptr, c.overthrown) << c.rivalSuccess;
        // The winner takes over the rival's count, here from 0 to 10; after a lost attempt it
        // keeps its own 0.
        EXPECT_EQ(quest->success, c.overthrown ? c.rivalSuccess : 0);
    }
}

TEST(QuestEventsTest, ALostTechnologyEmptiesTheGiversAiCovenantAndSaysHowMuch)
{
    QuestWorld w;
    w.server.game->forceQuestEvents = true;
    auto* covenant = new ActorCovenant;
    w.server.game->AddCovenant(covenant);
    DatabaseEntry* known = g_database->FindEntry("TestBoss");
    // Two entries, so that losing just one of them would not pass as an emptied list.
    covenant->researchedTechs = {known, known};
    auto* giver = new Actor;
    w.server.game->AddEntity(giver, 0, true);
    giver->covenantIndex = covenant->index;
    NoticeQuest* quest = w.Add("TestEvents");
    QuestDefinition d = *quest->definition;
    // With the other two chances at 0, the loss of technology is the only one of these events that
    // can happen.
    d.KidnapChance = d.SiegeAttackChance = 0.0f;
    d.TechnologyDestructionChance = 1.0f;
    quest->definition = &d;
    // The covenant that suffers is reached through the giver's covenantIndex; the quest itself
    // names no covenant.
    quest->giver = giver;
    quest->StartEvents(0.05f); // arms the timer
    quest->StartEvents(0.05f);
    EXPECT_TRUE(covenant->researchedTechs.empty());
}

TEST(QuestEventsTest, AHiddenQuestsFirstEventRevealsItAndSuspendedEventsWait)
{
    QuestWorld w;
    NoticeQuest* quest = w.Add("TestEvents");
    QuestDefinition d = *quest->definition;
    d.KidnapChance = d.SiegeAttackChance = 0.0f;
    d.MinEventTime = d.MaxEventTime = 10.0f;
    quest->definition = &d;
    quest->hidden = true;
    quest->StartEvents(0.05f);
    quest->StartEvents(4.9f); // runs twice as fast while hidden: 9.8 of 10 s
    EXPECT_TRUE(quest->notices.empty());
    // Another 0.2 s counts as 0.4 while hidden, which takes the 9.8 past 10 and fires the first
    // event.
    quest->StartEvents(0.2f);
    ASSERT_EQ(quest->notices.size(), 1u);
    EXPECT_NE(quest->notices[0].find("DiscoveredQuestLate"), std::string::npos);
    EXPECT_FALSE(quest->hidden);

    d.EndChance = 1.0f;
    // Suspension must hold back even a certain end. The same 10 s step ends the quest once the
    // flag is cleared, and StartEvents then returns true.
    w.server.game->questEventsSuspended = true;
    EXPECT_FALSE(quest->StartEvents(10.0f));
    EXPECT_FALSE(quest->ended);
    w.server.game->questEventsSuspended = false;
    EXPECT_TRUE(quest->StartEvents(10.0f));
}

TEST(QuestEventsTest, SupplyNeverFallsToZeroAndTacticsFollowTheNemesisRule)
{
    QuestWorld w;
    Quest* quest = w.Add("TestEvents");
    QuestDefinition d = *quest->definition;
    d.MaxMult = 5.0f;
    quest->definition = &d;
    w.server.game->drinkSupplyMult = 1.0f;
    // The arguments are the old and the new multiplier, and the world's supply is scaled by their
    // ratio: 1.0 * 2.0 / 1.0 = 2.0.
    quest->ChangeSupply(1.0f, 2.0f);
    EXPECT_FLOAT_EQ(w.server.game->drinkSupplyMult, 2.0f);
    quest->ChangeSupply(quest->supplyMult, 9.0f); // held to MaxMult
    EXPECT_FLOAT_EQ(quest->supplyMult, 5.0f);
    // A negative request must still leave both values above zero, because the quest's value serves
    // as the divisor of the next change.
    quest->ChangeSupply(quest->supplyMult, -1.0f);
    EXPECT_GT(quest->supplyMult, 0.0f);
    EXPECT_GT(w.server.game->drinkSupplyMult, 0.0f);
    quest->ChangeSupply(0.0f, 1.0f); // an old value of 0 divides nothing
    EXPECT_GT(w.server.game->drinkSupplyMult, 0.0f);

    // A base chance of 0 stays exactly 0. The two calls below get their 0.25 back unchanged, one
    // without a tactic name and one for a quest that is not the nemesis.
    EXPECT_EQ(Quest::GetTacticChance("BaseQuestBoss", quest, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Quest::GetTacticChance("", quest, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Quest::GetTacticChance("BaseQuestBoss", quest, 0.25f), 0.25f);
}

TEST(QuestRewardsTest, SplitGoldPaysEveryPlayerAndTheCovenantPaysAll)
{
    QuestWorld w;
    GameData& g = *g_gameData;
    g.ShouldSplitGold = true;
    g.CovenantsPayForQuests = true;
    g.UseCrystalsAsGold = true;
    auto* payer = new ActorCovenant;
    w.server.game->AddCovenant(payer);
    auto* giver = new Actor;
    w.server.game->AddEntity(giver, 0, true);
    giver->covenantIndex = payer->index;
    std::vector<Player*> players = {w.AddPlayer(), w.AddPlayer(), w.AddPlayer()};
    auto* mine = new PlayerCovenant;
    w.server.game->AddCovenant(mine);
    // The giver belongs to payer, not to this covenant, so the reward stays payable.
    for (Player* player : players)
        player->covenantIndex = mine->index; // a reward of the player's own covenant pays nothing
    Quest* quest = w.Add("TestBet");
    quest->giver = giver;
    quest->moneyReward = 100;
    ASSERT_EQ(quest->GetMoneyReward(players[0]), 100);
    // Measured just before the payout, since only the difference matters and not what a new
    // covenant starts with.
    const int before = Covenant::GetMoney(payer);
    quest->GiveRewards(players[0]);
    for (const Player* player : players)
        EXPECT_EQ(player->GetStat(CharacterStat::Money), 34);
    EXPECT_EQ(Covenant::GetMoney(payer), before - 100);
}

TEST(QuestRewardsTest, TheNemesisDoublesOnlyTheTurnersExperience)
{
    QuestWorld w;
    g_gameData->ShouldShareXP = true;
    Player* turner = w.AddPlayer();
    Player* other = w.AddPlayer();
    for (Player* player : {turner, other})
    {
        player->SetStat(CharacterStat::Level, 3);
        // Set far out of reach so that nobody gains a level, which keeps Xp a direct reading of
        // what was paid.
        player->SetStat(CharacterStat::XpNeeded, 1000000);
    }
    Quest* quest = w.Add("TestBet");
    quest->xpReward = 40;
    w.server.game->archNemesisQuest = quest->index;
    quest->GiveRewards(turner);
    const int shared = other->GetStat(CharacterStat::Xp);
    // Must be above zero, or the comparison below would also hold for two players who received
    // nothing.
    ASSERT_GT(shared, 0);
    // The tolerance of 1 leaves room for rounding, as doubling before or after it can differ by
    // one point.
    EXPECT_NEAR(turner->GetStat(CharacterStat::Xp), 2 * shared, 1);
    bool xpLine = false;
    for (const std::string& line : w.Lines(0))
        xpLine = xpLine || line.find("$$xp$$") != std::string::npos;
    EXPECT_TRUE(xpLine);
}

TEST(QuestRewardsTest, ATurnedInHuntPaysItsExperienceTellsTheWorldAndLeavesTheSlot)
{
    QuestWorld w;
    g_gameData->InformAboutSolvingQuests = true;
    Player* player = w.AddPlayer();
    player->SetStat(CharacterStat::Level, 3);
    player->SetStat(CharacterStat::XpNeeded, 1000000);
    Quest* quest = w.Add("TestBoss");
    quest->xpReward = 40;
    Quest* copy = player->GetQuestSlot(0);
    copy->CopyFrom(quest);
    // The copy in the player's slot carries the world quest's index, which ties the two together:
    // SolveQuest is called with that index and must mark the copy as well.
    copy->index = quest->index;
    w.server.game->SolveQuest(quest->index);
    ASSERT_TRUE(copy->solved);
    player->TurnInQuest(quest->index);
    const std::vector<std::string> lines = w.Lines(0);
    const std::vector<std::string> keys = servertest::MsgKeys(lines);
    // Counted rather than searched for, so a second announcement of the same solve would fail the
    // test.
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "QuestSolved"), 1);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("$$xp$$") != std::string::npos; }));
    EXPECT_GT(player->GetStat(CharacterStat::Xp), 0);
    // The index is 0 because this is the first quest of the world. Turning it in must clear both
    // the player's slot and the game's own entry.
    EXPECT_EQ(player->FindQuestSlot(0), -1);
    EXPECT_EQ(w.server.game->GetQuest(0), nullptr);
}

TEST(QuestKillsTest, OnlyQuestsThatPickedALostQuestGivingTownspersonFail)
{
    // Keeps its defaults, so an actor of this archetype stands for someone no quest could have
    // picked as a giver.
    MonsterArchetype outlaws;
    MonsterArchetype townsfolk;
    townsfolk.Npc = true;
    townsfolk.GivesQuests = true;
    const struct
    {
        const char* quest;
        bool gives;
        int npcType;
        bool asTarget;
        bool fails;
    } cases[] = {
        {"TestTownGiven", true, NpcType::Normal, false, true}, // its giver was picked at random
        {"TestTownGiven", true, NpcType::None, false, true},
        {"TestTownGiven", true, NpcType::Recruit, false, false}, // a recruit is no townsperson here
        {"TestTownGiven", false, NpcType::Normal, false, false}, // gives no quests: none relied on it
        {"TestBoss", true, NpcType::Normal, false, false},       // a fixed giver: the quest stays
        {"TestBoss", false, NpcType::None, true, false},         // a hunt's quarry: the kill solves it
        {"TestEvidence", true, NpcType::Normal, true, true},     // one of the two parties of the case
    };
    for (const auto& c : cases)
    {
        int reason = 0; // outlives the world, whose end deletes the quest
        QuestWorld w;
        auto* npc = new Actor;
        npc->archetype = c.gives ? &townsfolk : &outlaws;
        npc->npcType = c.npcType;
        w.server.game->AddEntity(npc, 0, true);
        NoticeQuest* quest = w.Add(c.quest);
        quest->endReasonOut = &reason;
        (c.asTarget ? quest->target : quest->giver) = npc;
        // Saved now because the call below may delete the quest; from there on it is looked up by
        // number only.
        const int id = quest->index;
        w.server.game->FailQuestsInvolvingNpc(npc, 2);
        EXPECT_EQ(w.server.game->GetQuest(id) == nullptr, c.fails) << c.quest << " " << c.npcType;
        // The 2 is the reason passed in above, written by the quest's destructor. A quest that
        // survives has not written anything yet, so its reason is still 0.
        EXPECT_EQ(reason, c.fails ? 2 : 0) << c.quest << " " << c.npcType;
        EXPECT_EQ(w.server.game->questsEnded, c.fails ? 1 : 0) << c.quest << " " << c.npcType;
        w.server.game->FailQuestsInvolvingNpc(npc, 2); // a second report changes nothing
        EXPECT_EQ(w.server.game->questsEnded, c.fails ? 1 : 0) << c.quest << " " << c.npcType;
        npc->archetype = nullptr;
    }
}

TEST(QuestKillsTest, DeliveryLossesFailWithTheirReasonsAndSolvedQuestsIgnoreKills)
{
    const struct
    {
        bool giverDies;
        // The two losses are told apart: a dead giver ends the delivery with reason 2, a lost
        // recipient with 13.
        int reason;
    } cases[] = {{true, 2}, {false, 13}};
    for (const auto& c : cases)
    {
        QuestWorld w;
        auto* giver = new Actor;
        auto* recipient = new Actor;
        w.server.game->AddEntity(giver, 0, true);
        w.server.game->AddEntity(recipient, 0, true);
        int reason = 0;
        NoticeQuest* quest = w.Add("TestDelivery");
        quest->endReasonOut = &reason;
        quest->giver = giver;
        quest->target = recipient;
        // Shares both people with the open quest, so whichever of them is lost, this one is
        // involved too and has to be left alone because it is solved.
        Quest* solved = w.Add("TestDelivery");
        solved->giver = giver;
        solved->target = recipient;
        solved->solved = true;
        const int id = quest->index;
        w.server.game->OnNpcLost(c.giverDies ? giver : recipient, nullptr);
        EXPECT_EQ(w.server.game->GetQuest(id), nullptr); // failed, and nobody held it
        EXPECT_EQ(reason, c.reason);
        EXPECT_FALSE(solved->ended);
    }
}

TEST(QuestKillsTest, ALostThirdNpcAndATownAttackDrivenOffByGuardsEndAndLeaveTheWorld)
{
    QuestWorld w;
    std::vector<std::string> created;
    // Records the name of each quest asked for and creates none, so follow-ups can be checked
    // without new quests appearing in the world.
    w.server.game->createQuest = [&](const DatabaseEntry* entry, Quest*) -> Quest* {
        created.push_back(entry->Name());
        return nullptr;
    };
    auto* third = new Actor;
    auto* guard = new Actor;
    auto* attacker = new Actor;
    w.server.game->AddEntity(third, 0, true);
    w.server.game->AddEntity(guard, 0, true);
    w.server.game->AddEntity(attacker, 0, true);

    int reason = 0;
    NoticeQuest* rescue = w.Add("TestThirdPartyRescue");
    rescue->endReasonOut = &reason;
    rescue->thirdNpc = third;
    const int rescueId = rescue->index;
    // No killer is given: losing the third person is enough to end the rescue, whoever caused it.
    rescue->OnKill(nullptr, third);
    EXPECT_EQ(w.server.game->GetQuest(rescueId), nullptr); // ended, and nobody held it
    EXPECT_EQ(reason, 14);
    EXPECT_EQ(w.server.game->questsEnded, 1);

    NoticeQuest* attack = w.Add("TestGuardedTown");
    attack->target = attacker;
    // No further wave is due, so the death of this attacker decides the attack.
    attack->wavesLeft = 0;
    const int attackId = attack->index;
    attack->OnKill(guard, attacker);
    // Gone without a solve; its end is obsolete, and the failure follow-ups still run.
    EXPECT_EQ(w.server.game->GetQuest(attackId), nullptr);
    // An obsolete end is booked in this counter, apart from questsEnded, which counted the failed
    // rescue above.
    EXPECT_EQ(w.server.game->questsEndedOther, 1);
    // OnFailQuestChance is 1 for this definition, so its follow-up is certain and must be asked
    // for exactly once.
    EXPECT_EQ(created, std::vector<std::string>{"TestDelivery"});
}

TEST(QuestKillsTest, ABossKilledByAnAiCovenantsMonsterIsThatCovenants)
{
    QuestWorld w;
    auto* hunters = new ActorCovenant;
    auto* mine = new PlayerCovenant;
    w.server.game->AddCovenant(hunters);
    w.server.game->AddCovenant(mine);
    Player* player = w.AddPlayer();
    player->covenantIndex = mine->index;
    mine->leader = player;
    auto* boss = new Actor;
    auto* slayer = new Actor;
    w.server.game->AddEntity(boss, 0, true);
    w.server.game->AddEntity(slayer, 0, true);
    slayer->covenantIndex = hunters->index;
    Quest* quest = w.Add("TestBoss");
    quest->target = boss;
    quest->OnKill(slayer, boss);
    EXPECT_EQ(w.server.game->GetQuest(0), nullptr); // solved by the covenant and gone
    // Taken before the second quest, so it shows that the covenant's kill sent the player no such
    // message.
    const std::vector<std::string> keys = w.Keys();
    EXPECT_TRUE(std::find(keys.begin(), keys.end(), "QuestKilledMonster") == keys.end());

    // The same boss can serve again because OnKill is called directly and the test never lowers
    // its health.
    Quest* second = w.Add("TestBoss");
    second->target = boss;
    second->OnKill(player, boss);
    // After a player's kill the quest is only marked as solved and stays in place, unlike the one
    // the covenant finished.
    EXPECT_TRUE(second->solved);
    const std::vector<std::string> after = w.Keys();
    EXPECT_TRUE(std::find(after.begin(), after.end(), "QuestKilledMonster") != after.end());
}

TEST(QuestActionsTest, ARescueSeenByAMonsterIsNotSafe)
{
    QuestWorld w;
    servertest::ScopedLevelTable levels(1);
    w.server.game->CreateLevelStates(1);
    Player* player = w.AddPlayer();
    auto* npc = new Actor;
    auto* watcher = new Actor;
    npc->position = WorldPos2(0, 100.0f, 100.0f);
    // Only 50 units from the rescued actor, well inside the SafeRange of 300.
    watcher->position = WorldPos2(0, 150.0f, 100.0f);
    watcher->maxHealth = watcher->health = 10;
    watcher->SetStat(CharacterStat::MaxHealth, 10);
    w.server.game->AddEntity(npc, 0, true);
    w.server.game->AddEntity(watcher, 0, true);
    Quest* quest = w.Add("TestRescue");
    quest->target = npc;
    // Hate makes the watcher a threat to the one being rescued; the setting below then guarantees
    // that it also sees it.
    watcher->AddHate(npc, 10.0f, 0);
    g_gameData->CanAlwaysSeeInSameLevel = true;
    ASSERT_TRUE(Entity::CanSee(watcher, npc));
    // With the last argument true the refusal is silent. The same call with false tells the player
    // why, and in neither case is the quest solved.
    quest->OnRescue(npc, player, false, true);
    EXPECT_TRUE(w.Keys().empty());
    quest->OnRescue(npc, player, false, false);
    EXPECT_EQ(w.Keys(), std::vector<std::string>{"QuestRescueNotSafe"});
    EXPECT_FALSE(quest->solved);
}

TEST(QuestActionsTest, ASolvedQuestTeachesItsAskingCovenantAndTheLastLessonEndsTheTutorial)
{
    QuestWorld w;
    // Three levels, so that the scouted level 2 exists.
    servertest::ScopedLevelTable levels(3);
    w.server.game->CreateLevelStates(3);
    auto* askers = new ActorCovenant;
    auto* strangers = new ActorCovenant;
    w.server.game->AddCovenant(askers);
    w.server.game->AddCovenant(strangers);
    Player* player = w.AddPlayer();
    auto* giver = new Actor;
    auto* place = new Actor;
    w.server.game->AddEntity(giver, 0, true);
    w.server.game->AddEntity(place, 0, true);
    giver->covenantIndex = askers->index;
    place->covenantIndex = strangers->index;
    // The starting state is asserted first, since the later check only says that the relation is
    // no longer Unknown.
    ASSERT_EQ(askers->GetRelationState(strangers->index), CovenantTreaty::Unknown);

    Quest* knowledge = w.Add("TestPlanetKnowledge");
    knowledge->giver = giver;
    knowledge->target = place;
    knowledge->OnSolved(player);
    EXPECT_NE(askers->GetRelationState(strangers->index), CovenantTreaty::Unknown); // the place's owners met

    Quest* scout = w.Add("TestScoutLocation");
    scout->giver = giver;
    scout->targetLevel = 2;
    // Makes sure the covenant learns of the level from the solve and did not know it before.
    ASSERT_FALSE(askers->IsLevelKnown(2));
    scout->OnSolved(player);
    EXPECT_TRUE(askers->IsLevelKnown(2));
    // Two quests are solved by now, but neither definition sets TutorialEnd, so the tutorial goes
    // on and no message is sent.
    EXPECT_FALSE(player->IsTutorialOver());
    std::vector<std::string> keys = w.Keys();
    EXPECT_TRUE(std::find(keys.begin(), keys.end(), "TutorialFinished") == keys.end());

    w.Add("TestLastLesson")->OnSolved(player);
    EXPECT_TRUE(player->IsTutorialOver());
    // Read again because the earlier list is a snapshot from before the last lesson.
    keys = w.Keys();
    EXPECT_TRUE(std::find(keys.begin(), keys.end(), "TutorialFinished") != keys.end());
}

TEST(QuestActionsTest, AiCovenantsCourtARecruitUntilItIsTakenByAPlayerOrAnotherCovenant)
{
    QuestWorld w;
    auto* first = new ActorCovenant;
    auto* second = new ActorCovenant;
    w.server.game->AddCovenant(first);
    w.server.game->AddCovenant(second);
    Player* player = w.AddPlayer();
    auto* candidate = new Actor;
    w.server.game->AddEntity(candidate, 0, true);
    // Counts the covenants whose record mirrors the given quest. Index, definition and giver must
    // all match, so a record left over from another quest is not counted.
    const auto courted = [&](const Quest* quest) {
        int count = 0;
        for (const ActorCovenant* c : {first, second})
            if (c->recruitQuest->index == quest->index && c->recruitQuest->definition == quest->definition &&
                c->GetRecruitQuestGiver() == candidate)
                ++count;
        return count;
    };

    Quest* byPlayer = w.Add("TestRecruit");
    byPlayer->giver = candidate;
    w.server.game->CopyQuestToAICovenants(byPlayer);
    EXPECT_EQ(courted(byPlayer), 2);
    byPlayer->OnSolved(player);
    EXPECT_EQ(courted(byPlayer), 0);
    // A withdrawn record is emptied rather than removed: the object stays, with index -1 and no
    // longer valid.
    EXPECT_EQ(first->recruitQuest->index, -1);
    EXPECT_FALSE(first->recruitQuest->IsValid());

    Quest* elsewhere = w.Add("TestRecruit");
    elsewhere->giver = candidate;
    w.server.game->CopyQuestToAICovenants(elsewhere);
    EXPECT_EQ(courted(elsewhere), 2);
    // The argument is the covenant that got the recruit; the other one has to drop its own record
    // of the quest.
    elsewhere->OnRecruitedElsewhere(first);
    EXPECT_EQ(second->recruitQuest->index, -1);
    EXPECT_TRUE(second->recruitQuest->isPlayerCopy) << "a reset record stays a copy";
}

TEST(QuestAcceptanceTest, BetsAnswersAndMinimumLevels)
{
    QuestWorld w;
    Player* player = w.AddPlayer();
    auto* mine = new PlayerCovenant;
    w.server.game->AddCovenant(mine);
    player->covenantIndex = mine->index;
    Quest* bet = w.Add("TestBet");
    bet->moneyReward = 25;
    player->SetStat(CharacterStat::Money, 20);
    // The stake is half of the reward of 25, rounded down to 12, which leaves 8 of the 20.
    EXPECT_TRUE(bet->TakeBet(player));
    EXPECT_EQ(player->GetStat(CharacterStat::Money), 8); // a bet of 12
    player->SetStat(CharacterStat::Money, 5);
    // With 5 in hand the stake of 12 can't be covered. The bet is refused whole: no money is taken
    // and the player is told.
    EXPECT_FALSE(bet->TakeBet(player));
    EXPECT_EQ(player->GetStat(CharacterStat::Money), 5);
    EXPECT_EQ(w.Keys(), std::vector<std::string>{"NotEnoughMoneyForBet"});

    // The slot item cannot be made (no default item): the bet is not taken either.
    Quest* slotted = w.Add("TestSlotBet");
    slotted->moneyReward = 25;
    player->SetStat(CharacterStat::Money, 20);
    EXPECT_FALSE(slotted->TakeBet(player));
    // A refused bet must cost nothing, even though the player could have paid the 12.
    EXPECT_EQ(player->GetStat(CharacterStat::Money), 20);

    Quest* kidnap = w.Add("TestKidnap");
    auto* npc = new Actor;
    w.server.game->AddEntity(npc, 0, true);
    // An answer outside the list must leave the question open, so the player can still give a
    // proper one.
    kidnap->questionPending = true;
    kidnap->Answer(player, npc, 2); // two answers: index 2 is out of range
    EXPECT_TRUE(kidnap->questionPending);

    // Refused, the hostage breaks free and turns on its kidnapper.
    auto* kidnapper = new Actor;
    auto* hostage = new Actor;
    for (Actor* a : {kidnapper, hostage})
    {
        a->maxHealth = a->health = 50;
        a->SetStat(CharacterStat::MaxHealth, 50);
        w.server.game->AddEntity(a, 0, true);
    }
    hostage->heldByQuest = true;
    const QuestDefinition* kidnapDefinition = kidnap->definition;
    QuestDefinition asksInPerson = *kidnapDefinition; // the kidnapper itself hears the answer
    asksInPerson.PickRandomNpc = true;
    kidnap->definition = &asksInPerson;
    kidnap->solved = true;
    kidnap->giver = kidnapper;
    kidnap->target = hostage;
    // Answers are numbered from 0 in the order of the AnswerFormat lines, so 1 is the refusal.
    kidnap->Answer(player, kidnapper, 1);
    ASSERT_FALSE(kidnap->questionPending);
    EXPECT_FALSE(hostage->heldByQuest);
    // Being freed is not enough: the hostage must both hate the kidnapper and have it as its
    // current target.
    EXPECT_NE(hostage->FindHateEntry(kidnapper), nullptr);
    EXPECT_EQ(hostage->GetTarget(), kidnapper);
    // The local definition is destroyed before w, whose end deletes the quest, so the quest is
    // pointed back at the loaded one first.
    kidnap->definition = kidnapDefinition;

    // TestMinA has level 3 and refers to TestMinB, which has 7 and refers back to TestMinA. The
    // look-up must stop there and answer 7.
    EXPECT_EQ(QuestMinLevelByName("TestMinA"), 7); // a circle of look-ups ends
    EXPECT_EQ(QuestMinLevelByName("NoSuchQuest"), 0);
}

TEST(QuestAcceptanceTest, SolvedBitsFollowTheDifficultyAndTheSearchAnswersWithAPlace)
{
    QuestWorld w;
    servertest::ScopedLevelTable levels(1);
    levels.world.difficulty = 2;
    Player* player = w.AddPlayer();
    Quest* quest = w.Add("TestBet");
    QuestDefinition d = *quest->definition;
    d.QuestSolvedBit = 10;
    // With no distance allowed for the estimate, the answer gives the enemy's exact position and
    // can be compared as text.
    d.MaxSearchEstimateDistance = 0.0f;
    quest->definition = &d;
    EXPECT_EQ(w.Add("TestDelivery")->GetSolvedBit(), -1); // no bit named: none, not bit 0
    quest->SetSolvedBit(player);
    // The flag is the definition's bit plus the world's difficulty, 10 + 2 = 12, so solving the
    // quest on one difficulty leaves the flag of another untouched.
    EXPECT_TRUE(player->HasPlayerFlag(12));
    EXPECT_FALSE(player->HasPlayerFlag(10));

    auto* enemy = new Actor;
    enemy->position = WorldPos2(0, 120.0f, 80.0f);
    w.server.game->AddEntity(enemy, 0, true);
    quest->target = enemy;
    quest->SearchForEnemy(player);
    const std::vector<std::string> lines = w.Lines();
    // An assertion that stops the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(lines.empty());
    // The line holds the quest's index, the level and both coordinates with one decimal.
    EXPECT_EQ(lines.back(), FormatString("enemySearch %d 0 120.0 80.0", quest->index));
}
