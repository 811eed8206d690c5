// The game data over the build's own packed starter content.
#include "gamedata/StarterGameData.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Strings.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "gamedata/Hull.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterAttributes.h"
#include "gamedata/MonsterType.h"
#include "gamedata/NpcChat.h"
#include "gamedata/Personality.h"
#include "gamedata/PlanetType.h"
#include "gamedata/QuestDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>

namespace
{
// Adds nothing of its own: the loaded content, its log and the record of keys read come from the
// base fixture. Tests that plant errors do so in a copy or in a database of their own, so the
// loaded content stays as it was.
class StarterContentTest : public StarterGameDataTest
{
};

// Names (lower case) that more than one entry of the database has. An entry that overrides or adds
// to its namesake is meant to stand beside it.
std::vector<std::string> DuplicateEntryNames(const Database& database)
{
    // Collects entries that override or add to an entry of the same name. One that overrides an
    // entry of a different name is not collected and still counts as a namesake of others.
    std::set<const DatabaseEntry*> joiners;
    // This pass has to finish before the counting starts, because an entry may come up before the
    // one whose list names it.
    for (const DatabaseEntry* entry : database.Entries())
        for (const auto* list : {&entry->OverridingEntries(), &entry->AddingEntries()})
            for (const DatabaseEntry* other : *list)
                if (CompareNoCase(other->Name(), entry->Name()) == 0)
                    joiners.insert(other);
    // The map is ordered by name, so the result comes out sorted and can be compared with a fixed
    // list.
    std::map<std::string, int> counts;
    for (const DatabaseEntry* entry : database.Entries())
        if (!joiners.count(entry))
        {
            // Lower case makes names that differ only in case fall together, and it is also the
            // form in which they are reported.
            std::string name = entry->Name();
            ToLower(name);
            ++counts[name];
        }
    std::vector<std::string> out;
    for (const auto& [name, count] : counts)
        if (count > 1)
            out.push_back(name);
    return out;
}

// The entry's own keys that are not among the keys read (lower case).
std::vector<std::string> UnreadKeys(const DatabaseEntry& entry, const std::set<std::string>& read)
{
    std::vector<std::string> out;
    for (const DatabaseField& field : entry.Fields())
    {
        std::string key = field.key;
        ToLower(key);
        // The lookup uses the lower-case key, but the result keeps the spelling of the data so
        // that it can be searched for there. A repeated key is reported once for each spelling.
        if (!read.count(key) && std::find(out.begin(), out.end(), field.key) == out.end())
            out.push_back(field.key);
    }
    return out;
}
} // namespace

TEST_F(StarterContentTest, NoTwoEntriesShareAName)
{
    // Comparing with an empty list, rather than checking for emptiness, makes a failure print the
    // names concerned.
    EXPECT_EQ(DuplicateEntryNames(*g_database), std::vector<std::string>{});
    EXPECT_EQ(s_log->find("second entry named"), std::string::npos) << *s_log;

    // The check sees a name repeated across files in any case.
    Database planted;
    // QuestPlague and questplague count as 2 of one name and must be reported. The second Old
    // overrides the first, so it is left out of the count and Old stays at 1.
    planted.LoadText(1, "one.gdb", 0, -1, "QuestPlague { }\nQuestBoss { }\n");
    planted.LoadText(2, "two.gdb", 0, -1, "questplague { }\nOld { }\nOld overrides Old { }\n");
    EXPECT_EQ(DuplicateEntryNames(planted), std::vector<std::string>{"questplague"});
}

TEST_F(StarterContentTest, EveryGameSystemKeyIsRead)
{
    // A misspelt key reads as 0 without a word: nothing may be in the entry that no reader asks for.
    const DatabaseEntry* entry = g_gameData->GameSystemEntry;
    // Stops the test here, as the entry is dereferenced below.
    ASSERT_NE(entry, nullptr);
    // The game client reads its music and its own sounds itself (GameClient::LoadGameSystem), the
    // player covenant mirror its covenant sounds, the player client its installing sounds, and the
    // interface its controls' sounds (ui/), in programs this one does not link.
    std::set<std::string> read = *s_gameSystemKeysRead;
    // These keys must be written in lower case: UnreadKeys lowers the key from the entry before
    // looking it up, so a capital letter here would never match.
    for (const char* key : {"thememusicname", "musicfadetime", "soundnameitempickup", "soundnameinvalidaction",
                            "soundnameuiselect", "soundnameuihover", "soundnamenewhelptopic",
                            "soundnametreatyrequest", "soundnametauntmessage", "soundnamedeclaredwar",
                            "soundnamewongame", "soundnamelostgame", "soundnamecovenanteliminated",
                            "soundnameachievementunlocked",
                            "soundnamefootstepgrass", "soundnamefootstepdirt", "soundnamefootstepwood",
                            "soundnamefootstepstone", "soundnamecomponentinstalling", "soundnamecomponentinstalled"})
        read.insert(key);
    EXPECT_EQ(UnreadKeys(*entry, read), std::vector<std::string>{});

    // The misspelt key goes into a copy, so the loaded entry is not changed. Finding it shows that
    // the check above is able to fail.
    DatabaseEntry planted = *entry;
    DatabaseEntry::AddField(&planted, "GridSzie", "1");
    EXPECT_EQ(UnreadKeys(planted, read), std::vector<std::string>{"GridSzie"});
}

