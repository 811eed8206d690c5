// The covenants, traits, crimes, player classes, monsters, quests and personalities of the build's
// own packed starter content: they load cleanly and give a playable game.
#include "gamedata/StarterGameData.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/CovenantTrait.h"
#include "gamedata/Crime.h"
#include "gamedata/DiplomacyTexts.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace
{
// Tests on top of the starter data fixture that also need random picks. The loaded data is reached
// through the globals g_gameData and g_database, and s_log holds the text that the load wrote.
class CovenantContentTest : public StarterGameDataTest
{
protected:
    void SetUp() override
    {
        // Picks that draw through g_random use this test's own generator. The fixed seed on stream
        // 0 is set again before each test, so a result doesn't depend on which tests ran earlier.
        g_random = &random;
        random.Seed(0, 2024u);
    }
    // The generator is a member and dies with the fixture object, so the global must not keep
    // pointing at it.
    void TearDown() override { g_random = nullptr; }

    // Goes from name to database entry and from entry to definition. The result can be null, so a
    // test asserts on it before reading a field.
    static const CovenantDefinition* Definition(const char* name)
    {
        return g_gameData->FindCovenantDefinitionByEntry(g_database->FindEntry(name));
    }

    Random random;
};

// Every key of the source translation files of the starter language.
std::set<std::string> TranslationKeys()
{
    // A set, so a key that stands in several files is kept once and a later count is either 0 or
    // 1.
    std::set<std::string> keys;
    // Reads the source tree rather than the packed content, so the test needs that folder at run
    // time. The iterator throws if the folder is missing.
    const std::filesystem::path folder = std::filesystem::path(LIFESTONE_SOURCE_DIR) / "Assets/Loc/English";
    for (const auto& file : std::filesystem::directory_iterator(folder))
    {
        if (file.path().extension() != ".trn")
            continue;
        std::ifstream in(file.path());
        std::string line;
        // A line gives a key unless it is empty or starts with a slash or a space. The key ends
        // before the first space: "Strength Raw power" gives "Strength". Without a space, find
        // returns npos and substr takes the whole line.
        while (std::getline(in, line))
            if (!line.empty() && line[0] != '/' && line[0] != ' ')
                keys.insert(line.substr(0, line.find(' ')));
    }
    return keys;
}
} // namespace

TEST_F(CovenantContentTest, CovenantKindsLoadCleanlyWithInheritance)
{
    // Bad keys and unequal paired lists don't stop a load, they only leave a line in the log, so
    // the log has to be searched. The whole log is printed on a failure.
    EXPECT_EQ(s_log->find("is not a covenant setting"), std::string::npos) << *s_log;
    EXPECT_EQ(s_log->find("don't match"), std::string::npos) << *s_log;
    ASSERT_GE(g_gameData->CovenantDefinitions.size(), 2u);
    const CovenantDefinition* player = Definition("ClanPlayer");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->CanStart);
    EXPECT_EQ(player->RelationForAlliance, 85.0f); // from the common base
    EXPECT_EQ(player->MaxWarTime.days, 1);
    const CovenantDefinition* raiders = Definition("CovenantRaiders");
    ASSERT_NE(raiders, nullptr);
    // Compares the whole vector, so the order of the traits counts as well as their names.
    EXPECT_EQ(raiders->Trait, (std::vector<std::string>{"TraitWarlike", "TraitGreedy"}));
    EXPECT_EQ(raiders->RelationForAlliance, 101.0f); // the bandits never ally
    // The other kind is given by its definition index, not its name, hence the extra lookup.
    EXPECT_EQ(raiders->GetStartingRelationTo(g_gameData->FindCovenantDefinitionIndex("CovenantBandits")), 70.0f);

    // Checks in this loop are expectations, not assertions, so one bad covenant doesn't hide the
    // faults of the next. The entry name in each message tells them apart.
    for (const CovenantDefinition* d : g_gameData->CovenantDefinitions)
    {
        const std::string name = d->GetEntryName();
        EXPECT_FALSE(d->Name.empty()) << name;
        EXPECT_NE(d->Color, ColorType::None) << name;
        EXPECT_FALSE(d->MonsterTypes.empty()) << name;
        EXPECT_FALSE(d->MoodName.empty()) << name;
        EXPECT_GT(d->GetStartNumRecruits(1), 0) << name;
        EXPECT_GT(d->GetStarbaseCost(2, true), 0) << name;
        // Traits are stored as plain names, so a misspelt one only shows when it is looked up.
        for (const std::string& trait : d->Trait)
            EXPECT_NE(g_gameData->FindCovenantTrait(trait), nullptr) << name << " " << trait;
        // Pointers to the four lists avoid copying them. A covenant may leave a list empty, but a
        // quest it does name must lead to a quest definition.
        for (const auto* quests : {&d->RandomQuestName, &d->WarQuestName, &d->LeadershipQuestName, &d->ImprovementQuestName})
            for (const std::string& quest : *quests)
                EXPECT_NE(g_gameData->FindQuestDefinitionByEntry(g_database->FindEntry(quest)), nullptr) << name << quest;
        // An item name that can't be found stays in the list as null, so a null here means a wrong
        // name in the content.
        for (const DatabaseEntry* item : d->BaseStartItem)
            EXPECT_NE(item, nullptr) << name;
        // Eleven relations, 0 to 100. Steps of 10 are exact in float, so the end value is really
        // reached.
        for (float relation = 0.0f; relation <= 100.0f; relation += 10.0f)
        {
            EXPECT_LE(d->GetDemandChance(relation), 100.0f);
            // The unclamped chances stay chances over the whole range (up to float rounding at the ends).
            for (float chance : {d->GetInfluenceRumorChance(relation), d->GetPositiveRumorChance(relation),
                                 d->GetNegativeRumorChance(relation), d->GetPropagandaChance(relation),
                                 d->GetEspionageChance(relation), d->GetSabotageChance(relation)})
                EXPECT_TRUE(chance > -1e-3f && chance < 100.001f) << name << " " << relation;
        }
        // The pick gives an empty string for an empty list and also when all weights are 0, so
        // this asks for at least one quest that can be drawn.
        EXPECT_FALSE(d->PickLeadershipQuest().empty()) << name;
    }
}

