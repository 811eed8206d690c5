// Sentient: the per-tick update, hits taken and dealt, healing, power, stamina, regeneration and the
// absorption of damage by armor plating and the mana shield.
#include "server/entities/Sentient.h"

#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/Random.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/entities/Item.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/entities/StatusEffect.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

// Keeps a sentient's health, power, stamina, shields and plating moving between hits and ticks.
// The hit callbacks gather power from class, skills and items into GainPower, then send a named
// event through BroadcastEvent, which reaches the status effects first and the equipped items and
// skills after them. GainPower marks power as rising and arms a timer. Update clears the mark when
// that timer runs out, and Regenerate lets power decay while the mark is clear. PostToEach serves
// the heal and buff notices: it posts a newly made event to each listed target that still resolves
// to an entity.
void Sentient::PostToEach(const std::vector<SafePointer>& targets, const char* type,
                          const std::function<void(Event&)>& fill)
{
    if (!g_game)
        return;
    const std::vector<SafePointer> copy = targets; // a receiver may leave the list
    for (const SafePointer& cell : copy)
        if (Entity* target = cell.GetAs<Entity>())
            if (Event* event = Game::NewEvent(type))
            {
                fill(*event);
                g_game->PostEvent(event, target, 0.0f);
            }
}

int Sentient::RoundRandom(float x)
{
    // Without a generator this rounds to the nearest integer with halves away from zero, so 2.5
    // gives 3 and -2.5 gives -3.
    return g_random ? g_random->RoundProbabilistic(x) : int(std::lround(x));
}

void Sentient::Update(float dt)
{
    Entity::Update(dt);
    skills->Tick(characterClass, this, dt);
    if (g_gameData && g_gameData->UsingSetStatusEffects)
        ApplyItemSetEffects();
    UpdateStatusEffects(dt);
    UpdateEntityStates(dt);
    const CharacterClass* c = characterClass;
    // GainPower arms the same timer again, so the rising mark is cleared only after a full
    // PowerTimer without a gain. An unarmed timer counts as run out, which starts the cycle on the
    // first tick.
    if (c && c->PowerDirection && (!powerTimer.armed || powerTimer.IsExpired()))
    {
        stats.Set(CharacterStat::PowerRising, 0);
        StatusEffect::ArmFixedTimer(powerTimer, c->PowerTimer);
    }
}

int Sentient::TakeDamage(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                         int extra4, bool damageEquipment, bool ignoreShields)
{
    // The base call comes first so that the low health test in OnTakeHit sees health after the
    // hit. OnTakeHit gets the requested amount, while the caller gets what the base call reports
    // as dealt.
    const int dealt = Entity::TakeDamage(amount, attacker, kind, hitKind, extra1, extra2, extra3, extra4,
                                         damageEquipment, ignoreShields);
    OnTakeHit(amount, attacker, kind, hitKind, extra1, extra2, extra3, extra4);
    return dealt;
}

void Sentient::OnTakeHit(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                         int extra4)
{
    // The third and fourth arguments are the damage call's hit flags.
    (void)amount;
    (void)extra1;
    (void)extra2;
    (void)extra3;
    (void)extra4;
    const int attackerId = attacker ? attacker->entityId : -1;
    // A nonzero kind is reported as flagged whatever hitKind says. With kind 0 and a nonzero
    // hitKind no behavior event goes out at all.
    if (kind != 0)
        SendBehaviorEvent(kBehaviorHitTakenFlagged, attackerId);
    else if (hitKind == 0)
        SendBehaviorEvent(kBehaviorHitTaken, attackerId);
    if (!g_gameData || HasRecruitData())
        return;
    // The limit itself does not count as low: with a multiplier of 0.25 and 200 maximum health,
    // the effect comes at 49 but not at 50. It is added again on each further hit taken below the
    // limit.
    if (float(health) < g_gameData->LowHealthStatusEffectMult * float(maxHealth))
        AddStatusEffectByName(g_gameData->PickLowHealthStatusEffect(), this, 1, 0);
}

void Sentient::OnAttackEvent(Entity* attacker, bool flag)
{
    const CharacterClass* c = characterClass;
    // Class, skill and item gains are summed before the single GainPower call, so they share one
    // multiplier and one roll for extra power.
    float gain = (c ? c->PowerGainOnDamage : 0.0f) + skills->SumPowerGainWhenHit(this);
    for (const Item* item : EquippedItems())
        gain += Item::GetPowerGainWhenHit(item);
    GainPower(gain);
    if (Event* event = Game::NewEvent("WhenHit"))
    {
        // OfferEventToItemsAndSkills reads the fields back by position: the attacker first, then
        // the flag. Both sides must change together.
        event->WriteObjectRef(attacker);
        event->parameters.WriteBool(flag);
        // With false the event is handled at once and then released, so it must not be touched
        // after this call.
        BroadcastEvent(event, false);
    }
}

