// What clients see of an actor (its replicated record after the sentient part), the stat hook that
// makes it sprint, and its reactions to attacks on itself and on others.
#include "server/creatures/Actor.h"

#include "gamedata/MonsterArchetype.h"
#include "net/EntityRecord.h"
#include "server/Game.h"

#include <cmath>

bool Actor::IsInCombatForNet() const
{
    return GetTarget() || CountHatedBy(false, true, false, kInCombatRange, false) > 0;
}

void Actor::WriteNet(MessageBuffer& buffer, Player* receiver)
{
    Entity::WriteNet(buffer, receiver);
    EntityRecordFields f;
    FillSentientNetPart(f);
    f.moveSpeed = int(std::ceil(GetMoveSpeed()));
    f.fullEquipmentAccess = usesAllItemTypes;
    f.rarity = rarity;
    // The quests an NPC offers join with the quest givers' offers; until then none is shown.
    f.appearanceSeed = nameSeed;
    f.level = GetStat(CharacterStat::Level);
    f.money = GetStat(CharacterStat::Money);
    f.happiness = GetStat(CharacterStat::Happiness);
    f.attackSpeed = GetStat(CharacterStat::AttackSpeed);
    f.skillSpeed = GetStat(CharacterStat::SkillSpeed);
    f.busy = IsInCombatForNet();
    f.hull = GetStat(CharacterStat::Hull);
    f.dynamicDialog = orderedByPlayer;
    WriteEntityRecordPart(buffer, f, EntityRecordPart::Actor);
}

void Actor::StatModifierHook(int stat, int& value, int pass)
{
    Sentient::StatModifierHook(stat, value, pass);
    // The damage range and resistances of the monster formulas come in through the stat calculation.
    if (pass == 1 && stat == CharacterStat::Movement)
        value = sprinting && sprintSpeed >= baseMovement ? sprintSpeed : baseMovement;
}

void Actor::OnAttackedBy(Entity* attacker)
{
    if (attacker == this || (gargoyle && GetStat(CharacterStat::Movement) == 0))
        return;
    Sentient::OnAttackedBy(attacker);
    AddToHateList(attacker);
    if (g_game && attacker && archetype && archetype->PainNoiseRange > 0.0f)
        g_game->SendNoiseEvent(this, attacker, archetype->PainNoiseRange);
    // Quests that watch their special characters hear of the attack with the quest system.
}

void Actor::OnAttackWitnessed(Entity* attacker, Entity* victim)
{
    (void)victim; // forcing the target for a fellow recruit comes with the recruits
    if ((IsPassive() && deaf) || !attacker || attacker == this)
        return;
    AddToHateList(attacker);
}

void Actor::JoinAttackOn(Entity* entity)
{
    if ((IsPassive() && deaf) || !entity || entity == this)
        return;
    const Sentient* followed = GetLeader();
    const bool counts = dynamic_cast<const Sentient*>(entity) ||
                        (followed && followed->GetTarget() == entity &&
                         (Game::IsInstanceOf(entity, "Door") || Game::IsInstanceOf(entity, "Chest")));
    if (counts)
        AddToHateList(entity);
}

void Actor::OnGroupTargetChosen(Entity* chosen, Entity* attacker)
{
    (void)attacker;
    JoinAttackOn(chosen);
}
