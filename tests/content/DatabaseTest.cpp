#include "content/Database.h"

#include "content/FileSystemTestSupport.h"
#include "core/Memory.h"

#include <gtest/gtest.h>

#include <random>

using namespace filestest;

namespace
{
constexpr int kId = Database::kIdsPerSubDatabase;

class DatabaseTest : public GameFolders
{
protected:
    void TearDown() override
    {
        if (g_database == &database)
            g_database = nullptr;
        GameFolders::TearDown();
    }

    // Packs a fixture folder as assets001.zip and loads the database from it.
    std::string LoadFixture(const std::string& name)
    {
        ZipFolder(std::string(LIFESTONE_FIXTURES_DIR) + "/database/" + name, assets + "/assets001.zip");
        Install();
        testing::internal::CaptureStderr();
        database.Load();
        return testing::internal::GetCapturedStderr();
    }

    DatabaseEntry* Entry(const std::string& name)
    {
        DatabaseEntry* entry = database.FindEntry(name);
        EXPECT_NE(entry, nullptr) << name;
        return entry;
    }

    Database database;
};

TEST_F(DatabaseTest, FilesAreNumberedInListThenNameOrder)
{
    std::string log = LoadFixture("good");
    EXPECT_EQ(log, "");

    struct Sub
    {
        int index;
        const char* file;
        int type;
        int linked;
        int entries;
    };
    const Sub subs[] = {
        {0, "plain.gdb", 12, -1, 1},      {1, "items.gdb", 1, 101, 3},  {101, "items.gdb", 0, -1, 0},
        {3, "monsters.gdb", 5, 110, 4},   {110, "monsters.gdb", 0, -1, 0},
        {111, "Alpha.gdb", 0, -1, 2}, // unlisted, in name order without case, next free index
        {112, "zeta.gdb", 0, -1, 1},
    };
    for (const Sub& s : subs)
    {
        const SubDatabase* sub = database.GetSubDatabase(s.index);
        ASSERT_NE(sub, nullptr) << s.index;
        EXPECT_EQ(sub->fileName, s.file) << s.index;
        EXPECT_EQ(sub->type, s.type) << s.index;
        EXPECT_EQ(sub->linkedIndex, s.linked) << s.index;
        EXPECT_EQ(sub->entryCount, s.entries) << s.index;
    }
    EXPECT_EQ(database.GetSubDatabase(2), nullptr);

    const std::pair<const char*, int> ids[] = {
        {"Root", 0},          {"Blade", kId},          {"Sword", kId + 1},   {"ItemBase", kId + 2},
        {"Bat", 3 * kId + 1}, {"Bear", 196611},        {"BladeTags", 111 * kId}, {"Blade2", 112 * kId},
    };
    for (const auto& [name, id] : ids)
    {
        DatabaseEntry* entry = Entry(name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->Id(), id) << name;
        EXPECT_EQ(database.GetEntryById(id), entry) << name;
    }
    EXPECT_EQ(database.GetEntryById(-1), nullptr);
    EXPECT_EQ(database.GetEntryById(50 * kId), nullptr);
    EXPECT_EQ(database.GetEntryById(3 * kId + 4), nullptr);
    EXPECT_EQ(database.Entries().size(), 11u);
}

TEST_F(DatabaseTest, BasesOverridesAndAdditions)
{
    LoadFixture("good");
    DatabaseEntry* blade = Entry("Blade");
    DatabaseEntry* sword = Entry("Sword");
    ASSERT_TRUE(blade && sword);
    EXPECT_EQ(blade->Base(), Entry("Root"));
    EXPECT_EQ(sword->Base(), blade);
    EXPECT_EQ(blade->OverridingEntries(), std::vector<DatabaseEntry*>{Entry("Blade2")});
    EXPECT_EQ(blade->AddingEntries(), std::vector<DatabaseEntry*>{Entry("BladeTags")});

    EXPECT_EQ(DatabaseEntry::GetInt(blade, "Damage"), 9);  // overridden
    EXPECT_EQ(DatabaseEntry::GetInt(sword, "Damage"), 7);  // own
    EXPECT_EQ(DatabaseEntry::GetString(sword, "tag"), "blade"); // inherited, any case
    EXPECT_EQ(DatabaseEntry::GetStringEx(sword, "Tag", false), "");

    std::vector<std::string> tags;
    DatabaseEntry::GetStrings(blade, "Tag", tags);
    EXPECT_EQ(tags, (std::vector<std::string>{"alpha1", "alpha2", "blade", "root"}));
    DatabaseEntry::GetStrings(blade, "Tag", tags, true, true);
    EXPECT_EQ(tags, (std::vector<std::string>{"alpha1", "alpha2", "blade"}));
    std::vector<int> damage;
    DatabaseEntry::GetInts(sword, "Damage", damage);
    EXPECT_EQ(damage, (std::vector<int>{7, 9}));
}

TEST_F(DatabaseTest, TypedReadsWithDefaults)
{
    LoadFixture("good");
    DatabaseEntry* sword = Entry("Sword");
    struct Case
    {
        const char* key;
        int expected;
    };
    const Case ints[] = {
        {"LEVEL", 12},    // "12abc", key written in lower case
        {"Weight", 0},    // letters only: 0, not the default
        {"Price", -5},    // empty quoted value: the default
        {"Missing", -5},
        {"Damage", 7},
    };
    for (const Case& c : ints)
        EXPECT_EQ(DatabaseEntry::GetInt(sword, c.key, -5), c.expected) << c.key;
    EXPECT_FLOAT_EQ(DatabaseEntry::GetFloat(sword, "Speed", 1.0f), 2.5f);
    EXPECT_FLOAT_EQ(DatabaseEntry::GetFloat(sword, "Price", 1.0f), 1.0f);
    EXPECT_TRUE(DatabaseEntry::GetBool(sword, "Level"));
    EXPECT_FALSE(DatabaseEntry::GetBool(sword, "Weight"));
    EXPECT_EQ(DatabaseEntry::GetInt(nullptr, "Level", 3), 3);
    EXPECT_EQ(database.GetEntryString("Sword", "Speed"), "2.5");
    EXPECT_EQ(database.GetEntryString("Nothing", "Speed"), "");

    DatabaseEntry* itemBase = Entry("ItemBase");
    EXPECT_EQ(itemBase->Base(), nullptr); // "base" in lower case is a plain field
    EXPECT_EQ(DatabaseEntry::GetString(itemBase, "base"), "Root");
    EXPECT_TRUE(Entry("Root")->IsBaseOnly());  // BaseOnly 2
    EXPECT_FALSE(itemBase->IsBaseOnly());      // BaseOnly 0

    // Reads by literal names build no string of the name: a frame's lookups take nothing from the heap.
    const int64_t before = MemoryStats_ThreadAllocations();
    EXPECT_EQ(database.FindEntry("Sword"), sword);
    EXPECT_EQ(database.FindEntry("word", "S"), sword);
    EXPECT_EQ(DatabaseEntry::GetInt(sword, "a key far longer than any short string", 4), 4);
    EXPECT_EQ(DatabaseEntry::GetInt(sword, "DAMAGE"), 7);
    EXPECT_EQ(MemoryStats_ThreadAllocations(), before);
    // A key with a zero byte ends there, as the C-string compare always did.
    EXPECT_EQ(DatabaseEntry::GetInt(sword, std::string("Damage\0x", 8)), 0);
    EXPECT_EQ(DatabaseEntry::GetInt(sword, std::string_view("Damage\0", 7)), 7);
}

TEST_F(DatabaseTest, EntriesOfOneType)
{
    LoadFixture("good");
    std::vector<std::string> items;
    for (DatabaseEntry* e = database.FirstEntryOfType(1); e; e = database.NextEntryOfType(e))
        items.push_back(e->Name());
    // Root is base-only; Blade and Sword are items through their base.
    EXPECT_EQ(items, (std::vector<std::string>{"Blade", "Sword", "ItemBase"}));
    EXPECT_EQ(DatabaseEntry::GetTypeId(Entry("Sword")), 1);
    EXPECT_EQ(database.FirstEntryOfType(40), nullptr);
}

TEST_F(DatabaseTest, LookupsStartWhereTheLastOneEnded)
{
    LoadFixture("good");
    DatabaseEntry* ratOfMonsters = database.GetEntryById(3 * kId);
    DatabaseEntry* ratOfAlpha = database.GetEntryById(111 * kId + 1);
    ASSERT_TRUE(ratOfMonsters && ratOfAlpha);
    Entry("BladeTags");
    EXPECT_EQ(database.FindEntry("Rat"), ratOfAlpha);
    Entry("Wolf");
    EXPECT_EQ(database.FindEntry("RAT"), ratOfMonsters);
    Entry("BladeTags");
    EXPECT_EQ(database.FindEntry("Rat", "", 5), ratOfMonsters); // the MonsterType hint
    Entry("BladeTags");
    EXPECT_EQ(database.FindEntry("Rat", "", 40), ratOfMonsters); // no such type: from the start
    EXPECT_EQ(database.FindEntry("at", "R"), ratOfMonsters);
    EXPECT_EQ(database.FindEntry(""), nullptr);
}

TEST_F(DatabaseTest, RunTimeEntriesKeepTheirIds)
{
    LoadFixture("good");
    // Created into two linked sub-databases in turn: ids must still find their entries.
    struct Made
    {
        const char* name;
        const char* source;
        int id;
        DatabaseEntry* entry = nullptr;
    };
    Made made[] = {
        {"Sword-Legendary", "Sword", 101 * kId},
        {"Bear-Elite", "Bear", 110 * kId},
        {"Blade-Legendary", "Blade", 101 * kId + 1},
        {"Bat-Elite", "Bat", 110 * kId + 1},
    };
    for (Made& m : made)
    {
        m.entry = database.CreateLinkedEntry(m.name, Entry(m.source));
        ASSERT_NE(m.entry, nullptr) << m.name;
        DatabaseEntry::AddField(m.entry, "Base", m.source);
        EXPECT_EQ(m.entry->Id(), m.id) << m.name;
        EXPECT_TRUE(m.entry->IsCreatedAtRunTime());
    }
    for (const Made& m : made)
        EXPECT_EQ(database.GetEntryById(m.id), m.entry) << m.name;
    EXPECT_EQ(DatabaseEntry::GetInt(made[0].entry, "Damage"), 7);
    EXPECT_EQ(database.CreateLinkedEntry("Root-Legendary", Entry("Root")), nullptr); // no link
    EXPECT_TRUE(database.InRelatedSubDatabases(Entry("Sword"), made[0].entry));
    EXPECT_FALSE(database.InRelatedSubDatabases(Entry("Sword"), made[1].entry));
}

TEST_F(DatabaseTest, BrokenFilesAreReportedOnceWithFileAndLine)
{
    std::string log = LoadFixture("broken");
    EXPECT_EQ(CountOf(log, "Couldn't find base NoSuchEntry referenced in Orphan (broken.gdb, line 3)"), 1) << log;
    EXPECT_EQ(CountOf(log, "Extra { in database entry Doubled in database broken.gdb (broken.gdb, line 10)"), 1)
        << log;
    EXPECT_EQ(CountOf(log, "Missing } in database entry Tail in database broken.gdb (broken.gdb, line 17)"), 1)
        << log;
    EXPECT_EQ(CountOf(log, "\n"), 3) << log;
    // Every entry that was started is kept, with what was read before the fault.
    EXPECT_EQ(DatabaseEntry::GetInt(Entry("Orphan"), "Value"), 1);
    EXPECT_EQ(DatabaseEntry::GetInt(Entry("Doubled"), "Value"), 2);
    EXPECT_EQ(DatabaseEntry::GetInt(Entry("Tail"), "Value"), 4);
    EXPECT_NE(database.FindEntry("Value"), nullptr); // what followed the extra brace
}

TEST_F(DatabaseTest, AMissingListFileEndsTheRun)
{
    WriteFile(assets + "/Database/database.dbl", "loose.gdb Item 1\n"); // loose: never read
    Install();
    try
    {
        database.Load();
        FAIL() << "no fatal error";
    }
    catch (const FatalErrorThrown& error)
    {
        EXPECT_STREQ(error.what(), "Couldn't find Database/database.dbl!\n");
    }
}

TEST_F(DatabaseTest, ListLineRules)
{
    WriteZip(assets + "/assets001.zip",
             {{"Database/database.dbl", "first.gdb Item\nsecond.gdb Item\nnegative.gdb Item -7 -3\nempty.gdb Item 4\n"},
              {"Database/first.gdb", "A { }\nB { }\n"},
              {"Database/second.gdb", "C { }\n"},
              {"Database/negative.gdb", "D { }\n"},
              {"Database/empty.gdb", ""}});
    Install();
    testing::internal::CaptureStderr();
    database.Load();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(log, "SubDatabase second.gdb has a duplicate index 0!"), 1) << log;
    EXPECT_EQ(CountOf(log, "SubDatabase negative.gdb index -7 out of range! (Database/database.dbl, line 3)"), 1)
        << log;
    EXPECT_EQ(Entry("C")->Id(), 2); // numbered on in sub-database 0
    EXPECT_EQ(Entry("D")->Id(), 1 * kId); // refused index: the next free one, no link
    EXPECT_EQ(database.GetSubDatabase(1)->linkedIndex, -1);
    ASSERT_NE(database.GetSubDatabase(4), nullptr);
    EXPECT_EQ(database.GetSubDatabase(4)->entryCount, 0);
}

