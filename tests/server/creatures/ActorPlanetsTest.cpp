// Member planets as places: exploring, destruction and planet types.
#include "server/creatures/Actor.h"

#include "core/EventSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/PlanetType.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/PlayerCovenant.h"
#include "server/creatures/CreatureTestSupport.h"
#include "server/player/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Lush degrades to Bare, while Bare and Lone name nothing to degrade to. Lush and Bare each have a
// monster type of planet size 2, but none uses Lone, so a planet has no monster type to become
// when asked to change to it. The chests hold no more than their type, since the tests refer to
// them by name.
const char* kPlanets = R"(
PlanetTypeLush
{
	Type PlanetType
	Name Lush
	MaxPopulationMult 2
	DegradePlanetType PlanetTypeBare
}
PlanetTypeBare
{
	Type PlanetType
	Name Bare
	MaxPopulationMult 1
}
PlanetTypeLone
{
	Type PlanetType
	Name Lone
	MaxPopulationMult 0.5
}
MonsterPlanetLush
{
	Type MonsterType
	Name "Lush World"
	Archetype ArchetypeTest
	PlanetType PlanetTypeLush
	PlanetSize 2
}
MonsterPlanetBare
{
	Type MonsterType
	Name "Bare World"
	Archetype ArchetypeTest
	PlanetType PlanetTypeBare
	PlanetSize 2
}
ChestAlways
{
	Type Chest
}
ChestSometimes
{
	Type Chest
}
)";

// An arena with these planets and a player at the origin. A client is tied to the player by entity
// id, so that what the game tells the player can be read back as message keys.
struct Planets : creaturetest::BehaviorArena
{
    Planets() : BehaviorArena(kPlanets)
    {
        player = AddPlayer(0.0f, 0.0f);
        c.server.host.clients.emplace_back();
        c.server.host.clients.back().playerId = player->entityId;
    }
    // Returns only the keys of messages that came since the previous call. A test that checks
    // several keys of one step must therefore keep the result, as a second call would come back
    // without them.
    std::vector<std::string> Keys()
    {
        return servertest::MsgKeys(FreshLines());
    }
    static bool Has(const std::vector<std::string>& keys, const std::string& key)
    {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
    Player* player = nullptr;
};
} // namespace

TEST(ActorPlanetsTest, AnUnexploredPlanetIsExploredOnceAndAnExploredOneDoesNothing)
{
    Planets p;
    // With a default curve the scan takes no time, so TryUse explores the planet within the call.
    // The end of this test sets a base of 2 to get the timed form.
    p.c.server.game->planetScanTime = LevelDifferenceCurve{};
    Actor* planet = p.Add("MonsterPlanetLush", 10.0f, 10.0f);
    ASSERT_TRUE(planet->HasRecruitData());
    planet->flags |= Actor::kUnexploredFlag;
    planet->TryUse(p.player);
    EXPECT_FALSE(planet->flags & Actor::kUnexploredFlag);
    EXPECT_EQ(p.Keys(), std::vector<std::string>{"DiscoveredPlanet"});
    planet->TryUse(p.player);
    planet->Use(p.player, p.player);
    EXPECT_TRUE(p.Keys().empty());
    // Without a player nothing is explored.
    planet->flags |= Actor::kUnexploredFlag;
    // The flag was set again by hand, so it is the absence of a user, not an earlier exploration,
    // that leaves it standing.
    planet->Use(nullptr, nullptr);
    EXPECT_TRUE(planet->flags & Actor::kUnexploredFlag);
    // A scan time for its level makes exploring a timed use of the player's.
    p.c.server.game->planetScanTime.base = 2.0f;
    planet->TryUse(p.player);
    EXPECT_TRUE(planet->flags & Actor::kUnexploredFlag);
    // Exploring now waits in a pending UseEntity event of the player's, which is why the planet
    // still counts as unexplored on the line above.
    EXPECT_NE(p.c.server.game->FindPendingEvent(g_eventSystem->FindEvent("UseEntity"), p.player), nullptr);
}

TEST(ActorPlanetsTest, ACertainChestLetsTheSearchGoOnAndAChanceOneThatIsFoundEndsIt)
{
    Planets p;
    GameData& d = *g_gameData;
    // These lists run in parallel: index 1 pairs ChestSometimes with a chance of 0.3. Keep their
    // order in step when adding a chest.
    d.PlanetChestName = {"ChestAlways", "ChestSometimes"};
    d.PlanetChestRequiredStatusEffect = {"", ""};
    d.PlanetChestChance = {1.0f, 0.3f};
    d.PlanetChestText = {"ChestFound"}; // the second's text is past the end: empty, no message
    for (int i = 0; i < 20; ++i)
    {
        // Exploring works once per planet, so every try gets a new one, 20 units further along:
        // try 3 stands at x = 70.
        Actor* planet = p.Add("MonsterPlanetLush", 10.0f + float(i) * 20.0f, 10.0f);
        planet->flags |= Actor::kUnexploredFlag;
        planet->Use(p.player, p.player);
        const std::vector<std::string> keys = p.Keys();
        // A chest of chance 1 is always found, and never stops what follows.
        EXPECT_TRUE(Planets::Has(keys, "ChestFound")) << i;
        EXPECT_FALSE(Planets::Has(keys, "DiscoveredPlanet")) << i; // a chest was found
    }
    // With only the chance chest, its success suppresses the discovery and its failure does not.
    d.PlanetChestName = {"ChestSometimes"};
    d.PlanetChestChance = {0.3f};
    d.PlanetChestText = {"ChestFound"};
    int found = 0;
    int discovered = 0;
    // Thirty tries make both outcomes all but certain: at a chance of 0.3, finding no chest at all
    // has a probability of 0.7 to the 30th, about 0.00002, and finding one every time is far rarer
    // still.
    for (int i = 0; i < 30; ++i)
    {
        Actor* planet = p.Add("MonsterPlanetLush", 10.0f + float(i) * 20.0f, 200.0f);
        planet->flags |= Actor::kUnexploredFlag;
        planet->Use(p.player, p.player);
        const std::vector<std::string> keys = p.Keys();
        // Comparing two bools for inequality demands exactly one of them: neither both messages
        // nor none.
        EXPECT_NE(Planets::Has(keys, "ChestFound"), Planets::Has(keys, "DiscoveredPlanet")) << i;
        found += Planets::Has(keys, "ChestFound");
        discovered += Planets::Has(keys, "DiscoveredPlanet");
    }
    EXPECT_GT(found, 0);
    EXPECT_GT(discovered, 0);
}

