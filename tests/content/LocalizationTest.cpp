/*
 * Checks translation of $$key$$ text, the grammar and number helpers, and the loading of language
 * files. The first fixture adds a small table by hand and reads no files, which suits the rules
 * for markers, parameters and limits. The second works over packed assets and leaves Init to each
 * test, so settings can be changed before or after loading. Its tests follow a language change
 * from the setting to the reload, which happens on a translation or an Update call on the main
 * thread, but not from a printed line or another thread.
 */
#include "content/Localization.h"

#include "ContentTestSupport.h"
#include "core/CommandSystem.h"
#include "core/DebugSystem.h"
#include "core/LogSystem.h"
#include "core/UserVarSystem.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

namespace
{
// Translates to UTF-16 and narrows the result again, so the tests can compare plain strings.
std::string Translated(Localization& loc, const std::string& text)
{
    std::u16string wide;
    loc.TranslateToWide(text, wide);
    return Narrow(wide);
}

// Init is not called here, so the table holds just the pairs below and the English grammar rules
// apply without a language file.
class LocalizationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_localization = &loc;
        const char* pairs[][2] = {{"Hello", "Hello there"},
                                  {"Outer", "[$$Inner$$]"},
                                  {"Inner", "in"},
                                  {"Empty", ""},
                                  {"Pair", "##2## then ##1##"},
                                  {"Three", "##1##/##2##/##3##"},
                                  {"Word", "Umbrella"},
                                  {"Hit", "##2## takes ##1##"}};
        for (const auto& pair : pairs)
            loc.AddTranslation(Widen(pair[0]), Widen(pair[1]));
    }
    void TearDown() override { g_localization = nullptr; }

    Localization loc;
};
} // namespace

TEST_F(LocalizationTest, TranslatesKeysParametersAndNesting)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Parameters follow the key name inside ~< and >~, each ended by @@, and ##n## in the
    // translation takes the nth. For "$$Pair~<a@@b@@>~$$" the translation "##2## then ##1##" takes
    // b for 2 and a for 1, which gives "b then a".
    const Case cases[] = {
        {"plain text", "plain text"},
        {"$$Hello$$!", "Hello there!"},
        {"$$Hello$$ and $$Inner$$", "Hello there and in"},
        {"$$Outer$$", "[in]"},                                      // a translation holding a key
        {"$$Nope$$ x", "Nope x"},                                   // unknown: its name, no markers
        {"$$Empty$$", "Empty"},                                     // empty translation: the name
        {"$$Pair~<a@@b@@>~$$", "b then a"},                         // placeholders in their own order
        {"$$Three~<x@@y@@>~$$", "x/y/##3##"},                       // no third parameter: stays
        {"$$Pair~<1@@2@@3@@>~$$", "2 then 1"},                      // extra parameter dropped
        {"$$Pair~<$$Pair~<p@@q@@>~$$@@r@@>~$$", "r then q then p"}, // inner group keeps its separators
        {"$$Pair~<$$Hello$$@@z@@>~$$", "z then Hello there"},       // a parameter that is a key
        {"$$Nope~<a@@>~$$", "Nope"},                                // unknown key with parameters
        {"$$Unclosed", "$$Unclosed"},
        {"cost $$Pair~<##1##@@x@@>~$$", "cost x then ##1##"}, // parameter text is not rescanned
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, Translated(loc, c.in)) << c.in;
}

