// Hunger, money and the member economy of an actor. Characters get hungry, eat from their covenant's
// store, their own food or the market, go hungry and starve. Every covenant member runs a small
// economy on a timer: a population (thousandths, a stat) that produces food, minerals, technology and
// money from its planet type, eats, grows or shrinks, and sets its health.
#include "server/creatures/Actor.h"

#include "content/Database.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/Money.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/PlanetType.h"
#include "gamedata/StatusEffectBase.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/entities/StatusEffect.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kHungerVariation = 0.2f;    // hunger gains vary by up to 20 %
constexpr float kResourcesVariation = 0.05f; // economy steps come at slightly varied times
constexpr float kHungerAfterCrisis = 0.75f;  // a hunger crisis leaves three quarters of the hunger
constexpr int kNotFullMealDivisor = 4;       // a meal that is not full quarters the hunger
constexpr int kFoodPreparerRewardTask = 11;  // the covenant task kind that rewards a food preparer
constexpr float kLastMemberFloor = 0.25f;    // the covenant's last member never shrinks below this
constexpr float kPopulationUnit = 1000.0f;   // "Population" holds thousandths
constexpr int kAnnounceType = 4;
constexpr int kMultMoney = CovenantMultiplier::MoneyProduced;
constexpr int kMultMinerals = CovenantMultiplier::MineralsProduced;
constexpr int kMultFood = CovenantMultiplier::FoodProduced;
constexpr int kMultTechnology = CovenantMultiplier::TechnologyProduced;
constexpr int kMultFoodEaten = CovenantMultiplier::FoodNeeded;
constexpr int kMultGrowth = CovenantMultiplier::PopulationGrowth;
constexpr int kMultCapacity = CovenantMultiplier::MaxPopulation;
constexpr int kMultStartingPopulation = CovenantMultiplier::InitialPopulation;

float Chance01()
{
    // With no generator the result is 1, so a "less than chance" test fails for chances up to 1
    // and the rare events below stay off.
    return g_random ? g_random->Float(0) : 1.0f;
}

int RoundAtRandom(float x)
{
    return g_random ? g_random->RoundProbabilistic(x) : int(std::lround(x));
}

float Multiplier(const Covenant* covenant, int kind)
{
    return covenant ? covenant->GetMultiplier(kind) : 1.0f;
}

// The factor of the list at index n, clamped into it; 1 for an empty list.
float ListFactor(const std::vector<float>& list, int n)
{
    return list.empty() ? 1.0f : list[std::size_t(std::clamp(n, 0, int(list.size()) - 1))];
}

int FullRation(int preparers)
{
    // The number of preparers picks the factor, and counts past the end of the list use its last
    // entry. Callers must have checked g_gameData. The amount is rounded anew on each call, so a
    // fractional ration may differ between two calls.
    return RoundAtRandom(g_gameData->FullRationAmount * ListFactor(g_gameData->FoodPreparerMult, preparers));
}

int LimitedRation(int preparers)
{
    return RoundAtRandom(g_gameData->LimitedRationAmount * ListFactor(g_gameData->FoodPreparerMult, preparers));
}

int FoodOf(const Covenant* covenant)
{
    return covenant ? covenant->stats.Get(CovenantStat::Food) : 0;
}

void TakeFood(Covenant& covenant, int amount)
{
    // A negative amount takes nothing, and the store stops at zero: taking 8 from a store of 5
    // leaves 0.
    covenant.stats.Set(CovenantStat::Food, std::max(FoodOf(&covenant) - std::max(amount, 0), 0));
}

// Removing recalculates the stats: only what the actor carries is removed.
bool RemoveCarried(Actor& actor, const char* name)
{
    // The result is true only when the effect was carried and its removal succeeded, which OnAte
    // uses to decide whether there is a recovery to announce.
    return actor.HasStatusEffect(name) && actor.RemoveStatusEffectsByName(name);
}

bool IsPlayers(const Covenant* covenant)
{
    return covenant && covenant->IsPlayerCovenant();
}

// The behind-bonus applies to covenants with "CovenantBehindBonuses" that do not lead the others.
float BehindBonus(const Covenant* covenant, float bonus)
{
    // A missing covenant or game gives the neutral factor 1, so callers can multiply without a
    // test of their own.
    if (!covenant || !covenant->HasBehindBonuses() || !g_game || g_game->GetLeadingCovenant(false) == covenant)
        return 1.0f;
    return bonus;
}
} // namespace

