// QuestBase's texts (gamedata/QuestBaseTexts.cpp), compared as the text keys they are made of.
#include "gamedata/QuestBase.h"

#include "core/GameTime.h"
#include "gamedata/EntityBase.h"
#include "gamedata/QuestDefinition.h"
#include "gamedata/QuestTestSupport.h"

#include <gtest/gtest.h>

using questtest::QuestFixture;
using questtest::TestQuest;

namespace
{
// Texts can depend on who reads them, so the tests that need a viewer share one: stranger, an
// entity of covenant 1. The strings compared are raw keys, in which each argument is closed by its
// own @@, so an argument left empty still shows up as a bare @@.
class QuestBaseTextsTest : public QuestFixture
{
protected:
    void SetUp() override
    {
        // This override replaces the base version, so it has to be called by hand: it loads
        // questbase.gdb, without which the entries and monster types named below could not be
        // found.
        QuestFixture::SetUp();
        stranger.covenantIndex = 1;
    }
    // Takes the reward text from the quest itself. The expected strings built with it therefore
    // check where the reward stands in a text, not how it reads.
    std::string Reward(TestQuest& quest)
    {
        std::string line;
        quest.GetRewardText(5, &stranger, line);
        return line;
    }

    EntityBase stranger;
};

// Claims quest id 7 alone, so a quest gets the nemesis parts only after its questId is set to 7.
class TestNemesis : public QuestNemesisRecord
{
public:
    bool NamesQuest(int id) const override { return id == 7; }
    bool KnowsCovenant(int) const override { return true; }
    void AppendDescription(std::string& text) const override { text += "[nemesis]"; }
};
} // namespace

TEST_F(QuestBaseTextsTest, EmptyQuestsAndMissingTargetsShowNothing)
{
    // A quest that was not passed to Make. The third flag of GetTitle decides whether it yields no
    // title or the key for an empty slot.
    TestQuest empty;
    EXPECT_EQ(empty.GetDescription(5, start, &stranger), "");
    EXPECT_EQ(empty.GetTitle(false, -1, false, true, false, false), "");
    EXPECT_EQ(empty.GetTitle(false, -1, true, true, false, false), "$$QuestSlotEmpty$$");
    EXPECT_EQ(empty.GetThanksText(5, &stranger), "");

    TestQuest untargeted; // needs a monster type and has none
    // Make runs with a null target, so TestQuest::SetUp leaves targetType alone. The quest has a
    // definition, yet all its texts stay empty.
    Make(untargeted, "QuestKill", 2);
    EXPECT_EQ(untargeted.GetDescription(5, start, &stranger), "");
    EXPECT_EQ(untargeted.GetTitle(false, 2, false, true, false, false), "");
    EXPECT_EQ(untargeted.GetProgressText(false), "");
}

TEST_F(QuestBaseTextsTest, AKillQuestDescribesItself)
{
    TestQuest kill;
    Make(kill, "QuestKill", 2, Monster("MonsterWolf"));
    kill.extraText = "Hurry.";
    // The count is rolled from the seed, so it is read back here instead of being written into the
    // expected strings.
    const int n = kill.needed;
    // Level2 comes from the world's default pick of 2 and quest level 5 from Make's default level.
    // The extra text fills the third argument of the kill text.
    const std::string expected =
        FormatString("$$KillText~<Wolves@@%d@@Hurry.@@>~$$\n\n", n) +
        "$$TimeLeft$$: " + FormatSeconds(kill.GetTimeLeft(start), false, 0.5f, 0.0f) + "\n" +
        "$$PossibleLocation$$: ^c002Level2^c145\n$$QuestLevel$$: 5\n\n" +
        "$$TalkBack~<@@^c002Level2^c145@@Wolf@@@@>~$$\n" + Reward(kill);
    EXPECT_EQ(kill.GetDescription(5, start, &stranger), expected);

    // Progress and the nemesis' parts.
    kill.questId = 7;
    // With one kill counted, the progress line shows what is left, n - 1. The description above
    // was taken at no progress and has no such line.
    kill.progress = 1;
    TestNemesis nemesis;
    const std::string withProgress = kill.GetDescription(5, start, &stranger, &nemesis);
    // rfind from position 0 can match only at the very start, so a result of 0 means the text
    // begins with this string.
    EXPECT_EQ(withProgress.rfind("$$ThisIsNemesisQuest$$\n\n$$KillText", 0), 0u) << withProgress;
    EXPECT_NE(withProgress.find(FormatString("\n$$QuestProgressKillMonsterFull~<%d@@Wolves@@>~$$\n", n - 1)),
              std::string::npos)
        << withProgress;
    // "[nemesis]" is nine characters long, so this compares the tail: the nemesis' description
    // comes after everything else.
    EXPECT_EQ(withProgress.substr(withProgress.size() - 9), "[nemesis]");

    // The player stands on level 2, the quest's own level, which gives the prefix; the fourth flag
    // adds the level at the end.
    EXPECT_EQ(
        kill.GetTitle(false, 2, false, true, false, false),
        FormatString(
            "$$QuestTitlePlayerInQuestLevel$$$$KillTitle~<%d@@Wolves@@>~$$$$QuestLevelInTitle~<2@@>~$$", n));
    // With the first flag true the prefix is gone, although the player is still on the quest's
    // level.
    EXPECT_EQ(kill.GetTitle(true, 2, false, false, false, false),
              FormatString("$$KillTitle~<%d@@Wolves@@>~$$", n));
    kill.solved = true;
    // A solved quest drops the prefix too, even with the first flag false, and gains the completed
    // mark.
    EXPECT_EQ(kill.GetTitle(false, 2, false, false, false, false),
              FormatString("$$KillTitle~<%d@@Wolves@@>~$$ $$QuestCompleted$$", n));
    // The thanks repeat the kill text without the extra text: two arguments here, three in the
    // description.
    EXPECT_EQ(kill.GetThanksText(5, &stranger),
              FormatString("$$KillText~<Wolves@@%d@@>~$$\n\n", n) + Reward(kill));
}