void Sentient::OnHitTaken(Entity* attacker, int missKind)
{
    const CharacterClass* c = characterClass;
    // The class adds its bonus only for miss kinds 1 and 2, while the skills are asked about any
    // kind. Equipped items add no power here, but they do receive the event below.
    GainPower(skills->SumPowerGainWhenDefending(this, missKind) +
              (c && (missKind == 1 || missKind == 2) ? c->PowerGainOnBlockOrParry : 0.0f));
    if (Event* event = Game::NewEvent("WhenMissed"))
    {
        event->WriteObjectRef(attacker);
        event->parameters.WriteInt(missKind, 32);
        BroadcastEvent(event, false);
    }
}

void Sentient::OnDealHit(int damage, Entity* target, bool hit, bool critical, bool crushing, bool deepWounds,
                         bool noPower, bool extra)
{
    float gain = 0.0f;
    // noPower cuts off the class, skill and item gains alike, yet the event at the end is still
    // sent.
    if (const CharacterClass* c = characterClass; c && !noPower)
    {
        // Flags add up instead of excluding each other: a critical hit with keys of 5 for the hit
        // and 3 for the critical gains 8. Keys of zero or less are ignored.
        auto add = [&gain](bool flagged, float key) {
            if (flagged && key > 0.0f)
                gain += key;
        };
        add(hit, c->PowerGainOnHit);
        add(critical, c->PowerGainOnCriticalHit);
        add(crushing, c->PowerGainOnCrushingBlow);
        add(deepWounds, c->PowerGainOnDeepWounds);
    }
    if (!noPower)
    {
        gain += skills->SumPowerGainOnHit(this, hit, critical, crushing, deepWounds);
        for (const Item* item : EquippedItems())
            gain += Item::GetPowerGainOnHit(item);
    }
    // Slower weapons earn more per hit: a gain of 8 with an attack time of 2.5 becomes 20. An
    // attack time of zero or less leaves the gain unscaled.
    if (gain > 0.0f)
        if (const float weaponTime = GetWeaponAttackTime(); weaponTime > 0.0f)
            gain *= weaponTime;
    GainPower(gain);
    if (Event* event = Game::NewEvent("SuccessfulHit"))
    {
        event->WriteObjectRef(target);
        event->parameters.WriteInt(damage, 32);
        // The order is part of the event's format. The reader picks these flags by index, and
        // index 4, written here as noPower, becomes both flagB for items and the flag passed to
        // skills.
        for (bool f : {hit, critical, crushing, deepWounds, noPower, extra})
            event->parameters.WriteBool(f);
        BroadcastEvent(event, false);
    }
}

void Sentient::BroadcastEvent(Event* event, bool queueAfterwards)
{
    if (!event)
        return;
    // The handlers run to the end before the event is queued or released. The call takes the event
    // over from its caller in both cases.
    FireEvent(event);
    if (queueAfterwards && g_game)
        g_game->PostEvent(event, this, 0.0f);
    else if (g_eventSystem)
        g_eventSystem->ReleaseEvent(event);
}

void Sentient::FireEvent(Event* event)
{
    // Each effect reads the event from its start; an effect may add effects, hence the index walk.
    for (std::size_t i = 0; i < statusEffects.size(); ++i)
        statusEffects[i]->HandleEvent(event);
    OfferEventToItemsAndSkills(event);
}

