// A covenant's strength in numbers: its stats, the multipliers its relics give, the lifestone that
// grows with its members, and the worth of an actor to it.
#include "server/covenants/Covenant.h"

#include "gamedata/CovenantDefinition.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/ItemBase.h"
#include "server/Game.h"
#include "server/covenants/ActorCovenant.h"
#include "server/covenants/Recruit.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "world/World.h"
#include "world/level/Level.h"

#include <algorithm>
#include <cmath>

namespace
{
// Relics sit in the House group directly after the guards. kRelicEnd is one past the last relic,
// so loops run up to it but not onto it.
constexpr int kRelicFirst = Covenant::kGuardSlots;
constexpr int kRelicEnd = Covenant::kGuardSlots + Covenant::kRelicSlots;
constexpr int kEquipmentGroup = 1;
constexpr int kEquipmentSlots = 22;
constexpr int kLeaderBagFirst = 2; // "Bag1" to "Bag4" of the leader carry guards too
constexpr int kLeaderBagLast = 5;
constexpr int kStatDefense = CharacterStat::Defense;
constexpr int kStatArmor = CharacterStat::Armor;
// Resistances are read as this index plus 0 to kResistances - 1, so they must stay next to one
// another in CharacterStat.
constexpr int kStatFirstResistance = CharacterStat::ResistancePhysical;

int EquipmentValue(const InventoryBase* items)
{
    int sum = 0;
    for (int slot = 0; items && slot < kEquipmentSlots; ++slot)
        if (const ItemBase* item = items->GetItem(kEquipmentGroup, slot))
            sum += item->GetValue(true);
    return sum;
}

// What a member is worth by level and gear.
int MemberWorth(const Entity& member)
{
    // Without game data the level counts for nothing and the gear alone gives the worth.
    const float perLevel = g_gameData ? g_gameData->PersonWorthPerLevel : 0.0f;
    return int(std::floor(perLevel * float(member.GetStat(CharacterStat::Level)))) +
           EquipmentValue(member.GetInventory());
}

int Upkeep(const ItemBase* item)
{
    return item && !item->IsBroken() ? item->GetGuardTax() : 0;
}
} // namespace

int Covenant::SentientValueOf(const Entity* sentient)
{
    return sentient ? MemberWorth(*sentient) : 0;
}

int Covenant::EquipmentValueOf(const InventoryBase* items)
{
    return EquipmentValue(items);
}

