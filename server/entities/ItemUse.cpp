// Using a server item: refusals, moves out of windows, identification, the gains, the item's effect
// and use skill, wear on use and consumption.
#include "server/entities/Item.h"

#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Sentient.h"
#include "server/entities/Skill.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kRefusalType = 5;        // every refusal of the use path
constexpr int kStatCap = 2000000000;   // stat changes by use stop here
constexpr int kStashBagLast = 28;      // the last window group a use moves into the bags

void Refuse(Sentient* user, const std::string& key)
{
    if (g_game)
        g_game->SendMsgToPlayer(kTextKeyMarker + key + kTextKeyMarker, kRefusalType, dynamic_cast<Player*>(user),
                                true);
}

float DynamicMult(const Sentient* user, int kind)
{
    return user->GetDynamicStatValue(kind, nullptr, nullptr);
}

bool InCarriedBag(int group)
{
    return (group >= InventoryGroupIndex::Bag1 && group <= InventoryGroupIndex::Bag4) ||
           (group >= InventoryGroupIndex::StashBag1 && group <= kStashBagLast);
}

bool IsConsumableType(int type)
{
    switch (type)
    {
    case ItemType::Other:
    case ItemType::Tome:
    case ItemType::QuestStart:
    case ItemType::Food:
    case ItemType::Drink:
    case ItemType::Potion:
    case ItemType::Technology: return true;
    default: return false;
    }
}

// One gain of step 11: applied when it changed something, full when its pool was full already.
struct GainResult
{
    bool applied = false;
    bool full = false;
};

void AddPowerCapped(Sentient* user, int amount, GainResult& result)
{
    const int maxPower = user->GetStat(CharacterStat::MaxPower);
    user->SetStat(CharacterStat::Power, std::min(user->GetStat(CharacterStat::Power) + amount, maxPower));
    result.applied = true;
}
} // namespace

