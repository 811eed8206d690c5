/*
 * Runs one timed effect on a sentient carrier, from its first application to the undoing of its
 * changes. Init scales the values by the inflicter's modifiers and builds the attached skills,
 * SetTarget binds carrier, models and skills, and Start applies the visible changes and arms the
 * timers. Update then counts down, checks the end conditions and runs the periodic work until it
 * returns true; End reverts what Start changed. Event and damage hooks act between updates and
 * mostly just set Removed, which the next Update reports. Init has to come before SetTarget, or
 * the new skills get no owner.
 */
#include "server/entities/StatusEffect.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/FileSystem.h"
#include "core/Event.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/math/Scalars.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/SkillDefinition.h"
#include "server/CombatSystem.h"
#include "server/FactionSystem.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/entities/Projectile.h"
#include "server/entities/Sentient.h"
#include "server/entities/Skill.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
// The skill keys, in the order of the attached skills.
enum AttachedSkill : int
{
    // These values index m_skills, so their order must match the names array in Init.
    kOnHit = 0,
    kOnKill,
    kWhenHit,
    kWhenMissed,
    kWhenKilled
};

// Faction relation levels (FactionSystem::GetRelation).
constexpr int kRelationNeutral = 2;
// Compared with >=, so this level and every higher one counts as friendly.
constexpr int kRelationLike = 3;
constexpr int kElements = 4; // fire, ice, poison, lightning

// Indexed by explosionElement - 1, so the order must follow the element numbers 1 to 4 that
// AddExtraDamage picks.
const char* const kExplosionModels[kElements] = {
    "Models/Effects/fireExplosion.mdl", "Models/Effects/iceExplosion.mdl", "Models/Effects/poisonExplosion.mdl",
    "Models/Effects/lightningExplosion.mdl"};

// Without the random generator this falls back to plain rounding to the nearest whole number.
int RoundRandom(float x)
{
    return g_random ? g_random->RoundProbabilistic(x) : int(std::lround(x));
}

// A chance of zero or less never succeeds and draws no random number; without the generator
// nothing succeeds.
bool Chance(float p)
{
    return p > 0.0f && g_random && g_random->Chance(p);
}

// Something with a maxHealth of 0 has no health to lose and so never counts as dead. IsAlive turns
// it down as well, so the two are not opposites.
bool IsDeadNow(const Entity& e)
{
    return e.maxHealth >= 1 && e.health < 1;
}

// An actor's archetype decides; every other sentient's life can be stolen.
bool CanLifeBeStolen(const Sentient* victim)
{
    const auto* actor = dynamic_cast<const Actor*>(victim);
    // An actor without an archetype yields no life; a sentient that is not an actor always can.
    return !actor || (actor->archetype && actor->archetype->CanLifeBeStolen);
}

bool IsAlive(const Entity* e)
{
    return e && e->maxHealth > 0 && e->health > 0;
}

int Relation(const Entity* from, const Entity* to)
{
    // Without a faction system everyone is neutral: DamageOthers still strikes, while a friendly
    // aura finds no receivers.
    return g_factionSystem ? g_factionSystem->GetRelation(from, to) : kRelationNeutral;
}

void SpawnEffectAt(const std::string& model, const Entity* at, float seconds, const Entity* face)
{
    if (!model.empty() && at && g_game)
        g_game->SpawnEffect(model, at->position, seconds, face);
}

bool SendsMessages()
{
    return !(g_gameData && g_gameData->SendOnlyChatMessages);
}

// Adds or takes n of a stat, between 0 and its maximum stat.
void ChangeCapped(Sentient& s, int stat, int maxStat, int n)
{
    // With 45 of 50 power, n = 10 stops at 50 and n = -60 stops at 0; n = 0 touches nothing.
    if (n > 0)
        s.stats.AddClamped(stat, n, s.stats.Get(maxStat));
    else if (n < 0)
        s.stats.SubtractClamped(stat, -n, 0);
}
} // namespace

StatusEffect::StatusEffect() = default;

StatusEffect::~StatusEffect() = default;

// Order matters here: the definition's values are loaded first, then scaled by the inflicter, and
// only then copied into the running state (absorb points, cached flags, skills). An inflicter that
// is null or no sentient leaves the values unscaled.
void StatusEffect::Init(DatabaseEntry* entry, int level, Entity* inflicterEntity)
{
    if (entry != GetEntry())
        SetEntryAndLevel(entry, level, 0);
    else
        Level = level;
    inflicter = inflicterEntity;
    if (const auto* by = SentientCast<const Sentient>(inflicterEntity))
    {
        by->ApplyValueModifiers(DynamicCharacterStat::HealthChange, nullptr, nullptr, HealthChange);
        // The sign is tested after the HealthChange modifiers have run. Damage modifiers apply to
        // harm only, so a healing effect gains nothing from them.
        if (HealthChange < 0.0f)
        {
            by->ApplyValueModifiers(DynamicCharacterStat::SkillDamage, nullptr, nullptr, HealthChange);
            if (Spell)
                by->ApplyValueModifiers(DynamicCharacterStat::SpellDamage, nullptr, nullptr, HealthChange);
        }
        if (TimeCanBeBuffed)
            by->ApplyValueModifiers(DynamicCharacterStat::TotalTime, nullptr, nullptr, TotalTime);
        // The modifiers work on a plain factor of 1, which is then applied to all the strength
        // values at once; if it stays 1 the loops are skipped.
        float m = 1.0f;
        by->ApplyValueModifiers(DynamicCharacterStat::GeneralPower, nullptr, nullptr, m);
        if (m != 1.0f)
        {
            for (int stat = 0; stat < kStats; ++stat)
            {
                // Whole-number stats are cut toward zero, so bonus and penalty shrink alike: with
                // m = 1.5, 7 becomes 10 and -7 becomes -10.
                StatChanges.Set(stat, int(std::trunc(m * float(StatChanges.Get(stat)))));
                StatMultipliers.Set(stat, int(std::trunc(m * float(StatMultipliers.Get(stat)))));
            }
            PowerLeechPerHit = int(std::trunc(m * float(PowerLeechPerHit)));
            StatusEffectBase::AbsorbDamage = int(std::trunc(m * float(StatusEffectBase::AbsorbDamage)));
            HealthChange *= m;
            PowerChange *= m;
            StaminaChange *= m;
        }
    }
    // Taken after the scaling above, so the pool that damage wears down includes the inflicter's
    // power.
    absorbPoints = StatusEffectBase::AbsorbDamage;
    CacheDefinitionFlags();
    const std::string* names[kAttachedSkills] = {&OnHitSkill, &OnKillSkill, &WhenHitSkill, &WhenMissedSkill,
                                                 &WhenKilledSkill};
    // Each slot is cleared first, so a second Init leaves no skill of the former definition
    // behind.
    for (int i = 0; i < kAttachedSkills; ++i)
    {
        m_skills[std::size_t(i)].reset();
        if (names[i]->empty())
            continue;
        SkillDefinition* definition = g_gameData ? g_gameData->FindSkill(*names[i]) : nullptr;
        m_skills[std::size_t(i)] = std::make_unique<Skill>(definition);
    }
}

