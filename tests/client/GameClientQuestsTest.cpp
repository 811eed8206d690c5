// The game client's answers about the world's quests: the level titles, the win blockers, the
// leadership counts and the shortest leadership quest, the solved markers and the child quests.
#include "client/GameClient.h"

#include "client/PlayerNemesisRecord.h"
#include "client/QuestClient.h"
#include "client/player/PlayerTestSupport.h"
#include "client/CovenantClient.h"
#include "core/MessageBuffer.h"
#include "net/CovenantRecord.h"
#include "client/player/PlayerCovenantClient.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace
{
struct WorldQuests : ::testing::Test
{
    // The quest keeps only a pointer to the definition, so a test can change the definition
    // afterwards and the quests that share it follow.
    QuestClient& World(int id, QuestDefinition& definition)
    {
        auto quest = std::make_unique<QuestClient>();
        quest->definition = &definition;
        quest->level = 2;
        quest->questId = id;
        // Taken before the move, which empties the local pointer. The quest itself stays where it
        // is, so the reference holds for as long as the client keeps the quest.
        QuestClient& kept = *quest;
        g_gameClient->SetQuest(id, std::move(quest));
        return kept;
    }

    playertest::ConnectedPlayer c;
    QuestDefinition plain;
};
} // namespace

TEST_F(WorldQuests, ALevelWithoutOpenQuestsSaysSo)
{
    QuestClient& elsewhere = World(0, plain);
    // The title goes by the target level, not by the level of 2 that World gives each quest:
    // asking for level 1 finds nothing.
    elsewhere.targetLevel = 4;
    EXPECT_EQ(g_gameClient->GetLevelQuestTitle(1, "> "), "> $$NoQuestsAvailableInLevel$$");
    // The lowest priority is now above the highest, so no quest can fall within the range and even
    // level 4 has nothing to show.
    g_gameData->MinQuestPriority = 2;
    g_gameData->MaxQuestPriority = 1;
    EXPECT_EQ(g_gameClient->GetLevelQuestTitle(4, "> "), "> $$NoQuestsAvailableInLevel$$");
    // Without a local player the answer is wholly empty: neither the prefix nor the no-quests text
    // appears.
    c.client.m_localPlayer = nullptr;
    EXPECT_EQ(g_gameClient->GetLevelQuestTitle(4, "> "), "");
    c.client.m_localPlayer = &c.player;
}

TEST_F(WorldQuests, OpenQuestsAloneBlockWinsAndCountAsLeadership)
{
    QuestDefinition military, leadership, leadingBlocker;
    military.PreventsWinMilitary = true;
    leadership.Leadership = true;
    leadership.MaxTime = 50.0f;
    // Copied after Leadership and MaxTime are set, so the blocker is a full leadership quest as
    // well.
    leadingBlocker = leadership;
    leadingBlocker.PreventsWinLegend = true;
    World(0, military);
    // 39 is the win that PreventsWinMilitary blocks; 38 shows that the flag does not spill over to
    // another win.
    EXPECT_TRUE(g_gameClient->IsWinPrevented(39));
    EXPECT_FALSE(g_gameClient->IsWinPrevented(38));
    g_gameClient->GetQuest(0)->solved = true;
    EXPECT_FALSE(g_gameClient->IsWinPrevented(39)) << "a solved quest blocks nothing";

    QuestClient& a = World(1, leadership);
    QuestClient& b = World(2, leadership);
    QuestClient& c2 = World(3, leadingBlocker);
    // Equal end times make the tie. The quest with the lowest id is kept, and a later one replaces
    // it only by ending sooner, as b does with 20 minutes against 30.
    a.endTime = b.endTime = c2.endTime = GameTime::FromMinutes(30, 0.0f);
    World(4, leadership).ended = true;
    EXPECT_EQ(g_gameClient->FindShortestLeadershipQuest(), &a) << "the tie goes to the first";
    b.endTime = GameTime::FromMinutes(20, 0.0f);
    EXPECT_EQ(g_gameClient->FindShortestLeadershipQuest(), &b);

    // The player holds a world quest when one of the own slots has the same level and quest id.
    // Quest 2 is now both held and solved, and the three counts below read this one state under
    // different flags.
    QuestClient& held = *c.player.quests[0];
    held.definition = &leadership;
    held.level = 2;
    held.questId = 2;
    b.solved = true;
    EXPECT_EQ(g_gameClient->CountLeadershipQuests(false, false, false), 3);
    EXPECT_EQ(g_gameClient->CountLeadershipQuests(true, false, true), 1);
    EXPECT_EQ(g_gameClient->CountLeadershipQuests(false, true, false), 2);
}

