// The gate and area lists of the travel and covenant forms, and the level statistics they show.
#include "client/CovenantClient.h"
#include "client/QuestClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/PlayerTestSupport.h"
#include "core/UserVarSystem.h"
#include "gamedata/QuestDefinition.h"
#include "world/World.h"
#include "world/area/AreaDefinition.h"
#include "world/level/Level.h"
#include "world/level/LevelLayout.h"

#include <gtest/gtest.h>

namespace
{
// A four-level world with a gate to each level, built so that every list has something to leave
// out: a town, a sub-level and an undiscovered gate. The covenant, weather and quest tests reuse
// it.
struct GateLists : ::testing::Test
{
    GateLists()
    {
        town.TownLevel = true;
        // Two by two gives the four blocks per level that blockReached below and the burnt cells
        // in the statistics test are sized for.
        g_gameData->BlocksPerLevelX = g_gameData->BlocksPerLevelY = 2;
        // 0 a town, 1 a sub-level, 2 and 3 plain levels; 2 has its four blocks laid out.
        for (int i = 0; i < 4; ++i)
        {
            auto* level = new Level;
            level->name = FormatString("L%d", i);
            world.levels.push_back(level);
        }
        world.levelCount = 4;
        world.levels[0]->area = &town;
        world.levels[1]->isSubLevel = true;
        auto* layout = new LevelLayout;
        layout->generated = true;
        layout->blockReached.assign(4, true);
        world.levels[2]->layout = layout;
        g_world = &world;
        // Gates 0 to 2 are known and gate 3 is not; that is where "3(off)" in the expected lists
        // comes from.
        for (int level : {0, 1, 2, 3})
            c.player.knownGates->Set(level, world.difficulty, level != 3);
        g_gameData->MaxRecruits = 4;
        c.client.m_playerCovenant = new PlayerCovenantClient;
        // The player's own covenant is number 0, so covenants 1 to 3 in the friends test are other
        // people's.
        c.client.m_playerCovenant->index = 0;
    }
    ~GateLists() override
    {
        delete c.client.m_playerCovenant;
        c.client.m_playerCovenant = nullptr;
        // Members are destroyed in reverse order, world before c, so the global is cleared here,
        // before the connected player is torn down without a world behind it.
        g_world = nullptr;
    }
    std::vector<ListProviderEntry> List(const char* name)
    {
        std::vector<ListProviderEntry> out;
        c.env.commands.GetList(out, name);
        return out;
    }
    // Flattens a list to its values, marking disabled entries: levels 2 and 3 with 3 disabled give
    // "2 3(off) ". A blank follows each entry, the last included, so expected strings end in one.
    static std::string Values(const std::vector<ListProviderEntry>& entries)
    {
        std::string values;
        for (const ListProviderEntry& e : entries)
            values += e.value + (e.enabled ? "" : "(off)") + " ";
        return values;
    }

    playertest::ConnectedPlayer c;
    AreaDefinition town;
    World world;
};
} // namespace

// The full list keeps unknown gate 3 but disables it, while the discovered list drops it. Hunting
// leaves out town 0 and sub-level 1; adventure leaves out the town but keeps the sub-level.
TEST_F(GateLists, EachListKeepsTheGatesItsFormMayUse)
{
    EXPECT_EQ(Values(List("getGateListAll")), "0 1 2 3(off) ");
    EXPECT_EQ(Values(List("getGateListDiscoveredOnly")), "0 1 2 ");
    EXPECT_EQ(Values(List("getHuntingAreaList")), "2 ") << "no town, no sub-level";
    EXPECT_EQ(Values(List("getAdventureAreaList")), "1 2 ");
    EXPECT_TRUE(c.player.IsGateKnown(1));
    EXPECT_FALSE(c.player.IsGateKnown(3));
    // This is 4 although gate 3 was set as not known, so the count can't be read as the number of
    // discovered gates.
    EXPECT_EQ(c.player.GetKnownGateCount(), 4);
}

// An ally's home is listed as 1000 plus its level, so home level 3 becomes 1003 and can't be
// confused with gate 3 itself.
TEST_F(GateLists, GoodFriendsHomesFollowUnderTheirLevelPlus1000)
{
    g_gameClient->m_covenantCount = 4;
    g_gameClient->AddCovenantClient(3);
    const struct
    {
        // States 7 and 8 put a home in the list and state 6 doesn't: 1002 is missing even in the
        // first check, where the player stands in level 3 and not in level 2.
        int covenant, home, state;
    } covenants[] = {{1, 3, 7}, {2, 2, 6}, {3, 0, 8}};
    for (const auto& k : covenants)
    {
        g_gameClient->GetCovenant(k.covenant)->home = WorldPos2(k.home, 0.0f, 0.0f);
        c.client.m_playerCovenant->SetRelationState(k.covenant, k.state);
    }
    c.player.position.cell = 3;
    EXPECT_EQ(Values(List("getGateListAll")), "0 1 2 3(off) 1000 ")
        << "the first ally's home is where the player stands";
    // Moving the player to level 2 brings back 1003. It comes before 1000 because homes follow the
    // order of the covenants, not of the levels, and it is enabled although gate 3 is off.
    c.player.position.cell = 2;
    EXPECT_EQ(Values(List("getGateListAll")), "0 1 2 3(off) 1003 1000 ");
    EXPECT_EQ(Values(List("getHuntingAreaList")), "2 1003 ") << "no town home either";
}

