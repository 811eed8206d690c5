// The tooltips of the starter content's items and skills: every text key they write is translated in
// English, so the game never shows a raw key.
#include "gamedata/StarterGameData.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/EntityBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillDefinition.h"
#include "support/ScopedRandom.h"
#include "support/TestViewer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

namespace
{
class StarterTooltipsTest : public StarterGameDataTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, and front() on an empty list
        // would be undefined.
        ASSERT_FALSE(g_gameData->CharacterClasses.empty());
        viewer.characterClass = g_gameData->CharacterClasses.front();
        viewer.stats.Set(CharacterStat::Level, 3);
    }

    // The keys of a text that have no English text, each with where it was seen first. A key is "$$Name$$"
    // or "$$Name~<..."; scanned by hand, as a regex is far too slow over thousands of tooltips.
    static void CollectUntranslated(const std::string& text, const std::string& where,
                                    std::map<std::string, std::string>& missing)
    {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        const auto isNameChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
        size_t pos = 0;
        while ((pos = text.find("$$", pos)) != std::string::npos)
        {
            // The name starts after the two dollar signs and runs to the first character that
            // can't be part of one. For "$$Name$$" at 0, end stops at 6.
            size_t end = pos + 2;
            while (end < text.size() && isNameChar(text[end]))
                ++end;
            // A key needs at least one name character and two more characters after it. The length
            // test comes first so that neither index runs past the end of the text.
            const bool closed = end > pos + 2 && end + 1 < text.size() &&
                                ((text[end] == '~' && text[end + 1] == '<') || (text[end] == '$' && text[end + 1] == '$'));
            if (!closed)
            {
                // One step, not two, since the dollar signs may overlap. In "$$$Name$$" the pair
                // at 0 has no name behind it, but the pair at 1 opens the key.
                ++pos;
                continue;
            }
            const std::string name = text.substr(pos + 2, end - pos - 2);
            // emplace leaves an existing key alone, which is what keeps the first place a key was
            // seen.
            if (!g_localization->HasText(name))
                missing.emplace(name, where);
            // After "~<" the scan goes on inside the arguments, so keys nested there are checked
            // too.
            pos = end + 2;
        }
    }

    // The tooltips an item shows in the places the game shows it.
    void ItemTooltips(ItemBase* item, const std::string& where, std::map<std::string, std::string>& missing)
    {
        struct Place
        {
            bool forSale, vendorOpen, inspectOnly, showHints;
            int crafting;
        };
        // The values follow the member order: the third row is for sale, with the vendor open, not
        // inspected, with hints and with crafting 9.
        const Place places[] = {
            {false, false, false, true, 9}, {false, true, false, true, 9}, {true, true, false, true, 9},
            {false, false, true, true, 9},  {false, false, false, false, 0}, {false, false, false, false, 1},
            {false, false, false, false, 3}, {false, false, false, false, 7},
        };
        for (const Place& p : places)
        {
            std::string text;
            ItemBase::GetTooltip(item, &viewer, nullptr, p.forSale, false, false, p.vendorOpen, p.inspectOnly, false,
                                 false, true, p.showHints, false, false, false, false, false, false, p.crafting, 0,
                                 text);
            CollectUntranslated(text, where, missing);
        }
        // Described apart from the table because this call also sets the flag after forSale, which
        // the calls in the loop leave false.
        std::string gamble;
        ItemBase::GetTooltip(item, &viewer, nullptr, true, true, false, true, false, false, false, false, false, false,
                             false, false, false, false, false, 9, 0, gamble);
        CollectUntranslated(gamble, where, missing);
    }

    TestViewer viewer; // a level 3 character of the first class
    ScopedRandom random{7u};
};
} // namespace

TEST_F(StarterTooltipsTest, EveryKeyOfTheStarterItemsTooltipsIsTranslated)
{
    // Maps each untranslated key to the first tooltip that wrote it, so a key shared by many items
    // is reported once.
    std::map<std::string, std::string> missing;
    const std::vector<DatabaseEntry*> modifiers = EntriesOfType("MagicModifier");
    int shown = 0;
    for (DatabaseEntry* entry : EntriesOfType("Item"))
    {
        // As it spawns, identified, and with each magic modifier it can take.
        TestItem item;
        item.SetEntry(entry);
        item.ApplyMagicModifiers();
        item.RollInstanceValues();
        // The same rolled item is described before and after Identified is set, so both tooltips
        // speak of the same values.
        ItemTooltips(&item, entry->Name(), missing);
        item.Identified = true;
        ItemTooltips(&item, entry->Name(), missing);
        ++shown;
        for (DatabaseEntry* modifier : modifiers)
        {
            // A new item for each modifier keeps the modifiers from piling up on one another.
            TestItem magic;
            magic.SetEntry(entry);
            // A modifier the item refuses is skipped before anything is rolled or described.
            if (!magic.AddMagicModifier(modifier, 0.5f, false))
                continue;
            magic.ApplyMagicModifiers();
            magic.RollInstanceValues();
            magic.Identified = true;
            ItemTooltips(&magic, entry->Name() + " + " + modifier->Name(), missing);
        }
    }
    // Without this the test would pass on an empty item list. It counts items, not their modified
    // variants, and needs at least 11.
    EXPECT_GT(shown, 10);
    for (const auto& [key, where] : missing)
        ADD_FAILURE() << "\"" << key << "\" in the tooltip of " << where << " has no English text";
}

TEST_F(StarterTooltipsTest, EveryKeyOfTheStarterSkillsTooltipsIsTranslated)
{
    std::map<std::string, std::string> missing;
    // The switch is global, so its value is kept here and put back after the loops. No fatal
    // assertion may be added between, as it would return before the restore.
    const bool details = g_gameData->ShowSkillDetails;
    for (const bool showDetails : {true, false})
    {
        g_gameData->ShowSkillDetails = showDetails;
        for (const SkillDefinition* skill : g_gameData->Skills)
        {
            // A skill whose maximum level is zero or less is shown at level 3 instead. With a
            // maximum of 1 the levels are 0, 1 and 1, and the repeat adds nothing to the map.
            const int top = skill->GetMaxLevel() > 0 ? skill->GetMaxLevel() : 3;
            for (int level : {0, 1, top})
                for (const bool compact : {false, true})
                {
                    // The level is stored in stat 12, and both text calls get the same 12 along
                    // with these stats, so the three numbers have to change together.
                    viewer.stats.Set(12, level);
                    std::string text;
                    skill->GetTooltip(&viewer.stats, viewer.characterClass, 12, false, -1, compact, nullptr, text);
                    skill->GetDecreaseCostText(12, &viewer.stats, text);
                    CollectUntranslated(text, skill->GetEntryName(), missing);
                }
        }
    }
    g_gameData->ShowSkillDetails = details;
    for (const auto& [key, where] : missing)
        ADD_FAILURE() << "\"" << key << "\" in the tooltip of " << where << " has no English text";
}