// Equal min and max give the timer a fixed length. Zero or negative seconds leave it disarmed.
void StatusEffect::ArmFixedTimer(RandomTimer& timer, float seconds)
{
    timer.min = timer.max = seconds;
    timer.duration = timer.remaining = seconds;
    timer.armed = seconds > 0.0f;
}

// Prefers the inflicter and falls back to the carrier, so damage and healing still have a source
// once the inflicter no longer resolves.
Entity* StatusEffect::GetSource() const
{
    if (Entity* entity = inflicter.GetAs<Entity>())
        return entity;
    return origin.GetAs<Entity>();
}

Sentient* StatusEffect::GetTarget() const
{
    return origin.GetAs<Sentient>();
}

void StatusEffect::SetTarget(Sentient* sentient)
{
    // Has to run while origin still names the old carrier, since the models are looked up through
    // GetTarget.
    DetachEffectModels();
    origin = sentient;
    AttachEffectModels();
    for (const std::unique_ptr<Skill>& skill : m_skills)
        if (skill)
            skill->SetOwner(sentient);
}

void StatusEffect::AttachEffectModels()
{
    Sentient* target = GetTarget();
    if (!target || !g_game)
        return;
    // Models and tags pair up by index; surplus entries in the longer list are ignored.
    const std::size_t n = std::min(EffectModelName.size(), EffectTagName.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        auto* model = new Entity;
        model->SetModel(EffectModelName[i]);
        model->scale = 1.0f;
        // A negative result means the game did not take the entity, so it is still ours to delete.
        // Once accepted it belongs to the game and must not be deleted here.
        if (g_game->AddEntity(model, 0, false) < 0)
        {
            delete model;
            continue;
        }
        model->AttachTo(target, EffectTagName[i]);
    }
}

void StatusEffect::DetachEffectModels()
{
    Sentient* target = GetTarget();
    if (!target)
        return;
    const std::size_t n = std::min(EffectModelName.size(), EffectTagName.size());
    for (std::size_t i = 0; i < n; ++i)
        target->RemoveAttachmentsAt(EffectModelName[i], EffectTagName[i]);
}

// Sums up the definition in two flags so that ShouldEnd and RunTick can leave early for the many
// effects that need neither. A condition added to ShouldEnd, or work added to RunTick, must be
// listed here too, or it never runs when it is the only one set. Call it again whenever these
// fields change, as Init and Combine do.
void StatusEffect::CacheDefinitionFlags()
{
    m_hasEndConditions = RemoveOnDeath || MustRemainUnknown || MustHavePower || MustHaveStamina ||
                         MaxHealthPercent > 0.0f || MustHaveNoEnemy || MustHaveLeader || MustFocus ||
                         MustPartiallyFocus || MustHaveInflicter || ItemSetEffect || MustBeOutside ||
                         MustBeUnderground || MustBeDay || MustBeNight || MustBeBelowHealth > 0.0f ||
                         MustBeAboveHealth > 0.0f || MustHaveAtLeastXEnemies > 0 || MustHaveAtMostXEnemies > 0 ||
                         MustBeInEscapePod || MustBeInEscapePodRecently;
    m_hasTickWork = HealthChange != 0.0f || HealthChangePercent != 0.0f || PowerChange != 0.0f ||
                    PowerChangePercent != 0.0f || ShieldsChangePercent != 0.0f || ArmorPlatingChangePercent != 0.0f ||
                    StaminaChange != 0.0f || BasicRegen || Aura || CheckSuccess || ItemDamageChance > 0.0f ||
                    ItemHealChance > 0.0f || ZombieInfectionEscalationChance > 0.0f ||
                    ZombieInfectionSpawnParasiteChance > 0.0f || CurseItemChance > 0.0f ||
                    AvatarGoodSpawnChance > 0.0f || ShareHealthWithAllies || InsanityChange != 0.0f ||
                    HappinessChange != 0.0f || MoraleChange != 0.0f || BreakHoldChance > 0.0f;
}

bool StatusEffect::Fades() const
{
    // An absent "Alpha" reads as 0: only a definition that names it fades its carrier.
    return Alpha < 1.0f && DatabaseEntry::FindField(GetEntry(), "Alpha");
}

// Arms the timer whatever the length, unlike ArmFixedTimer. With a tick of 0 it is due again in
// the very next Update. The random variation is drawn anew for each tick.
void StatusEffect::RearmTickTimer()
{
    const float tick = RandomizeTickTime != 0.0f && g_random ? RandomVary(TickTime, RandomizeTickTime) : TickTime;
    TickTimer.min = TickTimer.max = tick;
    TickTimer.duration = TickTimer.remaining = tick;
    TickTimer.armed = true;
}

// Also called by Combine on an effect that is already running, so the steps below must bear being
// repeated.
void StatusEffect::Start()
{
    Sentient* target = GetTarget();
    // The rest of the method uses target without a null test and relies on this check to turn a
    // missing carrier away.
    if (!CanAffect(target))
    {
        Removed = true;
        return;
    }
    if (Fades())
        target->FadeTo(Alpha, kFadeSeconds);
    RearmTickTimer();
    StartDuration();
    if (!FactionChange.empty() && g_factionSystem)
        target->factionIndex = g_factionSystem->GetOrAddFactionIndex(FactionChange);
    if (!ModelChange.empty())
    {
        // The own model is remembered only if none is stored yet. A restart, or a second
        // model-changing effect, would otherwise save the changed model as the original.
        if (target->ownModelName.empty())
            target->ownModelName = target->modelName;
        target->SetModel(ModelChange);
    }
    for (int bit : ShowSurface)
        if (bit >= 0 && bit < int(target->stateBits.size()))
        {
            target->stateBits[std::size_t(bit)] = true;
            // Only bits that were really set are recorded, for End to clear. A restart may record
            // one twice, which does no harm because clearing is repeatable.
            m_shownSurfaces.push_back(bit);
        }
    if (!StartSound.empty())
        target->PlaySound(StartSound, kSoundRange, 0.0f);
    // Without this flag the conditions are first looked at in the next Update, so the effect
    // exists at least until then.
    if (CheckConditionsImmediately && ShouldEnd(*target))
        Removed = true;
}

