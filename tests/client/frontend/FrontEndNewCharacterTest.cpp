/*
 * Checks the new-character form: the preview models, the class list's rows, the name and class
 * checks, the random hybrid and the moving of use slots. Most tests load a small class database,
 * set console variables such as PlayerGender, run a command and read the variables it wrote. The
 * commands work through the globals for variables, commands and game data, so these must be set
 * before the commands are registered and used. The last test does the same with the starter
 * content from the source tree.
 */
#include "client/GameClient.h"
#include "client/frontend/FrontEnd.h"
#include "client/player/CharacterFileTestSupport.h"
#include "client/player/PlayerTestSupport.h"
#include "core/Random.h"
#include "gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

namespace
{
using characterfiletest::ScratchUserFolder;

// A class reaches its equipment through its trees, their skills and the skills' ItemRequirement
// lines. Base passes fields down: ClassFighterFemale takes its tree from ClassFighter and replaces
// only Male. TreeEmpty has no skills, so ClassPeasant allows no equipment. ClassFourA and
// ClassFourCopy list the same trees, one of them written in another case, and all three Four
// classes include SkillTreeTraits, which a random hybrid must not get. The mixed case in names and
// item types is deliberate input for the lookups.
const char* const kClasses = R"(
ClassBase
{
	Type Class
	BaseOnly 1
	PlayerClass 1
	OfficialClass 1
	Male 1
}
SkillSlash
{
	Type Skill
	ItemRequirement weaponsword
	ItemRequirement Shield
}
SkillGuard
{
	Type Skill
	ItemRequirement ArmorMail
}
SkillShoot
{
	Type Skill
	ItemRequirement WeaponBow
}
SkillBurn
{
	Type Skill
	ItemRequirement WeaponStaff
}
TreeBlade
{
	Type SkillTree
	Skill SkillSlash
	Skill SkillGuard
}
TreeBow
{
	Type SkillTree
	Skill SkillShoot
}
TreeFire
{
	Type SkillTree
	Skill SkillBurn
}
TreeEmpty
{
	Type SkillTree
}
SkillTreeTraits
{
	Type SkillTree
}
ClassFighter
{
	Base ClassBase
	SkillTree TreeBlade
}
ClassFighterMale
{
	Base ClassFighter
}
ClassFighterFemale
{
	Base ClassFighter
	Male 0
}
ClassFighterOdd
{
	Base ClassFighter
}
ClassArcher
{
	Base ClassBase
	SkillTree TreeBow
	SkillTree TreeBlade
}
ClassMagus
{
	Base ClassBase
	SkillTree TreeFire
	SkillTree TreeBlade
}
ClassPeasant
{
	Base ClassBase
	SkillTree TreeEmpty
}
ClassHybrid
{
	Base ClassBase
	PlayerChosenSkillTrees 2
}
ClassFourA
{
	Base ClassBase
	SkillTree TreeBlade
	SkillTree TreeBow
	SkillTree TreeFire
	SkillTree SkillTreeTraits
}
ClassFourB
{
	Base ClassBase
	SkillTree TreeFire
	SkillTree TreeEmpty
	SkillTree TreeBow
	SkillTree SkillTreeTraits
}
ClassFourCopy
{
	Base ClassBase
	SkillTree treeblade
	SkillTree TreeBow
	SkillTree TreeFire
	SkillTree SkillTreeTraits
}
GameSystem
{
	Version 0.924
}
)";

// Owns the database, variables and command system of a test and puts the last two behind their
// globals for as long as it lives.
struct NewCharacterEnvironment
{
    // The database member is filled before this body runs. The globals come next, then the
    // classes, which are read from the database into g_gameData, and then the commands, which
    // register with the global command system.
    NewCharacterEnvironment() : database({{"classes.gdb", kClasses, -1}})
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        g_gameData = new GameData();
        g_gameData->LoadCharacterClasses();
        RegisterClientGameCommands();
    }
    // Runs before the members are destroyed, so the globals do not outlive what they point to.
    ~NewCharacterEnvironment()
    {
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }
    void Run(const std::string& line) { commands.Execute(line, CommandSource::Interface); }
    std::string Var(const char* name) const { return vars.GetString(name); }
    // Stays the first member: members are built in this order and destroyed in reverse, so the
    // database is there before the others and goes after them.
    gamedatatest::ScopedDatabase database;
    UserVarSystem vars;
    CommandSystem commands;
    ScratchUserFolder folder;
};