TEST_F(LocalizationTest, ChainDeeperThanThePassLimitIsReported)
{
    // Keys K0 -> K1 -> ... : ten resolve within the limit, eleven do not.
    for (int depth : {10, 11})
    {
        // With depth 10, K0 to K9 need ten passes to reach "end". With depth 11 the tenth pass
        // yields "$$K10$$", which is returned with its markers. A new object for each depth keeps
        // the last link of one chain out of the other.
        Localization chain;
        for (int i = 0; i < depth; ++i)
            chain.AddTranslation(Widen(FormatString("K%d", i)),
                                 i + 1 < depth ? Widen(FormatString("$$K%d$$", i + 1)) : u"end");
        testing::internal::CaptureStderr();
        std::string result = Translated(chain, "$$K0$$");
        std::string log = testing::internal::GetCapturedStderr();
        if (depth == 10)
        {
            EXPECT_EQ("end", result);
            EXPECT_EQ("", log);
        }
        else
        {
            EXPECT_EQ("$$K10$$", result);
            EXPECT_NE(std::string::npos, log.find("Too many translation passes on $$K10$$!")) << log;
        }
    }
}

TEST_F(LocalizationTest, TextHoldingItsOwnKeyIsCutWithAWarning)
{
    // Each pass would double the text: ten passes of a 1 KB translation make a gigabyte.
    Localization self;
    // The key takes 8 characters, and each pass turns a length n into 1000 + 2n: 1016, 3032, 7064,
    // 15128, 31256, 63512, then 128024. The seventh pass thus crosses the limit before the pass
    // count can stop it.
    self.AddTranslation(u"Echo", Widen(std::string(1000, 'e') + "$$Echo$$$$Echo$$"));
    testing::internal::CaptureStderr();
    std::string result = Translated(self, "$$Echo$$");
    std::string log = testing::internal::GetCapturedStderr();
    // The text is plain ASCII, so the narrowed size in bytes equals the length in characters.
    EXPECT_EQ(result.size(), Localization::kMaxTranslatedLength);
    EXPECT_NE(std::string::npos, log.find("grew past 65536 characters and was cut")) << log;
}

TEST_F(LocalizationTest, BuildsKeysThatTranslateBack)
{
    std::string key;
    // Each blank-separated piece of the format becomes one parameter: "%d %s" turns into
    // "~<%d@@%s@@>~" and is then filled with 5 and orc. A null format gives a key without a group.
    MakeTextKey(key, "Hit", "%d %s", 5, "orc");
    EXPECT_EQ("$$Hit~<5@@orc@@>~$$", key);
    EXPECT_EQ("orc takes 5", Translated(loc, key));
    MakeTextKey(key, "Hello", nullptr);
    EXPECT_EQ("$$Hello$$", key);
    // The two parts are joined into one key name, "Hello".
    MakeTextKey2(key, "Hel", "lo");
    EXPECT_EQ("Hello there", Translated(loc, key));
    EXPECT_EQ("~<%d@@%s@@>~", MakeParamFormat("%d %s"));
    // The starting text shows that a null format empties the string and does not merely leave it
    // alone.
    std::string params = "unchanged";
    MakeTextParams(params, nullptr);
    EXPECT_EQ("", params);
    // The last marker has no partner and is removed as well.
    EXPECT_EQ("a b", StripTextKeyMarkers("$$a$$ b$$"));

    // An oversized group is cut but stays a group.
    testing::internal::CaptureStderr();
    // The cut has to keep the closing ">~", since a group without its end could not be told from
    // ordinary text.
    MakeTextParams(params, "%s", std::string(3000, 'x').c_str());
    testing::internal::GetCapturedStderr();
    EXPECT_LE(int(params.size()), kMaxTextParams);
    EXPECT_EQ(">~", params.substr(params.size() - 2));
}

