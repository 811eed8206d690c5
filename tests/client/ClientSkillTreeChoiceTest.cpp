// The hybrid skill-tree pick: the tree the "PickSkillTree" menu selects is kept in the var that
// "HybridTreeChoice" names, and a kept name brings back its class and selection.
#include "client/UserProfile.h"
#include "client/player/PlayerTestSupport.h"
#include "gamedata/CharacterClass.h"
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
} // namespace
