// A sentient's items and money: giving, dropping, the default outfit, named items and keys, the
// requirement and slot tests, equipment wear when hit, and the hull worn like a body.
#include "server/entities/Sentient.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/Hull.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemDefinitionRules.h"
#include "server/Game.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/ItemGround.h"
#include "server/entities/Skill.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
using G = InventoryGroupIndex::Value;

// Moves items and money into, out of and within a sentient's inventory, and wears its equipment
// and hull. Gear made from database entries goes through GiveItemFromEntry, which builds the item,
// frees its slot if allowed and deletes it again when it finds no place; the default and random
// outfits just pick entry names and call it. Named lookups walk the inventory groups and yield a
// group and slot that the use path then acts on. Several methods change equipment without
// refreshing stats, so their callers need RecalculateStats afterwards. Hull changes by name, index
// or captain level meet in SetHull.
constexpr float kMoneySoundRange = 100.0f;
constexpr int kDropMsgType = 5;    // a refusal notice
constexpr int kPersonalMsgType = 2; // a personal notice
constexpr float kHullSoundRange = 100.0f;
// The groups a sentient carries on itself: named items are used from these, keys among them.
constexpr int kCarriedGroups[] = {G::Main, G::Equipment, G::Bag1, G::Bag2, G::Bag3, G::Bag4};

// An item matches by its entry's name, ignoring case, or by a key name it answers to. An empty
// name matches nothing, so a blank setting cannot pick up an arbitrary item.
bool IsNamed(const ItemBase* item, const std::string& name)
{
    if (!item || name.empty())
        return false;
    const DatabaseEntry* entry = item->GetEntry();
    return (entry && CompareNoCase(entry->Name(), name) == 0) || item->HasKeyName(name);
}

// The body parts of the default outfit, in the order they are put on.
const char* const kArmourParts[] = {"Chest", "Greaves", "Belt", "Boots", "Gloves", "Helmet", "Shoulders", "Wrists"};
// Pairs an item requirement with part of a database entry name. For armour the name is "Base" +
// part + suffix, such as "BaseChestPlate"; for weapons the suffix is the whole name, such as
// "BaseSword".
struct Kind
{
    int requirement;
    const char* suffix;
};
// The order is the order of preference: the loops over these tables stop at the first kind that
// suits, so a wearer of both plate and cloth is offered plate first. Reordering rows changes what
// characters start with.
constexpr Kind kArmourKinds[] = {{ItemRequirement::ArmorPlate, "Plate"},
                                 {ItemRequirement::ArmorMail, "Mail"},
                                 {ItemRequirement::ArmorLeather, "Leather"},
                                 {ItemRequirement::ArmorCloth, "Cloth"}};
constexpr Kind kTwoHanded[] = {{ItemRequirement::WeaponBow, "BaseBow"},
                               {ItemRequirement::WeaponMaceTwoHanded, "BaseMaceTwoHanded"},
                               {ItemRequirement::WeaponAxeTwoHanded, "BaseTwoHandedAxe"},
                               {ItemRequirement::WeaponSwordTwoHanded, "BaseTwoHandedSword"},
                               {ItemRequirement::WeaponStaff, "BaseStaff"}};
constexpr Kind kOneHanded[] = {{ItemRequirement::WeaponMace, "BaseMace"},
                               {ItemRequirement::WeaponAxe, "BaseOneHandedAxe"},
                               {ItemRequirement::WeaponSword, "BaseSword"},
                               {ItemRequirement::WeaponDagger, "BaseDagger"},
                               {ItemRequirement::WeaponWand, "BaseWand"}};

DatabaseEntry* FindEntry(const std::string& name)
{
    return g_database ? g_database->FindEntry(name) : nullptr;
}

// Builds an item straight from its entry, without the generator. The caller owns the result until
// an inventory accepts it, and must pass an entry that exists.
Item* MakePlainItem(DatabaseEntry* entry)
{
    auto* item = new Item;
    item->SetEntry(entry);
    item->ApplyMagicModifiers();
    item->RollInstanceValues();
    return item;
}

// Wear counts only for items that can still take it.
bool CanTakeWear(const Item* item)
{
    // These two sorts stay in the draw for wear whatever their own durability says. Other items
    // drop out once destroyed or below 1 durability, while a maximum of 0 or less means durability
    // is not counted for them.
    if (item->Unbreakable || item->DurabilityTiedToStat == CharacterStat::ArmorPlating)
        return true;
    return !item->Destroyed && (item->MaxDurability <= 0 || item->Durability >= 1);
}
} // namespace