bool Covenant::IsLowOnFood() const
{
    if (!g_gameData)
        return false;
    // A player who leads is counted on top of the member slots. Four slots and a player leader
    // with a limit of 10 per person make 5 * 10 = 50: a store of 49 is low, one of 50 is not.
    const int people = GetMemberSlotCount() + (PlayerCast<const Player>(GetLeader()) ? 1 : 0);
    return float(stats.Get(CovenantStat::Food)) < float(people) * g_gameData->RationLimitPerPerson;
}

int Game::GetFoodPrice(int level) const
{
    return GetNpcFoodCost(level);
}

// ---------------------------------------------------------------------------------------------------
// Hunger.

bool Actor::CanGetHungry() const
{
    if (!IsNpc() || !archetype || !archetype->CanBeHurt || !g_gameData)
        return false;
    const Covenant* covenant = GetCovenant();
    // Home ground is enough for the town rule, whether or not the actor has a covenant. Elsewhere
    // both the covenant switch and a covenant are needed.
    if (g_gameData->TownNpcsCanStarve && IsOnHomeGround())
        return true;
    return g_gameData->CovenantNpcsCanStarve && covenant;
}

void Actor::AnnounceHunger(const char* key)
{
    Covenant* covenant = GetCovenant();
    if (g_game && IsPlayers(covenant))
        g_game->SendNpcMessage(false, key, std::string(), 0, nullptr, covenant, this, nullptr);
}

// One hunger step: raise the stat, and at the maximum try a meal. ChooseMeal decides, ConsumeFood
// pays and OnAte applies the effects, in that order. When no meal is found, the step that first
// reaches the maximum may bring credit, starvation or death.
void Actor::UpdateHunger(float dt)
{
    if (!CanGetHungry())
        return;
    const GameData& d = *g_gameData;
    // The state before the gain is needed to tell the step that reaches the maximum from those
    // that stay there. hungerStarted is still false on the first step, so an actor that begins at
    // full hunger has its crisis too.
    const bool wasFull = hungerStarted && GetStat(CharacterStat::Hunger) >= d.MaxHunger;
    hungerStarted = true;
    float gain = RandomVary(d.NpcHungerPerSecond * dt, kHungerVariation);
    const Covenant* covenant = GetCovenant();
    // Being in another cell than the covenant's home counts as adventuring and scales the gain.
    if (covenant && position.cell != covenant->home.cell)
        gain *= d.NpcHungerAdventuringMult;
    // Gains of a short step can be well below one point. The random rounding lets them count over
    // many steps, while the plain rounding used without a generator turns a gain under 0.5 into
    // nothing.
    SetStat(CharacterStat::Hunger, GetStat(CharacterStat::Hunger) + RoundAtRandom(gain));
    if (GetStat(CharacterStat::Hunger) < d.MaxHunger)
        return;
    bool full = false;
    if (TryEat(full))
    {
        // ConsumeFood must run before anything else calls TryEat, because the chosen source is
        // passed through chosenMeal.
        ConsumeFood(full);
        OnAte(full);
        return;
    }
    // The crisis comes only on the step that reaches the maximum.
    if (wasFull)
        return;
    if (Chance01() < d.FoodOnCreditChance)
    {
        // On credit: nothing is taken, nothing is paid.
        OnAte(true);
        return;
    }
    // A vendor leaves here with its hunger still at the maximum. Later steps then see wasFull and
    // stop before the crisis, though each of them still looks for a meal.
    if (IsVendor())
        return;
    AnnounceHunger("Hungry");
    // With a maximum of 1000 the hunger falls to 750, so it has to climb back over 250 points
    // before another crisis can come.
    SetStat(CharacterStat::Hunger, int(float(GetStat(CharacterStat::Hunger)) * kHungerAfterCrisis));
    // Both outcomes exchange the hungry effect for the starving one. Starve adds the happiness
    // change and, for a player's covenant, the quest.
    if (Chance01() < d.NpcStarvingChance)
        Starve();
    else
    {
        AddStatusEffectByName("StatusEffectStarving", this, 1, 0);
        RemoveCarried(*this, "StatusEffectHungry");
    }
    // Death is a separate roll made after either outcome, so an actor can starve to death in the
    // same step its crisis begins.
    if (Chance01() < d.NpcStarveToDeathChance)
    {
        const Covenant* own = GetCovenant();
        const auto* leader = own ? PlayerCast<const Player>(own->GetLeader()) : nullptr;
        // The name and the leader are read before Kill, so the message does not depend on what
        // death does to the actor or its membership.
        const std::string name =
            g_game ? g_game->GetSentientTextName(this, true, false, false) : std::string();
        Kill();
        if (leader && g_game)
        {
            std::string text;
            MakeTextKey(text, "NpcStarved", "%s", name.c_str());
            g_game->SendMsgToPlayer(text, kAnnounceType, leader, true);
        }
    }
}