TEST_F(WorldQuests, SolvedQuestsMarkTheirGiversAndChildrenAreListed)
{
    QuestDefinition hidden;
    hidden.StayHidden = true;
    World(0, plain).solved = true;
    World(1, hidden).solved = true;
    World(2, plain);
    EXPECT_TRUE(g_gameClient->HasSolvedQuestIn({2, 0}));
    // Each id fails for its own reason: 1 is solved but stays hidden, 2 is not solved, 7 has no
    // quest and -1 is no id.
    EXPECT_FALSE(g_gameClient->HasSolvedQuestIn({1, 2, 7, -1}));
    EntityClient* giver = c.env.AddEntity(9, 0.0f, 0.0f, 0.0f);
    // The order of the giver's list decides. Quest 2 is unsolved and passed over, then 1 is found
    // before 0; StayHidden does not matter to this search, unlike the one above.
    giver->record.quests = {2, 1, 0};
    EXPECT_EQ(g_gameClient->FindSolvedQuestForEntity(giver), 1);

    QuestClient& parent = *g_gameClient->GetQuest(2);
    std::string text;
    g_gameClient->AppendChildQuests(&parent, text);
    EXPECT_EQ(text, "") << "no children counted";
    // The count opens the section, but no quest names this one as its parent, so the text says
    // that none are outstanding.
    parent.followUpCount = 1;
    g_gameClient->AppendChildQuests(&parent, text);
    EXPECT_NE(text.find("QuestChildQuests"), std::string::npos);
    EXPECT_NE(text.find("$$NoChildQuestsOutstanding$$"), std::string::npos) << text;
    EXPECT_NE(g_gameClient->GetQuestDescriptionText(2).find("$$NoChildQuestsOutstanding$$"), std::string::npos)
        << "the quest's description lists its follow-ups";
    // Quests 0 and 1 are solved, which leaves quest 2 as the open one. CountQuests below counts
    // solved quests too and gets 3.
    EXPECT_EQ(g_gameClient->CountOpenRequiredWorldQuests(), 1);
    EXPECT_EQ(g_gameClient->CountQuests(), 3);
    EXPECT_EQ(g_gameClient->GetQuest(3), nullptr);
    EXPECT_EQ(g_gameClient->GetQuest(-1), nullptr);
}

TEST_F(WorldQuests, LevelTitlesMarkWhatThePlayerHoldsAndLeaveUnmetCovenantsOut)
{
    QuestClient& held = World(0, plain);
    QuestClient& offered = World(1, plain);
    QuestClient& unmet = World(2, plain);
    held.targetLevel = offered.targetLevel = unmet.targetLevel = 4;
    // The covenant has a mirror but no relation with the player's, so its quest must stay out of
    // the titles although it is open and aimed at level 4.
    unmet.giverCovenant = 1;
    g_gameClient->AddCovenantClient(1); // the player's covenant has not met it
    // Matches world quest 0 by level and id, which gives that quest the title of one the player
    // has. Quest 1 gets the other title.
    QuestClient& slot = *c.player.quests[0];
    slot.definition = &plain;
    slot.level = 2;
    slot.questId = 0;
    const std::string text = g_gameClient->GetLevelQuestTitle(4, "- ");
    EXPECT_EQ(text.rfind("- $$QuestTitlePlayerInQuestLevel$$", 0), 0u) << text;
    EXPECT_NE(text.find("\n- $$QuestTitlePlayerInQuestLevelDontHave$$"), std::string::npos) << text;
    // Two line breaks for two quests; a line for the unmet covenant's quest would add a third.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
    EXPECT_TRUE(g_gameClient->HasQuestInLevel(4));
    // One is closed by ending and the other by being solved, so quest 2 is the only open one left
    // on the level.
    held.ended = offered.solved = true;
    EXPECT_FALSE(g_gameClient->HasQuestInLevel(4)) << "the unmet covenant's quest is not shown";
}