void StatusEffect::StartDuration()
{
    if (IsForever())
        return;
    if (StrengthTime > 0.0f)
        if (const Sentient* target = GetTarget())
        {
            // Applied to the stored time on purpose: each restart scales it once more.
            const double scaled = double(TotalTime) *
                                  double(StatusEffectBase::StrengthTimeFactor(StrengthTime,
                                                                              target->GetStat(CharacterStat::Level)));
            float clamped = float(std::clamp(scaled, double(kMinDuration), double(kMaxDuration)));
            // Written as a negated range test so that NaN lands here too: comparisons with NaN are
            // false, and clamp passes NaN through, hence the separate replacement below.
            if (!(scaled >= double(kMinDuration) && scaled <= double(kMaxDuration)))
            {
                LogDeveloper(FormatString("%s: strength time %g s clamped to %g s\n",
                                            GetEntry() ? GetEntry()->Name().c_str() : "status effect", scaled,
                                            double(clamped)));
                if (std::isnan(scaled))
                    clamped = kMinDuration;
            }
            TotalTime = clamped;
        }
    DurationTimer.min = DurationTimer.max = TotalTime;
    DurationTimer.duration = DurationTimer.remaining = TotalTime;
    DurationTimer.armed = true;
}

// NotForeverOnPlayer makes the same definition endless on a creature but limited by TotalTime on a
// player.
bool StatusEffect::IsForever() const
{
    if (!Forever)
        return false;
    return !(NotForeverOnPlayer && PlayerCast<const Player>(GetTarget()));
}

// With both flags set the covenant must be raiding and being raided at the same time. A carrier
// without a covenant fails either flag. An inactive effect is not removed; it just does nothing
// where this is asked.
bool StatusEffect::IsActive() const
{
    if (!OnlyWhenRaiding && !OnlyWhenBeingRaided)
        return true;
    const Sentient* target = GetTarget();
    const Covenant* covenant = target ? target->GetCovenant() : nullptr;
    if (OnlyWhenRaiding && !(covenant && covenant->IsRaiding()))
        return false;
    if (OnlyWhenBeingRaided && !(covenant && covenant->IsBeingRaided()))
        return false;
    return true;
}

bool StatusEffect::WearsItemSet() const
{
    const Sentient* target = GetTarget();
    if (!target)
        return false;
    // Finds the worn item that grants this very effect by comparing entries, then asks whether
    // enough of its set is worn for that bonus. The first match decides; with no match the effect
    // has lost its set.
    for (const Item* item : target->EquippedItems())
    {
        if (!item->Set)
            continue;
        for (const StatusEffectBase* bonus :
             {item->SetPartialBonus.get(), item->SetPartialBonus2.get(), item->SetFullBonus.get()})
            if (bonus && bonus->GetEntry() == GetEntry())
                return target->IsItemSetComplete(item->Set, item->GetSetBonusCount(bonus));
    }
    return false;
}

// Returns true at the first condition that fails and changes nothing but a possible message. Most
// tests need a carrier and are skipped without one, while the escape pod tests count a missing or
// non-player carrier as failed.
bool StatusEffect::ShouldEnd(Sentient& sentient)
{
    if (!m_hasEndConditions)
        return false;
    Sentient* target = GetTarget();
    if (RemoveOnDeath && sentient.maxHealth > 0 && sentient.health <= 0)
        return true;
    if (MustRemainUnknown && target && target->CountHatedBy(false, false, true, kSpottedRange, false) >= 1)
    {
        // Until the first tick has set succeeded, a CheckSuccess effect reports that enemies are
        // in view; afterwards it reports being spotted.
        if (PrintFailure)
            sentient.ShowMessage(CheckSuccess && !succeeded ? "$$InViewOfEnemies$$" : "$$SpottedByEnemy$$", 6);
        return true;
    }
    if (target && ((MustHavePower && target->GetStat(CharacterStat::Power) <= 0) ||
                   (MustHaveStamina && target->GetStat(CharacterStat::Stamina) <= 0)))
        return true;
    // A limit of 0.5 with 80 maximum health ends the effect at 41 health but not at 40.
    if (target && MaxHealthPercent > 0.0f && float(target->health) > float(target->maxHealth) * MaxHealthPercent)
        return true;
    if (target && MustHaveNoEnemy && target->GetTarget())
        return true;
    if (target && MustHaveLeader && (!target->GetLeader() || target->GetLeader()->IsDead()))
        return true;
    if (target && (MustFocus || MustPartiallyFocus) && target->IsBusy())
        return true;
    if (MustHaveInflicter && !inflicter.Get())
        return true;
    if (ItemSetEffect && !WearsItemSet())
        return true;
    if (target)
    {
        const bool subLevel = g_world && g_world->IsSubLevel(target->position.cell);
        const bool night = g_game && g_game->IsNight();
        if ((MustBeOutside && subLevel) || (MustBeUnderground && !subLevel) || (MustBeDay && night) ||
            (MustBeNight && !night))
            return true;
        const float fraction = target->GetHealthFraction();
        // Both limits are exclusive: at exactly half health, a value of 0.5 ends the effect in
        // either direction.
        if ((MustBeBelowHealth > 0.0f && fraction >= MustBeBelowHealth) ||
            (MustBeAboveHealth > 0.0f && fraction <= MustBeAboveHealth))
            return true;
        if (MustHaveAtLeastXEnemies > 0 || MustHaveAtMostXEnemies > 0)
        {
            // Counted only when one of the limits is set, since it searches the surroundings. With
            // limits of 2 and 4, the effect lasts while 2, 3 or 4 enemies are within AuraDistance.
            const int enemies = target->CountHatedBy(false, false, false, AuraDistance, false);
            if ((MustHaveAtLeastXEnemies > 0 && enemies < MustHaveAtLeastXEnemies) ||
                (MustHaveAtMostXEnemies > 0 && enemies > MustHaveAtMostXEnemies))
                return true;
        }
    }
    const auto* player = PlayerCast<const Player>(target);
    if (MustBeInEscapePod && !(player && player->HasPlayerFlag(Player::kFlagInEscapePod)))
        return true;
    if (MustBeInEscapePodRecently && !(player && player->HasPlayerFlag(Player::kFlagEscapePodRecently)))
        return true;
    return false;
}

// Returns true when the effect is over. The timers count down before the checks, so they also run
// on while the carrier is dead, and a tick or expiry that came due meanwhile takes hold after a
// revival.
bool StatusEffect::Update(Sentient& sentient, float dt)
{
    // RandomTimer::Tick in place: every effect of every sentient passes here each server tick.
    for (RandomTimer* timer : {&TickTimer, &DurationTimer})
        if (timer->armed)
            timer->remaining = std::max(timer->remaining - dt, 0.0f);
    // Stands before the test for a dead carrier, since RemoveOnDeath could otherwise never end
    // anything.
    if (Removed || ShouldEnd(sentient))
        return true;
    if (IsDeadNow(sentient))
        return false; // a dead carrier's effects neither tick nor expire
    // The tick comes before the expiry test, so a tick falling due in the same update as the end
    // is still carried out.
    if (TickTimer.armed && TickTimer.remaining <= 0.0f)
    {
        if (RunTick(sentient))
            return true;
    }
    return !IsForever() && DurationTimer.IsExpired();
}

