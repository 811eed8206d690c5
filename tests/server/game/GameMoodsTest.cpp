#include "server/game/StarterWorldGame.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EventSystem.h"
#include "gamedata/Money.h"
#include "gamedata/NpcChat.h"
#include "server/ServerTestSupport.h"
#include "server/game/TownFolk.h"
#include "server/player/Player.h"
#include "server/quests/Quest.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using servertest::StarterWorldGame;

namespace
{
class GameMoodsTest : public worldtest::StarterWorldTest
{
};
} // namespace

TEST_F(GameMoodsTest, AFineChangesMoneyByItsSignAndTellsEveryPlayer)
{
    StarterWorldGame server;
    auto* player = new Player;
    player->name = "Ann";
    ASSERT_GE(server.game->AddEntity(player, 0, true), 0);
    server.host.clients.resize(1);
    server.host.clients[0].playerId = player->entityId;
    player->SetStat(CharacterStat::Level, 3);
    player->SetStat(CharacterStat::Money, 1000);
    const int expected = int(std::ceil(0.5f * g_gameData->GetExpectedMoney(3)));
    ASSERT_GT(expected, 0);

    server.game->ChargeCriminalFine(player, 0.0f);
    EXPECT_EQ(player->GetStat(CharacterStat::Money), 1000);
    EXPECT_TRUE(server.host.clients[0].QueuedLines().empty());

    // A positive multiplier adds money, a negative one takes it; the line shows minus the change.
    server.game->ChargeCriminalFine(player, 0.5f);
    EXPECT_EQ(player->GetStat(CharacterStat::Money), 1000 + expected);
    server.game->ChargeCriminalFine(player, -0.5f);
    EXPECT_LT(player->GetStat(CharacterStat::Money), 1000 + expected);
    const std::vector<std::string> lines = server.host.clients[0].QueuedLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("msg 4 \"$$CriminalFine", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(FormatMoney(-expected, false)), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\" 1 0 -1 -1"), std::string::npos) << lines[0];
    server.game->ChargeCriminalFine(nullptr, 1.0f);
}

TEST_F(GameMoodsTest, TheBanishLevelIsTheSettingWithoutModifiers)
{
    StarterWorldGame server;
    EXPECT_EQ(server.game->GetBanishReputationLevel(), g_gameData->BanishReputationLevel);
}

namespace
{
const char* const kCrimes = R"(
CrimePickpocket
{
	Type Crime
	Text "$$CrimePickpocket$$"
	VictimReputationChange -10
	TownReputationChange -4
	CaughtHappinessChange -3
	FineMult -0.5
}
ChatGossipBanished
{
	Type NpcChat
	DialogType NpcBanished
	MinLevel 0
	MaxLevel 100
	MinReputationLevel -100
	MaxReputationLevel 100
	ChanceEachChat 1
	Dynamic 1
	DynamicChance 1
	DynamicTimeLimit 60
	ChatText "$$ChatGossipBanished$$"
}
)";

const WorldPos2 kSquare(0, 100.0f, 100.0f);
const WorldPos2 kBeside(0, 105.0f, 100.0f);
const WorldPos2 kFarOff(0, 900.0f, 900.0f);

// A town over the server fixture with the mood settings the tests count on.
struct Town
{
    Town() : server(kCrimes), random(4), folk(*server.game, server.host)
    {
        servertest::TownFolk::UsePlainOpinions();
        GameData& d = *g_gameData;
        d.NpcInViewDistance = 20.0f;
        d.BanishReputationLevel = 20.0f;
        d.BanishVotePercent = 0.5f;
        d.MinBanishVotes = 4;
        d.RenegadeHappiness = 10.0f;
        d.BanishedNpcRenegadeChance = 0.0f;
        player = folk.AddPlayer("Ann", kFarOff);
    }
    bool Leaving(const Entity* npc) const
    {
        return server.game->FindPendingEvent(g_eventSystem->FindEvent("delete"), npc) != nullptr;
    }
    // Quests made for a renegade: the quest system's hook, answered here by a bare quest about it.
    void AcceptRenegadeQuests()
    {
        server.game->createWorldQuest = [this](const std::string& name, Entity* actor) {
            questNames.push_back(name);
            auto* quest = new Quest;
            quest->level = 1;
            quest->definition = reinterpret_cast<const QuestDefinition*>(this); // any non-null definition
            quest->target = actor;
            server.game->worldQuests.push_back(quest);
        };
    }

