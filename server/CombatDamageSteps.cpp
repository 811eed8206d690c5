// The stateless steps every amount passes before the target takes it.
#include "server/CombatSystem.h"

#include "core/EnumNames.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// Works out what is left of a blow after sides, resistance, armour, defence layers, the split over
// time and the cap. Each method takes an amount and returns a new one, so a caller can chain them.
// They read the stats of both entities and the tuning in g_gameData, and mostly pass the amount
// through when something they need is absent. SplitDamageOverTime is the one step that changes the
// target, by adding a status effect.
int Round(float v)
{
    return int(std::floor(v + 0.5f));
}

// Without a random generator this rounds to the nearest whole number, with halves going up.
int RoundRandom(float x)
{
    return g_random ? g_random->RoundProbabilistic(x) : Round(x);
}

// A share f of amount taken away, rounded probabilistically, never more than amount.
int RemoveShare(float f, int amount)
{
    // The cap matters when the share is above 1 or the rounding goes up: a share of 1.2 on 10
    // removes 10, not 12, so the result does not fall below 0.
    const int removed = std::min(RoundRandom(f * float(amount)), amount);
    return amount - removed;
}

constexpr int kGuardTask = 3;                 // an actor's covenantTask while it stands guard
constexpr int kZombieResistanceModifier = 41; // the world modifiers' index of zombie resistance

bool ValidType(int type)
{
    return type >= 0 && type < DamageTypeConstants::kDamageTypes;
}

// A follower counts if it is alive and is either a guard by kind or an actor on guard duty. A
// target that is no Sentient has no followers to ask.
bool HasLivingGuard(const Entity* target)
{
    const Sentient* s = SentientCast<const Sentient>(target);
    if (!s)
        return false;
    std::vector<Sentient*> followers;
    s->GetFollowers(followers);
    for (const Sentient* f : followers)
    {
        const Actor* actor = dynamic_cast<const Actor*>(f);
        if (f && f->IsAlive() && (f->IsGuard() || (actor && actor->covenantTask == kGuardTask)))
            return true;
    }
    return false;
}
} // namespace

int CombatSystem::ScaleDamageBySides(const Entity* attacker, const Entity* target, int amount) const
{
    // Checked before the attacker, so a target that takes no damage gets 0 even from a blow
    // without one.
    if (!target || (target->flags & EntityBase::kFlagTakeNoDamage))
        return 0;
    if (!attacker || !g_gameData)
        return amount;
    float x = float(amount);
    const bool attackerCovenant = attacker->GetCovenant() != nullptr;
    const Covenant* own = target->GetCovenant();
    const bool targetCovenant = own != nullptr;
    // A covenant's own lifestone takes the full blow: only members are spared by the PvP factor.
    if (attackerCovenant && targetCovenant && own->lifestone.GetAs<Entity>() != target)
        x *= g_gameData->PvpDamageMult;
    // Applies when neither side is under a player's control and just the target belongs to a
    // covenant.
    if (!attackerCovenant && !Game::IsPlayerControlled(attacker) && targetCovenant &&
        !Game::IsPlayerControlled(target))
        x *= g_gameData->MonsterToNonPlayerCovenantDamageMult;
    const Sentient* recruit = SentientCast<const Sentient>(target);
    if (recruit && recruit->HasRecruitData() && target->IsActor())
        x *= HasLivingGuard(target) ? g_gameData->GuardedPlanetDamageMult : g_gameData->UnguardedPlanetDamageMult;
    // Rounding once at the end keeps errors from adding up: 5 with two factors of 0.5 is 1.25 and
    // gives 1, while rounding after each would give 3 and then 2.
    return Round(x);
}

int CombatSystem::ApplyResistance(const Entity* target, const Entity* attacker, int damageType, int amount) const
{
    if (!target || !g_gameData || !ValidType(damageType))
        return amount;
    if (damageType == DamageType::Poison && target->IsInanimate() && g_gameData->InanimatePoisonImmune)
        return 0;
    // The type is used as an offset from the physical resistance, so the resistance stats must
    // stay in the order of the damage types.
    int r = target->GetStat(CharacterStat::ResistancePhysical + damageType);
    // A resistance of 0 or less leaves the blow as it is; it does not make it stronger.
    if (r <= 0)
        return amount;
    if (damageType == DamageType::Zombie && g_game)
        r = int(std::floor(g_game->ApplyWorldModifiers(target->position.cell, float(r), kZombieResistanceModifier)));
    const int level = attacker ? attacker->GetStat(CharacterStat::Level) : 0;
    return RemoveShare(g_gameData->GetResistanceFactor(r, level), amount);
}

