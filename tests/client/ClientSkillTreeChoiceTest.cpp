// The hybrid skill-tree pick: the tree the "PickSkillTree" menu selects is kept in the var that
// "HybridTreeChoice" names, and a kept name brings back its class and selection.
#include "client/ClientUIGameView.h"
#include "content/DatabaseEntry.h"
#include "client/UserProfile.h"
#include "client/player/PlayerTestSupport.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillListBase.h"
#include "gamedata/SkillTree.h"
#include "core/ColorTable.h"
#include "ui/UIEnums.h"
#include "ui/UIMenu.h"
#include "ui/UISystem.h"
#include "ui/UITestSupport.h"
#include "ui/widgets/UISkillPoints.h"
#include "ui/widgets/UISkillSlot.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <sstream>

namespace
{
// A tree of that entry name; its shown name is a text key, which the choice never keeps.
SkillTree Tree(const char* name)
{
    static std::deque<DatabaseEntry> entries; // outlive every tree made here
    SkillTree tree;
    tree.SetEntry(&entries.emplace_back(name));
    tree.Name = std::string("$$") + name + "Name$$";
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

// The Hero... screen's rows read the preview the screen builds: the user's level of each skill, the
// user's points, a + while they cover the next level; the + raises the user's own skill, and the preview
// is gone with the screen (the game client keeps no pointer to it).
TEST(ClientSkillTreeChoiceTest, TheHeroRowsShowTheUsersSkillsOnThePreviewUntilItGoes)
{
    playertest::ConnectedPlayer c;
    c.client.RegisterCommands();
    c.client.m_localPlayer = nullptr; // the title screen: no game, no player yet
    g_gameClient->SetLocalPlayer(nullptr);
    SkillDefinition strike;
    strike.Name = "Strike";
    strike.BaseCost = 1;
    strike.CostIncreasePerLevel = 1;
    strike.MaxSkillLevel = 10;
    SkillTree sword = Tree("TreeSword");
    sword.Skills = {nullptr, &strike}; // the first place is empty
    CharacterClass* warrior = g_gameData->FindCharacterClass("ClassWarrior");
    ASSERT_NE(warrior, nullptr);
    warrior->SkillTrees = {&sword};
    const int strikeStat = int(CharacterStat::Skill1) + 1; // Skill1 + 20 x tree + place
    auto* user = new UserProfile(); // owned by the game client
    g_gameClient->m_userProfile = user;
    user->m_stats.Set(strikeStat, 2);
    user->m_stats.Set(UserProfile::kSkillPointsStat, 3); // exactly the cost of level 3
    ClientUIGameView view;
    SetUIGameView(&view);
    auto run = [](const char* line) { g_commandSystem->Execute(line, CommandSource::Interface); };

    EXPECT_FALSE(view.HasLocalPlayer());
    run("buildFakePlayer");
    run("setFakePlayerClass ClassWarrior");
    run("updateFakePlayer");
    ASSERT_TRUE(view.HasLocalPlayer()) << "the rows see the preview";
    EXPECT_TRUE(view.IsCreatingCharacter());
    EXPECT_EQ(view.FindPlayerSkill(0, 0), nullptr) << "an empty place shows no row";
    SkillBase* skill = view.FindPlayerSkill(0, 1);
    ASSERT_NE(skill, nullptr);
    EXPECT_EQ(skill->GetSkillStatIndex(), strikeStat);
    EXPECT_EQ(skill->GetLevel(), 2) << "the user's level";
    EXPECT_EQ(view.GetStatValue(UIEntity::PlayerClient, 0, StatType::Normal, UserProfile::kSkillPointsStat), 3);

    UISkillSlot row;
    row.tree = 0;
    row.skillIndex = 1;
    row.skill = skill;
    UISkillSlotIncrease plus;
    plus.parentWidget = &row;
    EXPECT_FALSE(row.Use(false)) << "the preview's skills are shown, never used";
    ASSERT_TRUE(plus.CanIncreaseSkill());
    plus.OnClicked(0, true, 0, 0);
    EXPECT_EQ(user->GetStat(strikeStat), 3);
    EXPECT_EQ(user->GetStat(UserProfile::kSkillPointsStat), 0);
    row.skill = view.FindPlayerSkill(0, 1);
    ASSERT_NE(row.skill, nullptr);
    EXPECT_EQ(row.skill->GetLevel(), 3) << "the row follows the user's raised skill";
    EXPECT_EQ(view.GetStatValue(UIEntity::PlayerClient, 0, StatType::Normal, UserProfile::kSkillPointsStat), 0);
    EXPECT_FALSE(plus.CanIncreaseSkill()) << "no points left for level 4";

    run("deleteFakePlayer");
    EXPECT_EQ(g_gameClient->GetLocalPlayer(), nullptr);
    EXPECT_FALSE(view.HasLocalPlayer());
    SetUIGameView(nullptr);
    warrior->SkillTrees.clear();
}

// The menu file itself: it loads clean, builds the preview of the new-character class on show and
// deletes it on hide, holds five rows for each of two trees that keep their places and show their
// names, and leads on to the new character.
TEST(ClientSkillTreeChoiceTest, TheHeroScreenBuildsItsPreviewOnShowAndDeletesItOnHide)
{
    std::ifstream in(std::string(LIFESTONE_SOURCE_DIR) + "/Assets/UI/Hero.mnu", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ColorTable colors;
    g_colorTable = &colors;
    uitest::UIEnvironment env;
    std::vector<std::string> ran;
    for (const char* name : {"buildFakePlayer", "setFakePlayerClass", "updateFakePlayer", "deleteFakePlayer"})
        env.console.commands.AddCommand(
            [&ran, name](const CommandArguments& a) {
                std::string line = name;
                for (const std::string& word : a)
                    if (!word.empty())
                        line += " " + word;
                ran.push_back(line);
            },
            "SSSSSSSS", name, "", "", true);
    env.console.vars.FindOrCreate("PlayerClassBase", "ClassRanger");
    const size_t mark = env.Mark();
    ASSERT_NE(env.Load("Hero", text.str()), nullptr);
    ASSERT_NE(env.Load("NewCharacter", "name NewCharacter\nfullScreen 1\n"), nullptr);
    for (const std::string& line : env.console.LinesSince(mark))
        EXPECT_TRUE(line.rfind("^c001", 0) != 0 && line.rfind("^c005", 0) != 0) << line; // no errors, no warnings
    for (int tree = 0; tree < 2; ++tree)
        for (int place = 0; place < 5; ++place)
        {
            const std::string name = "Hero::Tree" + std::to_string(tree) + "Skill" + std::to_string(place);
            auto* row = dynamic_cast<UISkillSlot*>(g_uiSystem->FindWidget(name));
            ASSERT_NE(row, nullptr) << name;
            EXPECT_EQ(row->tree, tree) << name;
            EXPECT_EQ(row->skillIndex, place) << name;
            EXPECT_TRUE(row->keepPosition && row->showName && !row->canPickup) << name;
            auto* plus = dynamic_cast<UISkillSlotIncrease*>(g_uiSystem->FindWidget(name + "Increase"));
            ASSERT_NE(plus, nullptr) << name;
            EXPECT_EQ(plus->parentWidget, row) << name;
        }

    env.ui.PushMenu("Hero");
    EXPECT_EQ(ran, (std::vector<std::string>{"buildFakePlayer", "setFakePlayerClass ClassRanger", "updateFakePlayer"}));
    ran.clear();
    UIWidget* next = g_uiSystem->FindWidget("Hero::NewHero");
    ASSERT_NE(next, nullptr);
    next->ClickAtCentre(0, true);
    next->ClickAtCentre(0, false);
    EXPECT_EQ(ran, std::vector<std::string>{"deleteFakePlayer"}) << "gone before the new character's screen";
    ASSERT_FALSE(g_uiSystem->menuStack.empty());
    EXPECT_EQ(g_uiSystem->menuStack.back()->name, "NewCharacter");
    g_colorTable = nullptr;
}
} // namespace
