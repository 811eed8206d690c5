/*
 * Builds a text sheet of the local player's character and hands it out as an HTML file, a
 * forum-markup text file, a log line or clipboard text for an email. BuildCharacterSheet fills a
 * Sheet whose text still holds $$ keys and any ^c colour codes, with HTML tags set off by marker
 * bytes. The HTML and forum writers then translate that text and replace the colour codes, and the
 * HTML one also escapes it and turns the markers into angle brackets. The order of those passes
 * matters, since each works on what the previous one left. The console commands at the end run the
 * writers and post notices.
 */
#include "client/frontend/CharacterExport.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/EntityClient.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "content/FileSystem.h"
#include "content/Localization.h"
#include "core/ColorTable.h"
#include "core/CommandSystem.h"
#include "core/EnumNames.h"
#include "core/GameTime.h"
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/ShellHandOff.h"
#include "core/Strings.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/Money.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/SkillListBase.h"
#include "render/GraphicsSystem.h"

#include <cmath>

namespace
{
constexpr const char* kProductLinkText = "Lifestone";
constexpr const char* kEmailSubject = "My Lifestone character";
constexpr const char* kProductLinkTarget = "https://lifestone.example.org/";
constexpr int kSkillTrees = 4;      // a character's trees 0 to 3
constexpr int kSkillsPerTree = 20;  // slots 0 to 19 of a tree
constexpr int kEquipmentSlots = 22; // EquipedLocation
constexpr int kTextColor = 145;     // "^c145", the normal text colour
// Colour gives this index a fixed darker yellow when the sheet is not a full page.
constexpr int kWarningColor = 5;
// Tags are marked with bytes no text holds, so escaping the finished text leaves them whole.
constexpr char kTagOpen = '\x01';
constexpr char kTagClose = '\x02';

std::string StatKey(int stat)
{
    return EnumToName(stat, kCharacterStatNames, true);
}

std::string FunKey(int stat)
{
    return EnumToName(stat, kCharacterFunStatNames, true);
}

// Outside text (the name, the title, item texts) cannot carry a tag mark of its own.
std::string Clean(std::string text)
{
    // Both marks have to go: a stray opening mark would make EscapeHtml pass the text after it
    // through unescaped, and Unmark would turn either one into an angle bracket.
    std::erase(text, kTagOpen);
    std::erase(text, kTagClose);
    return text;
}

// Collects the sheet's text and hides the differences between the three kinds, so
// BuildCharacterSheet can make the same calls for each. Calls append in order and nothing is
// rewritten later, so they must come in page order: Start, Name, Title, the sections, ProductLink,
// End. Each Heading needs a matching EndSection.
class Sheet
{
public:
    Sheet(SheetKind kind, bool fullPage) : m_kind(kind), m_fullPage(fullPage) {}

    // The attributes land between the marks, so EscapeHtml leaves their quotes alone. Tag("p")
    // stores the opening mark, p and the closing mark, which Unmark later makes into <p>.
    void Tag(const std::string& name, const std::string& attributes = std::string())
    {
        m_text += kTagOpen + name + (attributes.empty() ? std::string() : " " + attributes) + kTagClose;
    }
    void EndTag(const std::string& name) { m_text += kTagOpen + ("/" + name) + kTagClose; }
    void Raw(const std::string& text) { m_text += text; }
    void Line(const std::string& text) { m_text += text + "\n"; }
    void Blank() { m_text += "\n"; }

