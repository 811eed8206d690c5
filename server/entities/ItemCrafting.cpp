// Crafting one item into another (new enchantments, a lifted curse, new qualities, a random rarity)
// and items that grow a level with use or repair.
#include "server/entities/Item.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/SkillDefinition.h"
#include "server/Game.h"
#include "server/creatures/Actor.h"
#include "server/entities/Sentient.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
// Builds a new item from an old one, and decides on and applies the level an item gains in use.
// Three of the crafts share one path: NewOfEntry makes an item of the same entry, modifiers go
// onto it, and Finish applies them, rolls the instance values and sets the magic find. The old
// item is neither deleted nor swapped out here; the caller gets a separate object, or null when
// the craft can't be done. ShouldLevelUpWithUse rolls the chance without changing the item, while
// LevelUpWithUse raises it without asking for a chance, so the decision has to come first.
constexpr const char* kSuccessSound = "Sounds/gamblingSuccess.ogg";
constexpr const char* kPurifySound = "Sounds/Items/oilOfPurification.wav";
constexpr float kSoundRange = 100.0f;
constexpr int kModifierPickTries = 50; // one new enchantment gives up after these picks

bool IsCursed(const AppliedModifier& modifier)
{
    return DatabaseEntry::GetBool(modifier.Entry, "Cursed");
}

// The enchantments: the modifiers beyond the entry's own list.
std::vector<AppliedModifier> Enchantments(const Item* item)
{
    // EntryModifierCount is capped at the list's size, so a count larger than the list gives an
    // empty result instead of an iterator past the end.
    const auto first = item->MagicModifiers.begin() + std::min<std::ptrdiff_t>(item->EntryModifierCount,
                                                                              std::ptrdiff_t(item->MagicModifiers.size()));
    return {first, item->MagicModifiers.end()};
}

// A new server item of the old one's entry, identified.
Item* NewOfEntry(const Item* old)
{
    // Null here is how the crafts that call this learn that there is nothing to build from; they
    // return null in turn.
    if (!old || !old->GetEntry())
        return nullptr;
    auto* item = new Item;
    item->SetEntry(old->GetEntry());
    item->Identified = true;
    return item;
}

// The find grows by one crafting step but stops at the maximum: 48 with a step of 5 and a maximum
// of 50 gives 50. Without game data it is passed on unchanged.
float RaisedMagicFind(const Item* old)
{
    const float raised = old->InternalMagicFind + (g_gameData ? g_gameData->InternalMagicFindCraftingIncrease : 0.0f);
    return g_gameData ? std::min(raised, g_gameData->MaxInternalMagicFind) : raised;
}

// Expects the modifiers to be on the item already.
void Finish(Item* item, const Item* old, bool keepInstance, float magicFind)
{
    item->ApplyMagicModifiers();
    item->RollInstanceValues();
    // The copy has to follow the roll: it puts the old item's rolled values over the fresh ones.
    // In the other order the roll would replace what was meant to be kept.
    if (keepInstance)
        ItemBase::CopyRolledValues(old, item);
    item->InternalMagicFind = magicFind;
}

void Sound(const Sentient* crafter, const char* sound)
{
    if (crafter)
        crafter->PlaySound(sound, kSoundRange, 0.0f);
}

bool IsArmourRequirement(int requirement)
{
    return requirement == ItemRequirement::ArmorCloth || requirement == ItemRequirement::ArmorLeather ||
           requirement == ItemRequirement::ArmorMail || requirement == ItemRequirement::ArmorPlate ||
           requirement == ItemRequirement::Cape;
}

void Notice(const Sentient* holder, const std::string& text)
{
    if (const auto* player = PlayerCast<const Player>(holder); player && g_game)
        g_game->SendMsgToPlayer(text, 4, player, true);
}
} // namespace