TEST_F(WorldQuests, AttacksOnTheCovenantAreTheOpenAttackQuests)
{
    QuestDefinition quiet;
    quiet.Quiet = true;
    QuestClient& town = World(0, quiet);
    town.questType = QuestType::TownAttack;
    // The first flag asks for town attacks, the third for assassins, the fourth leaves quiet
    // quests out and the fifth asks for raids.
    EXPECT_TRUE(g_gameClient->IsPlayerCovenantUnderAttack(true, false, false, false, false));
    EXPECT_FALSE(g_gameClient->IsPlayerCovenantUnderAttack(true, false, false, true, false)) << "quiet left out";
    EXPECT_FALSE(g_gameClient->IsPlayerCovenantUnderAttack(false, true, true, false, false));
    QuestClient& assassin = World(1, plain);
    assassin.questType = QuestType::Assassin;
    EXPECT_TRUE(g_gameClient->IsPlayerCovenantUnderAttack(false, false, true, false, false));
    assassin.wavesFlag = true;
    EXPECT_FALSE(g_gameClient->IsPlayerCovenantUnderAttack(false, false, true, false, false)) << "between waves";
    // The town quest is still open and was reported under these flags before, so the refusal comes
    // from the background game alone.
    g_gameClient->m_backgroundGame = true;
    EXPECT_FALSE(g_gameClient->IsPlayerCovenantUnderAttack(true, true, true, false, true));
}

TEST_F(WorldQuests, ARecruitQuestNamesTheLeadingCovenant)
{
    QuestClient& recruit = World(0, plain);
    recruit.questType = QuestType::Recruit;
    g_gameClient->AddCovenantClient(0).name = "Reds";
    g_gameClient->AddCovenantClient(1).name = "Blues";
    EXPECT_EQ(g_gameClient->GetQuestDescriptionText(0).find("Leading enemy covenant"), std::string::npos)
        << "nobody has killed yet";
    // With equal kills the covenant with the lower index leads, and a single kill is written
    // without the plural s.
    g_gameClient->GetCovenantClient(0)->kills = 1;
    g_gameClient->GetCovenantClient(1)->kills = 1;
    const std::string one = g_gameClient->GetQuestDescriptionText(0);
    EXPECT_NE(one.find("Leading enemy covenant: Reds with 1 kill\n"), std::string::npos) << one;
    g_gameClient->GetCovenantClient(1)->kills = 3;
    const std::string three = g_gameClient->GetQuestDescriptionText(0);
    EXPECT_NE(three.find("Leading enemy covenant: Blues with 3 kills\n"), std::string::npos) << three;
    // An id without a quest gives an empty text.
    EXPECT_EQ(g_gameClient->GetQuestDescriptionText(5), "");
}

// The kills come with the covenant's record: a mirror that reads one with a kill leads the recruit
// quest's line, and a later record without kills takes the line away again.
TEST_F(WorldQuests, TheKillsOfTheCovenantRecordReachTheRecruitQuest)
{
    QuestClient& recruit = World(0, plain);
    recruit.questType = QuestType::Recruit;
    CovenantClient& reds = g_gameClient->AddCovenantClient(0);
    // Sends a record the way an update arrives: written whole, rewound, then read by the mirror.
    // The packing is switched off before writing so that both directions use the same form.
    auto send = [&reds](int kills) {
        CovenantRecord record;
        record.name = "Reds";
        record.kills = kills;
        MessageBuffer m;
        m.bitPacked = false;
        record.Write(m);
        m.position = 0;
        return reds.ReadUpdate(m);
    };
    ASSERT_TRUE(send(2));
    EXPECT_EQ(reds.kills, 2);
    const std::string led = g_gameClient->GetQuestDescriptionText(0);
    EXPECT_NE(led.find("Leading enemy covenant: Reds with 2 kills\n"), std::string::npos) << led;
    // The record's kills replace the mirror's old value and are not added to it, so 2 drops back
    // to 0 and nobody leads.
    ASSERT_TRUE(send(0));
    EXPECT_EQ(g_gameClient->GetQuestDescriptionText(0).find("Leading enemy covenant"), std::string::npos);
}