TEST_F(CovenantContentTest, EveryCovenantAnswersEveryResponse)
{
    for (const CovenantDefinition* d : g_gameData->CovenantDefinitions)
    {
        // A fresh covenant that has only its kind set, so the texts must be found without any
        // other state.
        CovenantBase covenant;
        covenant.SetDefinitionIndex(d->DefinitionIndex);
        // Starts at OfferBlank, so response values below it are not asked for. A response added
        // before the count is covered without a change here.
        for (int response = CovenantResponse::OfferBlank; response < kCovenantResponseCount; ++response)
            EXPECT_FALSE(GetDiplomacyText(&covenant, response, "Hateful").empty())
                << d->GetEntryName() << " " << CovenantResponseName(response);
        EXPECT_FALSE(GetCovenantTextWithFallback(&covenant, "ComplainStatement", "Calm").empty());
        // The colour code is five characters long, so its last occurrence must start five before
        // the end. In "Ab^c145", of size 7, it is found at 2.
        EXPECT_EQ(CovenantBase::GetColoredName(&covenant).rfind("^c145"), CovenantBase::GetColoredName(&covenant).size() - 5);
    }
}

TEST_F(CovenantContentTest, TraitsAndCrimes)
{
    ASSERT_GE(g_gameData->CovenantTraits.size(), 3u);
    int conflicting = 0;
    for (const CovenantTrait* trait : g_gameData->CovenantTraits)
        if (trait->ConflictingTrait)
        {
            // The conflict is stored as a database entry, so it is turned back into a trait by
            // name. The assertion stops the test before a null trait is read.
            const CovenantTrait* other = g_gameData->FindCovenantTrait(trait->ConflictingTrait->Name());
            ASSERT_NE(other, nullptr) << trait->GetEntryName();
            EXPECT_EQ(other->ConflictingTrait, trait->GetEntry()) << trait->GetEntryName(); // both ways
            EXPECT_TRUE(ConflictsWithTraits({other}, trait));
            ++conflicting;
        }
    // Both sides of a conflict are counted, so one mutual pair already makes 2.
    EXPECT_GE(conflicting, 2);
    ASSERT_GE(g_gameData->Crimes.size(), 3u);
    for (const Crime* crime : g_gameData->Crimes)
    {
        EXPECT_FALSE(crime->Text.empty()) << crime->GetEntryName();
        // The change is added as a signed value: a crime has to lower the reputation with its
        // victim, so 0 is a failure too.
        EXPECT_LT(crime->VictimReputationChange, 0.0f) << crime->GetEntryName();
        EXPECT_GT(crime->FineMult, 0.0f) << crime->GetEntryName();
    }
}