TEST_F(QuestBaseTextsTest, BossGroupAndClearTexts)
{
    TestQuest boss;
    Make(boss, "QuestBossFight", 2, Monster("MonsterGreyFang"));
    // Unique monsters are named in this colour and closed by ^c145. It is read from the loaded
    // game data, so the test holds whichever colour is set there.
    const std::string unique = g_gameData->MonsterColor[MonsterType::kFirstUniqueRarity];
    EXPECT_EQ(boss.GetTitle(true, -1, false, false, false, false),
              "$$BossTitle~<" + unique + "Grey Fang^c145@@>~$$");
    EXPECT_EQ(boss.GetDescription(5, start, &stranger)
                  .rfind("$$BossText~<" + unique +
                             "Grey Fang^c145@@^c002Level2^c145@@@@>~$$\n\n$$Location$$: ^c002Level2^c145\n",
                         0),
              0u);

    // Each goal on its line, with the unique one's addition and what is done.
    TestQuest group;
    MakeGroup(group, "MonsterWolf", "MonsterGreyFang");
    // One kill completes the first goal. The second stays open, so only the first line carries the
    // completed mark.
    group.goals[0].current = 1;
    EXPECT_EQ(group.GetGoalLine(0), "$$Kill$$ Wolf $$QuestTextPartCompleted$$\n");
    EXPECT_EQ(group.GetGoalLine(1),
              "$$Kill$$ " + unique + "Grey Fang^c145$$MonsterTypeAddition~<a@@Wolf@@>~$$\n");
    // The group has goals 0 and 1; an index past them gives an empty line.
    EXPECT_EQ(group.GetGoalLine(2), "");
    EXPECT_EQ(group.GetProgressText(true), "$$QuestProgressMonsterGroupPartial~<1@@@@>~$$");

    // A target that hangs below another level says so where the sub-level form is allowed.
    world.pick = 4;
    // The pick was changed after the boss and group quests were made, so only this quest lands on
    // level 4.
    TestQuest clear;
    Make(clear, "QuestClear", 2);
    const std::string description = clear.GetDescription(5, start, &stranger);
    // The location line names the root as well, Level4 under Level3, while the clear text checked
    // next names Level4 alone.
    EXPECT_NE(description.find("$$Location$$: ^c002$$LevelUnderLevel~<Level4@@Level3@@>~$$^c145\n"),
              std::string::npos)
        << description;
    EXPECT_EQ(description.rfind("$$ClearText~<^c002Level4^c145@@4@@@@>~$$", 0), 0u) << description;
    EXPECT_EQ(clear.GetTitle(true, -1, false, false, false, false), "$$ClearTitle~<4@@Level4@@>~$$");
    // The player is on level 3 and the quest on 4, which gives the "below" prefix instead of the
    // one for standing on the level.
    EXPECT_EQ(clear.GetTitle(false, 3, false, false, false, false),
              "$$QuestTitlePlayerBelowQuestLevel$$$$ClearTitle~<4@@Level4@@>~$$");
    EXPECT_EQ(clear.GetProgressText(false), "$$QuestProgressClearLevel~<4@@s@@>~$$");
}

