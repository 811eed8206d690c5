// Crafting at a station, paid with the player's crafting points: repairs, lifting curses (and
// refining potions), gem slots, enchantments, rerolls, rarity, combining two equal items into a
// stronger one, and gems put into sockets.
#include "server/player/Player.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace G = InventoryGroupIndex;

namespace
{
constexpr int kRefusal = 5;
constexpr int kInformation = 2;
constexpr float kCraftSoundRange = 100.0f;
constexpr int kCraftTask = 15;           // the covenant member task a craft starts
constexpr int kMaxItemLevel = 100;       // combining stops here
constexpr int kEnchantmentTries = 20;
constexpr int kRefinedLevelStep = 6;     // a refined potion is this many item levels better
constexpr int kFriendStates[] = {7, 8};  // the relation states whose covenants lend their crafters' skill
constexpr const char* kRepairSound = "Sounds/Items/itemRepair.ogg";
constexpr const char* kFailureSound = "Sounds/gamblingFailure.ogg";
constexpr const char* kSocketSound = "Sounds/Items/chipInSocket.ogg";

// The order carries meaning twice: each value indexes kPointsStat, so a new type needs its entry
// there at the same place, and tests of the form type > RemoveCurse split the first three, which
// also work on items outside the work bags and get the friends' multiplier, from the rest.
enum CraftType
{
    RepairArmor,
    RepairWeapon,
    RemoveCurse,
    AddGemSlot,
    AddEnchantment,
    RandomizeEnchantments,
    RandomRarity,
    RandomizeNumbers,
    CraftTypeCount
};

// The points each type spends; randomizing numbers draws on the gem-slot points.
constexpr int kPointsStat[CraftTypeCount] = {
    CharacterStat::CraftingRepairArmor,       CharacterStat::CraftingRepairWeapon,
    CharacterStat::CraftingRemoveCurse,       CharacterStat::CraftingAddGemSlot,
    CharacterStat::CraftingAddEnchantment,    CharacterStat::CraftingRandomizeEnchantments,
    CharacterStat::CraftingRandomRarity,      CharacterStat::CraftingAddGemSlot};

// The range test relies on the armor requirements lying side by side from ArmorCloth to
// ArmorPlate. Repairs pass shields as true, while the gem slot check passes false and so does not
// count a shield as armor.
bool IsArmor(const Item* item, bool shields)
{
    const int r = item->ItemRequirement;
    return (r >= ItemRequirement::ArmorCloth && r <= ItemRequirement::ArmorPlate) || r == ItemRequirement::Cape ||
           (shields && r == ItemRequirement::Shield);
}

// The multiplier the good friends of the player's covenant give a repair or purification.
float FriendshipFactor(const Covenant* own, int type)
{
    // Without a game or a covenant the loop runs over an empty list, the sum stays 0 and the
    // factor is 1.
    float sum = 0.0f;
    for (const Covenant* other : g_game && own ? g_game->covenants : std::vector<Covenant*>{})
    {
        if (!other || other == own || other->eliminated)
            continue;
        // The relation is read from the player's covenant towards the other one, not the other way
        // round.
        const int state = own->GetRelationState(other->index);
        if (std::find(std::begin(kFriendStates), std::end(kFriendStates), state) == std::end(kFriendStates))
            continue;
        // The last branch serves every type but the two repairs; GetCraftingCost asks for no type
        // beyond RemoveCurse, so in practice it is the purification.
        sum += type == RepairArmor    ? other->GetRepairArmorMultForGoodFriends()
               : type == RepairWeapon ? other->GetRepairWeaponMultForGoodFriends()
                                      : other->GetPurificationMultForGoodFriends();
    }
    // Both halves meet at 1 and the result stays above zero however low the sum goes: 0.25 gives
    // 1.25, -0.25 gives 1 / 1.25 = 0.8 and -1 gives 0.5. Since the cost is multiplied by this, a
    // negative sum is what makes a craft cheaper.
    return sum >= 0.0f ? 1.0f + sum : 1.0f / (1.0f - sum);
}

// The refined form of a potion: the base it becomes and its new level; none for a potion of another kind.
DatabaseEntry* RefinedPotion(const Item* potion, int& level)
{
    if (!g_database)
        return nullptr;
    const DatabaseEntry* entry = potion->GetEntry();
    const auto derives = [entry](const char* base) {
        return DatabaseEntry::DerivesFrom(entry, g_database->FindEntry(base));
    };
    // The five resistances below change their kind and keep their level: a level 12 cold potion
    // becomes a level 12 zombie potion.
    level = potion->ItemLevel;
    for (const char* base : {"BasePotionResistanceCold", "BasePotionResistanceFire", "BasePotionResistanceLightning",
                             "BasePotionResistanceMagic", "BasePotionResistancePoison"})
        if (derives(base))
            return g_database->FindEntry("BasePotionResistanceZombie");
    // These keep their kind and gain levels instead, so that same zombie potion, refined once
    // more, comes out at level 18. The result is the listed base itself, even for a potion whose
    // entry merely derives from it.
    level = potion->ItemLevel + kRefinedLevelStep;
    for (const char* base : {"BasePotionResistanceZombie", "BasePotionHealth", "BasePotionMana", "BaseElixirDexterity",
                             "BaseElixirIntelligence", "BaseElixirSpirit", "BaseElixirStrength", "BaseElixirTreasure",
                             "BaseElixirVitality"})
        if (derives(base))
            return g_database->FindEntry(base);
    // The level has been written by now although there is no result, so it means something only
    // together with a returned entry.
    return nullptr;
}
} // namespace

