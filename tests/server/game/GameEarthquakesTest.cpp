/*
 * Sets off earthquakes, noises, alarms, awards and faction peace on a live Game and checks what
 * comes out. QuakeWorld builds the scene for all but the faction test: a server, two levels, two
 * players with a connection each, and settings under which the first weakening cannot fail. A test
 * then changes single fields of g_gameData, calls Game methods and reads the result as lines
 * queued on a connection, as a count of entities by entry name, or through the createWorldQuest
 * hook. The constructor writes the settings itself, so a test can override them only after the
 * world stands.
 */
#include "server/ServerTestSupport.h"

#include "core/EnumNames.h"
#include "core/Strings.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/FactionSystem.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/entities/Hazard.h"
#include "server/player/Player.h"
#include "support/ScopedRandom.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using servertest::ScopedLevelTable;
using servertest::ScopedServer;

namespace
{
// The tests find these entries by name: the two stages through EarthquakeWeaknessHazardName, the
// penalty through HasStatusEffect, and BaseQuestAmbush as the entry handed to createWorldQuest.
// Renaming one here means changing the strings below as well.
const char* kQuakeContent = R"(
HazardStage1
{
	Type Object
}
HazardStage2
{
	Type Object
}
StatusEffectSurprisePenalty
{
	Type StatusEffect
	Duration 2
}
ArchetypeAmbusher
{
	Type MonsterArchetype
	CanBeHurt 1
	CanBeSpawned 1
	CanMove 1
	SpawnChance 1
}
MonsterAmbusher
{
	Type MonsterType
	Archetype ArchetypeAmbusher
	MinLevel 1
	MaxLevel 100
}
QuestAmbush
{
	Type Quest
	QuestType Ambush
	MinLevel 1
	DefaultMonsterArchetype ArchetypeAmbusher
	MinCount 2
	MaxCount 4
	MonsterStartDistance 30
}
BaseQuestAmbush
{
	Type Quest
	Base QuestAmbush
}
)";

// Ground of a fixed weakness stage.
class StageHazard : public Hazard
{
public:
    explicit StageHazard(float stage) : Hazard(nullptr), m_stage(stage) {}
    int GetSourceType() const override { return 0; }
    float GetSourceStrength() const override { return m_stage; }

private:
    float m_stage;
};

// A built level, two playing connections and earthquake settings where the first stage always takes.
struct QuakeWorld
{
    QuakeWorld() : server(kQuakeContent), levels(2), random(3)
    {
        saved = g_spawnSystem;
        g_spawnSystem = &spawn;
        Game& game = *server.game;
        game.CreateLevelStates(2);
        // Only level 0 gets a layout here. Level 1 has a state and a place in the table but
        // nothing built, which the last case of the step test relies on.
        servertest::GiveOpenLayout(levels.world.GetLevel(0));
        for (float x : {110.0f, 160.0f})
        {
            auto* player = new Player;
            player->position = WorldPos2(0, x, 50.0f);
            game.AddEntity(player, 0, false);
            // Connections are appended in step with the players, so Lines(0) belongs to the first
            // player and Lines(1) to the second. The id is read after AddEntity because the entity
            // gets it there.
            server.host.clients.emplace_back();
            server.host.clients.back().playerId = player->entityId;
        }
        GameData& d = *g_gameData;
        d.ScreenShakeEarthquakeMax = 1.0f;
        d.EarthquakeScreenShakeStrength = 0.6f;
        d.EarthquakeScreenShakeTime = 2.0f;
        d.EarthquakeScreenShakeStrengthDistMult = 0.1f;
        d.EarthquakeScreenShakeTimeDistMult = 0.1f;
        d.EarthquakeStepDistance = 2.0f;
        d.EarthquakeMaxStrength = 10.0f;
        d.EarthquakeInitialWeakenChance = 100.0f; // times strength 10 over 100: always
        d.EarthquakeFurtherWeakenChance = 0.0f;
        d.EarthquakeMaxGroundWeakness = 2;
        // The three lists run in parallel: index 0 describes stage 1 with its hazard entry, level
        // and chance, index 1 stage 2. Their length matches EarthquakeMaxGroundWeakness.
        d.EarthquakeWeaknessHazardName = {"HazardStage1", "HazardStage2"};
        d.EarthquakeWeaknessHazardLevel = {1, 2};
        d.EarthquakeWeaknessHazardChance = {1.0f, 1.0f};
    }
    // The destructor body runs before the members go, so the global stops pointing at spawn while
    // spawn is still alive.
    ~QuakeWorld() { g_spawnSystem = saved; }

