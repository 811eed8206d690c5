// What the player pays for: the vendor's trade, repairs, salvage, crew pay, the item services a
// vendor's covenant offers, and training or buying back attributes and skills. Money taken from the
// player never leaves it below 0 and, where a vendor served, goes to the vendor.
#include "server/player/Player.h"

#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "gamedata/CharacterClass.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/SkillDefinition.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Vendor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"

#include <algorithm>
#include <cmath>

namespace G = InventoryGroupIndex;

namespace
{
constexpr int kRefusal = 5;
constexpr float kUnsafeRadius = 250.0f;     // a hostile this near keeps the smith and the salvager away
constexpr float kServiceSoundRange = 100.0f;
constexpr int kSalvageTask = 14;            // the covenant member task a salvage starts
constexpr int kFirstAttribute = CharacterStat::Strength;
constexpr int kAttributeCount = CharacterClass::kBaseAttributes;

Item* ItemAt(const Player* player, int group, int slot)
{
    return ItemCast<Item>(player->GetItem(group, slot));
}

// The attribute a request names (Strength to Captain) as 0 to 5, or -1.
int AttributeIndex(const std::string& name)
{
    for (int i = 0; i < kAttributeCount; ++i)
        if (CompareNoCase(name, kCharacterStatNames[kFirstAttribute + i]) == 0)
            return i;
    return -1;
}
} // namespace

// The vendor is worked out again for each request. One that is an enemy of the player gives null,
// which stops trade and services in the same way as having no vendor.
Vendor* Player::GetServingVendor() const
{
    auto* vendor = dynamic_cast<Vendor*>(GetInteractionTarget());
    return vendor && !IsEnemyOf(vendor) ? vendor : nullptr;
}

// SalvageItem() destroys its item only in these groups, so an item in any other group, such as a
// worn one, is refused.
bool Player::IsWorkBagGroup(int group)
{
    return (group >= G::Bag1 && group <= G::Bag4) || (group >= G::StashBag1 && group <= G::StashBag8) ||
           (group >= 29 && group <= 36);
}

// Takes no more than the player has, but offers the payee the full amount: a charge of 50 against
// 30 would take 30 and offer 50. The two match only because callers check that the player can pay
// before they get here. Without a payee the money simply leaves the player.
void Player::Charge(int amount, Sentient* payee)
{
    AddMoney(-std::min(amount, GetStat(CharacterStat::Money)));
    if (payee)
        payee->GiveMoneyCapped(amount);
}

bool Player::IsNearHostile() const
{
    return g_game && g_game->HasHostileActorNear(this, kUnsafeRadius);
}

// Selling, buying and gambling share one pattern: no serving vendor means no action, Vendor
// carries out the trade, and the stats are published whatever came of it.
void Player::SellItem(int group, int slot, int vendorSlot)
{
    if (Vendor* vendor = GetServingVendor())
    {
        Vendor::CustomerSells(vendor, this, group, slot, vendorSlot);
        PublishStats();
    }
}

void Player::BuyItem(int vendorSlot, int group, int slot)
{
    if (Vendor* vendor = GetServingVendor())
    {
        Vendor::CustomerBuys(vendor, this, vendorSlot, group, slot);
        PublishStats();
    }
}

void Player::GambleItem(int vendorSlot, int group, int slot)
{
    if (Vendor* vendor = GetServingVendor())
    {
        // The arguments are ordered differently from the two trades above: the vendor's slot comes
        // before the vendor.
        Vendor::CustomerGambles(vendorSlot, vendor, this, group, slot);
        PublishStats();
    }
}

void Player::RepairItem(int group, int slot)
{
    Vendor* vendor = GetServingVendor();
    if (!vendor || !vendor->archetype || !vendor->archetype->CanRepairItems || IsDead())
        return;
    if (IsNearHostile())
    {
        SendMsg("$$RepairNotSafe$$", kRefusal);
        return;
    }
    Item* item = ItemAt(this, group, slot);
    if (!item)
        return;
    // In the hardcore and semi-hardcore modes an item that is already broken stays broken; a
    // merely worn one can still be repaired.
    if (item->IsBroken() && (IsHardcoreMode() || IsSemiHardcore()))
    {
        SendMsg(item->Crew ? "$$CantRepairBrokenCrewInHardcore$$" : "$$CantRepairBrokenItemsInHardcore$$", kRefusal);
        return;
    }
    // Fractions are rounded up in the vendor's favour: a factor of 1.5 on a repair cost of 3 gives
    // 4.5, charged as 5. A cost of 0 or less ends the request silently, as does a cost above the
    // player's money.
    const int cost = int(std::ceil(vendor->GetRepairPriceFactor() * float(item->GetRepairCost())));
    if (cost <= 0 || cost > GetStat(CharacterStat::Money))
        return;
    Item::UpdateMaxDurability(item, this);
    Charge(cost, vendor);
    LogPrint(FormatString("Vendor repaired - %s %s for %d\n", vendor->GetEntryName().c_str(),
                          item->GetEntryName().c_str(), cost));
    PlaySound("Sounds/Items/itemRepair.ogg", kServiceSoundRange, 1.0f);
    PublishStats();
}