// Does the periodic work in a fixed order and returns true only when the effect ended itself by
// breaking the hold. Rearming starts a full new period and drops any overshoot: with a tick of 1 s
// and updates of 0.3 s, it runs every 1.2 s.
bool StatusEffect::RunTick(Sentient& sentient)
{
    if (!m_hasTickWork)
    {
        RearmTickTimer();
        return false;
    }
    if (HealthChange != 0.0f || HealthChangePercent != 0.0f)
    {
        // With a range set, the health change goes to enemies nearby instead of the carrier.
        // Effects that hurt only while moving are left to OnSimpleEvent.
        if (DamageOthersRange > 0.0f)
            DamageOthers(sentient);
        else if (IsActive() && !OnlyDamageWhenMoving)
            ApplyHealthChange(sentient, false);
    }
    if (PowerChange != 0.0f || PowerChangePercent != 0.0f)
        ApplyPowerChange(sentient);
    if (ShieldsChangePercent != 0.0f)
        ApplyShieldsChange(sentient);
    if (ArmorPlatingChangePercent != 0.0f)
        ApplyArmorPlatingChange(sentient);
    if (StaminaChange != 0.0f)
        sentient.ChangeStamina(RoundRandom(StaminaChange));
    if (BasicRegen)
        sentient.Regenerate();
    if (Aura)
        ApplyAura();
    // Reaching a first tick counts as success; End then grants SuccessEndEffect.
    if (CheckSuccess)
        succeeded = true;
    if (Chance(ItemDamageChance))
        DamageItem(sentient);
    if (Chance(ItemHealChance) && g_random)
    {
        // The slot is drawn from all equipment slots, so an empty one uses up the roll without
        // effect.
        const int slot = g_random->Int(EntityBase::kEquipmentSlots);
        if (auto* item = ItemCast<Item>(sentient.GetItem(EntityBase::kEquipmentGroup, slot)))
            Item::UpdateMaxDurability(item, &sentient);
    }
    if (ZombieInfectionEscalationChance > 0.0f && g_game &&
        Chance(g_game->ApplyWorldModifiers(sentient.position.cell, ZombieInfectionEscalationChance, 38)))
        sentient.AdvanceInfection();
    if (ZombieInfectionSpawnParasiteChance > 0.0f && g_game &&
        Chance(g_game->ApplyWorldModifiers(sentient.position.cell, ZombieInfectionSpawnParasiteChance, 39)))
        sentient.InfectionSpawnParasites();
    if (Chance(CurseItemChance))
        sentient.CurseRandomItem();
    if (AvatarGoodSpawnChance > 0.0f && g_game)
        g_game->SpawnAvatar(sentient.position, true, AvatarGoodSpawnChance, "", "");
    if (ShareHealthWithAllies)
        ShareHealth();
    if (InsanityChange != 0.0f)
        sentient.AddInsanity(InsanityChange);
    if (HappinessChange != 0.0f)
        sentient.ChangeHappiness(HappinessChange, 0, 0);
    if (MoraleChange != 0.0f)
        sentient.ChangeMorale(int(MoraleChange));
    // Comes last because it ends the effect: the timer is not rearmed, and the rest of this tick's
    // work is already done.
    if (Chance(BreakHoldChance))
    {
        BreakHold(sentient);
        return true;
    }
    RearmTickTimer();
    return false;
}

// Frees the carrier from leader and covenant in every case; only the notice to nearby players
// depends on the message setting.
void StatusEffect::BreakHold(Sentient& sentient)
{
    sentient.SetLeader(nullptr);
    sentient.SetCovenantIndex(-1);
    if (!SendsMessages() || !g_game || !g_gameData)
        return;
    std::string text;
    MakeTextKey(text, "PetBrokeFree", "%s", g_game->GetSentientDisplayName(&sentient, false, false, true).c_str());
    g_game->SendToPlayersInRange(Game::FormatMsgLine(4, text, false, 0, -1, -1), sentient.position,
                                 g_gameData->OnScreenDistance, nullptr);
}

// Wears down one randomly drawn equipment slot. Empty slots, unbreakable items, items without
// durability and those already at 0 are left alone, so an item breaks here just once, when it
// reaches 0.
void StatusEffect::DamageItem(Sentient& sentient)
{
    if (!g_random || !g_gameData || !g_gameData->UseDurability)
        return;
    const int slot = g_random->Int(EntityBase::kEquipmentSlots);
    auto* item = ItemCast<Item>(sentient.GetItem(EntityBase::kEquipmentGroup, slot));
    if (!item || item->MaxDurability == 0 || item->Durability == 0 || item->Unbreakable)
        return;
    if (const SkillBase* granted = item->GetSkillInstance(); granted && granted->IsBoarded())
        return;
    const int maximum = item->MaxDurability;
    int excess = 0;
    if (item->Durability > 1)
    {
        item->Durability -= 1;
        // An item its wearer cannot use wears twice as fast: 10 drops to 8 instead of 9. From 2 it
        // drops straight to 0 and breaks.
        if (!item->CanBeUsedBy(&sentient, true, false))
            item->Durability -= 1;
    }
    else
    {
        excess = 1 - item->Durability;
        item->Durability = 0;
    }
    // The crew's mood changes by the share of durability lost: losing the last point of 50 applies
    // 1/50 of the configured change.
    if (item->Crew)
        Item::ChangeCrewHappiness(item, float(1 - excess) / float(maximum) * g_gameData->CrewHappinessChangeDamage,
                                  &sentient);
    if (item->Durability > 0)
        return;
    Item::Break(item, &sentient);
    if (g_game)
        g_game->NotifyQuestsOfEvent(item, &sentient, nullptr);
}

// Called with moving false from the tick and true from a Move event, so a movement-only effect
// acts on the latter alone. The order of scaling matters, because the flat and percentage parts
// are joined before the later factors multiply both.
void StatusEffect::ApplyHealthChange(Sentient& sentient, bool moving)
{
    if (!IsActive() || (OnlyDamageWhenMoving && !moving))
        return;
    Entity* source = GetSource();
    float amount = HealthChange != 0.0f ? ScaleByStrength(HealthChange) : 0.0f;
    // A flat -3 with -0.05 on a maximum health of 200 gives -3 - 10 = -13.
    if (HealthChangePercent != 0.0f)
        amount += float(sentient.GetStat(CharacterStat::MaxHealth)) * HealthChangePercent;
    if (TurnToZombieIfKill && g_game)
        amount = g_game->ApplyWorldModifiers(sentient.position.cell, amount, 37);
    amount = ApplySignedMult(amount, HealthChangeInflation);
    if (Potion)
    {
        sentient.ApplyValueModifiers(DynamicCharacterStat::PotionChange, nullptr, nullptr, amount);
        // The carrier's potion modifiers are already in, so an inflicter who is the carrier is
        // left out to keep them from counting twice.
        if (const auto* by = SentientCast<const Sentient>(source); by && by != &sentient)
            by->ApplyValueModifiers(DynamicCharacterStat::PotionChange, nullptr, nullptr, amount);
    }
    // An inflicter at 30 of 120 health passes on a quarter of the amount. A source without maximum
    // health leaves it unchanged.
    if (HealingModifiedByInflicterHealth && source)
        amount *= source->maxHealth > 0 ? float(source->health) / float(source->maxHealth) : 1.0f;
    const int n = RoundRandom(amount);
    if (n < 0)
    {
        if (g_combatSystem)
            g_combatSystem->DealDamage(-n, source, &sentient, DamageType, true, false);
        // Tested after the damage, since only then is it known whether this very tick killed the
        // carrier.
        if (IsDeadNow(sentient) && TurnToZombieIfKill && sentient.CanBeInfected() && sentient.HasStateFlag(1))
            sentient.risesAsZombie = true;
        // OnSimpleEvent measures the spacing of movement damage from this moment.
        if (g_game)
            lastDamageTime = g_game->elapsed;
    }
    else if (n > 0)
        sentient.Heal(n, source, InformOthers);
}