TEST_F(QuestBaseTextsTest, EndedQuestsShowWhyTheyEnded)
{
    struct Case
    {
        const char* definition;
        int reason;
        bool obsolete;
        const char* text;
    };
    // Reason 13 reads differently for a rescue than for a kill quest. Reason 0 leaves out the
    // brackets, and the unlisted 99 keeps them empty. An obsolete quest ignores its reason, here
    // 3, and its text has no line break.
    const Case cases[] = {
        {"QuestRescue", 13, false, "$$QuestProgressFailed$$ ^c001($$QuestFailRescueNpcDied$$)^c145\n"},
        {"QuestKill", 13, false, "$$QuestProgressFailed$$ ^c001($$QuestFailNpcDied$$)^c145\n"},
        {"QuestKill", 11, false, "$$QuestProgressFailed$$ ^c001($$QuestFailTimeRanOut$$)^c145\n"},
        {"QuestKill", 0, false, "$$QuestProgressFailed$$\n"},
        {"QuestKill", 99, false, "$$QuestProgressFailed$$ ^c001()^c145\n"},
        {"QuestKill", 3, true, "$$QuestProgressObsolete$$"},
    };
    for (const Case& c : cases)
    {
        TestQuest quest;
        Make(quest, c.definition, 2, Monster("MonsterWolf"));
        quest.failReason = c.reason;
        quest.End(c.obsolete);
        EXPECT_EQ(quest.GetProgressText(false), c.text) << c.definition << " " << c.reason;
        if (!c.obsolete)
        {
            EXPECT_EQ(quest.GetFailureText(), c.text);
        }
    }
    TestQuest ended;
    Make(ended, "QuestKill", 2, Monster("MonsterWolf"));
    ended.End(false);
    // "$$KillTitle" is eleven characters. With player level -1 no prefix comes before it.
    EXPECT_EQ(ended.GetTitle(false, -1, false, false, false, false).substr(0, 11), "$$KillTitle");
    EXPECT_NE(ended.GetTitle(false, -1, false, false, false, false).find(" $$QuestFailed$$"),
              std::string::npos);
    // The partial form still counts kills after the quest has ended; the full form gives the
    // failure text instead.
    EXPECT_EQ(ended.GetProgressText(true),
              FormatString("$$QuestProgressKillMonsterPartial~<%d@@>~$$", ended.needed));
}

TEST_F(QuestBaseTextsTest, EmptyListsAndMissingPeopleGiveEmptyText)
{
    TestQuest revenge; // an empty "TextList" and no town
    Make(revenge, "QuestRevengeBare", 2, Monster("MonsterWolf"));
    EXPECT_EQ(revenge.GetText(), "$$RevengeText$$");
    // Five @@ follow the name, so Wolf is the only filled argument and the other four are empty.
    EXPECT_EQ(revenge.GetDescription(5, start, &stranger).rfind("$$RevengeText~<Wolf@@@@@@@@@@>~$$", 0), 0u);
    EXPECT_EQ(revenge.GetTitleText(), "");
    EXPECT_EQ(revenge.GetTitle(false, -1, false, false, false, false), "");
    EXPECT_EQ(revenge.GetAnswerText(0), "");
    EXPECT_EQ(revenge.GetQuestionText(), "");

    TestQuest petrify;
    Make(petrify, "QuestPetrifyBare", 2);
    // Unlike the kill quest without a target, this one still describes itself: its first argument
    // is empty and the second is 1.
    EXPECT_EQ(petrify.GetDescription(5, start, &stranger).rfind("$$PetrifyText~<@@1@@@@", 0), 0u);

    // A text list picks its text by the rolled index.
    TestQuest kill;
    Make(kill, "QuestKill", 2, Monster("MonsterWolf"));
    EXPECT_EQ(kill.GetText(), "$$KillText$$");
    // The quest must point at the very object found here, or clearing its Text below would not
    // affect the quest.
    QuestDefinition* killDefinition = g_gameData->FindQuestDefinition(kill.GetDefinitionEntry());
    ASSERT_EQ(killDefinition, kill.definition);
    killDefinition->Text.clear();
    // Text wins over the list while it is set; once it is empty, the index rolled from the seed
    // chooses between the two alternatives.
    EXPECT_EQ(kill.GetText(), kill.textIndex == 0 ? "$$KillAlt1$$" : "$$KillAlt2$$");
    // The definition belongs to the game data and not to this quest, so its text is put back.
    killDefinition->Text = "$$KillText$$";
}
