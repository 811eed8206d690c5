// The texts that name monsters and entities: rank colours, levels and rank words, names with their
// titles, and a station's build progress.
#include "client/EntityClient.h"
#include "client/player/PlayerTestSupport.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"

#include <gtest/gtest.h>

namespace
{
// The rows fix three rules: a level of 0 leaves out the level text, nameOnly leaves out the level,
// and the rank word comes only where the name is not shown. Ranks 1 and 2 share the champion word,
// 3 and 4 the elite one.
TEST(GameClientEntityTextsTest, MonsterLevelTextsByRankNameAndLevel)
{
    playertest::PlayerEnvironment env;
    // The colours are indexed by rank. Only rank 3 gets one here, so only its rows expect the
    // ^c003 prefix.
    g_gameData->MonsterColor[3] = "^c003";
    const struct
    {
        int rank;
        bool nameOnly, showName, showLevel;
        int level;
        const char* expected;
    } cases[] = {
        {0, false, true, true, 4, "Wolf $$LevelAbrev$$ 4"},
        {0, false, true, true, 0, "Wolf"},
        {0, true, true, true, 4, "Wolf"},
        {3, false, true, false, 4, "^c003Wolf"},
        {0, false, false, true, 4, "$$LevelAbrev$$ 4"},
        {1, false, false, true, 4, "$$LevelAbrev$$ 4 $$Champion$$"},
        {2, false, false, true, 0, "$$Champion$$"},
        {3, false, false, true, 7, "^c003$$LevelAbrev$$ 7 $$Elite$$"},
        {4, false, false, true, 0, "$$Elite$$"},
        {5, false, false, true, 2, "$$LevelAbrev$$ 2 $$Unique$$"},
        {5, false, false, false, 2, ""},
        {5, true, false, true, 2, ""},
    };
    for (const auto& test : cases)
    {
        std::string text;
        g_gameClient->GetMonsterLevelText(text, test.rank, nullptr, "Wolf", test.nameOnly, test.showName,
                                          test.showLevel, test.level, false);
        EXPECT_EQ(text, test.expected) << test.rank << " " << test.level;
    }
}

// The percentage follows from the model's place in the type's list: Base2 is second of three, and
// 2 / (3 + 1) gives 50%. The last stage therefore reads 75%, and a model not in the list adds
// nothing.
TEST(GameClientEntityTextsTest, AStationShowsHowFarItsBuildingHasGone)
{
    playertest::PlayerEnvironment env;
    MonsterArchetype station;
    station.Starbase = true;
    MonsterType type;
    type.BuildingModelName = {"Base1", "Base2", "Base3"};
    EntityClient* entity = env.AddEntity(5, 0, 0, 1);
    entity->archetype = &station;
    entity->monsterType = &type;
    const struct
    {
        // The match ignores case and a leading folder, as Models/base2 and BASE3 show.
        const char* model;
        const char* expected;
    } cases[] = {{"Base1", " (25%)"}, {"Models/base2", " (50%)"}, {"BASE3", " (75%)"}, {"Tower", ""}};
    for (const auto& test : cases)
    {
        entity->modelName = test.model;
        // Starting from a filled string shows that the progress is appended and the caller's text
        // kept.
        std::string text = "Outpost";
        g_gameClient->GetBuildProgressText(entity, text);
        EXPECT_EQ(text, std::string("Outpost") + test.expected) << test.model;
    }
    // Base1 gave 25% above, so the empty result now comes from the Starbase flag alone.
    station.Starbase = false;
    entity->modelName = "Base1";
    std::string text;
    g_gameClient->GetBuildProgressText(entity, text);
    EXPECT_EQ(text, "") << "not a station";
    // The entity points at locals that are destroyed before env, which was declared first, so the
    // pointers are cleared while both still exist.
    entity->archetype = nullptr;
    entity->monsterType = nullptr;
}

TEST(GameClientEntityTextsTest, NamesTakeTheOwnNameAGhostMarkAndTheArchetypesTitle)
{
    playertest::PlayerEnvironment env;
    EntityClient* entity = env.AddTyped(6, "Goblin", 0, 0, 1);
    MonsterArchetype archetype;
    entity->archetype = &archetype;
    entity->monsterType = nullptr;
    // The lambda captures by reference, so each call sees the archetype flags as they are at that
    // moment.
    auto name = [&](bool withName, bool withTitle) {
        std::string text;
        g_gameClient->GetEntityNameText(entity, text, withName, withTitle, false);
        return text;
    };
    entity->displayName = "Grub";
    EXPECT_EQ(name(true, false), "Grub");
    archetype.NpcRenegade = true;
    archetype.NpcThief = true;
    EXPECT_EQ(name(true, true), "Grub $$TheRenegade$$") << "the renegade comes first";
    archetype.NpcRenegade = false;
    // The thief flag is still set from above and shows once the renegade flag is gone. The title
    // keeps its leading space even without a name.
    EXPECT_EQ(name(false, true), " $$TheThief$$");
    // The thief flag stays on here too, which proves that the ghost mark replaces the title.
    archetype.NpcGhost = true;
    EXPECT_EQ(name(true, true), "Grub$$NPCsGhost$$") << "a ghost has no title";
    entity->archetype = nullptr;
    std::string none;
    // A null entity is accepted and leaves the text empty, even with every option on.
    g_gameClient->GetEntityNameText(nullptr, none, true, true, true);
    EXPECT_EQ(none, "");
}
} // namespace
