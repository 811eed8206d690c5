// An AI covenant's fleet: what a base builds (guards, attack ships, scouts, colony ships, civilian
// ships and stations), how ships are priced, outfitted with the best known technology, refitted and
// repaired, and what happens to lost ships and cut-off stations.
#include "server/covenants/ActorCovenant.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Item.h"
#include "server/quests/Quest.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kScoutTask = 1;
constexpr int kColonizeTask = 2;
constexpr int kGuardTask = 3;
constexpr int kAttackTask = 4;
constexpr int kFoodTask = 5;
constexpr int kMineralsTask = 6;
constexpr int kQuestGoodsTask = 7;
constexpr int kCruiseTask = 8;
constexpr int kDiplomatTask = 9;
constexpr int kBeaconTask = 10;
constexpr int kTransferTask = 11;
constexpr int kMultNumScouts = 19;
constexpr int kMultInitialGuardPower = 20;
constexpr int kMultScoutGuardPower = 21;
constexpr int kMultColonyGuardPower = 22;
constexpr int kMultPlanetGuardPower = 23;
constexpr int kMultColonyShipCost = 31;
constexpr float kTwoPi = 6.28318530718f;
constexpr int kEquipmentSlots = 22;
// Equipment bases a refit looks for, in this order.
const char* const kRefitBases[] = {"BaseWeaponBeam", "BaseWeaponBallistics", "BaseWeaponMissile", "BaseEngine",
                                   "BasePowerPlant", "BaseArmor",          "BaseShield",        "BaseComputer",
                                   "BaseStructure",  "BaseJammer"};
// The world-difficulty effects of new ships, by world difficulty 0 to 4.
const char* const kDifficultyEffects[] = {"EnhancementRaceShip", "EnhancementRaceShipChampion",
                                          "EnhancementRaceShipElite", "EnhancementRaceShipLegendary",
                                          "EnhancementRaceShipUltimate"};

// This is a range test, so the civilian task numbers, 5 to 9, must stay contiguous, with food
// first and diplomat last.
bool IsCivilian(int task)
{
    return task >= kFoodTask && task <= kDiplomatTask;
}

// Without a generator the draw is 0, so any positive chance passes and random picks take the first
// entry.
float Draw()
{
    return g_random ? g_random->Float(0) : 0.0f;
}

DatabaseEntry* Entry(const std::string& name)
{
    return g_database && !name.empty() ? g_database->FindEntry(name) : nullptr;
}

int ItemLevelOf(const DatabaseEntry* entry)
{
    return DatabaseEntry::GetInt(entry, "ItemLevel");
}

// Prices are rounded up, so a worth of 101 at a multiplier of 0.5 costs 51. Without game data the
// price is 0.
int MineralsPrice(int worth)
{
    return g_gameData ? int(std::ceil(float(worth) * g_gameData->RaceShipMineralCostMult)) : 0;
}

int MoneyPrice(int worth)
{
    return g_gameData ? int(std::ceil(float(worth) * g_gameData->RaceShipCreditsCostMult)) : 0;
}

// The list is a copy of the current followers, narrowed to actors, so callers may attach, detach
// or delete ships without disturbing their own loop. The output is cleared even when there is no
// base.
void Followers(const Actor* base, std::vector<Actor*>& out)
{
    out.clear();
    if (!base)
        return;
    std::vector<Sentient*> all;
    base->GetFollowers(all);
    for (Sentient* s : all)
        if (auto* a = dynamic_cast<Actor*>(s))
            out.push_back(a);
}

int CountFollowersWithTask(const Actor* base, int task)
{
    return base ? Game::CountFollowersWithTask(base, task) : 0;
}

// The angle is in radians, and the cell of the starting position is kept.
WorldPos2 Offset(const WorldPos2& from, float distance, float angle)
{
    WorldPos2 p = from;
    p.x += distance * std::cos(angle);
    p.y += distance * std::sin(angle);
    return p;
}

// The stat stops at 0, so taking 50 from a stock of 30 leaves 0 and not a debt. Callers for whom
// the full amount matters compare the stock first.
void TakeStat(Actor* a, int stat, int amount)
{
    a->SetStat(stat, std::max(0, a->GetStat(stat) - amount));
}

// Members with recruit data but no planet type are not counted; this is what limits
// BuildAttackShip to one ship per planet.
int CountPlanets(const Covenant& covenant)
{
    int n = 0;
    for (const SafePointer& cell : covenant.members)
        if (const auto* a = cell.GetAs<Actor>(); a && a->planetType)
            ++n;
    return n;
}

void Equip(Actor* ship, DatabaseEntry* entry)
{
    if (ship && entry)
        ship->EquipItemChain(entry);
}
} // namespace

// ---- Entries and powers ---------------------------------------------------------------------------

MonsterType* ActorCovenant::GetFreighterEntry() const
{
    const CovenantDefinition* d = GetDefinition();
    return d ? d->ShipFreighter : nullptr;
}

MonsterType* ActorCovenant::GetCruiseLinerEntry() const
{
    const CovenantDefinition* d = GetDefinition();
    return d ? d->ShipCruise : nullptr;
}

MonsterType* ActorCovenant::GetColonyShipEntry() const
{
    const CovenantDefinition* d = GetDefinition();
    return d ? d->ShipColony : nullptr;
}

MonsterType* ActorCovenant::GetDiplomatEntry() const
{
    const CovenantDefinition* d = GetDefinition();
    return d ? d->ShipDiplomat : nullptr;
}

