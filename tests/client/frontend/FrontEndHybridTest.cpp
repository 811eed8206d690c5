// The hybrid class as a new player makes one, on the starter content and the game's own menu files:
// the new hero's Tree 1... and Tree 2... open the skill-tree choice, whose class buttons, tabs and OK
// keep the chosen trees; the hero the client then sends plays them; and the title's background world
// keeps its own player while the choice shows its preview.
#include "client/Client.h"
#include "client/GameClient.h"
#include "client/frontend/FrontEnd.h"
#include "client/player/PlayerClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/ColorTable.h"
#include "core/MessageBuffer.h"
#include "core/Random.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/GameDataTestSupport.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillListBase.h"
#include "gamedata/SkillTree.h"
#include "support/CharacterIntakeReader.h"
#include "support/SourceFile.h"
#include "ui/UIEnums.h"
#include "ui/UITestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace
{
class HybridEnvironment
{
public:
    HybridEnvironment() : database{std::initializer_list<gamedatatest::SubDatabaseText>{}}
    {
        const int classType = database.database.TypeIndex("Class");
        // Their indices and type in the game's list of database files.
        database.database.LoadText(11, "classes.gdb", classType, -1,
                                   ReadSourceFile("Assets/Database/classes.gdb"));
        database.database.LoadText(33, "playerclasses.gdb", classType, -1,
                                   ReadSourceFile("Assets/Database/playerclasses.gdb"));
        g_colorTable = &colors;
        g_gameData = new GameData();
        g_gameData->LoadSkills();
        g_gameData->LoadSkillTrees();
        g_gameData->LoadCharacterClasses();
        g_gameClient = new GameClient();
        g_client = &client;
        client.RegisterCommands();
        RegisterClientGameCommands();
        // The new installation's settings of the screen: its class, gender and the two trees.
        const std::string config = ReadSourceFile("Assets/User/default.cfg");
        static const std::regex kSetting(R"re(^(PlayerClassBase|PlayerGender|HybridTree[12]) (\S+))re",
                                         std::regex::multiline);
        for (std::sregex_iterator m(config.begin(), config.end(), kSetting), end; m != end; ++m)
            vars().FindOrCreate((*m)[1].str(), "")->SetString((*m)[2].str());
        vars().FindOrCreate("PlayerName", "")->SetString("Hybrid Hero");
        for (const char* file :
             {"PickSkillTreeSkills0", "PickSkillTreeSkills1", "PickSkillTree", "NewCharacter"})
            EXPECT_NE(ui.Load(file, ReadSourceFile(std::string("Assets/UI/") + file + ".mnu")), nullptr) << file;
    }
    ~HybridEnvironment()
    {
        while (!ui.ui.menuStack.empty())
            ui.ui.PopMenu(ui.ui.menuStack.back(), true);
        g_gameClient->SetLocalPlayer(nullptr);
        client.m_localPlayer = nullptr;
        client.m_setAsidePlayer = nullptr;
        g_client = nullptr;
        delete g_gameClient;
        g_gameClient = nullptr;
        g_colorTable = nullptr;
    }
    HybridEnvironment(const HybridEnvironment&) = delete;
    HybridEnvironment& operator=(const HybridEnvironment&) = delete;

    UserVarSystem& vars() { return ui.console.vars; }
    std::string Var(const char* name) { return vars().GetString(name); }
    // A click on the widget, pressed and let go, as the pointer gives it.
    void Click(const std::string& name)
    {
        UIWidget* widget = g_uiSystem->FindWidget(name);
        ASSERT_NE(widget, nullptr) << name;
        widget->ClickAtCentre(0, true);
        widget->ClickAtCentre(0, false);
    }
    std::string Top() const { return ui.ui.menuStack.empty() ? std::string() : ui.ui.menuStack.back()->name; }
    UIMenu* Pick() const { return g_uiSystem->FindMenu("PickSkillTree"); }
    std::string PreviewClass() const
    {
        const PlayerClient* preview = client.m_localPlayer;
        const CharacterClass* own = preview ? preview->GetCharacterClass() : nullptr;
        return own && own->GetEntry() ? own->GetEntry()->Name() : std::string();
    }
    // Tree N... on the new hero, a class's button and a tab of the choice, then OK.
    void Choose(int tree, const char* className, int tab)
    {
        Click("NewCharacter::HybridTree" + std::to_string(tree));
        ASSERT_EQ(Top(), "PickSkillTree");
        Click(std::string("PickSkillTree::") + className);
        Click("PickSkillTree::Tree" + std::to_string(tab));
        Click("PickSkillTree::OK");
        EXPECT_EQ(Top(), "NewCharacter");
    }

    gamedatatest::ScopedDatabase database;
    ColorTable colors;
    uitest::UIEnvironment ui;
    Client client;
};

std::string TreeName(int index)
{
    const SkillTree* tree = g_gameData->GetSkillTree(index);
    return tree ? tree->GetEntryName() : std::string();
}

TEST(FrontEndHybridTest, TheTwoChosenTreesAreTheTreesTheNewHeroPlays)
{
    HybridEnvironment env;
    env.ui.ui.PushMenu("NewCharacter");
    ASSERT_EQ(env.Top(), "NewCharacter");

    // Tree 1...: the choice opens on the kept tree's class and tab (the combat tree: the warrior's first).
    env.Click("NewCharacter::HybridTree1");
    ASSERT_EQ(env.Top(), "PickSkillTree");
    EXPECT_EQ(env.Var("PlayerClassBase"), "ClassHybrid");
    ASSERT_NE(env.client.m_localPlayer, nullptr);
    EXPECT_TRUE(env.client.m_localPlayer->isFake);
    EXPECT_EQ(env.PreviewClass(), "ClassWarrior");
    EXPECT_EQ(env.Pick()->selectedSubMenu, 0);
    // The ranger's button and its first tab: the archery tree, described beside the tabs.
    env.Click("PickSkillTree::ClassRanger");
    env.Click("PickSkillTree::Tree0");
    EXPECT_EQ(env.PreviewClass(), "ClassRanger");
    UIWidget* description = g_uiSystem->FindWidget("PickSkillTree::Description");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->GetSourceText(UITextSource::SelectedHybridTreeDescription, -1, ""),
              "$$SkillTreeArcheryDesc$$");
    env.Click("PickSkillTree::OK");
    EXPECT_EQ(env.Top(), "NewCharacter");
    EXPECT_EQ(env.Var("HybridTree1"), "SkillTreeArchery");
    EXPECT_EQ(env.client.m_localPlayer, nullptr) << "the preview goes with the screen";
    EXPECT_EQ(g_gameClient->GetLocalPlayer(), nullptr);

    // Tree 2...: the mage's second tree, faith.
    env.Choose(2, "ClassMage", 1);
    EXPECT_EQ(env.Var("HybridTree2"), "SkillTreeFaith");
    EXPECT_EQ(env.Var("HybridTree1"), "SkillTreeArchery");

    // Reopened, the choice shows the kept tree; Cancel (and Escape's button) keeps it as it was.
    env.Click("NewCharacter::HybridTree1");
    EXPECT_EQ(env.PreviewClass(), "ClassRanger");
    EXPECT_EQ(env.Pick()->selectedSubMenu, 0);
    env.Click("PickSkillTree::ClassMage");
    env.Click("PickSkillTree::Tree1");
    env.Click("PickSkillTree::Cancel");
    EXPECT_EQ(env.Top(), "NewCharacter");
    EXPECT_EQ(env.Var("HybridTree1"), "SkillTreeArchery") << "Cancel keeps the choice";

    // The class check takes the hero; the block the client sends names both trees, and the skills of
    // the class with them are those of the two trees, in order.
    EXPECT_EQ(env.Var("PlayerClass"), "ClassHybridMale");
    EXPECT_TRUE(front_end::VerifyClass()) << env.Var("LastError");
    PlayerClient hero;
    MessageBuffer block;
    hero.WriteConnectData(block);
    block.position = 0;
    const CharacterIntake sent = ReadCharacterIntake(block, g_gameData->UseNewCharSkillBonuses);
    EXPECT_EQ(TreeName(sent.skillTree1), "SkillTreeArchery");
    EXPECT_EQ(TreeName(sent.skillTree2), "SkillTreeFaith");
    const CharacterClass* hybrid = g_gameData->GetCharacterClass(sent.classIndex);
    ASSERT_NE(hybrid, nullptr);
    EXPECT_EQ(hybrid->GetEntry()->Name(), "ClassHybridMale");
    hero.stats.Set(CharacterStat::SkillTree1, sent.skillTree1);
    hero.stats.Set(CharacterStat::SkillTree2, sent.skillTree2);
    hero.stats.Set(CharacterStat::Class, sent.classIndex);
    hero.skills->Rebuild(hybrid, &hero);
    std::vector<std::string> skills;
    for (const auto& skill : hero.skills->skills)
        skills.push_back(skill->definition->GetEntryName());
    EXPECT_EQ(skills, (std::vector<std::string>{"SkillAttack", "SkillAimedShot", "SkillVolley", "SkillHeal",
                                                "SkillBless"}));

    // The hero's screen previews the hybrid with the two trees chosen, not its places' own trees.
    g_commandSystem->Execute("buildFakePlayer", CommandSource::Interface);
    g_commandSystem->Execute("setFakePlayerClass ClassHybrid", CommandSource::Interface);
    ASSERT_NE(env.client.m_localPlayer, nullptr);
    const CharacterClass* previewed = env.client.m_localPlayer->GetCharacterClass();
    ASSERT_NE(previewed, nullptr);
    for (int i = 0; i < 2; ++i)
    {
        const SkillTree* tree = previewed->GetSkillTree(i, env.client.m_localPlayer);
        EXPECT_EQ(tree ? tree->GetEntryName() : "", i == 0 ? "SkillTreeArchery" : "SkillTreeFaith") << i;
    }
    g_commandSystem->Execute("deleteFakePlayer", CommandSource::Interface);
}