TEST_F(GateLists, BurntBlocksLowerTheGatherersChances)
{
    std::string whole, half;
    c.player.AppendHuntingStatistics(2, whole);
    EXPECT_EQ(whole, "$$FoodGatherTypeHunting$$: 100.0%\n$$FoodGatherTypeForaging$$: 100.0%\n"
                     "$$FoodGatherTypeFishing$$: 100.0%\n$$FoodGatherTypeTrapping$$: 100.0%\n");
    // Two of the four blocks are burnt, a fraction of 0.5, so the chances below drop from 100% to
    // 100 * (1 - 0.5) = 50%.
    g_gameClient->SetBurntCells(2, {true, false, true, false});
    EXPECT_FLOAT_EQ(g_gameClient->GetBurntFraction(2), 0.5f);
    // Both calls append to the same string, so the expected text holds the four food lines
    // followed by the two potion lines.
    c.player.AppendHuntingStatistics(2, half);
    c.player.AppendPotionStatistics(2, half);
    EXPECT_EQ(half, "$$FoodGatherTypeHunting$$: 50.0%\n$$FoodGatherTypeForaging$$: 50.0%\n"
                    "$$FoodGatherTypeFishing$$: 50.0%\n$$FoodGatherTypeTrapping$$: 50.0%\n"
                    "$$PotionGatherTypeHealth$$: 50.0%\n$$PotionGatherTypeMana$$: 50.0%\n");
    std::string outside;
    // The world has no level 40; nothing counts as burnt there and the chances stay whole.
    c.player.AppendPotionStatistics(40, outside);
    EXPECT_EQ(outside, "$$PotionGatherTypeHealth$$: 100.0%\n$$PotionGatherTypeMana$$: 100.0%\n");
}

TEST_F(GateLists, AGameQuestInALevelMarksItsNameInTheListAndTheTags)
{
    QuestDefinition definition;
    auto quest = std::make_unique<QuestClient>();
    quest->definition = &definition;
    quest->level = 2;
    quest->targetLevel = 2;
    g_gameClient->SetQuest(0, std::move(quest));
    const std::vector<ListProviderEntry> gates = List("getGateListDiscoveredOnly");
    ASSERT_EQ(gates.size(), 3u);
    // Index 2 is level 2, since the discovered list is 0, 1, 2. The entry's text has a blank
    // between marker and name; the highlight text checked next joins the two without one.
    EXPECT_EQ(gates[2].text, "$$QuestTitlePlayerInQuestLevelDontHave$$ L2") << "a blank after the in-level marker";
    EXPECT_NE(gates[2].highlightText.find("$$AvailableQuestsIn$$ $$QuestTitlePlayerInQuestLevelDontHave$$L2:\n"),
              std::string::npos)
        << gates[2].highlightText;
    EXPECT_EQ(gates[1].text, "L1");
    std::string tags;
    c.player.AppendLevelTags(2, tags);
    EXPECT_EQ(tags, "$$QuestTitlePlayerInQuestLevelDontHave$$");
    tags.clear();
    // Level 3 has no quest, so nothing is appended.
    c.player.AppendLevelTags(3, tags);
    EXPECT_EQ(tags, "");
}

// The travel form's test of a gate the player may jump to: a known gate where some covenant stands, or
// the gate the player is bound to.
TEST_F(GateLists, AKnownGateIsUsableWithACovenantThereOrWhenBound)
{
    // Indexed by level: levels 2 and 3 have a covenant standing there, levels 0 and 1 have none.
    g_gameClient->m_state.covenantColors = {0, 0, 0b10, 0b1};
    const struct
    {
        int level, bound;
        // Level 2 is known and occupied, so it is usable. Level 1 is known but empty and needs the
        // binding. Level 3 is occupied, yet being unknown it stays unusable even when bound. Level
        // 7 is outside the world.
        bool usable;
    } cases[] = {{2, -1, true},  {0, -1, false}, {1, -1, false}, {1, 1, true},
                 {3, -1, false}, {3, 3, false},  {7, -1, false}};
    for (const auto& k : cases)
    {
        c.player.boundJumpGateLevel = k.bound;
        EXPECT_EQ(g_gameClient->IsJumpGateUsable(k.level), k.usable) << k.level << " bound " << k.bound;
    }
}

// The weather's wind at the player: none while "r_wind" is off or the air is still, else weaker the
// stronger it blows.
TEST_F(GateLists, TheWindFactorFallsWithTheWindsStrength)
{
    UserVar* setting = c.env.vars.FindOrCreate("r_wind", "0");
    const struct
    {
        const char* on;
        // Strengths come from 3-4-5 triangles: (600, 800) blows at 1000 and gives 0.8, (-3000,
        // 4000) at 5000 and gives 0, which fits 1 - strength / 5000. Still air is a case of its
        // own, as that formula would give 1 for it.
        float x, y, factor;
    } cases[] = {{"0", 600.0f, 800.0f, 0.0f}, {"1", 0.0f, 0.0f, 0.0f}, {"1", 600.0f, 800.0f, 0.8f},
                 {"1", -3000.0f, 4000.0f, 0.0f}};
    for (const auto& k : cases)
    {
        setting->SetString(k.on);
        g_gameClient->m_state.windX = k.x;
        g_gameClient->m_state.windY = k.y;
        EXPECT_FLOAT_EQ(g_gameClient->GetWindStrengthFactor(), k.factor) << k.on << " " << k.x << " " << k.y;
    }
}