// A player's click reaches a door only when the door offers itself to be operated.
TEST_F(StarterContentTest, EveryDoorCanBeOperatedByAClick)
{
    // Counting the doors keeps the test from passing with nothing checked, as it would if no entry
    // had the type name "Door".
    int doors = 0;
    for (const DatabaseEntry* entry : g_database->Entries())
        if (g_database->TypeName(DatabaseEntry::GetTypeId(entry)) == "Door")
        {
            ++doors;
            EXPECT_TRUE(DatabaseEntry::GetBool(entry, "ToggleUsableObject")) << entry->Name();
            EXPECT_FALSE(DatabaseEntry::GetBool(entry, "UseOnlyWhenSolid")) << entry->Name(); // an open door shuts
        }
    EXPECT_GE(doors, 6);
}

TEST_F(StarterContentTest, GameSystemListsNameRealEntries)
{
    const GameData& d = *g_gameData;
    // Fill rule: a flask filled at the well becomes a flask of water.
    const DatabaseEntry* well = g_database->FindEntry("ObjectWell");
    ASSERT_NE(well, nullptr);
    EXPECT_TRUE(DatabaseEntry::GetBool(g_database->FindEntry("ItemFlaskEmpty"), "CanBeFilled"));
    // Starts at a value the call should not give, so that finding 0 afterwards shows it was really
    // written.
    float removeChance = -1.0f;
    const DatabaseEntry* full = d.FindFillTarget(well, 1, removeChance);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->Name(), "ItemFlaskOfWater");
    EXPECT_EQ(removeChance, 0.0f);

    // Planet chest: a chest entry, no status effect needed, a text that translates.
    std::string chest, effect, text;
    float chance = 0.0f;
    d.GetPlanetChest(0, chest, effect, text, chance);
    const DatabaseEntry* chestEntry = g_database->FindEntry(chest);
    ASSERT_NE(chestEntry, nullptr) << chest;
    EXPECT_EQ(g_database->TypeName(DatabaseEntry::GetTypeId(chestEntry)), "Chest");
    EXPECT_EQ(effect, "");
    EXPECT_GT(chance, 0.0f);
    std::u16string shown;
    // The text must have a place for the finder's name. A missing "%s" would make the cuts below
    // meaningless, so the test ends there.
    const size_t name = text.find("%s");
    ASSERT_NE(name, std::string::npos) << text;
    // The name goes in before the translation, as an argument of the text key. The + 2 skips the
    // two characters of "%s".
    g_localization->TranslateToWide(text.substr(0, name) + "Mira" + text.substr(name + 2), shown);
    EXPECT_EQ(Narrow(shown), "Mira has found a cache hidden on this planet.");

    // One earthquake hazard per weakness stage, and none for a stage beyond them.
    for (int stage = 1; stage <= d.EarthquakeMaxGroundWeakness; ++stage)
    {
        const std::string hazard = d.PickEarthquakeHazard(stage);
        EXPECT_NE(g_database->FindEntry(hazard), nullptr) << stage << " " << hazard;
    }
    EXPECT_EQ(d.PickEarthquakeHazard(d.EarthquakeMaxGroundWeakness + 1), "");

    // Persistent quests are quests.
    ASSERT_FALSE(d.PersistentQuest.empty());
    for (const std::string& quest : d.PersistentQuest)
    {
        const DatabaseEntry* entry = g_database->FindEntry(quest);
        ASSERT_NE(entry, nullptr) << quest;
        EXPECT_EQ(g_database->TypeName(DatabaseEntry::GetTypeId(entry)), "Quest") << quest;
    }
}

