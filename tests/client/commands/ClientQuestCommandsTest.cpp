// The quest and attribute commands, the quest log's searches, the server's search answer and the quest
// lists of the givers, covenants and the leadership screen.
#include "client/commands/ClientCommandTable.h"

#include "client/CovenantClient.h"
#include "client/player/PlayerTestSupport.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/QuestDefinition.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"

#include <gtest/gtest.h>

namespace
{
// Checks how quest commands turn a slot or a chosen list value into a line for the server, and
// which quests the list providers offer. World puts a quest into the client's table and Hold fills
// one of the player's slots; many rules compare the two, so a test often needs both. Commands run
// as from the interface, and the sent lines add up over a test. A server's answer is fed in as a
// remote line and judged by the waypoints it leaves.
struct QuestCommands : ::testing::Test
{
    QuestCommands() { g_uiSystem = &ui; }
    ~QuestCommands() override { g_uiSystem = nullptr; }

    void Run(const std::string& line) { c.env.commands.Execute(line, CommandSource::Interface); }
    // The reference is taken before the move and stays valid, since only ownership passes on and
    // the quest itself does not move. The quest keeps a bare pointer to the definition, which has
    // to outlive its use.
    QuestClient& World(int id, QuestDefinition& definition)
    {
        auto quest = std::make_unique<QuestClient>();
        quest->definition = &definition;
        quest->level = 2;
        quest->questId = id;
        QuestClient& kept = *quest;
        g_gameClient->SetQuest(id, std::move(quest));
        return kept;
    }
    // Writes into the quest object the slot already has. It does not enter the quest in the
    // client's table, which is World's part.
    void Hold(int slot, int id, QuestDefinition& definition)
    {
        QuestClient& quest = *c.player.quests[std::size_t(slot)];
        quest.definition = &definition;
        quest.level = 2;
        quest.questId = id;
    }
    // Keeps the provider's order, so the comparisons check the sorting as well as the choice.
    std::vector<std::string> Values(void (*provider)(std::vector<ListProviderEntry>&))
    {
        std::vector<ListProviderEntry> lines;
        provider(lines);
        std::vector<std::string> values;
        for (const ListProviderEntry& line : lines)
            values.push_back(line.value);
        return values;
    }

    playertest::ConnectedPlayer c;
    UISystem ui;
    QuestDefinition plain;
};
} // namespace

TEST_F(QuestCommands, CalculateSkillLevelLogsTheLevelThePointsBuy)
{
    // Points below the price give level 0, as 4 against 5 do, and a first number of 0 or -2 gives
    // 0 too.
    const struct
    {
        const char* line;
        const char* logged;
    } cases[] = {{"calculateSkillLevel 1 10", "Skill level = 4\n"},
                 {"calculateSkillLevel 5 4", "Skill level = 0\n"},
                 {"calculateSkillLevel 0 10", "Skill level = 0\n"},
                 {"calculateSkillLevel -2 10", "Skill level = 0\n"}};
    for (const auto& t : cases)
    {
        // The result goes to the error stream; capturing it anew for each case keeps the lines
        // apart.
        testing::internal::CaptureStderr();
        c.env.commands.Execute(t.line, CommandSource::Console);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), t.logged) << t.line;
    }
}

TEST_F(QuestCommands, SlotCommandsSendTheSlotsQuestOrNothing)
{
    Hold(3, 17, plain);
    g_userVarSystem->FindOrCreate("QuestToSkip", "0");
    g_userVarSystem->FindOrCreate("SelectedActiveQuest", "0");
    g_userVarSystem->FindOrCreate("SelectedQuest", "0");
    g_userVarSystem->SetInt("QuestToSkip", 3);
    Run("ClientSkipPlayerQuest");
    // For a slot without a quest, like the empty slot 4, the skip still goes out with quest -1.
    // Solving from slot 12 sends nothing.
    for (int bad : {-1, 4, 10})
    {
        g_userVarSystem->SetInt("QuestToSkip", bad);
        Run("ClientSkipPlayerQuest");
    }
    g_userVarSystem->SetInt("SelectedActiveQuest", 3);
    Run("ClientSolvePlayerQuest");
    g_userVarSystem->SetInt("SelectedActiveQuest", 12);
    Run("ClientSolvePlayerQuest");
    g_userVarSystem->SetString("SelectedQuest", ""); // an empty list chooses nothing: nothing is asked
    for (const char* command : {"ClientAcceptQuest", "ClientSolveQuest", "ClientSkipQuest"})
        Run(command);
    // Here the variable holds a quest number and not a slot: 21 goes out although no slot holds
    // such a quest.
    g_userVarSystem->SetString("SelectedQuest", "21");
    Run("ClientAcceptQuest");
    Run("ClientSkipQuest");
    Run("ClientIncrementAttribute Strength");
    Run("ClientDecrementAttribute Captain");
    EXPECT_EQ(c.Sent(), (std::vector<std::string>{"skipQuest 17", "skipQuest -1", "skipQuest -1", "skipQuest -1",
                                                   "solveQuest 17", "acceptQuest 21", "skipQuest 21",
                                                   "IncAtrb Strength", "DecAtrb Captain"}));
}