    servertest::ScopedServer server;
    ScopedRandom random;
    servertest::TownFolk folk;
    Player* player = nullptr;
    std::vector<std::string> questNames;
};
} // namespace

TEST(GameMoodsSpreadTest, FamilyFriendsAndOnlookersEachGetTheirShare)
{
    Town town;
    Game& game = *town.server.game;
    auto* subject = town.folk.Npc("Sal", kSquare);
    auto* spouse = town.folk.Npc("Mo", kBeside);   // in the town and in the covenant: visited twice
    auto* stranger = town.folk.Npc("Di", kFarOff); // no record: the default opinion, no family share
    auto* friendly = town.folk.Npc("Fi", kBeside, false);
    town.folk.SetOpinion(spouse, subject, 70.0f, RelationshipKind::Married);
    town.folk.SetOpinion(friendly, subject, 90.0f);
    town.folk.AddCovenant({subject, spouse, friendly}, nullptr);

    game.SpreadHappinessChange(subject, 10.0f, 0.5f, 1.0f);
    // Twice the family share and twice 0.5 x (70 - 50).
    EXPECT_FLOAT_EQ(spouse->Total(spouse->happiness), 40.0f);
    EXPECT_EQ(spouse->happiness.size(), 4u);
    EXPECT_FLOAT_EQ(stranger->Total(stranger->happiness), 0.0f);
    EXPECT_FLOAT_EQ(friendly->Total(friendly->happiness), 20.0f);
    // The subject feels each visit of somebody in view: the spouse twice and the friend once.
    EXPECT_EQ(subject->happiness, (std::vector<float>{1.0f, 1.0f, 1.0f}));

    game.SpreadInsanityChange(subject, 2.0f, 0.0f, 0.5f);
    EXPECT_FLOAT_EQ(spouse->Total(spouse->insanityAdded), 4.0f);
    EXPECT_FLOAT_EQ(subject->Total(subject->insanityAdded), 1.5f);
    game.SpreadMoraleChange(subject, 3.0f, 0.0f, 0.0f);
    EXPECT_EQ(spouse->morale, (std::vector<int>{3, 0, 3, 0}));

    // Only NPCs spread moods.
    town.folk.npcArchetype.Npc = false;
    game.SpreadHappinessChange(subject, 10.0f, 0.5f, 1.0f);
    game.SpreadHappinessChange(nullptr, 10.0f, 0.5f, 1.0f);
    EXPECT_EQ(spouse->happiness.size(), 4u);
}

TEST(GameMoodsSpreadTest, ADeathGrievesTheTownAndMarksTheRecordsDied)
{
    Town town;
    Game& game = *town.server.game;
    g_gameData->NpcKilledHappinessChangeFamily = -10.0f;
    g_gameData->NpcKilledHappinessChangeFriendsMult = 0.0f;
    g_gameData->NpcKilledHappinessChangeInView = 0.0f;
    auto* subject = town.folk.Npc("Sal", kSquare);
    auto* spouse = town.folk.Npc("Mo", kFarOff);
    town.folk.SetOpinion(spouse, subject, 50.0f, RelationshipKind::Married);

    // The news of the death: one share for the family, and the town's records say "died".
    game.AnnounceNpcDeath(subject, nullptr, true);
    EXPECT_EQ(spouse->happiness, (std::vector<float>{-10.0f, 0.0f}));
    EXPECT_EQ(GetRelationshipRecord(spouse, subject, false)->status, RelationshipRecord::kStatusDied);

    // A town character the world relied on (a quest character) is lost as well: the town grieves again.
    subject->questSpecial = true;
    subject->ReportLoss(nullptr);
    EXPECT_FLOAT_EQ(spouse->Total(spouse->happiness), -20.0f);

    // A wandering town character is only marked; a covenant member's grief is its covenant's.
    subject->questSpecial = false;
    subject->ReportLoss(nullptr);
    town.folk.AddCovenant({subject}, nullptr);
    game.OnNpcLost(subject, nullptr);
    EXPECT_FLOAT_EQ(spouse->Total(spouse->happiness), -20.0f);
}

