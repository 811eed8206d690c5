// The player's own record (replicated kind 0): everything its own client shows of the character, in
// the order the client's player mirror reads it. Every int says whether it is signed, which the delta
// encoding keeps with the field; the values that change every tick (the play time) go out coarser.
#include "server/player/Player.h"

#include "core/EnumNames.h"
#include "core/MessageBuffer.h"
#include "gamedata/InventoryBase.h"
#include "server/player/PlayerQuestBlock.h"
#include "server/quests/Quest.h"

#include <cmath>

namespace
{
namespace D = DynamicCharacterStat;
namespace S = CharacterStat;

// The character stats after the attributes and PowerRising, in record order.
constexpr int kRecordStats[] = {
    S::Stamina, S::MaxStamina, S::Xp, S::XpNeeded, S::XpDebt, S::Attack, S::Defense, S::Block, S::Parry,
    S::Deflection, S::Evade, S::Dodge, S::Armor, S::Level, S::MinDamage, S::MaxDamage, S::AttackSpeed,
    S::SkillSpeed, S::AttributePointsLeft, S::SkillPointsLeft, S::Movement, S::Class, S::SkillTree1,
    S::SkillTree2, S::Money, S::Score, S::Lives, S::ResistancePhysical, S::ResistanceFire, S::ResistanceCold,
    S::ResistancePoison, S::ResistanceLightning, S::ResistanceMagic, S::ResistanceZombie, S::SecretsFound,
    S::SpecificSecrets, S::ReputationLevel, S::ReputationPoints, S::ReputationPointsNeeded, S::ArmorPiercing,
    S::DisarmTrap, S::Perception, S::LockPicking, S::LightIntensity, S::ExtraMoney, S::ItemsChance,
    S::MagicChance, S::Hunger, S::Thrust, S::PowerLoad, S::MaxPowerLoad, S::Hull, S::Weight, S::Radar,
    S::ECM, S::ECCM, S::ItemDps, S::CraftingRepairArmor, S::CraftingRepairWeapon, S::CraftingRemoveCurse,
    S::CraftingAddGemSlot, S::CraftingAddEnchantment, S::CraftingRandomizeEnchantments, S::CraftingRandomRarity,
    S::FoodSense, S::ExpeditionPoints, S::MaxExpeditionPoints};
// Fails the build when the list changes length, since the client reads a fixed number of stats
// here. Swapping two entries passes this check but still breaks the order.
static_assert(sizeof(kRecordStats) / sizeof(kRecordStats[0]) == 67);

// The chances sent as whole percents of the value after the modifiers.
constexpr int kChances[] = {D::CriticalHit, D::CrushingBlow, D::StunningBlow, D::DeepWounds, D::CriticalHeal,
                            D::MagicCriticalHit};
// The modifier totals sent in ten-thousandths.
constexpr int kFineTotals[] = {D::Heal,          D::PetArmor,   D::PetMaxHealth,     D::PetMovement,
                               D::PetResistance, D::PotionChange, D::ExtraProjectiles, D::ExplosionRange,
                               D::SpellDamage,   D::CastTime,   D::ColdDamage,       D::FireDamage,
                               D::LightningDamage, D::MagicDamage, D::PoisonDamage,  D::CriticalHitDamage,
                               D::PetDamage};
// These go out with four decimals kept: a total of 0.125 is sent as 1250. The count is fixed for
// the same reason as that of the stats above.
static_assert(sizeof(kFineTotals) / sizeof(kFineTotals[0]) == 17);

constexpr int kMillisecondsPerSecond = 1000;

// What the sentient's modifiers of the kind add up to.
float ModifierTotal(const Sentient& sentient, int kind)
{
    // Starting from zero leaves only what the modifiers contribute, without any base value of the
    // character.
    float total = 0.0f;
    sentient.ApplyValueModifiers(kind, nullptr, nullptr, total);
    return total;
}

// Works in double and rounds down, also below zero: 0.125 by 100 gives 12, and -0.125 gives -13.
// NaN and infinity become 0.
int Scaled(float value, float factor)
{
    const double scaled = std::floor(double(value) * double(factor));
    if (!std::isfinite(scaled))
        return 0;
    // Converting a double outside the int range is undefined, so both ends are clamped first. The
    // lowest int is written as a subtraction because 2147483648 does not fit an int before the
    // sign is applied.
    return scaled >= 2147483647.0 ? 2147483647 : scaled <= -2147483648.0 ? -2147483647 - 1 : int(scaled);
}

// The id is -1 when the pointer is unset or its entity is no longer there.
int IdOf(const SafePointer& pointer)
{
    const Entity* entity = pointer.GetAs<Entity>();
    return entity ? entity->entityId : -1;
}

// The cell goes out unsigned, so the cell of -1 that CloseGatePair stores for a missing gate
// arrives as 4294967295 and must be turned back by the reader.
void WritePosition(MessageBuffer& buffer, const WorldPos2& p)
{
    buffer.WriteUInt(uint32_t(p.cell));
    buffer.WriteFloat(p.x);
    buffer.WriteFloat(p.y);
}
} // namespace