// A count of zero or less means as many enchantments as the old item had. The entry's own
// modifiers don't count, since SetEntry is what gives the new item its entry and Enchantments
// skips them.
Item* Item::CraftRandomizeEnchantments(int count, Item* old, Sentient* crafter)
{
    Item* item = NewOfEntry(old);
    if (!item)
        return nullptr;
    const std::vector<AppliedModifier> previous = Enchantments(old);
    int n = count <= 0 ? int(previous.size()) : count;
    // The curses stay, and each counts against the new enchantments.
    for (const AppliedModifier& modifier : previous)
        if (IsCursed(modifier) && item->AddMagicModifier(modifier.Entry, modifier.Quality, false))
            --n;
    for (; n > 0; --n)
        for (int tries = 0; tries < kModifierPickTries; ++tries)
        {
            // The pick is made against the new item, so it takes account of what was added in
            // earlier rounds. After the last failed try this enchantment is left out and the next
            // one gets its own tries, so the item can end up with fewer than asked for.
            DatabaseEntry* pick = PickRandomModifier(item);
            if (pick && item->AddMagicModifier(pick, item->RollModifierQuality(old->InternalMagicFind), false))
                break;
        }
    Finish(item, old, true, RaisedMagicFind(old));
    Sound(crafter, kSuccessSound);
    return item;
}

Item* Item::CraftRemoveCurse(Item* old, Sentient* crafter)
{
    if (!old)
        return nullptr;
    const std::vector<AppliedModifier> previous = Enchantments(old);
    std::vector<int> cursed;
    // Holds positions in the list of enchantments, not entries, so that exactly one is lifted even
    // if the same modifier occurs twice.
    for (std::size_t i = 0; i < previous.size(); ++i)
        if (IsCursed(previous[i]))
            cursed.push_back(int(i));
    // Checked before the new item is allocated, so nothing has to be freed when there is no curse
    // to lift.
    if (cursed.empty())
        return nullptr;
    Item* item = NewOfEntry(old);
    if (!item)
        return nullptr;
    const int lifted = cursed[std::size_t(g_random ? g_random->Int(int(cursed.size()), 0) : 0)];
    for (std::size_t i = 0; i < previous.size(); ++i)
        if (int(i) != lifted)
            item->AddMagicModifier(previous[i].Entry, previous[i].Quality, true);
    // The other enchantments keep their quality, the rolled values are copied over, and the magic
    // find stays as it was, unlike in the crafts that raise it.
    Finish(item, old, true, old->InternalMagicFind);
    Sound(crafter, kPurifySound);
    return item;
}

Item* Item::CraftRerollEnchantments(Item* old, Sentient* crafter)
{
    Item* item = NewOfEntry(old);
    if (!item)
        return nullptr;
    // The modifiers stay the same, curses included; only their qualities are drawn again. Finish
    // is told not to keep the instance, so the item's rolled values are new as well.
    for (const AppliedModifier& modifier : Enchantments(old))
        item->AddMagicModifier(modifier.Entry, old->RollModifierQuality(old->InternalMagicFind), true);
    Finish(item, old, false, RaisedMagicFind(old));
    Sound(crafter, kSuccessSound);
    return item;
}

