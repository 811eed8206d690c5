// The starter content's status effects, attachments, backgrounds, formations and world modifiers,
// over the build's own packed assets.
#include "gamedata/StarterGameData.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "gamedata/Attachment.h"
#include "gamedata/BackgroundDefinition.h"
#include "gamedata/Formation.h"
#include "gamedata/GameData.h"
#include "gamedata/StatusEffectBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>

namespace
{
// Walks the status effects, attachments, backgrounds, formations and world modifiers that the base
// fixture has loaded once for the suite. The first test builds an effect object per database
// entry, renders its description and looks up each translation key left in the text. The second
// checks fields of the definitions held by GameData, then goes back to the raw database entries
// for the world modifiers. Neither test loads content itself; both rely on the fixture's static
// pointers being set.
class StarterDefinitionsTest : public StarterGameDataTest
{
protected:

    // Every status effect entry of the database, read at the given level.
    static std::vector<std::unique_ptr<StatusEffectBase>> AllEffects(int level)
    {
        std::vector<std::unique_ptr<StatusEffectBase>> effects;
        const int type = g_database->TypeIndex("StatusEffect");
        for (DatabaseEntry* entry = g_database->FirstEntryOfType(type); entry;
             entry = g_database->NextEntryOfType(entry))
        {
            effects.push_back(std::make_unique<StatusEffectBase>());
            effects.back()->SetEntryAndLevel(entry, level, 0);
        }
        return effects;
    }

};
} // namespace

TEST_F(StarterDefinitionsTest, StatusEffectsReadCleanlyAndEveryLineIsTranslated)
{
    // The fixture's log covers the loading of the content, while the capture that follows covers
    // only the reading of the effects.
    EXPECT_EQ(s_log->find("Couldn't find"), std::string::npos) << *s_log;
    testing::internal::CaptureStderr();
    const auto effects = AllEffects(3);
    // Fetching the text also ends the capture, which has to happen before another one can start,
    // as gtest allows one stderr capture at a time.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Fatal, because the loop below would find nothing missing in an empty list.
    ASSERT_GE(effects.size(), 5u);

    // Each flag stays true once some effect sets it, so the content needs at least one example of
    // each feature, not all three in one effect.
    bool basicRegen = false;
    bool aura = false;
    bool perLevel = false;
    // A set reports a key used twice by the same effect once, and lets the loop finish so that one
    // run lists every gap.
    std::set<std::string> missing;
    // Captures the letters and digits after an opening marker: "$$ItemRing$$$$ItemCirclet$$" gives
    // ItemRing and ItemCirclet, since a marker followed by another dollar sign doesn't match.
    const std::regex key("\\$\\$([A-Za-z0-9]+)");
    for (const auto& effect : effects)
    {
        const std::string name = effect->GetEntryName();
        basicRegen |= name == "StatusEffectBasicRegen" && effect->BasicRegen;
        aura |= effect->GetAuraEffect() != nullptr;
        perLevel |= effect->PerLevelEntry != nullptr;

        // Declared outside the branch so that it outlives the description call, and left null when
        // the effect has no per-level entry.
        std::unique_ptr<StatusEffectBase> step;
        if (effect->PerLevelEntry)
        {
            step = std::make_unique<StatusEffectBase>();
            step->SetEntryAndLevel(effect->PerLevelEntry, 1, 0);
        }
        std::string text;
        effect->GetDescription(text, step.get(), 3, 3, nullptr, nullptr, nullptr);
        // The name joins the description so that one search covers the keys of both.
        text += effect->Name;
        // The iterator refers into the text, which must not change during the loop; a
        // default-constructed one marks the end.
        for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it)
            if (!s_localization->HasText((*it)[1]))
                missing.insert((*it)[1].str() + " (" + name + ")");
    }
    ASSERT_FALSE(s_localization->HasText("NoSuchKeyAnywhere")); // the check below can fail
    EXPECT_TRUE(basicRegen);
    EXPECT_TRUE(aura);
    EXPECT_TRUE(perLevel);
    for (const std::string& m : missing)
        ADD_FAILURE() << "no translation for " << m;
}

TEST_F(StarterDefinitionsTest, AttachmentsBackgroundsFormationsAndModifiers)
{
    const GameData& d = *g_gameData;
    const Attachment* random = d.FindAttachment("AttachmentRandomLight");
    ASSERT_NE(random, nullptr);
    EXPECT_EQ(random->Variants.size(), 2u);
    // An attachment with variants is exempt: only one without any must have a model and a positive
    // scale of its own.
    for (const Attachment* attachment : d.Attachments)
        if (attachment->Variants.empty())
        {
            EXPECT_FALSE(attachment->ModelName.empty()) << attachment->GetEntryName();
            EXPECT_GT(attachment->Scale, 0.0f) << attachment->GetEntryName();
        }
    for (const BackgroundDefinition* background : d.Backgrounds)
    {
        EXPECT_FALSE(background->Texture.empty()) << background->GetEntryName();
        EXPECT_GT(background->Weight, 0.0f) << background->GetEntryName();
    }
    for (const Formation* formation : d.Formations)
        EXPECT_FALSE(formation->Offsets.empty()) << formation->GetEntryName();

    // The world settings name these modifiers; level modifiers carry translated name parts.
    for (const char* name :
         {"WorldModifierVerySlowPace", "WorldModifierSlowPace", "WorldModifierNormalPace",
          "WorldModifierFastPace", "WorldModifierVeryFastPace", "WorldModifierSlowNpcPace",
          "WorldModifierNormalNpcPace", "WorldModifierFastNpcPace", "WorldModifierDangerousMonsters",
          "WorldModifierLeadershipInvolvementMinimal", "WorldModifierLeadershipInvolvementLight",
          "WorldModifierLeadershipInvolvementMedium", "WorldModifierLeadershipInvolvementHeavy"})
    {
        const DatabaseEntry* entry = g_database->FindEntry(name);
        // Fatal, because the type check below needs an entry; the first absent name therefore ends
        // the whole test.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_EQ(DatabaseEntry::GetTypeId(entry), g_database->TypeIndex("WorldModifier")) << name;
    }
    const int type = g_database->TypeIndex("WorldModifier");
    for (DatabaseEntry* entry = g_database->FirstEntryOfType(type); entry;
         entry = g_database->NextEntryOfType(entry))
        for (const char* part : {"PrefixName", "SuffixName"})
        {
            // HasText takes the bare key, so the markers come off first. An empty part is
            // accepted, as a modifier may lack a prefix or a suffix.
            const std::string text = StripTextKeyMarkers(DatabaseEntry::GetString(entry, part));
            if (!text.empty())
            {
                EXPECT_TRUE(s_localization->HasText(text)) << entry->Name() << " " << part;
            }
        }
    EXPECT_FALSE(d.StartGameText.empty());
    // Equal lengths mean that an index valid in one list is valid in the other.
    EXPECT_EQ(d.KarmaNegativeQuestName.size(), d.KarmaNegativeQuestChance.size());
}