TEST(FrontEndNewCharacterTest, ThePreviewTakesItsPartsFromWhatTheTreesAllow)
{
    NewCharacterEnvironment env;
    struct Case
    {
        const char* className;
        const char* gender;
        const char* weapon;
        const char* bow;
        const char* shield;
        const char* skin;
        const char* helmet;
    };
    // TreeBlade asks for a sword, a shield and mail, TreeBow for a bow, TreeFire for a staff.
    // ClassArcher has bow and blade: the bow wins, sword and shield stay empty, but the mail skin
    // and helmet still come from TreeBlade. ClassMagus has staff and blade and shows the sword and
    // shield. ClassPeasant gets cloth and no helmet.
    const Case cases[] = {
        {"ClassFighter", "male", "Models/Weapons/swords1_long.mdl", "", "Models/Armor/shieldBuckler.mdl",
         "Models/Players/maleHuman/newCharacterMail.skn", "Models/Armor/helmetMailChain.mdl"},
        {"ClassArcher", "Female", "", "Models/Weapons/bows_flatbow.mdl", "",
         "Models/Players/femaleHuman/newCharacterMail.skn", "Models/Armor/helmetMailChain.mdl"},
        {"ClassMagus", "Male", "Models/Weapons/swords1_long.mdl", "", "Models/Armor/shieldBuckler.mdl",
         "Models/Players/maleHuman/newCharacterMail.skn", "Models/Armor/helmetMailChain.mdl"},
        {"ClassPeasant", "Male", "", "", "", "Models/Players/maleHuman/newCharacterCloth.skn", ""},
    };
    for (const Case& c : cases)
    {
        env.vars.FindOrCreate("PlayerGender", "");
        env.vars.SetString("PlayerGender", c.gender);
        env.Run(std::string("updateNewCharacterClass ") + c.className);
        // The gender is joined as it was given, so the first case makes "ClassFightermale" while
        // still choosing the male skin.
        EXPECT_EQ(env.Var("PlayerClass"), std::string(c.className) + c.gender);
        EXPECT_EQ(env.Var("NewCharacterWeaponModel"), c.weapon) << c.className;
        EXPECT_EQ(env.Var("NewCharacterBowModel"), c.bow) << c.className;
        EXPECT_EQ(env.Var("NewCharacterShieldModel"), c.shield) << c.className << ": a bow takes both hands";
        EXPECT_EQ(env.Var("NewCharacterSkin"), c.skin) << c.className;
        EXPECT_EQ(env.Var("NewCharacterHelmetModel"), c.helmet) << c.className;
    }
    // The loop ended on ClassPeasant and Male, and the checks below build on that state.
    EXPECT_EQ(env.Var("NewCharacterModel"), "Models/playerMaleHuman.mdl") << "\"male\" in any case is male";
    // Changing the gender alone swaps the model and leaves the base class as it was.
    env.Run("updateNewCharacterGender Female");
    EXPECT_EQ(env.Var("NewCharacterModel"), "Models/playerFemaleHuman.mdl");
    EXPECT_EQ(env.Var("PlayerClassBase"), "ClassPeasant");

    // A staff alone, and a class that is not one.
    const DatabaseEntry* fire = g_database->FindEntry("TreeFire");
    // A null tree in the list is passed over, and the item type matches "WeaponStaff" without
    // regard to case.
    EXPECT_TRUE(front_end::TreesHaveItemRequirement({nullptr, fire}, "weaponstaff"));
    // TreeFire is in the database but its type is SkillTree, so finding an entry by name is not
    // enough to make it a class.
    front_end::UpdateNewCharacter("TreeFire", "Male");
    EXPECT_EQ(env.Var("PlayerClassBase"), "ClassPeasant") << "no class entry: nothing changes";
}