Item* Item::CraftRandomRarity(Item* old, Sentient* crafter)
{
    if (!old || !g_gameData || !g_random)
        return nullptr;
    // A rarity 1 to 8 from the magic find: each point of it shifts the draw up the table.
    const int steps = ItemRarity::Legendary;
    const float find = std::floor(old->InternalMagicFind);
    // A find of 0 leaves the draw alone and 100 doubles it; a negative find counts as 0. With 8
    // steps, a draw of 0.5 gives 1 + int(3.5) = 4 at find 0 and 1 + int(7.0) = 8 at find 100.
    // Larger draws are cut to the top rarity by the clamp.
    const float draw = g_random->Float(0) * (1.0f + std::max(0.0f, find) / 100.0f);
    const int rarity = std::clamp(1 + int(draw * float(steps - 1)), 1, steps);
    Item* item = nullptr;
    if (rarity >= ItemRarity::Set && g_itemGenerator)
    {
        DatabaseEntry* base = old->GetEntry();
        // An entry with a "QualityName" is traced back to its "Base" entry before generating. If
        // that can't be found the craft ends with null; it doesn't fall through to the
        // enchantments below.
        if (!DatabaseEntry::GetString(base, "QualityName").empty())
        {
            const std::string baseName = DatabaseEntry::GetString(base, "Base");
            base = baseName.empty() || !g_database ? nullptr : g_database->FindEntry(baseName);
            if (!base)
                return nullptr;
        }
        item = g_itemGenerator(base, old->ItemLevel, rarity);
    }
    // Reached for the lower rarities, and also when the generator is not set or returned nothing.
    if (!item)
    {
        const int n = g_gameData->ItemRandomMagicModifiers[std::size_t(rarity)];
        // At least 1 is passed because 0 would mean "as many as before" to
        // CraftRandomizeEnchantments. The crafter is left out so that the success sound plays
        // once, at the end.
        item = CraftRandomizeEnchantments(std::max(1, n), old, nullptr);
    }
    if (!item)
        return nullptr;
    item->Identified = true;
    // Computed from the old item again, so the find rises by one step even if
    // CraftRandomizeEnchantments has already raised it.
    item->InternalMagicFind = RaisedMagicFind(old);
    Sound(crafter, kSuccessSound);
    return item;
}

// Returns the result of one random roll. The holder must be the source of the event, the target an
// Actor, and the item an Ego item that isn't a Drone.
bool Item::ShouldLevelUpWithUse(Sentient* holder, Item* item, const Entity* source, const Entity* target,
                                bool ignoreSkill, int skillIndex)
{
    if (!holder || !item || !item->Ego || item->Drone || source != holder || !dynamic_cast<const Actor*>(target) ||
        !g_gameData)
        return false;
    const int holderLevel = holder->GetStat(CharacterStat::Level);
    // The higher of the two levels counts as the item's level, and it must be below the holder's,
    // so use can't carry an item past its holder.
    if (std::max(item->EgoLevel, item->ItemLevel) >= holderLevel)
        return false;
    const bool weapon = item->IsWeapon();
    if (!weapon && !item->Crew)
        return false;
    // A kill by a skill counts for the weapon only when that skill is one the weapon serves.
    if (weapon && !ignoreSkill)
    {
        const Skill* skill = holder->skills ? holder->skills->GetSkill(skillIndex) : nullptr;
        const SkillDefinition* d = skill ? skill->Definition() : nullptr;
        // A skill with no weapon types listed serves every weapon; a missing skill or definition
        // serves none.
        if (!d || (!d->WeaponTypes.empty() && std::find(d->WeaponTypes.begin(), d->WeaponTypes.end(),
                                                        item->ItemRequirement) == d->WeaponTypes.end()))
            return false;
    }
    const int needed = holder->GetStat(CharacterStat::XpNeeded);
    // Guards the division below.
    if (needed < 1)
        return false;
    const GameData& d = *g_gameData;
    const float diff = 100.0f * d.GetLevelDifferenceMult(target->GetStat(CharacterStat::Level),
                                                         std::max(item->EgoLevel, item->ItemLevel), true) /
                       float(needed);
    // With a level multiplier of 1 and 400 experience needed, diff is 100 / 400 = 0.25. The
    // minimum is applied before the factors that follow, so a poor target type or an unhappy crew
    // can still push the chance below it.
    float chance = std::max(d.MinEgoLevelChance, d.EgoChanceMult * diff);
    const float typeMult = GetTargetTypeDamageMult(target, item);
    if (typeMult > 0.0f)
        chance *= 2.0f;
    else if (typeMult < 0.0f)
        chance *= 0.5f;
    if (item->Crew)
    {
        const float h = item->CrewHappiness;
        float f = 1.0f;
        // The factor runs from MadEgoChanceMult at the lowest happiness to 1 at the start value,
        // then on to HappyEgoChanceMult at the highest. With a minimum of 0, a start of 50 and a
        // mad factor of 0.5, happiness 25 gives 0.75. The range checks avoid dividing by zero and
        // leave the factor at 1.
        if (h <= d.CrewHappinessStart && d.CrewHappinessStart > d.CrewHappinessMin)
            f = d.MadEgoChanceMult + (1.0f - d.MadEgoChanceMult) * std::clamp((h - d.CrewHappinessMin) /
                                                                                   (d.CrewHappinessStart - d.CrewHappinessMin),
                                                                               0.0f, 1.0f);
        else if (h > d.CrewHappinessStart && d.CrewHappinessMax > d.CrewHappinessStart)
            f = 1.0f + (d.HappyEgoChanceMult - 1.0f) * std::clamp((h - d.CrewHappinessStart) /
                                                                       (d.CrewHappinessMax - d.CrewHappinessStart),
                                                                   0.0f, 1.0f);
        chance *= f;
        const int crew = holder->CountCrewItems();
        // Several crew items share the chance: with three aboard, each gets a third.
        if (crew > 1)
            chance /= float(crew);
    }
    return g_random && g_random->Chance(chance, 0);
}

