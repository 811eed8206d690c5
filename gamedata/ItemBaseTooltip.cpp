// ItemBase::GetTooltip: the full description of one item as the local player sees it, in blocks
// from the header down to the crafting costs. Localisation keys, numbers and inline codes only.
#include "gamedata/ItemBase.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "content/Localization.h"
#include "core/ColorTable.h"
#include "core/EnumNames.h"
#include "core/GameTime.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/WorldLayout.h"
#include "core/math/Scalars.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/CovenantDefinition.h"
#include "gamedata/EntityBase.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ModifierFormulas.h"
#include "gamedata/Money.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterAttributes.h"
#include "gamedata/SkillBase.h"
#include "gamedata/SkillDefinition.h"
#include "gamedata/StatusEffectBase.h"

#include <algorithm>
#include <cmath>

namespace
{
// Named colours of the tooltip.
constexpr int kRed = 1;
constexpr int kGreen = 2;
constexpr int kYellow = 5;
constexpr int kCyan = 8;
constexpr int kDarkCyan = 32;
constexpr int kGold = 61;
constexpr int kPop = 145; // back to the colour before
constexpr int kLightPurple = 147;
constexpr int kTooltipFont = 7;
constexpr int kEmphasisFont = 1;
// The value of craftingType that asks for no crafting block. It is tested on its own, besides the
// range check against kCraftingTypeCount.
constexpr int kNoCrafting = 9;
constexpr float kTimeTolerance = 0.05f;
// From this happiness upwards the number is green; below it yellow, even when the crew is not yet
// unhappy.
constexpr float kHappyCrew = 50.0f;
// A guard's values are its monster's, scaled like a covenant guard's.
constexpr float kGuardArmorScale = 1.4f;
constexpr float kGuardAttackScale = 1.4f;
constexpr float kGuardHealthScale = 6.0f;

std::string ColorAt(int index)
{
    return ColorCodeForIndex(index);
}

std::string Font(int number)
{
    return FormatInlineCode(number, 'f');
}

// The percentage change a signed multiplier makes.
double Percent(float m)
{
    // A factor of 1 is no change, so 1.25 shows as 25 and 0.75 as -25. Use this for signed
    // multipliers; values stored as plain fractions are multiplied by 100 where they are printed.
    return double((SignedMultToFactor(m) - 1.0f) * 100.0f);
}

std::string Key(const std::string& name)
{
    return "$$" + name + "$$";
}

// The fallback stands for "no effect" and differs by list: 0 for additions and signed multipliers,
// 1 for factors. A list shorter than its enum therefore prints no line for the entries it lacks.
float At(const std::vector<float>& list, int index, float fallback)
{
    return index >= 0 && index < int(list.size()) ? list[std::size_t(index)] : fallback;
}

// A difficulty outside the table yields a zero value. For a multiplier that makes the whole
// product 0, not unchanged.
template <class Array> auto ByDifficulty(const Array& values, int difficulty)
{
    return difficulty >= 0 && difficulty < int(values.size()) ? values[std::size_t(difficulty)]
                                                             : typename Array::value_type{};
}

// The line an "ItemRequirement" writes; none for None and Health.
const char* RequirementLine(int requirement)
{
    // Each line brings its own line break, so the caller appends it as it is, plain or in red. The
    // caller must test for nullptr first.
    switch (requirement)
    {
    case ItemRequirement::Mana: return "\n$$RequiresClassMage$$";
    case ItemRequirement::Faith: return "\n$$RequiresClassPriest$$";
    case ItemRequirement::ArmorCloth: return "\n$$RequiresArmorSkillCloth$$";
    case ItemRequirement::ArmorLeather: return "\n$$RequiresArmorSkillLeather$$";
    case ItemRequirement::ArmorMail: return "\n$$RequiresArmorSkillMail$$";
    case ItemRequirement::ArmorPlate: return "\n$$RequiresArmorSkillPlate$$";
    case ItemRequirement::WeaponDagger: return "\n$$RequiresWeaponSkillDagger$$";
    case ItemRequirement::WeaponAxe: return "\n$$RequiresWeaponSkillAxe$$";
    case ItemRequirement::WeaponAxeTwoHanded: return "\n$$RequiresWeaponSkillTwoHandedAxe$$";
    case ItemRequirement::WeaponSword: return "\n$$RequiresWeaponSkillSword$$";
    case ItemRequirement::WeaponSwordTwoHanded: return "\n$$RequiresWeaponSkillTwoHandedSword$$";
    case ItemRequirement::WeaponMace: return "\n$$RequiresWeaponSkillMace$$";
    case ItemRequirement::WeaponMaceTwoHanded: return "\n$$RequiresWeaponSkillTwoHandedMace$$";
    case ItemRequirement::WeaponStaff: return "\n$$RequiresWeaponSkillStaff$$";
    case ItemRequirement::WeaponWand: return "\n$$RequiresWeaponSkillWand$$";
    case ItemRequirement::WeaponBow: return "\n$$RequiresWeaponSkillBow$$";
    case ItemRequirement::Shield: return "\n$$RequiresSkillShield$$";
    case ItemRequirement::Cape: return "\n$$RequiresSkillCape$$";
    default: return nullptr;
    }
}

// The class whose power word a potion of that requirement names; none for the others.
const CharacterClass* PowerClassOf(int requirement)
{
    // Callers must cope with nullptr, which also comes back when no game data is loaded.
    if (!g_gameData)
        return nullptr;
    if (requirement == ItemRequirement::Mana)
        return g_gameData->FindCharacterClass("Mage");
    if (requirement == ItemRequirement::Faith)
        return g_gameData->FindCharacterClass("Priest");
    return nullptr;
}
} // namespace

