/*
 * Keeps one decaying score per Music entry and lets the scores choose the current music and its
 * volume. AddGain finds or makes the entry for a sentient and raises its score; Update lowers the
 * positive scores and then settles current; the getters only read the outcome. current is an index
 * into entries, so entries are only appended, and Clear drops them together with the index.
 */
#include "server/game/CombatIntensity.h"

#include "content/DatabaseEntry.h"
#include "gamedata/DefinitionKeyReaders.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/creatures/Actor.h"

#include <algorithm>

namespace
{
// Only actors have music: their monster type's, else their archetype's.
const DatabaseEntry* MusicOf(const Entity* sentient)
{
    // A null sentient casts to null too, so it leaves here like any entity that is not an actor.
    const auto* actor = dynamic_cast<const Actor*>(sentient);
    if (!actor)
        return nullptr;
    if (actor->monsterType && actor->monsterType->Music)
        return actor->monsterType->Music;
    return actor->archetype ? actor->archetype->Music : nullptr;
}
} // namespace

CombatIntensityEntry::CombatIntensityEntry(const DatabaseEntry* musicEntry) : music(musicEntry)
{
    // Read first, because the gains below are multiplied by it; decay, cap and thresholds are
    // taken as they stand.
    mult = DatabaseEntry::GetFloat(musicEntry, "IntensityMult");
#define LIFESTONE_INTENSITY_READ(member, key, isGain) \
    member = DatabaseEntry::GetFloat(musicEntry, key) * ((isGain) ? mult : 1.0f);
    LIFESTONE_COMBAT_INTENSITY_KEYS(LIFESTONE_INTENSITY_READ)
#undef LIFESTONE_INTENSITY_READ
}

void CombatIntensityEntry::Add(float amount)
{
    // Where MaxIntensity is absent the cap is 0, so gains never lift this music above 0.
    value = std::min(value + amount, maxIntensity);
}

CombatIntensityEntry* CombatIntensity::GetEntry(const Entity* sentient)
{
    const DatabaseEntry* music = MusicOf(sentient);
    if (!music || DatabaseEntry::GetTypeId(music) != definitionkeys::EntryTypeIndex("Music"))
        return nullptr;
    for (const auto& entry : entries)
        if (entry->music == music)
            return entry.get();
    // Every entry has its own allocation, so pointers handed out earlier stay valid when the
    // vector grows.
    entries.push_back(std::make_unique<CombatIntensityEntry>(music));
    return entries.back().get();
}

void CombatIntensity::AddGain(const Entity* sentient, float CombatIntensityEntry::*gain)
{
    if (CombatIntensityEntry* entry = GetEntry(sentient))
        entry->Add(entry->*gain);
}

void CombatIntensity::Update(float seconds)
{
    int32_t best = -1;
    float bestValue = 0.0f;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        CombatIntensityEntry& entry = *entries[i];
        if (!(entry.value > 0.0f))
            continue;
        entry.value -= seconds * entry.decreasePerSecond;
        if (entry.value < 0.0f)
        {
            entry.value = 0.0f;
            continue;
        }
        // An entry that lands exactly on 0 can still be the best when none was found before it.
        if (best == -1 || bestValue < entry.value)
        {
            best = int32_t(i);
            bestValue = entry.value;
        }
    }
    if (current == -1)
    {
        current = best;
        return;
    }
    // When everything has faded the current music stays chosen; GetCurrentMusicId hides it once it
    // is below its threshold.
    if (best == -1 || best == current)
        return;
    // With the current value at 10 and diffToChange at 5, a rival at 15 does not take over, one at
    // 16 does.
    const CombatIntensityEntry& now = *entries[std::size_t(current)];
    // Hysteresis: another music needs a lead, unless the current one has faded below its threshold.
    if (entries[std::size_t(best)]->value > now.value + now.diffToChange || now.value < now.minVolumeIntensity)
        current = best;
}

float CombatIntensity::GetVolume() const
{
    if (current == -1)
        return 0.0f;
    // With thresholds of 20 and 60, values of 10 and 20 add up to 30 and give a volume of 0.25.
    float total = 0.0f;
    for (const auto& entry : entries)
        total += entry->value;
    const CombatIntensityEntry& now = *entries[std::size_t(current)];
    const float low = now.minVolumeIntensity;
    const float high = now.maxVolumeIntensity;
    if (total <= low)
        return 0.0f;
    if (total >= high)
        return 1.0f;
    return high - low > 0.0f ? (total - low) / (high - low) : 1.0f;
}

int32_t CombatIntensity::GetCurrentMusicId() const
{
    if (current == -1)
        return -1;
    const CombatIntensityEntry& now = *entries[std::size_t(current)];
    if (now.value < now.minVolumeIntensity || !now.music)
        return -1;
    return now.music->Id();
}

void CombatIntensity::Clear()
{
    current = -1;
    entries.clear();
}