TEST_F(DatabaseTest, ParserEdgeCases)
{
    g_database = &database;
    testing::internal::CaptureStderr();
    database.LoadText(2, "two.gdb", 0, -1,
                      "Rat { Health 1 }\n"
                      "Axe\n{\n Damage 3\n Level\n}\nMace\n{\n Damage 4\n}\n"
                      "Sword overrides Blade { Damage 1 }\n"
                      "Blade { Damage 2 }\n");
    database.LoadText(5, "five.gdb", 0, -1,
                      "Rat { Health 5 }\n"
                      "Old { Damage 1 Weight 3 }\n"
                      "Old overrides Old { Base Old Damage 2 }\n");
    std::string log = testing::internal::GetCapturedStderr();

    // A key without a value ends the entry; the brace after it starts the next one.
    DatabaseEntry* axe = database.GetEntryById(2 * kId + 1);
    ASSERT_NE(axe, nullptr);
    EXPECT_EQ(axe->Name(), "Axe");
    EXPECT_EQ(DatabaseEntry::GetInt(axe, "Damage"), 3);
    EXPECT_EQ(DatabaseEntry::FindField(axe, "Level"), nullptr);
    EXPECT_EQ(database.GetEntryById(2 * kId + 2)->Name(), "}");
    EXPECT_EQ(CountOf(log, "Extra { in database entry } in database two.gdb (two.gdb, line 8)"), 1) << log;

    // A target parsed later is not found, silently.
    EXPECT_TRUE(database.FindEntry("Blade")->OverridingEntries().empty());

    // The first lookup starts at the beginning; later ones where the last one ended.
    Database fresh;
    fresh.LoadText(2, "a.gdb", 0, -1, "Rat { }\n");
    fresh.LoadText(5, "b.gdb", 0, -1, "Rat { }\nBat { }\n");
    EXPECT_EQ(fresh.FindEntry("Rat")->Id(), 2 * kId);
    EXPECT_EQ(fresh.FindEntry("Bat")->Id(), 5 * kId + 1);
    EXPECT_EQ(fresh.FindEntry("Rat")->Id(), 5 * kId);

    // A second entry of one name in one file is reported (lookups by name may find either); one of
    // the name in another file, or one that overrides its namesake, is not.
    EXPECT_EQ(CountOf(log, "second entry named"), 0) << log;
    testing::internal::CaptureStderr();
    fresh.LoadText(6, "c.gdb", 0, -1, "Cat { }\nDog { }\nCAT { Value 2 }\n");
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(log, "Database c.gdb has a second entry named CAT; lookups by name may find either (c.gdb, "
                           "line 3)"),
              1)
        << log;
    EXPECT_NE(fresh.GetEntryById(6 * kId + 2), nullptr); // kept

    // An entry that replaces one of its own name and inherits from it reads without looping.
    DatabaseEntry* original = database.GetEntryById(5 * kId + 1);
    DatabaseEntry* replacement = database.GetEntryById(5 * kId + 2);
    ASSERT_TRUE(original && replacement);
    EXPECT_EQ(replacement->Base(), original);
    EXPECT_EQ(original->OverridingEntries(), std::vector<DatabaseEntry*>{replacement});
    EXPECT_EQ(DatabaseEntry::GetInt(original, "Damage"), 2);
    EXPECT_EQ(DatabaseEntry::GetInt(original, "Weight"), 3);
    EXPECT_EQ(DatabaseEntry::GetInt(replacement, "Weight"), 3);
    std::vector<int> values;
    DatabaseEntry::GetInts(replacement, "Damage", values);
    EXPECT_EQ(values, std::vector<int>{2});
    DatabaseEntry::GetInts(original, "Damage", values);
    EXPECT_EQ(values, std::vector<int>{2});
}