// Tries to merge the item into stacks already in the group before looking for a slot of its own.
// The result is kGiveRefused, kGiveStacked or whatever AddToGroup reports, where 0 means placed. A
// refused item still belongs to the caller, and so does a merged one unless deleteIfStacked is
// set.
int Sentient::GiveItem(Item* item, int group, bool deleteIfStacked)
{
    if (!item || !inventory || !CanTakeItemIntoGroup(item, group))
        return kGiveRefused;
    if (inventory->MergeIntoGroupStacks(item, group))
    {
        if (deleteIfStacked)
            delete item;
        return kGiveStacked;
    }
    return inventory->AddToGroup(item, group, 0, 0, false);
}

bool Sentient::HasFreeSlot(int group) const
{
    const InventoryGroup* bag = inventory ? inventory->GetGroup(group) : nullptr;
    return bag && bag->HasFreeSlot();
}

// Adds money up to the game's maximum and drops the excess. With 950 held, a cap of 1000 and a
// gift of 100, 50 is added; a purse already at or above the cap is left as it is. Negative amounts
// skip the cap.
void Sentient::GiveMoneyCapped(int amount)
{
    const int money = GetStat(CharacterStat::Money);
    const int cap = g_gameData ? g_gameData->MaxMoney : 0;
    // The sum is made in 64 bits so that a large gift cannot overflow before it is compared with
    // the cap.
    const long long next = (long long)money + amount;
    if (amount > 0 && next > cap)
    {
        if (money < cap)
            AddMoney(cap - money);
        return;
    }
    AddMoney(amount);
}

bool Sentient::StealMoneyFrom(Sentient* victim, int amount)
{
    if (!victim)
        return false;
    // A victim can lose no more than it holds: asking 100 of one with 30 takes 30. When nothing is
    // left to take, the method returns false before either purse, the message or the sound is
    // touched.
    amount = std::min(amount, victim->GetStat(CharacterStat::Money));
    if (amount <= 0)
        return false;
    victim->AddMoney(-amount);
    AddMoney(amount);
    if (g_game)
    {
        std::string text;
        MakeTextKey(text, "GoldStolen", "%d", amount);
        g_game->SendMsgToPlayer(text, kPersonalMsgType, PlayerCast<Player>(victim), false);
    }
    PlaySound("Sounds/Items/money.wav", kMoneySoundRange, 1.0f);
    return true;
}

// Puts an item on the ground, doing nothing for an empty slot or an undroppable item. Anything in
// the loot group is refused with a notice when the receiver is a player or a vendor.
void Sentient::DropItem(int slot, int group, Entity* receiver)
{
    auto* item = ItemCast<Item>(GetItem(group, slot));
    if (!item || item->IsUndroppable())
        return;
    if (group == G::Loot && (PlayerCast<Player>(receiver) || Game::IsInstanceOf(receiver, "Vendor")))
    {
        if (g_game)
            g_game->SendMsgToPlayer("$$CantDropItem$$", kDropMsgType, PlayerCast<Player>(this), true);
        return;
    }
    // The slot is emptied before the ground entity is made, so the item is not held in two places
    // at once. A failed drop must therefore put it back in the same slot.
    inventory->ClearSlot(slot, group);
    ItemGround* ground = ItemGround::DropItem(position, item, false, true, false, true);
    if (!ground)
    {
        inventory->SetItem(group, slot, item, false, true); // the drop failed: it stays
        return;
    }
    // An untradeable item keeps its dropper as owner while it lies on the ground.
    if (item->NoTrade)
        ground->SetOwnerEntity(this);
    RecalculateStats(false);
    OnInventoryChanged();
}

// Despite the name this covers the equipment group alone; the main group and the bags keep their
// contents. Undroppable gear stays on, because DropItem skips it.
void Sentient::DropAllItems()
{
    const int slots = inventory ? inventory->GetGroupSize(G::Equipment) : 0;
    for (int slot = 0; slot < slots; ++slot)
        DropItem(slot, G::Equipment, nullptr);
}