    // Walks the whole entity table over every level. Empty slots and entities without an entry are
    // passed over, while one pending deletion still counts as long as it holds its slot.
    int Count(const std::string& entryName) const
    {
        int n = 0;
        for (const EntitySlot& slot : server.game->entities)
            n += slot.entity && slot.entity->GetEntry() && slot.entity->GetEntry()->Name() == entryName ? 1 : 0;
        return n;
    }
    std::vector<std::string> Lines(int client) const { return server.host.clients[std::size_t(client)].QueuedLines(); }

    ScopedServer server;
    ScopedLevelTable levels;
    ScopedRandom random;
    SpawnSystem spawn;
    SpawnSystem* saved = nullptr;
};

const WorldPos2 kCentre(0, 100.0f, 50.0f);
} // namespace

TEST(GameEarthquakesTest, OnlyPlayersWithinReachShakeAndTheGroundWeakens)
{
    QuakeWorld world;
    world.server.game->Earthquake(kCentre, 5.0f); // reach 5 / 0.1 = 50: the first player at 10, the second at 60
    EXPECT_EQ(world.Lines(0), std::vector<std::string>{"shake 0.6 2.0"});
    EXPECT_TRUE(world.Lines(1).empty());
    EXPECT_GT(world.Count("HazardStage1"), 0);
    EXPECT_EQ(world.Count("HazardStage2"), 0); // the further chance is 0
}

TEST(GameEarthquakesTest, NoShakeCapShakesNobodyButStillWeakensAndAStepOfZeroPlacesNoPoint)
{
    {
        QuakeWorld world;
        g_gameData->ScreenShakeEarthquakeMax = 0.0f;
        world.server.game->Earthquake(kCentre, 5.0f);
        EXPECT_TRUE(world.Lines(0).empty());
        EXPECT_GT(world.Count("HazardStage1"), 0);
    }
    // Neither a zero nor a negative step may place a point, yet the shake line still goes out, so
    // this setting switches off the weakening only. Each pass builds a new world, whose
    // constructor sets the step back to 2 before it is overridden.
    for (float step : {0.0f, -1.0f})
    {
        QuakeWorld world;
        g_gameData->EarthquakeStepDistance = step;
        world.server.game->Earthquake(kCentre, 5.0f);
        EXPECT_EQ(world.Count("HazardStage1"), 0) << step;
        EXPECT_EQ(world.Lines(0).size(), 1u);
    }
    // A level whose layout is not built only shakes.
    QuakeWorld world;
    world.server.game->Earthquake(WorldPos2(1, 100.0f, 50.0f), 5.0f);
    EXPECT_EQ(world.Count("HazardStage1"), 0);
}

TEST(GameEarthquakesTest, WeakenedGroundGrowsAStageUntilTheHighest)
{
    QuakeWorld world;
    Game& game = *world.server.game;
    g_gameData->EarthquakeFurtherWeakenChance = 100.0f;
    // Stage 1 is below the highest stage of 2, so the old ground is marked for deletion and one
    // HazardStage2 appears. Stage 2 is already the highest: the ground stays and nothing is added.
    for (const auto& [stage, grows] : std::vector<std::pair<float, bool>>{{1.0f, true}, {2.0f, false}})
    {
        auto* ground = new Entity;
        ground->position = kCentre;
        ground->hazards.push_back(new StageHazard(stage));
        game.AddEntity(ground, 0, false);
        // Both passes share one world, so the stage 2 ground left by the first pass has to be
        // taken off the count.
        const int before = world.Count("HazardStage2");
        game.WeakenGround(ground, kCentre, kCentre, 5.0f);
        EXPECT_EQ(ground->IsDeletePending(), grows) << stage;
        EXPECT_EQ(world.Count("HazardStage2"), before + (grows ? 1 : 0)) << stage;
    }
    // Fresh ground beside existing weakness is left alone; out of reach nothing happens.
    const int stageOnes = world.Count("HazardStage1");
    game.WeakenGround(nullptr, kCentre, kCentre, 5.0f);
    // The point lies 80 from the centre, beyond the reach of 5 / 0.1 = 50.
    game.WeakenGround(nullptr, WorldPos2(0, 20.0f, 50.0f), kCentre, 5.0f);
    EXPECT_EQ(world.Count("HazardStage1"), stageOnes);
}

