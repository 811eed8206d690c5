// The hybrid skill-tree pick: the tree the "PickSkillTree" menu selects is kept in the var that
// "HybridTreeChoice" names, and a kept name brings back its class and selection.
#include "client/ClientUIGameView.h"
#include "client/UserProfile.h"
#include "client/player/PlayerTestSupport.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillListBase.h"
#include "gamedata/SkillTree.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"

#include <gtest/gtest.h>

namespace
{
SkillTree Tree(const char* name)
{
    SkillTree tree;
    tree.Name = name;
    return tree;
}

TEST(ClientSkillTreeChoiceTest, ThePickMenuKeepsAndRestoresTheChosenTree)
{
    playertest::ConnectedPlayer c;
    c.client.RegisterCommands();
    c.player.isFake = true;
    CharacterClass* warrior = g_gameData->FindCharacterClass("ClassWarrior");
    CharacterClass* named = g_gameData->FindCharacterClass("ClassNamed");
    ASSERT_TRUE(warrior && named);
    SkillTree sword = Tree("TreeSword"), bow = Tree("TreeBow"), fire = Tree("TreeFire");
    warrior->SkillTrees = {&sword};
    named->SkillTrees = {&bow, &fire};
    UISystem ui;
    g_uiSystem = &ui;
    UserVarSystem& vars = *g_userVarSystem;
    vars.FindOrCreate("HybridTreeChoice", "HybridTree1");
    vars.FindOrCreate("HybridTree1", "");
    vars.FindOrCreate("FakePlayerClass", "");
    auto run = [&](const char* line) { g_commandSystem->Execute(line, CommandSource::Interface); };

    run("setDefaultPlayerChosenHybridTree");
    EXPECT_EQ(vars.GetString("FakePlayerClass"), "") << "nothing without the pick menu";
    auto* pick = new UIMenu; // owned by the UI system
    pick->name = "PickSkillTree";
    ui.menus.push_back(pick);

    const struct
    {
        const char* kept;
        const char* className;
        int selection;
    } restores[] = {{"treefire", "ClassNamed", 1}, {"TreeSword", "ClassWarrior", 0}, {"TreeNone", "ClassWarrior", 0}};
    for (const auto& test : restores)
    {
        vars.SetString("HybridTree1", test.kept);
        pick->selectedSubMenu = -1;
        run("setDefaultPlayerChosenHybridTree");
        EXPECT_EQ(vars.GetString("FakePlayerClass"), test.className) << test.kept;
        EXPECT_EQ(c.player.GetCharacterClass(), g_gameData->FindCharacterClass(test.className)) << test.kept;
        EXPECT_EQ(pick->selectedSubMenu, test.selection) << test.kept;
    }

    run("setFakePlayerClass ClassNamed");
    vars.SetString("HybridTree1", "Kept");
    pick->selectedSubMenu = -1;
    run("setPlayerChosenHybridTree");
    EXPECT_EQ(vars.GetString("HybridTree1"), "Kept") << "no selection";
    for (const auto& [selection, name] : std::vector<std::pair<int, std::string>>{{1, "TreeFire"}, {0, "TreeBow"}})
    {
        pick->selectedSubMenu = selection;
        run("setPlayerChosenHybridTree");
        EXPECT_EQ(vars.GetString("HybridTree1"), name) << selection;
    }
    pick->selectedSubMenu = 2;
    run("setPlayerChosenHybridTree");
    EXPECT_EQ(vars.GetString("HybridTree1"), "TreeBow") << "past the class's trees";

    ui.RemoveMenu(pick);
    g_uiSystem = nullptr;
    warrior->SkillTrees.clear();
    named->SkillTrees.clear();
}

TEST(ClientSkillTreeChoiceTest, TheFakePlayerTakesTheUsersStatsButKeepsItsClass)
{
    playertest::ConnectedPlayer c;
    c.client.RegisterCommands();
    auto* user = new UserProfile(); // owned by the game client
    g_gameClient->m_userProfile = user;
    c.player.stats.Set(CharacterStat::Class, g_gameData->FindCharacterClass("ClassNamed")->ClassIndex);
    c.player.stats.Set(UserProfile::kSkillPointsStat, 5);
    g_commandSystem->Execute("updateFakePlayer", CommandSource::Interface);
    EXPECT_EQ(c.player.stats.Get(UserProfile::kSkillPointsStat), 5) << "a real player is left alone";
    c.player.isFake = true;
    g_commandSystem->Execute("updateFakePlayer", CommandSource::Interface);
    EXPECT_EQ(c.player.stats.Get(UserProfile::kSkillPointsStat), user->GetStat(UserProfile::kSkillPointsStat));
    EXPECT_EQ(c.player.GetCharacterClass(), g_gameData->FindCharacterClass("ClassNamed"));
}
// The Hero... screen's + on the preview: its points buy one level at a time; with a profile the user's
// own skill is raised (the preview wears it), and a real player is never stepped locally.
TEST(ClientSkillTreeChoiceTest, ThePreviewsPlusSpendsItsPointsOrTheUsersOneLevelAtATime)
{
    playertest::ConnectedPlayer c;
    c.client.RegisterCommands();
    SkillDefinition definition;
    definition.BaseCost = 2;
    definition.CostIncreasePerLevel = 1;
    SkillBase* skill = c.player.skills->CreateSkill();
    skill->definition = &definition;
    skill->treeIndex = 0;
    skill->slotIndex = 1;
    skill->owner = &c.player;
    c.player.skills->skills.emplace_back(skill);
    const int stat = skill->GetSkillStatIndex();
    ClientUIGameView view;

    c.player.stats.Set(UserProfile::kSkillPointsStat, 3);
    view.IncreaseFakePlayerSkill(0, 1);
    EXPECT_FALSE(view.IsCreatingCharacter());
    EXPECT_EQ(c.player.stats.Get(stat), 0) << "a real player asks the server";

    c.player.isFake = true;
    EXPECT_TRUE(view.IsCreatingCharacter());
    view.IncreaseFakePlayerSkill(0, 2); // no skill there
    EXPECT_EQ(c.player.stats.Get(UserProfile::kSkillPointsStat), 3);
    view.IncreaseFakePlayerSkill(0, 1); // level 0: costs 2
    EXPECT_EQ(c.player.stats.Get(stat), 1);
    EXPECT_EQ(c.player.stats.Get(UserProfile::kSkillPointsStat), 1);
    view.IncreaseFakePlayerSkill(0, 1); // level 1 costs 3: not covered
    EXPECT_EQ(c.player.stats.Get(stat), 1);
    EXPECT_EQ(c.player.stats.Get(UserProfile::kSkillPointsStat), 1);

    auto* user = new UserProfile(); // owned by the game client
    g_gameClient->m_userProfile = user;
    user->m_stats.Set(stat, 1);
    user->m_stats.Set(UserProfile::kSkillPointsStat, 3); // exactly the cost of level 2
    view.IncreaseFakePlayerSkill(0, 1);
    EXPECT_EQ(user->GetStat(stat), 2);
    EXPECT_EQ(user->GetStat(UserProfile::kSkillPointsStat), 0);
    EXPECT_EQ(c.player.stats.Get(stat), 2) << "the preview was rebuilt from the profile";
    EXPECT_EQ(c.player.stats.Get(UserProfile::kSkillPointsStat), 0);
}
} // namespace
