/*
 * Checks the character sheets in their HTML, forum and plain forms, from the export command to the
 * file written in the user folder. A shared fixture sets up a connected hero with an awkward name,
 * a scratch folder and a colour table, and the tests then run the commands or call the builders
 * directly and search the resulting text. They cover escaping and tag nesting, skill lines, colour
 * codes, a missing player, and lines that come from a remote server. The global colour table
 * points into the fixture, so it is valid just as long as the fixture lives.
 */
#include "client/frontend/CharacterExport.h"

#include "client/player/CharacterFileTestSupport.h"
#include "client/player/PlayerTestSupport.h"
#include "core/ColorTable.h"
#include "core/CommandSystem.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillListBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace
{
using characterfiletest::ScratchUserFolder;
using playertest::ConnectedPlayer;

struct ExportWorld
{
    // The label has characters that matter in HTML and in file names: the page must escape them,
    // while the file becomes "Ann & Bo" without the angle brackets. The counts 3 and 4 differ so
    // that the two lines can be told apart.
    ExportWorld()
    {
        g_colorTable = &colors;
        const CharacterClass* warrior = g_gameData->FindCharacterClass("ClassWarrior");
        hero.player.stats.Set(CharacterStat::Class, warrior ? warrior->ClassIndex : 0);
        hero.player.label = "Ann & <Bo>";
        hero.player.statistics.Set(CharacterFunStat::GamesLost, 3);
        hero.player.statistics.Set(CharacterFunStat::GamesAbandoned, 4);
    }
    // The table is a member, so the global must stop pointing at it before it is destroyed.
    ~ExportWorld() { g_colorTable = nullptr; }
    // A file that does not exist reads as an empty string, so callers check for empty text or ask
    // the folder whether the file is there.
    std::string Read(const std::string& relative) const
    {
        std::stringstream text;
        text << std::ifstream(folder.UserPath(relative)).rdbuf();
        return text.str();
    }

    ConnectedPlayer hero;
    ScratchUserFolder folder;
    ColorTable colors;
};

// The tags a sheet opens are closed in order; line breaks, fonts and links aside.
bool TagsNest(const std::string& page)
{
    // Used as a stack: a closing tag must match the last one opened. "<b><i></b>" fails because i
    // is on top, "</b>" alone fails on an empty stack, and a tag still open at the end fails in
    // the final check.
    std::vector<std::string> open;
    // Group 1 is the slash of a closing tag, or empty, and group 2 the name without its
    // attributes. Names are compared with their case.
    const std::regex tag("<(/?)([A-Za-z0-9]+)[^<>]*>");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), tag); it != std::sregex_iterator(); ++it)
    {
        const std::string name = (*it)[2];
        // Neither has a closing tag in these pages: a colour code opens a new FONT and leaves the
        // old one open, so counting them would fail a good page.
        if (name == "br" || name == "FONT")
            continue;
        if ((*it)[1].length() == 0)
            open.push_back(name);
        else if (open.empty() || open.back() != name)
            return false;
        else
            open.pop_back();
    }
    return open.empty();
}

TEST(CharacterExportTest, TheCharacterPageIsWellFormedWithItsNameEscaped)
{
    ExportWorld w;
    w.hero.env.commands.Execute("exportHtml character", CommandSource::Console);
    EXPECT_FALSE(w.folder.Exists("Ann & Bo.htm")) << "the name is compared exactly";
    w.hero.env.commands.Execute("exportHtml Character", CommandSource::Console);
    const std::string page = w.Read("Ann & Bo.htm");
    ASSERT_FALSE(page.empty());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // page begins with this text.
    EXPECT_EQ(page.rfind("<html><head><title>Ann &amp; &lt;Bo&gt;</title></head>", 0), 0u) << page;
    EXPECT_NE(page.find("<body bgcolor=\"#000000\" text=\"#CCCCCC\">"), std::string::npos);
    EXPECT_EQ(page.find("<Bo>"), std::string::npos);
    EXPECT_TRUE(TagsNest(page)) << page;
    EXPECT_EQ(page.find('\n'), std::string::npos) << "every line break is a <br>";
    // The HTML and forum sheets list the games lost before the abandoned ones; the plain sheet after.
    EXPECT_LT(page.find("$$GamesLost$$"), page.find("$$GamesAbandoned$$"));
    const std::string plain = BuildCharacterSheet(SheetKind::Plain, false);
    EXPECT_GT(plain.find("$$GamesLost$$: 3"), plain.find("$$GamesAbandoned$$: 4"));
    // The plain sheet and the forum sheet keep the name as it is; just the HTML page escapes it.
    EXPECT_EQ(plain.rfind("$$CharacterExport$$\n\nAnn & <Bo>\n\n", 0), 0u);

    w.hero.env.commands.Execute("exportVbulletin", CommandSource::Console);
    const std::string forum = w.Read("Ann & Bo.txt");
    EXPECT_EQ(forum.rfind("[SIZE=\"3\"][B][CENTER]Ann & <Bo>[/CENTER][/B][/SIZE]", 0), 0u) << forum;
    EXPECT_NE(forum.find("[URL=\""), std::string::npos);
}