// Thousands of names (the name index grows many times over) and namesakes in three files: every
// name is found without case, and a lookup of a namesake runs from where the last one ended to the
// end of the list, then from the start, skipping the entry asked to skip.
TEST_F(DatabaseTest, NameLookupsStayExactAsTheIndexGrows)
{
    constexpr int kNames = 3000;
    for (int file = 0; file < 3; ++file)
    {
        std::string text = "Shared { }\n";
        for (int i = 0; i < kNames; ++i)
            text += "Entry" + std::to_string(file) + "_" + std::to_string(i) + " { Base Shared }\n";
        database.LoadText(file + 1, "file" + std::to_string(file) + ".gdb", 0, -1, text);
    }
    DatabaseEntry* shared[3] = {};
    for (int file = 0; file < 3; ++file)
        shared[file] = database.GetEntryById((file + 1) * kId);
    for (int file = 0; file < 3; ++file)
        for (int i = 0; i < kNames; i += 7)
        {
            const std::string name = "ENTRY" + std::to_string(file) + "_" + std::to_string(i);
            DatabaseEntry* entry = database.FindEntry(name);
            ASSERT_NE(entry, nullptr) << name;
            EXPECT_EQ(entry->Id(), (file + 1) * kId + 1 + i) << name;
            // Every base lookup started where the one before ended: in the first file.
            EXPECT_EQ(entry->Base(), shared[0]) << name;
        }
    EXPECT_EQ(database.FindEntry("Entry3_0"), nullptr);
    EXPECT_EQ(database.FindEntry("Entry0_"), nullptr);
    database.FindEntry("Entry1_5"); // the last lookup ended in the second file
    EXPECT_EQ(database.FindEntry("shared"), shared[1]);
    EXPECT_EQ(database.FindEntryExcept("Shared", shared[1]), shared[2]);
    EXPECT_EQ(database.FindEntryExcept("Shared", shared[2]), shared[0]); // past the end: from the start
    database.FindEntry("Entry2_5");
    EXPECT_EQ(database.FindEntryExcept("SHARED", shared[2]), shared[0]);
    database.LoadText(9, "one.gdb", 0, -1, "Single { }\n");
    DatabaseEntry* single = database.FindEntry("Single");
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(database.FindEntryExcept("Single", single), nullptr);
}

