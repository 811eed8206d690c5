// The player's side of combat: its lifetime records (largest hits, strongest monsters), bonus scores
// for remarkable moments, screen shakes and pain sounds for its client, item wear, the combat
// intensity of its music, the helping avatar at low health, and the kill and death notices.
#include "server/player/Player.h"

#include "content/DatabaseEntry.h"
#include "core/ClassRegistry.h"
#include "core/Event.h"
#include "core/EventSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/ServerClasses.h"
#include "server/ServerHost.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/entities/StatusEffect.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kEquipmentSlots = 22;         // EquipedLocation Head .. the last slot
constexpr float kPainSoundRange = 500.0f;   // how far the player's pain is heard
constexpr float kLowHealthShare = 0.15f;    // below it a good avatar may come to help
constexpr int kNoDamageRecordFlag = 3;      // entity flag: hits dealt leave the records alone

Item* EquippedItem(const Player& player, int slot)
{
    return ItemCast<Item>(player.GetItem(InventoryGroupIndex::Equipment, slot));
}

// The five fun stats of a record, from its first one (StrongestMonsterDefeated and the like).
struct RecordSlots
{
    // These are indices into funStats, not the values themselves. RecordMonster needs all five,
    // GetRecordStrength only the first.
    int first, info, seed, prefix, suffix;
};

// Any stat other than the three named cases falls through to the WeakestMonsterKilledBy record, so
// a new kind of record needs its own case or it would overwrite that one.
RecordSlots SlotsOf(int first)
{
    using namespace CharacterFunStat;
    switch (first)
    {
    case StrongestMonsterDefeated:
        return {first, StrongestMonsterDefeatedInfo, StrongestMonsterDefeatedSeed, StrongestMonsterDefeatedPrefix,
                StrongestMonsterDefeatedSuffix};
    case ToughestBattleWon:
        return {first, ToughestBattleWonInfo, ToughestBattleWonSeed, ToughestBattleWonPrefix, ToughestBattleWonSuffix};
    case StrongestMonsterKilledBy:
        return {first, StrongestMonsterKilledByInfo, StrongestMonsterKilledBySeed, StrongestMonsterKilledByPrefix,
                StrongestMonsterKilledBySuffix};
    default:
        return {WeakestMonsterKilledBy, WeakestMonsterKilledByInfo, WeakestMonsterKilledBySeed,
                WeakestMonsterKilledByPrefix, WeakestMonsterKilledBySuffix};
    }
}

// The cast is unchecked and holds because BindCombatEventHandlers registers this handler on the
// Player class record.
void HandleSuccessfulKill(Listener* listener, Event* event)
{
    static_cast<Player*>(listener)->OnKill(event);
}
} // namespace

// The class record, the event system and the SuccessfulKill event must exist before this runs. If
// one is absent it returns quietly and OnKill is not bound.
void Player::BindCombatEventHandlers()
{
    ClassInfo* record = FindServerClass(kClassName);
    if (!record || !g_eventSystem)
        return;
    if (const Event* type = g_eventSystem->FindEvent("SuccessfulKill"))
        record->AddEventHandler(type, HandleSuccessfulKill);
}