TEST_F(WorldQuests, AMonsterAtTheHomeAndARaidAttackTheCovenantToo)
{
    PlayerCovenantClient own;
    own.home = WorldPos2(0, 0.0f, 0.0f);
    c.client.m_playerCovenant = &own;
    EXPECT_FALSE(g_gameClient->IsPlayerCovenantUnderAttack(true, true, true, false, true)) << "all quiet";
    // No quest exists in this test, so the attack can only come from the raid flag, and only when
    // the last argument asks for it.
    own.beingRaided = true;
    EXPECT_TRUE(g_gameClient->IsPlayerCovenantUnderAttack(false, false, false, false, true));
    EXPECT_FALSE(g_gameClient->IsPlayerCovenantUnderAttack(true, true, true, false, false)) << "raids not asked";
    own.beingRaided = false;
    // The monster stands 20 units from the home and on its level. It is reported through the third
    // flag, the one that also asks for assassins.
    EntityClient* monster = c.env.AddMonster(7, 20.0f, 0.0f); // of no covenant, it fights the player
    ASSERT_TRUE(monster->IsHostile(true));
    EXPECT_TRUE(g_gameClient->IsPlayerCovenantUnderAttack(false, false, true, false, false));
    EXPECT_FALSE(g_gameClient->IsPlayerCovenantUnderAttack(true, true, false, false, false)) << "other attacks not asked";
    monster->health = 0;
    EXPECT_FALSE(g_gameClient->IsPlayerCovenantUnderAttack(false, false, true, false, false)) << "a dead one";
    // Alive again, so that the next refusal is due to the home's level and not to the monster's
    // health.
    monster->health = 10;
    own.home.cell = 3;
    EXPECT_FALSE(g_gameClient->IsPlayerCovenantUnderAttack(false, false, true, false, false)) << "away from home";
    c.client.m_playerCovenant = nullptr;
}

TEST_F(WorldQuests, OnlyTheOwnCovenantsAttackQuestsCountOnceItIsMirrored)
{
    PlayerCovenantClient own;
    own.index = 2;
    own.home = WorldPos2(3, 0.0f, 0.0f);
    QuestClient& town = World(0, plain);
    town.questType = QuestType::TownAttack;
    town.giverCovenant = 1;
    // While m_playerCovenant is null there is no index to compare the giver with, so covenant 1's
    // town counts.
    EXPECT_TRUE(c.player.IsCovenantUnderAttack()) << "no mirror: every covenant's attack counts";
    c.client.m_playerCovenant = &own;
    EXPECT_FALSE(c.player.IsCovenantUnderAttack()) << "another covenant's town";
    // The giver now equals the own index of 2; nothing else about the quest has changed.
    town.giverCovenant = 2;
    EXPECT_TRUE(c.player.IsCovenantUnderAttack());
    // The quest is closed first, which leaves the raid as the only possible cause of the warning.
    town.ended = true;
    own.beingRaided = true;
    EXPECT_TRUE(c.player.IsCovenantUnderAttack()) << "a raid counts for the warning";
    // The covenant is a local of this test while the client belongs to the fixture and outlives
    // it, so the pointer is taken back before the local goes.
    c.client.m_playerCovenant = nullptr;
}