// Sources are tried in a fixed order: the covenant's store, then the market, then the actor's own
// food. Nothing is taken here, so the choice can be made without side effects on food or money.
// Needs g_gameData, which TryEat checks.
Actor::Meal Actor::ChooseMeal() const
{
    const GameData& d = *g_gameData;
    const Covenant* covenant = GetCovenant();
    if (covenant)
    {
        const int food = FoodOf(covenant);
        // A low store gives a limited ration, which makes a full meal only together with food of
        // the actor's own. If the store cannot cover even that, the tests below still apply.
        if (covenant->IsLowOnFood() && food >= LimitedRation(0))
            return {Meal::Store, GetStat(CharacterStat::Food) > 0};
        if (food >= FullRation(0))
            return {Meal::Store, true};
    }
    // Money equal to the price is enough. A bought meal counts as full, while own food alone does
    // not.
    if (d.NpcsCanBuyFood && g_game && GetStat(CharacterStat::Money) >= g_game->GetFoodPrice(GetStat(CharacterStat::Level)))
        return {Meal::Bought, true};
    if (GetStat(CharacterStat::Food) > 0)
        return {Meal::Own, false};
    // The full flag has no meaning here, since TryEat returns false for this source.
    return {Meal::None, true};
}

bool Actor::TryEat(bool& full)
{
    if (!g_gameData)
        return false;
    const Meal meal = ChooseMeal();
    full = meal.full;
    chosenMeal = meal.source;
    return meal.source != Meal::None;
}

void Actor::ConsumeFood(bool full)
{
    if (!g_gameData)
        return;
    Covenant* covenant = GetCovenant();
    // The meal TryEat chose is the one eaten: its own food is never also paid for.
    const int source = chosenMeal;
    // The choice is good for one meal. A call without a fresh TryEat finds None and draws on the
    // store if it holds food, otherwise on the actor's money.
    chosenMeal = Meal::None;
    if (source == Meal::Own)
    {
        SetStat(CharacterStat::Food, std::max(GetStat(CharacterStat::Food) - 1, 0));
        return;
    }
    // A bought meal skips the store even when some food is left there: the remainder was too small
    // to be chosen, and the actor must pay instead.
    if (covenant && FoodOf(covenant) > 0 && source != Meal::Bought)
    {
        const int preparers = covenant->CountFoodSkills();
        const bool low = covenant->IsLowOnFood();
        // The threshold uses the ration without preparers, as ChooseMeal did, but the amount taken
        // uses the real number of preparers. TakeFood stops at zero if that amount is larger than
        // the store.
        if (full && !low && FoodOf(covenant) >= FullRation(0))
            TakeFood(*covenant, FullRation(preparers));
        else if (low && FoodOf(covenant) >= LimitedRation(0))
            TakeFood(*covenant, LimitedRation(preparers));
        // In a low store this is the second half of a full meal. With a limited ration of 5 and
        // own food 1, the store loses 5, own food goes to 0, and OnAte then clears the hunger
        // entirely.
        if (GetStat(CharacterStat::Food) > 0)
            SetStat(CharacterStat::Food, GetStat(CharacterStat::Food) - 1);
        return;
    }
    if (g_gameData->NpcsCanBuyFood && g_game)
    {
        // Never into debt for a meal.
        const int price = g_game->GetFoodPrice(GetStat(CharacterStat::Level));
        SetStat(CharacterStat::Money, std::max(GetStat(CharacterStat::Money) - price, 0));
    }
}