TEST_F(LocalizationTest, GrammarHelpers)
{
    // The last two digits decide first: 11, 12 and 13 take "th", also as 111 to 113. Otherwise the
    // last digit decides, so 121 gives "st".
    const std::pair<int, const char*> ordinals[] = {
        {1, "st"},  {2, "nd"},  {3, "rd"},   {4, "th"},   {10, "th"},  {11, "th"},  {12, "th"}, {13, "th"},
        {21, "st"}, {22, "nd"}, {111, "th"}, {112, "th"}, {113, "th"}, {121, "st"}, {0, "th"}};
    for (const auto& [n, suffix] : ordinals)
        EXPECT_EQ(suffix, OrdinalSuffix(n)) << n;
    EXPECT_EQ("s", PluralSuffix(0));
    EXPECT_EQ("", PluralSuffix(1));
    EXPECT_EQ("s", PluralSuffix(2));
    EXPECT_EQ("", PossessiveSuffix(""));
    // A name ending in s, in either case, takes a bare apostrophe, and an empty name takes
    // nothing.
    EXPECT_EQ("'", PossessiveSuffix("James"));
    EXPECT_EQ("'", PossessiveSuffix("BOSS"));
    EXPECT_EQ("'s", PossessiveSuffix("Ann"));
    EXPECT_EQ("an", loc.Article("apple"));
    // The word is translated before its first letter is looked at: the marked text itself starts
    // with "$", not with a vowel.
    EXPECT_EQ("an", loc.Article("$$Word$$")); // its translation starts with a capital U
    EXPECT_EQ("a", loc.Article("pear"));
    EXPECT_EQ("a", loc.Article(""));
}

TEST(LocalizationNumbers, FormatsThousandsDecimalsAndRomanNumerals)
{
    // INT_MIN has no positive counterpart in an int, so a formatter that simply negated its input
    // would overflow on it.
    const std::pair<int, const char*> thousands[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {-1234567, "-1,234,567"}, {INT_MIN, "-2,147,483,648"}};
    for (const auto& [n, text] : thousands)
        EXPECT_EQ(text, FormatThousands(n)) << n;

    // -1.25 lies exactly halfway and goes to the even digit, -1.2. 0.95f is stored slightly below
    // 0.95, yet 1.0 is expected; rounding its exact value would give 0.9. -0.06 must keep its sign
    // although its whole part is zero.
    const std::pair<float, const char*> decimals[] = {
        {1234.56f, "1,234.6"}, {0.04f, "0.0"},         {-0.06f, "-0.1"}, {-1.25f, "-1.2"},
        {-1.0f, "-1.0"},       {-1234.5f, "-1,234.5"}, {0.95f, "1.0"},   {19.0f, "19.0"}};
    for (const auto& [x, text] : decimals)
        EXPECT_EQ(text, FormatThousandsOneDecimal(x)) << x;

    // Numerals are given from 1 to 21; the values just outside, 0 and 22, give "?".
    const std::pair<int, const char*> numerals[] = {{0, "?"},    {1, "I"},    {4, "IV"},   {9, "IX"},
                                                    {14, "XIV"}, {19, "XIX"}, {21, "XXI"}, {22, "?"}};
    for (const auto& [n, text] : numerals)
        EXPECT_EQ(text, RomanNumeral(n)) << n;
}

TEST(LocalizationCodePage, WithoutAMapCharactersPassThrough)
{
    Localization loc;
    EXPECT_EQ(0x20AC, loc.ToCodePage(0x20AC));
    Localization* previous = g_localization;
    // WideToCodePage takes no Localization argument and reaches the map through the global, so loc
    // is installed for the call and the previous pointer restored before loc ends.
    g_localization = &loc;
    std::string narrow;
    WideToCodePage(narrow, u"\u20ac");
    g_localization = previous;
    // Without a map 0x20AC comes back unchanged, and storing it in one byte keeps the low half,
    // 0xAC.
    EXPECT_EQ(std::string("\xAC"), narrow);
}

// ---------------------------------------------------------------------------------------------
// Over a packed language folder

namespace
{
// SetUp connects the global systems but does not load a language, so a test can set loc_language
// or loc_translate before Init reads them.
class LocalizationFilesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_assets = std::make_unique<PackedAssets>(FixtureRoot("loc")); }
    static void TearDownTestSuite() { s_assets.reset(); }

    void SetUp() override
    {
        vars.SetReady(true);
        g_userVarSystem = &vars;
        g_commandSystem = &commands;
        g_localization = &loc;
    }
    void TearDown() override
    {
        g_localization = nullptr;
        g_commandSystem = nullptr;
        g_userVarSystem = nullptr;
    }
    // Init with its log captured.
    std::string Init()
    {
        testing::internal::CaptureStderr();
        loc.Init();
        return testing::internal::GetCapturedStderr();
    }

    static std::unique_ptr<PackedAssets> s_assets;
    UserVarSystem vars;
    CommandSystem commands;
    Localization loc;
};
std::unique_ptr<PackedAssets> LocalizationFilesTest::s_assets;
} // namespace

