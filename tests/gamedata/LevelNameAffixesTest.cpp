#include "gamedata/LevelNameAffixes.h"

#include "content/DatabaseEntry.h"
#include "gamedata/EntityTestSupport.h"

#include <gtest/gtest.h>

using namespace gamedatatest;
using namespace entitytest;

namespace
{
constexpr const char* kModifiers =
    "ModifierBase\n{\nType WorldModifier\nBaseOnly 1\n}\n"
    "Cursed\n{\nBase ModifierBase\nPrefixName Cursed\n}\n"
    "Frozen\n{\nType WorldModifier\nSuffixName \"of Ice\"\n}\n"
    "Both\n{\nType WorldModifier\nPrefixName Dark\nSuffixName \"of Night\"\n}\n"
    "NotAModifier\n{\nType Item\nPrefixName Wrong\nSuffixName Wrong\n}\n";
} // namespace

TEST(LevelNameAffixesTest, OddLevelsFillTheSuffixFirstAndEvenLevelsThePrefix)
{
    ScopedDatabase db({Text(kModifiers)});
    auto id = [&db](const char* name) { return db.database.FindEntry(name)->Id(); };

    struct Case
    {
        const char* what;
        std::vector<TestWorldModifier> modifiers;
        int level;
        const char* prefix;
        const char* suffix;
    };
    const Case cases[] = {
        // The first has only a prefix: it fills it, as the suffix was still empty.
        {"odd, prefix then suffix", {{id("Cursed"), 3}, {id("Frozen"), 3}}, 3, "Cursed", "of Ice"},
        // A modifier with both texts fills only the preferred one on an odd level.
        {"odd, both", {{id("Both"), 1}, {id("Cursed"), 1}}, 1, "", "of Night"},
        {"even, both", {{id("Both"), 2}, {id("Frozen"), 2}}, 2, "Dark", ""},
        {"even, suffix then prefix", {{id("Frozen"), 0}, {id("Cursed"), 0}}, 0, "Cursed", "of Ice"},
        // Other levels, empty slots and entries of another type are skipped.
        {"skips", {{id("Cursed"), 4}, {-1, 5}, {id("NotAModifier"), 5}, {id("Frozen"), 5}}, 5, "", "of Ice"},
        {"nothing", {}, 1, "", ""},
    };
    for (const Case& c : cases)
    {
        TestGame game;
        game.modifiers = c.modifiers;
        std::string prefix = "stale";
        std::string suffix = "stale";
        CollectLevelNameAffixes(&game, c.level, prefix, suffix);
        EXPECT_EQ(prefix, c.prefix) << c.what;
        EXPECT_EQ(suffix, c.suffix) << c.what;
    }
    std::string prefix = "stale";
    std::string suffix = "stale";
    CollectLevelNameAffixes(nullptr, 1, prefix, suffix);
    EXPECT_EQ(prefix + suffix, "");
}