TEST(GameMoodsBanishmentTest, AShareEqualToThePercentageBanishes)
{
    struct Case
    {
        const char* what;
        int banishVotes; // of three voters besides the NPC, whose own vote is to keep
        int minVotes;
        bool banished;
    };
    const std::vector<Case> cases = {
        {"half of exactly the least number of votes", 2, 4, true},
        {"a quarter", 1, 4, false},
        {"fewer votes than the least number", 3, 5, false},
        {"everyone but the NPC", 3, 4, true},
    };
    for (const Case& c : cases)
    {
        Town town;
        Game& game = *town.server.game;
        g_gameData->MinBanishVotes = c.minVotes;
        auto* npc = town.folk.Npc("Sal", kSquare);
        for (int i = 0; i < 3; ++i)
            town.folk.SetOpinion(town.folk.Npc("Voter", kFarOff), npc, i < c.banishVotes ? 10.0f : 60.0f);
        npc->SetStat(CharacterStat::Happiness, 50);

        game.CheckBanishment(npc, false);
        EXPECT_FALSE(town.Leaving(npc)) << c.what << ": deferred to the tick";
        ASSERT_EQ(game.pendingBanishmentChecks.size(), 1u);
        game.CheckPendingBanishments();
        EXPECT_TRUE(game.pendingBanishmentChecks.empty());
        EXPECT_EQ(town.Leaving(npc), c.banished) << c.what;
        const std::vector<std::string> lines = town.folk.Lines();
        if (!c.banished)
        {
            EXPECT_TRUE(lines.empty()) << c.what;
            continue;
        }
        // No covenant: the whole town hears of it; the NPC's own happiness takes the blow.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(lines[0].rfind("msg 4 \"$$NpcBanished~<", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find("\" 1 0 -1 -1"), std::string::npos) << lines[0];
        ASSERT_FALSE(npc->happiness.empty());
        EXPECT_FLOAT_EQ(npc->happiness[0], g_gameData->BanishHappinessChange);
    }
}

TEST(GameMoodsBanishmentTest, AnUnhappyBanishedNpcStaysAsARenegade)
{
    Town town;
    Game& game = *town.server.game;
    town.AcceptRenegadeQuests();
    auto* npc = town.folk.Npc("Sal", kSquare);
    for (int i = 0; i < 4; ++i)
        town.folk.SetOpinion(town.folk.Npc("Voter", kFarOff), npc, 0.0f);
    npc->SetStat(CharacterStat::Happiness, 5);
    game.CheckBanishment(npc, true);
    ASSERT_EQ(town.questNames, (std::vector<std::string>{"QuestRenegadeAnyLevel"}));
    EXPECT_FALSE(town.Leaving(npc));
    EXPECT_EQ(game.FindQuestIndexOfTarget(npc), 0);

    // Without the quest system's answer the banished NPC leaves after all.
    game.createWorldQuest = nullptr;
    game.CheckBanishment(npc, true);
    EXPECT_TRUE(town.Leaving(npc));
    // One whose deletion is pending, or a dead one, is not voted on again.
    const std::size_t before = town.folk.Lines().size();
    game.CheckBanishment(npc, true);
    npc->health = 0;
    auto* dead = town.folk.Npc("Ded", kFarOff);
    dead->health = 0;
    game.CheckBanishment(dead, true);
    EXPECT_EQ(town.folk.Lines().size(), before);
}