float ActorCovenant::GetGuardPower(const Actor* base) const
{
    if (!base || !g_game)
        return 0.0f;
    // The power is the summed worth of the direct followers on guard duty. Guards attached to an
    // escorted ship count for that ship and not for the base it follows.
    std::vector<Actor*> followers;
    Followers(base, followers);
    float power = 0.0f;
    for (const Actor* f : followers)
        if (f->covenantTask == kGuardTask)
            power += float(g_game->GetSentientWorth(f));
    return power;
}

float ActorCovenant::GetDesiredGuardPower(const Entity* entity) const
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    if (!actor)
        return 0.0f;
    // A member with recruit data wants guards in proportion to its recruit value. Ships go by
    // their task, and the entries of desiredGuardPowers they read are the ones
    // RaiseDesiredGuardPower increases after losses. Other tasks want 0, which no guard power can
    // fall below, so they get no escort.
    if (actor->HasRecruitData())
    {
        const CovenantDefinition* d = GetDefinition();
        return (d ? d->PlanetGuardPowerMult : 0.0f) * GetRecruitValue(this, actor);
    }
    switch (actor->covenantTask)
    {
    case kScoutTask:
        return desiredGuardPowers[0] * GetMultiplier(kMultScoutGuardPower);
    case kColonizeTask:
        return desiredGuardPowers[1] * GetMultiplier(kMultColonyGuardPower);
    case kAttackTask:
        return desiredGuardPowers[2];
    default:
        return 0.0f;
    }
}

int ActorCovenant::GetGuardLimitFor(const Actor* entity) const
{
    if (!g_gameData)
        return 0;
    // Once the covenant has more ships than the threshold, each limit drops by one: a maximum of 3
    // becomes 2. EscortShips subtracts one more for ships, which would leave 1 in that case.
    int limit = entity && entity->HasRecruitData() ? g_gameData->MaxPlanetGuards : g_gameData->MaxShipGuards;
    if (CountPresentNonRecruits() > g_gameData->ReduceFleetSizeAfterTotalShips)
        --limit;
    return limit;
}

int ActorCovenant::GetShipValue(int task) const
{
    return IsCivilian(task) ? lastCivilianShipValue : lastShipValue;
}

// ---- The building decision ------------------------------------------------------------------------

void ActorCovenant::ConsiderBuilding(Actor* base)
{
    // One call builds at most one ship or station, as each successful builder ends the step. The
    // order is therefore the covenant's list of priorities, and moving a line changes what scarce
    // minerals are spent on.
    if (!base || !base->HasRecruitData() || base->IsDead() || destroyed || eliminated)
        return;
    // A basic guard comes before everything else, even in war. The same builder runs again further
    // down with another multiplier, which sets the strength aimed for once more urgent needs are
    // met.
    if (TryBuildGuard(base, kMultInitialGuardPower, true))
        return;
    // War and a beacon fleet being gathered come before the civilian ships.
    if ((IsAtWar() || IsGatheringBeaconFleet()) &&
        (EscortShips(base, kAttackTask, true) || BuildAttackShip(base, true)))
        return;
    if (TryBuildFoodFreighter(base) || TryBuildMineralsFreighter(base) || TryBuildQuestGoodsFreighter(base) ||
        TryBuildCruiseLiner(base) || TryBuildDiplomat(base) || EscortShips(base, kScoutTask, true) ||
        EscortShips(base, kColonizeTask, true) || BuildScout(base, true))
        return;
    if (TryBuildStation(base) || BuildColonyShip(base, true) || TryBuildGuard(base, kMultPlanetGuardPower, true))
        return;
    // Repairs and refits do not end the step, but they draw on the same minerals and so can leave
    // too little for the ships tried after them.
    RepairFleet(base);
    RefitFleet(base);
    if (BuildTransferShip(base))
        return;
    // In peace, attack ships and their escorts come last. In war this point is reached after the
    // earlier attempt has already failed, so it is a second try with whatever is left.
    if (!EscortShips(base, kAttackTask, true))
        BuildAttackShip(base, true);
}

bool ActorCovenant::BuildFreeShip(Actor* base)
{
    if (!base)
        return false;
    // This follows the order of ConsiderBuilding without payment, and leaves out civilian ships,
    // stations, transfers, repairs and refits.
    if (TryBuildGuard(base, kMultInitialGuardPower, false))
        return true;
    if ((IsAtWar() || IsGatheringBeaconFleet()) &&
        (EscortShips(base, kAttackTask, false) || BuildAttackShip(base, false)))
        return true;
    return EscortShips(base, kScoutTask, false) || EscortShips(base, kColonizeTask, false) ||
           BuildScout(base, false) || BuildColonyShip(base, false) || EscortShips(base, kAttackTask, false) ||
           BuildAttackShip(base, false);
}

bool ActorCovenant::RemoveOneShip(Actor* base)
{
    if (!base || !base->HasRecruitData())
        return false;
    std::vector<Actor*> followers;
    Followers(base, followers);
    for (Actor* f : followers)
    {
        if (f->IsStarbase())
            continue;
        // A follower's own first follower is removed before the follower itself, so an escorted
        // ship loses its escort first. Stations are passed over.
        std::vector<Actor*> own;
        Followers(f, own);
        Actor* victim = own.empty() ? f : own.front();
        if (g_game)
            g_game->DeleteEntity(victim, false);
        return true;
    }
    return false;
}

bool ActorCovenant::TryBuildGuard(Actor* base, int multiplier, bool pay)
{
    // Guards stop at whichever comes first, the wanted power or the limit on their number. A base
    // whose guard power is 0 gets its guard for minerals alone, because the comparison with 0 is
    // passed on as skipMoney.
    const float power = GetGuardPower(base);
    if (power >= GetDesiredGuardPower(base) * GetMultiplier(multiplier) ||
        CountFollowersWithTask(base, kGuardTask) >= GetGuardLimitFor(base))
        return false;
    if (BuildShip(base, base, kGuardTask, pay, true, power == 0.0f, false))
        return true;
    // If the normal guard fails and the base has none at all, the elite variant is tried, which
    // picks a type one entry earlier in the definition's list and keeps its own price estimate.
    return CountFollowersWithTask(base, kGuardTask) == 0 &&
           BuildShip(base, base, kGuardTask, pay, true, power == 0.0f, true);
}