TEST(ActorPlanetsTest, ADestroyedMemberLosesEverythingItsCovenantFallsAndItMayDegrade)
{
    // The degrade chance is 0 in the first round and 1 in the second, so neither result depends on
    // a random draw. Each round has its own arena and covenant, as the destruction uses both up.
    for (const bool withKiller : {false, true})
    {
        Planets p;
        auto* covenant = new ActorCovenant;
        p.c.server.game->AddCovenant(covenant);
        covenant->multipliers.assign(40, 1.0f);
        Actor* planet = p.Add("MonsterPlanetLush", 10.0f, 10.0f);
        // Membership has two sides, the planet's covenantIndex and the covenant's members list.
        // Both are set by hand here and have to agree.
        planet->covenantIndex = covenant->index;
        covenant->members.emplace_back(planet);
        planet->SetStat(CharacterStat::Population, 1500);
        planet->SetStat(CharacterStat::Food, 9);
        planet->SetStat(CharacterStat::Minerals, 4);
        if (withKiller)
            planet->killer = p.Add("MonsterGrunt", 20.0f, 10.0f);
        g_gameData->DegradePlanetAfterDestroyedChance = withKiller ? 1.0f : 0.0f;
        planet->DestroyMember();
        EXPECT_EQ(planet->GetStat(CharacterStat::Population), 0) << withKiller;
        EXPECT_EQ(planet->GetStat(CharacterStat::Food), 0) << withKiller;
        EXPECT_EQ(planet->GetStat(CharacterStat::Minerals), 0) << withKiller;
        EXPECT_EQ(planet->memberDeaths, 1) << withKiller;
        EXPECT_EQ(planet->GetCovenant(), nullptr) << withKiller;
        EXPECT_TRUE(covenant->eliminated) << withKiller; // it had nobody else
        // Bare is what Lush names as its DegradePlanetType; with a chance of 0 the planet stays
        // Lush although it was destroyed.
        EXPECT_EQ(planet->planetType->Name, withKiller ? "Bare" : "Lush") << withKiller;
    }
}

TEST(ActorPlanetsTest, APlanetTypeChangeNeedsAMonsterTypeOfTheSameSizeAndKeepsItsBounds)
{
    Planets p;
    Actor* planet = p.Add("MonsterPlanetLush", 10.0f, 10.0f);
    // Kept so that every case below can start from Lush and be compared with it.
    const PlanetType* lush = planet->planetType;
    // The planet's covenant knows the player's, so that a change is told to the player.
    auto* players = new PlayerCovenant;
    p.c.server.game->AddCovenant(players);
    players->leader = p.player;
    p.player->covenantIndex = players->index;
    auto* owner = new ActorCovenant;
    p.c.server.game->AddCovenant(owner);
    owner->multipliers.assign(40, 1.0f);
    owner->SetRelationState(players->index, CovenantTreaty::Peace);
    planet->covenantIndex = owner->index;
    owner->members.emplace_back(planet);
    struct Case
    {
        const char* type;
        bool notBetter;
        bool notWorse;
        bool changes;
    };
    // Lone has no monster type, None is not in the content at all, and Lush is what the planet
    // already is, so all three are refused with both limits off. Bare is the worse planet, with a
    // MaxPopulationMult of 1 against 2: notWorse refuses it and notBetter lets it through.
    for (const Case& k : {Case{"PlanetTypeLone", false, false, false}, Case{"PlanetTypeNone", false, false, false},
                          Case{"PlanetTypeLush", false, false, false}, Case{"PlanetTypeBare", false, true, false},
                          Case{"PlanetTypeBare", true, false, true}})
    {
        // A successful change replaces both the planet type and the monster type, so both are put
        // back before each case.
        planet->planetType = const_cast<PlanetType*>(lush);
        planet->monsterType = p.c.Type("MonsterPlanetLush");
        EXPECT_EQ(planet->ChangePlanetType(k.type, k.notBetter, k.notWorse, "", false), k.changes) << k.type;
        // Read in every case, refused ones included, which also keeps one case's messages from
        // showing up in the next.
        EXPECT_EQ(Planets::Has(p.Keys(), "PlanetTypeChange"), k.changes) << k.type;
        EXPECT_EQ(planet->planetType == lush, !k.changes) << k.type;
        EXPECT_EQ(planet->monsterType == p.c.Type("MonsterPlanetBare"), k.changes) << k.type;
    }
}