bool Item::Use(Sentient* user, Entity* target, const void* aim)
{
    if (!user)
        return false;
    auto* targetSentient = dynamic_cast<Sentient*>(target);
    if (!targetSentient)
        targetSentient = user;
    // 1-2: what does not count cannot be used.
    if (IsBroken())
    {
        Refuse(user, Crew ? "CrewDeadWarning" : "ItemBroken");
        return false;
    }
    if (IsCrewUnhappy())
    {
        Refuse(user, "CrewUnhappyShort");
        return false;
    }
    if (IsInstalling())
    {
        Refuse(user, "InstallingItemShort");
        return false;
    }
    // 3: items in the loot and stash windows go into the bags.
    if (!UseOnPickup && (Group == InventoryGroupIndex::Loot || Group == InventoryGroupIndex::Stash || Group == kStashBagLast))
    {
        MoveToBagOrWarn(user);
        return false;
    }
    // 5: an unidentified item is identified first.
    if (NeedsIdentification())
    {
        StartIdentify(user);
        return false;
    }
    // 6
    if (user->IsInEscapePod() && !EscapePod && !CanUseInEscapePod)
        return false;
    // 7: equippable items in a bag are equipped.
    if (InCarriedBag(Group) && !IsConsumableType(ItemType))
    {
        TryEquipOrMove(user, true);
        return false;
    }
    // 8
    const bool usable = CanBeUsed || (MightBeAbleToUse && useSkill);
    if ((!usable && !UsedAutomatically) || (MustBeEquippedToUse && Group != InventoryGroupIndex::Equipment))
        return false;
    // 9
    if (!CanBeUsedBy(targetSentient, false, false))
    {
        if (targetSentient == user)
            Refuse(user, "DontMeetRequirements");
        else
            Refuse(targetSentient, "DoesntMeetRequirements");
        return false;
    }
    // 10
    if (ItemTimer != 0)
    {
        if (!user->IsItemReady(ItemTimer))
            return false;
        user->StartItemTimer(ItemTimer, ItemTimerTime);
    }
    // 11: the gains.
    std::vector<GainResult> gains;
    auto gain = [&gains]() -> GainResult& { return gains.emplace_back(); };
    if (MaxHealthGain > 0)
    {
        GainResult& g = gain();
        if (user->GetHealth() < user->GetMaxHealth())
        {
            const int amount = g_random->Range(MinHealthGain, MaxHealthGain);
            user->Heal(int(std::floor(float(amount) * DynamicMult(user, DynamicCharacterStat::ItemHealMult))), user,
                       true);
            g.applied = true;
        }
        else
            g.full = true;
    }
    if (HealthGainPercent > 0.0f)
    {
        GainResult& g = gain();
        if (user->GetHealth() < user->GetMaxHealth())
        {
            const float amount = std::ceil(float(user->GetMaxHealth()) * HealthGainPercent);
            user->Heal(int(std::floor(amount * DynamicMult(user, DynamicCharacterStat::ItemHealMult))), user, true);
            g.applied = true;
        }
        else
            g.full = true;
    }
    if (ArmorPlatingGainPercent > 0.0f)
    {
        GainResult& g = gain();
        const int maxPlating = user->GetStat(CharacterStat::MaxArmorPlating);
        if (user->GetStat(CharacterStat::ArmorPlating) < maxPlating)
        {
            user->RepairArmorPlating(int(std::ceil(float(maxPlating) * ArmorPlatingGainPercent)));
            g.applied = true;
        }
        else
            g.full = true;
    }
    if (FoodGain > 0)
        if (::Covenant* covenant = user->GetCovenant())
        {
            const int amount = UseOnPickup ? FoodGain * StackCount : FoodGain;
            covenant->stats.Add(CovenantStat::Food, amount);
            gain().applied = true;
            user->SendCommandToClient(FormatString("dmg %d \"%s+%d$$FoodPickup$$\"", user->entityId,
                                                   FormatString("%c%c%03d", 94, 102, 6).c_str(), amount));
        }
    if (ShieldsGainPercent > 0.0f)
    {
        GainResult& g = gain();
        const int maxShields = user->GetStat(CharacterStat::MaxShields);
        if (user->GetStat(CharacterStat::Shields) < maxShields)
        {
            const int shields = user->GetStat(CharacterStat::Shields) + int(std::ceil(float(maxShields) * ShieldsGainPercent));
            user->SetStat(CharacterStat::Shields, std::min(shields, maxShields));
            g.applied = true;
        }
        else
            g.full = true;
    }
    const bool powerFull = user->GetStat(CharacterStat::Power) >= user->GetStat(CharacterStat::MaxPower);
    if (MaxPowerGain > 0)
    {
        GainResult& g = gain();
        if (!powerFull)
            AddPowerCapped(user,
                           int(std::floor(float(g_random->Range(MinPowerGain, MaxPowerGain)) *
                                          DynamicMult(user, DynamicCharacterStat::ItemPowerGainMult))),
                           g);
        else
            g.full = true;
    }
    if (PowerGainPercent > 0.0f)
    {
        GainResult& g = gain();
        if (user->GetStat(CharacterStat::Power) < user->GetStat(CharacterStat::MaxPower))
            AddPowerCapped(user,
                           int(std::floor(std::ceil(float(user->GetStat(CharacterStat::MaxPower)) * PowerGainPercent) *
                                          DynamicMult(user, DynamicCharacterStat::ItemPowerGainMult))),
                           g);
        else
            g.full = true;
    }
    // 12: with a full pool and nothing applied the use ends here.
    const bool anyApplied = std::any_of(gains.begin(), gains.end(), [](const GainResult& g) { return g.applied; });
    const bool anyFull = std::any_of(gains.begin(), gains.end(), [](const GainResult& g) { return g.full; });
    if (anyFull && !anyApplied)
        return false;
    if (!StatusEffect.empty())
        targetSentient->AddStatusEffectByName(StatusEffect, user, StatusEffectUseLevel ? std::max(MinLevel, ItemLevel) : 1,
                                              0);
    if (XpReward > 0 && g_gameData)
    {
        const int level = std::max({MinLevel, ItemLevel, g_game ? g_game->GetLevelMonsterLevel(user->position.cell) : 0});
        const float equal = g_gameData->GetLevelDifferenceMult(level, level, false) * 100.0f;
        // Without a factor for equal levels the reward has no scale: none is given.
        if (equal > 0.0f)
            user->AddXp(level, 16, float(XpReward) / equal);
    }
    if (UseStatChanges)
        for (int stat = 0; stat < kStats; ++stat)
        {
            int v = StatChanges.Get(stat);
            if (v == 0)
                continue;
            if (UseOnPickup && StackCount > 0)
                v *= StackCount;
            const long long next = (long long)user->GetStat(stat) + v;
            user->SetStat(stat, int(std::min<long long>(next, kStatCap)));
        }
    if (Disappear)
        user->LeaveAllHateLists();
    // 13
    if (useSkill && !useSkill->Use(target, user, Skill::kStageEffect, true, this))
        return false;
    (void)aim; // a use skill aims at the target or, without one, where its owner aims
    // 15
    if (!UseText.empty() && g_game && !(g_gameData && g_gameData->SendOnlyChatMessages))
    {
        std::string text;
        MakeTextKey(text, UseText, "%s %s", GetDisplayName(true, false).c_str(),
                    g_game->GetSentientDisplayName(user, false, false, false).c_str());
        g_game->SendToAllPlayers(FormatString("msg 4 \"%s\" 1 0 -1 -1", text.c_str()));
    }
    // 17
    if (DamageChanceOnUse > 0.0f && g_random->Chance(DamageChanceOnUse))
        LoseDurability(1, this, user, true, true);
    // 19: consumption.
    if (UseOnPickup)
        return true;
    if (StackCount > 1)
    {
        SetStackCount(StackCount - 1);
        return false;
    }
    return !InfiniteUses;
}

