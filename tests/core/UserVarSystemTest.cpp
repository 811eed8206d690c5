/*
 * Runs the user var system against config files in the folders of a ConsoleEnvironment and checks
 * values, defaults, console commands, migrations and saving. Tests that bring their own files keep
 * one order: build the environment with false, write the files, call Load, then make the system
 * ready. From then on a change to a saved var rewrites user.cfg, and Restart loads a second system
 * over the same folders to show what the next program start would see. Damage to user.cfg is
 * judged by the copy in user.cfg.bad and by the lines in log.txt.
 */
#include "core/UserVarSystem.h"

#include "ConsoleTestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Gives UTF-16 with the low byte first, behind its byte order mark: "ab" becomes FF FE 61 00 62
// 00. The high byte is zero whatever the character, so this fits plain ASCII text.
std::string ToUtf16(const std::string& text)
{
    std::string out = "\xFF\xFE";
    for (char c : text)
    {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// A second start over the same folders: a fresh user var system that loads every file.
std::unique_ptr<UserVarSystem> Restart(ConsoleEnvironment& env)
{
    auto restarted = std::make_unique<UserVarSystem>();
    // The global points at the new system while it loads and is put back before returning, because
    // the test goes on with env.vars. The caller owns the new system and may destroy it within the
    // same statement.
    g_userVarSystem = restarted.get();
    restarted->Load();
    restarted->SetReady(true);
    g_userVarSystem = &env.vars;
    return restarted;
}
} // namespace

TEST(UserVar, ReadingsOfEveryAssignment)
{
    ConsoleEnvironment env;
    // Created with an empty default, the var counts as not set, and its first assignment also
    // becomes its default. The vars further down start with "first" and keep that default through
    // an assignment.
    UserVar* var = env.vars.FindOrCreate("fresh", "", true);
    EXPECT_FALSE(var->IsSet());
    var->SetInt(0); // an empty text is assigned even when the number matches
    EXPECT_EQ(var->GetString(), "0");
    EXPECT_EQ(var->GetDefault(), "0");

    struct Case
    {
        const char* name;
        std::function<void(UserVar&)> assign;
        std::string text;
        int integer;
        float number;
    };
    // Each row gives one assignment and its three readings. Floats are stored as text with six
    // decimals; the integer reading cuts toward zero (-1.7 gives -1), stops at the first letter
    // (12abc gives 12) and is held at the largest int for 1e20. That float is not exactly 1e20, so
    // its expected text is formatted from the same float.
    const Case cases[] = {
        {"text", [](UserVar& v) { v.SetString("5", false); }, "5", 5, 5.0f},
        {"text with letters", [](UserVar& v) { v.SetString("12abc", false); }, "12abc", 12, 12.0f},
        {"half", [](UserVar& v) { v.SetFloat(0.5f); }, "0.500000", 0, 0.5f},
        {"negative", [](UserVar& v) { v.SetFloat(-1.7f); }, "-1.700000", -1, -1.7f},
        {"huge", [](UserVar& v) { v.SetFloat(1e20f); }, FormatString("%f", double(1e20f)), 2147483647, 1e20f},
        {"int", [](UserVar& v) { v.SetInt(-42); }, "-42", -42, -42.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserVar* v = env.vars.FindOrCreate(c.name, "first", true);
        c.assign(*v);
        EXPECT_EQ(v->GetString(), c.text);
        EXPECT_EQ(v->GetInt(), c.integer);
        EXPECT_FLOAT_EQ(v->GetFloat(), c.number);
        EXPECT_EQ(v->GetDefault(), "first");
        // Asking again for a known name gives the same object, so a pointer taken earlier still
        // refers to the var in use.
        EXPECT_EQ(env.vars.FindOrCreate(c.name, "ignored", true), v);
    }
}

TEST(UserVar, ReferencesComplainUntilTheSystemIsReady)
{
    ConsoleEnvironment env(false);
    UserVarRef empty;
    // The var already holds 7, yet until the system is ready a reference to it is not valid and
    // reads as 0.
    UserVarRef early(env.vars.FindOrCreate("early", "7", true));
    EXPECT_FALSE(early.IsValid(false));
    EXPECT_EQ(early.GetInt(), 0);
    EXPECT_EQ(empty.GetString(), "");
    env.Ready();
    // Counted after the system is ready, so that whatever the earlier reads logged stays out of
    // the comparison. Of the two reads that follow, only the one through the empty reference may
    // add a line.
    size_t before = env.debug.Lines().size();
    EXPECT_EQ(early.GetInt(), 7);
    EXPECT_FALSE(empty.GetBool());
    EXPECT_EQ(env.LinesSince(before),
              std::vector<std::string>{"^c001Trying to reference a userVar before it has been set up!\n"});
}

TEST(UserVarSystem, Commands)
{
    ConsoleEnvironment env;
    env.vars.SetString("two", "2");
    env.vars.SetString("zero", "0");
    env.vars.SetString("word", "abc");
    env.vars.SetString("f", "1.5");
    struct Case
    {
        const char* line;
        const char* var;
        const char* text; // null: the user var does not exist
    };
    // The rows share one environment and run in order: word is toggled to 1 before it is cleared.
    // Toggling turns a number other than zero into 0 and everything else into 1, so abc and a
    // missing var both end as 1. Adding works on the number, 1.5 + 2 = 3.5, and does not create a
    // missing var; neither does setUserVar without a value.
    const Case cases[] = {
        {"toggleUserVar two", "two", "0"},
        {"toggleUserVar zero", "zero", "1"},
        {"toggleUserVar word", "word", "1"},
        {"toggleUserVar brandNew", "brandNew", "1"},
        {"setUserVar made 5", "made", "5"},
        {"setUserVar onlyName", "onlyName", nullptr},
        {"clearUserVar word", "word", ""},
        {"addFloatUserVar f 2", "f", "3.500000"},
        {"addFloatUserVar nothing 2", "nothing", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        // The command counts as handled even where it changes nothing, as with setUserVar
        // onlyName.
        EXPECT_TRUE(env.commands.Execute(c.line, CommandSource::Console));
        UserVar* var = env.vars.Find(c.var);
        if (!c.text)
        {
            EXPECT_EQ(var, nullptr);
            continue;
        }
        ASSERT_NE(var, nullptr);
        EXPECT_EQ(var->GetString(), c.text);
    }
    UserVar* made = env.vars.Find("made");
    EXPECT_EQ(made->GetInt(), 5);
    // A var made by setUserVar takes its first value as its default too.
    EXPECT_EQ(made->GetDefault(), "5");

    env.vars.FindOrCreate("ClientPassword", "")->SetString("open sesame");
    env.vars.FindOrCreate("ServerPassword", "")->SetString("hunter2");
    size_t before = env.debug.Lines().size();
    env.commands.Execute("printvars", CommandSource::Console);
    std::vector<std::string> printed = env.LinesSince(before);
    // The count line printed first is one of the two lines beyond the number of vars. The checks
    // below search the whole output, so the order of the vars is left open.
    ASSERT_EQ(printed.size(), size_t(env.vars.VarCount() + 2));
    EXPECT_EQ(printed[0], FormatString("%d Vars\n", env.vars.VarCount()));
    EXPECT_NE(std::find(printed.begin(), printed.end(), "made - 5\n"), printed.end());
    // The lines reach log.txt: a password is never in them, nor in a console query of it.
    EXPECT_NE(std::find(printed.begin(), printed.end(), "ClientPassword - ********\n"), printed.end());
    EXPECT_NE(std::find(printed.begin(), printed.end(), "ServerPassword - ********\n"), printed.end());
    // A name without a value is a query: it prints the var and leaves it as it is.
    EXPECT_TRUE(env.debug.SetUserVarFromConsole("ServerPassword"));
    EXPECT_EQ(env.LinesSince(before).back(), "ServerPassword - ********\n");
    // Starts again from the old mark, so it covers both the printvars output and the query.
    for (const std::string& line : env.LinesSince(before))
    {
        EXPECT_EQ(line.find("hunter2"), std::string::npos) << line;
        EXPECT_EQ(line.find("open sesame"), std::string::npos) << line;
    }
    // Only the printing is masked; code that asks for the password still gets the real text.
    EXPECT_EQ(env.vars.GetString("ServerPassword"), "hunter2");
}

TEST(UserVarSystem, ConfigurationFilesInOrder)
{
    ConsoleEnvironment env(false);
    // Covers the forms a line can take: Save in either case, vidRestart next to it, a name without
    // a value, a quoted value with a blank, and comments of both kinds.
    env.WriteFile(
        env.readonlyDir + "/default.cfg",
        "// defaults\nsaved 1 Save\nvideo 2 vidRestart save\nplain 3\nVirtualKey Jump \"Space\" -1\n"
        "onlyName\nquoted \"a b\" Save /* the end */\n");
    env.WriteFile(env.readonlyDir + "/defaultLinux.cfg", "plain 4\n");
    env.WriteFile(env.readonlyDir + "/build.cfg", "");
    // The UTF-16 file has to read like the plain ones. It also tries to mark its settings with
    // Save, which has no effect from user.cfg.
    env.WriteFile(env.userDir + "/user.cfg", ToUtf16("plain 5 Save\nfromUser 6 Save\n"));
    env.vars.Load();
    env.Ready();

    struct Case
    {
        const char* name;
        const char* text;
        bool saved;
    };
    // plain is given 3, 4 and 5 by three files and must end as 5, the value from user.cfg. plain
    // and fromUser stay unsaved although their lines there say Save. configVersion is in none of
    // the files, so its 5 comes from the system itself.
    const Case cases[] = {
        {"saved", "1", true},          {"video", "2", true},    {"plain", "5", false},
        {"fromUser", "6", false},      {"onlyName", "", false}, {"quoted", "a b", true},
        {"configVersion", "5", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UserVar* var = env.vars.Find(c.name);
        ASSERT_NE(var, nullptr);
        EXPECT_EQ(var->GetString(), c.text);
        EXPECT_EQ(var->IsSaved(), c.saved);
    }
    EXPECT_TRUE(env.vars.Find("video")->NeedsVideoRestart());
    // A VirtualKey line is not a setting, so no user var of that name may appear.
    EXPECT_EQ(env.vars.Find("VirtualKey"), nullptr);
    // The first value read becomes the default; a registering system's default is then ignored.
    EXPECT_EQ(env.vars.FindOrCreate("fromUser", "99", true)->GetString(), "6");
    EXPECT_EQ(env.vars.Find("fromUser")->GetDefault(), "6");
}

TEST(UserVarSystem, MigrationsByConfigVersion)
{
    struct Case
    {
        const char* userConfig;
        const char* var;
        const char* expected;
    };
    // A user.cfg without a version counts as version 0, from default.cfg. The music volume changes
    // at version 0 but not at 2, the light models at 3 but not at 4. Below version 5 the detail
    // values 0.75 and 1.0 become 0.5, while 0.8 is left alone. A migrated value has six decimals
    // and an untouched one keeps the text of the file, so comparing texts also shows whether a
    // value was rewritten.
    const Case cases[] = {
        {"s_volumeMusic 0.25\n", "s_volumeMusic", "0.750000"},
        {"configVersion 2\ns_volumeMusic 0.25\n", "s_volumeMusic", "0.25"},
        {"configVersion 3\nr_lightModels 1\n", "r_lightModels", "0.750000"},
        {"configVersion 4\nr_lightModels 1\n", "r_lightModels", "1"},
        {"r_detailModels 0.75\n", "r_detailModels", "0.500000"},
        {"configVersion 4\nr_detailModels 1.0\n", "r_detailModels", "0.500000"},
        {"configVersion 4\nr_detailModels 0.8\n", "r_detailModels", "0.8"},
        {"configVersion 5\nr_detailModels 0.75\n", "r_detailModels", "0.75"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.userConfig);
        ConsoleEnvironment env(false);
        // configVersion needs its Save here: without it the new version would not reach user.cfg,
        // and the next start would migrate the values a second time.
        env.WriteFile(
            env.readonlyDir + "/default.cfg",
            "configVersion 0 Save\ns_volumeMusic 1 Save\nr_lightModels 0.5 Save\nr_detailModels 0.25 Save\n");
        env.WriteFile(env.userDir + "/user.cfg", c.userConfig);
        env.vars.Load();
        env.vars.SetReady(true);
        EXPECT_EQ(env.vars.GetString(c.var), c.expected);
        EXPECT_EQ(env.vars.GetInt("configVersion"), 5);

        // The next start finds the migrated values and version 5, and changes nothing.
        std::string saved = env.ReadFile(env.userDir + "/user.cfg");
        EXPECT_NE(saved.find("configVersion 5\n"), std::string::npos);
        auto next = Restart(env);
        EXPECT_EQ(next->GetString(c.var), c.expected);
        // The whole file is compared, so a second migration would show even in a setting this row
        // does not name.
        EXPECT_EQ(env.ReadFile(env.userDir + "/user.cfg"), saved);
    }
}

TEST(UserVarSystem, SavedValuesRoundTrip)
{
    ConsoleEnvironment env(false);
    env.WriteFile(env.readonlyDir + "/default.cfg",
                  "spaced 0 Save\ntricky 0 Save\nempty 0 Save\ncomment 0 Save\ncurly 0 Save\ntabbed 0 Save\n"
                  "plainSaved 0 Save\nnotSaved 0\n");
    env.vars.Load();
    env.Ready();
    // Most of these hold something the reader would otherwise take as its own syntax: a blank, a
    // quote, the start of a comment, a curly quote or a tab.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"spaced", "a b"},
        {"tricky", "say \"hi\" // not a comment"},
        {"empty", ""},
        {"comment", "/*x*/"},
        {"curly", "\x93quoted\x94"},
        {"tabbed", "one\ttwo"},
        {"plainSaved", "7"},
        {"notSaved", "8"},
    };
    for (const auto& [name, value] : values)
        env.vars.SetString(name, value); // each change of a saved one rewrites user.cfg

    std::string written = env.ReadFile(env.userDir + "/user.cfg");
    // Quotes are written only where the value needs them: 7 stands bare, and an empty value leaves
    // just the name and a blank.
    EXPECT_NE(written.find("spaced \"a b\"\n"), std::string::npos);
    EXPECT_NE(written.find("empty \n"), std::string::npos);
    EXPECT_NE(written.find("plainSaved 7\n"), std::string::npos);
    EXPECT_EQ(written.find("notSaved"), std::string::npos);

    auto next = Restart(env);
    for (const auto& [name, value] : values)
    {
        SCOPED_TRACE(name);
        // notSaved was set to 8 but never written, so the new start finds the 0 of default.cfg.
        EXPECT_EQ(next->GetString(name), name == "notSaved" ? "0" : value);
    }
}

TEST(UserVarSystem, InterruptedSaveKeepsThePreviousSettings)
{
    ConsoleEnvironment env(false);
    env.WriteFile(env.readonlyDir + "/default.cfg", "volume 0 Save\n");
    env.vars.Load();
    env.Ready();
    env.vars.SetString("volume", "old");
    ASSERT_EQ(Restart(env)->GetString("volume"), "old");

    // Stop (as a killed process would) or fail at each step of the save in turn.
    for (auto result : {FileSystem::SaveHookResult::Abandon, FileSystem::SaveHookResult::Fail})
    {
        // Tries four positions. A save with fewer steps never reaches the later ones, and stopped
        // then remains false.
        for (int stopAt = 0; stopAt < 4; ++stopAt)
        {
            SCOPED_TRACE(stopAt);
            int calls = 0;
            bool stopped = false;
            // Lets the steps before stopAt pass and breaks the one it names: with stopAt 2 the
            // first two calls continue and the third returns result. The lambda refers to locals
            // of this round, so the hook must be cleared before the round ends.
            env.files.m_safeSaveHook = [&](FileSystem::SaveStep)
            {
                if (calls++ != stopAt)
                    return FileSystem::SaveHookResult::Continue;
                stopped = true;
                return result;
            };
            env.vars.Find("volume")->SetString("new" + std::to_string(stopAt), false);
            env.files.m_safeSaveHook = nullptr;
            std::string loaded = Restart(env)->GetString("volume");
            if (stopped)
            {
                // Either the old or the new value is right, depending on how far the save got. The
                // 0 of default.cfg would mean that the settings were lost.
                EXPECT_TRUE(loaded == "old" || loaded == "new" + std::to_string(stopAt)) << loaded;
            }
            // Saves without the hook, so every round starts from the same file; this also shows
            // that a broken save does not block the next one.
            env.vars.Find("volume")->SetString("old", false);
            ASSERT_EQ(Restart(env)->GetString("volume"), "old");
        }
    }
}

TEST(UserVarSystem, CompletionAndPrefixSearch)
{
    ConsoleEnvironment env;
    env.vars.SetString("r_b", "1");
    env.vars.SetString("R_a", "1");
    env.vars.SetString("s_x", "1");
    std::vector<std::string> seen;
    // An empty previous name asks for the first match, and each answer is passed back to get the
    // next until an empty one ends the list. The limit of five stops the loop should the names
    // ever go round in a circle.
    std::string previous;
    while (!(previous = env.vars.CompleteName("r_", previous)).empty() && seen.size() < 5)
        seen.push_back(previous);
    // The match ignores case, and the names come sorted although r_b was created first.
    EXPECT_EQ(seen, (std::vector<std::string>{"R_a", "r_b"}));

    std::vector<UserVar*> found;
    env.vars.FindWithPrefix("R_", found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->GetName(), "R_a");

    env.vars.SetString("r_b", "2");
    env.vars.ResetToDefault("r_b");
    EXPECT_EQ(env.vars.GetString("r_b"), "1");
}

namespace
{
// Text without blanks and line breaks: the console wraps long lines and indents the rest.
std::string Squeezed(const std::string& text)
{
    // Text to be searched for in a squeezed log has to go through here as well, or its blanks
    // would prevent a match.
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\n')
            out += c;
    return out;
}

// The log file, squeezed: what was logged while the settings were read lands there once it opens.
std::string JoinedLog(const ConsoleEnvironment& env)
{
    return Squeezed(env.ReadFile(env.userDir + "/log.txt"));
}
} // namespace

TEST(UserVarSystem, DamagedUserConfigIsKeptAsBadAndWhatWasReadApplies)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const std::string head = "volume 3\n";
    // Cutting off the two mark bytes leaves text in which every second byte is zero.
    std::string noMark = ToUtf16(head + "speed 9\n").substr(2);
    std::string bigEndian = "\xFE\xFF";
    for (char c : head)
    {
        bigEndian.push_back('\0');
        bigEndian.push_back(c);
    }
    const Case cases[] = {
        {"quote open", head + "name \"Ann\nspeed 9\n", "a quote left open at line 2"},
        {"comment open", head + "speed 9 /* to the end\n", "a comment left open at line 2"},
        {"byte FF", head + "speed 9\nname \xFF" "Bob\n", "a byte FF at line 3"},
        {"UTF-16 without a mark", noMark, "a zero byte"},
        {"big-endian UTF-16", bigEndian, "big-endian"},
        {"junk", head + "\x01\x02\x03\x04 \x05\n", "the control character 01 at line 2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ConsoleEnvironment env(false);
        env.WriteFile(env.readonlyDir + "/default.cfg", "volume 0 Save\nspeed 0 Save\nname x Save\n");
        env.WriteFile(env.userDir + "/user.cfg", c.bytes);
        env.vars.Load();
        env.Ready();
        // The copy must match byte for byte, so that nothing the user had in the file is lost.
        EXPECT_EQ(env.ReadFile(env.userDir + "/user.cfg.bad"), c.bytes);
        const std::string log = JoinedLog(env);
        EXPECT_NE(log.find(Squeezed("user.cfg did not read cleanly")), std::string::npos) << log;
        EXPECT_NE(log.find(Squeezed(c.reason)), std::string::npos) << log;
        EXPECT_NE(log.find(Squeezed("kept as user.cfg.bad")), std::string::npos) << log;
        // True for the files in plain bytes; the two UTF-16 ones do not begin with this text and
        // are not checked for a value.
        if (c.bytes.compare(0, head.size(), head) == 0)
        {
            EXPECT_EQ(env.vars.GetString("volume"), "3"); // the lines before the damage apply
        }
        // The next save rewrites user.cfg; the damaged bytes stay aside.
        env.vars.SetString("speed", "4");
        EXPECT_EQ(env.ReadFile(env.userDir + "/user.cfg.bad"), c.bytes);
    }

    // A clean file, also behind a UTF-8 mark, leaves nothing aside.
    for (const std::string& bytes : {head, "\xEF\xBB\xBF" + head, ToUtf16(head)})
    {
        ConsoleEnvironment env(false);
        // There is no default.cfg in this part, so the 3 can only come from user.cfg.
        env.WriteFile(env.userDir + "/user.cfg", bytes);
        env.vars.Load();
        env.Ready();
        EXPECT_EQ(env.vars.GetString("volume"), "3");
        EXPECT_FALSE(std::filesystem::exists(env.userDir + "/user.cfg.bad"));
    }
}

TEST(UserVarSystem, EveryValueReadsBackEqual)
{
    // Values that are hard to write down: a backslash right before the closing quote, line breaks,
    // and text that looks like an escape and must not turn into the character it names. A raw zero
    // or FF byte would make the file count as damaged, so those have to be written in another
    // form. The length 9 keeps the part behind the zero byte, where a plain literal would end.
    const std::vector<std::string> values = {
        "ends in a backslash\\",
        "C:\\Games\\",
        "\\",
        "line\nbreak",
        "carriage\rreturn",
        "form\ffeed",
        std::string("zero\0byte", 9),
        "byte \xFF here",
        "\x7F",
        "looks like \\x41 an escape",
        "\\\"quoted\\\"",
        "\\x5C",
        "tab\tand \x93" "curly\x94",
    };
    ConsoleEnvironment env(false);
    std::string defaults;
    for (size_t i = 0; i < values.size(); ++i)
        defaults += "v" + std::to_string(i) + " 0 Save\n";
    env.WriteFile(env.readonlyDir + "/default.cfg", defaults);
    env.vars.Load();
    env.Ready();
    for (size_t i = 0; i < values.size(); ++i)
        env.vars.SetString("v" + std::to_string(i), values[i]);
    auto next = Restart(env);
    for (size_t i = 0; i < values.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(next->GetString("v" + std::to_string(i)), values[i]);
    }
    // Checked after the restart, so it also proves that the reader accepts what the writer
    // produced.
    EXPECT_FALSE(std::filesystem::exists(env.userDir + "/user.cfg.bad"));
}

TEST(UserVarSystem, ClearedConfigVersionDoesNotMigrateAgain)
{
    ConsoleEnvironment env(false);
    env.WriteFile(env.readonlyDir + "/default.cfg", "configVersion 0 Save\nr_detailModels 0.25 Save\n");
    env.WriteFile(env.userDir + "/user.cfg", "configVersion 5\nr_detailModels 0.75\n");
    env.vars.Load();
    env.Ready();
    ASSERT_EQ(env.vars.GetString("r_detailModels"), "0.75");
    // The cleared version is saved as an empty value. Were that read as version 0 at the next
    // start, 0.75 would be migrated to 0.5.
    env.commands.Execute("clearUserVar configVersion", CommandSource::Console);
    auto next = Restart(env);
    EXPECT_EQ(next->GetString("r_detailModels"), "0.75");
}

TEST(UserVarSystem, SettingsOfUserCfgThatAreNotSavedAreNamedOnceWhenTheFileIsWrittenAnew)
{
    ConsoleEnvironment env(false);
    env.WriteFile(env.readonlyDir + "/default.cfg", "volume 0 Save\n");
    std::string user = "volume 3\nfromNewer 1\n";
    // Starting at 10 keeps all names at two digits, extra10 to extra39, so sorting by text is also
    // sorting by number.
    for (int i = 0; i < 30; ++i)
        user += "extra" + std::to_string(10 + i) + " " + std::to_string(i) + "\n";
    env.WriteFile(env.userDir + "/user.cfg", user);
    env.vars.Load();
    env.Ready();
    env.vars.SetString("volume", "4"); // the first rewrite
    env.vars.SetString("volume", "5");
    const std::string written = env.ReadFile(env.userDir + "/user.cfg");
    EXPECT_NE(written.find("volume 5\n"), std::string::npos) << written;
    EXPECT_EQ(written.find("fromNewer"), std::string::npos) << written;

    const std::string log = JoinedLog(env);
    // 31 is the 30 extra settings plus fromNewer; volume is saved and does not count.
    const std::string line = Squeezed("user.cfg was written anew without 31 settings read from it that are "
                                      "not saved: extra10, extra11");
    ASSERT_NE(log.find(line), std::string::npos) << log;
    // Searches again from one character past the first hit: the second rewrite must not repeat the
    // message.
    EXPECT_EQ(log.find(line, log.find(line) + 1), std::string::npos) << "once only: " << log;
    // The message names twenty settings, extra10 to extra29. The other 11 are extra30 to extra39
    // and fromNewer.
    EXPECT_NE(log.find(Squeezed("extra29 and 11 more")), std::string::npos) << log;
    EXPECT_EQ(log.find("volume"), std::string::npos) << log; // a saved one is still in the file
}