TEST_F(LocalizationFilesTest, LoadsTheLayoutAndOrdersTheFiles)
{
    std::string log = Init();
    EXPECT_EQ(std::string::npos, log.find("Couldn't find")) << log;
    // Unlisted files first, in reverse alphabetical order, then the layout's own order.
    std::vector<std::string> expected = {"zeta.trn", "wide.trn", "alpha.trn", "main.trn", "extra.trn"};
    EXPECT_EQ(expected, loc.TranslationFiles());
    EXPECT_EQ("from zeta", Translated(loc, "$$Shared$$")); // the first file in that order wins
    EXPECT_EQ("extra text", Translated(loc, "$$Extra$$"));
    std::u16string wide;
    // Compared as UTF-16 so that the umlaut, the sharp s and the euro sign are checked without any
    // narrowing.
    loc.TranslateToWide("$$Wide$$", wide); // UTF-16 file
    EXPECT_EQ(u"Gr\u00fc\u00dfe \u20ac", wide);
    ASSERT_EQ(2, loc.KeyboardTypeCount());
    EXPECT_EQ("Swapped", loc.KeyboardTypeName(1));
    // Two layouts are numbered 0 and 1, so 2 is the first number past the end and has an empty
    // name.
    EXPECT_EQ("", loc.KeyboardTypeName(2));
    EXPECT_NE(nullptr, commands.Find("reloadTranslations"));

    std::vector<std::string> languages;
    loc.GetSupportedLanguages(languages);
    EXPECT_EQ((std::vector<std::string>{"English", "French"}), languages);
    std::vector<std::string> listed;
    // The list offered under the command's name must agree with the direct call.
    commands.GetList(listed, "getSupportedLanguages");
    EXPECT_EQ(languages, listed);
}

TEST_F(LocalizationFilesTest, ChangedLanguageReloadsAndFallsBackToEnglish)
{
    Init();
    EXPECT_EQ("Hello there", Translated(loc, "$$Hello$$"));
    vars.SetString("loc_language", "French");
    // Setting the variable reloads nothing by itself. The translation below notices the change and
    // reads the French files, so their warnings come during that call and the capture must already
    // be running.
    testing::internal::CaptureStderr();
    EXPECT_EQ("Bonjour", Translated(loc, "$$Hello$$")); // reloaded first
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, log.find("Couldn't find translation file missing.trn!")) << log;
    // The English files are read as well, and they fill in keys that French lacks.
    EXPECT_EQ("English only", Translated(loc, "$$OnlyEnglish$$"));
    EXPECT_EQ("de France", Translated(loc, "$$Shared$$")); // English never overrides the language
    EXPECT_EQ("", OrdinalSuffix(2));
    EXPECT_EQ("", PluralSuffix(2));
    EXPECT_EQ("", loc.Article("apple")); // a flag key without a value is false
}

TEST_F(LocalizationFilesTest, APrintedLineNeverReloadsTheLanguageUnderTheDebugLock)
{
    // A reload under the debug lock reads files, whose lock the loader thread may hold while it
    // waits to log: the printed line keeps the loaded language and the frame reloads.
    Init();
    DebugSystem debug;
    g_debugSystem = &debug;
    debug.Init();
    vars.SetString("loc_language", "French");
    // The printed line is translated with the loaded table: it still reads as English although the
    // setting already says French.
    LogPrint("$$Hello$$\n");
    EXPECT_EQ("Hello there\n", debug.Lines().front());
    EXPECT_EQ("English", loc.LoadedLanguage());
    testing::internal::CaptureStderr();
    // Called outside the debug lock, as the frame does, this is where the changed setting takes
    // effect.
    loc.Update();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ("French", loc.LoadedLanguage());
    LogPrint("$$Hello$$\n");
    EXPECT_EQ("Bonjour\n", debug.Lines().front());
    // The global must be cleared before the local debug object ends. The checks above use EXPECT,
    // which does not return early, so a failed one still gets here.
    g_debugSystem = nullptr;
}