void Player::OnTakeHit(int amount, Entity* attacker, int kind, int hitKind, int extra1, int extra2, int extra3,
                       int extra4)
{
    const bool overTime = kind != 0;
    const bool noHitTrigger = hitKind != 0;
    const bool critical = extra1 != 0, crushing = extra2 != 0, stunning = extra3 != 0, deep = extra4 != 0;
    // Damage over time counts towards both damage records too, since neither update looks at the
    // kind of hit.
    SetFunStat(CharacterFunStat::MaxDamageTaken, std::max(GetFunStat(CharacterFunStat::MaxDamageTaken), amount));
    // The total has no cap of its own: it wraps as the stat's int does only after two billion points.
    SetFunStat(CharacterFunStat::TotalDamageTaken,
               int(int64_t(GetFunStat(CharacterFunStat::TotalDamageTaken)) + amount));
    Sentient::OnTakeHit(amount, attacker, kind, hitKind, extra1, extra2, extra3, extra4);
    const GameData* data = g_gameData;
    if (!data)
        return;
    // A score below 1 switches the bonus off, and the damage must exceed the threshold, not just
    // reach it.
    if (data->BonusBigPainScore >= 1 && float(amount) > float(data->BonusBigPainDamage))
        AwardBonusScore("BonusBigPain", data->BonusBigPainScore);
    // Only direct hits with a hitKind of 0 raise the pain part of the intensity. The wear below
    // has no such condition.
    if (!overTime && !noHitTrigger)
        combatIntensity.AddGain(attacker, &CombatIntensityEntry::painGain);

    // A uniform slot of the 22; a draw of exactly 1 would give 22, which is taken as the last slot.
    const float draw = g_random ? g_random->Float(0) : 0.0f;
    const int slot = std::min(int(draw * float(kEquipmentSlots)), kEquipmentSlots - 1);
    // One slot is drawn per hit from all 22, empty ones included, so a hit that lands on an empty
    // slot wears nothing. A draw of 0.5 gives slot 11.
    if (Item* item = EquippedItem(*this, slot))
        Item::LoseDurabilityWhenHit(this, item, nullptr, attacker, critical, crushing, deep);

    if (!overTime && amount >= 1)
    {
        // A special hit shakes the screen whatever its size. Others need a large enough share of
        // maximum health: 30 out of 120 is 0.25 and shakes if SpecialHitDamagePercent is 0.25 or
        // less. The checks on maxHealth avoid a division by zero.
        const bool special = critical || crushing || stunning || deep;
        const float share = maxHealth > 0 ? float(amount) / float(maxHealth) : 0.0f;
        if (special || (maxHealth > 0 && share >= data->SpecialHitDamagePercent))
            SendCommandToClient(FormatString("shake %.1f %.1f", data->SpecialHitScreenShakeStrength,
                                             data->SpecialHitScreenShakeTime));
    }
    // With a maximum health below 1 the player does not count as dead here. A killing hit plays no
    // pain sound.
    const bool dead = maxHealth >= 1 && health < 1;
    if (!dead && characterClass && !characterClass->PainSound.empty() && g_serverHost)
        g_serverHost->QueueSoundEvent(characterClass->PainSound, entityId, position, kPainSoundRange, 1.0f, false);

    if (maxHealth >= 1 && g_game)
    {
        // Health is taken as already reduced, so adding the amount back gives the share before the
        // hit. The avatar's chance comes only when a hit crosses the limit: with 200 maximum
        // health, a hit of 30 that leaves 20 goes from 0.25 to 0.10 and qualifies, but a further
        // hit of 10 starts at 0.10 and does not.
        const float after = float(health) / float(maxHealth);
        const float before = float(health + amount) / float(maxHealth);
        if (after < kLowHealthShare && before >= kLowHealthShare)
            g_game->SpawnAvatar(position, true, data->PlayerLowHealthAvatarGoodSpawnChance, "", "");
    }
}

void Player::OnDealHit(int damage, Entity* target, bool hit, bool critical, bool crushing, bool deepWounds,
                       bool noIntensity, bool extra)
{
    auto* victim = SentientCast<Sentient>(target);
    if (!victim)
        return;
    if (const GameData* data = g_gameData)
    {
        // This must run before MaxDamageDealt is raised below, because a zero there is what marks
        // the first damage. Having taken damage earlier also rules the bonus out.
        if (data->BonusFirstBloodScore > 0 && damage > 0 && GetFunStat(CharacterFunStat::MaxDamageDealt) == 0 &&
            GetFunStat(CharacterFunStat::MaxDamageTaken) == 0)
            AwardBonusScore("BonusFirstBlood", data->BonusFirstBloodScore);
        // Only Actor victims qualify, and the rounded-up limit must be exceeded: 101 maximum
        // health at a multiplier of 1.5 gives 152, so 153 damage earns the score.
        if (data->BonusOverkillScore > 0 && dynamic_cast<Actor*>(victim) &&
            float(damage) > std::ceil(float(victim->GetMaxHealth()) * data->BonusOverkillDamageMult))
            AwardBonusScore("BonusOverkill", data->BonusOverkillScore);
    }
    // The flag holds back only this maximum; RecordDamageDealt runs either way.
    if (!HasFlag(kNoDamageRecordFlag))
        SetFunStat(CharacterFunStat::MaxDamageDealt, std::max(GetFunStat(CharacterFunStat::MaxDamageDealt), damage));
    RecordDamageDealt(damage);
    Sentient::OnDealHit(damage, target, hit, critical, crushing, deepWounds, noIntensity, extra);
    if (!noIntensity)
        combatIntensity.AddGain(victim, &CombatIntensityEntry::hitGain);
    // Misses cause no wear here, as OnAttackMissed handles theirs.
    if (hit)
        if (Item* weapon = EquippedItem(*this, EquipedLocation::HandPrimary))
            Item::LoseDurabilityOnHit(this, weapon, nullptr, victim);
}