void Actor::OnAte(bool full)
{
    if (!g_gameData)
        return;
    const GameData& d = *g_gameData;
    if (full)
    {
        SetStat(CharacterStat::Hunger, 0);
        // Both removals run before the results are combined. Putting the calls straight into the
        // condition would skip the second whenever the first succeeded, and the starving effect
        // would stay.
        const bool hungry = RemoveCarried(*this, "StatusEffectHungry");
        const bool starving = RemoveCarried(*this, "StatusEffectStarving");
        if (hungry || starving)
            AnnounceHunger("NoLongerHungry");
        AddInsanity(d.InsanityChangeEatFullRation);
        ChangeHappiness(d.HappinessChangeEatFullRation, 0, 0);
        // A meal at home, in a house still standing, does the most good.
        if (g_world && g_game && g_world->IsPositionBlocked(position) && !g_game->IsTileFlagged(position))
            ChangeHappiness(d.HappinessChangeEatFullRationInHouse, 0, 0);
    }
    else
    {
        // A partial meal turns a hunger of 1000 into 250 and leaves the actor hungry, so the next
        // meal is due sooner than after a full one.
        SetStat(CharacterStat::Hunger, GetStat(CharacterStat::Hunger) / kNotFullMealDivisor);
        AddStatusEffectByName("StatusEffectHungry", this, 1, 0);
        RemoveCarried(*this, "StatusEffectStarving");
        ChangeHappiness(d.NpcHungryHappinessChange, 0, 0);
    }
    // The task is assigned after either kind of meal, including one given on credit.
    if (Covenant* covenant = GetCovenant())
        covenant->AssignRandomMemberTask(kFoodPreparerRewardTask, nullptr, 0);
}