bool Player::IsAtCraftingStation() const
{
    // The station is recognised by a flag in its database entry, not by its class, so whatever
    // entity the player interacts with can serve as one.
    const Entity* target = GetInteractionTarget();
    return target && DatabaseEntry::GetBool(target->GetEntry(), "CraftingStation");
}

int Player::GetCraftingCost(int type, const Item* item) const
{
    // A cost of 0 means that the craft is impossible, not that it is free: the craft methods stop
    // at a cost of 0 or less.
    if (!g_gameData || type < 0 || type >= CraftTypeCount)
        return 0;
    const Covenant* covenant = GetCovenant();
    // The higher of the item's own level and its entry's level sets the price, so an item below
    // its entry's level is still charged for the latter.
    const int level = std::max(item->ItemLevel, DatabaseEntry::GetInt(item->GetEntry(), "ItemLevel"));
    const int crafters = covenant ? covenant->CountCraftSkills(item, type) : 0;
    // The number of magic modifiers is part of the price, which is why callers work out the cost
    // before they change the item and hand that figure on to PayCraft.
    const int cost = g_gameData->GetCraftingCost(type, level, int(item->MagicModifiers.size()), crafters);
    if (type > RemoveCurse)
        return cost;
    // Rounding up keeps a positive cost at 1 point or more: 7 points at a factor of 0.8 are 5.6
    // and become 6.
    return int(std::ceil(float(cost) * FriendshipFactor(covenant, type)));
}

// With taskGiven set, the caller has already handed out the covenant task and the item may be
// null, because it is not read then. Callers whose craft may delete the item rely on this.
void Player::PayCraft(int type, const Item* item, int cost, bool taskGiven)
{
    if (Covenant* covenant = GetCovenant(); covenant && !taskGiven)
        covenant->AssignRandomMemberTask(kCraftTask, item, type);
    stats.SubtractClamped(kPointsStat[type], cost, 0);
}