// Creates an item from an entry and equips it, returning true only if it was placed. Without
// replace, an occupied slot is a refusal; with it, the occupant is deleted. Stats are not
// recalculated here, so a caller can give several items and refresh once.
bool Sentient::GiveItemFromEntry(DatabaseEntry* entry, bool generate, int level, bool replace, int rarity)
{
    if (!entry || !inventory)
        return false;
    // Level 0 stands for the sentient's own level, and matters only to generated items.
    if (generate && level == 0)
        level = GetStat(CharacterStat::Level);
    while (true)
    {
        Item* item = generate && g_itemGenerator ? g_itemGenerator(entry, level, rarity) : MakePlainItem(entry);
        if (!item)
            return false;
        // Item types above Ranged have no equipment slot of their own, so they skip the clearing
        // step and AddToGroup alone decides whether they fit.
        const int slot = item->ItemType <= ItemType::Ranged ? ItemTypeToEquipLocation(item->ItemType)
                                                             : int(EquipedLocation::None);
        const auto clear = [&](int occupied)
        {
            ItemBase* occupant = inventory->GetItem(G::Equipment, occupied);
            if (!occupant)
                return true;
            if (!replace)
                return false;
            inventory->ClearSlot(occupied, G::Equipment);
            delete occupant;
            return true;
        };
        // A two-handed weapon needs the secondary hand as well, so a held shield blocks it when
        // replace is false.
        if (slot != EquipedLocation::None &&
            (!clear(slot) || (item->ItemType == ItemType::HandBoth && !clear(EquipedLocation::HandSecondary))))
        {
            delete item;
            return false;
        }
        item->Identified = true;
        if (item->GetEntry() && inventory->AddToGroup(item, G::Equipment, 0, 0, false) == 0)
            return true;
        const int itemLevel = item->ItemLevel;
        delete item;
        // A generated item that does not fit is tried again a little weaker.
        if (!generate || !g_itemGenerator)
            return false;
        // The next level is taken from the item that failed, not from the level asked for. A level
        // 10 item is followed by a request for 8, a level 2 item by 1, and after level 1 the
        // search gives up.
        level = itemLevel - (itemLevel <= 2 ? 1 : 2);
        if (level <= 0)
            return false;
    }
}

// Dresses the sentient in basic gear without displacing what it already wears, then arms it. For
// each body part the armour kinds are tried in table order until one is both permitted and
// successfully given, so a missing entry or a poor fit falls through to the next kind.
void Sentient::EquipDefaultGear(int rarity)
{
    for (const char* part : kArmourParts)
    {
        // The cape is not in the part list; it is slipped in just before the gloves.
        if (std::string(part) == "Gloves" && MeetsItemRequirement(ItemRequirement::Cape))
            GiveItemFromEntry(FindEntry("BaseCape"), true, 0, false, rarity);
        for (const Kind& kind : kArmourKinds)
            if (MeetsItemRequirement(kind.requirement) &&
                GiveItemFromEntry(FindEntry(std::string("Base") + part + kind.suffix), true, 0, false, rarity))
                break;
    }
    const auto weaponHeld = [&] { return GetItem(G::Equipment, EquipedLocation::HandPrimary) != nullptr; };
    // A coin toss decides which weapon style is tried first, and the other style serves as
    // fallback if the primary hand is still empty. Without a random source the one-handed style
    // goes first.
    if (g_random && g_random->Chance(0.5f))
    {
        EquipDefaultTwoHandedWeapon(rarity);
        if (weaponHeld())
        {
            RecalculateStats(false); // a two-handed weapon takes no shield
            return;
        }
        EquipDefaultOneHandedWeapon(rarity);
    }
    else
    {
        EquipDefaultOneHandedWeapon(rarity);
        if (!weaponHeld())
            EquipDefaultTwoHandedWeapon(rarity);
    }
    // A two-handed weapon given last leaves no hand for the shield (placing one would push it out).
    const ItemBase* weapon = GetItem(G::Equipment, EquipedLocation::HandPrimary);
    if (MeetsItemRequirement(ItemRequirement::Shield) && !(weapon && weapon->ItemType == ItemType::HandBoth))
        GiveItemFromEntry(FindEntry("BaseShield"), true, 0, false, rarity);
    RecalculateStats(false);
}