// Random token soup: no crash, no hang, every read answers.
TEST_F(DatabaseTest, RandomInputIsSurvived)
{
    const char* const words[] = {"{", "}", "{", "}", "overrides", "addsTo", "Base", "Type", "BaseOnly", "Item",
                                 "A", "B", "C", "a", "\"\"", "\"x y\"", "1", "-5", "\n", "\n", "//c\n", "/*",
                                 "*/", "\"", "\xFF", "\\\""};
    std::mt19937 random(99);
    for (int round = 0; round < 300; ++round)
    {
        std::string text;
        int n = int(random() % 60);
        for (int i = 0; i < n; ++i)
        {
            text += words[random() % std::size(words)];
            text += random() % 3 ? " " : "";
        }
        Database fuzzed;
        testing::internal::CaptureStderr();
        fuzzed.LoadText(-1, "fuzz.gdb", 0, 7, text);
        fuzzed.LoadText(-1, "fuzz2.gdb", 0, -1, text);
        testing::internal::GetCapturedStderr();
        for (DatabaseEntry* entry : fuzzed.Entries())
        {
            std::vector<std::string> strings;
            DatabaseEntry::GetStrings(entry, "A", strings);
            DatabaseEntry::GetInt(entry, "B", 0);
            DatabaseEntry::GetTypeId(entry);
            EXPECT_EQ(fuzzed.GetEntryById(entry->Id()), entry);
        }
    }
}
} // namespace