void StatusEffect::ApplyPowerChange(Sentient& sentient)
{
    if (!IsActive())
        return;
    const CharacterClass* c = sentient.GetCharacterClass();
    // A carrier without a character class gets no power regeneration from such an effect.
    if (IsPowerRegen && !(c && c->CanRegenPower))
        return;
    // A flat 2 plus 0.05 of a maximum power of 60 gives 5 for this tick.
    float value = PowerChange + float(sentient.GetStat(CharacterStat::MaxPower)) * PowerChangePercent;
    if (Potion)
    {
        sentient.ApplyValueModifiers(DynamicCharacterStat::PotionChange, nullptr, nullptr, value);
        if (const auto* by = SentientCast<const Sentient>(GetSource()); by && by != &sentient)
            by->ApplyValueModifiers(DynamicCharacterStat::PotionChange, nullptr, nullptr, value);
    }
    // Rounding happens once, after all modifiers, so small fractions are not lost between the
    // steps.
    ChangeCapped(sentient, CharacterStat::Power, CharacterStat::MaxPower, RoundRandom(value));
}

void StatusEffect::ApplyShieldsChange(Sentient& sentient)
{
    if (IsActive())
        ChangeCapped(sentient, CharacterStat::Shields, CharacterStat::MaxShields,
                     RoundRandom(float(sentient.GetStat(CharacterStat::MaxShields)) * ShieldsChangePercent));
}

void StatusEffect::ApplyArmorPlatingChange(Sentient& sentient)
{
    if (IsActive())
        ChangeCapped(sentient, CharacterStat::ArmorPlating, CharacterStat::MaxArmorPlating,
                     RoundRandom(float(sentient.GetStat(CharacterStat::MaxArmorPlating)) * ArmorPlatingChangePercent));
}

void StatusEffect::DamageOthers(Sentient& sentient)
{
    if (!IsActive() || !g_game)
        return;
    // Rolled once before the loop, so all victims of one tick take the same base amount. A
    // HealthChange of -8 is dealt as 8 damage.
    const int n = HealthChange != 0.0f ? RoundRandom(ScaleByStrength(HealthChange)) : 0;
    std::vector<Entity*> near;
    // The carrier's radius is added so that the reach counts from its edge; a large body would
    // otherwise swallow part of the range.
    g_game->GetEntitiesInRange(&sentient, DamageOthersRange + sentient.radius,
                               RangeFilter::All | RangeFilter::AliveOnly | RangeFilter::ExcludeSelf |
                                   RangeFilter::EnemiesOnly,
                               sentient.position, false, false, near);
    for (Entity* victim : near)
    {
        // A second test by faction on top of the enemy filter: whoever the carrier likes is
        // spared.
        if (Relation(&sentient, victim) >= kRelationLike)
            continue;
        if (g_combatSystem)
            g_combatSystem->DealDamage(-n, &sentient, victim, DamageType, true, false);
        SpawnEffectAt(DamageOthersEffectModelName, victim, EffectTime, nullptr);
    }
}

// Checks the cheap reasons to stay idle first, then adjusts projectiles, then gathers receivers by
// the first matching aura kind, and finally gives each the aura's effect.
void StatusEffect::ApplyAura()
{
    Sentient* target = GetTarget();
    if (!IsActive() || !g_game)
        return;
    // A chance of 0 means no roll at all, so the aura then works on every tick.
    if (AuraChance > 0.0f && !Chance(AuraChance))
        return;
    if (AuraOnlyNearPlayer && target)
    {
        const Player* nearest = g_game->GetClosestPlayer(target->position, false);
        const float reach = g_gameData ? g_gameData->NpcInViewDistance : 0.0f;
        // Saves the search when no player is close enough; without game data the reach is 0.
        if (!nearest || EntityBase::DistanceTo(nearest, target, false) > reach)
            return;
    }
    if (AuraProjectileSpeedMult > 0.0f && target)
    {
        std::vector<Entity*> near;
        g_game->GetEntitiesInRange(target, AuraDistance, RangeFilter::All, target->position, false, false, near);
        // The factor is assigned, not multiplied, so repeated ticks do not add up. A slowing
        // factor replaces only a higher one: 0.5 overrides 1.0 but leaves a projectile already at
        // 0.3 alone. A factor above 1 always overrides. The carrier's own shots are exempt.
        for (Entity* e : near)
            if (auto* projectile = dynamic_cast<Projectile*>(e); projectile && projectile->firedBy.Get() != target)
                if (AuraProjectileSpeedMult > 1.0f || AuraProjectileSpeedMult < projectile->speedFactor)
                    projectile->speedFactor = AuraProjectileSpeedMult;
    }
    // Placed after the projectile part, so an aura that only changes projectile speed needs no
    // entry.
    if (!AuraEntry || !target)
        return;
    std::vector<Entity*> receivers;
    const bool inWorld = target->IsInWorld();
    auto around = [&](int filter, bool body) {
        g_game->GetEntitiesInRange(target, AuraDistance, filter, target->position, body, false, receivers);
    };
    auto keep = [&](auto test) {
        receivers.erase(std::remove_if(receivers.begin(), receivers.end(), [&](Entity* e) { return !test(e); }),
                        receivers.end());
    };
    auto sentientOr = [this](const Entity* e) { return !AuraSentientsOnly || SentientCast<const Sentient>(e); };
    // The kinds exclude each other in this order: an offensive aura ignores the friend, pet and
    // all flags. With none of them set, receivers are whoever the carrier is at least neutral to,
    // itself excluded.
    if (AuraOffensive)
        around(RangeFilter::Hostiles | RangeFilter::AliveOnly, false);
    else if (AuraFriends || AuraPets)
    {
        if (!inWorld)
            return;
        around(RangeFilter::All | RangeFilter::AliveOnly | RangeFilter::ExcludeSelf |
                   (AuraPets && !AuraFriends ? RangeFilter::PetsOnly : 0),
               AuraPets && !AuraFriends);
        keep([&](const Entity* e) { return Relation(target, e) >= kRelationLike && sentientOr(e); });
    }
    else if (AuraAll)
    {
        around(RangeFilter::All, true);
        keep(sentientOr);
    }
    else
    {
        if (!inWorld)
            return;
        around(RangeFilter::All | RangeFilter::ExcludeSelf, true);
        keep([&](const Entity* e) { return Relation(target, e) >= kRelationNeutral; });
    }
    // With a stat named, the aura grows with the carrier's current value of it, read anew on each
    // tick, instead of with the effect's own level.
    const int level = AuraUseStatAsLevel == CharacterStat::None ? Level : target->GetStat(AuraUseStatAsLevel);
    for (Entity* e : receivers)
        if (auto* receiver = SentientCast<Sentient>(e); receiver && !receiver->IsStar())
            receiver->AddStatusEffectFromEntry(AuraEntry, target, level, 0);
}

