/*
 * Holds the settings by name, fills them from the configuration files and writes the saved ones
 * back. Load runs the files in table order through LoadFile and ParseText, which hands each line
 * to ParseLine, and then migrates older values. Later changes go through UserVar, which calls
 * SaveUserConfig for a saved setting; that rebuilds the whole of "user.cfg" from the variables in
 * memory. QuoteValue and UnescapeValue must stay matched to each other and to the tokenizer's
 * quoting, or a saved value reads back changed.
 */
#include "core/UserVarSystem.h"

#include "core/CommandSystem.h"
#include "core/ContentServices.h"
#include "core/LogSystem.h"
#include "core/Tokenizer.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

UserVarSystem* g_userVarSystem = nullptr;

namespace
{
// The configuration files in reading order: later files override earlier ones.
struct ConfigFile
{
    const char* name;
    bool flagsAllowed; // only the shipped defaults may mark user vars "Save" or "vidRestart"
    bool userFolder;
};
// The first file to give a setting a non-empty value also fixes its default; later files change
// only its value. "zones.cfg" is read twice, the second time with userFolder set, so the user's
// copy wins.
constexpr ConfigFile kConfigFiles[] = {
    {"default.cfg", true, false}, {"defaultLinux.cfg", false, false}, {"build.cfg", false, false},
    {"zones.cfg", false, false},  {"zones.cfg", false, true},         {"user.cfg", false, true},
};

constexpr int kConfigVersion = 5; // settings older than this are migrated by Load

constexpr const char* kUserConfigName = "user.cfg";

bool Between(float value, float low, float high)
{
    // The bounds are exclusive and leave room for rounding: 0.75 is tested as between 0.74 and
    // 0.76.
    return value > low && value < high;
}

bool BeginsWithNoCase(const std::string& name, const std::string& prefix)
{
    if (name.size() < prefix.size())
        return false;
    return CompareNoCase(name.substr(0, prefix.size()), prefix) == 0;
}

// Quote characters of the tokenizer: the straight double quote and the two curved ones.
bool IsQuoteChar(char c)
{
    return c == '"' || c == char(0x93) || c == char(0x94);
}

// Bytes a value never holds as they are in "user.cfg": they would end the line or the text, or
// could not be typed back. Tab stays, inside quotes.
bool NeedsHexEscape(unsigned char c)
{
    return (c < 0x20 && c != '\t') || c == 0x7F || c == 0xFF;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// "\x" and two hex digits at i.
bool IsHexEscape(const std::string& text, size_t i)
{
    // Four characters must be there: in "\x4" the test fails and the text stays literal. The x
    // must be lower case; the digits may be either.
    return i + 3 < text.size() && text[i] == '\\' && text[i + 1] == 'x' && HexDigit(text[i + 2]) >= 0 &&
           HexDigit(text[i + 3]) >= 0;
}

// The first thing in configuration text that does not read as written, with its line; empty when none.
std::string FindTextProblem(const Tokenizer& tokenizer, const unsigned char* bytes, int size)
{
    // The tokenizer must have read to the end, since the tests for an open quote or comment look
    // at its final state. Bad characters are looked for first, because one can cut the text short
    // inside a quote and is then the real cause.
    const bool wide = tokenizer.wide;
    const int step = wide ? 2 : 1;
    const unsigned char* text = tokenizer.start;
    const int length = tokenizer.size;
    auto lineAt = [&](int offset)
    {
        int line = 1;
        for (int k = 0; k + step <= offset && k + step <= length; k += step)
            if (tokenizer.CharAt(text + k) == '\n')
                ++line;
        return line;
    };
    if (size >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
        return "it is big-endian UTF-16 text, which is not read";
    for (int k = 0; k + step <= length; k += step)
    {
        int c = tokenizer.CharAt(text + k);
        std::string what;
        // The tokenizer ends the text at this mark, so nothing behind it was read.
        if (wide ? c == 0xFFFF : c == 0xFF)
            what = wide ? "the unit FFFF" : "a byte FF";
        else if (c == 0)
            what = wide ? "a zero character" : "a zero byte (UTF-16 text without its mark?)";
        else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            what = FormatString("the control character %02X", c);
        if (!what.empty())
            return FormatString("%s at line %d", what.c_str(), lineAt(k));
    }
    if (wide && length % 2 != 0)
        return "an odd byte at the end of UTF-16 text";
    if (tokenizer.EndedInQuote())
        return FormatString("a quote left open at line %d", lineAt(tokenizer.OpenOffset()));
    if (tokenizer.EndedInComment())
        return FormatString("a comment left open at line %d", lineAt(tokenizer.OpenOffset()));
    return std::string();
}

// The reads after the first token of a line stay within the line.
void SkipRestOfLine(Tokenizer& tokenizer)
{
    std::string ignored;
    // An empty quoted token counts as read and does not stop the loop; only the end of the line or
    // text does. The line end is left for the next read across lines.
    while (tokenizer.ReadToken(ignored, false))
    {
    }
}
} // namespace

void UserVarSystemBase::ParseLine(Tokenizer& tokenizer, const std::string& firstToken, bool flagsAllowed)
{
    (void)flagsAllowed;
    std::string value = tokenizer.ReadString(false);
    if (g_userVarSystem)
    {
        UserVar* var = g_userVarSystem->FindOrCreate(firstToken, value, true);
        var->SetString(value, true);
    }
    SkipRestOfLine(tokenizer);
}

UserVarSystem::UserVarSystem() = default;
UserVarSystem::~UserVarSystem() = default;

std::string UserVarSystem::GetConfigPath(const std::string& fileName, bool userFolder)
{
    return g_contentServices ? g_contentServices->FullUserPath(fileName, userFolder) : std::string();
}

void UserVarSystem::Load()
{
    for (const ConfigFile& file : kConfigFiles)
        LoadFile(file.name, file.flagsAllowed, file.userFolder);

    // A cleared version (empty text) means the settings are current; only a missing or older number
    // migrates, so clearing it cannot undo the player's own choices.
    UserVar* versionVar = Find("configVersion");
    // A missing variable reads as 0, so all the steps below run. Settings at version 3 skip the
    // music step and take the other two.
    int version = versionVar && versionVar->GetString().empty() ? kConfigVersion : GetInt("configVersion");
    // Only a value within 0.01 of 0.25 moves to 0.75; any other counts as the player's choice and
    // stays.
    if (version < 2 && Between(GetFloat("s_volumeMusic"), 0.24f, 0.26f))
        SetFloat("s_volumeMusic", 0.75f);
    if (version < 4 && Between(GetFloat("r_lightModels"), 0.99f, 1.01f))
        SetFloat("r_lightModels", 0.75f);
    if (version < 5)
    {
        float detail = GetFloat("r_detailModels");
        if (Between(detail, 0.99f, 1.01f) || Between(detail, 0.74f, 0.76f))
            SetFloat("r_detailModels", 0.5f);
    }
    SetInt("configVersion", kConfigVersion);
}

// False means that nothing was read: no services, or no bytes. A file with problems still returns
// true, since what could be read from it applies.
bool UserVarSystem::LoadFile(const std::string& fileName, bool flagsAllowed, bool userFolder)
{
    if (!g_contentServices)
        return false;
    // The file system's reader also recovers a user file from the ".bak" of an interrupted save.
    std::vector<char> bytes;
    int size = g_contentServices->ReadUserFile(fileName, userFolder, bytes);
    if (size <= 0)
        return false;
    std::string problem;
    // Virtual keys come from the shipped files; the player's files only rebind them.
    m_definingKeys = !userFolder;
    // While this is set, ParseLine records the settings it reads for ReportDroppedSettings. Both
    // flags go back right after the parse, so a later ParseText does not inherit them.
    m_readingUserConfig = userFolder && CompareNoCase(fileName, kUserConfigName) == 0;
    const bool clean = ParseText(bytes.data(), size, flagsAllowed, &problem);
    m_definingKeys = true;
    m_readingUserConfig = false;
    if (clean)
        return true;
    if (!userFolder || CompareNoCase(fileName, kUserConfigName) != 0)
    {
        PrintError(FormatString("%s did not read cleanly: %s\n", fileName.c_str(), problem.c_str()));
        return true;
    }
    // The next save writes the file anew from what was read: its old bytes go aside first.
    const std::string kept = fileName + ".bad";
    if (g_contentServices->SafeSave(kept, bytes.data(), bytes.size()))
        PrintError(FormatString("%s did not read cleanly: %s. It is kept as %s; the settings read before that "
                                "point apply\n",
                                fileName.c_str(), problem.c_str(), kept.c_str()));
    else
        PrintError(FormatString("%s did not read cleanly: %s, and it could not be kept as %s\n", fileName.c_str(),
                                problem.c_str(), kept.c_str()));
    return true;
}

// Returns true when the text read as written, and otherwise describes the trouble in problem,
// which may be null. Lines in front of the trouble are applied in either case.
bool UserVarSystem::ParseText(const void* data, int byteCount, bool flagsAllowed, std::string* problem)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    // Editors may put a UTF-8 mark in front; it is not part of the first name.
    if (bytes && byteCount >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
    {
        bytes += 3;
        byteCount -= 3;
    }
    Tokenizer tokenizer;
    // The tokenizer keeps pointers into the data, so the data must stay in place until the problem
    // check is done.
    tokenizer.SetText(bytes, byteCount);
    std::string token;
    // The first token of a line may lie beyond blank lines and comments, so this read crosses
    // lines; ParseLine then uses up the rest. If it left a word, that word would become the next
    // setting's name.
    while (tokenizer.ReadToken(token, true))
        ParseLine(tokenizer, token, flagsAllowed);
    std::string found = bytes ? FindTextProblem(tokenizer, bytes, byteCount) : std::string();
    if (problem)
        *problem = found;
    return found.empty();
}

void UserVarSystem::ParseLine(Tokenizer& tokenizer, const std::string& firstToken, bool flagsAllowed)
{
    if (CompareNoCase(firstToken, "VirtualKey") == 0)
    {
        if (g_contentServices)
            g_contentServices->ParseVirtualKeyLine(tokenizer, m_definingKeys);
        SkipRestOfLine(tokenizer);
        return;
    }
    const std::string name = UnescapeValue(firstToken);
    if (name.empty())
    {
        SkipRestOfLine(tokenizer); // a quoted empty name: no setting can be saved under it
        return;
    }
    std::string value = UnescapeValue(tokenizer.ReadString(false));
    // A new variable takes value as its default. For an existing one only the next call changes
    // the text, and it does not save: a save in the middle of loading would rewrite "user.cfg"
    // from half of the settings.
    UserVar* var = FindOrCreate(name, value, true);
    var->SetString(value, true);
    if (m_readingUserConfig)
        m_readFromUserConfig.push_back(var);
    std::string word;
    while (tokenizer.ReadToken(word, false))
    {
        // The words are still read when flags are not allowed, so the line is used up. A flag can
        // only be turned on here; leaving it out of a later file does not clear it.
        if (!flagsAllowed)
            continue;
        if (CompareNoCase(word, "Save") == 0)
            var->SetSave(true);
        else if (CompareNoCase(word, "vidRestart") == 0)
            var->SetVideoRestart(true);
    }
}

void UserVarSystem::SaveKeyBindings(std::string& out)
{
    if (g_contentServices)
        g_contentServices->SaveKeyBindings(out);
}

void UserVarSystem::PrintError(const std::string& text)
{
    ::PrintError(text);
}
void UserVarSystem::PrintDeveloper(const std::string& text)
{
    LogDeveloper(text);
}

UserVar* UserVarSystem::Find(const std::string& name) const
{
    auto it = m_vars.find(name);
    return it == m_vars.end() ? nullptr : it->second.get();
}

UserVar* UserVarSystem::Find(const char* name) const
{
    auto it = m_vars.find(name ? name : "");
    return it == m_vars.end() ? nullptr : it->second.get();
}

UserVar* UserVarSystem::FindOrCreate(const std::string& name, const std::string& defaultText, bool create)
{
    UserVar* var = Find(name);
    if (var || !create)
        return var;
    auto created = std::make_unique<UserVar>(name);
    var = created.get();
    m_vars.emplace(name, std::move(created));
    // Sets the default along with the value. With an empty defaultText this does nothing, and the
    // first real assignment sets the default instead. No file is written, as a new variable is not
    // marked saved.
    var->SetString(defaultText, false);
    return var;
}

std::string UserVarSystem::GetString(const std::string& name) const
{
    UserVar* var = Find(name);
    return var ? var->GetString() : std::string();
}

int UserVarSystem::GetInt(const std::string& name) const
{
    UserVar* var = Find(name);
    return var ? var->GetInt() : 0;
}

float UserVarSystem::GetFloat(const std::string& name) const
{
    UserVar* var = Find(name);
    return var ? var->GetFloat() : 0.0f;
}

bool UserVarSystem::GetBool(const std::string& name) const
{
    UserVar* var = Find(name);
    return var && var->GetBool();
}

void UserVarSystem::SetString(const std::string& name, const std::string& value)
{
    FindOrCreate(name, value, true)->SetString(value, false);
}

void UserVarSystem::SetInt(const std::string& name, int n)
{
    // The empty text leaves the default open, so for a new name n becomes the default.
    FindOrCreate(name, std::string(), true)->SetInt(n);
}

void UserVarSystem::SetFloat(const std::string& name, float x)
{
    FindOrCreate(name, std::string(), true)->SetFloat(x);
}

void UserVarSystem::ResetToDefault(const std::string& name)
{
    UserVar* var = Find(name);
    if (var)
        var->SetString(var->GetDefault(), false);
}

std::string UserVarSystem::CompleteName(const std::string& prefix, const std::string& previous) const
{
    // Walks the map in its order and returns the first match behind previous. With r_a, r_b and
    // s_c in that order and the prefix "r_", previous "r_a" gives r_b, and "r_b" gives an empty
    // text. So does a previous that is not in the map.
    bool passedPrevious = previous.empty();
    for (const auto& [name, var] : m_vars)
    {
        if (!passedPrevious)
        {
            if (CompareNoCase(name, previous) == 0)
                passedPrevious = true;
            continue;
        }
        if (BeginsWithNoCase(name, prefix))
            return var->GetName();
    }
    return std::string();
}

void UserVarSystem::FindWithPrefix(const std::string& prefix, std::vector<UserVar*>& out) const
{
    for (const auto& [name, var] : m_vars)
        if (BeginsWithNoCase(name, prefix))
            out.push_back(var.get());
}

std::string UserVarSystem::QuoteValue(const std::string& text)
{
    bool needsQuotes = text.find_first_of(" \t\\") != std::string::npos ||
                       text.find("//") != std::string::npos || text.find("/*") != std::string::npos;
    for (char c : text)
        if (IsQuoteChar(c) || NeedsHexEscape(static_cast<unsigned char>(c)))
            needsQuotes = true;
    if (!needsQuotes)
        return text;
    std::string quoted = "\"";
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        // A backslash before the closing quote would escape it, and one before "xHH" would read as
        // an escape; a backslash before a quote character stays, the quote's own escape keeps both.
        const bool hexBackslash = c == '\\' && (i + 1 == text.size() || IsHexEscape(text, i));
        // The text \x41 is written as \x5Cx41, which reads back as a backslash followed by x41. A
        // path that ends in a backslash, such as C:\, becomes "C:\x5C".
        if (NeedsHexEscape(static_cast<unsigned char>(c)) || hexBackslash)
        {
            AppendFormat(quoted, "\\x%02X", static_cast<unsigned char>(c));
            continue;
        }
        // All three quote characters need this, since the tokenizer closes a string at any of
        // them.
        if (IsQuoteChar(c))
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string UserVarSystem::UnescapeValue(const std::string& token)
{
    if (token.find("\\x") == std::string::npos)
        return token;
    std::string out;
    for (size_t i = 0; i < token.size(); ++i)
    {
        if (IsHexEscape(token, i))
        {
            // \x0A gives 0 * 16 + 10, a line feed. The decoded character goes straight to out and
            // is not looked at again, so a decoded backslash cannot begin another escape.
            out += char(HexDigit(token[i + 2]) * 16 + HexDigit(token[i + 3]));
            i += 3;
            continue;
        }
        out += token[i];
    }
    return out;
}

bool UserVarSystem::SaveUserConfig()
{
    if (!g_contentServices || !g_contentServices->CurrentFileSystem())
        return false;
    std::string text = UserConfigText();
    // Written whole through a temporary file, so a crash mid-write keeps the previous settings.
    if (!g_contentServices->SafeSave(kUserConfigName, text.data(), text.size()))
        return false;
    // Only after a successful save, since a failed one has not replaced the settings in the file.
    ReportDroppedSettings();
    return true;
}

void UserVarSystem::ReportDroppedSettings()
{
    // Not while the files are still being read: systems mark their settings saved after that.
    if (m_readFromUserConfig.empty() || !m_ready)
        return;
    std::vector<UserVar*> read;
    read.swap(m_readFromUserConfig); // once: later saves drop nothing more of the file
    // A setting that stands twice in the file was recorded twice. unique removes only neighbours,
    // so the entries are sorted first, which also orders the names in the message.
    std::sort(read.begin(), read.end(),
              [](const UserVar* a, const UserVar* b) { return CompareNoCase(a->GetName(), b->GetName()) < 0; });
    read.erase(std::unique(read.begin(), read.end()), read.end());
    std::string names;
    int dropped = 0;
    for (const UserVar* var : read)
    {
        if (var->IsSaved())
            continue;
        // dropped goes on counting past the limit while names stops growing; three over the limit
        // end the list with "and 3 more".
        if (++dropped <= kMaxDroppedSettingNames)
            names += (dropped > 1 ? ", " : "") + var->GetName();
    }
    if (dropped == 0)
        return;
    if (dropped > kMaxDroppedSettingNames)
        AppendFormat(names, " and %d more", dropped - kMaxDroppedSettingNames);
    PrintWarning(FormatString("%s was written anew without %d settings read from it that are not saved: %s\n",
                              kUserConfigName, dropped, names.c_str()));
}

std::string UserVarSystem::UserConfigText()
{
    std::string text;
    for (const auto& [name, var] : m_vars)
    {
        if (!var->IsSaved())
            continue;
        text += QuoteValue(var->GetName());
        text += ' ';
        text += QuoteValue(var->GetString());
        text += '\n';
    }
    text += '\n';
    SaveKeyBindings(text);
    return text;
}

void UserVarSystem::RegisterCommands()
{
    CommandSystem* commands = g_commandSystem;
    if (!commands)
        return;
    // The handlers keep this, so the system must outlive the commands it adds.
    commands->AddCommand([this](const CommandArguments&) { PrintVars(); }, "", "printvars", "",
                         "Prints out all of the user vars");
    commands->AddCommand(
        [this](const CommandArguments& a)
        {
            // A new variable starts at "0" and so toggles to "1". The integer reading decides:
            // "0.5" counts as off and "5" as on.
            UserVar* var = FindOrCreate(a[0], "0", true);
            var->SetString(var->GetInt() == 0 ? "1" : "0", false);
        },
        "s", "toggleUserVar", "varName", "Toggles the user var specified");
    commands->AddCommand(
        [this](const CommandArguments& a) { FindOrCreate(a[0], a[1], true)->SetString(a[1], false); }, "ss",
        "setUserVar", "varName varValue", "Sets the user var specified to the specified value");
    // Clearing keeps the variable, with an empty text and zero readings. On configVersion this is
    // what Load takes as up to date.
    commands->AddCommand([this](const CommandArguments& a)
                         { FindOrCreate(a[0], std::string(), true)->SetString(std::string(), false); },
                         "s", "clearUserVar", "varName", "Clears the user var specified");
    commands->AddCommand(
        [this](const CommandArguments& a)
        {
            // An unknown name is ignored here, while the commands above create it.
            UserVar* var = Find(a[0]);
            if (var)
                var->SetFloat(var->GetFloat() + float(atof(a[1].c_str())));
        },
        "sf", "addFloatUserVar", "varName floatValue", "Addes to the specified var");
}

void UserVarSystem::PrintVars() const
{
    LogDeveloper(FormatString("%d Vars\n", VarCount()));
    LogDeveloper("-----------\n");
    for (const auto& [name, var] : m_vars)
        LogDeveloper(FormatString("%s - %s\n", var->GetName().c_str(), ShownValue(*var).c_str()));
}

bool UserVarSystem::IsPasswordVar(const std::string& name)
{
    constexpr std::string_view kSuffix = "password";
    if (name.size() < kSuffix.size())
        return false;
    // Compares the last eight letters: "serverPassword" matches, "passwordHint" does not.
    return CompareNoCase(name.substr(name.size() - kSuffix.size()), std::string(kSuffix)) == 0;
}

std::string UserVarSystem::ShownValue(const UserVar& var)
{
    // The mask has a fixed length, so it does not show how long the value is.
    return IsPasswordVar(var.GetName()) ? std::string("********") : var.GetString();
}

void UserVarSystem::PrintStats() const
{
    LogDeveloper("\nUserVar System Stats\n");
    LogDeveloper("-----------------\n");
    LogDeveloper("-----------------\n");
}