TEST(GameEarthquakesTest, HazardListsOfDifferentLengthsPairToTheShortestAndLogOnce)
{
    QuakeWorld world;
    g_gameData->EarthquakeWeaknessHazardLevel = {1};
    testing::internal::CaptureStderr();
    EXPECT_EQ(world.server.game->GetEarthquakeHazardCount(), 1);
    EXPECT_EQ(world.server.game->GetEarthquakeHazardCount(), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("EarthquakeWeaknessHazardLevel (1)"), std::string::npos) << log;
    // The inner search finds the first "differ" and the outer one starts a character later, so a
    // second message from the second call would be found here.
    EXPECT_EQ(log.find("differ", log.find("differ") + 1), std::string::npos) << log;
}

TEST(GameEarthquakesTest, ANoiseSurprisesItsMakerAndStartsAnAmbushOnlyOutsideTown)
{
    QuakeWorld world;
    Game& game = *world.server.game;
    world.levels.world.GetLevel(1)->area->TownLevel = true;
    g_gameData->NoiseAmbushChance = 1.0f;
    std::vector<std::string> created;
    // The hook stands in for quest creation and only notes the entry name, so the decision to
    // ambush is checked without spawning anything.
    game.createWorldQuest = [&created](const std::string& entry, Entity*) { created.push_back(entry); };
    for (int level : {1, 0})
    {
        Actor actor;
        actor.position = WorldPos2(level, 50.0f, 50.0f);
        game.MakeNoise(nullptr, &actor, 10.0f);
        EXPECT_TRUE(actor.HasStatusEffect("StatusEffectSurprisePenalty")) << level;
        actor.RemoveAllStatusEffects();
    }
    EXPECT_EQ(created, std::vector<std::string>{"BaseQuestAmbush"});
}

TEST(GameEarthquakesTest, AnAlarmBringsAnAmbushOnItsVictimByTheNoisesChanceOnlyOutsideTown)
{
    QuakeWorld world;
    Game& game = *world.server.game;
    world.levels.world.GetLevel(1)->area->TownLevel = true;
    std::vector<std::pair<std::string, Entity*>> created;
    game.createWorldQuest = [&created](const std::string& entry, Entity* about) { created.emplace_back(entry, about); };
    // Each false case changes one thing from the first: level 1 is a town at full chance, and
    // level 0 has a chance of 0. The penalty is expected in all three, so it depends on neither.
    const struct
    {
        int level;
        float chance;
        bool ambushed;
    } cases[] = {{0, 1.0f, true}, {1, 1.0f, false}, {0, 0.0f, false}};
    for (const auto& c : cases)
    {
        g_gameData->NoiseAmbushChance = c.chance;
        created.clear();
        Actor victim;
        victim.position = WorldPos2(c.level, 50.0f, 50.0f);
        game.RaiseAlarm(nullptr, &victim, 100.0f);
        EXPECT_TRUE(victim.HasStatusEffect("StatusEffectSurprisePenalty")) << c.level;
        if (c.ambushed)
            EXPECT_EQ(created, (std::vector<std::pair<std::string, Entity*>>{{"BaseQuestAmbush", &victim}}));
        else
            EXPECT_TRUE(created.empty()) << c.level << " " << c.chance;
        victim.RemoveAllStatusEffects();
    }
}