// Turns a bag item into a crafting item. No vendor is needed and nothing is charged, but the item
// is used up even when nothing comes out of it.
void Player::SalvageItem(int group, int slot)
{
    if (IsDead() || !g_gameData)
        return;
    if (IsNearHostile())
    {
        SendMsg("$$SalvageNotSafe$$", kRefusal);
        return;
    }
    if (!IsWorkBagGroup(group))
    {
        SendMsg("$$SalvageOnlyInBags$$", kRefusal);
        return;
    }
    Item* item = ItemAt(this, group, slot);
    if (!item)
        return;
    const GameData& data = *g_gameData;
    const float value = float(item->GetValue(false));
    // The percentage is applied as a plain factor: a value of 200 with 0.25 gives a worth of 50
    // for the new item.
    const float worth = value * data.GetSalvageCostPercent(value);
    Covenant* covenant = GetCovenant();
    // Rarity and covenant add up: 5 per rarity step and a rarity of 3 give 15, plus whatever the
    // covenant's transmuters contribute. A player without a covenant gets only the first part.
    const int magicChance = data.MagicChancePerItemRarity * item->Rarity +
                            (covenant ? data.GetSalvagerMagicChance(covenant->CountTransmuters()) : 0);
    // Without a spawn system nothing can be made, and that is handled below like a failed salvage.
    Item* made =
        g_spawnSystem ? g_spawnSystem->CreateCraftingItem(worth, item->ItemLevel, magicChance) : nullptr;
    // Value, level and rarity have all been read by now; item must not be used after this line,
    // because DeleteItem() disposes of it.
    inventory->GetGroup(group)->DeleteItem(slot);
    if (!made)
    {
        PlaySound("Sounds/gamblingFailure.ogg", kServiceSoundRange, 1.0f);
        PublishStats();
        return;
    }
    PlaySound(made->DropSoundName, kServiceSoundRange, 1.0f);
    Item::SendObtainedMessage(made, this, true);
    // The sound and the message read the new item before it is handed over, and nothing here uses
    // made afterwards.
    UseFromTempSlot(this, made);
    if (covenant)
        covenant->AssignRandomMemberTask(kSalvageTask, nullptr, 0);
    PublishStats();
}

// Needs no vendor, only an item that carries a crew. Since nobody receives the pay, the charge has
// no payee.
void Player::PayCrew(int group, int slot)
{
    Item* crew = ItemAt(this, group, slot);
    if (IsDead() || !crew || !crew->Crew)
        return;
    const int cost = crew->GetCrewBaseCost();
    if (cost <= 0 || cost > GetStat(CharacterStat::Money))
        return;
    Item::PayCrew(crew, this);
    Charge(cost, nullptr);
    PublishStats();
}

// The covenant item services share their checks: a friendly vendor whose covenant offers the
// service, a living player, an item, and a cost above 0 the player can pay.
Vendor* Player::CovenantServiceVendor(bool (CovenantBase::*allows)() const, Item*& item, int group, int slot) const
{
    // The item is filled in even when the result is null, so callers can work out a cost first and
    // test the vendor afterwards. The member pointer names the permission the vendor's covenant
    // must grant. The cost is left to each caller.
    Vendor* vendor = GetServingVendor();
    const Covenant* covenant = vendor ? vendor->GetCovenant() : nullptr;
    item = ItemAt(this, group, slot);
    return covenant && (covenant->*allows)() && !IsDead() && item ? vendor : nullptr;
}

void Player::ReducePowerLoad(int group, int slot)
{
    Item* item = nullptr;
    Vendor* vendor = CovenantServiceVendor(&CovenantBase::CanReducePowerLoad, item, group, slot);
    const int cost = item ? item->GetReducePowerLoadCost() : 0;
    if (!vendor || cost <= 0 || cost > GetStat(CharacterStat::Money))
        return;
    // This service is charged only when it worked, unlike the two gambles that follow.
    if (Item::ReducePowerLoad(item, this))
        Charge(cost, vendor);
    PublishStats();
}

void Player::EnhanceItem(int group, int slot)
{
    Item* item = nullptr;
    Vendor* vendor = CovenantServiceVendor(&CovenantBase::CanEnhanceItem, item, group, slot);
    // The price is fixed before the attempt, so a change to the item cannot alter what is paid.
    // With no item the cost is 0 and the request ends at the next check.
    const int cost = item ? item->GetEnhanceCost() : 0;
    if (!vendor || cost <= 0 || cost > GetStat(CharacterStat::Money))
        return;
    // A failed enhancement costs as much as a good one.
    Item::AddSocketGamble(item, this);
    Charge(cost, vendor);
    PublishStats();
}