void Item::LevelUpWithUse(Item* item, Sentient* holder)
{
    if (!item)
        return;
    const int level = std::max(item->EgoLevel, item->ItemLevel);
    int gain = 0;
    const char* key = nullptr;
    if (item->IsWeapon())
    {
        const float perLevel = DatabaseEntry::GetFloat(item->GetEntry(), "MinDamagePerLevel") +
                               DatabaseEntry::GetFloat(item->GetEntry(), "MaxDamagePerLevel");
        gain = g_random ? g_random->RoundProbabilistic(perLevel) : int(perLevel);
        // Rounding may give 0, so a weapon with physical damage is granted at least one point.
        if (item->MaxDamage[DamageType::Physical] > 0)
            gain = std::max(gain, 1);
        item->MinDamage[DamageType::Physical] += gain;
        item->MaxDamage[DamageType::Physical] += gain;
        key = "WeaponLevelUp";
    }
    else if (IsArmourRequirement(item->ItemRequirement))
    {
        // One level's step of the balance table: the requirement's per-level armour times the piece's share.
        const GameData* d = g_gameData;
        const std::size_t requirement = std::size_t(item->ItemRequirement);
        const float piece = d && item->ItemType >= 0 && item->ItemType < BalanceConstants::kArmorPieces
                                ? d->BalanceArmorPiecePercent[std::size_t(item->ItemType)]
                                : 0.0f;
        const float perLevel = d && requirement < d->BalancePerLevel.size() ? d->BalancePerLevel[requirement] : 0.0f;
        // A step of 4 with a share of 0.15 is 0.6 and floors to 0; a piece that already has armour
        // then still gains 1, while one without stays at 0.
        gain = int(std::floor(perLevel * piece));
        if (item->Armor > 0)
            gain = std::max(gain, 1);
        item->Armor += gain;
        key = "ArmorLevelUp";
    }
    else if (item->ItemRequirement == ItemRequirement::Shield)
    {
        gain = std::max(1, int(std::floor(DatabaseEntry::GetFloat(item->GetEntry(), "DefensePerLevel"))));
        item->Defense += gain;
        key = "ShieldLevelUp";
    }
    // An item that matched none of the branches keeps its level and sends no message.
    if (!key)
        return;
    // Counts on from the higher level: item level 12 with ego level 0 becomes ego level 13.
    item->EgoLevel = level + 1;
    std::string text;
    MakeTextKey(text, key, "%s %d", item->Name.c_str(), gain);
    Notice(holder, text);
}

float Item::GetRepairLevelUpChance(const Item* item, const Sentient* repairer)
{
    if (!item || !repairer || !g_gameData)
        return 0.0f;
    const int level = std::max(item->EgoLevel, item->ItemLevel);
    const int own = repairer->GetEffectiveLevel();
    // A repairer has to be above the item's level to have a chance. Only the chance is returned;
    // the roll is left to the caller.
    if (own <= level)
        return 0.0f;
    return g_gameData->RepairLevelUpChance * g_gameData->GetLevelDifferenceMult(level, own, true);
}