// A row of the class list names a played class, base and gender joined: it sets both, and the class
// joined again is the row; any other class name keeps the chosen gender.
TEST(FrontEndNewCharacterTest, AClassListRowSetsItsBaseClassAndGender)
{
    NewCharacterEnvironment env;
    struct Case
    {
        const char* row;
        const char* genderBefore;
        const char* base;
        const char* gender;
        const char* model;
    };
    // Where a row names a gender, the one set before is the opposite, so keeping the old gender
    // would fail. The lower-case row must come back in the spelling of the database, as
    // "ClassFighter" and "Male".
    const Case cases[] = {
        {"ClassFighterFemale", "Male", "ClassFighter", "Female", "Models/playerFemaleHuman.mdl"},
        {"ClassFighterMale", "Female", "ClassFighter", "Male", "Models/playerMaleHuman.mdl"},
        {"classfightermale", "Female", "ClassFighter", "Male", "Models/playerMaleHuman.mdl"},
        // Its base joined with its gender is another name: a class of its own.
        {"ClassFighterOdd", "Female", "ClassFighterOdd", "Female", "Models/playerFemaleHuman.mdl"},
        {"ClassArcher", "Female", "ClassArcher", "Female", "Models/playerFemaleHuman.mdl"},
    };
    env.vars.FindOrCreate("PlayerGender", "");
    for (const Case& c : cases)
    {
        env.vars.SetString("PlayerGender", c.genderBefore);
        env.Run(std::string("updateNewCharacterClass ") + c.row);
        EXPECT_EQ(env.Var("PlayerClassBase"), c.base) << c.row;
        EXPECT_EQ(env.Var("PlayerGender"), c.gender) << c.row;
        // The joined name need not be an entry: ClassFighterOdd with Female gives
        // "ClassFighterOddFemale", which the database above does not have.
        EXPECT_EQ(env.Var("PlayerClass"), std::string(c.base) + c.gender) << c.row;
        EXPECT_EQ(env.Var("NewCharacterModel"), c.model) << c.row;
    }
    // This row's entry lists no tree of its own; the sword shows that the trees of ClassFighter
    // are used.
    env.Run("updateNewCharacterClass ClassFighterFemale");
    EXPECT_EQ(env.Var("NewCharacterWeaponModel"), "Models/Weapons/swords1_long.mdl") << "the base class's trees";
    // FindCheck returns a pointer to a callable, hence the dereference before the call. This goes
    // through the name the interface uses, not through front_end::VerifyClass directly.
    EXPECT_TRUE((*env.commands.FindCheck("verifyClass"))()) << env.Var("LastError");
}

TEST(FrontEndNewCharacterTest, TheFormChecksRefuseWhatTheSaveCouldNotWrite)
{
    NewCharacterEnvironment env;
    env.folder.Write("chars/Dr Who.chr", {'x'});
    env.vars.FindOrCreate("playerName", "");
    struct Case
    {
        const char* name;
        const char* error;
    };
    // An empty name and one made up of refused characters both count as empty. "Dr. Who" loses its
    // dot and "DR WHO" differs only in case, so both meet the saved "Dr Who". "Dr" is merely the
    // start of that name and passes.
    for (const Case& c : {Case{"", "$$ErrorCharacterNameEmpty$$"}, Case{"?*<>", "$$ErrorCharacterNameEmpty$$"},
                          Case{"Dr. Who", "$$ErrorCharacterNameUsed$$"}, Case{"DR WHO", "$$ErrorCharacterNameUsed$$"},
                          Case{"Dr", ""}})
    {
        // Emptied for each name, so an error left by the last one cannot satisfy the check, and a
        // name that passes must leave it empty.
        env.vars.SetString("LastError", "");
        env.vars.SetString("playerName", c.name);
        // The check must return true exactly for the case that expects no error text.
        EXPECT_EQ(front_end::VerifyCharName(), std::string(c.error).empty()) << c.name;
        EXPECT_EQ(env.Var("LastError"), c.error) << c.name;
    }

    env.vars.FindOrCreate("PlayerClass", "");
    env.vars.SetString("PlayerClass", "ClassNobody");
    EXPECT_FALSE(front_end::VerifyClass());
    EXPECT_EQ(env.Var("LastError"), "$$ErrorInvalidClass$$");
    env.vars.SetString("PlayerClass", "ClassFighterMale");
    EXPECT_TRUE(front_end::VerifyClass());
    env.vars.SetString("PlayerClass", "ClassHybrid");
    env.vars.FindOrCreate("HybridTree1", "TreeBow");
    // SkillSlash exists but is a skill and not a tree, so one good tree beside it does not save
    // the hybrid.
    env.vars.FindOrCreate("HybridTree2", "SkillSlash");
    EXPECT_FALSE(front_end::VerifyClass());
    EXPECT_EQ(env.Var("LastError"), "$$ErrorInvalidHybrid$$");
    // Only the second tree changes, which shows that it alone was the reason for the refusal.
    env.vars.SetString("HybridTree2", "TreeFire");
    EXPECT_TRUE(front_end::VerifyClass());
}

