/*
 * Computes level progress, skill points and the worth of kills from the constants in GameData. XP
 * and reputation needs are products over per-level tables, and GetLevelForXp walks the same XP
 * table to turn a total back into a level. WriteKillRecord stores a kill in caller-chosen slots of
 * an int list; GetKillRecordValue later unpacks it and passes it to GetKillValue, which rests on
 * the level-difference multiplier. The writer and the reader must agree on slot order and bit
 * layout.
 */
#include "gamedata/ProgressionFormulas.h"

#include "content/DatabaseEntry.h"
#include "core/math/Scalars.h"
#include "gamedata/GameData.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
// factor^n by repeated single-precision multiplication from 1. Stops early once more steps cannot
// change the result, so a huge gap costs no time.
float RepeatedPower(float factor, int64_t n)
{
    // Powers of 1 and -1 never reach 0 or infinity, so the early exit below would not fire and a
    // huge n would run in full.
    if (factor == 1.0f)
        return 1.0f;
    if (factor == -1.0f)
        return n % 2 == 0 ? 1.0f : -1.0f;
    float result = 1.0f;
    for (int64_t i = 0; i < n; ++i)
    {
        result *= factor;
        if (result == 0.0f || std::isinf(result) || std::isnan(result))
            break;
    }
    return result;
}

float TableAt(const std::vector<float>& table, int i)
{
    // A missing entry counts as 0, which makes the whole product 0 in the XP and reputation needs.
    return i >= 0 && i < int(table.size()) ? table[size_t(i)] : 0.0f;
}

// sum of floor(i / k) for i = 0 to n (k > 0, n >= 0).
int64_t SumOfQuotients(int64_t n, int64_t k)
{
    // For n = 7 and k = 3, q is 2: the full blocks give 3 and the remaining two terms give 4,
    // together 7.
    const int64_t q = n / k;
    return k * q * (q - 1) / 2 + q * (n - q * k + 1);
}

bool InList(const std::vector<int>& list, int slot)
{
    return slot >= 0 && slot < int(list.size());
}

constexpr int kPackedFieldBits = 8;
constexpr int kPackedFieldMask = 0xFF;

} // namespace

const GameData& ProgressionFormulas::Data() const
{
    return static_cast<const GameData&>(*this);
}

float ProgressionFormulas::GetLevelDifferenceMult(int goal, int reference, bool cap) const
{
    const GameData& d = Data();
    int64_t g = goal;
    const int64_t r = reference;
    if (g > r)
    {
        // The cap limits only goals above the reference. With MaxXpLevelDiff 5, goal 20 against
        // reference 10 counts as 15, so five hard steps apply. The 64-bit values keep the
        // differences from overflowing.
        if (cap && g > r + d.MaxXpLevelDiff)
            g = r + d.MaxXpLevelDiff;
        return RepeatedPower(d.HardGoalEachLevel, g - r);
    }
    if (g < r)
        return RepeatedPower(d.EasyGoalEachLevel, r - g);
    return 1.0f;
}

float ProgressionFormulas::GetLevelDifferencePercent(int goal, int reference, bool cap) const
{
    return GetLevelDifferenceMult(goal, reference, cap) * 100.0f;
}

int ProgressionFormulas::GetXpNeededForLevel(int level) const
{
    const GameData& d = Data();
    float x = d.BaseXpNeededEachLevel;
    const int last = level < d.MaxLevel ? level : d.MaxLevel;
    // The result is the step for this one level, not the running total. With base 100 and
    // multipliers of 2, levels 1, 2 and 3 need 100, 200 and 400.
    for (int i = 2; i <= last; ++i)
        x *= TableAt(d.XpMultEachLevel, i);
    return SaturateToInt(std::ceil(x));
}

int ProgressionFormulas::GetLevelForXp(float xp) const
{
    const GameData& d = Data();
    if (d.BaseXpNeededEachLevel > xp)
        return 1;
    int level = 1;
    float step = d.BaseXpNeededEachLevel;
    float total = step;
    // Each pass enters a level and adds its step, so a level ends exactly at its total. With base
    // 100 and multipliers of 2, 100 XP is still level 1, 101 to 300 is level 2, and 301 is level
    // 3.
    for (int i = 2; i <= d.MaxLevel && total < xp; ++i)
    {
        level = i;
        step *= TableAt(d.XpMultEachLevel, i);
        total += step;
    }
    return level;
}

int ProgressionFormulas::GetReputationNeededForLevel(int level) const
{
    const GameData& d = Data();
    float x = d.BaseReputationNeededEachLevel;
    const int last = level < d.MaxReputationLevel ? level : d.MaxReputationLevel;
    // Starts at 1, unlike the XP loop, so level 1 is already multiplied and only level 0 or below
    // needs the plain base.
    for (int i = 1; i <= last; ++i)
        x *= TableAt(d.ReputationMultEachLevel, i);
    return SaturateToInt(std::ceil(x));
}