// Every skill line of the three sheets starts with the skill's name, its base's or else its own, and
// the sheets name no product but this game.
TEST(CharacterExportTest, EverySkillLineIsNamedAndTheSheetsNameOnlyLifestone)
{
    // Three skills cover the naming cases: one with a base name, which wins over its longer own
    // name, one with its own name alone, and a basic one that must not appear.
    ExportWorld w;
    SkillDefinition based, own, basic;
    based.BaseName = "Strike";
    based.Name = "Strike of the second rank";
    own.Name = "Cleave";
    basic.Name = "Attack";
    basic.BasicSkill = true;
    w.hero.player.skills->locked = true; // the test's skills, not the class's
    int slot = 0;
    // Slots 0, 1 and 2 keep the skills apart in the same tree, and the fixed level makes both
    // visible lines end in "lvl 2".
    for (const SkillDefinition* definition : {&based, &own, &basic})
    {
        SkillBase* skill = w.hero.player.skills->CreateSkill();
        skill->definition = definition;
        skill->treeIndex = 0;
        skill->slotIndex = slot++;
        skill->fixedLevel = 2;
        w.hero.player.skills->skills.emplace_back(skill);
    }
    w.hero.env.commands.Execute("exportVbulletin", CommandSource::Console);
    const std::string forum = w.Read("Ann & Bo.txt");
    const std::string plain = BuildCharacterSheet(SheetKind::Plain, false);
    const std::string page = WriteCharacterHtml(true);
    for (const std::string* sheet : {&forum, &plain, &page})
    {
        const std::size_t at = sheet->find("lvl");
        ASSERT_NE(at, std::string::npos) << *sheet;
        // Cuts a window around the first skill line: 12 characters back reach the name before
        // "lvl", and 80 in all take in the next line too. At least 12 characters must come before
        // the first "lvl", as the subtraction is unsigned.
        const std::string skills = sheet->substr(at - 12, 80);
        EXPECT_NE(skills.find("Strike lvl 2"), std::string::npos) << skills;
        EXPECT_NE(skills.find("Cleave lvl 2"), std::string::npos) << skills;
        EXPECT_EQ(sheet->find("Attack lvl"), std::string::npos) << "a basic skill is left out";
        // Matches "lvl" at the start of a line, after a newline or a <br>, with at most one space
        // before it, which is what a skill without a name would leave.
        const std::regex unnamed("(^|\\n|<br>) ?lvl ");
        EXPECT_FALSE(std::regex_search(*sheet, unnamed)) << *sheet;
        EXPECT_EQ(sheet->find("Gravemoor"), std::string::npos);
        EXPECT_EQ(sheet->find("Tavrel"), std::string::npos);
    }
    EXPECT_NE(forum.find("[/URL]"), std::string::npos);
    EXPECT_NE(forum.find("\"]Lifestone[/URL]"), std::string::npos) << forum;
    EXPECT_NE(page.find("\">Lifestone</a>"), std::string::npos) << page;
}

TEST(CharacterExportTest, ColourCodesBecomeSixDigitColoursOrForumNames)
{
    ExportWorld w;
    // A code is ^c and three digits. Here 145 goes back to the base colour, which is #000000 with
    // false and, in the second half, #CCCCCC with true, the text colour of the character page.
    std::string page = "^c005gold^c145 and ^c005more";
    HtmlColorCodes(page, false);
    EXPECT_EQ(page, "<FONT color=#bfbf00>gold<FONT color=#000000> and <FONT color=#bfbf00>more");
    page = "^c001x^c145";
    HtmlColorCodes(page, true);
    // The shade of code 001 is left open; what counts is that it has six hex digits, with no
    // leading zero lost.
    const std::regex sixDigits("<FONT color=#[0-9a-f]{6}>x<FONT color=#CCCCCC>");
    EXPECT_TRUE(std::regex_match(page, sixDigits)) << page;
    // In the forum form 145 closes the open colour instead of setting one. 147 and 999 each open a
    // colour, and no closing tag is added at the end of the text.
    std::string forum = "^c002a^c145^c147b^c999c";
    ForumColorCodes(forum);
    EXPECT_EQ(forum, "[COLOR=\"Green\"]a[/COLOR][COLOR=\"Purple\"]b[COLOR=\"Gray\"]c");
}

TEST(CharacterExportTest, NothingIsWrittenOrAnnouncedWithoutAPlayer)
{
    ExportWorld w;
    w.hero.client.m_localPlayer = nullptr;
    EXPECT_FALSE(ExportHtml("Character"));
    EXPECT_FALSE(ExportCharacter());
    // The global statistics page needs no player, so it is written even now.
    EXPECT_TRUE(ExportHtml("GlobalStats"));
    EXPECT_EQ(w.Read("globalStats.htm"),
              "<html>\n<head>\n<title>blah</title>\n</head>\n<body>\n<h1>\n<center>blah</center>\n</h1>\n<h2>\nBlah\n</h2>\n");
    EXPECT_TRUE(std::filesystem::exists(w.folder.UserPath("globalStats.htm")));
    // Puts back the pointer set up by the fixture before w is torn down.
    w.hero.client.m_localPlayer = &w.hero.player;
}

TEST(CharacterExportTest, ALineFromARemoteServerExportsNothingAndMarksNoEnd)
{
    ExportWorld w;
    // The second argument of Run marks the line as the server's. A server must not be able to
    // write files on the player's machine or end the adventure with these.
    for (const char* line : {"exportHtml Character", "exportVbulletin", "emailCharHtml", "adventureWon",
                             "adventureLost", "updateStory a b", "cheat_lock x"})
        w.hero.Run(line, true);
    EXPECT_FALSE(w.folder.Exists("Ann & Bo.htm"));
    EXPECT_FALSE(w.folder.Exists("Ann & Bo.txt"));
    EXPECT_FALSE(g_gameClient->m_state.won || g_gameClient->m_state.lost || g_gameClient->m_adventureEnd);
    // The same command takes effect from the interface, so it was the source of the line that
    // stopped it before.
    w.hero.env.commands.Execute("adventureWon", CommandSource::Interface);
    EXPECT_TRUE(g_gameClient->m_state.won && g_gameClient->m_adventureEnd) << "the menus' own line";
}
} // namespace