int CombatSystem::ApplyArmor(const Entity* target, const Entity* attacker, int amount) const
{
    if (!target || !g_gameData)
        return amount;
    const int piercing = attacker ? attacker->GetStat(CharacterStat::ArmorPiercing) : 0;
    // Piercing comes off before the factor is looked up: 50 armour against 20 piercing counts as
    // 30. Below 0 the blow passes whole, while exactly 0 still goes through the factor.
    const int a = target->GetStat(CharacterStat::Armor) - piercing;
    if (a < 0)
        return amount;
    const int level = attacker ? attacker->GetStat(CharacterStat::Level) : 0;
    return RemoveShare(g_gameData->GetArmorFactor(a, level), amount);
}

// Spends the blow on shields, then plating, then structure. left is raw damage not yet used,
// result the damage after each layer's multiplier. Take 30 damage, 10 shields with k = 0.5, no
// plating and a structure multiplier of 1: the shields use up 20 raw points and add 10, the other
// 10 reach the structure, and the result is 20. The stats themselves are not changed here.
int CombatSystem::ApplyDefenceLayers(const Entity* target, int damageType, int amount) const
{
    if (!target || !g_gameData || !ValidType(damageType))
        return amount;
    const std::size_t t = std::size_t(damageType);
    float result = 0.0f;
    float left = float(amount);
    const int shields = target->GetStat(CharacterStat::Shields);
    if (target->GetStat(CharacterStat::MaxShields) > 0 && shields > 0)
    {
        const float k = g_gameData->DamageAgainstShields[t];
        if (k <= 0.0f)
            return 0; // shields stop this type
        if (k * left <= float(shields))
            return Round(k * left);
        result = float(shields);
        // Dividing by k turns shield points back into raw damage; the test above has ruled out a k
        // of 0.
        left -= float(shields) / k;
    }
    const int plating = target->GetStat(CharacterStat::ArmorPlating);
    if (left > 0.0f && target->GetStat(CharacterStat::MaxArmorPlating) > 0 && plating > 0)
    {
        const float k = g_gameData->DamageAgainstArmorPlating[t];
        // Plating that stops this type also covers the structure, so just the shields' part
        // remains.
        if (k <= 0.0f)
            return Round(result);
        if (k * left <= float(plating))
            return Round(result + k * left);
        result += float(plating);
        left -= float(plating) / k;
    }
    if (left > 0.0f)
        result += left * g_gameData->DamageAgainstStructure[t];
    return Round(result);
}

int CombatSystem::SplitDamageOverTime(int damageType, Entity* target, Entity* attacker, int amount) const
{
    if (!g_gameData || !ValidType(damageType))
        return amount;
    const std::size_t t = std::size_t(damageType);
    // The two shares are rounded separately, so they need not add up to the amount.
    int direct = RoundRandom(float(amount) * g_gameData->DirectDamagePercent[t]);
    int over = RoundRandom(float(amount) * g_gameData->DamageOverTimePercent[t]);
    if (target)
    {
        float d = 1.0f;
        float o = 0.0f;
        target->GetDamageMultipliers(d, o);
        // This must read direct before the next line scales it: with direct 10, o = 0.5 and d =
        // 0.5, over gains 5 and direct becomes 5.
        over += RoundRandom(float(direct) * o);
        direct = RoundRandom(float(direct) * d);
        if (over > 0)
            target->AddStatusEffectByName(
                std::string("StatusEffectBasic") + EnumToName(damageType, kDamageTypeNames) + "Damage", attacker,
                over, 0);
    }
    return direct;
}

int CombatSystem::CapDamageAtOnce(const Entity* target, int dealtSoFar, int amount) const
{
    const Sentient* s = SentientCast<const Sentient>(target);
    if (!s)
        return amount;
    const float f = s->GetMaxDamagePercentTakenAtOnce();
    const int h = s->GetMaxHealth();
    // A share of 1 or more, or no maximum health, means no cap.
    if (f < 1.0f && h > 0)
    {
        const int cap = int(std::floor(f * float(h)));
        // The sum is widened to 64 bits so it cannot overflow. With a cap of 50 and 40 already
        // dealt, 20 more is cut to 10; with 60 dealt, nothing more gets through.
        if (int64_t(dealtSoFar) + amount > cap)
            return std::max(0, cap - dealtSoFar);
    }
    return amount;
}
