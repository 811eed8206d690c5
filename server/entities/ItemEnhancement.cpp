// The item side of the vendors' and crafters' services: lowering the power load, gambling a socket or
// more durability, adding enchantments (cursed ones too) and setting chips into sockets.
#include "server/entities/Item.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/MagicModifier.h"
#include "server/Game.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// Changes an existing item in place, by a gamble or by adding a modifier. The gambles roll for
// success first and, if that fails, roll again for damage to the item, so an attempt can also end
// with no change. New modifiers go through AddAndApply, which checks for a free place and applies
// the list; chips are handled apart, since they take over a socket's place. Refusals go to the
// holder's player as messages, and the stats are recalculated for the holder after a successful
// gamble or enchantment.
constexpr const char* kSuccessSound = "Sounds/gamblingSuccess.ogg";
constexpr const char* kFailureSound = "Sounds/gamblingFailure.ogg";
constexpr const char* kSocketModifier = "ModifierChipSocket1";
constexpr float kSocketQuality = 0.5f;
constexpr float kSoundRange = 100.0f;
constexpr int kCursedPickTries = 100; // a table without cursed modifiers gives up after these

bool Roll(float chance)
{
    // Without a random source, only a chance of 1 or more succeeds.
    return g_random ? g_random->Chance(chance, 0) : chance >= 1.0f;
}

float Between(float low, float high)
{
    return g_random ? g_random->Lerp(low, high, 0) : low;
}

void Sound(const Sentient* holder, const char* sound)
{
    if (holder)
        holder->PlaySound(sound, kSoundRange, 0.0f);
}

// A refusal: "msg" to the holder's player (type 2 unless told).
void Refuse(const Sentient* holder, const std::string& text, int type = 2)
{
    if (const auto* player = PlayerCast<const Player>(holder); player && g_game)
        g_game->SendMsgToPlayer(text, type, player, true);
}

std::string Key(const char* key)
{
    std::string text;
    MakeTextKey(text, key, nullptr);
    return text;
}

void Recalculate(Sentient* holder)
{
    if (holder)
        holder->RecalculateStats(false);
}

// One point off the base maximum and the current durability; the failure sound.
void GambleDamage(Item* item, const Sentient* holder)
{
    item->AddMaxDurability(-1);
    if (item->Durability > 0)
        --item->Durability;
    Sound(holder, kFailureSound);
}

// A free place for one more modifier: the entry's "MaxModifiers" when it sets one.
bool HasModifierPlace(const Item* item)
{
    return item->MaxModifiers <= 0 || item->CountRecordModifiers() < item->MaxModifiers;
}

// Returns false with the item unchanged when there is no modifier, no place or the item refuses
// it. Callers can therefore pass on a failed lookup or pick without checking it.
bool AddAndApply(Item* item, DatabaseEntry* modifier, float quality)
{
    if (!modifier || !HasModifierPlace(item) || !item->AddMagicModifier(modifier, quality, false))
        return false;
    item->ApplyMagicModifiers();
    return true;
}

bool IsCursed(const DatabaseEntry* modifier)
{
    return DatabaseEntry::GetBool(modifier, "Cursed");
}

DatabaseEntry* FindEntry(const char* name)
{
    return g_database ? g_database->FindEntry(name) : nullptr;
}
} // namespace

bool IsCarriedBagGroup(int group)
{
    return (group >= InventoryGroupIndex::Bag1 && group <= InventoryGroupIndex::Bag4) ||
           (group >= InventoryGroupIndex::StashBag1 && group <= InventoryGroupIndex::StashBag8) ||
           (group >= 29 && group <= 36);
}

// Gathers the modifiers the item can take and draws one with equal weight; null when none fits.
// Cursed modifiers aren't filtered out here, which AddCursedEnchantment relies on.
DatabaseEntry* Item::PickRandomModifier(const Item* item)
{
    if (!item || !g_gameData)
        return nullptr;
    std::vector<DatabaseEntry*> fitting;
    for (const MagicModifier* modifier : g_gameData->MagicModifiers)
    {
        DatabaseEntry* entry = modifier ? modifier->GetEntry() : nullptr;
        // The item's level counts as at least 1, so level 1 modifiers fit an item of level 0.
        // Modifiers that add a socket are left out; AddSocketGamble is the way to those.
        if (entry && DatabaseEntry::GetInt(entry, "ItemLevel", 0) <= std::max(item->ItemLevel, 1) &&
            !DatabaseEntry::GetBool(entry, "AddsSocket") && item->CanTakeMagicModifier(entry, false))
            fitting.push_back(entry);
    }
    if (fitting.empty())
        return nullptr;
    return fitting[std::size_t(g_random ? g_random->Int(int(fitting.size()), 0) : 0)];
}