void Sentient::OfferEventToItemsAndSkills(Event* event)
{
    // A skill fired by an event may hit again and raise the same event: the chain stops here.
    static int s_depth = 0;
    // The counter is static and so shared by all sentients. Two fighters whose skills answer each
    // other's hits therefore use up the same limit as one whose skill sets itself off.
    if (s_depth >= kMaxEventChain)
        return;
    MessageBuffer& p = event->parameters;
    // Writing the event and reading it in the status effects both move the cursor, so it goes back
    // to the start before any field is read.
    p.position = 0;
    p.bitPosition = 0;
    auto readEntity = [event] { return dynamic_cast<Entity*>(event->ReadObjectRef()); };
    // An event that ends early yields false for the missing flags instead of reading past its end.
    auto readBool = [&p] { return p.RemainingBits() >= 1 && p.ReadBool(); };
    ItemHolderEvent held;
    bool toItems = true;
    bool toSkills = true;
    bool skillFlag = false;
    const std::string& name = event->name;
    if (name == "SuccessfulHit")
    {
        held.kind = ItemHolderEvent::SuccessfulHit;
        held.other = readEntity();
        if (p.RemainingBits() >= 32)
            p.ReadInt(32);
        // The six hit flags: direct, critical, crushing, deep wounds, over time, from a skill.
        bool hitFlags[6] = {};
        for (bool& f : hitFlags)
            f = readBool();
        held.flagA = hitFlags[0];
        held.flagB = hitFlags[4];
        skillFlag = hitFlags[4];
    }
    else if (name == "WhenHit")
    {
        held.kind = ItemHolderEvent::WhenHit;
        held.other = readEntity();
        held.flagA = readBool();
        skillFlag = held.flagA;
    }
    else if (name == "WhenMissed")
    {
        held.kind = ItemHolderEvent::WhenMissed;
        held.other = readEntity();
        held.kindValue = p.RemainingBits() >= 32 ? p.ReadInt(32) : 0;
        // Misses are offered to items only. AttackMiss is the reverse case and goes to skills
        // only.
        toSkills = false;
    }
    else if (name == "SuccessfulKill")
    {
        held.kind = ItemHolderEvent::SuccessfulKill;
        const Entity* killer = readEntity();
        held.source = killer;
        held.other = readEntity();
        skillFlag = readBool();
        held.flagA = skillFlag;
        // The reference is not used, but it has to be read so that the integer after it starts at
        // the right bit.
        event->ReadObjectRef(); // the item
        held.kindValue = p.RemainingBits() >= 32 ? p.ReadInt(32) : -1;
        // The whole group hears of a kill; only the killer's own skills answer it.
        toSkills = killer == this;
    }
    else if (name == "AttackMiss")
        toItems = false;
    else
        return;
    // Nothing between here and the decrement may return early, or the counter would stay raised
    // and later events would reach the limit too soon.
    ++s_depth;
    if (toItems)
        for (const Item* item : EquippedItems())
            Item::OnHolderEvent(held, const_cast<Item*>(item), this);
    if (toSkills && skills)
        skills->OnOwnerEvent(this, name, held.other, skillFlag, nullptr);
    --s_depth;
}

int Sentient::Heal(int amount, Entity* healer, bool notifyEnemies)
{
    // A dead sentient cannot be healed back to life here. One without a maximum health is not
    // treated as dead by this test.
    if ((maxHealth > 0 && health < 1) || HasRecruitData() || !CanHeal())
        return 0;
    ApplyValueModifiersToInt(DynamicCharacterStat::Healing, nullptr, nullptr, amount);
    // The amount already carries the healing modifiers, and the enemies are told the result of
    // this call rather than the amount asked for.
    const int healed = Entity::Heal(amount, healer, notifyEnemies);
    if (notifyEnemies)
        PostToEach(hatedBy, "EnemyHealed", [&](Event& event) {
            event.WriteObjectRef(this);
            event.WriteObjectRef(healer);
            event.parameters.WriteInt(healed, 32);
        });
    return healed;
}

void Sentient::NotifyEnemiesOfBuff(Sentient* target, Entity* caster, int value)
{
    // A buff cast on oneself is not announced. Otherwise those who hate the target are told, not
    // those who hate this sentient.
    if (!target || target == caster)
        return;
    PostToEach(target->hatedBy, "EnemyBuffed", [&](Event& event) {
        event.WriteObjectRef(target);
        event.WriteObjectRef(caster);
        event.parameters.WriteInt(value, 32);
    });
}

int Sentient::GetPower(bool allowLife) const
{
    return allowLife && UsesLifeAsPowerSource() ? maxHealth : stats.Get(CharacterStat::Power);
}

void Sentient::ChangePower(int amount, bool allowLife)
{
    // For a sentient that lives off its health, a gain is a heal and a cost is damage to itself.
    // The qualified Entity call passes by Sentient::TakeDamage, so paying a cost does not run
    // OnTakeHit.
    if (allowLife && UsesLifeAsPowerSource())
    {
        if (amount > 0)
            Heal(amount, this, false);
        else if (amount < 0)
            Entity::TakeDamage(-amount, this, 0, 0, 0, 0, 0, 0, true, false);
        return;
    }
    if (amount > 0)
        stats.AddClamped(CharacterStat::Power, amount, -1);
    else if (amount < 0)
        stats.SubtractClamped(CharacterStat::Power, -amount, 0);
}