// Rebuilds everything from zero, so it can be called again at any time without adding up twice.
// The relic multipliers come first because the lifestone's maximum health below is scaled by one
// of them.
void Covenant::RecalculateStats()
{
    statsDirty = false;
    lifestoneRegenPerMinute = 0;
    bestMemberArmor = 0;
    bestMemberDefense = 0;
    bestMemberResistances.fill(0);

    // Every multiplier starts at 1 and relics multiply together: 1.2 and 1.5 give 1.8. A relic
    // with a shorter list leaves the remaining multipliers as they are.
    multipliers.assign(std::size_t(kCovenantMultiplierCount), 1.0f);
    for (int slot = kRelicFirst; slot < kRelicEnd; ++slot)
        if (const ItemBase* relic = GetSlotItem(kHouseGroup, slot))
            for (int k = 0; k < kCovenantMultiplierCount && k < int(relic->CovenantMults.size()); ++k)
                multipliers[std::size_t(k)] *= relic->CovenantMults[std::size_t(k)];

    RecalculateGuardCosts();

    int totalHealth = 0;
    const auto take = [&](const Entity* member) {
        if (!member)
            return;
        const int h = member->GetMaxHealth();
        // For now the field holds the highest maximum health found; it is turned into the
        // regeneration rate after the members have been taken.
        lifestoneRegenPerMinute = std::max(lifestoneRegenPerMinute, h);
        // Each best is kept on its own, so the armor may come from one member and the defense or a
        // resistance from another.
        bestMemberArmor = std::max(bestMemberArmor, member->GetStat(kStatArmor));
        // Three quarters of the defense count, with the fraction cut off: 50 becomes 37.
        bestMemberDefense = std::max(bestMemberDefense, int(float(member->GetStat(kStatDefense)) * 0.75f));
        for (int j = 0; j < kResistances; ++j)
            bestMemberResistances[std::size_t(j)] =
                std::max(bestMemberResistances[std::size_t(j)], member->GetStat(kStatFirstResistance + j));
        totalHealth += h;
    };
    // A record without an actor adds nothing, neither to the bests nor to the total health.
    for (const Recruit* record : recruitSlots)
        take(record ? record->GetActor() : nullptr);
    take(GetHero());

    const CovenantDefinition* d = GetDefinition();
    // Rounds up: a best health of 90 at a multiplier of 0.25 gives 23 per minute. Without a
    // definition the rate is 0.
    lifestoneRegenPerMinute =
        int(std::ceil((d ? d->LifestoneRegenMult : 0.0f) * float(lifestoneRegenPerMinute)));
    const int lifestoneMax = int(std::floor((d ? d->LifestoneHealthMult : 0.0f) *
                                            (GetMultiplier(CovenantMultiplier::LifeStone) * float(totalHealth))));
    if (Entity* stone = lifestone.GetAs<Entity>())
    {
        // The share of health is taken before the maximum changes and then applied to the new one:
        // 60 of 80 becomes 75 of 100. A maximum of 0 reads as full, so a new lifestone starts with
        // all its health.
        const float ratio = stone->maxHealth > 0 ? float(stone->health) / float(stone->maxHealth) : 1.0f;
        stone->health = stone->maxHealth < 0 ? lifestoneMax : int(std::ceil(ratio * float(lifestoneMax)));
        stone->maxHealth = lifestoneMax;
        stone->health = std::min(stone->health, lifestoneMax);
    }
}

// Renews the People, Items, LifeStone and House stats. The guard costs and the bests that the
// lifestone borrows are not part of it; they belong to RecalculateStats.
void Covenant::Refresh()
{
    RecalculatePeople();
    RecalculateItems();
    RecalculateLifestoneStat();
    RecalculateHouseStat();
}

void Covenant::RecalculatePeople()
{
    const CovenantDefinition* d = GetDefinition();
    int people = 0;
    for (const Recruit* record : recruitSlots)
    {
        if (!record)
            continue;
        const float level = float(record->GetStat(CharacterStat::Level));
        const int needed = record->GetStat(CharacterStat::XpNeeded);
        // Progress toward the next level counts as a fraction of a level. Level 4 with 50 of 100
        // experience is 4.5, squared and cut to 20. A level with no experience requirement skips
        // the division.
        const float v = needed > 0 ? float(record->GetStat(CharacterStat::Xp)) / float(needed) + level : level;
        int value = int(v * v);
        // Recruits whose actor is present and is not an NPC are scaled by the definition's
        // multiplier and rounded to the nearest whole; without a definition they count 0.
        if (const Actor* a = record->GetActor(); a && !a->IsNpc())
            value = int(std::floor((d ? d->PersonPowerMult : 0.0f) * float(value) + 0.5f));
        people += value;
    }
    for (const SafePointer& cell : members)
        if (const Entity* member = cell.GetAs<Entity>())
            people += MemberWorth(*member);
    stats.Set(CovenantStat::People, people);
}

// Adds up the recruits' gear, the covenant's own Money stat, and the food and minerals of members
// with recruit data. Gear is read from the actor when there is one, otherwise from the inventory
// kept in the record.
void Covenant::RecalculateItems()
{
    int items = 0;
    for (const Recruit* record : recruitSlots)
        if (record)
            items += EquipmentValue(record->GetActor() ? record->GetActor()->GetInventory() : record->inventory.get());
    items += stats.Get(CovenantStat::Money);
    for (const SafePointer& cell : members)
        if (const auto* s = cell.GetAs<Sentient>(); s && s->HasRecruitData())
            items += s->GetStat(CharacterStat::Food) + s->GetStat(CharacterStat::Minerals);
    stats.Set(CovenantStat::Items, items);
}

