// An AI covenant's fleet: guards, prices and the choice of weapons.
#include "server/covenants/ActorCovenant.h"

#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/covenants/AiCovenantArena.h"
#include "server/covenants/Recruit.h"
#include "content/Database.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Item.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

TEST(ActorCovenantFleetsTest, ABaseWithoutGuardsBuildsItsFirstOneWithoutMoney)
{
    AiCovenantArena k;
    ActorCovenant* own = k.covenants[0];
    GameData& g = *g_gameData;
    g.UseCrystalsAsGold = true;
    g.PersonWorthPerLevel = 10.0f;
    g.RaceShipCreditsCostMult = 1.0f; // a level-1 ship costs 10
    g.MaxPlanetGuards = 4;
    g.ReduceFleetSizeAfterTotalShips = 100;
    Actor* base = k.Member("MonsterPlanet", own, 200.0f, 200.0f);
    base->SetStat(CharacterStat::Population, 4000);
    ASSERT_GT(own->GetDesiredGuardPower(base), 0.0f);
    ASSERT_EQ(own->stats.Get(CovenantStat::Money), 0);
    ASSERT_TRUE(own->TryBuildGuard(base, 20, true));
    EXPECT_EQ(Game::CountFollowersWithTask(base, 3), 1);
    EXPECT_EQ(own->lastShipValue, 10);
    // The second guard must be paid: without money it is not built, nor kept.
    own->multipliers[20] = 1000.0f; // the base wants far more guard power
    const std::size_t members = own->members.size();
    EXPECT_FALSE(own->TryBuildGuard(base, 20, true));
    EXPECT_EQ(own->members.size(), members);
    own->stats.Set(CovenantStat::Money, 15);
    EXPECT_TRUE(own->TryBuildGuard(base, 20, true));
    EXPECT_EQ(own->stats.Get(CovenantStat::Money), 5);
}

TEST(ActorCovenantFleetsTest, WithThreeEqualWeaponLevelsABeamIsChosenAThirdOfTheTime)
{
    AiCovenantArena k;
    g_random->Seed(0, 12345u);
    int beams = 0;
    constexpr int kDraws = 3000;
    for (int i = 0; i < kDraws; ++i)
        beams += k.covenants[0]->ChooseWeaponKind() == "BaseWeaponBeam" ? 1 : 0;
    EXPECT_NEAR(float(beams) / float(kDraws), 0.33f, 0.03f);
}

// A member with a recruit record but no planet has no people: the resources step leaves its health alone,
// while a planet's health follows its population.
TEST(ActorCovenantFleetsTest, TheResourcesStepSparesAMemberWithoutAPlanet)
{
    AiCovenantArena k;
    ActorCovenant* own = k.covenants[0];
    GameData& g = *g_gameData;
    g.ActorResourcesTime = 60.0f;
    g.OverPopulatedPopulationGrowth = -0.5f;
    g.UseCrystalsAsGold = true;
    g.PersonWorthPerLevel = 10.0f;
    g.RaceShipCreditsCostMult = 1.0f;
    g.MaxPlanetGuards = 4;
    g.ReduceFleetSizeAfterTotalShips = 100;
    Actor* member = k.Member("MonsterShip", own, 200.0f, 200.0f);
    member->hasRecruitData = true;
    member->SetHealth(member->GetMaxHealth());
    const int health = member->GetHealth();
    ASSERT_GT(health, 0);
    Actor* planet = k.Member("MonsterPlanet", own, 300.0f, 200.0f);
    planet->SetStat(CharacterStat::Population, 8000); // twice what it holds
    for (Actor* a : {member, planet})
    {
        a->resourcesTimer.armed = true;
        a->resourcesTimer.remaining = 0.0f;
        a->UpdateResources();
    }
    EXPECT_EQ(member->GetHealth(), health);
    EXPECT_EQ(member->GetStat(CharacterStat::Population), 0);
    // Over its capacity the planet loses people, and its health follows.
    EXPECT_LT(planet->GetStat(CharacterStat::Population), 8000);
    EXPECT_EQ(planet->GetHealth(), planet->HealthFromPopulation(planet->GetPopulation()));
}

// A covenant gathering a beacon fleet builds attack ships before anything else; at peace and without a
// beacon that step is passed over and the base's own guard comes first.
namespace
{
// Race ships cost money alone, a covenant affords a few, and fleets are not cut down.
void PriceRaceShipsInMoney(ActorCovenant& own)
{
    GameData& g = *g_gameData;
    g.UseCrystalsAsGold = true;
    g.PersonWorthPerLevel = 10.0f;
    g.RaceShipCreditsCostMult = 1.0f;
    g.RaceShipMineralCostMult = 0.0f;
    g.MaxPlanetGuards = 4;
    g.ReduceFleetSizeAfterTotalShips = 100;
    own.stats.Set(CovenantStat::Money, 1000);
}
} // namespace