// Evens out health between the carrier and each nearby ally in turn. Health is read afresh for
// every ally, so earlier exchanges affect later ones. Two players never share with each other.
void StatusEffect::ShareHealth()
{
    Sentient* target = GetTarget();
    if (!target || !g_game)
        return;
    const bool targetIsPlayer = PlayerCast<const Player>(target) != nullptr;
    std::vector<Entity*> near;
    g_game->GetEntitiesInRange(target, AuraDistance + target->radius,
                               RangeFilter::Allies | RangeFilter::AliveOnly | RangeFilter::ExcludeSelf,
                               target->position, false, false, near);
    for (Entity* e : near)
    {
        auto* ally = SentientCast<Sentient>(e);
        if (!ally || !IsAlive(ally) || !ally->CanBeHurt() || (targetIsPlayer && PlayerCast<const Player>(ally)))
            continue;
        // Half the difference would make both equal. A difference of 1 divides to 0, so nothing
        // moves back and forth over a single point.
        const int d = (target->health - ally->health) / 2;
        if (d > 0)
        {
            // Limited by what the ally can take in: with the carrier at 80 and the ally at 40 of
            // 50, half the difference is 20, but only 10 is passed on.
            if (const int t = std::min(d, ally->maxHealth - ally->health); t != 0)
            {
                ally->Heal(t, target, true);
                if (g_combatSystem)
                    g_combatSystem->DealDamage(t, target, target, DamageType::Physical, false, false);
            }
        }
        else if (d < 0)
        {
            // The same exchange the other way round: the carrier heals by no more than it lacks,
            // and the ally pays for it.
            if (const int t = std::min(-d, target->maxHealth - target->health); t != 0)
            {
                target->Heal(t, target, false);
                if (g_combatSystem)
                    g_combatSystem->DealDamage(t, target, ally, DamageType::Physical, false, false);
            }
        }
    }
}

void StatusEffect::EatEnhancements(Entity* victim)
{
    auto* actor = dynamic_cast<Actor*>(victim);
    Sentient* target = GetTarget();
    if (!actor || !target || !g_database)
        return;
    const int enhancementType = g_database->TypeIndex("MonsterEnhancement");
    // Entries are gathered first and added afterwards, so no effect list is walked while effects
    // are being added.
    std::vector<DatabaseEntry*> eaten;
    for (const StatusEffect* effect : actor->GetStatusEffects())
    {
        const bool visible = effect->Public || (effect->PublicIfOnPlayer && dynamic_cast<const Player*>(actor));
        DatabaseEntry* entry = effect->GetEntry();
        if (!effect->Removed && visible && effect->IsActive() && entry && effect->CanEat &&
            DatabaseEntry::GetTypeId(entry) == enhancementType)
            eaten.push_back(entry);
    }
    // Each enhancement arrives at level 1 with the carrier as its own inflicter, whatever level
    // the victim had.
    for (DatabaseEntry* entry : eaten)
        target->AddStatusEffectFromEntry(entry, target, 1, 0);
}

// Reacts to plain events without parameters. Setting Removed does not stop the method, so an
// effect that a hit breaks still strikes back at the hitter; the next Update then reports it as
// over.
void StatusEffect::OnSimpleEvent(int kind, Entity* other)
{
    Sentient* target = GetTarget();
    if (!target || Removed)
        return;
    if (RemoveOnEvent != SimpleEvent::None && kind == RemoveOnEvent)
        Removed = true;
    // Movement can be reported far more often than damage is wanted, so the last damage must lie
    // at least kMovingDamageSpacing back.
    if (OnlyDamageWhenMoving && kind == SimpleEvent::Move && g_game &&
        g_game->elapsed >= GameTime::AddSeconds(lastDamageTime, kMovingDamageSpacing))
        ApplyHealthChange(*target, true);
    // Full focus is lost by moving or using a skill, partial focus only by using a skill;
    // MustFocus takes precedence when both are set.
    if (MustFocus)
    {
        if (kind == SimpleEvent::Move || kind == SimpleEvent::UseSkill)
            Removed = true;
    }
    else if (MustPartiallyFocus && kind == SimpleEvent::UseSkill)
        Removed = true;
    if (kind == SimpleEvent::SkillFinished && SkillUseBreaks)
        Removed = true;
    if (kind == SimpleEvent::Hit)
    {
        auto* hitter = SentientCast<Sentient>(other);
        if (DamageOnHit != 0 && hitter && g_combatSystem)
            g_combatSystem->DealDamage(DamageOnHit, target, hitter, DamageType, false, true);
        // Returns a share of the damage the carrier itself would deal to the hitter: 0.5 means
        // half of that list. A range of 0 or less sets no limit.
        if (DamageOnHitPercent > 0.0f && hitter && g_combatSystem &&
            (DamageOnHitRange <= 0.0f || EntityBase::DistanceTo(target, hitter, false) <= DamageOnHitRange))
        {
            DamageList list;
            target->BuildDamageList(nullptr, hitter, list);
            list.Scale(DamageOnHitPercent);
            g_combatSystem->ApplyDamage(target, hitter, list, false, true, nullptr, false);
        }
        if (DamageBreaks)
            Removed = true;
    }
    if (kind == SimpleEvent::DamageOverTime && DamageBreaks)
        Removed = true;
    if (kind == SimpleEvent::Attacked && AttackedBreaks)
        Removed = true;
}

bool StatusEffect::RollSkillChance() const
{
    // Strictly less, so a chance of 0 never fires.
    return SkillChance > 0.0f && g_random && g_random->Float(0) < SkillChance;
}

void StatusEffect::UseAttachedSkill(int index, Entity* on)
{
    Skill* skill = GetAttachedSkill(index);
    Sentient* target = GetTarget();
    // The roll stands last in the condition, so no random number is drawn when skill, carrier or
    // victim is missing.
    if (skill && target && on && RollSkillChance())
        skill->Use(on, target, Skill::kStageEffect, false, nullptr);
}