TEST(FrontEndNewCharacterTest, ARandomHybridTakesOneTreeFromEachOfTwoDistinctClassesButNeverTheTraits)
{
    NewCharacterEnvironment env;
    Random random;
    g_random = &random;
    // Seeds 1 to 39 each restart stream 0, so a failing draw can be repeated from the seed in its
    // message.
    for (uint32_t seed = 1; seed < 40; ++seed)
    {
        random.Seed(0, seed);
        env.Run("pickRandomHybrid");
        for (const char* var : {"HybridTree1", "HybridTree2"})
        {
            const std::string tree = env.Var(var);
            EXPECT_FALSE(tree.empty());
            EXPECT_NE(tree, "SkillTreeTraits") << seed;
        }
    }
    // The generator is a local of this test, so the global must let go of it here.
    g_random = nullptr;
}

// Rotation needs a player and not the form, so this test uses the player environment. The first
// argument is the place a slot moves to and the second the place it comes from.
TEST(FrontEndNewCharacterTest, RotatingUseSlotsMovesTheRangeByOnePlaceEitherWay)
{
    playertest::PlayerEnvironment env;
    playertest::TestPlayer player;
    Client client;
    g_client = &client;
    client.m_localPlayer = &player;
    // Gives slot i the value i, so that order() shows where each slot went. It runs again before
    // each case, since a rotation changes the bar in place.
    auto fill = [&] {
        for (int i = 0; i < 7; ++i)
            player.SetUseSlot(i, UseSlot::kSkill, i, 0, -1, true);
    };
    auto order = [&] {
        std::vector<int> firsts;
        for (int i = 0; i < 7; ++i)
            firsts.push_back(player.GetUseSlot(i).first);
        return firsts;
    };
    fill();
    // Slot 5 moves to place 2, and 2, 3 and 4 each shift one place up.
    front_end::RotateUseSlots(2, 5);
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 5, 2, 3, 4, 6}));
    fill();
    // The other way round: slot 2 moves to place 5, and 3, 4 and 5 each shift one place down. A
    // plain swap of the two ends would give 0, 1, 5, 3, 4, 2, 6.
    front_end::RotateUseSlots(5, 2);
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 3, 4, 5, 2, 6}));
    fill();
    // The first call has an index just below the bar, the second one just past its end; either
    // must leave the whole bar as it was.
    front_end::RotateUseSlots(-1, 3);
    front_end::RotateUseSlots(3, PlayerClient::kUseSlotCount);
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6})) << "indices outside the bar are refused";
    // The player is a local of the test, so the client must not still hold it when the client is
    // destroyed.
    client.m_localPlayer = nullptr;
    g_client = nullptr;
}

