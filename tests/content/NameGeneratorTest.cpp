/*
 * Tests names made from seed text files: built from counts of which character follows a context,
 * taken whole from a list, or joined from a prefix and a suffix. The fixture mounts the "names"
 * assets once for the suite, while each of its tests starts with its own Random, published through
 * g_random, and a generator that has read nothing yet. Repeatability is tested by drawing from the
 * random streams between two calls with one seed; errors and command output are read from captured
 * stderr. The last test stands outside the fixture, mounts the starter assets and sets the globals
 * itself.
 */
#include "content/NameGenerator.h"

#include "ContentTestSupport.h"
#include "core/CommandSystem.h"
#include "core/Random.h"
#include "support/StubPlatform.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class NameGeneratorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_assets = std::make_unique<PackedAssets>(FixtureRoot("names")); }
    static void TearDownTestSuite() { s_assets.reset(); }
    void SetUp() override { g_random = &random; }
    void TearDown() override { g_random = nullptr; }

    // Loads a seed file with stderr captured. Each call overwrites m_log, so a test has to check
    // the messages of one file before it asks for the next. GoogleTest allows one stderr capture
    // at a time, so this must not be called while a test holds its own.
    NameSeed* Seed(const std::string& file)
    {
        testing::internal::CaptureStderr();
        NameSeed* model = generator.GetSeed(file);
        m_log = testing::internal::GetCapturedStderr();
        return model;
    }

    static std::unique_ptr<PackedAssets> s_assets;
    Random random;
    // GoogleTest builds a new fixture object per test, so seed files kept by one test are not seen
    // by the next. The checks for messages that appear only on a first read depend on this.
    NameGenerator generator;
    std::string m_log;
};
std::unique_ptr<PackedAssets> NameGeneratorTest::s_assets;
} // namespace

TEST_F(NameGeneratorTest, SameSeedGivesTheSameNameWhateverElseWasDrawn)
{
    NameSeed* model = Seed("chain");
    ASSERT_TRUE(model->usable);
    std::string first = model->Generate(1234);
    ASSERT_FALSE(first.empty());
    // The chain file trains in lower case (TrainingFollowsTheLineAndCaseRules finds no " A"
    // context), so the capital has to be put back when the name is made.
    EXPECT_TRUE(first[0] >= 'A' && first[0] <= 'Z') << first;
    // Moves the state of every stream by 17 draws. If Generate continued from a stream's current
    // state instead of starting from its argument, the second name could differ.
    for (int stream = 0; stream < kRandomStreamCount; ++stream)
        for (int i = 0; i < 17; ++i)
            random.Next(stream);
    EXPECT_EQ(first, model->Generate(1234));
    std::string again;
    generator.Generate(again, "Names/chain.txt", 1234); // the folder and extension reach the same file
    EXPECT_EQ(first, again);
}