void Player::CraftItem(int type, int group, int slot)
{
    // The type comes in as a plain number, so it is checked here before the methods below use it
    // as an index into kPointsStat.
    if (!IsAtCraftingStation() || IsDead() || type < 0 || type >= CraftTypeCount)
        return;
    // Repairs and curse removal pass with any group, worn equipment included; adding to an item or
    // remaking it is held to the work bags.
    if (type > RemoveCurse && !IsWorkBagGroup(group))
    {
        SendMsg("$$CraftOnlyInBags$$", kRefusal);
        return;
    }
    if (IsNearHostile())
    {
        SendMsg("$$CraftNotSafe$$", kRefusal);
        return;
    }
    auto* item = ItemCast<Item>(GetItem(group, slot));
    if (!item)
        return;
    // Repairs, gem slots and enchantments change the item where it lies. The other methods also
    // get group and slot, since they may have to put a different item in its place.
    switch (type)
    {
    case RepairArmor: CraftRepairArmor(item); break;
    case RepairWeapon: CraftRepairWeapon(item); break;
    case RemoveCurse: CraftRemoveCurse(item, group, slot); break;
    case AddGemSlot: CraftAddGemSlot(item); break;
    case AddEnchantment: CraftAddEnchantment(item); break;
    case RandomizeEnchantments: CraftReplace(type, item, group, slot); break;
    case RandomRarity: CraftRandomRarity(item, group, slot); break;
    case RandomizeNumbers: CraftRandomizeNumbers(item, group, slot); break;
    default: break;
    }
}

// The shared part of both repairs once the item qualifies: a worn item is mended, a whole one may
// grow a level or else gains durability.
void Player::CraftRepair(int type, Item* item)
{
    // In both hardcore modes a broken item stays broken; one that is merely worn can still be
    // mended.
    if (item->IsBroken() && (IsHardcoreMode() || IsSemiHardcore()))
    {
        SendMsg("$$CantRepairBrokenItemsInHardcore$$", kRefusal);
        return;
    }
    const int cost = GetCraftingCost(type, item);
    // Too few points end the craft without a message, and nothing has been changed yet.
    if (cost <= 0 || GetStat(kPointsStat[type]) < cost)
        return;
    // One repair does one of three things. The level-up chance is drawn for an item at full
    // durability, so a worn item needs one craft to be mended and another to try for growth;
    // without a random source a whole item goes straight to the durability gamble.
    if (item->Durability < item->GetMaxDurability())
        Item::UpdateMaxDurability(item, this);
    else if (g_random && g_random->Chance(Item::GetRepairLevelUpChance(item, this), 0))
        Item::LevelUpWithUse(item, this);
    else
        Item::IncreaseDurabilityGamble(item, this, false);
    // The points go whichever branch ran, whatever the gamble brought.
    PayCraft(type, item, cost, false);
    PlaySound(kRepairSound, kCraftSoundRange, 1.0f);
    PublishStats();
}

void Player::CraftRepairArmor(Item* item)
{
    if (!IsArmor(item, true))
        SendMsg("$$CanOnlyRepairArmor$$", kRefusal);
    else
        CraftRepair(RepairArmor, item);
}

void Player::CraftRepairWeapon(Item* item)
{
    if (!item->IsWeapon())
        SendMsg("$$CanOnlyRepairWeapons$$", kRefusal);
    else
        CraftRepair(RepairWeapon, item);
}

void Player::CraftRemoveCurse(Item* item, int group, int slot)
{
    const bool potion = item->ItemType == ItemType::Potion;
    // Potions get past this test uncursed, because for them this craft means refining.
    if (!item->Cursed && !potion)
    {
        SendMsg("$$ItemMustBeCursed$$", kRefusal);
        return;
    }
    // The comparison covers Unique and every rarity ranked above it, and it holds for potions too.
    if (item->Rarity >= ItemRarity::Unique)
    {
        SendMsg("$$CantRemoveCurseOnUniqueItem$$", kInformation);
        return;
    }
    const int cost = GetCraftingCost(RemoveCurse, item);
    if (cost <= 0 || GetStat(kPointsStat[RemoveCurse]) < cost)
        return;
    // The task is given out here, while the item still exists. Both branches below can delete it,
    // so PayCraft later gets a null item and is told that the task is done.
    if (Covenant* covenant = GetCovenant())
        covenant->AssignRandomMemberTask(kCraftTask, item, RemoveCurse);
    if (!potion)
    {
        // The cleaned item is a separate object that takes over the slot; when none comes back,
        // the old one stays where it is.
        if (Item* clean = Item::CraftRemoveCurse(item, this))
            ReplaceCrafted(clean, group, slot);
    }
    else
    {
        int level = 0;
        DatabaseEntry* refined = RefinedPotion(item, level);
        if (Item* better = refined && g_spawnSystem ? g_spawnSystem->CreateItem(refined, level, ItemRarity::Normal) : nullptr)
        {
            // One potion is refined per craft: a stack of five becomes four plus one refined
            // potion.
            better->SetStackCount(1);
            // The last potion of a stack is deleted before the refined one is handed out, so its
            // slot is already free by then.
            if (item->StackCount < 2)
                inventory->GetGroup(group)->DeleteItem(slot);
            else
                item->SetStackCount(item->StackCount - 1);
            // GiveGeneratedItem reports through these three, but nothing here depends on the
            // answer.
            bool given = false, dropped = false;
            std::string name;
            GiveGeneratedItem(better, given, dropped, name);
        }
    }
    PayCraft(RemoveCurse, nullptr, cost, true);
    PublishStats();
}