TEST(GameEarthquakesTest, ReputationLinesCarryTheirSignAndSharedMoneyIsSplitRoundingUp)
{
    QuakeWorld world;
    Game& game = *world.server.game;
    g_gameData->MaxReputationLevel = 10;
    for (Player* player : game.players)
    {
        player->SetStat(CharacterStat::ReputationPointsNeeded, 100000);
        player->SetStat(CharacterStat::Level, 5);
    }
    const int id = game.players[0]->entityId;
    game.GiveReputationToAllPlayers(1234, 5);
    EXPECT_EQ(world.Lines(0), std::vector<std::string>{FormatString("dmg %d +1,234$$rp$$", id)});
    // Queued lines pile up until cleared; without this the next check would see the +1,234 line as
    // well.
    world.server.host.clients[0].commands.Clear();
    game.GiveReputationToAllPlayers(-56, 5);
    EXPECT_EQ(world.Lines(0), std::vector<std::string>{FormatString("dmg %d -56$$rp$$", id)});

    // The third player joins without a connection and still takes a share: 100 over 3 is 33.3,
    // rounded up to 34 each. With 990 in hand that would make 1024, so the cap of 1000 holds. The
    // shared total grows by 100 * 0.5 = 50.
    game.AddEntity(new Player, 0, false);
    g_gameData->ShouldSplitGold = true;
    g_gameData->MaxMoney = 1000;
    g_gameData->EconomicPointsMult = 0.5f;
    game.players[2]->SetStat(CharacterStat::Money, 990);
    game.AddEconomicPoints(100);
    EXPECT_EQ(game.players[0]->GetStat(CharacterStat::Money), 34);
    EXPECT_EQ(game.players[1]->GetStat(CharacterStat::Money), 34);
    EXPECT_EQ(game.players[2]->GetStat(CharacterStat::Money), 1000); // capped
    EXPECT_FLOAT_EQ(game.economicPoints, 50.0f);
}

TEST(GameEarthquakesTest, EndingHostilityClearsBothMarksAndNeedsAHostileRecord)
{
    ScopedServer server;
    FactionSystem factions;
    FactionSystem* saved = g_factionSystem;
    g_factionSystem = &factions;
    MonsterArchetype wolves;
    wolves.FactionName = "Wolves";
    MonsterType wolf, bandit, nameless;
    wolf.Archetype = &wolves; // the archetype's faction stands in for the type's own
    bandit.FactionName = "Bandits";
    Game& game = *server.game;
    EXPECT_FALSE(game.EndFactionHostility(&wolf, &bandit)); // no hostile record
    // Hostility is recorded per direction, so both marks are set and one call must clear the pair.
    factions.SetHostile("Wolves", "Bandits", true);
    factions.SetHostile("Bandits", "Wolves", true);
    // Without a faction on the type or on an archetype there is no record to end. The refusal must
    // also leave the wolves' marks alone, as the next call still finds them.
    EXPECT_FALSE(game.EndFactionHostility(&wolf, &nameless));
    EXPECT_TRUE(game.EndFactionHostility(&wolf, &bandit));
    EXPECT_FALSE(factions.IsHostile("Wolves", "Bandits"));
    EXPECT_FALSE(factions.IsHostile("Bandits", "Wolves"));
    EXPECT_FALSE(game.EndFactionHostility(&wolf, &bandit));
    g_factionSystem = saved;
}

TEST(GameEarthquakesTest, ANoisesAmbushFallsOnTheSurprisedNearThePlayersAndNowhereElse)
{
    QuakeWorld world;
    Game& game = *world.server.game;
    g_gameData->LoadMonsters();
    // No createWorldQuest hook is set in this test, so a chance of 1 leads to a real quest that
    // places its own monsters.
    g_gameData->NoiseAmbushChance = 1.0f;
    g_gameData->OnScreenDistance = 500.0f;
    world.levels.world.minMonsterLevel = 1;
    world.levels.world.maxMonsterLevel = 5;
    const auto ambushers = [&world]() { return world.Count("MonsterAmbusher"); };
    // Far from both players (level 1 is no town here): no monster comes, and no quest stays.
    {
        auto* alone = new Actor;
        alone->position = WorldPos2(1, 900.0f, 900.0f);
        game.AddEntity(alone, 0, false);
        testing::internal::CaptureStdout();
        game.MakeNoise(nullptr, alone, 10.0f);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(ambushers(), 0);
    }
    auto* surprised = new Actor;
    surprised->position = WorldPos2(0, 50.0f, 50.0f);
    game.AddEntity(surprised, 0, false);
    testing::internal::CaptureStdout();
    game.MakeNoise(nullptr, surprised, 10.0f);
    const std::string log = testing::internal::GetCapturedStdout();
    int near = 0;
    // dynamic_cast gives null for an empty slot as well as for other kinds of entity, so one check
    // filters both. Distance then keeps only monsters that landed within 100 of the surprised
    // actor.
    for (const EntitySlot& slot : game.entities)
        if (const auto* monster = dynamic_cast<const Actor*>(slot.entity);
            monster && monster->GetEntry() && monster->GetEntry()->Name() == "MonsterAmbusher" &&
            WorldPos2::Distance(monster->position, surprised->position) < 100.0f)
            ++near;
    EXPECT_GE(near, 1) << log;
}