TEST_F(LocalizationFilesTest, TheLoaderAndThePrinterTakeTheLocksInOneOrder)
{
    // A reader on another thread logs while reading (a save cut off in its swap is read from its
    // ".bak"), and the main thread prints after a language change. Each takes the file and debug
    // locks in turn, never one inside the other; ThreadSanitizer reports any inversion.
    Init();
    DebugSystem debug;
    g_debugSystem = &debug;
    debug.Init();
    const std::string backup = g_fileSystem->MakeFullPath("cut.cfg.bak", kWritableUserDir);
    std::filesystem::create_directories(std::filesystem::path(backup).parent_path());
    // Just the backup exists, which makes the read of cut.cfg fall back to it and log a line. The
    // temporary stream closes at the end of the statement, so the five bytes of "kept" and its
    // newline are on disk before the thread starts.
    std::ofstream(backup) << "kept\n";
    std::thread loader(
        [&]
        {
            std::vector<char> bytes;
            EXPECT_EQ(g_fileSystem->ReadWholeFile("cut.cfg", kWritableUserDir, bytes), 5);
        });
    // The loader finishes before the main thread prints, so the test cannot hang. ThreadSanitizer
    // compares the order in which locks were taken and needs no real deadlock to report one.
    loader.join();
    EXPECT_NE(debug.Lines().front().find("cut.cfg is missing; reading cut.cfg.bak"), std::string::npos);
    vars.SetString("loc_language", "French");
    LogPrint("$$Hello$$\n");
    testing::internal::CaptureStderr();
    loc.Update();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ("French", loc.LoadedLanguage());
    g_debugSystem = nullptr;
}

TEST_F(LocalizationFilesTest, OtherThreadsNeitherReloadNorReadTheSettings)
{
    Init();
    vars.SetString("loc_language", "French");
    vars.SetString("loc_translate", "0");
    std::string fromWorker;
    // The worker sees neither change: it still translates, and into English. Joining it before the
    // check makes reading fromWorker free of a race.
    std::thread worker([&] { fromWorker = Translated(loc, "$$Hello$$"); });
    worker.join();
    EXPECT_EQ("Hello there", fromWorker); // the last copy of "loc_translate", the loaded language
    EXPECT_EQ("English", loc.LoadedLanguage());
    testing::internal::CaptureStderr();
    // Update on the main thread reloads the language and refreshes the copied setting, so the
    // second worker gets the key back untranslated.
    loc.Update();
    testing::internal::GetCapturedStderr();
    std::thread again([&] { fromWorker = Translated(loc, "$$Hello$$"); });
    again.join();
    EXPECT_EQ("$$Hello$$", fromWorker); // the frame refreshed its copy
    EXPECT_EQ("French", loc.LoadedLanguage());
}

TEST_F(LocalizationFilesTest, MissingLanguageFallsBackToEnglish)
{
    vars.SetString("loc_language", "Klingon");
    std::string log = Init();
    EXPECT_NE(std::string::npos, log.find("Couldn't find translation file Loc/Klingon/layout.loc!")) << log;
    // The fallback also rewrites the setting, so the variable names the language that is really
    // loaded.
    EXPECT_EQ("English", vars.GetString("loc_language"));
    EXPECT_EQ("Hello there", Translated(loc, "$$Hello$$"));
}