// Handles events whose parameters are packed in a bit buffer. The reads must follow the order in
// which they were written; skipping one would shift all that come after it.
void StatusEffect::HandleEvent(Event* event)
{
    Sentient* target = GetTarget();
    if (!event || !target || Removed)
        return;
    MessageBuffer& p = event->parameters;
    // Rewound first, because the same event may have been read before and the reads start from the
    // current position.
    p.position = 0;
    p.bitPosition = 0;
    auto readEntity = [event] { return dynamic_cast<Entity*>(event->ReadObjectRef()); };
    if (event->name == "SuccessfulHit")
    {
        Entity* victimEntity = readEntity();
        auto* victim = SentientCast<Sentient>(victimEntity);
        if (!victim)
            return;
        const int damage = p.RemainingBits() >= 32 ? p.ReadInt(32) : 0;
        // All five are read although only the first and last are used here. A message that ends
        // early leaves the remaining flags false.
        bool flags[5] = {};
        for (bool& f : flags)
            f = p.RemainingBits() >= 1 && p.ReadBool();
        const bool direct = flags[0];
        const bool overTime = flags[4];
        // Damage over time is shut out, so its ticks neither leech nor burn, and attached skills
        // do not fire from them.
        if (!overTime)
        {
            if (HungerPerHit > 0)
                target->stats.AddClamped(CharacterStat::Hunger, HungerPerHit, -1);
            else if (HungerPerHit < 0)
                target->stats.SubtractClamped(CharacterStat::Hunger, -HungerPerHit, 0);
            if (PowerLeechPerHit > 0)
                target->AddPowerClamped(PowerLeechPerHit);
            // A gain that rounds to 0 is skipped; 40 damage with a PowerSteal of 0.05 gives 2
            // power.
            if (PowerSteal > 0.0f && CanLifeBeStolen(victim))
                if (const int gain = RoundRandom(float(damage) * PowerSteal); gain > 0)
                    target->AddPowerClamped(gain);
            auto burn = [victim](float percent, int stat, int maxStat) {
                // Measured by the victim's maximum, not by what it has left: 0.05 of 50 is 2.5, so
                // 2 points go, stopping at 0. Shares below one whole point burn nothing.
                const int b = FloorToInt(float(victim->GetStat(maxStat)) * percent);
                if (percent > 0.0f && b > 0 && victim->GetStat(stat) > 0)
                    victim->stats.SubtractClamped(stat, b, 0);
            };
            burn(PowerBurnPerHitPercent, CharacterStat::Power, CharacterStat::MaxPower);
            burn(StaminaBurnPerHitPercent, CharacterStat::Stamina, CharacterStat::MaxStamina);
            if (LifeSteal > 0.0f && CanLifeBeStolen(victim))
                if (const int h = RoundRandom(float(damage) * LifeSteal); h > 0)
                {
                    target->Heal(h, target, true);
                    target->PlaySound("Sounds/Magic/lifesteal.wav", kSoundRange, kLifeStealVolume);
                }
            if (direct)
            {
                UseAttachedSkill(kOnHit, victim);
                if (!OnHitEffectModelName.empty() && g_game)
                    g_game->SpawnEffect(OnHitEffectModelName, victim->position, EffectTime, target);
            }
        }
        // Uses the element AddExtraDamage drew last; before any draw the range test keeps the
        // array from being indexed out of bounds.
        if (direct && ExtraMaxDamagePercentElemental > 0 && explosionElement >= 1 && explosionElement <= kElements)
            SpawnEffectAt(kExplosionModels[explosionElement - 1], victim, EffectTime, nullptr);
    }
    else if (event->name == "SuccessfulKill")
    {
        // The result is dropped, but the read is needed to reach the victim behind it.
        readEntity(); // the killer
        Entity* victim = readEntity();
        // Used on the carrier itself, not on the slain victim.
        UseAttachedSkill(kOnKill, target);
        if (StatusEffectBase::EatEnhancements && victim)
            EatEnhancements(victim);
    }
    else if (event->name == "WhenHit")
    {
        Entity* attacker = readEntity();
        // When this flag is set, neither the skill nor the effect at the attacker is triggered.
        if (p.RemainingBits() >= 1 && p.ReadBool())
            return;
        UseAttachedSkill(kWhenHit, attacker);
        SpawnEffectAt(WhenHitEffectModelName, attacker, EffectTime, nullptr);
    }
    else if (event->name == "WhenMissed")
        UseAttachedSkill(kWhenMissed, readEntity());
    else if (event->name == "WhenKilled")
        UseAttachedSkill(kWhenKilled, readEntity());
}

// Changes the value in place for the given pass. In pass 0 only the attributes from Strength to
// Captain are touched. An inactive or removed effect, or one whose item set is no longer worn,
// adds nothing, even before Update has ended it.
void StatusEffect::ApplyStatModifier(int stat, int& value, int pass) const
{
    if (!IsActive() || Removed || (ItemSetEffect && !WearsItemSet()))
        return;
    const bool attribute = stat >= CharacterStat::Strength && stat <= CharacterStat::Captain;
    if (pass == 0 && attribute)
        value += StatChanges.Get(stat);
    else if (pass == 1 && !(stat == CharacterStat::Thrust && AutoCalcMovementMult != 0.0f))
        value += StatChanges.Get(stat);
    // Comes after the additions, so no bonus of this effect can bring the movement back.
    if (stat == CharacterStat::Movement && CantMove)
        value = 0;
}

float StatusEffect::GetStatPercent(int stat) const
{
    if (!IsActive() || Removed || (ItemSetEffect && !WearsItemSet()))
        return 0.0f;
    // The movement share is the effect's thrust against the carrier's total, capped: with a cap of
    // 0.5, 30 of 120 gives 0.25, while 90 of 120 gives 0.5 instead of 0.75. Without thrust the
    // ordinary multiplier applies.
    if (stat == CharacterStat::Movement)
        if (const Sentient* target = GetTarget(); target && AutoCalcMovementMult != 0.0f)
            if (const int thrust = target->GetStat(CharacterStat::Thrust); thrust > 0)
                return std::min(AutoCalcMovementMult, float(StatChanges.Get(CharacterStat::Thrust)) / float(thrust));
    // Multipliers are stored in thousandths: 250 means 0.25.
    return float(StatMultipliers.Get(stat)) / 1000.0f;
}

// Lowers the damage in place, first by share, then by distance from players, and last from the
// absorb pool, so the pool pays only for what the earlier steps left over.
void StatusEffect::AbsorbDamage(Entity* source, int& damage)
{
    if (Removed || (AbsorbTrapDamageOnly && !(source && source->IsTrap())))
        return;
    if (AbsorbAllDamage)
        damage = 0;
    else if (AbsorbDamagePercent > 0.0f)
    {
        // A share of 0.25 turns 40 damage into 30.
        damage -= RoundRandom(float(damage) * AbsorbDamagePercent);
        if (damage < 0)
        {
            damage = 0;
            return;
        }
    }
    // Whole-number division, so damage below 10 vanishes altogether when no player is near.
    if (AbsorbDamageAwayFromPlayer > 0.0f && g_game)
        if (const Sentient* target = GetTarget();
            target && g_game->GetDistanceToClosestPlayer(target->position) > AbsorbDamageAwayFromPlayer)
            damage /= 10;
    if (absorbPoints >= 1 && damage >= 1)
    {
        // A pool of 30 lets 20 of 50 damage through and ends the effect; against 10 damage it
        // keeps 20 and lets nothing through. An exact match also uses it up.
        if (damage >= absorbPoints)
        {
            damage -= absorbPoints;
            absorbPoints = 0;
            Removed = true;
        }
        else
        {
            absorbPoints -= damage;
            damage = 0;
        }
    }
}

