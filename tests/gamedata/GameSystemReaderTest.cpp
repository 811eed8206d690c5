/*
 * Checks how a GameSystemReader turns the text values of one database entry into ints, floats,
 * flags, colours, pairs and whole families of keys. Most tests load a small text into a
 * ScopedDatabase, look up "GameSystem" there and give that entry to the reader; one uses a null
 * entry instead. The database is declared before the reader, so it is destroyed after it. What the
 * reader logs is seen by capturing stderr around the calls.
 */
#include "gamedata/GameSystemReader.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "gamedata/GameDataTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace gamedatatest;

namespace
{
// GameSystem names SystemBase as its base. Inherited stands only in the base, while Listed stands
// in both, which makes the order of the collected values visible.
const char* const kSystemText =
    "SystemBase\n{\n  Inherited 7\n  Listed a\n}\n"
    "GameSystem\n{\n  Base SystemBase\n  Word yes\n  Fraction 2.9\n  Negative -3\n"
    "  Big 300\n  Empty \"\"\n  Pair \"12.5 -3\"\n  Single 4\n  Colour Gold\n"
    "  Unknown Mauve\n  Listed b\n  Listed c\n}\n";
} // namespace

TEST(GameSystemReaderTest, ValuesFollowTheTypeRules)
{
    ScopedDatabase db({Text(kSystemText)});
    const GameSystemReader reader(db.database.FindEntry("GameSystem"));

    struct Case
    {
        const char* key;
        int asInt;
        float asFloat;
        bool asFlag;
    };
    const Case cases[] = {
        {"Word", 0, 0.0f, false},                                    // no digits
        {"Fraction", 2, 2.9f, true},                                 // the int part; true as a flag
        {"Negative", -3, -3.0f, true}, {"Inherited", 7, 7.0f, true}, // set only in the base entry
        {"Empty", 0, 0.0f, false},     {"Missing", 0, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(reader.Int(c.key), c.asInt) << c.key;
        EXPECT_FLOAT_EQ(reader.Float(c.key), c.asFloat) << c.key;
        EXPECT_EQ(reader.Flag(c.key), c.asFlag) << c.key;
    }
    // 300 is 256 + 44, so the value wraps round and is not held at 255.
    EXPECT_EQ(reader.SmallInt("Big"), 44); // low 8 bits of 300
    EXPECT_EQ(reader.Text("Word"), "yes");
    EXPECT_EQ(reader.Text("Missing"), "");
    // Own values first, then the base chain's.
    EXPECT_EQ(reader.Texts("Listed"), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_TRUE(reader.Texts("Missing").empty());
}

TEST(GameSystemReaderTest, ColoursAndPairs)
{
    ScopedDatabase db({Text(kSystemText)});
    const GameSystemReader reader(db.database.FindEntry("GameSystem"));

    // The name Gold gives the number 61, and ColorCode writes that number with three digits after
    // "^c", hence 061.
    EXPECT_EQ(reader.ColorType("Colour"), 61);
    EXPECT_EQ(reader.ColorCode("Colour"), "^c061");
    // A name that is no colour gives the "None" colour type, without a log line.
    testing::internal::CaptureStderr();
    EXPECT_EQ(reader.ColorCode("Unknown"), "^c146");
    EXPECT_EQ(reader.ColorCode("Missing"), "^c146");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const FloatPair pair = reader.Pair("Pair");
    EXPECT_FLOAT_EQ(pair.x, 12.5f);
    EXPECT_FLOAT_EQ(pair.y, -3.0f);
    // One number alone fills x and leaves y at zero.
    const FloatPair single = reader.Pair("Single");
    EXPECT_FLOAT_EQ(single.x, 4.0f);
    EXPECT_FLOAT_EQ(single.y, 0.0f);
    const FloatPair none = GameSystemReader::ParsePair("no numbers");
    EXPECT_FLOAT_EQ(none.x, 0.0f);
    EXPECT_FLOAT_EQ(none.y, 0.0f);
}

TEST(GameSystemReaderTest, WithoutAnEntryEverythingIsZero)
{
    const GameSystemReader reader(nullptr);
    EXPECT_EQ(reader.Int("Anything"), 0);
    EXPECT_EQ(reader.Text("Anything"), "");
    EXPECT_TRUE(reader.Floats("Anything").empty());
    // The array starts with ones, so the zeros checked below show that FloatFamily overwrites the
    // named elements even when there is no entry to read.
    std::array<float, 3> family{1.0f, 1.0f, 1.0f};
    const char* const names[] = {"A", "B", "C"};
    reader.FloatFamily(family, "Key", EnumNameView(names));
    EXPECT_EQ(family, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
}

TEST(GameSystemReaderTest, FamiliesBuildTheirKeysFromTheNames)
{
    // PreA has no suffix and the other two keys have one, so the two calls below each find a
    // different part: B and C with "Suf", only A without it.
    ScopedDatabase db({Text("GameSystem\n{\n  PreBSuf 2\n  PreCSuf 3\n  PreA 9\n}\n")});
    const GameSystemReader reader(db.database.FindEntry("GameSystem"));
    const char* const names[] = {"A", "B", "C"};
    EXPECT_EQ(GameSystemReader::FamilyKey("Pre", "B", "Suf"), "PreBSuf");

    std::array<int, 4> withSuffix{};
    reader.IntFamily(withSuffix, "Pre", EnumNameView(names), "Suf");
    // The fourth element has no name: it keeps its zero.
    EXPECT_EQ(withSuffix, (std::array<int, 4>{0, 2, 3, 0}));
    std::array<int, 3> bare{};
    reader.IntFamily(bare, "Pre", EnumNameView(names));
    EXPECT_EQ(bare, (std::array<int, 3>{9, 0, 0}));
}

TEST(GameSystemReaderTest, DivisionByZeroIsLoggedAndGivesZero)
{
    // The file name is given here because the log line must name it, with "Database/" in front.
    ScopedDatabase db({{"rules.gdb", kSystemText, -1}});
    const GameSystemReader reader(db.database.FindEntry("GameSystem"));
    testing::internal::CaptureStderr();
    EXPECT_FLOAT_EQ(reader.Divide(6.0f, 0.0f, "GridSize"), 0.0f);
    EXPECT_EQ(reader.DivideInt(33, 0, "BlockTileWidth"), 0);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Database/rules.gdb: GameSystem \"GridSize\" is 0"), std::string::npos) << log;
    EXPECT_NE(log.find("\"BlockTileWidth\" is 0"), std::string::npos) << log;

    testing::internal::CaptureStderr();
    EXPECT_FLOAT_EQ(reader.Divide(6.0f, 4.0f, "GridSize"), 1.5f);
    // 33 / 8 is cut to the whole number 4, and a divisor other than zero logs nothing.
    EXPECT_EQ(reader.DivideInt(33, 8, "BlockTileWidth"), 4);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