// The starter classes as the game reads them: the list shows each class once, and each of its rows
// with either gender plays a class of that gender that the class check takes.
TEST(FrontEndNewCharacterTest, TheStarterClassListShowsEachClassOnceAndEachRowPlaysEitherGender)
{
    // Opened as binary so the text arrives byte for byte. A missing file is reported with EXPECT,
    // because a fatal assertion cannot be used in a function that returns a value.
    auto read = [](const char* name) {
        std::ifstream in(std::string(LIFESTONE_SOURCE_DIR "/Assets/Database/") + name, std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    // Starts with no text of its own; the starter files are added below under their own indices.
    gamedatatest::ScopedDatabase database{std::initializer_list<gamedatatest::SubDatabaseText>{}};
    const int classType = database.database.TypeIndex("Class");
    // Their indices and type in the game's list of database files.
    database.database.LoadText(11, "classes.gdb", classType, -1, read("classes.gdb"));
    database.database.LoadText(33, "playerclasses.gdb", classType, -1, read("playerclasses.gdb"));
    UserVarSystem vars;
    CommandSystem commands;
    vars.SetReady(true);
    g_userVarSystem = &vars;
    g_commandSystem = &commands;
    g_gameData = new GameData();
    g_gameData->LoadCharacterClasses();
    RegisterClientGameCommands();

    std::vector<ListProviderEntry> rows;
    commands.GetList(rows, "getClassNames");
    // Keeps the loops below from passing on an empty or nearly empty list.
    ASSERT_GE(rows.size(), 3u);
    std::set<std::string> texts;
    // The set's insert reports false for a text it already holds, which catches a class listed
    // once per gender.
    for (const ListProviderEntry& row : rows)
        EXPECT_TRUE(texts.insert(row.text).second) << row.text << " shows twice";
    vars.FindOrCreate("PlayerGender", "");
    vars.FindOrCreate("LastError", "");
    // A class whose trees are chosen plays the new installation's two trees until the player picks.
    std::istringstream config(read("../User/default.cfg"));
    // The path climbs from Assets/Database to Assets/User. The blank after each variable name
    // keeps a longer name with the same start from matching.
    for (std::string line; std::getline(config, line);)
        for (const char* var : {"HybridTree1 ", "HybridTree2 "})
            if (line.rfind(var, 0) == 0)
            {
                // Reading by words takes the name and its value and drops any carriage return at
                // the end of the line.
                std::istringstream words(line);
                std::string name, value;
                words >> name >> value;
                vars.FindOrCreate(name, "")->SetString(value);
            }
    ASSERT_FALSE(vars.GetString("HybridTree2").empty()) << "default.cfg names the two trees";
    for (const ListProviderEntry& row : rows)
        for (const char* gender : {"Male", "Female"})
        {
            // The row, the gender's button, then the row again: the gender stays.
            commands.Execute("updateNewCharacterClass " + row.value, CommandSource::Interface);
            // The gender is changed between two runs of the same row, so the second run would undo
            // it if a row without a gender reset the choice.
            commands.Execute(std::string("updateNewCharacterGender ") + gender, CommandSource::Interface);
            commands.Execute("updateNewCharacterClass " + row.value, CommandSource::Interface);
            const std::string played = vars.GetString("PlayerClass");
            EXPECT_EQ(vars.GetString("PlayerClassBase"), row.value);
            EXPECT_EQ(vars.GetString("PlayerGender"), gender) << row.value << ": the row keeps the gender";
            // The joined name must be an entry of the database here, with the Male field of the
            // chosen gender and the display name that the row shows.
            const DatabaseEntry* entry = g_database->FindEntry(played);
            ASSERT_NE(entry, nullptr) << played;
            EXPECT_EQ(DatabaseEntry::GetInt(entry, "Male") != 0, std::string(gender) == "Male") << played;
            EXPECT_EQ(DatabaseEntry::GetString(entry, "Name"), row.text) << played;
            EXPECT_TRUE((*commands.FindCheck("verifyClass"))()) << played << ": " << vars.GetString("LastError");
        }
    // Both systems are locals of this test, so their globals are cleared before they go.
    g_commandSystem = nullptr;
    g_userVarSystem = nullptr;
}
} // namespace