TEST_F(QuestCommands, DecliningAnOpenQuestAsksFirstAndAnEndedOneGoesAtOnce)
{
    auto* confirm = new UIMenu();
    confirm->name = "DeclineQuestConfirm";
    ui.AddMenu(confirm);
    g_userVarSystem->FindOrCreate("QuestToDecline", "0");
    // The quest is entered in both places because the slot says which quest is meant and the
    // table's entry says whether it has ended.
    World(5, plain);
    Hold(1, 5, plain);
    g_userVarSystem->SetInt("QuestToDecline", 2);
    Run("StartDeclineQuest");
    EXPECT_FALSE(ui.IsMenuVisible("DeclineQuestConfirm")) << "an empty slot";
    g_userVarSystem->SetInt("QuestToDecline", 1);
    Run("StartDeclineQuest");
    EXPECT_TRUE(ui.IsMenuVisible("DeclineQuestConfirm"));
    EXPECT_TRUE(c.Sent().empty());
    // The mark is set on the table's entry, not on the slot's copy. The line sent then carries the
    // slot, 1, and not the quest number, 5.
    g_gameClient->GetQuest(5)->ended = true;
    Run("StartDeclineQuest");
    EXPECT_EQ(c.Sent(), std::vector<std::string>{"declineQuest 1"});
}

TEST_F(QuestCommands, TheEnemySearchIsAskedForAndAnsweredWithAWaypoint)
{
    QuestDefinition trigger;
    trigger.TargetName = "TheBell";
    QuestClient& quest = World(6, trigger);
    quest.questType = QuestType::Trigger;
    quest.targetLevel = 0;
    Hold(0, 6, trigger);
    ui.wayPointColors = {3, 4}; // two waypoints a level
    Run("ClientSearchForItem 0");
    // Slot 10 holds no quest that can be searched for, so one item request goes out.
    Run("ClientSearchForItem 10");
    Run("ClientSearchForEnemy 0");
    EXPECT_EQ(c.Sent(), (std::vector<std::string>{"SearchForItem 6", "SearchForEnemy 6"}));

    // The answer names the quest, the level and the position; the waypoint's name is built with
    // the quest's target.
    c.Run("enemySearch 6 0 12.5 7", true);
    ASSERT_EQ(c.player.slotEntries[0].questId, 6);
    EXPECT_NE(c.player.slotEntries[0].name.find("EnemySearchWaypoint"), std::string::npos);
    EXPECT_NE(c.player.slotEntries[0].name.find("TheBell"), std::string::npos);
    EXPECT_FLOAT_EQ(c.player.slotEntries[0].position.x, 12.5f);
    // A waypoint of the player's own, with quest -1, takes the second and last place on level 0.
    c.player.SetSlotEntry(WorldPos2(0, 1.0f, 1.0f), "mine", -1);
    Run("ClientSearchForEnemy 0");
    EXPECT_EQ(g_gameClient->m_lastNotice, "$$MaxWayPoints$$");
    // The limit is tested again when an answer arrives, since places can fill up after the
    // question was sent.
    c.Run("enemySearch 6 0 30 30", true);
    EXPECT_EQ(c.player.slotEntries.size(), 2u) << "the level's waypoints are all taken";

    // Only the answer runs from a remote server.
    testing::internal::CaptureStderr();
    // Neither line may take effect: the sent lines stay at two and no skill level is logged.
    // Capturing also keeps the output quiet.
    c.Run("ClientSearchForEnemy 0", true);
    c.Run("calculateSkillLevel 1 10", true);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(c.Sent().size(), 2u);
    EXPECT_EQ(log.find("Skill level"), std::string::npos) << log;
}

TEST_F(QuestCommands, TheGiversListsGoByPriorityAndLeaveBoardsInPersonQuestsOut)
{
    // Priorities outside 1 to 3 are left out, which removes quests 3 and 4.
    g_gameData->MinQuestPriority = 1;
    g_gameData->MaxQuestPriority = 3;
    QuestDefinition p0, p1, p2, p3, p4, inPerson;
    p0.Priority = 0, p1.Priority = 1, p2.Priority = 2, p3.Priority = 3, p4.Priority = 4;
    inPerson.Priority = 1;
    inPerson.CanOnlyAcceptInPerson = true;
    // Lower priorities come first and equal ones keep the giver's order: 2 and 7 with 1, then 5
    // with 2, then 1 with 3.
    World(1, p3), World(2, p1), World(3, p0), World(4, p4), World(5, p2), World(6, p1), World(7, inPerson);
    World(8, p1).solved = true;
    World(9, p2).ended = true;
    // The player already has quest 6, so it is no longer available.
    Hold(0, 6, p1);
    EntityClient* giver = c.env.AddEntity(20, 5.0f, 0.0f, 0.0f);
    // Number 30 has no quest in the table and must be passed over.
    giver->record.quests = {1, 2, 3, 4, 5, 6, 7, 8, 9, 30};
    c.player.SetSelectedTarget(giver, false);
    EXPECT_EQ(Values(GetAvailableQuests), (std::vector<std::string>{"2", "7", "5", "1"}));
    // Only the solved quest 8 counts as completed; quest 9 has ended and appears in neither list.
    EXPECT_EQ(Values(GetCompletedQuests), std::vector<std::string>{"8"});

    MonsterArchetype board;
    board.BulletinBoard = true;
    giver->archetype = &board;
    EXPECT_EQ(Values(GetAvailableQuests), (std::vector<std::string>{"2", "5", "1"}));
    // Takes the local archetype away again, so the giver does not keep a pointer to it.
    giver->archetype = nullptr;

    EXPECT_TRUE(Values(GetAvailableCovenantQuests).empty()) << "no covenant selected";
    QuestDefinition leadership;
    leadership.Leadership = true;
    // These quests are found without the giver naming them; 11 is dropped because the player holds
    // it.
    World(10, leadership), World(11, leadership);
    Hold(1, 11, leadership);
    EXPECT_EQ(Values(GetAvailableLeadershipQuests), std::vector<std::string>{"10"});
}
