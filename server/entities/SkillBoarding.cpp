// Boarding: a ship's crew goes over to an enemy through an item, fights aboard each tick and either
// takes it, is thrown back (the item pays in durability) or is called home.
#include "server/entities/Skill.h"

#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/SkillDefinition.h"
#include "server/CombatSystem.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/entities/Sentient.h"
#include "server/entities/StatusEffect.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr const char* kBoardEffectPrefix = "StatusEffectBoardEnemy";
constexpr float kBoardingSoundRange = 200.0f;
constexpr float kContestWeight = 1.5f; // the boarders' and the victim's attacks count half again
constexpr int kRefusalKind = 5;
constexpr int kShieldsUpKind = 2;

void Tell(Entity* owner, const char* key, int kind)
{
    if (auto* sentient = SentientCast<Sentient>(owner))
        sentient->SendCommandToClient(FormatString("msg %d \"$$%s$$\" %d %d %d %d", kind, key, 1, 0, -1, -1));
}

const CovenantDefinition* BoardersCovenant(const Item* item)
{
    return item && item->Covenant && g_gameData ? g_gameData->FindCovenantDefinitionByEntry(item->Covenant)
                                                : nullptr;
}

// A signed bonus as a factor: 1 + x, or 1 / (1 - x) for a negative x.
float SignedMult(const CovenantDefinition* covenant, float CovenantDefinition::*key)
{
    // No covenant means a neutral factor, so callers can multiply without a test of their own.
    if (!covenant)
        return 1.0f;
    const float x = covenant->*key;
    // The factor stays above zero however negative the bonus is: 0.5 gives 1.5, -1 gives 0.5 and
    // -3 gives 0.25.
    return x >= 0.0f ? 1.0f + x : 1.0f / (1.0f - x);
}

// True when the attacking side wins. Without a random system or game data nobody wins.
bool Contest(int attack, int defense)
{
    return g_random && g_gameData &&
           g_random->Chance(g_gameData->GetContestChance(attack, defense, kContestWeight));
}

int RoundAtRandom(float x)
{
    return g_random ? g_random->RoundProbabilistic(x) : int(std::floor(x));
}

bool HasEffectId(const Entity* e, int id)
{
    const auto* sentient = SentientCast<const Sentient>(e);
    if (!sentient)
        return false;
    // Effects already marked Removed do not count, even while they are still in the list.
    const auto& effects = sentient->GetStatusEffects();
    return std::any_of(effects.begin(), effects.end(),
                       [id](const StatusEffect* s) { return !s->Removed && s->tag == id; });
}

// One above the largest tag in use, so the new effect can be found and removed without touching
// the victim's others. Tags 3 and 7 give 8; an empty list gives 1.
int NextEffectId(const Sentient* sentient)
{
    int largest = 0;
    for (const StatusEffect* s : sentient->GetStatusEffects())
        largest = std::max(largest, s->tag);
    return largest + 1;
}

bool CanBeBoarded(const Entity* victim)
{
    const auto* actor = dynamic_cast<const Actor*>(victim);
    return actor && actor->archetype && actor->archetype->CanBeBoarded;
}
} // namespace

// Sends the crew over, or calls it home when it is already aboard: a second use is the recall,
// whatever victim is passed. Nothing is changed until all the refusals are past.
void Skill::Board(Entity* victim, Entity* owner, Item* item)
{
    if (boarded)
    {
        Unboard(owner, false);
        return;
    }
    auto* target = SentientCast<Sentient>(victim);
    if (!target || !owner || !item || !item->Covenant)
        return;
    // Shields are tested before the kind of victim, so a shielded one gives the shield message
    // even if it could not be boarded at all.
    if (target->GetStat(CharacterStat::Shields) > 0)
    {
        Tell(owner, "BoardingShields", kRefusalKind);
        return;
    }
    if (!CanBeBoarded(target))
    {
        Tell(owner, "BoardingFail", kRefusalKind);
        return;
    }
    boarded = true;
    boardedEntity = target;
    // The tag must be chosen before the effect is added, as it is what later ties this crew to its
    // own effect on the victim.
    boardedValue = NextEffectId(target);
    // The fight uses this stored level, so a change of the item's level while the crew is aboard
    // does not alter its strength.
    cachedLevel = item->ItemLevel;
    target->AddStatusEffectByName(kBoardEffectPrefix + item->Covenant->Name(), owner, cachedLevel,
                                  boardedValue);
    owner->PlaySound("Sounds/Ship/boardingAttack.ogg", kBoardingSoundRange, 1.0f);
}