void ItemBase::GetTooltip(ItemBase* item, const EntityBase* viewer, const CovenantBase* covenant, bool forSale,
                          bool gamble, bool repurchase, bool vendorOpen, bool inspectOnly, bool tomeKnown,
                          bool actionsBlocked, bool showSellValue, bool showHints, bool goldName,
                          bool fullValueAsSell, bool showReducePowerLoadCost, bool showIncreaseDurabilityCost,
                          bool showCustomOrderCost, bool showEnhanceCost, int craftingType, int craftingRarity,
                          std::string& out)
{
    // 1. Only a viewer with stats and an inventory (the client's own player) gets a text.
    const StatArray* stats = viewer ? viewer->GetStats() : nullptr;
    InventoryBase* inventory = viewer ? viewer->GetInventory() : nullptr;
    // Leaves the output untouched, so the caller sees no text at all, not even the font code.
    if (!item || !stats || !inventory)
        return;
    const ItemBase& it = *item;
    const GameData* data = g_gameData;
    const int viewerLevel = stats->Get(CharacterStat::Level);
    const int viewerMoney = stats->Get(CharacterStat::Money);
    const CharacterClass* viewerClass = viewer->GetCharacterClass();
    // Needs both the player flag and a broken item. It switches the durability line to its
    // permanent wording and later replaces the repair price with that wording.
    const bool lostForGood = viewer->HasPlayerFlag(kFlagLostForGood) && it.IsBroken();
    // A gem with two or more modifiers acts differently by host, so its stat lines are marked as
    // armor-only and its damage lines as weapon-only.
    const bool twoOrMoreGems = it.FitsIntoSocket && it.MagicModifiers.size() >= 2;
    // Writes both markers with identical arguments, which keeps them balanced. The flags pick the
    // item's list: statKind or anyStatKind the stats, dynamicKind the dynamic stats, none of them
    // the item attributes.
    auto highlighted = [&](int value, bool statKind, bool dynamicKind, bool anyStatKind, const std::string& line)
    {
        it.HighlightStart(value, out, statKind, dynamicKind, anyStatKind);
        out += line;
        it.HighlightEnd(value, out, statKind, dynamicKind, anyStatKind);
    };
    // Every colour opened must be closed with kPop, or it would run on into the following blocks.
    auto colored = [&](int color, const std::string& line) { out += ColorAt(color) + line + ColorAt(kPop); };
    // Built once because two places use it: the short text of an unidentified item and the header
    // of an identified one.
    const std::string rarityLine = "\n$$Rarity$$: " + (data ? data->GetRarityColorCode(it.Rarity) : std::string()) +
                                   "$$Rarity" + ItemRarityToName(it.Rarity) + "$$" + ColorAt(kPop);
    // Comes before the early returns, so the gamble and unidentified texts use the tooltip font
    // too.
    out += Font(kTooltipFont);

    // 2. A gamble offer shows only its price.
    if (gamble && forSale)
    {
        // Shows BaseName instead of the full display name and returns after the price, so the
        // offer tells nothing of the item's values.
        out += it.BaseName + ColorAt(kCyan) + "\n$$RightClickToGambleOn$$" + ColorAt(kPop);
        const int price = it.GetGamblePrice();
        // Having exactly the price is enough. When money is short, the colour is closed before the
        // amount, so just the label turns red.
        const bool short_ = viewerMoney < price;
        if (short_)
            out += ColorAt(kRed);
        out += "\n$$GamblePrice$$: ";
        if (short_)
            out += ColorAt(kPop);
        out += FormatMoney(price, true);
        return;
    }

    // 3. An unidentified item shows its name, rarity and what to do with it.
    if (it.NeedsIdentification())
    {
        if (data)
            out += data->GetItemColorCode(it.ItemType, it.GetEntry(), it.Rarity);
        if (it.Rarity == ItemRarity::Normal && !it.QualityName.empty())
            out += Key(it.QualityName) + " ";
        // These rarities and randomly named items show their BaseName here, which keeps the real
        // name back until the item is identified.
        if ((it.Rarity >= ItemRarity::Set && it.Rarity <= ItemRarity::Legendary) || it.HasRandomName())
            out += it.BaseName;
        else
            out += item->GetDisplayName(false, true);
        if (it.TechVersion > 0 && it.ItemType != ItemType::Technology)
            out += " " + RomanNumeral(it.TechVersion);
        out += ColorAt(kPop) + rarityLine;
        if (const std::string type = it.GetBasicTypeName(); !type.empty())
            out += "    $$Type$$: " + type;
        out += ColorAt(kCyan);
        // Looting wins over identifying while the item lies in a container. If actions are blocked
        // there, the text falls through to the identify hint, or to the plain notice when the item
        // is merely inspected.
        if (it.IsInContainerGroup() && !actionsBlocked)
            out += "\n$$RightClickToLoot$$";
        else if (!inspectOnly)
            out += "\n$$RightClickToIdentify$$";
        else
            out += "\n$$Unidentified$$";
        out += ColorAt(kPop);
        // Nothing below may run for an unidentified item, since stats, requirements and prices
        // would give its properties away.
        return;
    }

    // 4. Header.
    if (goldName)
        out += ColorAt(kGold);
    // With goldName the gold colour is opened around the call and the second argument is turned
    // off, so the name does not depend on the usual setting.
    out += item->GetDisplayName(true, !goldName);
    if (goldName)
        out += ColorAt(kPop);
    if (it.IsSpecialRarity() && data && data->ShowUniqueItemBaseName)
        out += "\n" + data->GetRarityColorCode(it.Rarity) + it.BaseName + ColorAt(kPop);
    if (!it.Desc.empty())
        out += "\n" + it.Desc;
    if (it.ItemType != ItemType::QuestStart && it.ItemType != ItemType::Technology && it.ItemType != ItemType::Other)
        out += "\n$$ItemType" + EnumToName(it.ItemType, kItemTypeNames) + "$$";
    // The key starts out as ArmorOrWeapon. A single modifier can narrow it through its
    // MagicRequirement; an empty text or "None" leaves it alone, and with several modifiers it
    // stays general.
    if (it.FitsIntoSocket && !it.MagicModifiers.empty() && it.MagicModifiers.front().Entry)
    {
        std::string requirement = "ArmorOrWeapon";
        if (it.MagicModifiers.size() == 1)
        {
            const std::string named = DatabaseEntry::GetString(it.MagicModifiers.front().Entry, "MagicRequirement");
            // The comparison ignores case, but the name goes into a localisation key, so the exact
            // spelling is put in.
            if (CompareNoCase(named, "PowerRegenClass") == 0)
                requirement = "PowerRegenClass";
            else if (!named.empty() && CompareNoCase(named, "None") != 0)
                requirement = named;
        }
        out += "\n$$SocketRequirement" + requirement + "$$";
    }
    if (it.ItemType == ItemType::Door && it.GetEntry() && g_database)
        if (const DatabaseEntry* door = g_database->FindEntry(DatabaseEntry::GetString(it.GetEntry(), "DoorDatabaseName")))
        {
            // Maximum health is the mean of the door's two limits times the item level: 100 and
            // 140 at level 3 give 240 * 3 * 0.5 = 360. StackCount holds the current health and is
            // capped at that maximum.
            const float sum = DatabaseEntry::GetFloat(door, "MinHealth") + DatabaseEntry::GetFloat(door, "MaxHealth");
            const int health = FloorToInt(sum * float(it.ItemLevel) * 0.5f);
            out += FormatString("\n$$Health$$: %d / %d\n", std::min(health, it.StackCount), health);
        }
    if (it.IsGuardItem())
    {
        const int d = g_worldLayout ? g_worldLayout->difficulty : 0;
        // The guard's own level counts from the start level of the difficulty: level 3 with a
        // start of 20 gives 22. Without game data the result is 0, which the next test relies on.
        const int level = data ? DatabaseEntry::GetInt(it.BoundEntry, "Level", 1) +
                                     ByDifficulty(data->DifficultyMonsterLevelStart, d) - 1
                               : 0;
        // Dereferenced without a check, so IsGuardItem may be true just for items that have an
        // archetype.
        const MonsterArchetype& archetype = *it.BoundArchetype;
        // A level above 0 also proves that data is set, because the level is 0 without it. Moving
        // the level test behind the call would break that protection.
        const MonsterAttributes* attributes =
            level > 0 && archetype.ClassIndex != -1 ? data->GetMonsterAttributes(archetype.ClassIndex) : nullptr;
        const CharacterClass* guardClass = attributes ? data->GetCharacterClass(archetype.ClassIndex) : nullptr;
        if (attributes && guardClass)
        {
            const float dexterity = float(attributes->GetAttribute(1, level));
            const float vitality = float(attributes->GetAttribute(2, level));
            const int armor = FloorToInt(float(attributes->GetArmor(level)) * (archetype.ArmorMult * kGuardArmorScale) *
                                         ByDifficulty(data->DifficultyArmorMult, d));
            // The share from dexterity is rounded down before scaling, so the order counts: 0.5
            // per point at 25 dexterity gives 12, then 16.8, shown as 16. Scaling first would give
            // 17. Unlike the other values, attack takes no archetype or difficulty multiplier.
            const int attack = FloorToInt(kGuardAttackScale * float(FloorToInt(guardClass->AttackPerDex * dexterity)));
            const int defense = FloorToInt(float(FloorToInt(guardClass->DefensePerDex * dexterity)) *
                                           (archetype.DefenseMult * kGuardArmorScale) *
                                           ByDifficulty(data->DifficultyDefenseMult, d));
            // With multipliers of 1, 20 vitality at 2.5 health each gives 50, and the guard scale
            // makes that 300.
            const int maxHealth = FloorToInt(float(FloorToInt(guardClass->HealthPerVit * vitality)) *
                                             (archetype.HealthMult * kGuardHealthScale) *
                                             ByDifficulty(data->DifficultyHealthMult, d));
            // For a guard, StackCount is the current health. A broken one shows 0 whatever the
            // count says, and a count above the maximum is capped.
            const int health = it.IsBroken() ? 0 : std::min(maxHealth, it.StackCount);
            out += FormatString("\n\n$$Armor$$: %d\n$$Attack$$: %d\n$$Defense$$: %d\n$$Health$$: %d / %d", armor,
                                attack, defense, health, maxHealth);
            if (it.IsBroken())
                out += " ($$GuardDead$$)";
            out += "\n";
        }
    }
    else if (it.BoundEntry)
        out += "\n" + LIFESTONE_TEXT_KEY("LevelXComponent", "%s",
                                         std::to_string(DatabaseEntry::GetInt(it.BoundEntry, "ItemLevel")).c_str());
    else if (!it.UseOnPickup)
    {
        if (data && data->ShowItemRarities)
            out += rarityLine;
        if (const std::string type = it.GetBasicTypeName(); !type.empty())
            out += "    $$BasicType$$: " + type;
    }

    // 5. Enhancements and sockets.
    for (const DatabaseEntry* enhancement : it.MonsterEnhancements)
        out += "\n" + LIFESTONE_TEXT_KEY("ItemMonsterEnhancement", "%s",
                                         DatabaseEntry::GetString(enhancement, "Name").c_str());
    out += "\n" + FormatInlineCode(0, 'g');
    // The emphasis font lasts for this line alone; the tooltip font has to be set again afterwards
    // because kPop restores the colour, not the font.
    if (const int n = it.SocketsAdded; n > 0)
        out += "\n" + Font(kEmphasisFont) + ColorAt(kGold) +
               LIFESTONE_TEXT_KEY("XEmptySockets", "%d %s", n, PluralSuffix(n).c_str()) + ColorAt(kPop) +
               Font(kTooltipFont);

    // 6. Durability, repair and crew.
    if (it.Unbreakable)
        colored(kGold, "\n$$Unbreakable$$");
    else if (it.MaxDurability > 0)
    {
        const int D = it.Durability;
        const int M = it.GetMaxDurability();
        const char* label = it.Crew ? "\n$$CrewHealth$$ %d / %d" : "\n$$Durability$$ %d / %d";
        const std::string values = FormatString(label, D, M);
        // IsDurabilityLow is also true at 0, so D > 0 has to be tested with it; otherwise a broken
        // item would be called worn. The cases are worn in yellow, intact in plain text and broken
        // in red.
        if (D > 0 && it.IsDurabilityLow())
            colored(kYellow, values + (it.Crew ? " ($$CrewCritical$$)" : " ($$ItemWorn$$)"));
        else if (D > 0)
            out += values;
        else if (it.Crew)
            colored(kRed, values + (lostForGood ? " ($$CrewPermanentlyDead$$)" : " ($$CrewDead$$)"));
        else
            colored(kRed, values + (lostForGood ? " ($$ItemPermanentlyBroken$$)" : " ($$ItemBroken$$)"));
    }
    if (!it.IsRepairable())
        colored(kGold, "\n$$CantBeRepaired$$");
    if (it.Crew)
    {
        const double h = double(it.CrewHappiness);
        // Leaving is tested before unhappy because a value low enough for both must show the
        // graver warning. If neither applies, the label stays plain and just the number is
        // coloured.
        if (it.IsCrewLeaving())
            colored(kRed, FormatString("\n$$CrewHappiness$$: %.1f ($$CrewLeftShort$$)", h));
        else if (it.IsCrewUnhappy())
            colored(kYellow, FormatString("\n$$CrewHappiness$$: %.1f ($$CrewUnhappyShort$$)", h));
        else
        {
            out += "\n$$CrewHappiness$$: ";
            colored(h >= double(kHappyCrew) ? kGreen : kYellow, FormatString("%.1f", h));
        }
    }

    // 7. Combat values.
    if (it.ItemType == ItemType::HandBoth)
        out += "\n$$Twohanded$$";
    {
        int lo = it.GetMinDamage(kAllDamageTypes);
        int hi = it.GetMaxDamage(kAllDamageTypes);
        // WeaponSpeed takes a share off the time per attack: 1.5 with 0.2 becomes 1.2, so a higher
        // bonus gives a smaller number here.
        const float speed = it.Speed - it.Speed * it.WeaponSpeed;
        // The speed test also protects the division below. Either damage bound above 0 is enough
        // to show the block.
        if (speed > 0.0f && (lo > 0 || hi > 0))
        {
            // Puts the bounds in order, since they are fetched separately and the line reads from
            // X to Y.
            if (hi < lo)
                std::swap(lo, hi);
            out += "\n" + LIFESTONE_TEXT_KEY("XtoYDamage", "%d %d", lo, hi) +
                   FormatString("     $$Speed$$ %.2f", double(speed));
            // One highlight for the line, whichever of the two damage stats the item lists.
            const bool minimum = std::find(it.HighlightStats.begin(), it.HighlightStats.end(),
                                           CharacterStat::MinDamage) != it.HighlightStats.end();
            // If the item lists neither damage stat, MaxDamage finds no match and no marker is
            // written.
            const int stat = minimum ? CharacterStat::MinDamage : CharacterStat::MaxDamage;
            it.HighlightStart(stat, out, true, false, false);
            // Mean damage divided by the time per attack: 10 to 20 at speed 1.2 gives 30 / 2.4 =
            // 12.5.
            out += FormatString("\n%.1f $$DamagePerSecond$$", (double(lo) + double(hi)) / (double(speed) * 2.0));
            it.HighlightEnd(stat, out, true, false, false);
        }
    }
    // Uses anyStatKind because AppendMarkers skips Armor as a plain stat. The stat line further
    // down uses statKind, so this line carries the highlight and that one does not.
    if (const int a = it.GetArmor(); a > 0)
        highlighted(CharacterStat::Armor, false, false, true, FormatString("\n%d $$armor$$", a));
    // If the whole defense comes from the item's stat change, the stat loop below prints it, and a
    // second line here would repeat the same number.
    if (const int e = it.GetDefense(); e > 0 && e != it.StatChanges.Get(CharacterStat::Defense))
        highlighted(CharacterStat::Defense, true, false, false, FormatString("\n%d $$defense$$", e));
    if (it.SpellDamageMult > 0.0f)
        out += FormatString("\n+%.1f%% $$SpellDamage$$", double(it.SpellDamageMult * 100.0f));
    if (data)
    {
        const GameData& g = *data;
        // The multiplier is a factor: 0.75 shows as -25.
        if (it.Cursed)
            out += "\n" + LIFESTONE_TEXT_KEY("ItemCursedBonus", "%+.0f", double((g.CursedItemRequirementsMult - 1.0f) * 100.0f));
        // A material bonus names the share it adds to armour, weapons or (ego only) shields.
        struct Bonus
        {
            bool has;
            const char* armorKey;
            float armor;
            const char* weaponKey;
            float weapon;
            // Null where the material has nothing to say about shields; the key is tested before
            // it is used.
            const char* shieldKey;
            float shield;
        };
        const Bonus bonuses[] = {
            {it.Ego, "ItemEgoBonusArmor", g.EgoArmorMult, "ItemEgoBonusWeapon", g.EgoDamageMult, "ItemEgoBonusShield",
             g.EgoDefenseMult},
            {it.Crystal, "ItemCrystalBonusArmor", g.CrystalArmorMult, "ItemCrystalBonusWeapon", g.CrystalDamageMult,
             nullptr, 0.0f},
            {it.Obsidian, "ItemObsidianBonusArmor", g.ObsidianArmorMult, "ItemObsidianBonusWeapon",
             g.ObsidianDamageMult, nullptr, 0.0f},
        };
        for (const Bonus& b : bonuses)
        {
            if (!b.has)
                continue;
            out += "\n";
            // Body armor is asked first, then weapons, then shields, and the first match decides
            // which share is printed.
            if (it.IsBodyArmor())
                out += LIFESTONE_TEXT_KEY(b.armorKey, "%+.0f", double(b.armor * 100.0f));
            else if (it.IsWeapon())
                out += LIFESTONE_TEXT_KEY(b.weaponKey, "%+.0f", double(b.weapon * 100.0f));
            else if (b.shieldKey && it.ItemRequirement == ItemRequirement::Shield)
                out += LIFESTONE_TEXT_KEY(b.shieldKey, "%+.0f", double(b.shield * 100.0f));
        }
    }
    // Null entries in the list are passed over. The same damage multiplier applies to each enemy
    // type and to the line for all zombies.
    for (const MonsterArchetype* enemy : it.EnemyTypes)
        if (enemy)
            out += "\n" + LIFESTONE_TEXT_KEY("EgoEnemyFormat", "%+.0f %s", Percent(it.EnemyDamageMult), enemy->Name.c_str());
    if (it.AllZombiesEnemy)
        out += "\n" + LIFESTONE_TEXT_KEY("EgoEnemyFormat", "%+.0f %s", Percent(it.EnemyDamageMult), "$$AllZombies$$");
    for (const MonsterArchetype* friendType : it.FriendTypes)
        if (friendType)
            out += "\n" + LIFESTONE_TEXT_KEY("EgoFriendFormat", "%+.0f %s", Percent(it.FriendDamageMult),
                                             friendType->Name.c_str());
    if (it.MinHealthGain > 0)
        out += "\n" + LIFESTONE_TEXT_KEY("RegainXtoYHealth", "%d %d", it.MinHealthGain, it.MaxHealthGain);
    if (it.HealthGainPercent > 0.0f)
        out += FormatString("\nRegain %.0f%% health", double(it.HealthGainPercent * 100.0f));
    if (it.PowerGainPercent > 0.0f || it.MinPowerGain > 0)
    {
        // Potions bound to mana or faith name the power of that class; for other requirements the
        // text falls back to the general power key.
        const CharacterClass* powerClass = PowerClassOf(it.ItemRequirement);
        const std::string power = powerClass ? powerClass->PowerName : "$$PowerName$$";
        if (it.MinPowerGain > 0)
            out += "\n" + LIFESTONE_TEXT_KEY("RegainXtoYPower", "%d %d %s", it.MinPowerGain, it.MaxPowerGain, power.c_str());
        if (it.PowerGainPercent > 0.0f)
            out += FormatString("\nRegain %.0f%% %s", double(it.PowerGainPercent * 100.0f), power.c_str());
    }
    struct Steal
    {
        float value;
        const char* key;
        int attribute; // highlighted as this item attribute; -1 none
    };
    // The order here is the order on screen. Values of 0 or less print nothing, and just the two
    // entries with an item attribute can be highlighted.
    const Steal steals[] = {
        {it.LifeStealPerHit, "LifeStealPerHitX", -1},
        {it.LifeStealPerKill, "LifeStealPerKillX", ItemAttribute::LifeStealPerKill},
        {it.ArmorPlatingRepairPerKill, "ArmorPlatingRepairPerKillX", ItemAttribute::ArmorPlatingRepairPerKill},
        {it.ManaStealPerHit, "ManaStealPerHitX", -1},
        {it.ManaStealPerHitTaken, "ManaStealPerHitTakenX", -1},
        {it.ManaStealPerKill, "ManaStealPerKillX", -1},
        {it.ManaStealPerBlock, "ManaStealPerBlockX", -1},
    };
    for (const Steal& steal : steals)
        if (steal.value > 0.0f)
        {
            const std::string line = "\n" + LIFESTONE_TEXT_KEY(steal.key, "%.1f", double(steal.value));
            if (steal.attribute >= 0)
                highlighted(steal.attribute, false, false, false, line);
            else
                out += line;
        }

    // 8. Stat lines.
    for (int s = 0; s < kStats; ++s)
    {
        int v = it.StatChanges.Get(s);
        // For plating, the maximum comes from the item's durability: 25 with a multiplier of 0.1
        // gives 27.5, cut to 27. This and the next three cases replace the raw stat change with
        // the item's computed total, so a bonus counts even when the raw change is 0.
        if (s == CharacterStat::MaxArmorPlating && it.DurabilityTiedToStat == CharacterStat::ArmorPlating)
            v = SaturateToInt(std::trunc((1.0 + double(it.DurabilityMult)) * double(it.MaxDurability)));
        else if (s == CharacterStat::MaxShields)
            v = it.GetMaxShields();
        else if (s == CharacterStat::MaxPowerLoad)
            v = it.GetMaxPowerLoad();
        else if (s == CharacterStat::MaxPower)
            v = it.GetMaxPower();
        const std::string N = EnumToName(s, kCharacterStatNames, true);
        if (v != 0)
        {
            // Opened outside the line so that the note on race slots shares the colour. The kPop
            // after that note closes it, under the same condition.
            if (s == CharacterStat::PowerLoad)
                out += ColorAt(kLightPurple);
            std::string line;
            // Regeneration is stored in hundredths: 150 shows as +1.50 here and as +1.5 for
            // shields. Other stats are whole numbers, and the three chance and money stats add a
            // percent sign.
            if (s == CharacterStat::HealthRegen || s == CharacterStat::ArmorRegen)
                line = FormatString("\n%+.2f %s", double(v) / 100.0, N.c_str());
            else if (s == CharacterStat::ExtraMoney || s == CharacterStat::ItemsChance || s == CharacterStat::MagicChance)
                line = FormatString("\n%+d%% %s", v, N.c_str());
            else if (s == CharacterStat::PowerLoad)
                line = FormatString("\n%+d %s", it.PowerLoad, N.c_str());
            else if (s == CharacterStat::ShieldsRegen)
                line = FormatString("\n%+.1f %s", double(v) / 100.0, N.c_str());
            else
                line = FormatString("\n%+d %s", v, N.c_str());
            // A negative value turns yellow inside the highlight markers, so the inner colour is
            // closed before the outer one ends.
            highlighted(s, true, false, false, v < 0 ? ColorAt(kYellow) + line + ColorAt(kPop) : line);
            if (twoOrMoreGems)
                out += " ($$OnlyOnArmor$$)";
            if (s == CharacterStat::PowerLoad)
            {
                // Shown for an owned item in a slot that belongs to the viewer's race. The share
                // is rounded down: 0.5 of 15 gives 7.
                if (!forSale && data && viewer->HasRaceSpecificEquipSlot(it.Group, it.Slot))
                    out += LIFESTONE_TEXT_KEY("PowerLoadInRaceSlot", "%d",
                                              FloorToInt(data->RaceSpecificSlotPowerLoadMult * float(it.PowerLoad)));
                out += ColorAt(kPop);
            }
        }
        // Stored in hundredths, so 25 becomes the signed multiplier 0.25. A stat can have this
        // line as well as the one above, or either alone.
        if (const float p = float(it.StatPercentChanges.Get(s)) / 100.0f; p != 0.0f)
        {
            const std::string line = FormatString("\n%+.0f%% %s\n", Percent(p), N.c_str());
            highlighted(s, true, false, false, p < 0.0f ? ColorAt(kYellow) + line + ColorAt(kPop) : line);
        }
    }

    // 9. Dynamic stats.
    for (int j = 0; j < kDynamicStats; ++j)
    {
        const std::string N = EnumToName(j, kDynamicCharacterStatNames, true);
        // The units differ by stat: ShieldsRegen is a plain number, ExtraProjectiles a fraction,
        // so 0.25 shows as +25.0%, and the rest already are percentages. Negative changes print
        // nothing.
        if (const float c = At(it.DynamicStatChanges, j, 0.0f); c > 0.0f)
        {
            std::string line = "\n";
            if (j == DynamicCharacterStat::ShieldsRegen)
                line += FormatString("%+.2f %s", double(c), N.c_str());
            else if (j == DynamicCharacterStat::ExtraProjectiles)
                line += LIFESTONE_TEXT_KEY("XChanceOfDynamicStat", "%+.1f%% %s", double(c * 100.0f), N.c_str());
            else
                line += LIFESTONE_TEXT_KEY("XChanceOfDynamicStat", "%.1f%% %s", double(c), N.c_str());
            highlighted(j, false, true, false, line);
        }
        if (const float m = At(it.DynamicStatMults, j, 0.0f); m != 0.0f)
        {
            // For these two stats the sign is turned round, so a multiplier that computes to 25
            // reads as -25. Keep this in step with what the stat names say to the player.
            const bool negated = j == DynamicCharacterStat::EscapeNotice || j == DynamicCharacterStat::NegativeMoraleChange;
            highlighted(j, false, true, false,
                        FormatString("\n%+.1f%% %s", negated ? -Percent(m) : Percent(m), N.c_str()));
        }
    }

    // 10. Multipliers.
    for (int i = 0; i < kCovenantMults; ++i)
        if (const float x = At(it.CovenantMults, i, 1.0f); x != 1.0f)
            out += FormatString("\n%+.1f%% $$%s$$", double((x - 1.0f) * 100.0f), kCovenantMultiplierNames[i]);
    // The damage multipliers print just when positive, whereas PowerNeededMult and ProjSpeedMult
    // below print in both directions.
    if (it.DamageMult > 0.0f)
        out += FormatString("\n%+.0f%% $$damage$$", Percent(it.DamageMult));
    if (it.MinDamageMult > 0.0f)
        out += FormatString("\n%+.0f%% $$MinimumDamage$$", Percent(it.MinDamageMult));
    if (it.MaxDamageMult > 0.0f)
        out += FormatString("\n%+.0f%% $$MaximumDamage$$", Percent(it.MaxDamageMult));
    // Runs through Zombie inclusive, so the order of the DamageType values decides which types get
    // a line. One bound above 0 is enough.
    for (int t = DamageType::Fire; t <= DamageType::Zombie; ++t)
        if (it.MinDamage[std::size_t(t)] > 0 || it.MaxDamage[std::size_t(t)] > 0)
        {
            out += "\n+" + LIFESTONE_TEXT_KEY("XtoYDamageType", "%d %d $$%s$$", it.MinDamage[std::size_t(t)],
                                              it.MaxDamage[std::size_t(t)], EnumToName(t, kDamageTypeNames).c_str());
            if (twoOrMoreGems)
                out += " ($$OnlyOnWeapons$$)";
        }
    if (it.RangeMult > 0.0f)
        out += FormatString("\n%+.0f%% $$Range$$", Percent(it.RangeMult));
    if (it.PowerNeededMult != 0.0f)
        out += FormatString("\n%+.0f%% $$PowerNeeded$$", Percent(it.PowerNeededMult));
    if (it.ProjSpeedMult != 0.0f)
        out += FormatString("\n%+.0f%% $$ProjSpeed$$", Percent(it.ProjSpeedMult));
    // These hold plain fractions and do not pass through Percent: 0.2 shows as +20%. Putting a
    // signed multiplier in this list would bypass its conversion.
    const std::pair<float, const char*> plainPercents[] = {
        {it.ArmorMult, "\n%+.0f%% $$armor$$"},
        {it.MaxShieldsMult, "\n%+.0f%% $$MaxShields$$"},
        {it.MaxPowerLoadMult, "\n%+.0f%% $$MaxPowerLoad$$"},
        {it.MaxPowerMult, "\n%+.0f%% $$MaxPower$$"},
    };
    for (const auto& [value, format] : plainPercents)
        if (value > 0.0f)
            out += FormatString(format, double(value * 100.0f));
    // This is the same share that was taken off the attack time above, printed as a gain: 0.2
    // shows as +20%.
    if (it.WeaponSpeed > 0.0f)
        highlighted(ItemAttribute::SpeedMult, false, false, false,
                    FormatString("\n%+.0f%% $$WeaponSpeed$$", double(it.WeaponSpeed * 100.0f)));
    if (it.DurabilityMult > 0.0f)
        out += FormatString("\n%+.0f%% $$durability$$", double(it.DurabilityMult * 100.0f));

    // 11. Use effect, procs and granted skills.
    if (it.UseEffect)
    {
        out += "\n";
        // An effect with its own use level is described without per-level data and with the class
        // its requirement names. The other kind passes the per-level effect and the viewer's
        // class.
        if (it.StatusEffectUseLevel)
            it.UseEffect->GetDescription(out, nullptr, it.UseEffect->Level, viewerLevel,
                                         PowerClassOf(it.ItemRequirement), item, nullptr);
        else
            it.UseEffect->GetDescription(out, it.UseEffectPerLevel.get(), it.UseEffect->Level, viewerLevel,
                                         viewerClass, item, nullptr);
    }
    struct Proc
    {
        // Refers to the item's own string instead of copying it, so the array must not outlive the
        // item.
        const std::string& skill;
        const char* key;
        float chance;
        int level;
    };
    const Proc procs[] = {
        {it.OnHitSkill, "OnHitProcText", it.OnHitSkillChance, it.OnHitSkillLevel},
        {it.OnBlockSkill, "OnBlockProcText", it.OnBlockSkillChance, it.OnBlockSkillLevel},
        {it.WhenHitSkill, "WhenHitProcText", it.WhenHitSkillChance, it.WhenHitSkillLevel},
    };
    // An empty skill name means the item has no such proc. The chance is a fraction: 0.15 shows as
    // 15.0.
    for (const Proc& proc : procs)
        if (!proc.skill.empty())
            out += "\n" + LIFESTONE_TEXT_KEY(proc.key, "$$%s$$ %.1f %d", proc.skill.c_str(),
                                             double(proc.chance * 100.0f), proc.level);
    const SkillBase* instance = it.GetSkillInstance();
    // An item without a skill instance can still describe its use skill: the stat index then falls
    // back to 0 and the level to -1. Both the use skill and the passive one go through here.
    auto skillTooltip = [&](const SkillDefinition* definition)
    {
        out += "\n";
        definition->GetTooltip(stats, viewerClass, instance ? instance->GetSkillStatIndex() : 0, false,
                               instance ? instance->GetLevel() : -1, false, item, out);
    };
    if (!it.OnUseSkill.empty() && viewerClass)
        if (const SkillDefinition* skill = it.GetSkill())
        {
            skillTooltip(skill);
            // Looked up just for skills that board an enemy. Without game data or a matching
            // definition the bonus lines are left out.
            const CovenantDefinition* covenantDefinition =
                skill->BoardEnemy && data ? data->FindCovenantDefinitionByEntry(it.Covenant) : nullptr;
            if (covenantDefinition)
            {
                const std::pair<float, const char*> bonuses[] = {
                    {covenantDefinition->BoardingDefenseBonus, "BoardingDefenseBonus"},
                    {covenantDefinition->BoardingAttackBonus, "BoardingAttackBonus"},
                    {covenantDefinition->BoardingDamageBonus, "BoardingDamageBonus"},
                    {covenantDefinition->BoardingDamageTakenBonus, "BoardingDamageTakenBonus"},
                };
                for (const auto& bonus : bonuses)
                    if (const double f = Percent(bonus.first); f != 0.0)
                        out += LIFESTONE_TEXT_KEY(bonus.second, "%+.0f", f) + "\n";
            }
        }
    // A passive skill is described from the running instance, so unlike a use skill it gets no
    // text until the item has one.
    if (!it.PassiveSkill.empty() && viewerClass && instance && instance->definition)
        skillTooltip(instance->definition);

    // 12. Set.
    if (it.Set)
    {
        out += ColorAt(kCyan) + FormatString("\n\n%s $$Set$$", DatabaseEntry::GetString(it.Set, "SetName").c_str()) +
               ColorAt(kPop) + ": ";
        std::vector<std::string> names;
        DatabaseEntry::GetStrings(it.Set, "Item", names);
        // Must be fully counted by the loop before the bonus lambda runs, since the lambda
        // captures it by reference and colours the bonuses by it.
        int equipped = 0;
        for (std::size_t i = 0; i < names.size(); ++i)
        {
            const DatabaseEntry* member = g_database ? g_database->FindEntry(names[i]) : nullptr;
            // A name the database does not know is left out of the list and cannot count as worn.
            if (!member)
                continue;
            const auto [group, slot] = inventory->FindItemOfEntry(member);
            // Finding the piece is not enough: one carried in a bag stays dark, and just the
            // equipment group counts towards the bonuses.
            const bool worn = slot >= 0 && group == InventoryGroupIndex::Equipment;
            equipped += worn ? 1 : 0;
            colored(worn ? kCyan : kDarkCyan, DatabaseEntry::GetString(member, "Name"));
            const bool last = i + 1 == names.size();
            if (!last)
                out += ", ";
            // Breaks after every even index and after the last name, so five names stand in rows
            // of one, two and two.
            if (i % 2 == 0 || last)
                out += "\n";
        }
        auto bonus = [&](const StatusEffectBase* effect, int needed, const std::string& heading)
        {
            if (!effect)
                return;
            // A bonus not yet reached is still described, but in the dark colour: with 2 pieces
            // worn, one needing 3 is dark and one needing 2 is bright.
            out += ColorAt(equipped < needed ? kDarkCyan : kCyan) + "\n" + heading + ":\n";
            effect->GetDescription(out, nullptr, effect->Level, viewerLevel, viewerClass, item, nullptr);
            out += ColorAt(kPop);
        };
        bonus(it.SetPartialBonus.get(), it.PartialBonusCount, LIFESTONE_TEXT_KEY("WithXItems", "%d", it.PartialBonusCount));
        bonus(it.SetPartialBonus2.get(), it.PartialBonusCount2,
              LIFESTONE_TEXT_KEY("WithXItems", "%d", it.PartialBonusCount2));
        // The colour depends on SetItemCount, while the heading counts the names in the set's
        // entry. The two must agree for the heading to match when the bonus lights up.
        bonus(it.SetFullBonus.get(), it.SetItemCount, LIFESTONE_TEXT_KEY("WithAllXItems", "%d", int(names.size())));
    }

    // 13. Stack, timer and requirements.
    if (it.MaxStack > 1)
        out += FormatString("\n$$MaxStack$$: %d", it.MaxStack);
    if (it.ItemTimer != ItemTimer::None)
        out += "\n$$ReuseTime$$: " + FormatSeconds(it.ItemTimerTime, false, kTimeTolerance, 0.0f);
    // An item that might be usable counts as usable once it has a skill. The level requirement and
    // the click hint both build on this.
    const bool usable = it.CanBeUsed || (it.MightBeAbleToUse && it.GetSkill());
    // The stricter of the two limits is shown. Level 1 is left out because it asks for nothing
    // special, as are items that can be neither used, worn nor socketed and are no relics.
    if (const int level = std::max(it.EgoLevel, it.MinLevel);
        level > 1 && (usable || it.IsEquippableType() || it.FitsIntoSocket || it.ItemType == ItemType::Relic))
    {
        const std::string line = FormatString("\n$$RequiresLevel$$ %d", level);
        if (viewerLevel < level)
        {
            colored(kRed, line);
            out += LIFESTONE_TEXT_KEY("LowLevelAre", "%d", viewerLevel);
        }
        else
            out += line;
    }
    // ItemLevel takes precedence, so an item with both switches on shows a single level line.
    if (it.ShowLevel)
        out += "\n" + LIFESTONE_TEXT_KEY("ItemLevel", "%d", it.ItemLevel);
    else if (it.ShowEgoLevel)
        out += "\n" + LIFESTONE_TEXT_KEY("ItemLevel", "%d", it.EgoLevel);
    // Goes through GetStatRequirement, so a penalty counts here as it does in CanBeUsedBy: an item
    // with -5 strength shows a requirement of at least 6.
    for (int i = 0; i < kAttributes; ++i)
        if (const int r = it.GetStatRequirement(i); r > 0)
        {
            const int stat = CharacterStat::Strength + i;
            const int have = stats->Get(stat);
            const std::string line =
                FormatString("\n$$Requires$$ %d %s", r, EnumToName(stat, kCharacterStatNames, true).c_str());
            if (have < r)
            {
                colored(kRed, line);
                out += LIFESTONE_TEXT_KEY("LowAttributeHave", "%d", have);
            }
            else
                out += line;
        }
    if (!it.RequiredClasses.empty())
    {
        std::vector<std::string> classes;
        for (const DatabaseEntry* entry : it.RequiredClasses)
            classes.push_back(DatabaseEntry::GetString(entry, "Name"));
        out += "\n";
        // Each count has its own key because the sentence differs. The last branch reads four
        // names and so needs at least four; a fifth would not be shown.
        if (classes.size() == 1)
            out += LIFESTONE_TEXT_KEY("RaceRequirement", "%s", classes[0].c_str());
        else if (classes.size() == 2)
            out += LIFESTONE_TEXT_KEY("RaceRequirement2", "%s %s", classes[0].c_str(), classes[1].c_str());
        else if (classes.size() == 3)
            out += LIFESTONE_TEXT_KEY("RaceRequirement3", "%s %s %s", classes[0].c_str(), classes[1].c_str(),
                                      classes[2].c_str());
        else
            out += LIFESTONE_TEXT_KEY("RaceRequirement4", "%s %s %s %s", classes[0].c_str(), classes[1].c_str(),
                                      classes[2].c_str(), classes[3].c_str());
    }
    // The factor is turned into a reduction: 0.75 shows as 25.0, and a factor above 1 comes out
    // negative.
    if (it.RequirementsMult != 1.0f)
        out += "\n" + LIFESTONE_TEXT_KEY("LowerRequirements", "%.1f", double((1.0f - it.RequirementsMult) * 100.0f));
    if (const char* line = RequirementLine(it.ItemRequirement))
    {
        // Asks the viewer the same question as CanBeUsedBy, so a red line here goes with a refusal
        // there.
        if (viewer->AllowsItemRequirement(it.ItemRequirement))
            out += line;
        else
            colored(kRed, line);
    }
    // These three lines appear just when the matching player flag forbids this item; they are the
    // reasons CanBeUsedBy gives no text for.
    if (it.IsForbiddenByPlayerFlag(viewer, kFlagOnlyCursedItems))
        colored(kRed, "\n$$RequiresCurse$$");
    if (it.IsForbiddenByPlayerFlag(viewer, kFlagOnlySetItems))
        colored(kRed, "\n$$CantUsePrimaDonna$$");
    if (it.IsForbiddenByPlayerFlag(viewer, kFlagNoCrew))
        colored(kRed, "\n$$CantUseNoLife$$");
    if (it.Installing && it.InstallTimeLeft > 0.0f)
        colored(kRed, "\n" + LIFESTONE_TEXT_KEY("InstallingItemXTime", "%.1f", double(it.InstallTimeLeft)));
    if (it.ItemType == ItemType::Tome && it.Group != InventoryGroupIndex::Bookshelf)
        out += tomeKnown ? "\n$$AlreadyHaveThisTomeOnOurBookshelf$$" : "\n$$DontHaveThisTomeOnOurBookshelf$$";

    // 14. What the player can do with it.
    if (showHints)
    {
        out += ColorAt(kCyan);
        if (!inspectOnly && !forSale)
        {
            // Remembers whether an action was offered, because the history hint is worded
            // differently when a click has no other use.
            bool hinted = true;
            // The first match wins: opening a bag, looting, equipping, then using. An item that
            // can be both equipped and used therefore offers equipping.
            if (it.IsBagInBagGroup())
                out += "\n\n$$RightClickToOpen$$";
            else if (it.IsInContainerGroup() && !actionsBlocked)
                out += "\n\n$$RightClickToLoot$$";
            else if (it.EquipsWhenUsed())
                out += it.IsGuardItem() || it.ItemType == ItemType::Door || it.ItemType == ItemType::Relic
                           ? "\n\n$$PutHouseLayoutScreenSlot$$"
                           : "\n\n$$RightClickToEquip$$";
            else if (usable && !actionsBlocked)
                out += it.ItemType == ItemType::Technology          ? "\n\n$$RightClickToDiscoverTechnology$$"
                       : data && data->EitherButtonToUseItem ? "\n\n$$LeftOrRightClickToUse$$"
                                                             : "\n\n$$RightClickToUse$$";
            else
                hinted = false;
            if (!it.TextFile.empty() && data && data->DisplayHistory)
                out += hinted ? "\n\n$$PressKeyToReadHistory$$" : "\n\n$$ClickOrPressKeyToReadHistory$$";
        }
        else if (!inspectOnly)
            out += "\n\n$$PressSpaceOrRightClickToBuy$$";
        // Stands outside the branches above, so it is added to whatever hint came before.
        if (vendorOpen && !forSale)
            out += "\n\n$$PressKeyOrDropOntoVendorToSell$$";
        out += ColorAt(kPop);
    }

    // 15. Prices.
    bool retail = false;
    bool sell = false;
    // Decides which prices appear. With showSellValue the retail price shows, and the sell value
    // too if a vendor is open and the item is the player's. Without it, an owned item at a vendor
    // shows both, and otherwise the retail price shows unless this is a repurchase. Inspecting
    // overrides all of that and shows both.
    if (showSellValue)
    {
        retail = true;
        sell = vendorOpen && !forSale;
    }
    else if (vendorOpen && !forSale)
        retail = sell = true;
    else
        retail = !repurchase;
    if (inspectOnly)
        retail = sell = true;
    // Just bound items can be priced in crystals. The price lambda uses this for the sell,
    // repurchase and retail lines; repair and upkeep of crew stay in money.
    const bool crystals = it.BoundEntry && it.BuyWithCrystals;
    auto price = [crystals](int amount)
    { return crystals ? FormatString("%d $$Crystals$$", amount) : FormatMoney(amount, true); };
    if (it.Crew)
    {
        out += "\n$$CrewPayCost$$: " + FormatMoney(it.GetCrewBaseCost(), true);
        // Crew shows its retail price whatever was decided above, and the next test shows its sell
        // value as well.
        retail = true;
    }
    if (it.Crew || sell)
    {
        out += "\n$$SellValue$$: " + price(fullValueAsSell ? it.GetValue(false) : it.GetSellValue());
        if (vendorOpen && it.GetRepairCost() > 0)
        {
            out += it.Crew ? "\n$$HealCost$$: " : "\n$$RepairCost$$: ";
            // An item lost for good has no repair price to offer, so the reason takes its place.
            // The inline codes are the same red and pop as kRed and kPop.
            if (lostForGood)
                out += it.Crew ? "^c001$$CrewPermanentlyDead$$^c145" : "^c001$$ItemPermanentlyBroken$$^c145";
            else
                out += FormatMoney(it.GetRepairCost(), true);
        }
        if (showReducePowerLoadCost)
            out += "\n$$ReducePowerLoadCost$$: " + FormatMoney(it.GetReducePowerLoadCost(), true);
        if (showIncreaseDurabilityCost)
            out += "\n$$IncreaseDurabilityCost$$: " + FormatMoney(it.GetIncreaseDurabilityCost(), true);
    }
    if (showCustomOrderCost)
        out += "\n$$CustomOrderCost$$: " +
               (it.Crew ? std::string("$$CantCustomOrderCrew$$")
                        : FormatMoney(data ? data->GetCustomOrderCost(viewerLevel, viewerLevel) : 0, true));
    if (showEnhanceCost)
        out += "\n$$EnhanceItemCost$$: " + FormatMoney(it.GetEnhanceCost(), true);
    // Buying back uses the sell value, so the price equals what a sale brings.
    if (repurchase)
        out += "\n$$RepurchasePrice$$: " + price(it.GetSellValue());
    if (retail)
    {
        int value = it.GetValue(false);
        // The price grows with the viewer's level: 50 at level 10 gives 500. The product is formed
        // as a double and saturated, so it cannot wrap around.
        if (it.PerLevelCost)
            value = SaturateToInt(double(value) * viewerLevel);
        bool cantPay = false;
        if (forSale)
        {
            // Crystals are paid by the covenant, so its money is compared and not the player's.
            // Without a covenant the label stays plain, as it does for bound items not sold for
            // crystals.
            if (crystals)
                cantPay = covenant && value > covenant->stats.Get(CovenantStat::Money);
            else if (!it.BoundEntry)
                cantPay = value > viewerMoney;
        }
        if (cantPay)
            out += ColorAt(kRed);
        out += "\n$$RetailValue$$: ";
        if (cantPay)
            out += ColorAt(kPop);
        // An item that beats what the viewer wears has its price set in the emphasis font. The
        // tooltip font must follow, or the rest of the text would keep it.
        const bool better = it.IsBetterThanEquipped(viewer);
        out += (better ? Font(kEmphasisFont) : std::string()) + price(value) +
               (better ? Font(kTooltipFont) : std::string());
    }

    // 16. A guard's upkeep. The covenant's tax income per period is what pays for its guards.
    if (crystals)
        if (const int tax = it.GetGuardTax(); tax > 0)
        {
            // Without a covenant the income counts as 0, so any upkeep is more than it can carry
            // and an offer shows the line in yellow. An owned guard shows it plainly.
            const int balance = covenant ? covenant->GetTaxIncome() : 0;
            const std::string line = "\n" + LIFESTONE_TEXT_KEY("CrystalCostPerTaxPeriod", "%d", tax);
            if (forSale && tax > balance)
                colored(kYellow, line);
            else
                out += line;
        }

    // 17. Crafting.
    if (craftingType != kNoCrafting && craftingType >= 0 && craftingType < kCraftingTypeCount && data)
    {
        const int c = craftingType;
        float friends = 1.0f;
        // Just these three services can be made cheaper or dearer by friends; for other types the
        // amount passes through unchanged.
        const bool hasFriends = c == CraftingType::RepairArmor || c == CraftingType::RepairWeapon ||
                                c == CraftingType::RemoveCurse;
        if (c == CraftingType::RepairArmor)
            friends = viewer->GetFriendsRepairArmorMult();
        else if (c == CraftingType::RepairWeapon)
            friends = viewer->GetFriendsRepairWeaponMult();
        else if (c == CraftingType::RemoveCurse)
            friends = viewer->GetFriendsPurificationMult();
        // Rounds up, so a fraction counts against the player: 0.75 of 10 is 7.5 and costs 8.
        auto withFriends = [&](int amount)
        { return hasFriends ? SaturateToInt(std::ceil(double(friends) * double(amount))) : amount; };
        const int base = data->GetCraftingCost(c, GameData::kLevelLimit, 0, 0);
        const int rarityCost = withFriends(data->GetCraftingCost(c, GameData::kLevelLimit, 0, craftingRarity));
        // Relates the rarity's cost, with friends applied, to the plain cost at the level limit,
        // so both influences show in one figure: 300 against 200 gives 150%. A base of 0 reads as
        // 100% and avoids the division.
        const double percent = base > 0 ? double(rarityCost) / double(base) * 100.0 : 100.0;
        const int level = std::max(it.ItemLevel, it.EgoLevel);
        // The actual cost uses this item's level and its number of modifiers, unlike the two
        // reference costs above, which use the level limit and no modifiers.
        const int cost = withFriends(data->GetCraftingCost(c, level, int(it.MagicModifiers.size()), craftingRarity));
        // The character keeps crafting stats only up to RandomRarity; the types after it have
        // nothing to fall short of.
        const bool hasStat = c <= CraftingType::RandomRarity;
        // Adds the crafting type to the first crafting stat, so the stats must stand in the same
        // order as the types up to RandomRarity. hasStat is tested first, which keeps later types
        // from reading an unrelated stat.
        const bool lacks = hasStat && cost > stats->Get(CharacterStat::CraftingRepairArmor + c);
        // Repairs and gem slots show a cost just on items they apply to: armor, weapons, or either
        // for a gem slot. Other services show it on every item.
        const bool shown = c == CraftingType::RepairArmor   ? it.IsBodyArmor()
                           : c == CraftingType::RepairWeapon ? it.IsWeapon()
                           : c == CraftingType::AddGemSlot   ? it.IsBodyArmor() || it.IsWeapon()
                                                             : true;
        if (shown)
        {
            out += "\n\n";
            // The key is put together from the type's name, so renaming an entry of
            // kCraftingTypeNames also changes which text is looked up.
            const std::string line = LIFESTONE_TEXT_KEY("CraftingCost" + EnumToName(c, kCraftingTypeNames),
                                                        "%d %0.1f%%", cost, percent);
            if (lacks)
                colored(kRed, line);
            else
                out += line;
            out += FormatString("\n$$CraftingItemLevel$$: %d", level);
            if (viewerLevel <= level)
                out += " ($$AtCraftingMaxLevel$$)";
        }
    }
}