TEST_F(LocalizationFilesTest, TranslateOffKeepsMarkersButPathsStillTranslate)
{
    vars.SetString("loc_translate", "0");
    Init();
    EXPECT_EQ("$$Hello$$", Translated(loc, "$$Hello$$"));
    std::string path = "$$lang$$/layout.loc";
    // Paths ignore loc_translate, since files must still be found while text is shown as raw keys;
    // $$lang$$ becomes Loc/English.
    loc.TranslatePath(path);
    EXPECT_EQ("Loc/English/layout.loc", path);
}

TEST_F(LocalizationFilesTest, CodePageMapAndKeyNames)
{
    std::string log = Init();
    // Out-of-range pairs and a non-number are skipped with a warning, never written.
    EXPECT_NE(std::string::npos, log.find("Loc/English/codePageToUnicode.map(3): pair -5 65")) << log;
    EXPECT_NE(std::string::npos, log.find("Loc/English/codePageToUnicode.map(6): expected a number")) << log;
    // Once a map is loaded, an unmapped character such as 8365 gives -1 instead of passing
    // through, while 65 and 233 still map to themselves.
    EXPECT_EQ(128, loc.ToCodePage(8364));
    EXPECT_EQ(-1, loc.ToCodePage(8365));
    EXPECT_EQ(233, loc.ToCodePage(233));
    EXPECT_EQ(65, loc.ToCodePage(65));
    EXPECT_EQ(-1, loc.ToCodePage(8366));
    EXPECT_EQ(8364, loc.ToUnicode(128));
    std::string narrow;
    WideToCodePage(narrow, u"\u20ac\u20ad");
    // 0x20AC is 8364 and becomes 128, or 0x80. 0x20AD is 8365, has no entry, and its -1 is stored
    // as the byte 0xFF.
    EXPECT_EQ(std::string("\x80\xFF"), narrow);

    EXPECT_EQ(1, loc.KeyCodeFromName("ESCAPE"));
    EXPECT_EQ(42, loc.KeyCodeFromName("left shift"));
    EXPECT_EQ(-1, loc.KeyCodeFromName("Nope"));
    EXPECT_EQ(2, loc.KeyCodeFromName("Nope", true));
    EXPECT_EQ(-1, loc.KeyCodeFromName(""));
    EXPECT_EQ("Left Shift", loc.KeyNameFromCode(42));
    EXPECT_EQ("", loc.KeyNameFromCode(300));
    EXPECT_EQ('q', loc.KeyChar(16, false));
    EXPECT_EQ('Q', loc.KeyChar(16, true));
    EXPECT_EQ(' ', loc.KeyChar(57, false));
    // Escape is a known key but types no character, so it gives 0, as does a code out of range.
    EXPECT_EQ(0, loc.KeyChar(1, false));
    EXPECT_EQ(0, loc.KeyChar(-1, false));
}

TEST_F(LocalizationFilesTest, KeyboardMappingFollowsTheSetting)
{
    Init();
    EXPECT_EQ(16, loc.MapKeyCode(16));
    vars.SetString("loc_keyboardType", "1");
    // The setting is read at the time of the call: no Init or Update comes between the change and
    // the new mapping, which exchanges 16 and 17.
    EXPECT_EQ(17, loc.MapKeyCode(16));
    EXPECT_EQ(16, loc.MapKeyCode(17));
    EXPECT_EQ(5, loc.MapKeyCode(5)); // its target 300 was skipped
    // Codes outside the table come back unchanged, so a caller can pass any number.
    EXPECT_EQ(-3, loc.MapKeyCode(-3));
    EXPECT_EQ(300, loc.MapKeyCode(300));
    vars.SetString("loc_keyboardType", "5"); // beyond the two layouts
    // Layout 5 does not exist. This call falls back to layout 0 and writes "0" to the setting, so
    // the next two checks depend on it having run.
    EXPECT_EQ(16, loc.MapKeyCode(16));
    EXPECT_EQ("0", vars.GetString("loc_keyboardType"));
    EXPECT_EQ(0, loc.CurrentKeyboardMapping());
}