void Sentient::GainPower(float amount)
{
    // Leaving here for zero or negative amounts also keeps the rising mark and the timer as they
    // are, so an empty gain does not hold off the decay.
    if (amount <= 0.0f)
        return;
    float m = 1.0f;
    ApplyValueModifiers(DynamicCharacterStat::PowerGainMult, nullptr, nullptr, m);
    float gain = m * amount;
    // Without a generator the roll is 100, so the extra gain then needs a chance above 100.
    const float roll = (g_random ? g_random->Float(0) : 1.0f) * 100.0f;
    float chance = DynamicBase(DynamicCharacterStat::ExtraPowerGainChance);
    ApplyValueModifiers(DynamicCharacterStat::ExtraPowerGainChance, nullptr, nullptr, chance);
    // The extra is the plain amount without the multiplier: 10 at a multiplier of 1.5 gives 15, or
    // 25 when the roll succeeds.
    if (roll < chance)
        gain += amount;
    AddPowerClamped(RoundRandom(gain));
    if (const CharacterClass* c = characterClass; c && c->PowerDirection)
        StatusEffect::ArmFixedTimer(powerTimer, c->PowerTimer);
    stats.Set(CharacterStat::PowerRising, 1);
}

void Sentient::AddPowerClamped(int amount)
{
    stats.AddClamped(CharacterStat::Power, amount, stats.Get(CharacterStat::MaxPower));
}

void Sentient::ChangeStamina(int amount)
{
    if (amount > 0)
        stats.AddClamped(CharacterStat::Stamina, amount, stats.Get(CharacterStat::MaxStamina));
    else if (amount < 0)
        stats.SubtractClamped(CharacterStat::Stamina, -amount, 0);
}