bool Item::MoveFromSlot(InventoryBase& inventory, int target)
{
    const int group = Group;
    const int slot = Slot;
    inventory.ClearSlot(slot, group);
    if (inventory.AddToGroup(this, target, 0, 0, false) == 0)
        return true;
    inventory.SetItem(group, slot, this, false, true); // back where it was
    return false;
}

void Item::MoveToBagOrWarn(Sentient* user)
{
    InventoryBase* inventory = user ? user->GetInventory() : nullptr;
    if (!inventory)
        return;
    const int group = Group;
    const int slot = Slot;
    if (MoveFromSlot(*inventory, InventoryGroupIndex::Bag1))
        return;
    for (int bag = InventoryGroupIndex::Bag1; bag <= InventoryGroupIndex::Bag4; ++bag)
        if (inventory->MergeIntoGroupStacks(this, bag))
        {
            // The whole stack joined stacks in the bag: this object is empty now.
            inventory->ClearSlot(slot, group);
            delete this;
            return;
        }
    Refuse(user, "NoRoomInInventory");
}

void Item::TryEquipOrMove(Sentient* user, bool warn)
{
    InventoryBase* inventory = user ? user->GetInventory() : nullptr;
    if (!inventory)
        return;
    const int target = ItemType == ItemType::Bag ? InventoryGroupIndex::Main : InventoryGroupIndex::Equipment;
    if (MoveFromSlot(*inventory, target) || !warn)
        return;
    bool exclusive = false;
    if (ExclusiveItemGroup != 0)
        for (int s = 0; s < inventory->GetGroupSize(InventoryGroupIndex::Equipment); ++s)
            if (const ItemBase* other = inventory->GetItem(InventoryGroupIndex::Equipment, s))
                exclusive = exclusive || other->ExclusiveItemGroup == ExclusiveItemGroup;
    Refuse(user, exclusive ? "AlreadyUsingExclusiveItemGroup" : "CantMoveItemHere");
}

void Item::StartIdentify(Sentient* user)
{
    if (!user || !g_game)
        return;
    // The identify action itself (its "IdentifyItem" event) runs with the timed actions.
    const float time = g_game->GetIdentifyTime(MinLevel, user->GetStat(CharacterStat::Level));
    user->SendCommandToClient(FormatString("timer %d %f %d", user->entityId, double(time), 2));
}

void Item::FinishIdentify(Sentient* user)
{
    (void)user; // the extra enchantment on identification joins with the enhancement services
    Identified = true;
}