// The fields carry no names or tags, so their order and types are the whole format: one inserted,
// dropped or moved shifts everything after it. Writing also changes the player, as it resets an
// override priority, so building a record twice does not give the same bytes.
void Player::WriteOwnerRecord(MessageBuffer& buffer)
{
    buffer.WriteInt(entityId);
    buffer.WriteString(modelName);
    buffer.WriteUInt(uint32_t(currentAnimation));
    buffer.WriteUInt(uint32_t(animationPriority));
    // An override is told once; the next record has the animation at no priority.
    if (animationPriority == kAnimationPriorityOverride)
        animationPriority = kAnimationPriorityNone;
    buffer.WriteUInt(uint32_t(animationLoopMode));
    // Runs over a range of enumerators with both ends included, so a stat added between them
    // lengthens the record.
    for (int stat = S::BaseStrength; stat <= S::Captain; ++stat)
        buffer.WriteInt(GetStat(stat));
    buffer.WriteUInt(uint32_t(GetStat(S::PowerRising)));
    for (int stat : kRecordStats)
        buffer.WriteInt(GetStat(stat));

    // These take the final value, base included, while the lines after the loop send modifier
    // totals. A chance of 0.257 goes out as 25.
    for (int kind : kChances)
        buffer.WriteInt(Scaled(GetDynamicStatValue(kind, nullptr, nullptr), 100.0f));
    buffer.WriteInt(Scaled(ModifierTotal(*this, D::MagicCrushingBlow), 100.0f));
    // The health, armor and shields stats are added after the scaling, so they count in hundredths
    // already; the power stat is in whole units and is scaled with its modifiers. A health stat of
    // 50 with modifiers of 0.25 gives 75, whereas a power stat of 2 with 0.25 gives 225.
    buffer.WriteInt(GetStat(S::HealthRegen) + Scaled(ModifierTotal(*this, D::HealthRegen), 100.0f));
    buffer.WriteInt(Scaled(ModifierTotal(*this, D::PowerRegen) + float(GetStat(S::PowerRegen)), 100.0f));
    buffer.WriteInt(GetStat(S::ArmorRegen) + Scaled(ModifierTotal(*this, D::ArmorRegen), 100.0f));
    buffer.WriteInt(GetStat(S::ShieldsRegen) + Scaled(ModifierTotal(*this, D::ShieldsRegen), 100.0f));
    buffer.WriteInt(Scaled(ModifierTotal(*this, D::EscapeNotice), 100.0f));
    for (int kind : kFineTotals)
        buffer.WriteInt(Scaled(ModifierTotal(*this, kind), 10000.0f));

    WritePosition(buffer, playerGatePosition);
    WritePosition(buffer, raidGatePosition);
    for (int stat = S::Skill1; stat <= S::Skill80; ++stat)
        buffer.WriteInt(GetStat(stat));
    // The same flags go out again after the fun stats. Both places belong to the record's order,
    // so neither can be dropped on this side alone.
    buffer.WriteUInt(flags);
    if (inventory)
        inventory->Write(buffer, false);
    buffer.WriteString(name);
    // Followers whose entity is gone are left out, so the list can be shorter than the player's
    // own and positions in the two do not correspond.
    std::vector<int> followerIds;
    for (const SafePointer& follower : followers)
        if (const Entity* entity = follower.GetAs<Entity>())
            followerIds.push_back(entity->entityId);
    buffer.WriteInts(followerIds);
    for (int i = 0; i < kFunStatCount; ++i)
    {
        const int value = funStats[std::size_t(i)];
        // Integer division cuts the time to whole seconds, 61789 becoming 61000, so the field
        // differs from the last record once a second instead of every tick.
        buffer.WriteInt(i == CharacterFunStat::TimePlayedMilliSeconds
                            ? value / kMillisecondsPerSecond * kMillisecondsPerSecond
                            : value);
    }
    buffer.WriteUInt(flags);
    // Each slot's quest in the shared quest form (a slot always holds its quest object).
    for (int slot = 0; slot < kQuestSlots; ++slot)
    {
        // An empty block stands in for a null slot, so the number of quest blocks stays fixed and
        // the fields after them keep their place.
        if (const Quest* quest = questSlots[std::size_t(slot)])
            quest->Write(buffer, false);
        else
            PlayerQuestBlock().Write(buffer, false);
    }
    knownGates.WriteKnownFlags(buffer);
    // Without a target the -1 wraps to the highest unsigned value; the two trade ids below keep
    // their sign.
    buffer.WriteUInt(uint32_t(IdOf(autoTarget)));
    buffer.WriteInt(IdOf(tradeRequestFrom));
    buffer.WriteInt(IdOf(tradePartner));
    buffer.WriteInt(tradeVersion);
    // The partner's confirmed version is sent beside the player's own trade version, so the client
    // has both numbers to compare. Without a partner it is -1.
    const Player* partner = tradePartner.GetAs<Player>();
    buffer.WriteInt(partner ? partner->tradeConfirmedVersion : -1);
    buffer.WriteBoolVector(exploredLevels);
    buffer.WriteBoolVector(playerFlags);
    buffer.WriteUInt(uint32_t(combatIntensity.GetCurrentMusicId()));
    buffer.WriteFloat(combatIntensity.GetVolume());
    buffer.WriteUInt(uint32_t(petStance));
    // A negative level, which RestoreAfterResurrect treats as no bound gate, wraps in the unsigned
    // field.
    buffer.WriteUInt(uint32_t(boundGateLevel));
}
