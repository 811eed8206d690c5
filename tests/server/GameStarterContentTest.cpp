/*
 * Loads the starter content into real Game, WorldModifier, NpcChat and WeatherSettings objects and
 * checks that names in the data lead to existing entries, texts and usable numbers. Several tests
 * catch stderr while the content is read, because the loaders report bad names there and carry on.
 * Where g_game is set it points at a local Game, so it is cleared before that Game is destroyed.
 * Text lookups on marked strings first go through StripTextKeyMarkers, since HasText wants the
 * bare key.
 */
#include "gamedata/StarterGameData.h"

#include "content/DatabaseEntry.h"
#include "core/TextKeys.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/NpcChat.h"
#include "server/game/Weather.h"
#include "server/game/WorldModifier.h"
#include "server/ServerTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GameStarterContentTest : public StarterGameDataTest
{
};

TEST_F(GameStarterContentTest, TheStarterSettingsAndObjectsReadCleanly)
{
    servertest::ScopedServerClasses classes;
    // The capture spans the whole life of the Game, from constructor to destructor, which is why
    // the Game sits in its own block and the log is read after it.
    testing::internal::CaptureStderr();
    {
        Game game;
        g_game = &game;
        // No start positions: the computer covenants settle the rival towns.
        EXPECT_TRUE(game.covenantPositions.empty());
        EXPECT_EQ(game.pedestalOffsets.size(), 4u);
        for (int i = 0; i < 2; ++i)
            EXPECT_NE(g_database->FindEntry(game.GetBeginningQuestName(i)), nullptr) << i;
        for (const std::string& name : game.NpcType)
            EXPECT_NE(NpcTypeFromName(name), NpcType::None) << name;
        // These lists are read side by side, with entry i of each describing the same NPC type, so
        // a list of another length would leave some type without its value. The quest and item
        // effect lists below pair up in the same way.
        EXPECT_EQ(game.NpcChance.size(), game.NpcType.size());
        EXPECT_EQ(game.NpcNeedsHouse.size(), game.NpcType.size());
        EXPECT_EQ(game.QuestChance.size(), game.QuestThreshold.size());
        EXPECT_EQ(game.ItemEffectModifier.size(), game.ItemEffectItemSlot.size());
        for (const DatabaseEntry* entry : game.ItemEffectModifier)
            EXPECT_NE(entry, nullptr);
        for (const DatabaseEntry* entry : game.ItemEffectStatusEffect)
            EXPECT_NE(entry, nullptr);
        EXPECT_GT(game.GetIdentifyTime(5, 1), game.GetIdentifyTime(1, 1));
        // The threshold has to be a fraction above 0 and at most 1.
        EXPECT_GT(game.PurgeEntitiesThreshold, 0.0f);
        EXPECT_LE(game.PurgeEntitiesThreshold, 1.0f);

        for (const char* name : {"ObjectShrine", "ObjectWisp"})
        {
            Entity* object = new Entity;
            object->SetEntryByName(name);
            EXPECT_FALSE(object->modelName.empty()) << name;
            // A negative result means the game did not take the object. The test does not delete
            // it, since the game holds it from here on.
            EXPECT_GE(game.AddEntity(object, 0, false), 0);
        }
        g_game = nullptr;
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("Unknown"), std::string::npos) << log;
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
}