void Player::OnWeaponUsed()
{
    if (Item* weapon = EquippedItem(*this, EquipedLocation::HandPrimary))
        Item::LoseDurabilityOnSpell(weapon, this);
}

void Player::OnAttackAvoided(Entity* attacker, int missKind)
{
    Sentient::OnHitTaken(attacker, missKind);
    combatIntensity.AddGain(attacker, &CombatIntensityEntry::missedGain);
    Item* wearing = EquippedItem(*this, EquipedLocation::HandSecondary);
    // The secondary hand is asked first. If it cannot defend against this kind of miss, the
    // primary hand's item takes the wear without being asked the same question.
    if (!Item::CanDefendWith(wearing, missKind))
        wearing = EquippedItem(*this, EquipedLocation::HandPrimary);
    if (wearing)
        Item::LoseDurabilityOnHardMiss(missKind, wearing, this);
}

void Player::FireEvent(Event* event)
{
    if (!event)
        return;
    // Both positions go back to the start so that handlers read the parameters from the first one.
    // OnKill depends on this, as it reads its references in order.
    event->parameters.position = 0;
    event->parameters.bitPosition = 0;
    Sentient::FireEvent(event);
}

void Player::OnEnemySkillUsed(Sentient* enemy)
{
    combatIntensity.AddGain(enemy, &CombatIntensityEntry::enemySkillGain);
}

void Player::OnAttackMissed(Entity* target, int missKind, int value)
{
    combatIntensity.AddGain(target, &CombatIntensityEntry::missGain);
    if (Item* weapon = EquippedItem(*this, EquipedLocation::HandPrimary))
        Item::LoseDurabilityOnHardMiss(missKind, weapon, this);
    if (Event* event = Game::NewEvent("AttackMiss"))
    {
        // The value is sent as a full 32 bits, so whoever reads the event must take the same
        // width.
        event->parameters.WriteUInt(uint32_t(value), 32);
        BroadcastEvent(event, false);
    }
}

// A covenant takes precedence over the entity's own entry. One without a definition still returns
// true with an id of -1, so the notice is sent; false, for an entity with neither, makes the
// callers send none.
bool Player::GetNoticeId(const Entity* entity, int& id)
{
    if (!entity)
        return false;
    if (const Covenant* covenant = entity->GetCovenant())
    {
        const DatabaseEntry* definition = covenant->GetDefinitionEntry();
        id = definition ? definition->Id() : -1;
        return true;
    }
    if (const DatabaseEntry* entry = entity->GetEntry())
    {
        id = entry->Id();
        return true;
    }
    return false;
}

int Player::GetMonsterStrength(const Entity* monster, bool relative) const
{
    const auto* actor = dynamic_cast<const Actor*>(monster);
    if (!actor || !g_gameData)
        return 0;
    // Rarity counts as extra levels, so a level 10 monster of rarity 2 is valued as level 12. The
    // relative value compares that with the player's current level, the absolute one with level 1.
    // Anything that is not an Actor scores 0 above.
    return g_gameData->GetKillValue(relative, actor->GetStat(CharacterStat::Level) + actor->rarity,
                                    relative ? GetStat(CharacterStat::Level) : 1, actor->monsterType);
}

int Player::GetRecordStrength(int firstStat, bool relative) const
{
    if (!g_gameData)
        return 0;
    const std::vector<int> list(funStats.begin(), funStats.end());
    return g_gameData->GetKillRecordValue(list, SlotsOf(firstStat).first, relative);
}

// Whether the monster deserves the record is for the caller to decide; this overwrites what was
// there. An entity that is not an Actor leaves the record untouched.
void Player::RecordMonster(const Entity* monster, int firstStat)
{
    const auto* actor = dynamic_cast<const Actor*>(monster);
    if (!actor || !g_gameData)
        return;
    const RecordSlots s = SlotsOf(firstStat);
    const StatusEffect* prefix = actor->GetNamePrefixEffect();
    const StatusEffect* suffix = actor->GetNameSuffixEffect(false);
    // WriteKillRecord works on a copy of all the fun stats, which is then copied back whole. The
    // list must not grow on the way, or the copy would run past the end of funStats.
    std::vector<int> list(funStats.begin(), funStats.end());
    g_gameData->WriteKillRecord(GetStat(CharacterStat::Level), prefix ? prefix->GetEntry() : nullptr,
                                actor->monsterType, suffix ? suffix->GetEntry() : nullptr,
                                actor->GetStat(CharacterStat::Level), actor->rarity, int(actor->nameSeed), s.first,
                                s.info, s.seed, s.prefix, s.suffix, list);
    std::copy(list.begin(), list.end(), funStats.begin());
}