// True means that the gamble took place, not that it was won; false means it was refused.
bool Item::ReducePowerLoad(Item* item, Sentient* holder)
{
    if (!item || !g_gameData)
        return false;
    const GameData& d = *g_gameData;
    const int p0 = item->StatChanges.Get(CharacterStat::PowerLoad);
    // The floor is measured from the item's stat value, not from the already lowered load, so
    // repeated gambles can't move it. With a value of 40, a multiplier of 0.5 and a minimum of 5
    // it is 20.
    const int floor = std::max(int(std::floor(float(p0) * d.ReducePowerLoadMinMult)), d.ReducePowerLoadMin);
    int& p = item->PowerLoad;
    if (p0 < 1 || p <= floor)
    {
        Refuse(holder, Key("CantReducePowerLoadMore"));
        return false;
    }
    // The chance shrinks with the load: at 30 of 40 it is three quarters of the multiplier.
    if (Roll(d.ReducePowerLoadChanceMult * float(p) / float(p0)))
    {
        const float r = Between(d.ReducePowerLoadMinReduceMult, d.ReducePowerLoadMaxReduceMult);
        // Rounding up makes a small share count: 30 with a share of 0.08 loses ceil(2.4) = 3 and
        // becomes 27. The floor stops larger steps.
        p = std::max(floor, p - int(std::ceil(float(p) * r)));
        Recalculate(holder);
        Sound(holder, kSuccessSound);
    }
    else if (Roll(d.ReducePowerLoadDamageChance) && item->GetMaxDurability() > 0)
        GambleDamage(item, holder);
    return true;
}

void Item::AddSocketGamble(Item* item, Sentient* holder)
{
    if (!item || !g_gameData)
        return;
    if (!item->ModifiersAllowed || item->Rarity == ItemRarity::Legendary)
    {
        Refuse(holder, Key("CantEnhanceItemMore"));
        return;
    }
    const GameData& d = *g_gameData;
    // The rarer the item, the smaller the chance: a multiplier of 1 gives 1 at rarity 0 and 0.25
    // at rarity 3. Adding 1 also avoids a division by zero.
    if (Roll(d.EnhanceItemChanceMult / float(item->Rarity + 1)))
    {
        // A won roll can still add nothing if the item has no place for the socket; then no sound
        // is played and no damage is rolled.
        if (AddAndApply(item, FindEntry(kSocketModifier), kSocketQuality))
        {
            Recalculate(holder);
            Sound(holder, kSuccessSound);
        }
    }
    else if (Roll(d.EnhanceItemDamageChance) && item->GetMaxDurability() > 0)
        GambleDamage(item, holder);
}

void Item::IncreaseDurabilityGamble(Item* item, Sentient* holder, bool repairAfter)
{
    if (!item || !g_gameData)
        return;
    if (item->Crew)
    {
        Refuse(holder, Key("CantIncreaseDurabilityCrew"));
        return;
    }
    if (item->Unbreakable)
    {
        Refuse(holder, Key("CantIncreaseDurabilityUnbreakable"));
        return;
    }
    if (!item->HasDurability())
        return;
    const GameData& d = *g_gameData;
    // The cap comes from the item's origin values, not its current maximum, so earlier gains don't
    // raise it. A base of 40 plus 2 per level at level 10 gives 60; a maximum multiplier of 1.5
    // makes that 90.
    int cap = 0;
    if (item->DurabilityTiedToStat == CharacterStat::ArmorPlating)
        cap = item->StatChanges.Get(CharacterStat::MaxArmorPlating);
    else
        cap = int(std::floor(DatabaseEntry::GetFloat(item->GetEntry(), "DurabilityBase") +
                             DatabaseEntry::GetFloat(item->GetEntry(), "DurabilityPerLevel") * float(item->ItemLevel)));
    cap = int(std::floor(float(cap) * d.IncreaseDurabilityMaxMult));
    if (cap <= 0)
        return;
    const int m = item->GetMaxDurability();
    if (m >= cap)
    {
        Refuse(holder, Key("CantIncreaseDurabilityMore"));
        return;
    }
    // The first part falls to nothing as the maximum nears the cap: 60 of 90 gives a third of the
    // multiplier. Magic find adds to it regardless of that distance.
    const float chance = d.IncreaseDurabilityChanceMult * float(cap - m) / float(cap) +
                         item->InternalMagicFind * d.InternalMagicFindDurabilityIncreaseMult;
    if (Roll(chance))
    {
        const float r = Between(d.IncreaseDurabilityMinIncreaseMult, d.IncreaseDurabilityMaxIncreaseMult);
        const int target = std::min(cap, m + int(std::ceil(float(m) * r)));
        // The base grows until the effective maximum (base x the durability factor) reaches the target.
        const float factor = 1.0f + item->DurabilityMult;
        // The target is an effective value, so the durability factor is divided out. For a target
        // of 66 and a factor of 1.25, 52.8 is rounded up to a base of 53.
        const int base = factor > 0.0f ? int(std::ceil(float(target) / factor)) : target;
        item->AddMaxDurability(base - item->MaxDurability);
        // Takes back what the rounding up may have added beyond the target, but never brings the
        // base below 1.
        while (item->GetMaxDurability() > target && item->MaxDurability > 1)
            item->AddMaxDurability(-1);
        // Has to follow the new maximum, or the item would be filled to the old one.
        if (repairAfter)
            RepairFully(item, holder);
        Recalculate(holder);
        Sound(holder, kSuccessSound);
    }
    else if (Roll(d.IncreaseDurabilityDamageChance))
    {
        const float r = Between(d.IncreaseDurabilityMinDamageMult, d.IncreaseDurabilityMaxDamageMult);
        // Wear without breaking: the item keeps at least one point.
        LoseDurability(int(std::ceil(float(m) * r)), item, holder, true, false);
        Sound(holder, kFailureSound);
    }
    // Reached after a win and a loss alike, so each attempt that was not refused raises the magic
    // find.
    item->AddInternalMagicFind(d.InternalMagicFindCraftingIncrease);
}