// One tick of the fight: first the cases that end the boarding, then a chance that a round takes
// place, the crew's strike, and the victim's answer if it survives. Damage to the crew is paid in
// the item's durability.
void Skill::UpdateBoarding(Item* item)
{
    Entity* owner = ownerSentient;
    if (!boarded || !owner || !item || !g_gameData)
        return;
    // Tested before the victim, so an owner's death ends the boarding without the durability loss
    // below.
    if (!owner->IsAlive())
    {
        // A dead crew has nobody left aboard.
        Unboard(owner, true);
        return;
    }
    const CovenantDefinition* covenant = BoardersCovenant(item);
    const GameData& rules = *g_gameData;
    const int level = cachedLevel;
    auto* victim = boardedEntity.GetAs<Sentient>();
    // The crew counts as aboard only while its tagged effect is still on a living victim. If the
    // effect was taken off by other means, the crew has been thrown back.
    if (!victim || !victim->IsAlive() || !HasEffectId(victim, boardedValue))
    {
        const float share =
            g_random ? g_random->Lerp(rules.BoardingFailMinDamagePercent, rules.BoardingFailMaxDamagePercent)
                     : rules.BoardingFailMinDamagePercent;
        // A share of the full durability, not of what is left: 200 x 0.05 with a damage-taken
        // bonus of 0.5 is 200 x 0.05 x 1.5 = 15.
        const int wear = RoundAtRandom(float(item->GetMaxDurability()) * share *
                                       SignedMult(covenant, &CovenantDefinition::BoardingDamageTakenBonus));
        if (wear > 0)
            Item::LoseDurability(wear, item, owner, false, true);
        Unboard(owner, true);
        return;
    }
    const int boarders = victim->CountBoarders();
    // A lone crew fights at 1.0 and each further one adds its share for all: with 0.1 per boarder,
    // three crews give 1.2.
    const float crewBoost = 1.0f + rules.BoardingBoostPerBoarder * float(boarders - 1);
    // This one roll decides for both sides: when it fails, neither the crew nor the victim strikes
    // this tick.
    if (!g_random || !g_random->Chance(rules.BoardingAttackChance))
        return;
    // With 2 per level, level 10, a boost of 1.2 and no covenant bonus this is 24.
    const int attack = int(std::floor(rules.BoardingBoarderAttackPerLevel * float(level) * crewBoost *
                                      SignedMult(covenant, &CovenantDefinition::BoardingAttackBonus)));
    const int defense =
        int(std::floor(rules.BoardingVictimDefensePerLevel * float(victim->GetStat(CharacterStat::Level))));
    if (Contest(attack, defense))
    {
        const float perLevel =
            g_random->Lerp(rules.BoardingBoarderMinDamagePerLevel, rules.BoardingBoarderMaxDamagePerLevel);
        const int damage = RoundAtRandom(perLevel * float(level) *
                                         SignedMult(covenant, &CovenantDefinition::BoardingDamageBonus));
        if (damage > 0)
        {
            victim->TakeDamage(damage, owner, 0, 0, 0, 0, 0, 0, false, true);
            // A victim killed by this blow does not strike back. The loot, the item's level-up and
            // the kill credit are settled here, before the boarders are released.
            if (!victim->IsAlive())
            {
                if (auto* actor = dynamic_cast<Actor*>(victim))
                    for (int i = 0; i < rules.BoardingExtraLoot; ++i)
                        actor->DropLoot(false, true, rules.BoardingExtraLootItemsChance);
                if (Item::ShouldLevelUpWithUse(ownerSentient, item, owner, victim, false, 0))
                    Item::LevelUpWithUse(item, ownerSentient);
                ownerSentient->OnKill(victim, false, item);
                owner->PlaySound("Sounds/Ship/boardingSuccess.ogg", kBoardingSoundRange, 1.0f);
                victim->ReleaseBoarders();
                return;
            }
        }
    }
    // The victim answers whether or not the crew's own strike landed.
    const int strike =
        int(std::floor(rules.BoardingVictimAttackPerLevel * float(victim->GetStat(CharacterStat::Level))));
    const int guard = int(std::floor(rules.BoardingBoarderDefensePerLevel * float(level) * crewBoost *
                                     SignedMult(covenant, &CovenantDefinition::BoardingDefenseBonus)));
    if (!Contest(strike, guard))
        return;
    DamageList list;
    // The victim's ordinary attack damage is rolled, then turned into wear on the item instead of
    // harm to the owner: a roll of 40 with a factor of 0.1 and no bonus costs 4 durability.
    CombatSystem::BuildAttackList(victim, nullptr, owner, list);
    const int loss = int(std::floor(float(list.RollTotal()) * rules.BoardingVictimDamageMult *
                                    SignedMult(covenant, &CovenantDefinition::BoardingDamageTakenBonus)));
    if (loss > 0)
        Item::LoseDurability(loss, item, owner, false, true);
    // A worn-out item cannot keep its crew aboard, so the recall is forced past any shields.
    if (item->Durability <= 0)
        Unboard(owner, true);
}

// Brings the crew home. Without force a living victim whose shields are up again holds it there,
// and the boarding goes on; with force it ends in any case.
void Skill::Unboard(Entity* owner, bool force)
{
    if (!boarded)
        return;
    auto* victim = boardedEntity.GetAs<Sentient>();
    if (!force && victim && victim->IsAlive() && victim->GetStat(CharacterStat::Shields) > 0)
    {
        Tell(owner, "UnboardingShields", kShieldsUpKind);
        return;
    }
    // The victim may be gone by now, and then only the skill's own state is reset. The tag is
    // needed here, so it is cleared afterwards.
    if (victim)
        victim->RemoveStatusEffectsByTag(boardedValue);
    boarded = false;
    boardedEntity = nullptr;
    boardedValue = 0;
}