void Covenant::RecalculateLifestoneStat()
{
    if (!lifestone.GetAs<Entity>())
    {
        RecalculateLifestoneValue();
        return;
    }
    // Current and maximum health both count, so a lifestone at 50 of 100 is worth 150 and damage
    // costs at most half the stat.
    stats.Set(CovenantStat::LifeStone, GetLifestoneHealth() + GetLifestoneMaxHealth());
}

// Members are rated here without a reference place and without counting rivals, so distance and
// other covenants' sightings do not affect the House stat. Each rating is rounded down before it
// is added.
void Covenant::RecalculateHouseStat()
{
    int house = SumHouseValue(false);
    for (const SafePointer& cell : members)
        if (const auto* s = cell.GetAs<Sentient>(); s && s->HasRecruitData())
            house += int(std::floor(RateActor(s, this, false, nullptr, false)));
    stats.Set(CovenantStat::House, house);
}

// With guardItemsOnly the sum covers just the guard items, which GetCrystalsValue adds to the
// covenant's money.
int Covenant::SumHouseValue(bool guardItemsOnly) const
{
    int sum = 0;
    for (int slot = 0; slot < kHouseValueSlots; ++slot)
        if (const ItemBase* item = GetSlotItem(kHouseGroup, slot); item && (!guardItemsOnly || item->IsGuardItem()))
            sum += item->GetValue(true);
    return sum;
}

// Guard items in the leader's bags cost upkeep just as placed ones do. Broken items and empty
// slots cost nothing.
void Covenant::RecalculateGuardCosts()
{
    int costs = 0;
    if (const Entity* head = GetLeader())
        if (const InventoryBase* bags = head->GetInventory())
            for (int group = kLeaderBagFirst; group <= kLeaderBagLast; ++group)
                for (int slot = 0; slot < bags->GetGroupSize(group); ++slot)
                    costs += Upkeep(bags->GetItem(group, slot));
    for (int slot = 0; slot < kGuardSlots; ++slot)
        costs += Upkeep(GetSlotItem(kHouseGroup, slot));
    stats.Set(CovenantStat::GuardCosts, costs);
}

// Passing null for except recalculates every recruit with an actor and the hero.
void Covenant::RecalculateMemberStats(const Entity* except)
{
    for (const Recruit* record : recruitSlots)
        if (Actor* a = record ? record->GetActor() : nullptr; a && a != except)
            a->RecalculateStats(false);
    if (Sentient* hero = GetHero(); hero && hero != except)
        hero->RecalculateStats(false);
}

// The same value is handed from relic to relic in slot order, so a later relic works on what the
// earlier ones left.
void Covenant::ApplyRelicStatBonuses(int stat, int& value, int pass, const Sentient* sentient) const
{
    for (int slot = kRelicFirst; slot < kRelicEnd; ++slot)
        if (const auto* relic = ItemCast<const Item>(GetSlotItem(kHouseGroup, slot)))
            Item::AddStatBonus(relic, stat, value, pass, sentient);
}

void Covenant::MarkRelicStats(std::span<bool> touched) const
{
    for (int slot = kRelicFirst; slot < kRelicEnd; ++slot)
        Item::MarkStatsItMayChange(ItemCast<const Item>(GetSlotItem(kHouseGroup, slot)), touched);
}

float Covenant::SumRelicValue(int stat, const Sentient* sentient) const
{
    float sum = 0.0f;
    for (int slot = kRelicFirst; slot < kRelicEnd; ++slot)
        if (const auto* relic = ItemCast<const Item>(GetSlotItem(kHouseGroup, slot)))
            sum += Item::GetStatBonusFloat(stat, relic, sentient);
    return sum;
}

