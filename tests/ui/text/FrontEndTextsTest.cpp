// The front-end text sources: the creation screens' summaries from their user vars and entries.
#include "client/GameClient.h"
#include "client/UserProfile.h"
#include "content/Localization.h"
#include "core/EnumNames.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameDataTestSupport.h"
#include "ui/UIEnums.h"
#include "ui/UIWidget.h"
#include "ui/text/UITextSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Only ClassHybrid sets PlayerChosenSkillTrees, which is what separates its class text from that
// of ClassPlain. The trophy scores 100, 200 and 300 are the bracket edges the profile tests count
// against, so changing one changes their expected numbers.
const char* const kEntries = R"(
ClassHybrid
{
	Type Class
	Name Hybrid
	PlayerChosenSkillTrees 2
}
ClassPlain
{
	Type Class
	Name Plain
}
TreeBlades
{
	Type SkillTree
	Name Blades
}
TreeFlames
{
	Type SkillTree
	Name Flames
}
ChallengeIsle
{
	Type Adventure
	Name Isle
	MonsterLevel 12
	BronzeTrophyMinScore 100
	SilverTrophyMinScore 200
	GoldTrophyMinScore 300
}
)";

class FrontEndTextsTest : public ::testing::Test
{
protected:
    // The members are built before this body runs, so vars already exists when the global is
    // pointed at it. The name, gender and covenant set here are the constant parts of Summary()
    // and must match it.
    FrontEndTextsTest()
    {
        g_userVarSystem = &vars;
        vars.SetReady(true);
        Set("PlayerName", "Ada");
        Set("PlayerGender", "Female");
        Set("CovenantName", "Owls");
    }
    // Members are destroyed after this body, so the global is cleared while vars still exists and
    // does not dangle.
    ~FrontEndTextsTest() override { g_userVarSystem = nullptr; }
    void Set(const char* name, const std::string& value) { vars.FindOrCreate(name, "")->SetString(value); }
    // The arguments stand in the order name, class text, gender, covenant; only the class text
    // differs from case to case.
    static std::string Summary(const std::string& classText)
    {
        return LIFESTONE_TEXT_KEY("CreateCharacterInfo", "%s %s %s %s", "Ada", classText.c_str(), "Female",
                                  "Owls");
    }

    gamedatatest::ScopedDatabase database{{{"entries.gdb", kEntries, -1}}};
    UserVarSystem vars;
};

TEST_F(FrontEndTextsTest, ChosenTreesMakeTheClassText)
{
    struct Case
    {
        const char* playerClass;
        const char* tree1;
        const char* tree2;
        const char* classText;
    };
    // A hybrid's text joins the names of its two trees with a backslash between spaces. An unknown
    // second tree leaves the separator behind, while a first entry of another type drops out
    // together with it, leaving just "Flames". ClassPlain ignores the trees and gives its own
    // name.
    const Case cases[] = {{"ClassHybrid", "TreeBlades", "TreeFlames", "Blades \\ Flames"},
                          {"ClassHybrid", "TreeBlades", "Missing", "Blades \\ "},
                          {"ClassHybrid", "ChallengeIsle", "TreeFlames", "Flames"}, // not a tree
                          {"ClassPlain", "TreeBlades", "TreeFlames", "Plain"},
                          {"TreeBlades", "", "", ""}}; // not a class
    for (const Case& c : cases)
    {
        // All three vars are written in each round because they outlive a case: a tree left from
        // the row before would change the text.
        Set("PlayerClass", c.playerClass);
        Set("HybridTree1", c.tree1);
        Set("HybridTree2", c.tree2);
        EXPECT_EQ(uitext::CreateCharacterInfoText(), Summary(c.classText)) << c.playerClass << " " << c.tree1;
    }
}

TEST_F(FrontEndTextsTest, ChallengesFollowInTheirOrder)
{
    Set("PlayerClass", "ClassPlain");
    Set("PlayerFamily", "1");
    Set("PlayerHardcore", "1");
    // A var of "0" adds no line. The hardcore line comes before the family line although the
    // family var was set first, so the order belongs to the text and not to the vars.
    Set("PlayerLost", "0");
    EXPECT_EQ(uitext::CreateCharacterInfoText(),
              Summary("Plain") + "^c005\n$$HardcoreMode$$^c145" + "^c005\n$$FamilyMode$$^c145");
}

TEST_F(FrontEndTextsTest, ChallengeSummaryNamesTheWorldEntry)
{
    UIWidget widget;
    // The var holds the entry's name, while the text shows that entry's Name and MonsterLevel:
    // ChallengeIsle becomes "Isle" and 12.
    Set("WorldName", "ChallengeIsle");
    EXPECT_EQ(widget.GetSourceText(UITextSource::StartChallengeInfo, -1, ""),
              LIFESTONE_TEXT_KEY("StartChallengeInfo", "%s %d", "Isle", 12));
    Set("WorldName", "Nowhere");
    EXPECT_EQ(widget.GetSourceText(UITextSource::StartChallengeInfo, -1, ""), "");
}