// Unlike EquipDefaultGear, this settles on the first armour kind the sentient can wear and makes
// one attempt with it, successful or not. It gives no helmet, shoulders, wrists or weapons, and
// leaves recalculating the stats to the caller.
void Sentient::GiveRandomEquipment(int magicChance)
{
    static const char* const kParts[] = {"Chest", "Greaves", "Belt", "Boots", "Cape", "Gloves"};
    for (const char* part : kParts)
    {
        if (std::string(part) == "Cape")
        {
            if (CanWearArmorClass(ItemRequirement::Cape))
                GiveItemFromEntry(FindEntry("BaseCape"), true, 0, false, magicChance);
            continue;
        }
        for (const Kind& kind : kArmourKinds)
            if (CanWearArmorClass(kind.requirement))
            {
                GiveItemFromEntry(FindEntry(std::string("Base") + part + kind.suffix), true, 0, false, magicChance);
                break;
            }
    }
}

// The first permitted weapon in the table is the sole attempt; if it cannot be given the hand
// stays empty, which EquipDefaultGear checks before trying the other style.
void Sentient::EquipDefaultTwoHandedWeapon(int rarity)
{
    for (const Kind& kind : kTwoHanded)
        if (MeetsItemRequirement(kind.requirement))
        {
            GiveItemFromEntry(FindEntry(kind.suffix), true, 0, false, rarity);
            return;
        }
}

void Sentient::EquipDefaultOneHandedWeapon(int rarity)
{
    for (const Kind& kind : kOneHanded)
        if (MeetsItemRequirement(kind.requirement))
        {
            GiveItemFromEntry(FindEntry(kind.suffix), true, 0, false, rarity);
            return;
        }
}

// Searches every inventory group, so it can find an item that FindCarriedItemNamed, limited to the
// carried groups, does not.
bool Sentient::HasItemNamed(const std::string& name) const
{
    if (!inventory)
        return false;
    for (int group = 0; group < InventoryBase::kGroupCount; ++group)
        for (int slot = 0; slot < inventory->GetGroupSize(group); ++slot)
            if (IsNamed(inventory->GetItem(group, slot), name))
                return true;
    return false;
}

// Returns the group and slot of the first match, looking in the main group, then equipment, then
// the bags. A result of {-1, -1} means not found.
std::pair<int, int> Sentient::FindCarriedItemNamed(const std::string& name) const
{
    if (inventory)
        for (int group : kCarriedGroups)
            for (int slot = 0; slot < inventory->GetGroupSize(group); ++slot)
                if (IsNamed(inventory->GetItem(group, slot), name))
                    return {group, slot};
    return {-1, -1};
}

// Reports whether the use had a visible effect on the slot: the item is gone or replaced, or its
// stack shrank. Using one from a stack of 3 leaves 2 and returns true; an item that survives
// unchanged returns false even if something else happened.
bool Sentient::UseItemNamed(const std::string& name)
{
    const auto [group, slot] = FindCarriedItemNamed(name);
    if (group < 0)
        return false;
    const ItemBase* item = inventory->GetItem(group, slot);
    // The count is saved first because using the item may destroy it. Below, the pointers are
    // compared before the stack is read, so the old item is not dereferenced.
    const int stack = item->StackCount;
    UseItemInSlot(group, slot, nullptr, nullptr);
    const ItemBase* after = inventory->GetItem(group, slot);
    return after != item || after->StackCount < stack;
}

void Sentient::UseItemInSlot(int group, int slot, Entity* target, const void* aim)
{
    Inventory::UseItemAt(slot, GetServerInventory(), group, this, target, aim);
}

// A requirement is met by the class or by the sentient's own extra list; either is enough, and
// None is open to anyone.
bool Sentient::AllowsItemRequirement(int requirement) const
{
    if (requirement == ItemRequirement::None)
        return true;
    if (characterClass && characterClass->AllowsItemRequirement(requirement))
        return true;
    return std::find(extraItemRequirements.begin(), extraItemRequirements.end(), requirement) !=
           extraItemRequirements.end();
}

// Limits apply to the equipment group alone. There the hull must have the slot and the class must
// accept the item in it; a sentient lacking a hull or a class skips that half of the test.
bool Sentient::CanUseEquipSlot(int group, int slot, const ItemBase* item) const
{
    if (group != G::Equipment)
        return true;
    if (hull && !hull->HasEquipSlot(slot))
        return false;
    return !characterClass || characterClass->CanUseEquipSlot(slot, item);
}

int Sentient::CountCrewItems() const
{
    int count = 0;
    for (const Item* item : EquippedItems())
        count += item->Crew ? 1 : 0;
    return count;
}

void Sentient::ApplyItemSetEffects()
{
    bool any = false;
    // The call stands left of the || so that it runs for every item; the other way round, the
    // first success would skip the rest.
    for (const Item* item : EquippedItems())
        any = Item::ApplyBonusEffects(this, item) || any;
    if (any)
        RecalculateStats(false);
}