// A null modifier asks for a random one. Quiet silences the refusal for rarity or disallowed
// modifiers, but not the success sound.
bool Item::AddEnchantment(DatabaseEntry* modifier, Item* item, Sentient* holder, bool quiet)
{
    if (!item || !holder)
        return false;
    if (!item->ModifiersAllowed || item->Rarity >= ItemRarity::VeryRare)
    {
        if (!quiet)
            Refuse(holder, Key("CantAddEnchantment"));
        return false;
    }
    if (!modifier)
        modifier = PickRandomModifier(item);
    if (!AddAndApply(item, modifier, item->RollModifierQuality(item->InternalMagicFind)))
        return false;
    Recalculate(holder);
    Sound(holder, kSuccessSound);
    // Raised after the quality was rolled, so it helps the next craft and not this one.
    if (g_gameData)
        item->AddInternalMagicFind(g_gameData->InternalMagicFindCraftingIncrease);
    return true;
}

bool Item::AddCursedEnchantment(Item* item, Sentient* holder)
{
    if (!item || !holder || !item->ModifiersAllowed || item->Rarity >= ItemRarity::VeryRare)
        return false;
    DatabaseEntry* cursed = nullptr;
    // Draws from the full table until a cursed modifier turns up. The tries are limited, so false
    // can also mean that none was drawn: if 1 in 50 is cursed, 100 picks miss it about 13% of the
    // time.
    for (int i = 0; i < kCursedPickTries && !cursed; ++i)
        if (DatabaseEntry* pick = PickRandomModifier(item); pick && IsCursed(pick))
            cursed = pick;
    // The quality is rolled with a magic find of 0, so the item's own find has no part in it.
    if (!cursed || !AddAndApply(item, cursed, item->RollModifierQuality(0.0f)))
        return false;
    Recalculate(holder);
    return true;
}

// Sets the first modifier of the chip that fits and ignores the rest. The chip itself isn't
// removed and the holder's stats aren't recalculated here; both are left to the caller.
bool Item::AddChipToSocket(Item* chip, Item* item, Sentient* player)
{
    if (!chip || !item || !chip->FitsIntoSocket || chip->MagicModifiers.empty())
        return false;
    if (item->SocketsAdded < 1)
    {
        Refuse(player, "$$NoSocketsWarning$$", 5);
        return false;
    }
    // Without a player the level check is skipped.
    if (player && chip->ItemLevel > player->GetEffectiveLevel())
    {
        Refuse(player, "$$CouldntAddChipWarningLevel$$", 5);
        return false;
    }
    bool duplicate = false;
    bool requirement = false;
    for (const AppliedModifier& applied : chip->MagicModifiers)
    {
        if (!applied.Entry)
            continue;
        if (!item->CanTakeMagicModifier(applied.Entry, false))
        {
            // The reasons are gathered over all the chip's modifiers and matter only if none fits,
            // because a fitting one returns at once.
            duplicate = duplicate || !item->AllowsDuplicate(applied.Entry);
            requirement = requirement || !item->ModifierFitsRequirement(applied.Entry);
            continue;
        }
        // Must be read before the modifiers change, as the difference is needed below.
        const int loadBefore = item->StatChanges.Get(CharacterStat::PowerLoad);
        item->ItemLevel = std::max(item->ItemLevel, DatabaseEntry::GetInt(chip->GetEntry(), "ItemLevel", 0));
        for (std::size_t i = 0; i < item->MagicModifiers.size(); ++i)
            if (DatabaseEntry::GetBool(item->MagicModifiers[i].Entry, "AddsSocket"))
            {
                // One socket modifier makes way for the chip's, so each chip uses up one socket.
                // The loop stops here because the removal changes the list it walks.
                item->RemoveMagicModifier(int(i));
                break;
            }
        item->AddMagicModifier(applied.Entry, applied.Quality, false);
        item->ApplyMagicModifiers();
        // Only the difference is added, which keeps a load lowered by ReducePowerLoad. If the stat
        // goes from 10 to 14 and the load had been brought down to 7, it becomes 11 and not 14.
        item->PowerLoad += item->StatChanges.Get(CharacterStat::PowerLoad) - loadBefore;
        return true;
    }
    // A duplicate is reported ahead of an unmet requirement when both occurred; the general
    // message covers the other reasons.
    if (duplicate)
        Refuse(player, "$$CouldntAddChipWarningDuplicate$$", 5);
    else if (requirement)
        Refuse(player, "$$CouldntAddChipWarningRequirement$$", 5);
    else
        Refuse(player, "$$CouldntAddChipWarning$$", 5);
    return false;
}