void Actor::Starve()
{
    AddStatusEffectByName("StatusEffectStarving", this, 1, 0);
    RemoveCarried(*this, "StatusEffectHungry");
    if (g_gameData)
        ChangeHappiness(g_gameData->NpcStarvingHappinessChange, 0, 0);
    // Only a player's covenant gets the quest, and a database without its entry just means that
    // none is created.
    if (IsPlayers(GetCovenant()) && g_game && g_database)
        if (DatabaseEntry* quest = g_database->FindEntry("QuestStarving"))
            g_game->TryCreateQuest(quest, nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Money.

void Actor::AddMoney(int delta)
{
    // The stat changes first and without condition. The floating text afterwards is for show, and
    // is skipped for a zero change or when no player is near enough to see it.
    SetStat(CharacterStat::Money, GetStat(CharacterStat::Money) + delta);
    if (delta == 0 || !g_game || !g_gameData || !g_game->HasPlayerInRange(position, g_gameData->OnScreenDistance))
        return;
    // The sign is written into the text, so a loss is negated before formatting: a delta of -30 is
    // formatted as 30 behind a minus.
    const std::string line = delta > 0 ? FormatString("dmg %d ^c002+%s", entityId, FormatMoney(delta, false).c_str())
                                       : FormatString("dmg %d ^c001-%s", entityId, FormatMoney(-delta, false).c_str());
    g_game->SendToPlayersInRange(line, position, g_gameData->OnScreenDistance, nullptr);
}

void Actor::GiveLevelScaledMoney(Sentient* sentient, float factor)
{
    if (!sentient || !g_gameData)
        return;
    // The giver's level sets the amount, not the receiver's. An expected 40 with a factor of 0.25
    // gives 10.
    sentient->AddMoney(RoundAtRandom(g_gameData->GetExpectedMoney(GetStat(CharacterStat::Level)) * factor));
}

// ---------------------------------------------------------------------------------------------------
// The member economy.

float Actor::GetPopulation() const
{
    return float(GetStat(CharacterStat::Population)) / kPopulationUnit;
}

// Takes people but returns the stored stat in thousandths. A value of 3.2 under a cap of 2.5 is
// stored as 2500. An actor without a planet type has a cap of 0, so its population becomes 0. Pass
// refreshHealth when health should follow.
int Actor::SetPopulation(float value, bool refreshHealth)
{
    const float cap = ActorCovenant::GetRecruitValue(GetCovenant(), this);
    value = cap < value ? cap : std::max(value, 0.0f);
    SetStat(CharacterStat::Population, RoundAtRandom(value * kPopulationUnit));
    if (refreshHealth)
        RefreshHealthFromPopulation();
    return GetStat(CharacterStat::Population);
}

float Actor::GetPlanetHealthFactor() const
{
    if (!g_gameData)
        return 0.0f;
    const GameData& d = *g_gameData;
    // Levels carry no difficulty of their own: every level counts as difficulty 1.
    const int levelDifficulty = 1;
    const int worldDifficulty = g_world ? g_world->difficulty : 0;
    // A difficulty outside the list, or an empty list, leaves the factor unchanged at 1.
    const float difficultyMult =
        worldDifficulty >= 0 && worldDifficulty < int(d.DifficultyPlanetHealthMult.size())
            ? d.DifficultyPlanetHealthMult[std::size_t(worldDifficulty)]
            : 1.0f;
    // With the level difficulty at 1, the per-level part is 0 * PlanetHealthMultPerLevel + 1 = 1
    // and has no effect on the result.
    return (float(levelDifficulty - 1) * d.PlanetHealthMultPerLevel + 1.0f) * d.PlanetHealthMult * difficultyMult;
}

int Actor::HealthFromPopulation(float population) const
{
    // Rounding up keeps a tiny population alive: at a factor of 20, a population of 0.01 gives 0.2
    // and so 1 health, where rounding down would give 0.
    return int(std::ceil(GetPlanetHealthFactor() * population));
}

float Actor::PopulationFromHealth(int health) const
{
    // The factor is 0 without game data, and the test keeps that from becoming a division by zero.
    // The inverse is not exact, because HealthFromPopulation rounds up.
    const float factor = GetPlanetHealthFactor();
    return factor > 0.0f ? float(health) / factor : 0.0f;
}

void Actor::RefreshHealthFromPopulation()
{
    SetHealth(HealthFromPopulation(GetPopulation()));
}

// The largest population the actor's planet can hold for the given covenant. SetPopulation uses it
// as the cap and GrowPopulation compares against it. A missing planet type or monster type leads
// to 0.
float ActorCovenant::GetRecruitValue(const Covenant* covenant, const Actor* actor)
{
    if (!actor || !actor->planetType)
        return 0.0f;
    const PlanetType& planet = *actor->planetType;
    const float size = actor->monsterType ? float(actor->monsterType->PlanetSize) : 0.0f;
    if (!covenant)
        return planet.MaxPopulationMult * size;
    // A race may live better on some kinds of planet than on others.
    const CovenantDefinition* definition = covenant->GetDefinition();
    const float bonus = definition ? definition->GetPlanetBonusMaxPopulationMult(&planet) : 0.0f;
    // The race bonus is added before the factors. With a planet factor of 0.5, a bonus of 0.25,
    // size 10 and a capacity multiplier of 1.2, the result is 0.75 * 10 * 1.2 = 9.
    float value = (planet.MaxPopulationMult + bonus) * size * covenant->GetMultiplier(kMultCapacity);
    // The level requirement is for outsiders. A planet that already belongs to the covenant keeps
    // its value even if the covenant's level is below the minimum.
    if (planet.MinLevel > covenant->level && actor->GetCovenant() != covenant)
        return 0.0f;
    return value;
}

const Actor* Actor::FinishedStation() const
{
    const Actor* station = FindStarbaseFollower();
    // A station under construction counts as none, so its modifiers reach the incomes only once it
    // is finished.
    return station && station->IsBuildingFinished() ? station : nullptr;
}

float Actor::GetFoodIncome(float population, const Sentient* sentient) const
{
    if (!planetType)
        return 0.0f;
    const Covenant* covenant = GetCovenant();
    const CovenantDefinition* definition = covenant ? covenant->GetDefinition() : nullptr;
    const float bonus = definition ? definition->GetPlanetBonusFoodProduced(planetType) : 0.0f;
    // Per-head production scales with the population and the base does not, so even an empty
    // planet yields its base. The modifiers come next and the covenant multipliers last, so these
    // also scale what the modifiers changed. Neither level nor corruption enters the food income.
    float income = (planetType->FoodProducedPerPop + bonus) * population + planetType->BaseFoodProduced;
    if (sentient)
        sentient->ApplyValueModifiers(DynamicCharacterStat::FoodProduction, nullptr, nullptr, income);
    if (const Actor* station = FinishedStation())
        station->ApplyValueModifiers(DynamicCharacterStat::FoodProduction, nullptr, nullptr, income);
    income *= Multiplier(covenant, kMultFood);
    return income * BehindBonus(covenant, g_gameData ? g_gameData->CovenantBehindBonusFood : 1.0f);
}

float Actor::GetFoodNeeded(float population) const
{
    return g_gameData ? g_gameData->FoodEatenPerPopulation * population * Multiplier(GetCovenant(), kMultFoodEaten)
                      : 0.0f;
}

// The shared formula for minerals, technology and money. The order matters: level scaling touches
// only the raw production, then the modifiers of the sentient and the station apply, then the
// covenant's factors scale the whole. Pass a null sentient to leave its modifiers out.
float Actor::ComputeIncome(float perPop, float base, float perLevel, int modifierKind, int multiplierKind,
                           float behindBonus, float population, const Sentient* sentient, bool levelScaled) const
{
    const Covenant* covenant = GetCovenant();
    float income = perPop * population + base;
    const int level = covenant ? covenant->level : GetStat(CharacterStat::Level);
    // The covenant's level is preferred to the actor's own. Level 1 gets no scaling; level 3 with
    // 0.25 per level passes 2 * 0.25 = 0.5 to SignedMultToFactor.
    if (levelScaled && level >= 2)
        income *= SignedMultToFactor(float(level - 1) * perLevel);
    if (sentient)
        sentient->ApplyValueModifiers(modifierKind, nullptr, nullptr, income);
    if (const Actor* station = FinishedStation())
        station->ApplyValueModifiers(modifierKind, nullptr, nullptr, income);
    income *= Multiplier(covenant, multiplierKind);
    // An AI covenant grown far past its rivals loses part of its output to corruption.
    if (covenant)
        income *= covenant->corruptionFactor;
    return income * BehindBonus(covenant, behindBonus);
}

float Actor::GetMineralsIncome(float population, const Sentient* sentient, bool levelScaled) const
{
    if (!planetType || !g_gameData)
        return 0.0f;
    const PlanetType& p = *planetType;
    return ComputeIncome(p.MineralsProducedPerPop, p.BaseMineralsProduced, p.MineralsMultPerLevel,
                         DynamicCharacterStat::MineralsProduction, kMultMinerals, g_gameData->CovenantBehindBonusMinerals,
                         population, sentient, levelScaled);
}

float Actor::ComputeTechnologyIncome(float population, const Sentient* sentient, bool levelScaled) const
{
    if (!planetType || !g_gameData)
        return 0.0f;
    const PlanetType& p = *planetType;
    return ComputeIncome(p.TechnologyProducedPerPop, p.BaseTechnologyProduced, p.TechnologyMultPerLevel,
                         DynamicCharacterStat::TechnologyProduction, kMultTechnology,
                         g_gameData->CovenantBehindBonusTechnology, population, sentient, levelScaled);
}

float Actor::ComputeMoneyIncome(float population, const Sentient* sentient, bool levelScaled) const
{
    if (!planetType || !g_gameData)
        return 0.0f;
    const PlanetType& p = *planetType;
    return ComputeIncome(p.MoneyProducedPerPop, p.BaseMoneyProduced, p.MoneyMultPerLevel,
                         DynamicCharacterStat::MoneyProduction, kMultMoney, g_gameData->CovenantBehindBonusMoney,
                         population, sentient, levelScaled);
}

void Actor::UpdateResources()
{
    Covenant* covenant = GetCovenant();
    if (!covenant || !g_gameData)
        return;
    const float period = g_gameData->ActorResourcesTime;
    // The first call only arms the timer, so a new member waits a full period before its first
    // yield. Nothing here counts the time down; this method just tests and restarts it.
    if (!resourcesTimer.armed)
    {
        resourcesTimer.duration = resourcesTimer.remaining = RandomVary(period, kResourcesVariation);
        resourcesTimer.armed = true;
        return;
    }
    if (resourcesTimer.remaining > 0.0f)
        return;
    resourcesTimer.duration = resourcesTimer.remaining = RandomVary(period, kResourcesVariation);
    if (HasRecruitData() && planetType)
    {
        // The population is read once, so all four incomes and the food need of this step use the
        // same number, before GrowPopulation changes it.
        const float p = GetPopulation();
        const float eaten = GetFoodNeeded(p);
        // Income and need are netted before rounding. A stock of 1 with an income of 3 and a need
        // of 5 ends at -1, and GrowPopulation reads that negative stock as the shortage. This line
        // therefore has to come before it.
        SetStat(CharacterStat::Food, GetStat(CharacterStat::Food) + RoundAtRandom(GetFoodIncome(p, this) - eaten));
        SetStat(CharacterStat::Minerals, GetStat(CharacterStat::Minerals) + RoundAtRandom(GetMineralsIncome(p, this, true)));
        covenant->stats.Add(CovenantStat::Technology, RoundAtRandom(ComputeTechnologyIncome(p, this, true)));
        // Money lives where the covenant keeps it (its own stat or its leader's gold), capped as any deposit.
        Covenant::AddMoney(nullptr, covenant, RoundAtRandom(ComputeMoneyIncome(p, this, true)));
        GrowPopulation();
    }
    // A member without a planet has no people to feed or grow: its health is its own, not its population's.
    if (HasRecruitData())
        covenant->ManageMember(this);
    // Relationships decay on the economy's timer, for members without recruit data or a planet as
    // well.
    for (RelationshipRecord& record : relationships)
        record.Decay();
}

// Turns the food balance left by UpdateResources into a growth rate and applies it. A shortage
// gives a penalty, a surplus below the cap is spent on extra growth, and at the cap the surplus
// stays in stock. Needs g_gameData, which the caller checks.
void Actor::GrowPopulation()
{
    const GameData& d = *g_gameData;
    Covenant* covenant = GetCovenant();
    const float p = GetPopulation();
    const float food = float(GetStat(CharacterStat::Food));
    const float cap = ActorCovenant::GetRecruitValue(covenant, this);
    const float eaten = d.FoodEatenPerPopulation * p * Multiplier(covenant, kMultFoodEaten);
    float g = cap < p ? d.OverPopulatedPopulationGrowth : 0.0f;
    if (food < 0.0f)
    {
        if (eaten > 0.0f)
        {
            SetStat(CharacterStat::Food, 0);
            // The shortage is measured against the need: food -2 with a need of 4 is a share of
            // 0.5, times the multiplier. The stock is reset so that the same shortage is not
            // charged again next step. The following max keeps the rate from falling below its
            // configured minimum.
            g += (-food / eaten) * d.MissingFoodPopulationGrowthMult;
            g = std::max(g, d.MinMissingFoodPopulationGrowth);
        }
    }
    else if (cap > p)
    {
        float extra = d.ExtraFoodPopulationGrowthMult * (eaten > 0.0f ? food / eaten : 0.0f);
        float used = food;
        // Food beyond what the growth limit can use is kept. With food 10, a need of 5, a
        // multiplier of 0.5 and a limit of 0.25, extra would be 1, so ceil(10 * 0.25 / 1) = 3 food
        // is spent and 7 stays. Under the limit the whole stock is spent.
        if (extra > d.MaxExtraPopulationGrowth)
        {
            used = std::ceil(food * d.MaxExtraPopulationGrowth / extra);
            extra = d.MaxExtraPopulationGrowth;
        }
        SetStat(CharacterStat::Food, GetStat(CharacterStat::Food) - int(used));
        // The covenant's growth multiplier applies in this branch alone, so it does not scale the
        // shortage or overpopulation rates.
        g = (d.BasePopulationGrowth + extra + g) * Multiplier(covenant, kMultGrowth);
    }
    ApplyValueModifiers(DynamicCharacterStat::PopulationGrowth, nullptr, nullptr, g);
    growth = g;
    float next = p + p * g;
    // The sole remaining recruit member is held at the floor unless a Genocide effect is on it. A
    // population of 0.3 with a rate of -0.5 would drop to 0.15 and is set to 0.25. Taking the
    // smaller of p and the floor keeps this from lifting the population.
    if (next < kLastMemberFloor && covenant && covenant->CountRecruitMembers() == 1 &&
        std::none_of(statusEffects.begin(), statusEffects.end(),
                     [](const StatusEffect* e) { return e && e->Genocide; }))
        next = std::min(p, kLastMemberFloor);
    // SetPopulation applies the cap once more and derives the health from the new population.
    SetPopulation(next, true);
}

void Actor::OnColonized(Covenant* covenant, bool home)
{
    if (!g_gameData)
        return;
    const float start = home ? g_gameData->HomePlanetStartingPopulation : g_gameData->PlanetStartingPopulation;
    // The starting multiplier comes from the covenant passed in, but the cap inside SetPopulation
    // comes from the actor's current covenant. The actor must therefore have joined before this
    // call for the right cap to apply.
    SetPopulation(Multiplier(covenant, kMultStartingPopulation) * start, true);
    RecalculateStats(false);
    // Damage and hate from before the takeover are dropped in both directions, so old fights do
    // not follow the planet to its new owner.
    ClearDamageRecord();
    ClearHateList();
    LeaveAllHateLists();
}