// Counts worn pieces of the set against pieces, or against the count the items themselves report
// when pieces is negative. With 4 worn of a set reporting 5, -1 gives false and 3 gives true. At
// least one piece must be worn, even when 0 is asked for.
bool Sentient::IsItemSetComplete(const DatabaseEntry* set, int pieces) const
{
    if (!set)
        return false;
    int worn = 0;
    int reported = 0;
    for (const Item* item : EquippedItems())
        if (item->Set == set)
        {
            ++worn;
            reported = item->SetItemCount;
        }
    return worn >= 1 && worn >= (pieces >= 0 ? pieces : reported);
}

// Puts the class's own entry for a slot into that slot, deleting what was there. HandBoth is
// handled as two separate calls, one for each hand. Nothing changes if the class names no entry.
void Sentient::EquipItemOfType(int type)
{
    if (type == ItemType::HandBoth)
    {
        EquipItemOfType(ItemType::HandPrimary);
        EquipItemOfType(ItemType::HandSecondary);
        return;
    }
    if (type < 0 || type > ItemType::Ranged || !inventory)
        return;
    const int slot = ItemTypeToEquipLocation(type);
    // The class names the entry each of its slots is made of; a slot without one is left alone.
    DatabaseEntry* entry = slot != EquipedLocation::None && characterClass
                               ? characterClass->GetRaceSpecificSlotType(slot)
                               : nullptr;
    if (!entry)
        return;
    Item* item = MakePlainItem(entry);
    if (!item)
        return;
    if (ItemBase* occupant = GetItem(G::Equipment, slot))
    {
        inventory->ClearSlot(slot, G::Equipment);
        delete occupant;
    }
    if (inventory->AddToGroup(item, G::Equipment, 0, 0, false) != 0)
        delete item;
}

// Walks from entry to follow-on entry until one has a free slot, and equips that one. The first
// free slot ends the walk even if the item is then refused.
void Sentient::EquipItemChain(DatabaseEntry* entry)
{
    // Each entry is tried once: a cycle of follow-on entries ends when it comes round again.
    std::vector<const DatabaseEntry*> tried;
    while (entry && inventory && std::find(tried.begin(), tried.end(), entry) == tried.end())
    {
        tried.push_back(entry);
        Item* item = MakePlainItem(entry);
        const int slot = item->ItemType <= ItemType::Ranged ? ItemTypeToEquipLocation(item->ItemType)
                                                             : int(EquipedLocation::None);
        if (slot != EquipedLocation::None && GetItem(G::Equipment, slot))
        {
            // The follow-on entry is stored on the built item, so it has to be read before the
            // item is deleted.
            entry = item->NextItemInCycle;
            delete item;
            continue;
        }
        if (inventory->AddToGroup(item, G::Equipment, 0, 0, false) != 0)
            delete item;
        return;
    }
}

// Ends the equipped skills' hold on a target for one tag. A skill whose boarding matches has its
// boarding state reset; otherwise a matching active effect is switched off. Both remove the
// target's status effects with that tag, and a null target matches skills whose reference is
// empty.
void Sentient::ApplyToEquipment(Sentient* target, int tag)
{
    for (const Item* item : EquippedItems())
    {
        Skill* skill = item->GetUseSkill();
        if (skill && skill->boarded && skill->boardedEntity.Get() == target && skill->boardedValue == tag)
        {
            // The boarders' victim is taken: the crew is home again.
            if (target)
                target->RemoveStatusEffectsByTag(tag);
            skill->boarded = false;
            skill->boardedEntity = nullptr;
            skill->boardedValue = 0;
            continue;
        }
        if (!skill || !skill->effectActive || skill->effectTarget.Get() != target || skill->effectTag != tag)
            continue;
        if (target)
            target->RemoveStatusEffectsByTag(tag);
        skill->effectActive = false;
        skill->effectTarget = nullptr;
    }
}