bool ActorCovenant::EscortShips(Actor* base, int task, bool pay)
{
    std::vector<Actor*> followers;
    Followers(base, followers);
    // The base builds the guard and pays for it, but the guard is attached to the ship that needs
    // it. The first ship in need decides the result: if its guard cannot be built, the ships after
    // it are not tried.
    for (Actor* ship : followers)
        if (ship->covenantTask == task && GetGuardPower(ship) < GetDesiredGuardPower(ship) &&
            CountFollowersWithTask(ship, kGuardTask) < GetGuardLimitFor(ship) - 1)
            return BuildShip(base, ship, kGuardTask, pay, true, false, false) != nullptr;
    return false;
}

bool ActorCovenant::BuildAttackShip(Actor* base, bool pay)
{
    // An attack ship that left for its errand is still the covenant's: one per planet (one for a
    // covenant without any), at home or away, so a base does not buy a new one each time the last
    // flies off. Hired members carry recruit data and build too, so planets, not bases, set the cap.
    return CountFollowersWithTask(base, kAttackTask) == 0 &&
           CountMembersWithTask(kAttackTask) < std::max(1, CountPlanets(*this)) &&
           BuildShip(base, base, kAttackTask, pay, true, false, false) != nullptr;
}

bool ActorCovenant::BuildScout(Actor* base, bool pay)
{
    const CovenantDefinition* d = GetDefinition();
    // The wanted number is rounded down, so a multiplier of 1.5 on 3 scouts asks for 4. Scouts are
    // counted over the whole covenant and not per base.
    const int wanted = int(std::floor(GetMultiplier(kMultNumScouts) * float(d ? d->DesiredNumScouts : 0)));
    return CountMembersWithTask(kScoutTask) < wanted &&
           BuildShip(base, base, kScoutTask, pay, true, false, false) != nullptr;
}

bool ActorCovenant::BuildColonyShip(Actor* base, bool pay)
{
    // A base has at most one colony ship at a time, and none is started without a destination; a
    // negative cell means that no target was found.
    if (CountFollowersWithTask(base, kColonizeTask) > 0 || GetColonizeTarget(base, base->position).cell < 0)
        return false;
    return BuildShip(base, base, kColonizeTask, pay, true, false, false) != nullptr;
}

bool ActorCovenant::BuildTransferShip(Actor* base)
{
    return GetGuardTransferTarget(base, base->position).cell >= 0 &&
           BuildShip(base, base, kTransferTask, true, true, false, false) != nullptr;
}

// The five civilian builders share one shape: a chance, a cap, a destination and a free counter.
namespace
{
bool TryBuildCivilian(ActorCovenant& c, Actor* base, float chance, int task, int& freeCounter,
                             const WorldPos2& destination)
{
    // The chance is rolled first, so most calls end here when the chance is low. The cap then
    // applies to the covenant's ships together and not to each kind.
    if (chance <= 0.0f || Draw() >= chance)
        return false;
    const CovenantDefinition* d = c.GetDefinition();
    if (!d || c.CountMembersOnTasks() >= d->MaxNumCivilianShips || destination.cell < 0)
        return false;
    // A free counter above 0 waives the price. It is lowered after the ship exists, so a failed
    // build does not use up a free ship.
    Actor* ship = c.BuildShip(base, base, task, freeCounter <= 0, true, false, false);
    if (!ship)
        return false;
    if (freeCounter > 0)
        --freeCounter;
    // Freighters load their cargo from the base, also when the ship was free. Minerals grow with
    // the covenant's level: a base of 100 and 10.5 per level give 142 at level 5.
    if (g_gameData && task == kFoodTask)
        TakeStat(base, CharacterStat::Food, g_gameData->FoodPerFreighter);
    if (g_gameData && task == kMineralsTask)
        TakeStat(base, CharacterStat::Minerals,
                 int(std::floor(g_gameData->MineralsPerFreighterBase +
                                float(c.GetLevel() - 1) * g_gameData->MineralsPerFreighterPerLevel)));
    return true;
}

} // namespace

bool ActorCovenant::TryBuildFoodFreighter(Actor* base)
{
    const CovenantDefinition* d = GetDefinition();
    // This repeats a test of TryBuildCivilian because the destination is worked out as an
    // argument, before that function runs; with a chance of 0 the search is avoided. The three
    // kinds of freighter share one free counter.
    if (!d || d->ShipChanceFreighterFood <= 0.0f)
        return false;
    return TryBuildCivilian(*this, base, d->ShipChanceFreighterFood, kFoodTask, freeFreighters,
                            GetFoodDeliveryTarget(nullptr, base));
}

bool ActorCovenant::TryBuildMineralsFreighter(Actor* base)
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || d->ShipChanceFreighterMinerals <= 0.0f)
        return false;
    return TryBuildCivilian(*this, base, d->ShipChanceFreighterMinerals, kMineralsTask, freeFreighters,
                            GetMineralsDeliveryTarget(nullptr, base));
}

bool ActorCovenant::TryBuildQuestGoodsFreighter(Actor* base)
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || d->ShipChanceFreighterQuestGood <= 0.0f)
        return false;
    return TryBuildCivilian(*this, base, d->ShipChanceFreighterQuestGood, kQuestGoodsTask, freeFreighters,
                            GetQuestGoodsDestination(nullptr));
}