TEST(ActorCovenantFleetsTest, ABeaconBeingGatheredPutsAttackShipsFirst)
{
    for (const bool gathering : {false, true})
    {
        AiCovenantArena k;
        ActorCovenant* own = k.covenants[0];
        PriceRaceShipsInMoney(*own);
        own->multipliers[20] = 0.0f; // no guard is wanted before the war step
        Actor* base = k.Member("MonsterPlanet", own, 200.0f, 200.0f);
        base->SetStat(CharacterStat::Population, 4000);
        if (gathering)
            own->beacon = base;
        ASSERT_EQ(own->IsGatheringBeaconFleet(), gathering);
        own->ConsiderBuilding(base);
        EXPECT_EQ(Game::CountFollowersWithTask(base, 4), gathering ? 1 : 0) << gathering;
        EXPECT_EQ(Game::CountFollowersWithTask(base, 3), gathering ? 0 : 1) << gathering;
    }
}

// An attack ship that flew off on its errand still counts: its base buys no second one while it is
// away, and buys the next once it is gone. A covenant keeps one per planet; a hired member, who
// carries recruit data and builds too, adds none.
TEST(ActorCovenantFleetsTest, AnAttackShipAwayOnItsErrandKeepsItsBaseFromBuyingAnother)
{
    AiCovenantArena k;
    ActorCovenant* own = k.covenants[0];
    PriceRaceShipsInMoney(*own);
    Actor* base = k.Member("MonsterPlanet", own, 200.0f, 200.0f);
    base->SetStat(CharacterStat::Population, 4000);
    ASSERT_TRUE(own->BuildAttackShip(base, true));
    ASSERT_EQ(Game::CountFollowersWithTask(base, 4), 1);
    std::vector<Sentient*> followers;
    base->GetFollowers(followers);
    ASSERT_EQ(followers.size(), 1u);
    auto* ship = dynamic_cast<Actor*>(followers[0]);
    ASSERT_NE(ship, nullptr);
    // Off on its errand: no longer the base's follower, still the covenant's attack ship.
    Sentient::DetachFollower(ship, base);
    ship->leader = nullptr;
    ASSERT_EQ(Game::CountFollowersWithTask(base, 4), 0);
    EXPECT_FALSE(own->BuildAttackShip(base, true));
    EXPECT_EQ(own->CountMembersWithTask(4), 1);
    Actor* hired = k.Member("MonsterShip", own, 400.0f, 200.0f);
    hired->hasRecruitData = true;
    EXPECT_FALSE(own->BuildAttackShip(hired, true));
    // A second planet may have its own.
    Actor* second = k.Member("MonsterPlanet", own, 600.0f, 200.0f);
    second->SetStat(CharacterStat::Population, 4000);
    EXPECT_TRUE(own->BuildAttackShip(second, true));
    EXPECT_FALSE(own->BuildAttackShip(base, true));
    // The ship away is lost: the first base buys the next.
    ship->covenantTask = 0;
    EXPECT_TRUE(own->BuildAttackShip(base, true));
    EXPECT_EQ(own->CountMembersWithTask(4), 2);
}

namespace
{
constexpr const char* kRepairStock = R"(
ItemTestRepairKit
{
	Type Item
	Name Kit
	ItemType Other
	CanBeUsed 1
	AlwaysIdentified 1
	ModifiersAllowed 0
	OnlyUseBaseValue 1
	BaseValue 10
	HealthGainPercent 0.5
	ArmorPlatingGainPercent 0.5
}
)";
} // namespace