void Player::CraftAddGemSlot(Item* item)
{
    // Shields are left out of the armor test here, unlike in CraftRepairArmor.
    if (!IsArmor(item, false) && !item->IsWeapon())
    {
        SendMsg("$$CanOnlyGemSlotsArmorWeapon$$", kRefusal);
        return;
    }
    const int cost = GetCraftingCost(AddGemSlot, item);
    if (cost <= 0 || GetStat(kPointsStat[AddGemSlot]) < cost)
        return;
    DatabaseEntry* socket = g_database ? g_database->FindEntry("ModifierSocket1") : nullptr;
    // A socket is added as an enchantment with a fixed entry, where CraftAddEnchantment passes
    // null and names none. Points are taken only when it was really added.
    if (socket && Item::AddEnchantment(socket, item, this, false))
    {
        PayCraft(AddGemSlot, item, cost, false);
        PublishStats();
    }
}

void Player::CraftAddEnchantment(Item* item)
{
    // The price is fixed before the tries, because a successful one adds to the modifiers that
    // GetCraftingCost counts.
    const int cost = GetCraftingCost(AddEnchantment, item);
    if (cost <= 0 || GetStat(kPointsStat[AddEnchantment]) < cost)
        return;
    // A failed try costs nothing; the first success pays once and ends the loop.
    for (int i = 0; i < kEnchantmentTries; ++i)
    {
        if (Item::AddEnchantment(nullptr, item, this, false))
        {
            PayCraft(AddEnchantment, item, cost, false);
            PublishStats();
            return;
        }
        // Items that can take no more enchantments end the tries at once.
        if (!item->ModifiersAllowed || item->Rarity >= ItemRarity::VeryRare)
            return;
    }
    // Reached only when all the tries have failed; the player hears the failure and keeps the
    // points.
    PlaySound(kFailureSound, kCraftSoundRange, 1.0f);
}

// Takes the new item into the slot of the old one. After this call the caller's pointer to the old
// item must no longer be used.
void Player::ReplaceCrafted(Item* replacement, int group, int slot)
{
    inventory->GetGroup(group)->DeleteItem(slot);
    inventory->SetItem(group, slot, replacement, false, false);
    // The slot may belong to worn equipment, as a curse can be lifted there, so the character's
    // stats have to follow the swap.
    RecalculateStats(false);
}

// Types that remake the item: the points go even when nothing comes back.
void Player::CraftReplace(int type, Item* item, int group, int slot)
{
    const int cost = GetCraftingCost(type, item);
    if (cost <= 0 || GetStat(kPointsStat[type]) < cost)
        return;
    // As in CraftRemoveCurse, the task needs the item and so comes before the replacement that
    // deletes it.
    if (Covenant* covenant = GetCovenant())
        covenant->AssignRandomMemberTask(kCraftTask, item, type);
    // The last alternative is meant for RandomizeNumbers, the one remaining type that is sent
    // here.
    Item* replacement = type == RandomizeEnchantments ? Item::CraftRandomizeEnchantments(0, item, this)
                        : type == RandomRarity        ? Item::CraftRandomRarity(item, this)
                                                      : Item::CraftRerollEnchantments(item, this);
    if (replacement)
        ReplaceCrafted(replacement, group, slot);
    PayCraft(type, nullptr, cost, true);
    PublishStats();
}