bool ActorCovenant::TryBuildCruiseLiner(Actor* base)
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || d->ShipChanceCruiseLiner <= 0.0f)
        return false;
    return TryBuildCivilian(*this, base, d->ShipChanceCruiseLiner, kCruiseTask, freeCruiseLiners,
                            GetCruiseDestination(nullptr));
}

bool ActorCovenant::TryBuildDiplomat(Actor* base)
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || d->ShipChanceDiplomat <= 0.0f)
        return false;
    return TryBuildCivilian(*this, base, d->ShipChanceDiplomat, kDiplomatTask, freeDiplomats,
                            GetDiplomatDestination());
}

// ---- Ships ----------------------------------------------------------------------------------------

Actor* ActorCovenant::BuildShip(Actor* builder, Actor* base, int task, bool pay, bool atBase, bool skipMoney,
                                bool elite)
{
    if (!builder || !base || !g_spawnSystem || !g_game)
        return nullptr;
    const CovenantDefinition* d = GetDefinition();
    if (!d)
        return nullptr;
    if (pay)
    {
        // The worth is known for certain only once the ship is spawned and outfitted. The worth of
        // the last ship of the same group serves as an estimate, to turn away hopeless orders
        // without spawning anything.
        const int estimate = task == kColonizeTask ? lastColonyShipValue
                             : IsCivilian(task)    ? lastCivilianShipValue
                             : elite               ? lastEliteShipValue
                                                   : lastShipValue;
        if (builder->GetStat(CharacterStat::Minerals) < MineralsPrice(estimate) ||
            (!skipMoney && GetMoney(this) < MoneyPrice(estimate)))
            return nullptr;
    }
    const float angle = Draw() * kTwoPi;
    const WorldPos2 where = atBase ? base->position : Offset(base->position, kSpawnAwayDistance, angle);

    MonsterType* type = nullptr;
    if (task == kColonizeTask)
        type = GetColonyShipEntry();
    else if (task == kFoodTask || task == kMineralsTask || task == kQuestGoodsTask)
        type = GetFreighterEntry();
    else if (task == kCruiseTask)
        type = GetCruiseLinerEntry();
    else if (task == kDiplomatTask)
        type = GetDiplomatEntry();
    // The errand ships go out as the kinds made for their errand; a definition without one sends a
    // fighter of its list.
    else if (task == kScoutTask && d->ShipScout)
        type = d->ShipScout;
    else if (task == kAttackTask && d->ShipAttack)
        type = d->ShipAttack;
    else if (task == kTransferTask && d->ShipTransfer)
        type = d->ShipTransfer;
    else if (!d->MonsterTypes.empty())
    {
        const int n = int(d->MonsterTypes.size());
        // The type list is read as a scale over levels 1 to 100. With 10 types, level 50 gives
        // index 4 and level 100 gives index 9, while level 1 gives -1 and is raised to 0. An elite
        // order steps one entry back, which at the first entry changes nothing.
        int i = int(std::floor(float(GetLevel()) / 100.0f * float(n) - 1.0f));
        if (elite)
            --i;
        i = std::clamp(i, 0, n - 1);
        type = d->MonsterTypes[std::size_t(i)];
    }
    if (!type)
        return nullptr;
    Actor* ship = g_spawnSystem->SpawnMonster(type, where, GetLevel(), 0, 0, nullptr);
    if (!ship)
        return nullptr;
    // Colony and civilian ships get a fixed set of parts, each but the colony module in its best
    // known version. The rest are fitted from the item list of their monster type.
    if (task == kColonizeTask)
    {
        Equip(ship, FindTechVersion(Entry("BaseEngine")));
        Equip(ship, FindTechVersion(Entry("BaseShield")));
        Equip(ship, Entry("BaseColony"));
    }
    else if (IsCivilian(task))
    {
        Equip(ship, FindTechVersion(Entry("BaseEngine")));
        Equip(ship, FindTechVersion(Entry("BaseArmor")));
        Equip(ship, FindTechVersion(Entry("BaseWeaponBeam")));
    }
    else
        OutfitShip(ship);
    if (atBase)
        ship->facing = Draw() * 360.0f - 180.0f;
    else
        ship->FaceTowards(base->position, false);
    AddMember(ship);
    // This effect is for guards of the first recruit member itself. A guard that member builds for
    // one of its ships has a different base and goes without.
    if (builder == base && base == GetFirstRecruitMember() && task == kGuardTask)
        ship->AddStatusEffectByName("EnhancementRaceEliteGuard", nullptr, GetLevel(), 0);
    const int worldDifficulty = g_game->covenantDifficulty;
    if (worldDifficulty >= 0 && worldDifficulty < int(std::size(kDifficultyEffects)))
        ship->AddStatusEffectByName(kDifficultyEffects[worldDifficulty], nullptr, GetLevel(), 0);
    // The stats are recalculated after parts and effects are on, since the worth measured next
    // decides the price.
    ship->RecalculateStats(true);

    int worth = g_game->GetSentientWorth(ship);
    if (task == kColonizeTask)
    {
        // The colony multiplier is part of the stored worth, so the next estimate already includes
        // it.
        worth = int(std::ceil(GetMultiplier(kMultColonyShipCost) * float(worth)));
        lastColonyShipValue = worth;
    }
    else if (IsCivilian(task))
        lastCivilianShipValue = worth;
    else if (elite)
        lastEliteShipValue = worth;
    else
        lastShipValue = worth;
    // The second check uses the real worth: an estimate of 80 may have passed where the ship turns
    // out to be worth 100. The stored estimate was updated above even if the ship is now refused,
    // so the next paid order of that group can fail early, without a spawn.
    if (pay)
    {
        if (builder->GetStat(CharacterStat::Minerals) < MineralsPrice(worth) ||
            (!skipMoney && GetMoney(this) < MoneyPrice(worth)))
        {
            // The ship was already made a member above, so it must leave the member list before it
            // is deleted.
            RemoveMember(ship);
            g_game->DeleteEntity(ship, true);
            return nullptr;
        }
        TakeStat(builder, CharacterStat::Minerals, MineralsPrice(worth));
        if (!skipMoney)
            RemoveMoney(nullptr, this, MoneyPrice(worth), 0);
    }
    // The task and the leader are set last, once payment has succeeded, so a refused ship is not
    // yet among the base's followers. The builder pays, but the ship follows the base argument,
    // which for escorts is another ship.
    ship->covenantIndex = index;
    ship->covenantTask = task;
    Sentient::AttachFollower(ship, base, -1, false);
    return ship;
}

