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
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/covenants/Covenant.h"
#include "server/entities/Sentient.h"
#include "server/entities/Skill.h"
#include "server/entities/SkillList.h"
#include "server/player/Player.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kRefusalType = 5;        // every refusal of the use path
constexpr int kStatCap = 2000000000;   // stat changes by use stop here
constexpr int kStashBagLast = 28;      // the last window group a use moves into the bags
constexpr float kUseEffectSeconds = 5.0f; // a "UseEffectName" without its own time
constexpr int kGuardRings = 4;            // a summoned guard stands this many cells from its caller at most
constexpr int kGuardSolidType = 5;
// Hints for the players near a use: cured by a health item (a strong one adds the second), cured by
// anything else, poisoned by a mana item or by anything else; a potion that raised zombie resistance.
constexpr int kFlagCuredByHealthItem = 85;
constexpr int kFlagCuredByStrongHealthItem = 86;
constexpr int kFlagCuredByOtherItem = 87;
constexpr int kFlagPoisonedByManaItem = 88;
constexpr int kFlagPoisonedByOtherItem = 89;
constexpr int kFlagZombieResistancePotion = 100;
constexpr int kStrongCureItemLevel = 2;
constexpr int kTimerCreateGate = 7;
constexpr int kInfectedStage = 1; // the state-flag kinds of the infection: 1 infected, 2 second stage

void SetFlagNear(const Sentient& user, int flag)
{
    if (g_game)
        g_game->SetPlayerFlagNear(&user, flag);
}

// The second-stage flag counts only on top of the first: flag 2 alone still gives 0. Use compares
// the result for equality, so an item meant for stage 1 does not poison a user in stage 2.
int InfectionStage(const Sentient& s)
{
    if (!s.HasStateFlag(kInfectedStage))
        return 0;
    return s.HasStateFlag(2) ? 2 : 1;
}

void Refuse(Sentient* user, const std::string& key)
{
    if (g_game)
        g_game->SendMsgToPlayer(kTextKeyMarker + key + kTextKeyMarker, kRefusalType, PlayerCast<Player>(user),
                                true);
}

float DynamicMult(const Sentient* user, int kind)
{
    return user->GetDynamicStatValue(kind, nullptr, nullptr);
}

// In Use, group 28 gets this far only with UseOnPickup, because step 3 has already moved the other
// items out of it.
bool InCarriedBag(int group)
{
    return (group >= InventoryGroupIndex::Bag1 && group <= InventoryGroupIndex::Bag4) ||
           (group >= InventoryGroupIndex::StashBag1 && group <= kStashBagLast);
}

// A type that is not listed here cannot be used from a carried bag: Use tries to equip it instead.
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

// The caller must have checked that the pool is not full, since this reports the gain as applied
// in each case. With 90 of 100 power, a gain of 30 ends at 100.
void AddPowerCapped(Sentient* user, int amount, GainResult& result)
{
    const int maxPower = user->GetStat(CharacterStat::MaxPower);
    user->SetStat(CharacterStat::Power, std::min(user->GetStat(CharacterStat::Power) + amount, maxPower));
    result.applied = true;
}
} // namespace