void Sentient::Regenerate()
{
    if (IsDead() || HasRecruitData())
        return;
    const CharacterClass* c = characterClass;
    const bool inCombat = IsInCombat();
    // The base is taken by value, so the modifiers change a copy that is handed back and the
    // caller's number stays as it was.
    auto dynamic = [this](int kind, float base) {
        ApplyValueModifiers(kind, nullptr, nullptr, base);
        return base;
    };

    if (health < maxHealth)
    {
        // The stat counts in hundredths: a HealthRegen of 250 adds 2.5 per call, and RoundRandom
        // turns the sum into whole points.
        float v = dynamic(DynamicCharacterStat::HealthRegen, DynamicBase(DynamicCharacterStat::HealthRegen)) +
                  float(stats.Get(CharacterStat::HealthRegen)) / 100.0f;
        // Only a positive rate is scaled in combat, so a rate below zero is not softened or
        // worsened by the multiplier.
        if (v > 0.0f && inCombat && c)
            v *= c->CombatHealthRegenMultiplier;
        // This goes through Sentient::Heal, so the healing modifiers and CanHeal apply here as
        // well. Passing false keeps enemies from being told on each regeneration.
        Heal(RoundRandom(v), this, false);
    }
    if (stats.Get(CharacterStat::Shields) < stats.Get(CharacterStat::MaxShields))
    {
        float v = dynamic(DynamicCharacterStat::ShieldsRegen,
                          (c ? c->BaseShieldsRegen : 0.0f) + DynamicBase(DynamicCharacterStat::ShieldsRegen)) +
                  float(stats.Get(CharacterStat::ShieldsRegen)) / 100.0f;
        if (v > 0.0f && inCombat && c)
            v *= c->CombatShieldsRegenMultiplier;
        stats.AddClamped(CharacterStat::Shields, RoundRandom(v), stats.Get(CharacterStat::MaxShields));
    }
    if (stats.Get(CharacterStat::ArmorPlating) < stats.Get(CharacterStat::MaxArmorPlating))
    {
        // Plating has no combat multiplier, unlike health and shields.
        const float v = dynamic(DynamicCharacterStat::ArmorRegen, DynamicBase(DynamicCharacterStat::ArmorRegen)) +
                        float(stats.Get(CharacterStat::ArmorRegen)) / 100.0f;
        RepairArmorPlating(RoundRandom(v));
    }
    if (c && (c->CanRegenPower || c->CanDrainPower))
    {
        const int maxPower = stats.Get(CharacterStat::MaxPower);
        const int power = stats.Get(CharacterStat::Power);
        if ((c->CanRegenPower && power < maxPower) || (c->CanDrainPower && power >= 1))
        {
            // The PowerRegen stat is added as whole points here, not in hundredths like the stats
            // above.
            float v = GetDynamicStatValue(DynamicCharacterStat::PowerRegen, nullptr, nullptr) +
                      float(stats.Get(CharacterStat::PowerRegen));
            if (v > 0.0f && inCombat)
                v *= dynamic(DynamicCharacterStat::InCombatPowerGainMult, c->CombatPowerRegenMultiplier);
            if ((v > 0.0f && c->CanRegenPower) || (v < 0.0f && c->CanDrainPower))
            {
                // A drain is not stopped at 0: the class's own decay rules bring it back.
                AddPowerClamped(RoundRandom(v));
                if (c->PowerRegen > 0)
                    AddPowerClamped(c->PowerRegen);
            }
        }
        // This comes on top of the regeneration above, so both can change power in one call. A
        // negative value drains and stops at 0.
        if (!inCombat && c->PowerRegenOutsideCombat != 0.0f)
        {
            if (c->PowerRegenOutsideCombat > 0.0f)
                AddPowerClamped(RoundRandom(c->PowerRegenOutsideCombat));
            else
                stats.SubtractClamped(CharacterStat::Power, RoundRandom(-c->PowerRegenOutsideCombat), 0);
        }
    }
    // Only classes with a PowerDirection decay, and only once Update has cleared the rising mark
    // that GainPower sets.
    if (c && c->PowerDirection && stats.Get(CharacterStat::PowerRising) == 0)
        stats.SubtractClamped(CharacterStat::Power, RoundRandom(c->PowerDecay), 0);

    const int points = stats.Get(CharacterStat::ExpeditionPoints);
    const int maxPoints = stats.Get(CharacterStat::MaxExpeditionPoints);
    // A covenant that forbids hunting stops the regrowth once the covenant system decides it.
    if (points < maxPoints)
    {
        const float v = dynamic(DynamicCharacterStat::ExpeditionPointsRegen,
                                (c ? c->BaseExpeditionPointsRegen : 0.0f) +
                                    DynamicBase(DynamicCharacterStat::ExpeditionPointsRegen));
        stats.AddClamped(CharacterStat::ExpeditionPoints, RoundRandom(v), maxPoints);
        const int hunt = g_gameData ? g_gameData->ExpeditionPointsHunt : 0;
        // The old value is compared with the newly read one, so the notice goes out only when the
        // threshold is crossed. With a threshold of 10, going from 9 to 11 sends it and going from
        // 10 to 12 does not.
        if (points < hunt && stats.Get(CharacterStat::ExpeditionPoints) >= hunt && g_game)
            if (const Player* player = PlayerCast<const Player>(this))
                g_game->SendMsgToPlayer("$$CanHuntAgain$$", 2, player, false);
    }
}

int Sentient::AbsorbDamage(int damage)
{
    const int plating = stats.Get(CharacterStat::ArmorPlating);
    if (plating < 1 || damage < 1)
        return damage;
    // Set only when plating really takes part of the hit; the early return above leaves the former
    // value.
    lastHitLayer = 2;
    // With 20 plating, a hit of 30 empties the plating and 10 goes on. A hit of 15 leaves 5
    // plating and returns 0.
    const int m = std::min(damage, plating);
    stats.Set(CharacterStat::ArmorPlating, plating - m);
    // The equipped plating items share the loss once items carry their plating.
    return damage - m;
}

void Sentient::RepairArmorPlating(int amount)
{
    const int plating = stats.Get(CharacterStat::ArmorPlating);
    const int maximum = stats.Get(CharacterStat::MaxArmorPlating);
    // Plating above a lowered maximum is left alone rather than cut down to it.
    if (plating >= maximum || amount <= 0)
        return;
    stats.AddClamped(CharacterStat::ArmorPlating, amount, maximum);
}

int Sentient::ReduceDamage(int damage)
{
    const float s = GetManaShieldPercent();
    if (s <= 0.0f)
        return damage;
    // The share is rounded up and then limited by the power at hand. At 0.5 a hit of 15 costs 8
    // power and lets 7 through; with only 5 power it costs 5 and lets 10 through.
    const int c = std::min(int(std::ceil(s * float(damage))), GetPower(false));
    // False makes the shield draw on the Power stat even for a sentient that otherwise pays with
    // its health.
    ChangePower(-c, false);
    return std::max(damage - c, 0);
}