void ActorCovenant::OutfitShip(Actor* ship)
{
    if (!ship || !ship->monsterType)
        return;
    const CovenantDefinition* d = GetDefinition();
    // For each slot kind the item names are read by rising index until an empty one marks the end
    // of the list.
    for (int kind : {int(ItemSlotType::Heavy), int(ItemSlotType::Medium), int(ItemSlotType::Light)})
        for (int i = 0;; ++i)
        {
            std::string name = ship->monsterType->GetAutoBuildItemName(kind, i);
            if (name.empty())
                break;
            // The two general names are replaced before the technology lookup: the weapon by the
            // best advanced kind, and the crew by the definition's own crew if it has one.
            if (name == "BaseWeapon")
                name = ChooseWeaponKind();
            else if (name == "BaseCrew" && d && d->Crew)
                name = d->Crew->Name();
            DatabaseEntry* entry = Entry(name);
            DatabaseEntry* best = FindTechVersion(entry);
            // If no better version is known, the named item itself is fitted.
            Equip(ship, best ? best : entry);
        }
    ship->RecalculateStats(true);
}

std::string ActorCovenant::ChooseWeaponKind()
{
    // The kind whose best known version has the highest item level wins, and ties are settled by
    // chance. Levels of 40 for beams, 30 for ballistics and 40 for missiles, for example, give
    // beam or missile with even odds.
    const int b = ItemLevelOf(FindTechVersion(Entry("BaseWeaponBeam")));
    const int a = ItemLevelOf(FindTechVersion(Entry("BaseWeaponBallistics")));
    const int m = ItemLevelOf(FindTechVersion(Entry("BaseWeaponMissile")));
    const char* beam = "BaseWeaponBeam";
    const char* ballistics = "BaseWeaponBallistics";
    const char* missile = "BaseWeaponMissile";
    if (a < b)
    {
        if (m < b)
            return beam;
        if (m == b)
            return Draw() < 0.5f ? beam : missile;
        return missile;
    }
    if (b < a)
    {
        if (m < a || (m == a && Draw() < 0.5f))
            return ballistics;
        return missile;
    }
    if (m > a)
        return missile;
    if (m < a)
        return Draw() < 0.5f ? beam : ballistics;
    // With all three level, beams get 0.33 and the remaining 0.67 is split evenly, so each of the
    // three has about a third.
    if (Draw() < 0.33f)
        return beam;
    return Draw() < 0.5f ? missile : ballistics;
}

void ActorCovenant::RefitFleet(Actor* base)
{
    // The refit price divides by this multiplier, so a value of 0 must stop here.
    if (!base || !g_gameData || g_gameData->RaceShipCreditsCostMult <= 0.0f)
        return;
    std::vector<Actor*> followers;
    Followers(base, followers);
    for (Actor* ship : followers)
    {
        InventoryBase* items = ship->IsStarbase() ? nullptr : ship->GetInventory();
        if (!items)
            continue;
        bool changed = false;
        for (int slot = 0; slot < kEquipmentSlots; ++slot)
        {
            ItemBase* item = items->GetItem(InventoryGroupIndex::Equipment, slot);
            DatabaseEntry* entry = item ? item->GetEntry() : nullptr;
            if (!entry)
                continue;
            for (const char* baseName : kRefitBases)
            {
                const DatabaseEntry* kind = Entry(baseName);
                if (!kind || !DatabaseEntry::DerivesFrom(entry, kind))
                    continue;
                // The first base the item derives from settles its kind. From here each way out
                // ends the search, whether or not the item is replaced.
                DatabaseEntry* version = FindTechVersion(kind);
                // An item of equal level is not replaced, which keeps a fully refitted fleet from
                // being charged again.
                if (!version || ItemLevelOf(version) <= ItemLevelOf(entry))
                    break;
                Item* fresh = g_spawnSystem ? g_spawnSystem->CreateItem(version, GetLevel(), 0) : nullptr;
                if (!fresh)
                    break;
                // Refits are paid in minerals alone, with the item's value converted by the ratio
                // of the two multipliers. A value of 100 with 0.5 for minerals and 2 for credits
                // costs 25.
                const int price = int(std::ceil(g_gameData->RaceShipMineralCostMult * float(fresh->GetValue(true)) /
                                                g_gameData->RaceShipCreditsCostMult));
                if (base->GetStat(CharacterStat::Minerals) < price)
                {
                    // The new item belongs to this function until it is put into the slot, so it
                    // is deleted when the base cannot pay.
                    delete fresh;
                    break;
                }
                TakeStat(base, CharacterStat::Minerals, price);
                // The slot is emptied before the old item is deleted, so the inventory does not
                // keep a pointer to it.
                items->ClearSlot(slot, InventoryGroupIndex::Equipment);
                delete item;
                items->SetItem(InventoryGroupIndex::Equipment, slot, fresh, false, true);
                changed = true;
                break;
            }
        }
        if (changed)
            ship->RecalculateStats(false);
    }
}