TEST_F(CovenantContentTest, PlayerClassesDifferFromTheReference)
{
    const DatabaseEntry* reference = g_database->FindEntry("ClassPlayer");
    ASSERT_NE(reference, nullptr);
    for (const char* name : {"ClassWarrior", "ClassRanger", "ClassMage"})
    {
        const CharacterClass* characterClass = g_gameData->FindCharacterClass(name);
        ASSERT_NE(characterClass, nullptr) << name;
        EXPECT_EQ(characterClass->BaseClassIndex, g_gameData->FindCharacterClass("ClassPlayer")->ClassIndex);
        // This marker stands for "no bonus" in the text, so finding it would mean that the class
        // is no different from ClassPlayer.
        EXPECT_EQ(characterClass->GetBonusText(reference).find("$$ClassBonusNone$$"), std::string::npos) << name;
        EXPECT_GT(characterClass->GetHealthFromVitality(characterClass->GetBaseAttribute(2), 0.0f), 0) << name;
        EXPECT_FALSE(characterClass->SkillTrees.empty()) << name;
    }
    // One requirement that is allowed and one that is refused, so an answer that is the same for
    // all classes and items can't pass both lines.
    EXPECT_TRUE(g_gameData->FindCharacterClass("ClassRanger")->AllowsItemRequirement(ItemRequirement::WeaponBow));
    EXPECT_FALSE(g_gameData->FindCharacterClass("ClassMage")->AllowsItemRequirement(ItemRequirement::ArmorPlate));
}

TEST_F(CovenantContentTest, SelectionsHaveRealChoices)
{
    const GameData& d = *g_gameData;
    for (int level = 1; level <= 30; ++level)
    {
        EXPECT_GE(d.CountSpawnableMonsterTypesForLevel(level), 2) << level;
        // n counts only the types that fit this level, so its valid range changes with the level
        // and is asked for again each time.
        for (int n = 0; n < d.CountSpawnableMonsterTypesForLevel(level); ++n)
        {
            const MonsterType* type = d.GetSpawnableMonsterTypeForLevel(level, n);
            EXPECT_LT(type->Rarity, MonsterType::kFirstUniqueRarity) << type->Entry->Name();
            EXPECT_FALSE(type->Archetype->Npc) << type->Entry->Name();
        }
    }
    std::vector<MonsterType*> guards;
    d.CollectSpawnableMonsterTypes(guards, SelectionFormulas::kSpawnGuards, 1, 50);
    EXPECT_GE(guards.size(), 2u);
    std::set<const DatabaseEntry*> variants;
    // The arguments stay the same, so different variants can only come from the draws. The set
    // keeps each one once, and two entries prove a real choice.
    for (int i = 0; i < 30; ++i)
        variants.insert(d.PickQuestVariant(g_database->FindEntry("QuestKillMonsters"), 20, nullptr));
    EXPECT_GE(variants.size(), 2u);
    EXPECT_NE(d.PickRandomEvent({}, {}, 0.0f, false, false), nullptr);
    EXPECT_NE(d.PickRandomQuest({}, {}, 0.0f), nullptr);
    EXPECT_NE(d.PickCompatiblePersonality({}), nullptr);
    EXPECT_NE(d.PickFearfulPersonality(d.FindMonsterType("MonsterWolf")->Archetype), nullptr);
    EXPECT_NE(d.PickHatefulPersonality(d.FindMonsterType("MonsterZombie")->Archetype), nullptr);
}

TEST_F(CovenantContentTest, TheTextKeysOfTreatiesRoutesAndClassesAreTranslated)
{
    const std::set<std::string> keys = TranslationKeys();
    std::vector<std::string> needed = {"ClassBonus", "ClassBonusNone", "Strength", "Dexterity", "Vitality",
                                       "Intelligence", "Spirit", "Captain", "DamageMultPerStr", "DefensePerDex",
                                       "HealthPerVit", "PowerPerInt", "PowerRegenPerInt", "AttackPerSpr"};
    // Keys are built from the enum names, so a new treaty kind fails here until it has a text. The
    // kind named "War" needs "TreatyWar".
    for (int kind = 0; kind < kCovenantTreatyCount; ++kind)
        needed.push_back("Treaty" + CovenantTreatyName(kind));
    // Only these four kinds are required to have a description as well.
    for (const char* kind : {"Peace", "NonAggressionPact", "MutualProtectionPact", "Alliance"})
        needed.push_back(std::string("Treaty") + kind + "Desc");
    for (int size = 0; size < kTradeRouteCount; ++size)
    {
        needed.push_back("TradeRoute" + TradeRouteName(size));
        needed.push_back("TradeRouteDesc" + TradeRouteName(size));
    }
    for (const std::string& key : needed)
        EXPECT_EQ(keys.count(key), 1u) << key;
}