void Player::CraftRandomRarity(Item* item, int group, int slot)
{
    // The check stands before CraftReplace, which takes the points in any case once the cost is
    // met, so a refused item costs nothing.
    if (item->Rarity >= ItemRarity::Unique)
        SendMsg("$$CantRandomRarityOnUniqueItem$$", kInformation);
    else
        CraftReplace(RandomRarity, item, group, slot);
}

void Player::CraftRandomizeNumbers(Item* item, int group, int slot)
{
    CraftReplace(RandomizeNumbers, item, group, slot);
}

// Combines what lies in the crafting group. No points are spent; the two items are the price.
void Player::Craft()
{
    InventoryGroup* table = inventory ? inventory->GetGroup(G::Crafting) : nullptr;
    if (!table)
        return;
    std::vector<Item*> items;
    for (int slot = 0; slot < table->GetSlotCount(); ++slot)
        if (auto* item = ItemCast<Item>(table->GetItem(slot)))
            items.push_back(item);
    // The size test comes first and guards the indexing after it. CanBeCombined is read from one
    // item, as both share the same entry.
    const bool recipe = items.size() == 2 && items[0]->GetEntry() == items[1]->GetEntry() &&
                        items[0]->CanBeCombined && items[0]->ItemLevel == items[1]->ItemLevel &&
                        items[0]->ItemLevel < kMaxItemLevel;
    // Two items of level 12 make one of level 13. Two of level 99 still reach 100, and two of
    // level 100 are refused.
    const int level = recipe ? items[0]->ItemLevel + 1 : 0;
    // The result is generated while the ingredients still lie on the table, so a failure here
    // loses nothing and ends in the same refusal as a wrong recipe.
    Item* made = recipe && g_spawnSystem ? g_spawnSystem->GenerateItem(level, false, 0, 0, 0, 0, 0, 0.0f, 0,
                                                                       items[0]->GetEntry(), 0, 0, false, true, -1)
                                         : nullptr;
    if (!made)
    {
        SendMsg("$$InvalidRecipe$$", kRefusal);
        return;
    }
    // Sets the promised level whatever level the generator settled on.
    made->ItemLevel = level;
    // From here on the pointers in items are stale; the new item needs the emptied slots.
    for (int slot = 0; slot < table->GetSlotCount(); ++slot)
        table->DeleteItem(slot);
    // When the item was merged into a stack, its object is no longer needed and is deleted here;
    // otherwise the table keeps it, a result of 0 meaning that it was placed.
    if (table->MergeIntoStacks(made))
        delete made;
    else if (table->PlaceInFreeSlot(0, 0, made, false) != 0)
        delete made; // an emptied table always has room
    PublishStats();
}

// The result tells whether this was a socketing attempt at all, not whether it worked: false for a
// pair that is no gem and target, true once it was dealt with, even by a refusal.
bool Player::SocketItem(int gemGroup, int gemSlot, int targetGroup, int targetSlot)
{
    auto* gem = ItemCast<Item>(GetItem(gemGroup, gemSlot));
    auto* target = ItemCast<Item>(GetItem(targetGroup, targetSlot));
    if (!gem || !target || !gem->FitsIntoSocket)
        return false;
    if (target->SocketsAdded < 1)
    {
        SendMsg("$$NoSocketsWarning$$", kRefusal);
        return true;
    }
    // A gem that could not be added stays in its slot.
    if (!Item::AddChipToSocket(gem, target, this))
        return true;
    // The gem is deleted last, because AddChipToSocket still works from it.
    inventory->GetGroup(gemGroup)->DeleteItem(gemSlot);
    PlaySound(kSocketSound, kCraftSoundRange, 1.0f);
    PublishStats();
    return true;
}