const Item* ActorCovenant::FindRepairItem(const Actor* base)
{
    const auto* vendor = dynamic_cast<const Vendor*>(base);
    if (!vendor)
        return nullptr;
    // The first healing or plating item in slot order is taken, not the strongest. It stays in the
    // vendor's stock: RepairFleet uses its values and charges minerals for each ship.
    for (int slot = 0; vendor->IsValidSlot(slot); ++slot)
        if (const Item* item = vendor->GetStockItem(slot);
            item && (item->HealthGainPercent > 0.0f || item->ArmorPlatingGainPercent > 0.0f))
            return item;
    return nullptr;
}

void ActorCovenant::RepairFleet(Actor* base)
{
    const Item* repair = FindRepairItem(base);
    if (!repair || !g_gameData || g_gameData->RaceShipCreditsCostMult <= 0.0f)
        return;
    const int price = int(std::ceil(g_gameData->RaceShipMineralCostMult * float(repair->GetValue(true)) /
                                    g_gameData->RaceShipCreditsCostMult));
    std::vector<Actor*> followers;
    Followers(base, followers);
    for (Actor* ship : followers)
    {
        // The price is the same for every ship, so once the base cannot afford one repair it
        // cannot afford the next.
        if (base->GetStat(CharacterStat::Minerals) < price)
            break;
        const bool hurt = ship->health < ship->maxHealth;
        const bool plating = ship->GetStat(CharacterStat::ArmorPlating) < ship->GetStat(CharacterStat::MaxArmorPlating);
        if ((!hurt && !plating) || (g_game && g_game->HasHostileActorNear(ship, kLostShipEnemyRange)))
            continue;
        TakeStat(base, CharacterStat::Minerals, price);
        // The gain is a fraction of the maximum, rounded up: 0.25 of 250 health heals 63.
        if (hurt && repair->HealthGainPercent > 0.0f)
            ship->Heal(int(std::ceil(float(ship->maxHealth) * repair->HealthGainPercent)), base, false);
        if (plating && repair->ArmorPlatingGainPercent > 0.0f)
            ship->RepairArmorPlating(
                int(std::ceil(float(ship->GetStat(CharacterStat::MaxArmorPlating)) * repair->ArmorPlatingGainPercent)));
        if (!repair->StatusEffect.empty())
            ship->AddStatusEffectByName(repair->StatusEffect, base, std::max(1, repair->ItemLevel), 0);
    }
}

void ActorCovenant::RaiseDesiredGuardPower(Actor* deadShip)
{
    // Guards, ships without a task and stations are left out, because no desired guard power is
    // kept for them.
    if (!deadShip || deadShip->covenantTask == 0 || deadShip->covenantTask == kGuardTask || deadShip->IsStarbase())
        return;
    std::vector<Actor*> own;
    Followers(deadShip, own);
    const int strength = deadShip->GetStat(CharacterStat::InitialGroupStrength);
    // If the dead ship had followers, the first takes over its task, its starting group strength
    // and the remaining guards. The errand goes on, so the desired guard power is not raised yet.
    if (!own.empty())
    {
        Actor* heir = own.front();
        heir->covenantTask = deadShip->covenantTask;
        Sentient::DetachFollower(heir, deadShip);
        heir->SetStat(CharacterStat::InitialGroupStrength, strength);
        if (g_game)
            g_game->TransferGuardFollowers(deadShip, heir);
        return;
    }
    const int slot = deadShip->covenantTask == kScoutTask      ? 0
                     : deadShip->covenantTask == kColonizeTask ? 1
                     : deadShip->covenantTask == kAttackTask   ? 2
                                                               : -1;
    const CovenantDefinition* d = GetDefinition();
    if (slot < 0 || !d)
        return;
    float& desired = desiredGuardPowers[std::size_t(slot)];
    // The wish grows just when the lost group had been at least as strong as the wish. With a wish
    // of 80, a strength of 100, a minimum step of 10 and a multiplier of 0.2, it rises by 20 to
    // 100. A weaker group proves nothing about the wish and leaves it alone.
    if (desired <= float(strength))
        desired += std::max(d->MinGuardPowerIncrease, d->GuardPowerIncreaseMult * float(strength));
}

void ActorCovenant::OnMemberDied(Entity* victim, Entity* killer)
{
    auto* ship = dynamic_cast<Actor*>(victim);
    const bool own = ship && ship->GetCovenant() == this && !ship->HasRecruitData();
    // This runs before the base class handles the death, while the ship still has the task and
    // followers that the succession reads. Members with recruit data have no errand to hand on.
    if (own)
        RaiseDesiredGuardPower(ship);
    LowerAwayMemberLevel(victim, killer);
    Covenant::OnMemberDied(victim, killer);
    ReactToDeath(victim, killer);
}

// ---- Stations -------------------------------------------------------------------------------------

namespace
{
float Production(const ActorCovenant& c, const Actor* member, int measure)
{
    const float pop = ActorCovenant::GetRecruitValue(&c, member);
    // The numbers 0 to 3 match the calls in TryBuildStation: food, minerals, technology and money.
    // Any other number reads as money.
    switch (measure)
    {
    case 0:
        return member->GetFoodIncome(pop, member);
    case 1:
        return member->GetMineralsIncome(pop, member, true);
    case 2:
        return member->ComputeTechnologyIncome(pop, member, true);
    default:
        return member->ComputeMoneyIncome(pop, member, true);
    }
}

bool HasStationOf(const Actor* member, const DatabaseEntry* kind)
{
    const Actor* station = member ? member->FindStarbaseFollower() : nullptr;
    return station && kind && station->monsterType && station->monsterType->Entry == kind;
}
} // namespace

