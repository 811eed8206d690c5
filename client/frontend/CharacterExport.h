// The character sheet of the local player as an HTML page, forum text or plain text, the covenant and
// global-statistics pages, and the sheet sent by e-mail.
#pragma once

#include <string>

enum class SheetKind
{
    Html,
    Forum,
    Plain,
};

// The sheet of the local player (empty without the player, its entity or its class). Html: fullPage
// opens the body with the page colours; an e-mail body has none.
std::string BuildCharacterSheet(SheetKind kind, bool fullPage);
// The finished HTML sheet (translated, colours as font tags, "\n" as "<br>").
std::string WriteCharacterHtml(bool fullPage);
// The finished forum sheet (translated, colours as forum colour tags).
std::string BuildCharacterExportText();

// Every "^cNNN" as an unclosed font tag (145 the text colour of the page or the mail) and as a forum
// colour tag (145 closes it).
void HtmlColorCodes(std::string& text, bool fullPage);
void ForumColorCodes(std::string& text);

// "Character", "Covenant" or "GlobalStats" (exactly) to its page; true when a file was written.
bool ExportHtml(const std::string& what);
// The forum text into the player's name + ".txt"; true when written.
bool ExportCharacter();