TEST_F(NameGeneratorTest, ChancesFollowTheListsOfTheFile)
{
    struct Case
    {
        const char* file;
        float wholeChance;
        float comboChance;
        bool usable;
    };
    const Case cases[] = {
        {"parts", 0.25f, 1.0f, true},      // 2 whole / (0 contexts + 3 + 3 + 2); no contexts: combo 1
        {"prefixOnly", 0.0f, 0.0f, false}, // prefixes without suffixes cannot join
        {"prefixWhole", 1.0f, 0.0f, true}, // then whole names are all it has
        {"parmsOnly", 0.0f, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        NameSeed* model = Seed(c.file);
        EXPECT_FLOAT_EQ(c.wholeChance, model->wholeChance) << c.file;
        EXPECT_FLOAT_EQ(c.comboChance, model->comboChance) << c.file;
        EXPECT_EQ(c.usable, model->usable) << c.file;
        if (!c.usable)
        {
            EXPECT_EQ("", model->Generate(7)) << c.file;
        }
    }
    // Whole names keep their inner capitals; joined names come from the parts.
    NameSeed* whole = Seed("prefixWhole");
    for (int seed = 0; seed < 20; ++seed)
    {
        std::string name = whole->Generate(seed);
        EXPECT_TRUE(name == "McKay" || name == "DeVoss") << name;
    }
    NameSeed* parts = Seed("parts");
    for (int seed = 0; seed < 20; ++seed)
    {
        std::string name = parts->Generate(seed);
        // rfind with position 0 can match only at the start, so it works as a "starts with" test.
        // The size check refuses a bare "Ash", a prefix that got no suffix.
        bool joined = name.size() > 3 &&
                      (name.rfind("Ash", 0) == 0 || name.rfind("Iron", 0) == 0 || name.rfind("Oak", 0) == 0);
        EXPECT_TRUE(joined || name == "McKay" || name == "DeVoss") << name;
    }
}

TEST_F(NameGeneratorTest, UnreadableFilesGiveEmptyNames)
{
    NameSeed* missing = Seed("nothingHere");
    EXPECT_NE(std::string::npos, m_log.find("Couldn't find name seed file Names/nothingHere.txt!")) << m_log;
    NameSeed* noParms = Seed("noParms");
    EXPECT_NE(std::string::npos, m_log.find("Name seed file Names/noParms.txt doesn't specify parms!"))
        << m_log;
    EXPECT_EQ("", missing->Generate(1));
    EXPECT_EQ("", noParms->Generate(1));
    // A file that failed to load is kept as well: the same pointer comes back despite the
    // different letter case, and the empty log shows that the error is not repeated.
    EXPECT_EQ(missing, Seed("NOTHINGHERE")); // found again without another read
    EXPECT_EQ("", m_log);
}

TEST_F(NameGeneratorTest, TrainingFollowsTheLineAndCaseRules)
{
    NameSeed* chain = Seed("chain");
    // "ana" with order 2 gives the contexts "  ", " a", "an", "na".
    for (const char* context : {"  ", " a", "an", "na", "co"})
        EXPECT_EQ(1u, chain->contexts.count(context)) << '"' << context << '"';
    EXPECT_EQ(0u, chain->contexts.count("ed")); // "Edrin" stood on the line of "Doran": its label
    EXPECT_EQ(0u, chain->contexts.count(" A")); // lower-cased

    NameSeed* kept = Seed("keepCase");
    EXPECT_EQ(1u, kept->contexts.count("A"));

    NameSeed* order0 = Seed("order0");
    // With order 0 there is no preceding text to tell contexts apart, so all counts land under the
    // empty string. The total of 5 is 2 for 'a', 1 for 'b' and 2 for the end mark, which leaves no
    // room for another character.
    ASSERT_EQ(1u, order0->contexts.size());
    const NameSeed::CountTable& counts = order0->contexts.at("");
    EXPECT_EQ(2u, counts['a']);
    EXPECT_EQ(1u, counts['b']);
    EXPECT_EQ(2u, counts[NameSeed::kEndMark]);
    EXPECT_EQ(5u, counts[NameSeed::kTotalEntry]);
}

TEST_F(NameGeneratorTest, PickPartRedrawsAPartEqualToTheFirst)
{
    NameSeed model;
    // Both words equal "FOO" when case is ignored, so no draw can ever give a different part.
    // PickPart must therefore stop by itself and return one of them anyway.
    std::vector<std::string> same = {"Foo", "foo"};
    random.Seed(kNameRandomStream, 99);
    Random reference;
    reference.Seed(kNameRandomStream, 99);
    std::string part = model.PickPart(same, "FOO", 0);
    EXPECT_TRUE(part == "Foo" || part == "foo");
    // Counts the draws without a hook in PickPart: the reference starts from the same seed and
    // takes 101 floats, and the states match only if PickPart advanced its stream just as far. A
    // change to the redraw limit has to change this number too.
    for (int i = 0; i < 101; ++i)
        reference.Float(kNameRandomStream);
    EXPECT_EQ(reference.GetState(kNameRandomStream), random.GetState(kNameRandomStream));

    uint32_t before = random.GetState(kNameRandomStream);
    EXPECT_EQ("only", model.PickPart({"only"}, "only", 0)); // one word: no draw
    EXPECT_EQ("", model.PickPart({}, "x", 0));
    EXPECT_EQ(before, random.GetState(kNameRandomStream));
}

TEST_F(NameGeneratorTest, MonsterNames)
{
    std::string name;
    generator.GenerateWithSeed(name, "pre", "suf", 5, false);
    EXPECT_TRUE(name == "Grimfang" || name == "Rotfang") << name;
    std::string again;
    random.Next(4);
    generator.GenerateWithSeed(again, "pre", "suf", 5, false);
    EXPECT_EQ(name, again);

    CommandSystem commands;
    // RegisterCommands takes no argument, so the global must point to the local command system
    // before the call.
    g_commandSystem = &commands;
    generator.RegisterCommands();
    testing::internal::CaptureStderr();
    commands.Execute("monsterNames pre suf 2", CommandSource::Console);
    std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(2, std::count(printed.begin(), printed.end(), '\n')) << printed;
    EXPECT_NE(std::string::npos, printed.find("fang")) << printed;

    // Lists that cannot be read: an error per list on the first call only, and nothing printed.
    testing::internal::CaptureStderr();
    commands.Execute("monsterNames nope nada", CommandSource::Console);
    commands.Execute("monsterNames nope nada", CommandSource::Console);
    std::string log = testing::internal::GetCapturedStderr();
    // Cleared before the local command system goes out of scope, so the global does not dangle in
    // later tests.
    g_commandSystem = nullptr;
    EXPECT_EQ("Couldn't find seed file nope!\nCouldn't find seed file nada!\n", log);
}

TEST_F(NameGeneratorTest, PairsTakenInTurnNameAsEachPairAlone)
{
    // A world switches between pairs over and over; the lists kept from earlier reads give the names
    // a generator reading the files afresh gives.
    const std::pair<const char*, const char*> pairs[] = {{"pre", "suf"}, {"suf", "pre"}, {"pre", "pre"}};
    for (int seed = 1; seed <= 4; ++seed)
        for (const auto& [prefix, suffix] : pairs)
        {
            std::string taken;
            generator.GenerateWithSeed(taken, prefix, suffix, seed, false);
            NameGenerator fresh;
            std::string alone;
            fresh.GenerateWithSeed(alone, prefix, suffix, seed, false);
            EXPECT_EQ(alone, taken) << prefix << "+" << suffix << " seed " << seed;
        }
    // The last pair taken is "pre" with "pre", so the prefixes are those of that file. After 12
    // rounds (4 seeds by 3 pairs) each word still stands there once: loading replaces the list and
    // does not append to it.
    EXPECT_EQ(generator.prefixes, std::vector<std::string>({"grim", "rot"}));
}

TEST(NameGeneratorStarter, GenerateNamesPrintsNamesFromTheStarterFiles)
{
    PackedAssets assets = PackedAssets::Starter();
    Random random;
    g_random = &random;
    CommandSystem commands;
    g_commandSystem = &commands;
    NameGenerator generator;
    generator.RegisterCommands();
    const auto run = [&](const char* line)
    {
        testing::internal::CaptureStderr();
        commands.Execute(line, CommandSource::Console);
        return testing::internal::GetCapturedStderr();
    };
    std::string printed = run("generateNames worlds 3");

    // Counts are capped, and a quit (SIGTERM) stops a long command at its next check.
    std::string many = run("generateNames worlds 2000000000");
    // 1000 names, one per line, plus the line that tells of the cap.
    EXPECT_EQ(1001, std::count(many.begin(), many.end(), '\n'));
    EXPECT_NE(std::string::npos, many.find("At most 1000 names are made at once\n")) << many.substr(0, 200);
    // Reports a quit from the first time it is asked. The limit of 100 lines below leaves room for
    // some names before a command's next check but fails if all 1000 are made.
    struct QuittingPlatform : StubPlatform
    {
        bool QuitRequested() override { return true; }
    } quitting;
    PlatformSystem* saved = g_platformSystem;
    g_platformSystem = &quitting;
    for (const char* line : {"generateNames worlds 1000", "monsterNames prefix suffix 1000"})
    {
        many = run(line);
        EXPECT_LT(std::count(many.begin(), many.end(), '\n'), 100) << line;
    }
    // The globals are put back before the ASSERT checks below, which leave the test at once on
    // failure and would otherwise keep pointers to destroyed locals.
    g_platformSystem = saved;
    g_commandSystem = nullptr;
    g_random = nullptr;

    std::vector<std::string> names;
    size_t start = 0;
    // Splits the output at line ends; text after the last newline is not taken, so "A\nB\n" gives
    // two names and no empty third.
    for (size_t end; (end = printed.find('\n', start)) != std::string::npos; start = end + 1)
        names.push_back(printed.substr(start, end - start));
    ASSERT_EQ(3u, names.size()) << printed;
    for (const std::string& name : names)
    {
        ASSERT_FALSE(name.empty());
        EXPECT_TRUE(name[0] >= 'A' && name[0] <= 'Z') << name;
    }
    // Every other seed file other parts name loads and can make a name.
    for (const char* file : {"npcsMale", "npcsFemale", "npcsLast", "clans"})
        EXPECT_FALSE(generator.GetSeed(file)->Generate(42).empty()) << file;
    generator.LoadNameParts("prefix", "suffix", false);
    EXPECT_FALSE(generator.prefixes.empty());
    EXPECT_FALSE(generator.suffixes.empty());
}