bool ActorCovenant::IsBestProducer(const Actor* base, int measure, const DatabaseEntry* stationKind) const
{
    const float own = Production(*this, base, measure);
    for (const SafePointer& cell : members)
    {
        const auto* other = cell.GetAs<Actor>();
        if (!other || other == base || !other->HasRecruitData())
            continue;
        // One station of each kind is enough for the covenant, so another member that has it rules
        // this base out. Members with a station of a different kind are no longer rivals, as a
        // base holds one station. A tie leaves the base eligible.
        if (HasStationOf(other, stationKind))
            return false;
        if (other->FindStarbaseFollower())
            continue;
        if (Production(*this, other, measure) > own)
            return false;
    }
    return true;
}

bool ActorCovenant::MayBuildMilitaryStation(const Actor* base)
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || !g_world)
        return false;
    int military = 0;
    for (const SafePointer& cell : members)
        if (const auto* a = cell.GetAs<Actor>(); a && a->archetype && a->archetype->StarbaseMilitary)
            ++military;
    // The cap is scaled by the world and rounded up: 0.5 times 3 allows 2 military stations.
    if (military >= int(std::ceil(g_world->GetSectionMinLevelsMult() * float(d->MaxMilitaryStarbases))))
        return false;
    if (!flagshipChosen)
    {
        // The flagship is chosen once, as the most valuable recruit member without a station. The
        // flag is set before the search, so finding nobody also counts as the choice and later
        // calls do not search again.
        flagshipChosen = true;
        const Actor* best = nullptr;
        float bestValue = 0.0f;
        for (const SafePointer& cell : members)
        {
            const auto* a = cell.GetAs<Actor>();
            if (!a || !a->HasRecruitData() || a->FindStarbaseFollower())
                continue;
            const float v = GetRecruitValue(this, a);
            if (!best || v > bestValue)
            {
                best = a;
                bestValue = v;
            }
        }
        flagship = const_cast<Actor*>(best);
    }
    return flagship.Get() == base;
}

bool ActorCovenant::TryBuildStation(Actor* base)
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || !base || base->FindStarbaseFollower() || !g_spawnSystem || !g_game || !g_gameData)
        return false;
    // Economic stations come first, in the order food, minerals, technology, money. A military one
    // is considered when this base is not the best place for any of those.
    DatabaseEntry* kind = nullptr;
    bool military = false;
    if (d->StarbaseFood && IsBestProducer(base, 0, d->StarbaseFood))
        kind = d->StarbaseFood;
    else if (d->StarbaseMinerals && IsBestProducer(base, 1, d->StarbaseMinerals))
        kind = d->StarbaseMinerals;
    else if (d->StarbaseTech && IsBestProducer(base, 2, d->StarbaseTech))
        kind = d->StarbaseTech;
    else if (d->StarbaseMoney && IsBestProducer(base, 3, d->StarbaseMoney))
        kind = d->StarbaseMoney;
    else if (MayBuildMilitaryStation(base))
    {
        kind = d->PickMilitaryStarbase();
        military = true;
    }
    if (!kind)
        return false;
    const int cost = d->GetStarbaseCost(GetLevel(), military);
    if (base->GetStat(CharacterStat::Minerals) < MineralsPrice(cost) || GetMoney(this) < MoneyPrice(cost))
        return false;

    const float distance = g_gameData->StarbaseDistanceFromPlanet;
    WorldPos2 place = base->position;
    bool atGate = false;
    const Level* level = g_world ? g_world->GetLevel(base->position.cell) : nullptr;
    if (military && level && !level->gates.empty() && Draw() < d->StarbaseGateChance)
    {
        const std::size_t n = level->gates.size();
        const WorldPos2 gate = level->gates[std::min(n - 1, std::size_t(Draw() * float(n)))].position;
        bool taken = false;
        // A station beside a gate stands one full distance from it, so a radius of 1.5 distances
        // finds one that is already there. A gate that is taken sends the new station back to the
        // base.
        g_game->VisitEntitiesInRadius(gate, 1.5f * distance, [&](Entity* e) {
            if (const auto* a = dynamic_cast<Actor*>(e); a && a->IsStarbase())
                taken = true;
        });
        if (!taken)
        {
            place = gate;
            atGate = true;
        }
    }
    WorldPos2 spot = place;
    // Each try draws a new spot on the circle around the base or gate. The base lies a full
    // distance away and the search covers half of that, so the base does not block its own
    // station. If each try is blocked, the last spot is used all the same.
    for (int t = 0; t < kStationPlacementTries; ++t)
    {
        spot = Offset(place, distance, Draw() * kTwoPi);
        bool blocked = false;
        g_game->VisitEntitiesInRadius(spot, 0.5f * distance, [&](Entity* e) {
            const auto* a = dynamic_cast<Actor*>(e);
            if ((a && (a->IsStarbase() || a->HasRecruitData())) || (e && e->collisionMask != 0 && !a))
                blocked = true;
        });
        if (!blocked)
            break;
    }
    Actor* station = g_spawnSystem->SpawnMonsterFromEntry(kind, spot, GetLevel(), 0, 0);
    if (!station)
        return false;
    station->FaceTowards(place, true);
    AddMember(station);
    station->RecalculateStats(true);
    // Payment is taken after the spawn has succeeded, so a failed spawn costs nothing. The base
    // pays the minerals and the covenant the money.
    TakeStat(base, CharacterStat::Minerals, MineralsPrice(cost));
    RemoveMoney(nullptr, this, MoneyPrice(cost), 0);
    station->covenantIndex = index;
    Sentient::AttachFollower(station, base, -1, false);
    g_game->NotifyQuestsStarbaseLost(station);

    std::string covenantName;
    g_game->GetCovenantName(index, covenantName);
    const std::string where = g_world ? g_world->GetLevelName(base->position.cell, g_game) : std::string();
    const std::string stationName = g_gameData->GetDefinitionDisplayName(kind);
    g_game->SendMsgToInvolvedPlayers(this, nullptr, nullptr,
                                     LIFESTONE_TEXT_KEY(atGate ? "XInYBuildingZGateStation" : "XInYBuildingZStation",
                                                        "%s %s %s", covenantName.c_str(), where.c_str(),
                                                        stationName.c_str()),
                                     0);
    return true;
}