// True tells the caller that the item is used up. False covers a refusal, a move and a use that
// leaves the item in place. After a move the object may already be gone, because MoveToBagOrWarn
// deletes it when its stack merges into others, so false does not promise that the pointer is
// still valid.
bool Item::Use(Sentient* user, Entity* target, const void* aim)
{
    if (!user)
        return false;
    // A target that is not a sentient is replaced by the user. The requirements of step 9 and the
    // status effect go by this pointer, while the gains of step 11 go to the user whatever the
    // target is.
    auto* targetSentient = SentientCast<Sentient>(target);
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
        // UseOnPickup items stay out of this because they are used where they are. The call may
        // delete this object, so no member may be read after it.
        MoveToBagOrWarn(user);
        return false;
    }
    // 4: technology is knowledge for the world, not a thing to hold.
    if (ItemType == ItemType::Technology)
        return g_game && g_game->OnTechnologyItemUsed(user, this);
    // 5: an unidentified item is identified first.
    if (NeedsIdentification())
    {
        // This only starts the identification. The use itself ends here, and the item has to be
        // used again once FinishIdentify has set its flag.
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
    // UsedAutomatically lets through an item that cannot be used by hand, but it does not lift
    // MustBeEquippedToUse: such an item still has to sit in the equipment group.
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
        // The timer starts before the gains are tried, so a use that step 12 ends because of a
        // full pool has spent it all the same.
        if (!user->IsItemReady(ItemTimer))
            return false;
        user->StartItemTimer(ItemTimer, ItemTimerTime);
    }
    // 11: the gains.
    std::vector<GainResult> gains;
    // The returned reference lasts only until the next gain(), which may move the vector's
    // storage. Each block therefore finishes with its own entry before another is added.
    auto gain = [&gains]() -> GainResult& { return gains.emplace_back(); };
    if (MaxHealthGain > 0)
    {
        GainResult& g = gain();
        if (user->GetHealth() < user->GetMaxHealth())
        {
            const int amount = g_random->Range(MinHealthGain, MaxHealthGain);
            // The multiplier acts on the rolled amount and the product is rounded down: a roll of
            // 45 at 1.5 is 67.5 and heals 67.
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
            // The percentage is a fraction of the maximum and is rounded up before the multiplier,
            // then down after it. With 210 maximum health and 0.25 the share is 52.5, so 53; at a
            // multiplier of 1.5 that is 79.5, so 79 is healed.
            const float amount = std::ceil(float(user->GetMaxHealth()) * HealthGainPercent);
            user->Heal(int(std::floor(amount * DynamicMult(user, DynamicCharacterStat::ItemHealMult))), user, true);
            g.applied = true;
        }
        else
            g.full = true;
    }
    // Plating and shields take no dynamic item multiplier here, unlike health and power.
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
            // A pick-up is consumed as a whole stack in step 19, so it pays for all units at once:
            // a FoodGain of 5 with a stack of 4 adds 20. Without a covenant no gain is recorded,
            // so food alone cannot count as a full pool.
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
            // With a maximum of 150 and 0.25 the share is 37.5, rounded up to 38; from 130 shields
            // that makes 168, which the min below cuts to 150.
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
    // Power is read afresh instead of using powerFull, because the flat gain above may just have
    // filled the pool. This entry is then marked full, but the applied one before it keeps step 12
    // from ending the use.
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
    if (ZombieInfectionHealChance > 0.0f && user->HasStateFlag(kInfectedStage))
    {
        user->HealInfection(ItemLevel, ZombieInfectionHealChance);
        // The attempt itself counts as applied, whether or not the infection goes away. The flag
        // is read again below to tell a cure from a failed try.
        gain().applied = true;
        if (!user->HasStateFlag(kInfectedStage))
        {
            const bool healthItem = ItemRequirement == ::ItemRequirement::Health;
            SetFlagNear(*user, healthItem ? kFlagCuredByHealthItem : kFlagCuredByOtherItem);
            if (healthItem && ItemLevel >= kStrongCureItemLevel)
                SetFlagNear(*user, kFlagCuredByStrongHealthItem);
        }
    }
    // The stage is read after the healing above: an item that has just cured the user finds stage
    // 0 here and does not poison.
    if (PoisonsInfectedStage > 0 && InfectionStage(*user) == PoisonsInfectedStage)
    {
        user->AddStatusEffectByName("StatusEffectZombieInfectedPoison", user, ItemLevel, 0);
        gain().applied = true;
        SetFlagNear(*user, ItemRequirement == ::ItemRequirement::Mana ? kFlagPoisonedByManaItem
                                                                         : kFlagPoisonedByOtherItem);
    }
    // 12: with a full pool and nothing applied the use ends here.
    const bool anyApplied = std::any_of(gains.begin(), gains.end(), [](const GainResult& g) { return g.applied; });
    const bool anyFull = std::any_of(gains.begin(), gains.end(), [](const GainResult& g) { return g.full; });
    // One applied gain outweighs full pools: an item for health and power still works at full
    // health if power is missing. An item without any gains has neither mark and goes on too.
    // Ending here leaves the stack as it was.
    if (anyFull && !anyApplied)
        return false;
    if (!StatusEffect.empty())
    {
        // Taken before the effect is added, so that the comparison below sets the flag only when
        // the resistance has really risen.
        const int resistance = user->GetStat(CharacterStat::ResistanceZombie);
        targetSentient->AddStatusEffectByName(StatusEffect, user, StatusEffectUseLevel ? std::max(MinLevel, ItemLevel) : 1,
                                              0);
        if (ItemType == ItemType::Potion && user->GetStat(CharacterStat::ResistanceZombie) > resistance)
            if (auto* player = PlayerCast<Player>(user))
                player->SetPlayerFlag(kFlagZombieResistancePotion, true);
    }
    if (TeleportHome)
    {
        if (user->HasHome())
            user->StartTimedEvent("CreateGate", kTimerCreateGate, g_gameData ? g_gameData->CreateGateTime : 0.0f);
        // With or without a home the use stops here and does not ask for the item to be consumed;
        // the use skill, wear and OnItemUsed are not reached.
        return false;
    }
    // A beacon calls its covenant each time its timer allows: it is kept.
    if (Beacon)
    {
        if (g_game)
            g_game->PlaceBeacon(Covenant, user, user->position);
        return false;
    }
    if (XpReward > 0 && g_gameData)
    {
        const int level = std::max({MinLevel, ItemLevel, g_game ? g_game->GetLevelMonsterLevel(user->position.cell) : 0});
        // The reward is divided by the equal-level factor in percent: an XpReward of 250 with a
        // factor of 1.0 is passed on as 2.5. The level is the highest of the item's two levels and
        // that of the monsters where the user stands.
        const float equal = g_gameData->GetLevelDifferenceMult(level, level, false) * 100.0f;
        // Without a factor for equal levels the reward has no scale: none is given.
        if (equal > 0.0f)
            user->AddXp(level, 16, float(XpReward) / equal);
    }
    // The result of StartItemQuest becomes the result of the use, so it decides whether the item
    // is spent; the steps below do not run for these items.
    if (ItemType == ItemType::QuestStart)
        return g_game && g_game->StartItemQuest(this, user);
    if (!UseEffectName.empty())
        Entity::SpawnTimedAttachment(user, UseEffectName, "origin", UseEffectTime > 0.0f ? UseEffectTime : kUseEffectSeconds);
    if (UseStatChanges)
        for (int stat = 0; stat < kStats; ++stat)
        {
            int v = StatChanges.Get(stat);
            if (v == 0)
                continue;
            // As with food, a picked-up stack is consumed whole: a change of 2 with a stack of 3
            // becomes 6. A count of 0 leaves the change as it is instead of wiping it out.
            if (UseOnPickup && StackCount > 0)
                v *= StackCount;
            if (stat == CharacterStat::Score)
            {
                const int score = int(std::floor(float(v) * DynamicMult(user, DynamicCharacterStat::ScoreItemMult)));
                user->SetStat(stat, int(std::min<long long>((long long)user->GetStat(stat) + score, kStatCap)));
                // The other players' share is based on the scaled score, not on what the cap left
                // of it for the user.
                if (g_game)
                    g_game->AddScoreToOtherPlayers(user, score);
                user->SendCommandToClient(FormatString("dmg %d %s+%d$$ScorePrint$$", user->entityId,
                                                       FormatString("%c%c%03d", 94, 102, 6).c_str(), score));
                continue;
            }
            // The sum is made in 64 bits so that it cannot overflow before it is capped:
            // 1999999990 plus 50 is stored as 2000000000. Only the upper end is limited here.
            const long long next = (long long)user->GetStat(stat) + v;
            user->SetStat(stat, int(std::min<long long>(next, kStatCap)));
            // The skill list does not see a change made through SetStat here, so it is told when
            // one of the skill stats was touched.
            if (stat >= CharacterStat::Skill1 && stat <= CharacterStat::Skill80 && user->skills)
                user->skills->MarkChanged();
        }
    if (Disappear)
        user->LeaveAllHateLists();
    // 13
    if (useSkill && !useSkill->Use(target, user, Skill::kStageEffect, true, this))
        return false;
    (void)aim; // a use skill aims at the target or, without one, where its owner aims
    // 14
    if (IsGuardItem())
        UseGuard(user);
    // A use skill that fails has returned before this line, so the guard, the wear, OnItemUsed and
    // the consumption follow only a successful one.
    if (target && target != user && g_game)
        g_game->OnItemUsedOn(this, user, target);
    // 15
    if (!UseText.empty() && g_game && !(g_gameData && g_gameData->SendOnlyChatMessages))
    {
        std::string text;
        MakeTextKey(text, UseText, "%s %s", GetDisplayName(true, false).c_str(),
                    g_game->GetSentientDisplayName(user, false, false, false).c_str());
        g_game->SendToAllPlayers(FormatString("msg 4 \"%s\" 1 0 -1 -1", text.c_str()));
    }
    // 16
    if (ZombieKnowledge > 0)
        SetFlagNear(*user, ZombieKnowledge);
    // 17
    if (DamageChanceOnUse > 0.0f && g_random->Chance(DamageChanceOnUse))
        LoseDurability(1, this, user, true, true);
    // 18
    user->OnItemUsed(this);
    // 19: consumption.
    if (UseOnPickup)
        return true;
    // One unit is spent per use: a stack of 3 becomes 2 and false keeps the object. The last unit
    // is not removed here; true leaves that to the caller, unless the item has InfiniteUses.
    if (StackCount > 1)
    {
        SetStackCount(StackCount - 1);
        return false;
    }
    return !InfiniteUses;
}