void Player::OnKill(Event* event)
{
    if (!event)
        return;
    // The result is dropped, but the read must stay: it moves the position on to the victim, which
    // is the second reference.
    event->ReadObjectRef(); // the killer: this player or one of its group
    auto* victim = dynamic_cast<Entity*>(event->ReadObjectRef());
    if (!victim)
        return;
    // The two records are judged separately, one by absolute strength and one relative to the
    // player's level, so a single kill can set both. A tie keeps the older record.
    if (GetMonsterStrength(victim, false) > GetRecordStrength(CharacterFunStat::StrongestMonsterDefeated, false))
        RecordMonster(victim, CharacterFunStat::StrongestMonsterDefeated);
    if (GetMonsterStrength(victim, true) > GetRecordStrength(CharacterFunStat::ToughestBattleWon, true))
        RecordMonster(victim, CharacterFunStat::ToughestBattleWon);
    UpdateKillingSprees(victim);
    if (int id = -1; GetNoticeId(victim, id))
        SendCommandToClient(FormatString("kill %d", id));
    combatIntensity.AddGain(victim, &CombatIntensityEntry::killGain);
    // Only Actor victims count for quests, though any entity that was killed gets the notice and
    // the intensity above.
    if (dynamic_cast<Actor*>(victim) && g_game)
        g_game->CountQuestKill(victim);
}

void Player::OnDeath(Entity* killer)
{
    // A launched pod takes the place of the death: no records, debt, soul stone or notices follow,
    // and the base class is not told.
    if (LaunchEscapePod(false))
        return;
    EndEscapePod();
    Sentient::OnDeath(killer);
    if (GetMonsterStrength(killer, false) > GetRecordStrength(CharacterFunStat::StrongestMonsterKilledBy, false))
        RecordMonster(killer, CharacterFunStat::StrongestMonsterKilledBy);
    const int weakest = GetRecordStrength(CharacterFunStat::WeakestMonsterKilledBy, false);
    // A strength of 0 means no record exists yet, so the first killer is taken; after that only a
    // weaker one replaces it. A killer that is not an Actor scores 0 and may pass this test, but
    // RecordMonster then ignores it.
    if (weakest == 0 || GetMonsterStrength(killer, false) < weakest)
        RecordMonster(killer, CharacterFunStat::WeakestMonsterKilledBy);
    // The killer records above are kept even for a death that does not count. Only the experience
    // debt, the soul stone and the announcement depend on this test.
    if (DeathCounts(killer) && g_game)
    {
        // The experience the death costs waits in a soul stone where the player fell.
        if (const int lost = AddXpDebt(); lost > 0)
            DropSoulStone(lost);
        std::string parameters;
        MakeTextParams(parameters, "%s", name.c_str());
        g_game->SendNpcMessage(false, "PlayerDeath", parameters, 0, nullptr, nullptr, nullptr, nullptr);
    }
    if (int id = -1; GetNoticeId(killer, id))
        SendCommandToClient(FormatString("death %d", id));
    combatIntensity.AddGain(killer, &CombatIntensityEntry::killedGain);
    // The game's handling of the death (Game::OnPlayerDied: the news, failed quests, the persistent
    // record) comes from the combat's kill step, which knows the death is final.
}

// Deaths without a killer, by the player's own hand, by something without a covenant or by the
// player's own covenant all count.
bool Player::DeathCounts(const Entity* killer) const
{
    if (!killer || killer == this)
        return true;
    const Covenant* theirs = killer->GetCovenant();
    if (!theirs || theirs == GetCovenant())
        return true;
    // A death to another covenant is exempt only when PlayerCovenantAFullCovenant is on and
    // XpDebtFromCovenantDeaths is off. Without game data it counts.
    return !(g_gameData && g_gameData->PlayerCovenantAFullCovenant && !g_gameData->XpDebtFromCovenantDeaths);
}