int ProgressionFormulas::GetTotalSkillPoints(int level) const
{
    if (level < 2)
        return 0;
    const GameData& d = Data();
    const int64_t levels = int64_t(level) - 1; // levels 2 to level
    double total = double(levels) * d.BaseSkillPointsPerLevel;
    const int64_t every = d.LevelsBetweenSkillPointRaises;
    if (every > 0)
    {
        // Level i grants the base plus i / every raises, and the subtraction removes levels 0 and
        // 1, which grant nothing. With base 2, a raise of 1 every 2 levels and level 5, the sum is
        // 8 + 6 = 14.
        const int64_t raises = SumOfQuotients(level, every) - SumOfQuotients(1, every);
        total += double(raises) * d.SkillPointRaise;
    }
    return SaturateToInt(total);
}

int ProgressionFormulas::GetLevelScaledValue(float amount) const
{
    // Level 1 gives 0, since only the levels above it count.
    return SaturateToInt(std::floor(float(GetLevelForXp(amount) - 1) * Data().TaxMult));
}

int ProgressionFormulas::GetMaxBaseAttribute(int attribute) const
{
    const GameData& d = Data();
    if (attribute < 0 || attribute >= int(d.MaxBaseStat.size()))
        return 0;
    return d.MaxBaseStat[size_t(attribute)];
}

void ProgressionFormulas::WriteKillRecord(int playerLevel, const DatabaseEntry* firstRelated,
                                          const MonsterType* monsterType, const DatabaseEntry* secondRelated,
                                          int monsterLevel, int monsterRarity, int value, int monsterSlot,
                                          int packedSlot, int valueSlot, int firstRelatedSlot,
                                          int secondRelatedSlot, std::vector<int>& list) const
{
    auto store = [&list](int slot, int v)
    {
        // Slots outside the list are skipped and the list is never grown, so the caller must size
        // it first.
        if (InList(list, slot))
            list[size_t(slot)] = v;
    };
    store(monsterSlot, monsterType && monsterType->Entry ? monsterType->Entry->Id() : -1);
    // The reader takes one byte per field, so each value must lie in 0 to 255. Monster level 10,
    // rarity 2 and player level 12 pack to 10 + 512 + 786432 = 786954.
    const uint32_t packed = uint32_t(monsterLevel) | (uint32_t(monsterRarity) << kPackedFieldBits) |
                            (uint32_t(playerLevel) << (2 * kPackedFieldBits));
    store(packedSlot, int(packed));
    store(valueSlot, value);
    store(firstRelatedSlot, firstRelated ? firstRelated->Id() : -1);
    store(secondRelatedSlot, secondRelated ? secondRelated->Id() : -1);
}

int ProgressionFormulas::GetKillRecordValue(const std::vector<int>& list, int slot, bool playerLevel) const
{
    // The packed levels are expected right after the monster id, so records meant for this method
    // need packedSlot equal to monsterSlot + 1.
    if (!InList(list, slot) || !InList(list, slot + 1))
        return 0;
    const int id = list[size_t(slot)];
    // WriteKillRecord stores -1 when the kill had no monster type or entry.
    if (id == -1)
        return 0;
    const MonsterType* type = Data().FindMonsterTypeByEntryId(id);
    if (!type)
        return 0;
    if (!DatabaseEntry::GetString(type->Entry, "PlanetType").empty() &&
        Data().FindPlanetType(DatabaseEntry::GetString(type->Entry, "PlanetType")))
        return 0;
    if (type->Archetype && DatabaseEntry::GetBool(type->Archetype->Entry, "Npc"))
        return 0;
    const int packed = list[size_t(slot) + 1];
    const int monsterLevel = packed & kPackedFieldMask;
    const int rarity = (packed >> kPackedFieldBits) & kPackedFieldMask;
    const int storedPlayerLevel = (packed >> (2 * kPackedFieldBits)) & kPackedFieldMask;
    // Rarity counts as extra monster levels. The flag does two things: it compares with the stored
    // player level and caps the gap; without it the reference is level 1 and the gap is uncapped.
    return GetKillValue(playerLevel, monsterLevel + rarity, playerLevel ? storedPlayerLevel : 1, type);
}

int ProgressionFormulas::GetKillValue(bool cap, int goal, int reference, const MonsterType* monsterType) const
{
    // Without an archetype the multiplier is 0, and so is the kill's value.
    const float xpMult = monsterType && monsterType->Archetype
                             ? DatabaseEntry::GetFloat(monsterType->Archetype->Entry, "XpMult")
                             : 0.0f;
    return SaturateToInt(std::floor(GetLevelDifferenceMult(goal, reference, cap) * 100.0f * xpMult));
}
