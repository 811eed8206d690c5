/*
 * Checks the text a status effect writes about itself, as keys and colour marks before
 * translation. An effect is bound to a fixture entry and asked for its description, with whatever
 * level, class, item or entity the case needs. Long results are compared whole with stored text
 * files, and the others are searched for one line built with the same helpers. The tests depend on
 * a global setting that decides between detailed lines and the entry's own description, so it is
 * set again before each test.
 */
#include "gamedata/StatusEffectBase.h"

#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/GameTime.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/EntityBase.h"
#include "gamedata/EntityTestSupport.h"
#include "gamedata/GameData.h"
#include "gamedata/ItemBase.h"
#include "support/TestItem.h"

#include <gtest/gtest.h>

#include <memory>

using namespace gamedatatest;
using namespace entitytest;

namespace
{
std::string Golden(const std::string& name)
{
    // Binary mode keeps the line ends as stored, since the texts are compared byte for byte.
    std::ifstream in(std::string(LIFESTONE_FIXTURES_DIR) + "/entity/" + name, std::ios::binary);
    // A missing file is recorded as a failure and the function goes on with an empty text. The
    // fatal form can't be used in a function that returns a value.
    EXPECT_TRUE(in.good()) << name;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StatusEffectDescriptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_gameData = new GameData(); // the database deletes it
        // The setting belongs to the GameData object, so it can only be set once the new one is in
        // place.
        g_gameData->ShowStatusEffectDetails = true;
    }

    std::unique_ptr<StatusEffectBase> Effect(const char* name, int level = 1)
    {
        auto effect = std::make_unique<StatusEffectBase>();
        effect->SetEntryAndLevel(db.database.FindEntry(name), level, 0);
        return effect;
    }

    // The defaults describe a level 1 effect against a level 1 enemy with no per-level object,
    // class, item or entity, so a test passes only what its case is about.
    std::string Describe(const StatusEffectBase& effect, const StatusEffectBase* perLevel = nullptr,
                         int level = 1, int enemyLevel = 1, const CharacterClass* characterClass = nullptr,
                         const ItemBase* item = nullptr, const EntityBase* entity = nullptr)
    {
        std::string out;
        effect.GetDescription(out, perLevel, level, enemyLevel, characterClass, item, entity);
        return out;
    }

    // The class is added as text beside the fixture file because the regeneration's description
    // needs a power name.
    ScopedDatabase db{
        {EntityFixture("statuseffects.gdb"), Text("ClassMage\n{\nType Class\nPowerName $$Mana$$\n}\n")}};
};

class LeveledEntity : public EntityBase
{
public:
    // Only the level is answered. Every other stat reads 0, so a level taken from the wrong stat
    // would show in the text.
    int GetStat(int stat) const override { return stat == CharacterStat::Level ? level : 0; }
    int level = 1;
};
} // namespace

TEST_F(StatusEffectDescriptionTest, GoldenTexts)
{
    // The venom shows a negative multiplier (-0.5 is 1 / 1.5 of the value), a turned one
    // (EscapeNotice) and the freeze in place of the three prevention lines.
    EXPECT_EQ(Describe(*Effect("DescVenom")), Golden("DescVenom.txt"));

    // The regeneration at level 3 with its per-level object: health 2 + 2 x 1 and aura range
    // 160 + 2 x 16, then the aura effect's own lines at the same level, with the class's power name.
    const auto regen = Effect("DescRegen");
    const auto perLevel = Effect("DescRegenPerLevel");
    CharacterClass mage;
    mage.SetEntry(db.database.FindEntry("ClassMage"));
    EXPECT_EQ(Describe(*regen, perLevel.get(), 3, 1, &mage), Golden("DescRegen.txt"));
}

TEST_F(StatusEffectDescriptionTest, TheDescriptionStandsForTheDetailsWhenTheyAreOff)
{
    g_gameData->ShowStatusEffectDetails = false;
    // The conditions and the duration are still written. Only the lines after them give way to the
    // entry's own description.
    EXPECT_EQ(
        Describe(*Effect("DescVenom")),
        "$$MustFocusToKeepEffect$$\n$$MustBeBelowHealth~<50%@@>~$$\n$$MustHaveAtLeastXEnemies~<2@@>~$$\n"
        "$$Duration$$: " +
            FormatSeconds(10.0f, false, 0.05f, 0.0f) + "\n$$VenomDesc$$\n");
}

TEST_F(StatusEffectDescriptionTest, DamageOverTimeAndMarkedStats)
{
    std::string damage;
    // The expected line is built by the key helper, for 5 damage every 2 seconds, so the test does
    // not repeat the format of a key.
    MakeTextKey(damage, "XDamageEveryY", "%.1f %s", 5.0, FormatSeconds(2.0f, false, 0.05f, 0.0f).c_str());
    const std::string text = Describe(*Effect("DamageOverTime"));
    EXPECT_NE(text.find(damage + "\n"), std::string::npos) << text;

    TestItem item;
    // Strength is listed twice on purpose: each mention adds its own pair of marks, so the line
    // opens with the two codes twice and closes with their counterparts twice.
    item.HighlightStats = {CharacterStat::Strength, CharacterStat::Strength};
    const std::string marked = Describe(*Effect("DescVenom"), nullptr, 1, 1, nullptr, &item);
    EXPECT_NE(marked.find("^f001^c061^f001^c061-3 $$Strength$$\n^c145^f002^c145^f002"), std::string::npos)
        << marked;

    // The aura's level comes from the entity's stat when the aura says so.
    const auto aura = Effect("AuraRegen");
    LeveledEntity entity;
    entity.level = 5;
    // The level passed in is 1, so a text for level 5 can only come from the entity.
    const std::string atFive = Describe(*aura, nullptr, 1, 1, nullptr, nullptr, &entity);
    std::string health;
    MakeTextKey(health, "XHealthEachSecond", "+%.1f", 6.0); // 2 + 4 x 1
    EXPECT_NE(atFive.find(health), std::string::npos) << atFive;
}