// A vendor base with a kit in stock mends its followers, each at the kit's price in minerals, in order, while
// the minerals last; whole ships are passed over. A base that is no vendor mends nothing.
TEST(ActorCovenantFleetsTest, AVendorBaseMendsItsHurtShipsWhileItsMineralsLast)
{
    for (const bool vendor : {true, false})
    {
        AiCovenantArena k(kRepairStock);
        ActorCovenant* own = k.covenants[0];
        GameData& g = *g_gameData;
        g.RaceShipCreditsCostMult = 2.0f;
        g.RaceShipMineralCostMult = 1.0f;
        Actor* base = vendor ? new Vendor : new Actor;
        base->SetArchetype(k.c.Type("MonsterPlanet"), 1);
        base->position = base->gridPosition = WorldPos2(0, 200.0f, 200.0f);
        ASSERT_GE(k.c.server.game->AddEntity(base, 0, false), 0);
        base->covenantIndex = own->index;
        own->members.emplace_back(base);
        auto* kit = new Item;
        kit->SetEntry(g_database->FindEntry("ItemTestRepairKit"));
        ASSERT_NE(kit->GetEntry(), nullptr);
        const int price = int(std::ceil(float(kit->GetValue(true)) / 2.0f));
        ASSERT_GT(price, 0);
        if (auto* v = dynamic_cast<Vendor*>(base))
            v->PutInSlot(0, kit);
        else
            delete kit;
        ASSERT_EQ(ActorCovenant::FindRepairItem(base) != nullptr, vendor);

        // Hurt, whole, hurt, hurt: the minerals pay for two repairs, in order.
        std::vector<Actor*> ships;
        for (int i = 0; i < 4; ++i)
        {
            Actor* ship = k.Member("MonsterShip", own, 210.0f + 5.0f * float(i), 200.0f, 3);
            ASSERT_TRUE(Sentient::AttachFollower(ship, base, 100, false));
            ship->maxHealth = 100;
            ship->health = i == 1 ? 100 : 10;
            ships.push_back(ship);
        }
        base->SetStat(CharacterStat::Minerals, 2 * price + price - 1);
        own->RepairFleet(base);
        const int expected[] = {vendor ? 60 : 10, 100, vendor ? 60 : 10, 10};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ships[std::size_t(i)]->health, expected[i]) << "ship " << i << " vendor " << vendor;
        EXPECT_EQ(base->GetStat(CharacterStat::Minerals), vendor ? price - 1 : 3 * price - 1);
    }
}

// A planet's money income is its covenant's money wherever that lives (its own stat, or its leader's
// gold), so the fleet step of the same resources step can pay a ship with it; deposits stop at the cap.
TEST(ActorCovenantFleetsTest, APlanetsMoneyIncomePaysItsCovenantsShipsInEitherMoneyMode)
{
    const std::string mint = R"(
PlanetTypeMint
{
	Type PlanetType
	Name Mint
	MaxPopulationMult 2
	BaseMoneyProduced 7
}
MonsterMintPlanet
{
	Type MonsterType
	Name Mint
	Archetype ArchetypeTest
	PlanetType PlanetTypeMint
	PlanetSize 2
}
)";
    for (const bool crystals : {false, true})
        for (const bool capped : {false, true})
        {
            AiCovenantArena k(mint);
            ActorCovenant* own = k.covenants[0];
            GameData& g = *g_gameData;
            g.UseCrystalsAsGold = crystals;
            g.ActorResourcesTime = 60.0f;
            g.MaxMoney = capped ? 5 : 1000000;
            g.PersonWorthPerLevel = capped ? 1000.0f : 7.0f; // a level-1 ship costs one step's income
            g.RaceShipCreditsCostMult = 1.0f;
            g.RaceShipMineralCostMult = 0.0f;
            g.MaxPlanetGuards = 4;
            g.ReduceFleetSizeAfterTotalShips = 100;
            g.PlanetHealthMult = 100.0f; // the planet's health follows its people: it must not fall to 0
            g.DifficultyPlanetHealthMult.fill(1.0f);
            own->multipliers[20] = own->multipliers[23] = 0.0f; // no guards wanted: the attack ship is next
            Actor* hero = k.Member("MonsterShip", own, 100.0f, 100.0f);
            auto* record = new Recruit;
            record->hero = true;
            own->recruitSlots.push_back(record);
            record->AttachActor(hero, true);
            Actor* planet = k.Member("MonsterMintPlanet", own, 200.0f, 200.0f);
            planet->hasRecruitData = true;
            planet->SetStat(CharacterStat::Population, 1000);
            ASSERT_EQ(Covenant::GetMoney(own), 0);
            planet->resourcesTimer.armed = true;
            planet->resourcesTimer.remaining = 0.0f;
            planet->UpdateResources();
            const char* what = crystals ? (capped ? "own money, capped" : "own money") : (capped ? "gold, capped" : "gold");
            // The other place is never touched.
            EXPECT_EQ(crystals ? hero->GetStat(CharacterStat::Money) : own->stats.Get(CovenantStat::Money), 0) << what;
            if (capped)
            {
                EXPECT_EQ(Covenant::GetMoney(own), 5) << what;
                EXPECT_EQ(Game::CountFollowersWithTask(planet, 4), 0) << what;
            }
            else
            {
                EXPECT_EQ(Game::CountFollowersWithTask(planet, 4), 1) << what;
                EXPECT_EQ(own->lastShipValue, 7) << what;
                EXPECT_EQ(Covenant::GetMoney(own), 0) << what; // all of it went on the ship
            }
        }
}