void Player::IncreaseDurability(int group, int slot)
{
    Item* item = nullptr;
    Vendor* vendor = CovenantServiceVendor(&CovenantBase::CanIncreaseDurability, item, group, slot);
    const int cost = item ? item->GetIncreaseDurabilityCost() : 0;
    if (!vendor || cost <= 0 || cost > GetStat(CharacterStat::Money))
        return;
    // The outcome is not looked at: as with EnhanceItem(), the player pays for the attempt.
    Item::IncreaseDurabilityGamble(item, this, true);
    Charge(cost, vendor);
    PublishStats();
}

void Player::CustomOrder(int group, int slot)
{
    Item* item = nullptr;
    Vendor* vendor = CovenantServiceVendor(&CovenantBase::CanCustomOrder, item, group, slot);
    // The price depends on the levels of player and vendor, not on the item, so it can be asked
    // for only once there is a vendor.
    const int cost = vendor && g_gameData ? g_gameData->GetCustomOrderCost(GetEffectiveLevel(), vendor->GetEffectiveLevel())
                                          : 0;
    if (!vendor || cost <= 0 || cost > GetStat(CharacterStat::Money))
        return;
    // Charged only once the vendor has taken the order.
    if (Vendor::TakeCustomOrder(item, vendor, this))
        Charge(cost, vendor);
    PublishStats();
}

// Spends one attribute point. The name must match one of the known attributes apart from case;
// otherwise nothing happens.
void Player::IncreaseAttribute(const std::string& name)
{
    const int index = AttributeIndex(name);
    if (index < 0 || GetStat(CharacterStat::AttributePointsLeft) < 1 || !g_gameData)
        return;
    // One index serves the attribute names, the base stats and the caps, so all three must list
    // the attributes in the same order.
    const int base = CharacterStat::BaseStrength + index;
    const int cap = g_gameData->MaxBaseStat[std::size_t(index)];
    if (GetStat(base) >= cap)
        return;
    const int healthBefore = GetMaxHealth();
    // This has to stay ahead of the change below, because the notice looks for a skill that is
    // still one point short.
    AnnounceBonusSkill(base);
    stats.Set(base, std::min(GetStat(base) + 1, cap));
    stats.Set(CharacterStat::AttributePointsLeft, std::max(GetStat(CharacterStat::AttributePointsLeft) - 1, 0));
    RecalculateStats(false);
    // A living player also gains the health that the higher maximum adds: if the maximum goes from
    // 100 to 110, 10 points are healed, and older wounds remain.
    if (!IsDead() && GetMaxHealth() > healthBefore)
        HealUpToMax(GetMaxHealth() - healthBefore);
    PublishStats();
}

// Buys back one attribute point. The service comes from a vendor whose covenant can retrain or,
// failing that, from the covenant the player is dealing with, and the money goes to whichever of
// the two served.
void Player::DecreaseAttribute(const std::string& name)
{
    Vendor* vendor = GetServingVendor();
    const Covenant* vendorCovenant = vendor ? vendor->GetCovenant() : nullptr;
    Covenant* retrainer = nullptr;
    if (!vendorCovenant || !vendorCovenant->CanRetrain())
    {
        // A vendor who cannot retrain must not be paid, so it is dropped before Charge() sees it.
        vendor = nullptr;
        if (interactionCovenant && interactionCovenant->CanRetrain())
            retrainer = interactionCovenant;
        else
            return;
    }
    const int index = AttributeIndex(name);
    if (index < 0 || !characterClass || !g_gameData)
        return;
    const int base = CharacterStat::BaseStrength + index;
    const int starting = characterClass->BaseAttributes[std::size_t(index)];
    // The starting value of the class is the floor; points the player never bought cannot be sold
    // back.
    if (GetStat(base) <= starting)
        return;
    // The price grows with the distance from the starting value: at 100 per point, going from 14
    // with a start of 10 costs 400, and the next step costs 300.
    const int cost = int(std::floor(g_gameData->ValueEachPoint[ItemAttribute::AttributeBuyBack] *
                                    float(GetStat(base) - starting)));
    if (cost > GetStat(CharacterStat::Money))
    {
        SendMsg("$$NotEnoughMoney$$", kRefusal);
        return;
    }
    Charge(cost, vendor);
    // Naming CovenantBase calls its version directly, so no override of AddMoney() in a derived
    // class runs.
    if (retrainer)
        retrainer->CovenantBase::AddMoney(cost);
    stats.Set(base, GetStat(base) - 1);
    stats.Add(CharacterStat::AttributePointsLeft, 1);
    PublishStats();
}

