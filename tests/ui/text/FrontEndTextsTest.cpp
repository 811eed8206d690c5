// The front-end text sources: the creation screens' summaries from their user vars and entries.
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
}
)";

class FrontEndTextsTest : public ::testing::Test
{
protected:
    FrontEndTextsTest()
    {
        g_userVarSystem = &vars;
        vars.SetReady(true);
        Set("PlayerName", "Ada");
        Set("PlayerGender", "Female");
        Set("CovenantName", "Owls");
    }
    ~FrontEndTextsTest() override { g_userVarSystem = nullptr; }
    void Set(const char* name, const std::string& value) { vars.FindOrCreate(name, "")->SetString(value); }
    static std::string Summary(const std::string& classText)
    {
        return LIFESTONE_TEXT_KEY("CreateCharacterInfo", "%s %s %s %s", "Ada", classText.c_str(), "Female", "Owls");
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
    const Case cases[] = {{"ClassHybrid", "TreeBlades", "TreeFlames", "Blades \\ Flames"},
                          {"ClassHybrid", "TreeBlades", "Missing", "Blades \\ "},
                          {"ClassHybrid", "ChallengeIsle", "TreeFlames", "Flames"}, // not a tree
                          {"ClassPlain", "TreeBlades", "TreeFlames", "Plain"},
                          {"TreeBlades", "", "", ""}}; // not a class
    for (const Case& c : cases)
    {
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
    Set("PlayerLost", "0");
    EXPECT_EQ(uitext::CreateCharacterInfoText(),
              Summary("Plain") + "^c005\n$$HardcoreMode$$^c145" + "^c005\n$$FamilyMode$$^c145");
}

TEST_F(FrontEndTextsTest, ChallengeSummaryNamesTheWorldEntry)
{
    UIWidget widget;
    Set("WorldName", "ChallengeIsle");
    EXPECT_EQ(widget.GetSourceText(UITextSource::StartChallengeInfo, -1, ""),
              LIFESTONE_TEXT_KEY("StartChallengeInfo", "%s %d", "Isle", 12));
    Set("WorldName", "Nowhere");
    EXPECT_EQ(widget.GetSourceText(UITextSource::StartChallengeInfo, -1, ""), "");
}
} // namespace