TEST_F(StarterContentTest, LoadsWithoutMisspeltNamesOrMismatches)
{
    const std::string& log = *s_log;
    // An absent optional key may log its empty name; a name that is there must be known.
    const std::regex unknownName("Unknown [A-Za-z]+ name [^\\n]+");
    EXPECT_FALSE(std::regex_search(log, unknownName)) << log;
    EXPECT_EQ(log.find("don't match"), std::string::npos) << log;
    EXPECT_EQ(log.find("Couldn't find"), std::string::npos) << log;
    // Needs a search of its own: this message has "type" where the pattern above expects "name".
    EXPECT_EQ(log.find("Unknown monster type"), std::string::npos) << log;
    EXPECT_EQ(log.find(" is 0; "), std::string::npos) << log; // no divisor missing
}

TEST_F(StarterContentTest, EveryListHasEntries)
{
    const GameData& d = *g_gameData;
    // Tied to the exact text in the content, so changing the version there means changing it here
    // too.
    EXPECT_EQ(d.Version, "0.924");
    EXPECT_TRUE(d.UsesSaveGames);
    // Each size is paired with a label, so that a failure names the empty list instead of showing
    // just a 0.
    const std::pair<const char*, std::size_t> lists[] = {
        {"skills", d.Skills.size()},
        {"skill trees", d.SkillTrees.size()},
        {"hulls", d.Hulls.size()},
        {"classes", d.CharacterClasses.size()},
        {"attachments", d.Attachments.size()},
        {"NPC chats", d.NpcChats.size()},
        {"planet types", d.PlanetTypes.size()},
        {"quests", d.QuestDefinitions.size()},
        {"personalities", d.Personalities.size()},
        {"activities", d.Activities.size()},
        {"crimes", d.Crimes.size()},
        {"backgrounds", d.Backgrounds.size()},
        {"magic modifiers", d.MagicModifiers.size()},
        {"formations", d.Formations.size()},
        {"monster archetypes", d.MonsterArchetypes.size()},
        {"monster attributes", d.MonsterAttributesByClass.size()},
        {"monster types", d.MonsterTypes.size()},
        {"covenant definitions", d.CovenantDefinitions.size()},
        {"covenant traits", d.CovenantTraits.size()},
    };
    for (const auto& [name, size] : lists)
        EXPECT_GT(size, 0u) << name;
    EXPECT_NE(d.JobActivity, nullptr);
    // A list can have entries that all carry a chance of 0. A total above 0 shows that at least
    // one of them can come up.
    EXPECT_GT(d.TotalRandomQuestChance, 0.0f);
    EXPECT_GT(d.TotalPersonalitySpawnChance, 0.0f);
}

TEST_F(StarterContentTest, ConstantsAreSetForARealGame)
{
    const GameData& d = *g_gameData;
    for (int level = 0; level < DifficultyConstants::kWorldLevels; ++level)
    {
        EXPECT_GT(d.DifficultyDamageMult[level], 0.0f) << level;
        EXPECT_GT(d.DifficultyHealthMult[level], 0.0f) << level;
        // Start and end may be equal: a world level with a single monster level is accepted.
        EXPECT_GE(d.DifficultyMonsterLevelEnd[level], d.DifficultyMonsterLevelStart[level]) << level;
    }
    // Has a loop of its own because this table is sized by the covenant levels and not by the
    // world levels above.
    for (int level = 0; level < DifficultyConstants::kCovenantLevels; ++level)
        EXPECT_GT(d.DifficultyTimeMult[level], 0.0f) << level;
    EXPECT_GT(d.TileSize, 0.0f);
    EXPECT_GT(d.GridSize, 0.0f);
    EXPECT_GT(d.GridCellsPerTile, 0);
    EXPECT_GT(d.BlocksPerLevel, 0);
    // Font 0 is left out; from 1 upwards every font must have a name.
    for (int font = 1; font < FontConstants::kFonts; ++font)
        EXPECT_FALSE(d.GetFontName(font).empty()) << font;
    for (const std::string& code : d.ItemColor)
        EXPECT_NE(code, "^c146");
    float armorShare = 0.0f;
    for (float share : d.BalanceArmorPiecePercent)
        armorShare += share;
    // The pieces share out one whole set of armor, so their parts must add up to 1. The tolerance
    // allows for rounding in the float sum.
    EXPECT_NEAR(armorShare, 1.0f, 1e-4f);
}