// A profile with one record of the adventure per score.
class ProfileTextsTest : public FrontEndTextsTest
{
protected:
    // The base fixture is complete by now, so the database and the user vars are in place before
    // the game client is made.
    ProfileTextsTest()
    {
        g_gameClient = new GameClient();
        g_gameClient->m_userProfile = new UserProfile(); // the game client deletes it
    }
    // Runs before the base destructor, so the client and its profile are deleted while the
    // database and the vars still exist.
    ~ProfileTextsTest() override
    {
        delete g_gameClient;
        g_gameClient = nullptr;
    }
    // The level is derived from the score by integer division: 150 gives level 15 and 420 gives
    // level 42. The level expectations below rest on this.
    void AddRecords(std::initializer_list<int> scores)
    {
        for (int score : scores)
        {
            AdventureRecord record;
            record.adventure = g_database->FindEntry("ChallengeIsle");
            record.characterMax.Set(UserProfile::kScoreStat, score);
            record.characterMax.Set(CharacterStat::Level, score / 10);
            Profile().m_adventures.push_back(record);
        }
    }
    // Needs a profile: it must not be called once a test has deleted it.
    UserProfile& Profile() { return *g_gameClient->m_userProfile; }
    std::string Source(int source, const std::string& argument)
    {
        return widget.GetSourceText(source, -1, argument);
    }
    UIWidget widget;
};

TEST_F(ProfileTextsTest, TrophyBracketsEndBelowTheNextMetal)
{
    AddRecords({50, 150, 199, 250, 300, 900});
    struct Case
    {
        const char* metal;
        const char* count;
    };
    // Of the six scores, bronze takes 150 and 199, silver takes 250, and gold takes 300 and 900;
    // 50 earns nothing. A metal matches in any letter case, and a word that is no metal counts all
    // six records.
    const Case cases[] = {{"bronze", "2"}, {"Silver", "1"}, {"GOLD", "2"}, {"tin", "6"}};
    for (const Case& c : cases)
        EXPECT_EQ(Source(UITextSource::NumTrophies, c.metal), c.count) << c.metal;
}

TEST_F(ProfileTextsTest, BestStatIsMinusOneWithoutRecordsAndUnknownStatsAreEmpty)
{
    EXPECT_EQ(Source(UITextSource::UserBestStat, "Level"), FormatThousands(-1));
    // The levels become 15 and 42, so the best is 42 and the total 57; the scores add up to 570.
    AddRecords({150, 420});
    EXPECT_EQ(Source(UITextSource::UserBestStat, "Level"), FormatThousands(42));
    EXPECT_EQ(Source(UITextSource::UserTotalStat, "Level"), FormatThousands(57));
    EXPECT_EQ(Source(UITextSource::UserTotalScore, ""), FormatThousands(570));
    // "207" is here because digits are no stat name: they must not be taken as an index.
    for (const char* name : {"NoSuchStat", "", "207"})
    {
        EXPECT_EQ(Source(UITextSource::UserBestStat, name), "") << name;
        EXPECT_EQ(Source(UITextSource::AdventureHighestStat, name), "") << name;
    }
}

TEST_F(ProfileTextsTest, DifficultyNamesItsKey)
{
    Profile().m_worldDifficulty = 2;
    EXPECT_EQ(Source(UITextSource::UserDifficulty, ""), "$$EliteDiff$$");
    // The pointer is nulled after the delete because the game client deletes its profile itself
    // and would otherwise do so twice.
    delete g_gameClient->m_userProfile;
    g_gameClient->m_userProfile = nullptr;
    EXPECT_EQ(Source(UITextSource::UserDifficulty, ""), "");
    EXPECT_EQ(Source(UITextSource::NumTrophies, "gold"), "0");
}
TEST_F(ProfileTextsTest, BestTrophyConditionsReadTheNamedAdventuresRecord)
{
    widget.conditionText = "ChallengeIsle";
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::BestTrophyBronze)) << "no record";
    AddRecords({150});
    struct Case
    {
        int score;
        bool bronze, silver, gold;
    };
    // The three conditions exclude each other: 199 is still bronze, 200 is silver and no longer
    // bronze, and 300 is gold alone.
    const Case cases[] = {{99, false, false, false}, {150, true, false, false}, {199, true, false, false},
                          {200, false, true, false}, {300, false, false, true}, {900, false, false, true}};
    for (const Case& c : cases)
    {
        // The one record is rewritten instead of adding more, so no higher score from an earlier
        // round can decide the answer.
        Profile().m_adventures[0].characterMax.Set(UserProfile::kScoreStat, c.score);
        EXPECT_EQ(widget.EvaluateCondition(UICondition::BestTrophyBronze), c.bronze) << c.score;
        EXPECT_EQ(widget.EvaluateCondition(UICondition::BestTrophySilver), c.silver) << c.score;
        EXPECT_EQ(widget.EvaluateCondition(UICondition::BestTrophyGold), c.gold) << c.score;
    }
    // The record still holds 900, a gold score, so this is false because of the name alone.
    widget.conditionText = "Nowhere";
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::BestTrophyGold));

    // ClassWonAdventure takes its adventure from WorldName: conditionText still says "Nowhere"
    // here. The class is compared without regard to letter case, so "classplain" finds
    // "ClassPlain".
    Profile().m_adventures[0].winningClasses = {"ClassPlain"};
    Set("WorldName", "ChallengeIsle");
    Set("PlayerClass", "classplain");
    EXPECT_TRUE(widget.EvaluateCondition(UICondition::ClassWonAdventure));
    Set("PlayerClass", "ClassHybrid");
    EXPECT_FALSE(widget.EvaluateCondition(UICondition::ClassWonAdventure));
}
} // namespace