TEST(GameMoodsBanishmentTest, LeavingTownTellsTheLeaderAndLeavesTheCovenant)
{
    Town town;
    Game& game = *town.server.game;
    auto* npc = town.folk.Npc("Sal", kSquare);
    auto* neighbour = town.folk.Npc("Mo", kFarOff);
    town.folk.SetOpinion(neighbour, npc, 50.0f);
    Covenant* covenant = town.folk.AddCovenant({npc}, town.player);

    game.NpcLeavesTown(npc, true);
    std::vector<std::string> lines = town.folk.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("msg 4 \"$$NpcLeftTownBanished~<Sal (", 0), 0u) << lines[0];
    EXPECT_TRUE(town.Leaving(npc));
    EXPECT_EQ(npc->covenantIndex, -1);
    EXPECT_TRUE(covenant->members.empty());
    EXPECT_EQ(GetRelationshipRecord(neighbour, npc, false)->status, RelationshipRecord::kStatusLeftTown);

    // With only chat lines sent, the news stays back but the covenant's gossip does not.
    g_gameData->SendOnlyChatMessages = true;
    NpcChat gossip;
    gossip.SetEntryByName("ChatGossipBanished");
    auto* other = town.folk.Npc("Cy", kSquare);
    other->chatNames.push_back(&gossip);
    other->covenantIndex = covenant->index;
    other->hasRecruitData = true; // a hired member: the covenant's speaker
    covenant->members = {SafePointer(other)};
    game.NpcLeavesTown(other, true);
    EXPECT_EQ(town.folk.Lines().size(), 1u);
    EXPECT_TRUE(town.Leaving(other));
    ASSERT_EQ(game.npcChats.size(), 1u);
    EXPECT_EQ(game.npcChats[0].text, "$$ChatGossipBanished~<Cy@@>~$$");
    game.NpcLeavesTown(nullptr, true);

    // One who leaves may come back as a renegade.
    g_gameData->BanishedNpcRenegadeChance = 1.0f;
    town.AcceptRenegadeQuests();
    game.NpcLeavesTown(town.folk.Npc("Re", kSquare), false);
    EXPECT_EQ(town.questNames, (std::vector<std::string>{"QuestRenegadeAnyLevel"}));
}

TEST(GameMoodsCrimeTest, ACrimeMovesOpinionsTellsTheTownAndFines)
{
    Town town;
    Game& game = *town.server.game;
    auto* thief = town.folk.Npc("Sal", kSquare);
    auto* victim = town.folk.Npc("Mo", kBeside);
    auto* witness = town.folk.Npc("Di", kFarOff);
    thief->SetStat(CharacterStat::Level, 2);
    thief->SetStat(CharacterStat::Money, 500);
    const int crime = g_database->FindEntry("CrimePickpocket")->Id();

    game.ApplyCrime(crime, thief, victim);
    EXPECT_EQ(thief->happiness, (std::vector<float>{-3.0f}));
    // The victim's own loss and the town's; the witness only the town's.
    EXPECT_FLOAT_EQ(GetOpinionOf(victim, thief), 36.0f);
    EXPECT_FLOAT_EQ(GetOpinionOf(witness, thief), 46.0f);
    const int fine = int(std::ceil(-0.5f * g_gameData->GetExpectedMoney(2)));
    EXPECT_EQ(thief->GetStat(CharacterStat::Money), 500 + fine);
    const std::vector<std::string> lines = town.folk.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("msg 4 \"$$CrimePickpocket~<Sal@@Mo@@>~$$\" 1 0 -1 -1", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("msg 4 \"$$CriminalFine", 0), 0u) << lines[1];

    // Without a victim the text names the criminal alone; unknown ids do nothing.
    game.ApplyCrime(crime, thief, nullptr);
    EXPECT_EQ(town.folk.Lines()[2].rfind("msg 4 \"$$CrimePickpocket~<Sal@@>~$$\"", 0), 0u);
    game.ApplyCrime(0, thief, victim);
    game.ApplyCrime(-5, thief, victim);
    game.ApplyCrime(crime, nullptr, victim);
    EXPECT_EQ(town.folk.Lines().size(), 4u);
}

TEST(GameMoodsCrimeTest, FoodCostFollowsTheExpectedMoneyAndTheCostFactor)
{
    Town town;
    Game& game = *town.server.game;
    g_gameData->NpcFoodCostMult = 0.5f;
    game.costFactor = 1.5f;
    EXPECT_EQ(game.GetNpcFoodCost(4), int(std::ceil(g_gameData->GetExpectedMoney(4) * 0.75f)));
}