TEST_F(GameStarterContentTest, TheStarterWorldModifiersDrawAndTellTheirNames)
{
    servertest::ScopedServerClasses classes;
    const int type = g_database->TypeIndex("WorldModifier");
    int drawable = 0, secret = 0, extraDraw = 0, incompatible = 0;
    testing::internal::CaptureStderr();
    for (DatabaseEntry* entry = g_database->FirstEntryOfType(type); entry; entry = g_database->NextEntryOfType(entry))
    {
        WorldModifier* modifier = WorldModifier::CreateFromEntry(entry);
        // Each entry is built, so that bad data reaches the captured log, but only those with a
        // nonzero World value can be drawn and need a chance and a name text.
        if (DatabaseEntry::GetInt(entry, "World") != 0)
        {
            ++drawable;
            EXPECT_GT(DatabaseEntry::GetFloat(entry, "SpawnChance"), 0.0f) << entry->Name();
            const std::string name = StripTextKeyMarkers(DatabaseEntry::GetString(entry, "Name"));
            EXPECT_TRUE(s_localization->HasText(name)) << entry->Name();
            secret += modifier->Secret ? 1 : 0;
            extraDraw += modifier->NumModifiersChange != 0 ? 1 : 0;
            for (const std::string& other : modifier->IncompatibleModifier)
            {
                WorldModifier* partner = WorldModifier::CreateFromEntry(FindWorldModifierEntry(other));
                ASSERT_NE(partner, nullptr) << other;
                // The question is put to the partner, not to the modifier whose list is being
                // walked. A pair that excludes each other is met once from each side and so counts
                // 2.
                incompatible += partner->IsCompatibleWith(modifier) ? 0 : 1;
                delete partner;
            }
        }
        delete modifier;
    }
    EXPECT_GE(drawable, 3);
    EXPECT_GE(secret, 1);
    EXPECT_GE(extraDraw, 1);
    EXPECT_GE(incompatible, 2); // each side of the pair names the other
    for (const char* key : {"KnownWorldModifiers", "NoKnownWorldModifiers", "StartGameText"})
        EXPECT_TRUE(s_localization->HasText(key)) << key;

    Game game;
    g_game = &game;
    std::vector<WorldModifier*> list;
    // The draw depends on chance, so it is repeated; each result must reach the configured minimum
    // and hold only modifiers that are not tied to a level.
    for (int i = 0; i < 20; ++i)
    {
        ChooseWorldModifiers(list, nullptr, 100);
        EXPECT_GE(int(list.size()), g_gameData->MinWorldModifiers);
        for (const WorldModifier* modifier : list)
            EXPECT_EQ(modifier->levelIndex, -1);
    }
    // The chosen modifiers stay with the caller, unlike those that AddSettingWorldModifiers puts
    // into the game's own list.
    for (WorldModifier* modifier : list)
        delete modifier;
    game.AddSettingWorldModifiers(WorldModifierSettings{});
    EXPECT_EQ(game.worldModifiers.size(), 3u); // normal pace, normal NPC pace, medium leadership
    g_game = nullptr;
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("Mismatched"), std::string::npos) << log;
    EXPECT_EQ(log.find("doesn't match"), std::string::npos) << log;
}

TEST_F(GameStarterContentTest, TownsfolkIntroduceThemselvesAndKeepGossip)
{
    const MonsterType* villager = g_gameData->FindMonsterType("MonsterVillager");
    ASSERT_NE(villager, nullptr);
    ASSERT_NE(villager->Archetype, nullptr);
    // A villager can have an intro of its own besides the one from its archetype, and both must
    // lead to a text.
    for (const std::string& intro : std::vector<std::string>{villager->IntroText, villager->Archetype->IntroText})
        EXPECT_TRUE(s_localization->HasText(StripTextKeyMarkers(intro))) << intro;
    int events = 0;
    for (const NpcChat* chat : villager->Archetype->NpcChats)
    {
        EXPECT_FALSE(chat->DialogType.empty()) << chat->GetEntryName();
        ASSERT_FALSE(chat->ChatText.empty()) << chat->GetEntryName();
        for (const std::string& text : chat->ChatText)
            EXPECT_TRUE(s_localization->HasText(StripTextKeyMarkers(text))) << text;
        // A chat that is not normal is tied to an event, and with a chance or time limit of 0 it
        // could never be heard.
        if (!chat->IsNormal)
        {
            ++events;
            EXPECT_GT(chat->DynamicChance, 0.0f) << chat->GetEntryName();
            EXPECT_GT(chat->DynamicTimeLimit, 0.0f) << chat->GetEntryName();
        }
    }
    EXPECT_GE(events, 3);
}