// The player's nemesis record behind a quest's description: the nemesis line, the record's own line
// naming the nemesis, and the zombie-threat line only for a giver covenant the player's clan knows.
TEST_F(WorldQuests, TheNemesisRecordMarksItsQuestAndNamesTheNemesis)
{
    QuestDefinition renegade;
    renegade.Text = "RenegadeText";
    QuestClient& quest = World(3, renegade);
    quest.questType = QuestType::Renegade;
    // This entry supplies the nemesis name in the record's line, Bram in both the nemesis and the
    // arch-nemesis case.
    quest.npcNames[1] = "Bram";
    // Same definition and type as quest 3, so only the id stored in the state can tell the two
    // apart.
    World(4, renegade).questType = QuestType::Renegade;
    const std::string before = g_gameClient->GetQuestDescriptionText(3);
    EXPECT_EQ(before.find("$$ThisIsNemesisQuest$$"), std::string::npos) << before;
    EXPECT_EQ(before.find("$$Nemesis$$"), std::string::npos) << before;

    g_gameClient->m_state.nemesisQuest = 3;
    const std::string marked = g_gameClient->GetQuestDescriptionText(3);
    EXPECT_NE(marked.find("$$ThisIsNemesisQuest$$\n\n"), std::string::npos) << marked;
    const std::string line = "\n\n$$Nemesis$$: Bram\n";
    // A shorter text would make the unsigned subtraction below wrap round and substr throw, so the
    // test stops here instead.
    ASSERT_GT(marked.size(), line.size());
    EXPECT_EQ(marked.substr(marked.size() - line.size()), line) << "the record's own part comes last";
    const std::string other = g_gameClient->GetQuestDescriptionText(4);
    EXPECT_EQ(other.find("Nemesis"), std::string::npos) << "another quest: " << other;

    // Cleared first, so that the mark and the $$ArchNemesis$$ line can only come from the other
    // field. The mark is the same for both kinds; the label differs.
    g_gameClient->m_state.nemesisQuest = -1;
    g_gameClient->m_state.archNemesisQuest = 3;
    const std::string arch = g_gameClient->GetQuestDescriptionText(3);
    EXPECT_NE(arch.find("$$ThisIsNemesisQuest$$"), std::string::npos) << arch;
    EXPECT_NE(arch.find("\n\n$$ArchNemesis$$: Bram\n"), std::string::npos) << arch;

    PlayerCovenantClient own;
    own.index = 0;
    c.client.m_playerCovenant = &own;
    g_gameClient->AddCovenantClient(0).name = "Ours";
    CovenantClient& reds = g_gameClient->AddCovenantClient(1);
    // Built once and asked again after the treaty: its answer for covenant 1 turns from false to
    // true, so it looks at the relation at each call.
    const PlayerNemesisRecord record(*g_gameClient, quest);
    EXPECT_TRUE(record.KnowsCovenant(0)) << "the clan itself";
    EXPECT_FALSE(record.KnowsCovenant(1)) << "never met";
    EXPECT_FALSE(record.KnowsCovenant(9)) << "no such covenant";
    // Set through the shared definition, so quest 3 has a threat from here on. The mean of 50 and
    // 150 is 100, and 2.0 / 100 * 3600 gives the 72.0 expected at the end.
    renegade.ZombieThreatDontCheckType = true;
    renegade.ZombieThreat = 2.0f;
    renegade.MinEventTime = 50.0f;
    renegade.MaxEventTime = 150.0f;
    quest.giverCovenant = 1;
    const std::string unmet = g_gameClient->GetQuestDescriptionText(3);
    EXPECT_EQ(unmet.find("ZombieThreatRate"), std::string::npos) << unmet;
    // The relation is set on the giver's side, towards index 0, the player's covenant. That is
    // enough to make covenant 1 known and to let the threat line in.
    reds.SetRelationStateAt(0, CovenantTreaty::Peace, GameTime(), true);
    EXPECT_TRUE(record.KnowsCovenant(1));
    const std::string met = g_gameClient->GetQuestDescriptionText(3);
    EXPECT_NE(met.find("$$ZombieThreatRate~<72.0@@>~$$\n\n"), std::string::npos) << met;
    c.client.m_playerCovenant = nullptr;
}