// Kind 1 adds the effect's flat physical damage; kind 3 adds percentages of the carrier's base
// damage. Other kinds add nothing.
void StatusEffect::AddExtraDamage(int kind, DamageList& list)
{
    Sentient* target = GetTarget();
    if (Removed || !IsActive())
        return;
    if (kind == 1)
    {
        const int low = StatChanges.Get(CharacterStat::MinDamage);
        const int high = StatChanges.Get(CharacterStat::MaxDamage);
        if (low != 0 || high != 0)
            list.AddRange(DamageType::Physical, low, high);
        return;
    }
    if (kind != 3 || !target)
        return;
    const bool anyType = std::any_of(ExtraMinDamagePercent.begin(), ExtraMinDamagePercent.end(),
                                     [](int v) { return v >= 1; }) ||
                         std::any_of(ExtraMaxDamagePercent.begin(), ExtraMaxDamagePercent.end(),
                                     [](int v) { return v >= 1; });
    const bool elemental = ExtraMinDamagePercentElemental >= 1 || ExtraMaxDamagePercentElemental >= 1;
    if (!anyType && !elemental)
        return;
    DamageList base;
    // The percentages refer to the base damage, not to the list being filled, so several effects
    // do not raise one another.
    target->GetBaseDamageList(base);
    int low = 0;
    int high = 0;
    base.GetTotals(low, high);
    // Rounded down: 25 percent of a total of 10 adds 2.
    auto share = [](int total, int percent) { return FloorToInt(float(total) * float(percent) * 0.01f); };
    for (int t = 0; t < kDamageTypes; ++t)
    {
        const int minPercent = ExtraMinDamagePercent[std::size_t(t)];
        const int maxPercent = ExtraMaxDamagePercent[std::size_t(t)];
        if (minPercent >= 1 || maxPercent >= 1)
            list.AddRange(t, share(low, minPercent), share(high, maxPercent));
    }
    if (elemental)
    {
        // Draws one of four elements: 0.6 gives 2.4, cut to 2, hence element 3. The upper limit
        // guards against a draw of exactly 1. The result is kept for the explosion in HandleEvent.
        const int r = std::min(int(std::trunc((g_random ? g_random->Float(0) : 0.0f) * float(kElements))), kElements - 1);
        explosionElement = r + 1;
        list.AddRange(r + 1, share(low, ExtraMinDamagePercentElemental), share(high, ExtraMaxDamagePercentElemental));
    }
}

// Undoes what Start did to the carrier, step by step. It works through GetTarget, so it must run
// while the carrier is still bound; without one it does nothing.
void StatusEffect::End()
{
    Sentient* target = GetTarget();
    if (!target)
        return;
    if (Fades())
        target->FadeTo(1.0f, kFadeSeconds);
    if (succeeded && SuccessEndEffect)
        target->AddStatusEffectFromEntry(SuccessEndEffect, target, Level, 0);
    if (!FactionChange.empty())
        target->RevertFactionChange(FactionChange);
    if (!ModelChange.empty())
    {
        std::string changed;
        FileSystem::MakeAssetPath("Models", ModelChange, changed);
        // The model is reverted only while the carrier still wears this effect's one; a later
        // change by something else stays in place.
        if (CompareNoCase(changed, target->modelName) == 0)
            target->RevertModelChange();
    }
    // Works from the recorded bits rather than from ShowSurface, so only surfaces this effect has
    // shown are hidden.
    for (int bit : m_shownSurfaces)
        if (bit < int(target->stateBits.size()))
            target->stateBits[std::size_t(bit)] = false;
    m_shownSurfaces.clear();
    if (!EndSound.empty())
        target->PlaySound(EndSound, kSoundRange, 0.0f);
    if (Pet)
        if (Sentient* leader = target->GetLeader())
            Sentient::DetachFollower(target, leader);
    // The effect's models go with it rather than staying on the carrier for good.
    DetachEffectModels();
}

// Merges a newly added effect into this running one. Either a named effect takes its place, or the
// health change still outstanding is spread over a fresh duration.
void StatusEffect::Combine(StatusEffect& added)
{
    if (!CombinedStatusEffect.empty())
    {
        SetEntryByName(CombinedStatusEffect);
        // The new definition brings other conditions and periodic work, so the flags of the old
        // one no longer fit.
        CacheDefinitionFlags();
        return;
    }
    // Besides having nothing to merge, a value of 0 would be a divisor in the level calculation
    // below.
    if (HealthChange == 0.0f)
        return;
    const float remaining = DurationTimer.armed ? DurationTimer.remaining : 0.0f;
    const int ticks = TickTime > 0.0f ? int(std::trunc(TotalTime / TickTime)) : 0;
    if (ticks > 0)
    {
        // With 10 s, 1 s ticks and 4 s left, an old -5 and a new -10 give (-100 - 20) / 10 = -12
        // per tick, so the total is kept. Level 2 grows in proportion: -12 / -5 * 2 = 4.8, rounded
        // to 5.
        const int left = int(std::trunc(remaining / TickTime));
        const float h = (added.HealthChange * float(ticks) + HealthChange * float(left)) / float(ticks);
        Level = std::max(RoundToInt(h / HealthChange * float(Level)), 1);
        HealthChange = h;
    }
    // Opposite amounts can cancel out to 0, so the flags are rebuilt before the restart.
    CacheDefinitionFlags();
    Start();
}

// Pass 0 yields the flat change, any other pass the multiplier. A kind outside the arrays yields 0
// instead of reading past them.
float StatusEffect::GetDynamicValue(int kind, int pass) const
{
    if (Removed || kind < 0 || kind >= kDynamicStats || !IsActive())
        return 0.0f;
    const float value = pass == 0 ? DynamicStatChange[std::size_t(kind)] : DynamicStatMult[std::size_t(kind)];
    return ScaleByStrength(value);
}

// Tests the sentient passed in, not the carrier, so it can be asked before the effect is bound. It
// covers only part of ShouldEnd's conditions, but uses the same health limits, so an effect let in
// here is not ended by them at the same health.
bool StatusEffect::CheckConditions(const Sentient& target) const
{
    if (!CanAffect(&target))
        return false;
    if (MustHaveLeader && !target.GetLeader())
        return false;
    if (MustHaveInflicter && !inflicter)
        return false;
    if (MustHavePower && target.GetPower(false) < 1)
        return false;
    const float fraction = target.GetHealthFraction();
    if (MustBeBelowHealth > 0.0f && fraction >= MustBeBelowHealth)
        return false;
    if (MustBeAboveHealth > 0.0f && fraction <= MustBeAboveHealth)
        return false;
    return true;
}