void Player::IncreaseSkill(int tree, int position)
{
    auto* skill = skills ? dynamic_cast<Skill*>(skills->FindSkillAt(tree, position)) : nullptr;
    const SkillDefinition* definition = skill ? skill->definition : nullptr;
    const int statIndex = skill ? skill->GetSkillStatIndex(true) : 0;
    if (!definition || statIndex <= 0 || !g_gameData)
        return;
    const int points = GetStat(statIndex);
    // A skill at its top level takes no more points, whatever the player could pay.
    if (definition->GetMaxLevel() > 0 && points >= definition->GetMaxLevel())
        return;
    // The price rises with the current level: with a base cost of 1 and an increase of 2, going
    // from 3 to 4 costs 3 * 2 + 1 = 7 skill points. The money cost is derived from this figure.
    const int pointCost = points * definition->CostIncreasePerLevel + definition->BaseCost;
    if (GetStat(CharacterStat::SkillPointsLeft) < pointCost)
        return;
    const int moneyCost = g_gameData->GetTrainingCost(pointCost);
    if (moneyCost > GetStat(CharacterStat::Money))
    {
        SendMsg("$$NotEnoughMoney$$", kRefusal);
        return;
    }
    // The character level is checked against the skill level being bought, not the one already
    // held.
    if (GetStat(CharacterStat::Level) < definition->GetMinCharLevel(points + 1))
    {
        SendMsg("$$NotHighEnoughLevel$$", kRefusal);
        return;
    }
    // Every check is done before this line, so a refused request leaves points and money as they
    // were.
    stats.Set(statIndex, points + 1);
    stats.Set(CharacterStat::LastSkillRaised, statIndex);
    stats.Add(CharacterStat::SkillPointsLeft, -pointCost);
    Charge(moneyCost, nullptr);
    skill->OnIncreased(points + 1);
    PublishStats();
}

// Walks each skill down one step at a time through DecreaseSkill(), which refunds the skill
// points. The player keeps those points and receives money for them as well.
void Player::ResetSkillsToStartingLevel()
{
    if (!skills || !g_gameData)
        return;
    const int pointsBefore = GetStat(CharacterStat::SkillPointsLeft);
    for (int i = 0; i < skills->Count(); ++i)
    {
        auto* skill = dynamic_cast<Skill*>(skills->At(i));
        const SkillDefinition* definition = skill ? skill->definition : nullptr;
        const int statIndex = skill ? skill->GetSkillStatIndex(true) : 0;
        if (!definition || statIndex <= 0)
            continue;
        // A step that leaves the level where it was (a broken definition) ends the walk.
        for (int points = GetStat(statIndex); points > definition->StartingSkillLevel; points = GetStat(statIndex))
        {
            // Passing false makes the step free, so a player without money can be reset too.
            DecreaseSkill(skill->treeIndex, skill->slotIndex, false);
            if (GetStat(statIndex) >= points)
                break;
        }
    }
    // Only the points gained by this reset are paid for, rounded up: 7 points at 2.5 each make
    // 17.5, so 18 is added.
    const int gained = GetStat(CharacterStat::SkillPointsLeft) - pointsBefore;
    if (gained > 0)
        stats.Add(CharacterStat::Money,
                  int(std::ceil(float(gained) * g_gameData->ValueEachPoint[ItemAttribute::Training])));
}

void Player::DecreaseSkill(int tree, int position, bool pay)
{
    auto* skill = skills ? dynamic_cast<Skill*>(skills->FindSkillAt(tree, position)) : nullptr;
    const SkillDefinition* definition = skill ? skill->definition : nullptr;
    const int statIndex = skill ? skill->GetSkillStatIndex(true) : 0;
    if (!definition || statIndex <= 0 || !g_gameData)
        return;
    const int points = GetStat(statIndex);
    // A skill is never lowered below the level it starts at.
    if (points <= 0 || points <= definition->StartingSkillLevel)
        return;
    // This mirrors the price in IncreaseSkill(), one level lower: going from 4 back to 3 returns 3
    // * 2 + 1 = 7 points, exactly what that step cost. The two formulas have to change together,
    // or raising and lowering a skill would create or lose points.
    const int refund = (points - 1) * definition->CostIncreasePerLevel + definition->BaseCost;
    // An unpaid step costs 0, which passes the money check and makes the later charge a no-op.
    const int moneyCost = pay ? g_gameData->GetUntrainingCost(refund) : 0;
    if (moneyCost > GetStat(CharacterStat::Money))
    {
        SendMsg("$$NotEnoughMoney$$", kRefusal);
        return;
    }
    stats.Set(statIndex, points - 1);
    stats.Add(CharacterStat::SkillPointsLeft, refund);
    Charge(moneyCost, nullptr);
    // The same handler serves both directions: it is given the new level, which here is the lower
    // one.
    skill->OnIncreased(points - 1);
    PublishStats();
}
