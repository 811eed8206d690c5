/*
 * Turns text keys marked with "$$" into words of the chosen language and holds that language's
 * grammar flags, code page and keyboard tables. LoadLanguage reads the folder's layout, which
 * lists the files that LoadTranslations and LoadKeyboardMapping open, so it runs before them.
 * Translate replaces the keys in a text and repeats on its own result, because a translation may
 * hold keys too. One thread owns the settings and the reloads that follow a language change. Other
 * threads work from shared copies: the table and m_pathLanguage under m_translationsLock, and the
 * atomic m_translateOn.
 */
#include "content/Localization.h"

#include "content/Database.h"
#include "content/DefaultContentServices.h"
#include "content/FileSystem.h"
#include "content/ResourceManager.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "core/UserVarSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <mutex>

Localization* g_localization = nullptr;

namespace
{
// Each of these five markers is two characters long; the scanners below count on that when they
// step by 2.
const std::u16string kWideKeyMarker = u"$$";
const std::u16string kWideParamsOpen = u"~<";
const std::u16string kWideParamsClose = u">~";
const std::u16string kWideParamSeparator = u"@@";
const std::u16string kWideParamNumberMarker = u"##";
const char* const kEnglish = "English";

// Set while the too-many-passes error is being logged: the log translates its lines, and the line
// holds the very keys that could not be resolved.
thread_local bool t_reportingPasses = false;

bool IsEnglish(const std::string& language)
{
    return CompareNoCase(language, kEnglish) == 0;
}

// The length test comes first because compare throws for a position past the end of the text.
bool StartsAt(const std::u16string& text, size_t pos, const std::u16string& marker)
{
    return pos + marker.size() <= text.size() && text.compare(pos, marker.size(), marker) == 0;
}

// Reads a file of the asset tree; the path's "$$lang$$" is expanded here too, so this object's own
// files load the same whether or not it is the global one.
bool ReadAsset(Localization& localization, const std::string& path, std::vector<char>& bytes)
{
    bytes.clear();
    if (!g_fileSystem)
        return false;
    std::string expanded = path;
    localization.TranslatePath(expanded);
    // An empty file counts as missing.
    return g_fileSystem->ReadWholeFile(expanded, kAssetDir, bytes) > 0 && !bytes.empty();
}

void SortNoCase(std::vector<std::string>& names)
{
    std::stable_sort(names.begin(), names.end(), NoCaseLess());
}

// The line (1-based) the tokenizer's cursor is on, for messages.
int LineOf(const Tokenizer& tokenizer)
{
    if (!tokenizer.start || !tokenizer.cursor)
        return 1;
    int line = 1;
    // Wide text takes two bytes per character. The count starts from the top of the file on each
    // call, so this suits messages rather than a loop over tokens.
    int step = tokenizer.wide ? 2 : 1;
    for (const unsigned char* p = tokenizer.start; p < tokenizer.cursor; p += step)
        if (tokenizer.CharAt(p) == '\n')
            ++line;
    return line;
}

// Drops whatever is left on the current line, so the next read starts a new line.
void SkipRestOfLine(Tokenizer& tokenizer)
{
    std::u16string ignored;
    while (tokenizer.NextToken(ignored, false))
    {
    }
}

// The first number of a numbered line; false (with a warning naming file and line) for a line that
// does not start with an integer, which is skipped.
bool ReadLineNumber(Tokenizer& tokenizer, const std::string& path, int& value, bool& more)
{
    std::string token;
    // more turns false only at the end of the file. That lets the caller tell the end from a bad
    // line, for which the result is false as well.
    more = tokenizer.ReadToken(token, true);
    if (!more)
        return false;
    if (!IsNumber(token))
    {
        PrintWarning(FormatString("%s(%d): expected a number, found \"%s\"; line skipped\n", path.c_str(),
                                  LineOf(tokenizer), token.c_str()));
        SkipRestOfLine(tokenizer);
        return false;
    }
    value = StringToInt(token);
    return true;
}

// Walks a numbered-line file of the language folder: readLine gets the tokenizer after each line's
// first number and reads what follows on the line; the rest of the line is then dropped. False when
// the file is missing.
template <typename ReadLine>
bool ForEachNumberedLine(Localization& localization, const std::string& path, ReadLine readLine)
{
    std::vector<char> bytes;
    if (!ReadAsset(localization, path, bytes))
        return false;
    Tokenizer tokenizer(bytes.data(), int(bytes.size()));
    std::string shown = path;
    localization.TranslatePath(shown);
    bool more = true;
    while (more)
    {
        int number = 0;
        // A bad line has already been skipped here, so the loop goes on with the next; at the end
        // of the file more is false and it stops.
        if (!ReadLineNumber(tokenizer, shown, number, more))
            continue;
        readLine(tokenizer, shown, number);
        SkipRestOfLine(tokenizer);
    }
    return true;
}

// 1234567 has 7 digits, so the lead group has 1 and the output is 1,234,567. With a digit count
// that divides by 3 the lead group is a full 3, which avoids a comma at the front.
std::string FormatThousands64(int64_t n)
{
    if (n == 0)
        return "0";
    // The subtraction is done unsigned because the lowest int64_t has no positive counterpart.
    uint64_t magnitude = n < 0 ? uint64_t(0) - uint64_t(n) : uint64_t(n);
    std::string digits = std::to_string(magnitude);
    std::string out;
    int lead = int(digits.size() % 3);
    if (lead == 0)
        lead = 3;
    out.append(digits, 0, size_t(lead));
    for (size_t i = size_t(lead); i < digits.size(); i += 3)
    {
        out += ',';
        out.append(digits, i, 3);
    }
    if (n < 0)
        out.insert(out.begin(), '-');
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Scanning helpers

int FindParamsEnd(const std::u16string& text, size_t from)
{
    // Starts inside a group, hence depth 1, and gives the position of the ">~" that closes it. In
    // "a~<b>~c>~" from 0, the inner pair raises and lowers the depth, and the result is 7. An
    // unclosed group gives -1.
    int depth = 1;
    size_t i = from;
    while (i + 1 < text.size())
    {
        if (StartsAt(text, i, kWideParamsOpen))
        {
            ++depth;
            i += 2;
        }
        else if (StartsAt(text, i, kWideParamsClose))
        {
            if (--depth == 0)
                return int(i);
            i += 2;
        }
        else
            ++i;
    }
    return -1;
}

// Separators inside nested groups belong to those groups: in "~<a@@b>~@@" from 0 the one at 3 is
// passed over and the result is 8.
int FindParamSeparator(const std::u16string& text, size_t from)
{
    int depth = 0;
    size_t i = from;
    while (i + 1 < text.size())
    {
        if (StartsAt(text, i, kWideParamsOpen))
        {
            ++depth;
            i += 2;
        }
        else if (StartsAt(text, i, kWideParamsClose))
        {
            if (depth == 0)
                return -1; // the group ends before another separator
            --depth;
            i += 2;
        }
        else if (depth == 0 && StartsAt(text, i, kWideParamSeparator))
            return int(i);
        else
            ++i;
    }
    return -1;
}

// In "$$A~<$$B$$@@>~$$" the next marker, at 5, opens a key inside the parameter group. As the
// group ends at 12, the search goes on from 14, so open is 0 and close is 14. When the group is
// not closed, the first marker found stays the end of the key. open and close are written only on
// success.
bool FindTextKey(const std::u16string& text, size_t from, size_t& open, size_t& close)
{
    size_t o = text.find(kWideKeyMarker, from);
    if (o == std::u16string::npos)
        return false;
    size_t c = text.find(kWideKeyMarker, o + 2);
    if (c == std::u16string::npos)
        return false;
    size_t group = text.find(kWideParamsOpen, o + 2);
    if (group != std::u16string::npos && group < c)
    {
        int end = FindParamsEnd(text, group + 2);
        if (end >= 0 && size_t(end) > c)
        {
            c = text.find(kWideKeyMarker, size_t(end) + 2);
            if (c == std::u16string::npos)
                return false;
        }
    }
    open = o;
    close = c;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Builders and grammar

std::string OrdinalSuffix(int n)
{
    if (g_localization && !g_localization->AddsRankEndings())
        return std::string();
    // Widened before the sign is changed, because the lowest int cannot be negated as an int.
    int64_t magnitude = n < 0 ? -int64_t(n) : int64_t(n);
    // English ranks: every number ending in 10 to 19 takes "th" (11th, 112th), not only 10 to 19.
    if (magnitude % 100 >= 10 && magnitude % 100 <= 19)
        return "th";
    // The last digit decides for the rest: 121 takes "st", while 111 was caught above.
    switch (magnitude % 10)
    {
    case 1:
        return "st";
    case 2:
        return "nd";
    case 3:
        return "rd";
    default:
        return "th";
    }
}

std::string PluralSuffix(int n)
{
    // Zero and negative counts take the "s" as well; only 1 goes without.
    bool adds = !g_localization || g_localization->AddsPluralEnding();
    return adds && n != 1 ? "s" : "";
}

std::string PossessiveSuffix(const std::string& name)
{
    if (name.empty())
        return std::string();
    char last = name.back();
    return last == 's' || last == 'S' ? "'" : "'s";
}

std::string FormatThousands(int n)
{
    return FormatThousands64(n);
}

std::string FormatThousandsOneDecimal(float x)
{
    // Round to tenths once, then print sign, whole part and the tenth from the one integer, so a
    // negative value keeps its whole part (-1.0, not -0.10).
    float tenths = std::floor(x * 10.0f + 0.5f);
    // Infinity and NaN have no integer value to convert to; they print as 0.0.
    if (!std::isfinite(tenths))
        tenths = 0.0f;
    // Just below 2 to the 63rd power (about 9.22e18), so the conversion to int64_t stays in range.
    const float limit = 9.0e18f;
    tenths = std::clamp(tenths, -limit, limit);
    // 1234.56 becomes 12346 tenths and prints as 1,234.6. -0.04 rounds to 0 tenths and prints as
    // 0.0 without a sign.
    int64_t t = int64_t(tenths);
    int64_t magnitude = t < 0 ? -t : t;
    std::string out = t < 0 ? "-" : "";
    out += FormatThousands64(magnitude / 10);
    out += '.';
    out += char('0' + magnitude % 10);
    return out;
}

// Covers 1 to 21; other numbers give "?".
std::string RomanNumeral(int n)
{
    static const char* const kNumerals[] = {"I",    "II",  "III",  "IV",    "V",   "VI",   "VII",
                                            "VIII", "IX",  "X",    "XI",    "XII", "XIII", "XIV",
                                            "XV",   "XVI", "XVII", "XVIII", "XIX", "XX",   "XXI"};
    if (n < 1 || n > int(sizeof(kNumerals) / sizeof(kNumerals[0])))
        return "?";
    return kNumerals[n - 1];
}

// Writes one byte for each wide character, so the length is kept. A character that ToCodePage maps
// to -1 becomes byte 255 through the mask. Without a localization the low byte of the character is
// taken.
void WideToCodePage(std::string& out, const std::u16string& wide)
{
    out.clear();
    out.reserve(wide.size());
    for (char16_t c : wide)
    {
        int mapped = g_localization ? g_localization->ToCodePage(int(c)) : int(c);
        out += char(uint8_t(mapped & 0xFF));
    }
}

// ---------------------------------------------------------------------------------------------
// Localization

namespace
{
// Shared by the Localization objects of the process, so that two of them do not get the same
// version number and a stamp taken from one cannot match another's.
std::atomic<uint64_t> g_translationsChanges{0};
}

Localization::Localization() : m_creatingThread(std::this_thread::get_id())
{
    InstallContentServices();
    NoteTranslationsChanged();
}

Localization::~Localization() = default;

bool Localization::OnCreatingThread() const
{
    return std::this_thread::get_id() == m_creatingThread;
}

void Localization::FindSettings()
{
    if (!g_userVarSystem)
        return;
    m_language = g_userVarSystem->FindOrCreate("loc_language", kEnglish, true);
    m_translate = g_userVarSystem->FindOrCreate("loc_translate", "1", true);
    m_keyboardType = g_userVarSystem->FindOrCreate("loc_keyboardType", "0", true);
}

// Falls back in steps: the variable found by FindSettings, then a lookup by name, then English.
// This lets the language be asked for before FindSettings has run.
std::string Localization::LanguageSetting() const
{
    if (m_language.IsValid(false))
        return m_language.GetString();
    if (g_userVarSystem)
        if (UserVar* var = g_userVarSystem->Find("loc_language"))
            return var->GetString();
    return kEnglish;
}

bool Localization::LanguageChanged() const
{
    return m_language.IsValid(false) && LanguageSetting() != m_loadedLanguage;
}

bool Localization::ReloadMustWait()
{
    return (g_debugSystem && g_debugSystem->HoldsLock()) || (g_fileSystem && g_fileSystem->HoldsLock());
}

// Meant to be called regularly on the owning thread: it runs a reload that had to wait and passes
// the current translate setting on to other threads through m_translateOn.
void Localization::Update()
{
    if (!OnCreatingThread())
        return;
    if (!m_reloading && LanguageChanged() && !ReloadMustWait())
        Reload();
    m_translateOn.store(TranslateSetting(), std::memory_order_relaxed);
}

bool Localization::TranslateSetting() const
{
    // Other threads read the last value that Init or Update stored, since the setting itself
    // belongs to the owning thread.
    if (!OnCreatingThread())
        return m_translateOn.load(std::memory_order_relaxed);
    if (m_translate.IsEmpty() && !g_userVarSystem)
        return true; // no settings at all (tools, tests): translate
    if (!m_translate.IsValid(false))
        return false;
    return m_translate.GetInt() != 0;
}

int Localization::KeyboardTypeSetting() const
{
    return m_keyboardType.IsValid(false) ? m_keyboardType.GetInt() : 0;
}

std::string Localization::PathLanguage() const
{
    if (OnCreatingThread())
        return LanguageSetting();
    // Other threads (the resource loader) must not read the setting while the main thread changes
    // it: they use the language of the last load.
    std::shared_lock lock(m_translationsLock);
    return m_pathLanguage;
}

void Localization::Init()
{
    // The thread that calls Init becomes the owner, even if another one constructed the object.
    m_creatingThread = std::this_thread::get_id();
    FindSettings();
    m_translateOn.store(TranslateSetting(), std::memory_order_relaxed);
    // The order matters: the settings pick the folder, the layout names the files, and the code
    // page map has to be in place before LoadKeyNames converts its names through WideToCodePage.
    LoadLanguage();
    LoadTranslations();
    LoadCodePageMap();
    LoadKeyNames();
    LoadKeyboardMapping(KeyboardTypeSetting());
    if (g_commandSystem)
    {
        // The command holds a pointer to this object, which therefore has to outlive it.
        g_commandSystem->AddCommand([this](const CommandArguments&) { Reload(); }, "", "reloadTranslations",
                                    "", "Reloads all of the translations");
        g_commandSystem->AddListProvider("getSupportedLanguages", ListGetSupportedLanguages);
    }
}

// Each pass replaces the keys found from left to right, then the function calls itself on the
// result. Path mode expands only the language folder key, as "$$lang$$/layout.loc" to
// "Loc/English/layout.loc", and works even when translation is turned off. With translation off,
// other texts keep their markers.
void Localization::Translate(std::u16string& text, bool pathMode, int pass)
{
    if (t_reportingPasses)
        return;
    // The limit stops keys whose texts lead back to themselves, which would otherwise recurse
    // without end.
    if (pass >= kMaxTranslationPasses)
    {
        size_t open = 0;
        size_t close = 0;
        if (!FindTextKey(text, 0, open, close))
            return; // the last pass resolved the last key
        t_reportingPasses = true;
        PrintError(FormatString("Too many translation passes on %s!\n", Narrow(text).c_str()));
        t_reportingPasses = false;
        return;
    }
    if (text.find(kWideKeyMarker) == std::u16string::npos)
        return;
    if (!pathMode && !TranslateSetting())
        return;
    // A changed language reloads first, only on the thread that owns the object (the reload state is
    // that thread's) and never under the debug or file lock: a line printed from the loader thread
    // must not start a reload, and a reload under those locks could deadlock with the loader. Such
    // a reload waits for Update.
    if (OnCreatingThread() && !m_reloading && LanguageChanged() && !ReloadMustWait())
        Reload();

    std::u16string result;
    bool found = false;
    size_t pos = 0;
    size_t open = 0;
    size_t close = 0;
    while (FindTextKey(text, pos, open, close))
    {
        found = true;
        result.append(text, pos, open - pos);
        std::u16string key = text.substr(open + 2, close - open - 2);
        std::u16string replacement;
        if (pathMode)
        {
            if (CompareNoCase(Narrow(key), kLanguageFolderKey) == 0)
                replacement = Widen("Loc/" + PathLanguage());
            else
                replacement = key;
        }
        else
            replacement = LookupTextWithParams(key);
        // A key without text is shown by its bare name; with its markers gone it is not looked up
        // again.
        if (replacement.empty())
            replacement = key;
        result += replacement;
        pos = close + 2;
        if (result.size() > kMaxTranslatedLength)
            break;
    }
    if (!found)
        return;
    if (result.size() <= kMaxTranslatedLength)
        result.append(text, pos, std::u16string::npos);
    if (result.size() > kMaxTranslatedLength)
    {
        // A cut text is final: it gets no further pass, so keys left in it stay as they are.
        result.resize(kMaxTranslatedLength);
        t_reportingPasses = true;
        PrintWarning(FormatString("The translation of %.64s grew past %d characters and was cut\n",
                                  Narrow(text).c_str(), int(kMaxTranslatedLength)));
        t_reportingPasses = false;
        text.swap(result);
        return;
    }
    text.swap(result);
    Translate(text, pathMode, pass + 1);
}

void Localization::NoteTranslationsChanged()
{
    m_translationsVersion.store(g_translationsChanges.fetch_add(1, std::memory_order_relaxed) + 1,
                                std::memory_order_relaxed);
}

// Lets callers that keep translated text see when it is out of date. The lowest bit holds the
// translate setting: version 3 gives 7 with translation on and 6 with it off, so either kind of
// change alters the stamp.
uint64_t Localization::TranslationStamp()
{
    bool translate = TranslateSetting();
    // The reload Translate would start on a text with a key (see there).
    if (translate && OnCreatingThread() && !m_reloading && LanguageChanged() && !ReloadMustWait())
        Reload();
    return m_translationsVersion.load(std::memory_order_relaxed) * 2 + (translate ? 1 : 0);
}

void Localization::TranslatePath(std::string& path)
{
    if (path.find(kTextKeyMarker) == std::string::npos)
        return;
    std::u16string wide = Widen(path);
    Translate(wide, true, 0);
    path = Narrow(wide);
}

void Localization::TranslateToWide(const std::string& text, std::u16string& out)
{
    out = Widen(text);
    Translate(out, false, 0);
}

bool Localization::HasText(const std::string& key) const
{
    std::shared_lock lock(m_translationsLock);
    return m_translations.count(Widen(key)) != 0;
}

// Returns a copy, because a reload may replace the table as soon as the lock is released.
std::u16string Localization::LookupText(const std::u16string& key) const
{
    std::shared_lock lock(m_translationsLock);
    auto it = m_translations.find(key);
    return it == m_translations.end() ? std::u16string() : it->second;
}

// Splits a key such as "Found~<3@@gold@@>~" into the name Found and the parameters 3 and gold;
// with the text "##1## ##2##" the result is "3 gold". A parameter counts only when a separator
// follows it. Keys inside parameters are copied unchanged and resolved by Translate's next pass.
std::u16string Localization::LookupTextWithParams(const std::u16string& key) const
{
    size_t group = key.find(kWideParamsOpen);
    if (group == std::u16string::npos)
        return LookupText(key);
    std::u16string name = key.substr(0, group);
    std::u16string text = LookupText(name);
    if (text.empty())
        text = name;

    int end = FindParamsEnd(key, group + 2);
    std::vector<std::u16string> params;
    size_t pos = group + 2;
    for (;;)
    {
        int separator = FindParamSeparator(key, pos);
        if (separator < 0 || (end >= 0 && separator > end))
            break;
        params.push_back(key.substr(pos, size_t(separator) - pos));
        pos = size_t(separator) + 2;
    }
    if (params.empty())
        return text;

    // One pass over the text: a parameter's own text is never searched for placeholders.
    std::u16string out;
    size_t i = 0;
    while (i < text.size())
    {
        if (StartsAt(text, i, kWideParamNumberMarker))
        {
            size_t digits = i + 2;
            size_t j = digits;
            // Nine digits at most keep the number within int.
            while (j < text.size() && text[j] >= u'0' && text[j] <= u'9' && j - digits < 9)
                ++j;
            if (j > digits && StartsAt(text, j, kWideParamNumberMarker))
            {
                int number = StringToInt(Narrow(text.substr(digits, j - digits)));
                // Placeholder numbers start at 1. One without a matching parameter stays in the
                // output as written.
                if (number >= 1 && number <= int(params.size()))
                {
                    out += params[size_t(number) - 1];
                    i = j + 2;
                    continue;
                }
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

// emplace keeps the entry that is already there, so the first text read for a key wins and the
// order of the files sets their priority. While m_loadingInto is set, entries go to the table
// under construction, which only the loading thread uses and which needs no lock.
void Localization::AddTranslation(const std::u16string& key, const std::u16string& text)
{
    if (m_loadingInto)
    {
        m_loadingInto->emplace(key, text);
        return;
    }
    std::unique_lock lock(m_translationsLock);
    m_translations.emplace(key, text);
    NoteTranslationsChanged();
}

void Localization::ReadLayout(const std::vector<char>& bytes)
{
    Tokenizer tokenizer(bytes.data(), int(bytes.size()));
    std::string key;
    while (tokenizer.ReadToken(key, true))
    {
        if (CompareNoCase(key, "TranslationFile") == 0)
        {
            std::string file = tokenizer.ReadString(false);
            if (!file.empty())
                m_translationFiles.push_back(file);
        }
        else if (CompareNoCase(key, "KeyboardMappingFile") == 0)
        {
            std::string name = tokenizer.ReadString(false);
            std::string file = tokenizer.ReadString(false);
            // Both lists grow together, because a keyboard type is an index into each of them.
            if (!name.empty() && !file.empty())
            {
                m_keyboardMappingNames.push_back(name);
                m_keyboardMappingFiles.push_back(file);
            }
        }
        else if (CompareNoCase(key, "AddRankEndings") == 0 || CompareNoCase(key, "AddPluralEnding") == 0 ||
                 CompareNoCase(key, "AddAOrAn") == 0)
        {
            int value = 0;
            bool flag = tokenizer.ReadInt(value, false) && value != 0;
            if (CompareNoCase(key, "AddRankEndings") == 0)
                m_addRankEndings = flag;
            else if (CompareNoCase(key, "AddPluralEnding") == 0)
                m_addPluralEnding = flag;
            else
                m_addArticle = flag;
        }
    }
}

void Localization::LoadLanguage()
{
    m_translationFiles.clear();
    m_keyboardMappingNames.clear();
    m_keyboardMappingFiles.clear();
    m_loadedLanguage = LanguageSetting();
    {
        std::unique_lock lock(m_translationsLock);
        // Published under the lock because PathLanguage reads it from other threads.
        m_pathLanguage = m_loadedLanguage;
    }

    const std::string path = "$$lang$$/layout.loc";
    std::vector<char> bytes;
    if (!ReadAsset(*this, path, bytes))
    {
        // The folder the game really looked in, not the key that names it.
        std::string realPath = path;
        TranslatePath(realPath);
        PrintError(FormatString("Couldn't find translation file %s!\n", realPath.c_str()));
        // A language whose layout cannot be read switches the setting to English and starts over
        // once; the second run finds m_loadedLanguage to be English and stops here even when that
        // layout is missing too.
        if (!IsEnglish(m_loadedLanguage) && !m_language.IsEmpty())
        {
            m_language.SetString(kEnglish);
            if (IsEnglish(LanguageSetting())) // never loop when the setting cannot change
                LoadLanguage();
        }
        return;
    }
    ReadLayout(bytes);

    // Translation files in the folder that the layout does not list come first, so they override it.
    if (g_fileSystem)
    {
        std::string folder = "$$lang$$";
        TranslatePath(folder);
        std::vector<std::string> found;
        g_fileSystem->ListFiles(folder, "trn", found, kAssetDir, false, false, false);
        for (std::string& name : found)
            StripDirectory(name);
        SortNoCase(found);
        // Each name is put at the front, so the last in sorted order ends up first: a.trn and
        // b.trn with main.trn in the layout give b, a, main, and b's texts win.
        for (const std::string& name : found)
            if (FindStringIndex(m_translationFiles, name) < 0)
                m_translationFiles.insert(m_translationFiles.begin(), name);
    }
}

void Localization::LoadTranslations()
{
    // The new table is built aside and swapped in whole, so other threads keep finding the old
    // texts while the files are read.
    std::map<std::u16string, std::u16string> staging;
    // Unless a reload asked for a fresh start, the present entries are kept and win over those in
    // the files.
    if (!m_clearOnLoad)
    {
        std::shared_lock lock(m_translationsLock);
        staging = m_translations;
    }
    m_loadingInto = &staging;
    for (const std::string& file : m_translationFiles)
        LoadTranslationFile(file, false);
    // English goes last and so fills only the keys the chosen language does not list.
    if (!IsEnglish(LanguageSetting()) && g_fileSystem)
    {
        std::vector<std::string> english;
        g_fileSystem->ListFiles(std::string("Loc/") + kEnglish, "trn", english, kAssetDir, false, false,
                                false);
        for (std::string& name : english)
            StripDirectory(name);
        SortNoCase(english);
        for (const std::string& file : english)
            LoadTranslationFile(file, true);
    }
    m_loadingInto = nullptr;
    std::unique_lock lock(m_translationsLock);
    // After the swap staging holds the old table. It is declared before the lock, so it is freed
    // after the lock is released and readers do not wait for that.
    m_translations.swap(staging);
    NoteTranslationsChanged();
}

void Localization::LoadTranslationFile(const std::string& file, bool englishFallback)
{
    std::string path = englishFallback ? std::string("Loc/") + kEnglish + "/" + file : "$$lang$$/" + file;
    std::vector<char> bytes;
    if (!ReadAsset(*this, path, bytes))
    {
        if (!englishFallback)
            PrintError(FormatString("Couldn't find translation file %s!\n", file.c_str()));
        return;
    }
    Tokenizer tokenizer(bytes.data(), int(bytes.size()));
    std::u16string key;
    while (tokenizer.NextToken(key, true))
    {
        // A fresh string for each line, so a key without text does not take over the previous
        // line's. The first token is the key, the second the text, and the rest of the line is
        // dropped.
        std::u16string text;
        tokenizer.NextToken(text, false);
        SkipRestOfLine(tokenizer);
        AddTranslation(key, text);
    }
}

void Localization::Reload()
{
    if (m_reloading)
        return;
    // Set first, because the loading below expands paths and logs messages through Translate,
    // which could otherwise start another reload inside this one.
    m_reloading = true;
    m_supportedLanguages.clear();
    m_clearOnLoad = true;
    m_loadedLanguage = LanguageSetting();
    LoadLanguage();
    LoadTranslations();
    m_clearOnLoad = false;
    m_reloading = false;
    if (g_resourceManager)
        g_resourceManager->ReloadExtension("txt");
}

// The list is built on the first call and kept until Reload empties it. A folder under Loc counts
// as a language only if it holds a layout.loc.
void Localization::GetSupportedLanguages(std::vector<std::string>& out)
{
    if (m_supportedLanguages.empty() && g_fileSystem)
    {
        std::vector<std::string> folders;
        g_fileSystem->ListDirectories("Loc", folders, kAssetDir);
        for (std::string name : folders)
        {
            while (!name.empty() && name.back() == '/')
                name.pop_back();
            StripDirectory(name);
            if (!name.empty() && g_fileSystem->FileExists(kAssetDir, "Loc/" + name + "/layout.loc"))
                AddUniqueString(m_supportedLanguages, name);
        }
    }
    out = m_supportedLanguages;
}

void ListGetSupportedLanguages(std::vector<std::string>& list)
{
    // One item per language, its value the folder name; menus show "$$" + name + "$$", the
    // language's own name for itself.
    if (!g_localization)
        return;
    std::vector<std::string> names;
    g_localization->GetSupportedLanguages(names);
    list.insert(list.end(), names.begin(), names.end());
}

// Goes by the first letter of the translated word: "Apple" gives "an" and "pear" gives "a". An
// empty translation gives "a", and a language that has switched articles off gives an empty
// string.
std::string Localization::Article(const std::string& word)
{
    if (!m_addArticle)
        return std::string();
    std::u16string translated;
    TranslateToWide(word, translated);
    if (!translated.empty())
    {
        char16_t c = translated[0];
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c == u'a' || c == u'e' || c == u'i' || c == u'o' || c == u'u')
            return "an";
    }
    return "a";
}

// ---------------------------------------------------------------------------------------------
// Code page and keyboard

void Localization::LoadCodePageMap()
{
    m_unicodeToCodePage.clear();
    m_codePageToUnicode.clear();
    ForEachNumberedLine(*this, "$$lang$$/codePageToUnicode.map",
                        [this](Tokenizer& tokenizer, const std::string& shown, int codePage)
                        {
                            int unicode = 0;
                            tokenizer.ReadInt(unicode, false);
                            // A code page has 256 characters and wide text 65536: anything else would
                            // index past a table.
                            if (codePage < 0 || codePage > 255 || unicode < 0 || unicode > 65535)
                            {
                                PrintWarning(FormatString("%s(%d): pair %d %d out of range; skipped\n",
                                                          shown.c_str(), LineOf(tokenizer), codePage,
                                                          unicode));
                                return;
                            }
                            // The tables grow to the highest index seen, with -1 for gaps. A pair
                            // 128 8364 makes the wide table at least 8365 entries long and the
                            // code page table at least 129.
                            if (int(m_unicodeToCodePage.size()) < unicode + 1)
                                m_unicodeToCodePage.resize(size_t(unicode) + 1, -1);
                            m_unicodeToCodePage[size_t(unicode)] = codePage;
                            if (int(m_codePageToUnicode.size()) < codePage + 1)
                                m_codePageToUnicode.resize(size_t(codePage) + 1, -1);
                            m_codePageToUnicode[size_t(codePage)] = unicode;
                        });
}

// With no map loaded, characters pass through unchanged. With one, a gap below 256 stands for
// itself, while a gap above it or a character past the table's end gives -1.
int Localization::ToCodePage(int wideChar) const
{
    if (m_unicodeToCodePage.empty())
        return wideChar;
    if (wideChar < 0 || wideChar >= int(m_unicodeToCodePage.size()))
        return -1;
    int mapped = m_unicodeToCodePage[size_t(wideChar)];
    if (mapped == -1 && wideChar < 256)
        return wideChar;
    return mapped;
}

int Localization::ToUnicode(int codePageChar) const
{
    if (codePageChar < 0 || codePageChar >= int(m_codePageToUnicode.size()))
        return codePageChar;
    int mapped = m_codePageToUnicode[size_t(codePageChar)];
    return mapped == -1 ? codePageChar : mapped;
}

void Localization::LoadKeyNames()
{
    // Filled with blank records first, so codes the file does not mention, or a missing file,
    // leave empty names rather than a short table.
    m_keyNames.assign(kKeyCount, KeyNameRecord());
    const std::string path = "$$lang$$/keyNames.loc";
    bool found = ForEachNumberedLine(*this, path,
                                     [this](Tokenizer& tokenizer, const std::string&, int code)
                                     {
                                         std::u16string texts[3];
                                         for (std::u16string& text : texts)
                                             tokenizer.NextToken(text, false);
                                         if (code < 0 || code >= kKeyCount)
                                             return;
                                         KeyNameRecord& record = m_keyNames[size_t(code)];
                                         WideToCodePage(record.name, texts[0]);
                                         WideToCodePage(record.character, texts[1]);
                                         WideToCodePage(record.shifted, texts[2]);
                                     });
    if (!found)
        PrintError(FormatString("Couldn't find keynames file %s!\n", path.c_str()));
}

std::string Localization::KeyNameFromCode(int code) const
{
    if (code < 0 || code >= int(m_keyNames.size()))
        return std::string();
    return m_keyNames[size_t(code)].name;
}

// The first match wins, in any case. An empty name is not searched for, as it would match the
// first key without a name.
int Localization::KeyCodeFromName(const std::string& name, bool fallback) const
{
    if (!name.empty())
        for (size_t i = 0; i < m_keyNames.size(); ++i)
            if (CompareNoCase(m_keyNames[i].name, name) == 0)
                return int(i);
    return fallback ? 2 : -1;
}

char Localization::KeyChar(int code, bool shifted) const
{
    if (code < 0 || code >= int(m_keyNames.size()))
        return 0;
    const std::string& text = shifted ? m_keyNames[size_t(code)].shifted : m_keyNames[size_t(code)].character;
    return text.empty() ? 0 : text[0];
}

void Localization::LoadKeyboardMapping(int keyboardType)
{
    if (m_keyboardMappingFiles.empty())
        return;
    // An unknown type is set back to 0 in the setting too; otherwise MapKeyCode would see a
    // difference and load again on each key.
    if (keyboardType < 0 || keyboardType >= int(m_keyboardMappingFiles.size()))
    {
        if (!m_keyboardType.IsEmpty())
            m_keyboardType.SetString("0");
        keyboardType = 0;
    }
    m_currentKeyboardMapping = keyboardType;
    m_keyboardMapping.resize(kKeyCount);
    // Each key starts out mapped to itself, so the file need list only the keys that differ.
    for (int i = 0; i < kKeyCount; ++i)
        m_keyboardMapping[size_t(i)] = i;

    const std::string& file = m_keyboardMappingFiles[size_t(keyboardType)];
    bool found = ForEachNumberedLine(*this, "$$lang$$/" + file,
                                     [this](Tokenizer& tokenizer, const std::string&, int from)
                                     {
                                         int to = 0;
                                         tokenizer.ReadInt(to, false);
                                         // Mapped codes index the 256-entry key tables, so both ends must be
                                         // key codes.
                                         if (from < 0 || from >= kKeyCount || to < 0 || to >= kKeyCount)
                                             return;
                                         m_keyboardMapping[size_t(from)] = to;
                                     });
    if (!found)
        PrintError(FormatString("Couldn't find keyboard mappings file %s!\n", file.c_str()));
}

// Follows the setting lazily: a changed keyboard type is noticed and loaded when the next key
// arrives. With no mapping loaded the code comes back unchanged.
int Localization::MapKeyCode(int code)
{
    if (code < 0 || code >= int(m_keyboardMapping.size()))
        return code;
    int type = KeyboardTypeSetting();
    if (type != m_currentKeyboardMapping)
        LoadKeyboardMapping(type);
    if (code >= int(m_keyboardMapping.size()))
        return code;
    return m_keyboardMapping[size_t(code)];
}

std::string Localization::KeyboardTypeName(int keyboardType) const
{
    if (keyboardType < 0 || keyboardType >= int(m_keyboardMappingNames.size()))
        return std::string();
    return m_keyboardMappingNames[size_t(keyboardType)];
}