    // The plain sheet gets a caption line, the forum sheet nothing, and the HTML sheet its head
    // with the character's name as the page title.
    void Start(const std::string& name)
    {
        if (m_kind == SheetKind::Plain)
        {
            Raw("$$CharacterExport$$\n\n");
            return;
        }
        if (m_kind != SheetKind::Html)
            return;
        Tag("html");
        Tag("head");
        Tag("title");
        Raw(name);
        EndTag("title");
        EndTag("head");
        if (m_fullPage)
            Tag("body", "bgcolor=\"#000000\" text=\"#CCCCCC\"");
    }
    void Name(const std::string& name)
    {
        if (m_kind == SheetKind::Html)
        {
            Tag("h1");
            Tag("center");
            Raw(name);
            EndTag("center");
            EndTag("h1");
        }
        else if (m_kind == SheetKind::Forum)
            Raw("[SIZE=\"3\"][B][CENTER]" + name + "[/CENTER][/B][/SIZE]");
        else
            Raw(name + "\n\n");
    }
    void Title(const std::string& title)
    {
        if (m_kind == SheetKind::Html)
        {
            Tag("h2");
            Tag("center");
            Raw(title);
            EndTag("center");
            EndTag("h2");
        }
        else if (m_kind == SheetKind::Forum)
            Raw("[SIZE=\"3\"][CENTER]" + title + "[/CENTER][/SIZE]");
        else
            Raw(title + "\n\n");
    }
    // For HTML this also opens a paragraph, which stays open until EndSection closes it.
    void Heading(const std::string& heading)
    {
        if (m_kind == SheetKind::Html)
        {
            Tag("h2");
            Raw(heading);
            EndTag("h2");
            Tag("p");
        }
        else if (m_kind == SheetKind::Forum)
            Raw("[SIZE=\"3\"]" + heading + "[/SIZE]\n\n");
        else
            Raw(heading + "\n\n");
    }
    // lineBreak: the forum and plain sheets end this section with a line break.
    void EndSection(bool lineBreak)
    {
        // HTML closes the paragraph that Heading opened, whatever lineBreak says.
        if (m_kind == SheetKind::Html)
            EndTag("p");
        else if (lineBreak)
            Blank();
    }
    // The plain sheet gets no link.
    void ProductLink()
    {
        // The first literal is wrapped in std::string because a char plus a bare literal would be
        // pointer arithmetic, not joined text.
        if (m_kind == SheetKind::Html)
            Raw(kTagOpen + std::string("a href=\"") + kProductLinkTarget + "\"" + kTagClose + kProductLinkText +
                kTagOpen + "/a" + kTagClose);
        else if (m_kind == SheetKind::Forum)
            Raw(std::string("[URL=\"") + kProductLinkTarget + "\"]" + kProductLinkText + "[/URL]");
    }
    void End()
    {
        if (m_kind != SheetKind::Html)
            return;
        EndTag("body");
        EndTag("html");
    }