TEST(FrontEndHybridTest, RandomTreesDrawsTwoDifferentTreesOfTheOtherClasses)
{
    HybridEnvironment env;
    Random random;
    g_random = &random;
    env.ui.ui.PushMenu("NewCharacter");
    const std::set<std::string> offered = {"SkillTreeCombat", "SkillTreeFaith", "SkillTreeArchery",
                                           "SkillTreeSorcery"};
    std::set<std::string> drawn;
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        random.Seed(0, seed);
        env.Click("NewCharacter::RandomTrees");
        const std::string first = env.Var("HybridTree1"), second = env.Var("HybridTree2");
        EXPECT_NE(first, second) << seed;
        EXPECT_TRUE(offered.count(first) && offered.count(second)) << first << " " << second;
        drawn.insert(first);
        drawn.insert(second);
        EXPECT_EQ(env.Var("PlayerClassBase"), "ClassHybrid");
        EXPECT_TRUE(front_end::VerifyClass()) << env.Var("LastError");
    }
    EXPECT_EQ(drawn, offered) << "every tree comes up";
    g_random = nullptr;
}

// With the game behind the title on, the client's player is that world's: the choice's preview stands
// in for it while the screen shows, and the world's player keeps its class throughout.
TEST(FrontEndHybridTest, TheBackgroundWorldsPlayerKeepsItsClassWhileTheChoiceShows)
{
    HybridEnvironment env;
    auto* world = new PlayerClient(); // owned by the client from here on
    const CharacterClass* warrior = g_gameData->FindCharacterClass("ClassWarriorMale");
    ASSERT_NE(warrior, nullptr);
    world->stats.Set(CharacterStat::Class, warrior->ClassIndex);
    env.client.m_localPlayer = world;
    g_gameClient->SetLocalPlayer(world);
    g_gameClient->m_backgroundGame = true;
    env.ui.ui.PushMenu("NewCharacter");

    env.Click("NewCharacter::HybridTree2");
    ASSERT_EQ(env.Top(), "PickSkillTree");
    ASSERT_NE(env.client.m_localPlayer, world);
    EXPECT_TRUE(env.client.m_localPlayer->isFake);
    EXPECT_EQ(env.client.m_setAsidePlayer, world);
    EXPECT_EQ(env.client.WorldPlayer(), world) << "the world's data and input stay with its player";
    EXPECT_EQ(env.PreviewClass(), "ClassMage") << "the kept sorcery tree's class";
    env.Click("PickSkillTree::ClassRanger");
    EXPECT_EQ(world->stats.Get(CharacterStat::Class), warrior->ClassIndex);
    env.Click("PickSkillTree::Tree1");
    env.Click("PickSkillTree::OK");
    EXPECT_EQ(env.Var("HybridTree2"), "SkillTreeCombat");
    EXPECT_EQ(env.client.m_localPlayer, world) << "the world's player is the client's again";
    EXPECT_EQ(env.client.m_setAsidePlayer, nullptr);
    EXPECT_EQ(g_gameClient->GetLocalPlayer(), world);
    EXPECT_EQ(world->stats.Get(CharacterStat::Class), warrior->ClassIndex);
    // Without a preview up, the class commands leave the world's player alone too.
    g_commandSystem->Execute("setFakePlayerClass ClassMage", CommandSource::Interface);
    g_commandSystem->Execute("setDefaultPlayerChosenHybridTree", CommandSource::Interface);
    EXPECT_EQ(world->stats.Get(CharacterStat::Class), warrior->ClassIndex);

    // In a game of the player's own (no world behind the title) the player is never set aside.
    g_gameClient->m_backgroundGame = false;
    g_commandSystem->Execute("buildFakePlayer", CommandSource::Interface);
    EXPECT_EQ(env.client.m_localPlayer, world);
    EXPECT_EQ(env.client.m_setAsidePlayer, nullptr);
    g_commandSystem->Execute("deleteFakePlayer", CommandSource::Interface);
    EXPECT_EQ(env.client.m_localPlayer, world) << "a real player is never deleted";
    delete world;
}
} // namespace