TEST_F(StarterContentTest, NamedEntriesAndCaseRules)
{
    const GameData& d = *g_gameData;
    ASSERT_NE(d.FindCharacterClass("ClassPlayer"), nullptr);
    EXPECT_EQ(d.FindCharacterClass("classplayer"), d.FindCharacterClass("ClassPlayer")); // any case
    const CharacterClass* generic = d.FindCharacterClass("ClassMonsterGeneric");
    ASSERT_NE(generic, nullptr);
    // The index kept by the game data has to be that of the class found by name, as attributes are
    // looked up by class index.
    EXPECT_EQ(d.GetGenericMonsterClassIndex(), generic->ClassIndex);
    EXPECT_NE(g_database->FindEntry("ClanPlayer"), nullptr);
    EXPECT_NE(d.FindCovenantDefinitionByEntry(g_database->FindEntry("ClanPlayer")), nullptr);
    EXPECT_NE(g_database->FindEntry("WorldOpeningScreen"), nullptr);

    const MonsterType* first = d.MonsterTypes.front();
    const std::string name = first->Entry->Name();
    std::string upper = name;
    for (char& c : upper)
        c = char(toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(d.FindMonsterType(upper), first); // name hash, any case
    const MonsterArchetype* archetype = d.MonsterArchetypes.front();
    EXPECT_EQ(d.FindMonsterArchetype(archetype->Entry->Name()), archetype);
    std::string lowerArchetype = archetype->Entry->Name();
    for (char& c : lowerArchetype)
        c = char(tolower(static_cast<unsigned char>(c)));
    // Archetypes are matched by exact spelling, unlike classes and monster types. The check relies
    // on the first archetype having a capital letter in its name.
    EXPECT_EQ(d.FindMonsterArchetype(lowerArchetype), nullptr); // exact
}

TEST_F(StarterContentTest, VariantGenerationRunsOnce)
{
    // The base name, a dash and the variant make up the name of a generated entry. Finding these
    // two shows that generation already ran during the load.
    ASSERT_NE(g_database->FindEntry("ItemSword-Fine"), nullptr);
    ASSERT_NE(g_database->FindEntry("ItemRingOfKings-Legendary"), nullptr);
    const std::size_t count = g_database->Entries().size();
    g_gameData->CreateItemVariantEntries();
    // A second run must notice the variants that exist and add none; otherwise each further call
    // would fill the database with duplicates.
    EXPECT_EQ(g_database->Entries().size(), count);
}

namespace
{
// A text key of the content has its English text.
bool Translated(const std::string& text)
{
    // The markers come off first because the lookup is by the bare key.
    return g_localization->HasText(StripTextKeyMarkers(text));
}
} // namespace

TEST_F(StarterContentTest, CreaturesChatsAndPersonalitiesArePlayable)
{
    const GameData& d = *g_gameData;
    // Every class of monster and archetype the game asks for by kind.
    for (const char* name : {"ArchetypeArcher", "ArchetypeCaster", "Zombie", "ArchetypeBoss"})
        EXPECT_NE(d.FindMonsterArchetype(name), nullptr) << name;
    EXPECT_TRUE(d.FindMonsterArchetype("Zombie")->Zombie);
    EXPECT_TRUE(d.FindMonsterArchetype("ArchetypeBoss")->CanBeBoss);
    // An archetype without monster types could not be turned into an actual monster, so each one
    // needs at least one.
    for (const MonsterArchetype* archetype : d.MonsterArchetypes)
    {
        EXPECT_FALSE(archetype->MonsterTypes.empty()) << archetype->Name;
        EXPECT_GT(archetype->AttackTime, 0.0f) << archetype->Name;
        // Each fighting class has attributes of its own; only NPC classes fall back.
        const MonsterAttributes* attributes = d.GetMonsterAttributes(archetype->ClassIndex);
        // Ends the whole test at the first class without attributes, because the checks after it
        // dereference the pointer.
        ASSERT_NE(attributes, nullptr) << archetype->Name;
        // Compares the same attribute at 10 and at 1, so a table that stays flat fails as well as
        // an empty one.
        EXPECT_GT(attributes->GetAttribute(0, 10), attributes->GetAttribute(0, 1)) << archetype->Name;
        if (!archetype->Npc)
        {
            EXPECT_NE(attributes->Entry, g_database->FindEntry("MonsterAttributesNpcBase")) << archetype->Name;
        }
    }
    for (const MonsterType* type : d.MonsterTypes)
    {
        EXPECT_LE(type->MinLevel, type->MaxLevel) << type->Entry->Name();
        EXPECT_GE(type->MinLevel, 1) << type->Entry->Name();
        // Rarities are ordered: from this value upwards a type is unique, and it must then lead to
        // an ordinary type.
        if (type->Rarity >= MonsterType::kFirstUniqueRarity)
        {
            EXPECT_NE(type->GetNonUniqueType(), nullptr) << type->Entry->Name();
        }
    }

    for (const NpcChat* chat : d.NpcChats)
    {
        EXPECT_GE(chat->ChatText.size(), 2u) << chat->GetEntryName();
        EXPECT_GT(chat->GetWeight(), 0.0f) << chat->GetEntryName();
        // The levels must differ here, whereas a monster type above may have the same minimum and
        // maximum.
        EXPECT_LT(chat->MinLevel, chat->MaxLevel) << chat->GetEntryName();
        for (const std::string& line : chat->ChatText)
            EXPECT_TRUE(Translated(line)) << line;
    }
    for (const Personality* personality : d.Personalities)
    {
        const std::string name = personality->GetEntryName();
        EXPECT_TRUE(Translated(personality->GetDisplayName())) << name;
        EXPECT_FALSE(personality->NpcChats.empty()) << name;
        // "MonsterName" names archetypes, every one of them known.
        for (const DatabaseEntry* monster : personality->Monsters)
        {
            // A name that matched no entry shows up as null in the list, and the next line would
            // dereference it.
            ASSERT_NE(monster, nullptr) << name;
            EXPECT_NE(d.FindMonsterArchetype(monster->Name()), nullptr) << name << " " << monster->Name();
        }
        for (const DatabaseEntry* activity : personality->ModifiedActivities)
            EXPECT_NE(activity, nullptr) << name;
    }
}

TEST_F(StarterContentTest, HullsPlanetsAndQuestsArePlayable)
{
    const GameData& d = *g_gameData;
    for (const Hull* hull : d.Hulls)
    {
        EXPECT_GT(hull->CountSlotsForItemType(ItemSlotType::None, nullptr, false), 0) << hull->Name;
        EXPECT_GT(hull->BaseStructure, 0) << hull->Name;
    }
    // Ties the upgrade to the order of the list: the hull after the first must be the one the
    // first names as its next.
    EXPECT_EQ(d.Hulls.front()->GetNextHull(), d.Hulls[1]); // an upgrade path

    for (const PlanetType* planet : d.PlanetTypes)
    {
        EXPECT_TRUE(Translated(planet->Name)) << planet->GetEntryName();
        // The two outputs are added because a planet type may produce just one of them; one that
        // yields neither fails.
        EXPECT_GT(planet->GetMineralsProduced(1, 10) + planet->GetTechnologyProduced(1, 10), 0.0f)
            << planet->GetEntryName();
        // An empty name means that the planet does not degrade further. Any other name must be
        // that of a known planet type.
        EXPECT_TRUE(planet->DegradePlanetType.empty() || d.FindPlanetType(planet->DegradePlanetType))
            << planet->GetEntryName();
        std::string sized;
        planet->GetSizeTypeName(2, sized);
        // The text is a key that may be followed by arguments from "~<" on, and the key alone is
        // looked up. Without arguments find returns npos, and substr then takes the whole text.
        EXPECT_TRUE(Translated(sized.substr(0, sized.find("~<")))) << sized;
    }

    for (int type : {QuestType::Boss, QuestType::KillMonsters, QuestType::MonsterQuestItem, QuestType::LevelQuestItem,
                     QuestType::RescueNpc, QuestType::ClearLevel, QuestType::Delivery})
    {
        const QuestDefinition* quest = d.FindQuestDefinitionByType(type);
        ASSERT_NE(quest, nullptr) << QuestTypeToName(type);
        // Having a definition is not enough: with a chance of 0 this kind of quest would never be
        // drawn at random.
        EXPECT_GT(quest->RandomQuestChance, 0.0f) << QuestTypeToName(type);
        EXPECT_TRUE(Translated(quest->TitleText)) << QuestTypeToName(type);
        EXPECT_TRUE(Translated(quest->Text)) << QuestTypeToName(type);
        // A quest without default archetypes passes, but any that it names must exist in exactly
        // this spelling.
        for (const std::string& archetype : quest->DefaultMonsterArchetype)
            EXPECT_NE(d.FindMonsterArchetype(archetype), nullptr) << archetype;
    }
}