// ---- Lost and orphaned members --------------------------------------------------------------------

bool ActorCovenant::ShouldScrapShip(const Actor* member) const
{
    const CovenantDefinition* d = GetDefinition();
    if (!d || !d->CheckLostShip || !member || member->HasRecruitData() || member->IsDeletePending())
        return false;
    // A destroyed covenant gives up all its ships at once, whatever they are doing. Otherwise a
    // ship counts as lost when it has no leader in this covenant, stands still, has no target and
    // is not on beacon duty.
    if (destroyed)
        return true;
    const Sentient* leader = member->GetLeader();
    const bool led = leader && leader->GetCovenant() == this;
    if (led || member->moving || member->taskTarget.cell >= 0 || member->covenantTask == kBeaconTask)
        return false;
    // A lost ship with an enemy in range is kept for now, and the question comes up again on a
    // later call.
    return !(g_game && g_game->HasHostileActorNear(member, kLostShipEnemyRange));
}

void ActorCovenant::ScrapShip(Actor* member)
{
    if (!member || !g_game)
        return;
    // Scrapping returns the ship's current worth at building prices, the minerals to the first
    // recruit member and the money to the covenant. A destroyed covenant gets nothing back.
    if (!destroyed)
    {
        const int worth = g_game->GetSentientWorth(member);
        if (Actor* first = GetFirstRecruitMember())
            first->SetStat(CharacterStat::Minerals, first->GetStat(CharacterStat::Minerals) + MineralsPrice(worth));
        AddMoney(nullptr, this, MoneyPrice(worth));
    }
    g_game->DeleteEntity(member, false);
}

bool ActorCovenant::ShouldDestroyMember(const Actor* member) const
{
    // This is the counterpart of ShouldScrapShip, which leaves out members with recruit data;
    // those go when the covenant is destroyed.
    return member && member->HasRecruitData() && destroyed;
}

void ActorCovenant::DestroyMember(Actor* member)
{
    if (member)
        member->DestroyMember();
}

bool ActorCovenant::IsOrphanStation(const Actor* member) const
{
    if (!member || !member->IsStarbase() || member->IsDeletePending())
        return false;
    const Sentient* leader = member->GetLeader();
    // A station depends on the member it is attached to: once that leader is gone or belongs to
    // another covenant, the station is cut off.
    return destroyed || !leader || leader->GetCovenant() != this;
}

void ActorCovenant::RemoveOrphanStation(Actor* member)
{
    if (member && g_game)
        g_game->DeleteEntity(member, false);
}

float ActorCovenant::GetGuardWaitTime(Actor* base)
{
    if (!base || !base->HasRecruitData() || !g_gameData)
        return 0.0f;
    const int guards = CountFollowersWithTask(base, kGuardTask);
    // The wait is 0 when no guard is needed, by the same two limits as in TryBuildGuard.
    if (GetGuardPower(base) >= GetDesiredGuardPower(base) * GetMultiplier(kMultInitialGuardPower) ||
        guards >= GetGuardLimitFor(base))
        return 0.0f;
    // This is a reference and not a copy: building the probe below stores the new worth in the
    // same field, so the price is calculated from the fresh value.
    int& estimate = guards == 0 ? lastEliteShipValue : lastShipValue;
    // With no estimate yet, a guard is built without payment just to learn its worth, then taken
    // off the member list and deleted. The elite flag must match the field chosen above, or the
    // estimate would stay 0.
    if (estimate == 0)
        if (Actor* probe = BuildShip(base, base, kGuardTask, false, true, true, guards == 0))
        {
            RemoveMember(probe);
            g_game->DeleteEntity(probe, true);
        }
    const int price = MineralsPrice(estimate);
    const int minerals = base->GetStat(CharacterStat::Minerals);
    float wait = 0.0f;
    const float income = base->GetMineralsIncome(GetRecruitValue(this, base), base, true);
    // The income per payout becomes a rate per 60 time units, and the wait is converted back
    // below. An income of 50 every 300 is a rate of 10, so a shortage of 40 takes 240. Without an
    // income the wait stays 0.
    const float rate = g_gameData->ActorResourcesTime > 0.0f ? income * 60.0f / g_gameData->ActorResourcesTime : 0.0f;
    if (minerals < price && rate > 0.0f)
        wait = float(price - minerals) / rate * 60.0f;
    const float running = base->resourcesTimer.armed ? base->resourcesTimer.remaining : 0.0f;
    // Minerals arrive when the resources timer runs out, so the wait is at least the time left on
    // it.
    return std::max(wait, running);
}

Entity* ActorCovenant::SpawnGuard(Entity* at, int unitKind, bool payCost)
{
    (void)unitKind;
    auto* base = dynamic_cast<Actor*>(at);
    // Even a paid guard costs minerals alone here, because skipMoney is set. A position entity
    // that is not an actor gets no guard.
    return base ? BuildShip(base, base, kGuardTask, payCost, true, true, false) : nullptr;
}