    SheetKind m_kind;
    // Read in Start, where it adds the body tag with a black background and light grey text.
    bool m_fullPage;
    std::string m_text;
};

std::string Money(int value)
{
    return FormatMoney(value, false);
}

// Turns one monster statistic into readable text. The records are laid out in pairs, the value at
// stat and its info at stat + 1, while prefixes, seeds and suffixes each stand in a row of their
// own. So a stat 2 past StrongestMonsterDefeated gives order 1 and reads the second prefix, seed
// and suffix. Inserting a value among these enum entries would break the arithmetic.
std::string MonsterText(const PlayerClient& player, int stat, bool battle)
{
    const StatArray& s = player.statistics;
    // The record's Info, Seed, Prefix and Suffix statistics stand at fixed distances from it.
    const int order = (stat - CharacterFunStat::StrongestMonsterDefeated) / 2;
    // Without the game client the text is empty, and the caller's line shows its label alone.
    if (!g_gameClient)
        return std::string();
    return g_gameClient->GetSavedMonsterText(s.Get(stat), s.Get(CharacterFunStat::StrongestMonsterDefeatedPrefix + order),
                                             s.Get(stat + 1), s.Get(CharacterFunStat::StrongestMonsterDefeatedSeed + order),
                                             s.Get(CharacterFunStat::StrongestMonsterDefeatedSuffix + order), battle);
}

// Writes the same core statistics in two layouts: the plain sheet has its own order and stops
// early, while the HTML and forum sheets go on to covenant and zombie counts.
void FunStats(Sheet& sheet, const PlayerClient& player)
{
    // The fun statistics come from player.statistics, but the secrets count below comes from
    // player.stats; the two arrays use different enums, so an index of one must not be used on the
    // other.
    const StatArray& f = player.statistics;
    auto number = [&](int stat) { sheet.Line(FunKey(stat) + ": " + std::to_string(f.Get(stat))); };
    auto monsters = [&] {
        // ToughestBattleWon is the one record of the four asked for as a battle.
        for (int stat : {CharacterFunStat::StrongestMonsterDefeated, CharacterFunStat::ToughestBattleWon,
                         CharacterFunStat::StrongestMonsterKilledBy, CharacterFunStat::WeakestMonsterKilledBy})
            sheet.Line(FunKey(stat) + ": " + MonsterText(player, stat, stat == CharacterFunStat::ToughestBattleWon));
    };
    auto worth = [&] {
        sheet.Line("$$EquipmentWorth$$: " + Money(player.GetInventoryGroupValue(InventoryGroupIndex::Equipment)));
        sheet.Line("$$InventoryWorth$$: " + Money(player.GetTotalInventoryValue()));
    };
    auto secrets = [&] {
        sheet.Line(StatKey(CharacterStat::SecretsFound) + ": " + std::to_string(player.stats.Get(CharacterStat::SecretsFound)));
    };
    const bool plain = sheet.m_kind == SheetKind::Plain;
    for (int stat : {CharacterFunStat::Kills, CharacterFunStat::Deaths, CharacterFunStat::KillsPerDeath})
        number(stat);
    sheet.Blank();
    sheet.Line(FunKey(CharacterFunStat::GoldFound) + ": " + Money(f.Get(CharacterFunStat::GoldFound)));
    // Play time is kept in two statistics, whole days and milliseconds, and both are needed for
    // the duration.
    sheet.Line(FunKey(CharacterFunStat::TimePlayedMilliSeconds) + ": " +
               FormatDurationShort(f.Get(CharacterFunStat::TimePlayedDays),
                                   f.Get(CharacterFunStat::TimePlayedMilliSeconds)));
    for (int stat : {CharacterFunStat::MaxDamageDealt, CharacterFunStat::MaxDamageTaken,
                     CharacterFunStat::MaxDamageDealtAtOnce, CharacterFunStat::MaxHealthHealed})
        number(stat);
    const int trap = f.Get(CharacterFunStat::BestTrapDisarmed);
    if (plain)
    {
        sheet.Blank();
        sheet.Line(FunKey(CharacterFunStat::BestTrapDisarmed) + ": lvl " + std::to_string(trap));
        sheet.Blank();
        monsters();
        sheet.Blank();
        number(CharacterFunStat::QuestsSolved);
        sheet.Blank();
        worth();
        sheet.Blank();
        secrets();
        sheet.Blank();
        for (int stat : {CharacterFunStat::GamesWon, CharacterFunStat::GamesAbandoned, CharacterFunStat::GamesLost})
            number(stat);
        // The plain layout ends here; lines added below reach only the HTML and forum sheets.
        return;
    }
    sheet.Line(FunKey(CharacterFunStat::BestTrapDisarmed) + ": $$LevelAbrev$$ " + std::to_string(trap));
    sheet.Blank();
    worth();
    number(CharacterFunStat::QuestsSolved);
    secrets();
    sheet.Blank();
    monsters();
    sheet.Blank();
    for (int stat : {CharacterFunStat::GamesWon, CharacterFunStat::GamesLost, CharacterFunStat::GamesAbandoned,
                     CharacterFunStat::AlliesRisenToPower, CharacterFunStat::CovenantsDestroyed,
                     CharacterFunStat::GamesWonDiplomatic, CharacterFunStat::GamesWonMilitary,
                     CharacterFunStat::GamesWonEconomic, CharacterFunStat::GamesWonLegend})
        number(stat);
    sheet.Blank();
    for (int stat : {CharacterFunStat::ZombieKills, CharacterFunStat::ZombieUprisingsSolved,
                     CharacterFunStat::ZombieTownAttacksSolved})
        number(stat);
}

// Gives a colour table entry as an HTML colour. An index outside the table falls back to entry 0,
// so a code such as ^c999 in a text cannot read past the end.
std::string Colour(int index, bool fullPage)
{
    Color color;
    GetColorInto(index >= 0 && index < ColorTable::kColorCount ? index : 0, color);
    // Off the full page, the warning colour becomes a darker yellow: 0.75 * 255 + 0.5 is 191.75,
    // floored to 191, so the result is #bfbf00.
    if (!fullPage && index == kWarningColor)
        color = Color(0.75f, 0.75f, 0.0f);
    // Rounds to the nearest step and clamps to 0 to 255, so each channel prints as exactly two hex
    // digits.
    auto byte = [](float v) { return int(std::clamp(std::floor(v * 255.0f + 0.5f), 0.0f, 255.0f)); };
    return FormatString("#%02x%02x%02x", byte(color.r), byte(color.g), byte(color.b));
}

// Replaces every occurrence of the first colour code left, one code at a time.
void ReplaceColorCodes(std::string& text, const std::function<std::string(int)>& replacement)
{
    // Each pass removes every copy of one code, so the loop ends once no code is left. This needs
    // a replacement that holds no colour code itself; one that did would be found again on the
    // next pass, without end.
    for (;;)
    {
        std::size_t at = std::string::npos;
        int number = 0;
        // The bound i + 5 <= text.size() keeps text[i + 4] inside the string. A caret followed by
        // c and fewer than three digits is not a code and stays as it is.
        for (std::size_t i = 0; i + 4 < text.size() + 1 && i + 5 <= text.size(); ++i)
            if (text[i] == '^' && text[i + 1] == 'c' && std::isdigit((unsigned char)text[i + 2]) &&
                std::isdigit((unsigned char)text[i + 3]) && std::isdigit((unsigned char)text[i + 4]))
            {
                at = i;
                // Three digits always fit an int, and stoi reads them as decimal, so 008 gives 8.
                number = std::stoi(text.substr(i + 2, 3));
                break;
            }
        if (at == std::string::npos)
            return;
        const std::string code = text.substr(at, 5);
        const std::string with = replacement(number);
        // The search resumes behind the inserted text, so a replacement is not scanned again in
        // this pass.
        for (std::size_t p = text.find(code); p != std::string::npos; p = text.find(code, p + with.size()))
            text.replace(p, code.size(), with);
    }
}

std::string Translated(const std::string& text)
{
    // With no localization loaded, the $$ keys stay in the text as they are.
    if (!g_localization)
        return text;
    std::u16string wide = Widen(text);
    g_localization->Translate(wide);
    std::string out;
    NarrowString(out, wide);
    return out;
}

// Escapes the text outside the tag marks; the tags stand as written.
std::string EscapeHtml(const std::string& text)
{
    std::string out;
    bool inTag = false;
    for (char c : text)
    {
        // The opening mark is copied by the inTag branch. The closing mark clears inTag first and
        // so reaches the switch, whose default copies it, and both marks survive for Unmark.
        if (c == kTagOpen || c == kTagClose)
            inTag = c == kTagOpen;
        if (inTag)
        {
            out += c;
            continue;
        }
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// Turns the marks into real angle brackets. It must run after EscapeHtml, which would otherwise
// escape the sheet's own tags too.
std::string Unmark(const std::string& text)
{
    std::string out;
    for (char c : text)
        out += c == kTagOpen ? '<' : c == kTagClose ? '>' : c;
    return out;
}

// Returns true only when the file was opened, written and closed; any failure prints the given
// error.
bool WriteUserFile(const std::string& path, const std::string& text, const char* error)
{
    FileHandle* file = g_fileSystem ? g_fileSystem->OpenFile(path, kFileWrite, true, kWritableUserDir) : nullptr;
    const bool written = file && g_fileSystem->WriteString(file, text);
    // The close is tried even after a failed write, so an opened handle is not left behind, and a
    // failed close counts as a failed export.
    const bool closed = file && g_fileSystem->CloseFile(file);
    if (!written || !closed)
    {
        PrintError(error);
        return false;
    }
    return true;
}

// The covenant's and the global statistics' pages: a fixed skeleton, a heading over a placeholder line.
std::string SkeletonPage(const std::string& name)
{
    // The name goes in twice exactly as given, as title and as heading, so a caller with outside
    // text has to escape it first.
    return "<html>\n<head>\n" + FormatString("<title>%s</title>\n", name.c_str()) + "</head>\n<body>\n<h1>\n" +
           FormatString("<center>%s</center>\n", name.c_str()) + "</h1>\n<h2>\nBlah\n</h2>\n";
}

PlayerClient* LocalPlayer()
{
    return g_client ? g_client->m_localPlayer : nullptr;
}

// Shows a message centred across the virtual screen; without a graphics system it does nothing.
void Notice(const char* key)
{
    if (g_graphicsSystem)
        g_graphicsSystem->AddTextEvent(key, GraphicsSystem::kVirtualWidth / 2.0f, 240.0f, 1.0f, 0, 1, 0);
}

// The player's name as a file of the user folder: no folder or key can come of it.
std::string ExportFileName(const std::string& name, const char* extension)
{
    return MakeSafeFileName(".", name, extension);
}
} // namespace

// Writes the whole sheet in the given kind, untranslated. Besides the player it needs the entity,
// for health, and the class, for the name of the power; if one is missing the result is an empty
// string.
std::string BuildCharacterSheet(SheetKind kind, bool fullPage)
{
    PlayerClient* player = LocalPlayer();
    const EntityClient* entity = g_client ? g_client->GetPlayerEntity() : nullptr;
    const CharacterClass* characterClass = player ? player->GetCharacterClass() : nullptr;
    if (!player || !entity || !characterClass)
        return std::string();
    const StatArray& s = player->stats;
    auto stat = [&](int index) { return std::to_string(s.Get(index)); };
    const std::string name = Clean(player->label);
    Sheet sheet(kind, fullPage);
    sheet.Start(name);
    sheet.Name(name);
    sheet.Title(Clean(player->GetTitleText()));

    sheet.Heading("$$Stats$$");
    sheet.Line(FormatString("$$Health$$: %d / %d", entity->GetHealth(), entity->GetMaxHealth()));
    sheet.Line(FormatString("%s: %d / %d", characterClass->PowerName.c_str(), s.Get(CharacterStat::Power),
                            s.Get(CharacterStat::MaxPower)));
    sheet.Blank();
    sheet.Line("$$Attack$$: " + stat(CharacterStat::Attack));
    sheet.Line("$$Defense$$: " + stat(CharacterStat::Defense));
    sheet.Line("$$Armor$$: " + stat(CharacterStat::Armor));
    sheet.Blank();
    sheet.Line(FormatString("$$Damage$$: %d - %d", s.Get(CharacterStat::MinDamage), s.Get(CharacterStat::MaxDamage)));
    sheet.Line(FormatString("$$Dps$$: %.1f", double(player->GetDamagePerSecond())));
    sheet.Blank();
    sheet.Line("$$Money$$: " + Money(s.Get(CharacterStat::Money)));
    sheet.EndSection(true);

    sheet.Heading("$$Attributes$$");
    // This loop and the resistance loop below walk the enum from first to last name, so the values
    // between must stay consecutive and belong to the group.
    for (int index = CharacterStat::Strength; index <= CharacterStat::Spirit; ++index)
        sheet.Line(StatKey(index) + ": " + stat(index));
    sheet.Blank();
    sheet.Line("$$AttributePointsLeft$$: " + stat(CharacterStat::AttributePointsLeft));
    sheet.EndSection(true);

    sheet.Heading("$$Resistances$$");
    for (int index = CharacterStat::ResistanceFire; index <= CharacterStat::ResistanceZombie; ++index)
        sheet.Line(StatKey(index) + ": " + stat(index));
    sheet.EndSection(true);

    sheet.Heading("$$Skills$$");
    // Without a skill list the loop does not run and the section keeps just its heading. Empty
    // slots, unlearned skills (level below 1) and basic skills are left out.
    for (int tree = 0; tree < kSkillTrees && player->skills; ++tree)
        for (int slot = 0; slot < kSkillsPerTree; ++slot)
        {
            const SkillBase* skill = player->skills->FindSkillAt(tree, slot);
            if (!skill || !skill->definition || skill->GetLevel() < 1 || skill->definition->BasicSkill)
                continue;
            // Most skills are named by their own entry; a family of skills shares its base's name.
            const std::string& skillName =
                skill->definition->BaseName.empty() ? skill->definition->Name : skill->definition->BaseName;
            sheet.Line(FormatString("%s lvl %d", skillName.c_str(), skill->GetLevel()));
        }
    sheet.Blank();
    if (kind == SheetKind::Plain)
        sheet.Line("$$SkillPointsLeft$$: " + stat(CharacterStat::SkillPointsLeft));
    // The blank line above already separates the section, and only the plain sheet, which has the
    // extra points line, takes a second one.
    sheet.EndSection(kind == SheetKind::Plain);

    sheet.Heading("$$Equipment$$");
    const InventoryBase* inventory = player->GetOwnInventory();
    for (int slot = 0; slot < kEquipmentSlots && inventory; ++slot)
        if (ItemBase* item = inventory->GetItem(InventoryGroupIndex::Equipment, slot))
        {
            // A fresh string for each item, so no tooltip text carries over from the slot before.
            // g_client needs no check here, as the player was reached through it.
            std::string description;
            ItemBase::GetTooltip(item, player, g_client->m_playerCovenant, false, false, false, false, true, false,
                                 false, false, false, false, false, false, false, false, false, 9, 0, description);
            sheet.Line(Clean(description));
            sheet.Blank();
        }
    sheet.EndSection(kind != SheetKind::Plain);

    sheet.Heading("$$FunStats$$");
    FunStats(sheet, *player);
    sheet.EndSection(kind != SheetKind::Plain);
    sheet.ProductLink();
    sheet.End();
    return sheet.m_text;
}

// Writes real angle brackets rather than tag marks, so it has to run after EscapeHtml; before it,
// the font tags would come out as visible text.
void HtmlColorCodes(std::string& text, bool fullPage)
{
    ReplaceColorCodes(text, [fullPage](int number) {
        // The normal text colour follows the background instead of the colour table: light grey on
        // the full page's black, black otherwise. Both returns are std::string so the lambda has a
        // single return type.
        if (number == kTextColor)
            return std::string(fullPage ? "<FONT color=#CCCCCC>" : "<FONT color=#000000>");
        return "<FONT color=" + Colour(number, fullPage) + ">";
    });
}

void ForumColorCodes(std::string& text)
{
    // The return type is spelled out because the branches return both literals and strings. Code
    // ^c001 gives [COLOR="Red"], and a number not in the table gives Gray.
    ReplaceColorCodes(text, [](int number) -> std::string {
        static const std::pair<int, const char*> kNames[] = {
            {1, "Red"},         {2, "Green"},    {5, "YellowGreen"}, {6, "Orange"},  {8, "Cyan"},
            {26, "Sienna"},     {32, "DeepSkyBlue"}, {35, "DimGray"}, {61, "SandyBrown"}, {95, "Purple"},
            {147, "Purple"},    {121, "Blue"},   {128, "Silver"}};
        // Forum markup ends a colour rather than naming the default one, so a return to normal
        // text becomes a closing tag.
        if (number == kTextColor)
            return "[/COLOR]";
        for (const auto& [code, name] : kNames)
            if (code == number)
                return std::string("[COLOR=\"") + name + "\"]";
        return "[COLOR=\"Gray\"]";
    });
}

std::string WriteCharacterHtml(bool fullPage)
{
    // Translation comes before escaping so that characters brought in by translated text are
    // escaped as well.
    std::string text = EscapeHtml(Translated(BuildCharacterSheet(SheetKind::Html, fullPage)));
    HtmlColorCodes(text, fullPage);
    // Runs after the colour codes have been turned into font tags; stripping first would lose the
    // colours.
    StripColorCodes(text);
    std::string out;
    // Line breaks are converted last, since a <br> added before EscapeHtml would itself be
    // escaped. No newline remains, so the page is one long line.
    for (char c : Unmark(text))
        out += c == '\n' ? std::string("<br>") : std::string(1, c);
    return out;
}

// The forum sheet holds no tag marks, so neither EscapeHtml nor Unmark is needed here.
std::string BuildCharacterExportText()
{
    std::string text = Translated(BuildCharacterSheet(SheetKind::Forum, false));
    ForumColorCodes(text);
    StripColorCodes(text);
    return text;
}

void PlayerClient::LogCharacterSheet()
{
    // The sheet is of the player the client plays: this one.
    if (LocalPlayer() != this)
        return;
    // Unlike the other outputs, this text is passed on with its $$ keys and colour codes still in
    // it.
    AddLogLine(BuildCharacterSheet(SheetKind::Plain, false));
}

// Picks the page by exact, case-sensitive name: Character, Covenant or GlobalStats. Another name
// returns false without printing an error, and so does a missing player or covenant.
bool ExportHtml(const std::string& what)
{
    if (what == "Character")
    {
        const PlayerClient* player = LocalPlayer();
        return player && WriteUserFile(ExportFileName(player->label, "htm"), WriteCharacterHtml(true),
                                       "Could not export character!\n");
    }
    if (what == "Covenant")
    {
        const PlayerCovenantClient* covenant = g_client ? g_client->m_playerCovenant : nullptr;
        return covenant && WriteUserFile("covenant.htm", SkeletonPage(EscapeHtml(covenant->GetName())),
                                         "Could not export character!\n");
    }
    if (what == "GlobalStats")
        return WriteUserFile("globalStats.htm", SkeletonPage("blah"), "Could not export globalStats!\n");
    return false;
}

// Writes the forum version to a .txt file named after the player. With no local player the &&
// stops before any file is opened.
bool ExportCharacter()
{
    const PlayerClient* player = LocalPlayer();
    return player && WriteUserFile(ExportFileName(player->label, "txt"), BuildCharacterExportText(),
                                   "Could not export character!\n");
}

// The console commands: each notice tells of a file written, never of one that was not.
void CmdExportHtml(const CommandArguments& a)
{
    // With no argument an empty name is passed, which matches no page, so nothing is written and
    // no notice appears. The three pages share one notice.
    if (ExportHtml(a.empty() ? std::string() : a[0]))
        Notice("$$CharacterExportedToHTML$$");
}

void CmdExportVbulletin(const CommandArguments&)
{
    if (ExportCharacter())
        Notice("$$CharacterExportedToVbulletin$$");
}

void CmdEmailCharHtml(const CommandArguments&)
{
    // Builds the sheet without the full page's body tag, so normal text is black, to suit pasting
    // into a message.
    const std::string body = WriteCharacterHtml(false);
    Notice("$$OpeningEmail$$");
    // The clipboard is filled before the email opens, because the message text tells the player to
    // paste with Ctrl-V.
    if (g_platformSystem)
        g_platformSystem->SetClipboardText(nullptr, body, true);
    ComposeEmail("", kEmailSubject, "Highlight this sentence and hit Ctrl-V to add character", false);
    Notice("$$OpeningEmail$$");
}

// Ties the command names to the functions above. For exportHtml the first argument chooses the
// page, so "Covenant" writes covenant.htm.
void AddExportHandlers(ClientCommandHandlers& handlers)
{
    handlers["exportHtml"] = CmdExportHtml;
    handlers["exportVbulletin"] = CmdExportVbulletin;
    handlers["emailCharHtml"] = CmdEmailCharHtml;
}