// Lets one randomly drawn worn item soak up part of a hit and returns the damage left over. With
// 50 damage and a share of 0.3, 15 goes to the item; if 5 of that comes back unabsorbed, 10 was
// absorbed and 40 is returned.
int Sentient::DamageEquipment(int amount)
{
    if (amount < 1 || !g_gameData)
        return amount < 1 ? 0 : amount;
    int structure = 0;
    std::vector<Item*> wearable;
    for (const Item* item : EquippedItems())
    {
        // Durability of all equipped items counts towards the share, including those that cannot
        // be drawn for wear. Negative values count as 0.
        structure += std::max(item->Durability, 0);
        if (CanTakeWear(item))
            wearable.push_back(const_cast<Item*>(item));
    }
    const float share = g_gameData->GetComponentDamagePercent(GetMaxHealth(), structure);
    const int d = int(std::floor(float(amount) * share));
    if (d < 1 || wearable.empty())
        return amount;
    const int count = int(wearable.size());
    // The upper bound keeps the index inside the list should the roll come out as exactly 1.
    const int drawn = std::min(int(float(count) * (g_random ? g_random->Float(0) : 0.0f)), count - 1);
    const int absorbed = d - Item::LoseDurability(d, wearable[std::size_t(drawn)], this, true, true);
    if (absorbed > 0)
        lastHitLayer = 4;
    return amount - absorbed;
}

// The single place where the hull pointer and the Hull stat change together; the stat is -1
// without a hull. Pass recalc as false only when the caller refreshes the stats itself.
void Sentient::SetHull(Hull* newHull, bool recalc)
{
    hull = newHull;
    if (hull)
    {
        if (UsesHullModel())
        {
            SetModel(hull->ModelName);
            PlayIdleAnimation(false);
        }
        SetStat(CharacterStat::Hull, hull->HullIndex);
    }
    else
        SetStat(CharacterStat::Hull, -1);
    if (recalc)
        RecalculateStats(false);
}

// An unknown name takes the present hull away, since a failed lookup is passed on as null.
void Sentient::SetHullByName(const std::string& name)
{
    const DatabaseEntry* entry = FindEntry(name);
    SetHull(g_gameData && entry ? g_gameData->FindHullByEntry(entry) : nullptr, true);
}

void Sentient::SetHullByIndex(int index, bool recalc)
{
    SetHull(g_gameData ? g_gameData->GetHull(index) : nullptr, recalc);
}

// Chooses, from the class's range of hulls, the one with the highest captain requirement the level
// satisfies. With requirements 1, 5 and 10, a level 7 captain gets the second; on a tie the lower
// index wins. If that hull is already worn, there is no message, sound or recalculation.
void Sentient::UpgradeHullForCaptain(int captainLevel)
{
    if (!g_gameData || !characterClass)
        return;
    const int first = characterClass->StartingHull;
    const int last = characterClass->EndingHull;
    if (!g_gameData->GetHull(first) || !g_gameData->GetHull(last))
        return;
    Hull* chosen = nullptr;
    for (int i = first; i <= last; ++i)
        if (Hull* h = g_gameData->GetHull(i); h && h->MinCaptain <= captainLevel && (!chosen || h->MinCaptain > chosen->MinCaptain))
            chosen = h;
    if (!chosen || chosen == hull)
        return;
    std::string text;
    if (const Hull* old = hull)
    {
        const int slots = int(chosen->SlotFlags.count()) - int(old->SlotFlags.count());
        int bestGain = 0;
        int bestStat = CharacterStat::Strength;
        for (int i = 0; i < Hull::kAttributes; ++i)
        {
            const int stat = CharacterStat::Strength + i;
            const int gain = chosen->GetBonus(stat) - old->GetBonus(stat);
            // The first attribute seeds the comparison, so a hull that lowers every attribute
            // still reports its smallest loss instead of a false gain of 0.
            if (i == 0 || gain > bestGain)
            {
                bestGain = gain;
                bestStat = stat;
            }
        }
        MakeTextKey(text, slots != 0 ? "ShipUpgradeDetailSlot" : "ShipUpgradeDetailStructure", "%s %d %d %d %d %s %d",
                    chosen->Name.c_str(), chosen->BaseStructure - old->BaseStructure, chosen->Weight - old->Weight,
                    slots, bestGain, EnumNameAt(bestStat, kCharacterStatNames, kCharacterStatCount, true).c_str(),
                    chosen->Defense - old->Defense);
    }
    else
        MakeTextKey(text, "ShipUpgrade", "%s", chosen->Name.c_str());
    if (g_game)
        g_game->SendMsgToPlayer(text, kPersonalMsgType, PlayerCast<Player>(this), true);
    PlaySound("Sounds/shipUpgraded.ogg", kHullSoundRange, 1.0f);
    SetHull(chosen, true);
}