bool Item::MoveFromSlot(InventoryBase& inventory, int target)
{
    // The old place is noted before the calls below can change Group and Slot, since the way back
    // depends on it.
    const int group = Group;
    const int slot = Slot;
    // The slot is emptied first so that the item is never held in two places. AddToGroup reports
    // success with 0; on any other result the item is put back.
    inventory.ClearSlot(slot, group);
    if (inventory.AddToGroup(this, target, 0, 0, false) == 0)
        return true;
    inventory.SetItem(group, slot, this, false, true); // back where it was
    return false;
}

// Tries a place of its own in the bags first, then joining stacks in Bag1 to Bag4, and warns only
// when both fail.
void Item::MoveToBagOrWarn(Sentient* user)
{
    InventoryBase* inventory = user ? user->GetInventory() : nullptr;
    if (!inventory)
        return;
    // Kept for the merge below, which has to clear the slot the item came from.
    const int group = Group;
    const int slot = Slot;
    if (MoveFromSlot(*inventory, InventoryGroupIndex::Bag1))
        return;
    for (int bag = InventoryGroupIndex::Bag1; bag <= InventoryGroupIndex::Bag4; ++bag)
        if (inventory->MergeIntoGroupStacks(this, bag))
        {
            // The whole stack joined stacks in the bag: this object is empty now.
            inventory->ClearSlot(slot, group);
            // The slot was cleared first, so the inventory holds no pointer to the freed object.
            // Nothing may touch a member after this.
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
    // Without warn a failed move ends silently, with the item back in its old slot.
    if (MoveFromSlot(*inventory, target) || !warn)
        return;
    // This search only picks the message; the move has already failed. Exclusive group 0 means the
    // item belongs to none, so the equipment is not searched.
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
    // The duration comes from the item's MinLevel and the user's level.
    user->StartIdentify(this, g_game->GetIdentifyTime(MinLevel, user->GetStat(CharacterStat::Level)));
}

void Item::FinishIdentify(Sentient* user)
{
    (void)user;
    const float chance = g_gameData ? g_gameData->ItemIdentifyExtraModifierChance : 0.0f;
    // With a chance of 0.1 a roll of 0.05 adds a modifier and a roll of 0.1 does not. Without game
    // data the chance is 0 and nothing is rolled.
    if (chance > 0.0f && g_random && g_random->Float() < chance)
        if (DatabaseEntry* modifier = PickRandomModifier(this))
            AddEnchantment(modifier, this, user, true);
    // Set whatever the roll gave, and also when no modifier could be picked.
    Identified = true;
}

void Item::UseGuard(Sentient* user)
{
    if (!user || !g_game || !g_spawnSystem || !g_gameData || !BoundEntry)
        return;
    // The guard is found through the name of the item's own entry, so the monster type must carry
    // the same name; otherwise nothing is summoned.
    MonsterType* type = g_gameData->FindMonsterType(BoundEntry->Name());
    if (!type)
        return;
    Actor* guard = g_spawnSystem->CreateMonster(type, 0, type->GetMinLevel(false), 1, false, true, -1, nullptr);
    if (!guard)
        return;
    WorldPos2 place;
    if (!g_game->FindValidPosition(user->position, kGuardRings, place, guard, false, false, false, 0))
    {
        // Until AddEntity has accepted the guard it belongs to this method, so both failure paths
        // delete it.
        delete guard;
        return;
    }
    // Position, destination and guard post are all set to the found cell before the guard enters
    // the game, so it starts at rest there.
    guard->position = place;
    guard->destination = place;
    guard->SetGuardPosition(place);
    if (g_game->AddEntity(guard, 0, true) < 0)
    {
        delete guard;
        return;
    }
    guard->RemoveGargoyleForms();
    guard->dontSave = true;
    guard->RemoveGargoyleForms();
    guard->solidType = kGuardSolidType;
    // A guard whose archetype has a HideChance of 0.4 is shown even if it was created hidden; at
    // 1.0 or more the flag is left alone.
    if (guard->archetype && guard->archetype->HideChance < 1.0f)
        guard->flags &= ~EntityBase::kFlagHidden;
    // The guard is tied to the user only once it is in the game, so the failure paths above leave
    // no deleted follower behind.
    Sentient::AttachFollower(guard, user, -1, false);
    guard->AddStatusEffectByName("StatusEffectPlayerSummonedDemon", user, 1, 0);
}