TEST_F(GameStarterContentTest, EveryTownSlotHasItsCharacterAndTheNamedPiecesExist)
{
    servertest::ScopedServerClasses classes;
    Game game;
    g_game = &game;
    ASSERT_EQ(game.GetTownNpcSlotCount(), int(game.NpcType.size()));
    for (int slot = 0; slot < game.GetTownNpcSlotCount(); ++slot)
    {
        const int type = game.GetTownNpcSlotType(slot);
        // A slot is filled only if a single monster type meets all the conditions: an archetype
        // that is an NPC of the slot's type, no reputation needed, and a title with a text. The
        // archetype pointer is tested first because some monsters may have none.
        bool found = false;
        for (const MonsterType* monster : g_gameData->MonsterTypes)
            found = found || (monster->Archetype && monster->Archetype->Npc && monster->Archetype->NpcType == type &&
                              monster->MinReputationLevel <= 0 &&
                              s_localization->HasText(StripTextKeyMarkers(monster->NpcTitle)));
        EXPECT_TRUE(found) << game.NpcType[std::size_t(slot)];
    }
    for (const char* name : {"EnhancementTownNpc", "StatusEffectSurprisePenalty", "ArchetypeAvatarGood",
                             "ArchetypeAvatarEvil", "BaseQuestAmbush", "ObjectEnvFire"})
        EXPECT_NE(g_database->FindEntry(name), nullptr) << name;
    EXPECT_TRUE(DatabaseEntry::GetBool(g_database->FindEntry("ObjectEnvFire"), "EnvironmentFire"));

    // One ground hazard per weakness stage, its hazard value the stage.
    ASSERT_EQ(game.GetEarthquakeHazardCount(), g_gameData->EarthquakeMaxGroundWeakness);
    for (int i = 0; i < game.GetEarthquakeHazardCount(); ++i)
    {
        Entity ground;
        ground.SetEntryByName(g_gameData->EarthquakeWeaknessHazardName[std::size_t(i)]);
        EXPECT_FLOAT_EQ(ground.GetHazardValue(), float(g_gameData->EarthquakeWeaknessHazardLevel[std::size_t(i)]));
    }

    // The beginning chain: every link has its solved bit, and the chain ends.
    int links = 0;
    // The limit of 10 ends the walk if the links ever form a circle; such a chain would then fail
    // the count of 2. An empty NextQuest leaves the loop before it is looked up as an entry.
    for (const DatabaseEntry* link = g_database->FindEntry(game.GetBeginningQuestName(0)); link && links < 10;
         link = g_database->FindEntry(DatabaseEntry::GetString(link, "NextQuest")))
    {
        ++links;
        // The -1 passed as the default makes a missing bit distinguishable from bit 0.
        EXPECT_NE(DatabaseEntry::GetInt(link, "QuestSolvedBit", -1), -1) << link->Name();
        if (DatabaseEntry::GetString(link, "NextQuest").empty())
            break;
    }
    EXPECT_EQ(links, 2);

    for (const char* key : {"SecretFound", "SuperSecretFound", "FoundIllusion", "FoundSecretIllusion", "LevelExplored",
                            "LevelCleared", "SpecialLevel", "HouseRebuilt", "HouseRebuiltBuilder", "AvatarSpawned",
                            "ScorePrint", "rp", "GateIsBlockedUprising", "GateIsBlockedUnique", "CantMoveItemHere",
                            "AlreadyUsingExclusiveItemGroup", "EnhancementTownNpcName", "SurprisePenaltyName"})
        EXPECT_TRUE(s_localization->HasText(key)) << key;
    g_game = nullptr;
}

TEST_F(GameStarterContentTest, StormsHaveTheirSettingsCreaturesAndTexts)
{
    servertest::ScopedServerClasses classes;
    Game game;
    const WeatherSettings& s = game.weather->settings;
    EXPECT_GT(s.MaxTotalWindSpeed, 0.0f);
    EXPECT_GT(s.MaxFronts, 0);
    // The list of fronts has its full size as soon as the Game is built, whether or not any front
    // is active.
    EXPECT_EQ(int(game.weather->fronts.size()), s.MaxFronts);
    EXPECT_GT(s.FrontChance, 0.0f);
    EXPECT_GT(s.FogChance, 0.0f);
    EXPECT_GT(s.BaseRealLightningChance, 0.0f);
    EXPECT_GT(s.BaseTornadoChance, 0.0f);
    EXPECT_LE(s.MinFrontStartTime, s.MaxFrontStartTime);
    EXPECT_NE(g_gameData->FindMonsterType("MonsterTornado"), nullptr);
    for (const char* name : {"TrapIce", "TrapWater", "ProjWeatherLightningBolt", "ProjTornadoNatural"})
        EXPECT_NE(g_database->FindEntry(name), nullptr) << name;

    // The wild areas draw fronts; the forest keeps birds.
    for (const char* name : {"AreaForest", "AreaPlains", "AreaHills", "AreaMarsh"})
    {
        AreaDefinition area;
        area.ReadDatabase(g_database->FindEntry(name));
        // Both values must be above 0, since a chance without intensity, or the reverse, would
        // leave the area without weather.
        EXPECT_GT(area.WeatherChance, 0.0f) << name;
        EXPECT_GT(area.WeatherIntensityMult, 0.0f) << name;
    }
    AreaDefinition forest;
    forest.ReadDatabase(g_database->FindEntry("AreaForest"));
    // An empty list would let the loop below pass without checking anything, so it ends the test
    // here.
    ASSERT_FALSE(forest.AmbientObjects.empty());
    for (const DatabaseEntry* entry : forest.AmbientObjectEntries)
        EXPECT_NE(entry, nullptr);

    // Each key is checked with EXPECT and printed on failure, so one run names all the missing
    // texts.
    for (const char* key : {"TornadoWarning", "CantAffordGate", "CantAffordGateBind", "XBoundToJumpGateY",
                            "UsedTeleportStoneMale", "UsedTeleportStoneFemale", "XWanderingRecruitHasDied",
                            "XHasDied", "XWasKilledByY", "XWaskilledByAY", "PlayerXHasDied", "PlayerXWasKilledByY",
                            "PlayerXWaskilledByAY", "DontHavePackageForX", "StatueInXHonor"})
        EXPECT_TRUE(s_localization->HasText(key)) << key;
}