// Adds to what total already holds, so the caller must set its starting value.
void Covenant::ApplyRelicValues(int kind, int mode, const Sentient* sentient, float* total) const
{
    (void)sentient;
    if (!total)
        return;
    for (int slot = kRelicFirst; slot < kRelicEnd; ++slot)
        if (const auto* relic = ItemCast<const Item>(GetSlotItem(kHouseGroup, slot)); relic && Item::Counts(relic))
            Item::AddDynamicStatChange(kind, relic, mode, *total);
}

// The lifestone borrows the best defense, armor and resistances that RecalculateStats found among
// the members. Another entity, or a stat outside these, gets 0.
int Covenant::GetLifestoneStat(int statIndex, const Entity* entity) const
{
    if (!entity || entity != lifestone.Get())
        return 0;
    if (statIndex == kStatDefense)
        return bestMemberDefense;
    if (statIndex == kStatArmor)
        return bestMemberArmor;
    if (statIndex >= kStatFirstResistance && statIndex < kStatFirstResistance + kResistances)
        return bestMemberResistances[std::size_t(statIndex - kStatFirstResistance)];
    return 0;
}

// Multiplies a factor for level and people by a factor for income, distance, rivals and past
// deaths. Anything that is not an actor with recruit data rates 0.
float Covenant::RateActor(const Entity* entity, const Covenant* covenant, bool useRecruitValue,
                          const Entity* reference, bool countRivals) const
{
    const auto* actor = dynamic_cast<const Actor*>(entity);
    if (!actor || !actor->HasRecruitData() || !g_gameData)
        return 0.0f;
    const GameData& g = *g_gameData;
    const int covenantLevel = covenant ? covenant->GetLevel() : 1;
    // Level 1 gives the base alone. With a base of 1 and 0.5 per level, a covenant of level 3 gets
    // 2.
    const float levelFactor = g.PlanetKnowledgeValueBase +
                              (covenantLevel > 1 ? float(covenantLevel - 1) * g.PlanetKnowledgeValuePerLevel : 0.0f);
    const Level* home = g_world ? g_world->GetLevel(actor->position.cell) : nullptr;
    // An actor whose level cannot be found is compared as if it stood in a level 1 area.
    const float diff = g.GetLevelDifferenceMult(covenantLevel, home ? home->monsterLevel : 1, true);
    const float people = useRecruitValue ? ActorCovenant::GetRecruitValue(covenant, actor)
                                         : float(actor->GetStat(CharacterStat::Population)) / 1000.0f;
    const float g0 = people > 0.0f ? diff * levelFactor : 0.0f;
    // Without people the value is 0 whatever the rest adds up to: the look at every rival is spared.
    if (g0 == 0.0f)
        return 0.0f;
    const float h = people * g.PlanetKnowledgeValuePopulationMult;
    const float pop = actor->GetPopulation();
    float a = h + g.PlanetKnowledgeValueFoodMult * actor->GetFoodIncome(pop, actor) +
              g.PlanetKnowledgeValueMineralMult * actor->GetMineralsIncome(pop, actor, true) +
              g.PlanetKnowledgeValueTechnologyMult * actor->ComputeTechnologyIncome(pop, actor, true) +
              g.PlanetKnowledgeValueMoneyMult * actor->ComputeMoneyIncome(pop, actor, true);
    if (reference && g_world)
        a += g.PlanetKnowledgeValueDistanceMult *
             float(g_world->GetLevelDistance(reference->position.cell, actor->position.cell));
    if (countRivals && g_game)
        for (int i = 0; i < g_game->GetCovenantCount(); ++i)
            if (const Covenant* other = g_game->GetCovenantAt(i);
                other && other != this && !other->eliminated && other->HasSighting(actor))
                a += g.PlanetKnowledgeValueOtherCovenantKnowsMult;
    const float c = a + g.PlanetKnowledgeValueDestroyedMult * float(actor->memberDeaths);
    // Keeps the factor above zero for any sum: 3 gives 4, 0 gives 1 and -3 gives 1/4. A bad sum
    // therefore shrinks the rating but cannot turn it negative.
    return g0 * (c >= 0.0f ? c + 1.0f : 1.0f / (1.0f - c));
}
