// Wear, breaking, repair and crew morale of server items.
#include "server/entities/Item.h"

#include "core/Random.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "server/Game.h"
#include "server/entities/Sentient.h"
#include "server/player/Player.h"

#include <algorithm>

namespace
{
// Takes durability off items, breaks them at zero, refills them and moves the mood of crew items.
// The hit, spell, hard miss and when-hit methods each work out a chance and pass it to
// WearFromEvent, while LoseDurability takes a given amount. Both end in Break when nothing is
// left, and both turn wear on a crew item into a loss of happiness through ChangeCrewHappiness.
// The holder's stats are recalculated where an item breaks, returns from broken, or its crew turns
// unhappy or leaves.
constexpr float kBreakSoundRange = 100.0f;

bool UsesDurability() { return g_gameData && g_gameData->UseDurability; }

bool CanWear(const Item* item)
{
    // An item already at zero can't wear further, which also keeps the wear methods from running
    // Break a second time.
    return UsesDurability() && item->HasDurability() && item->Durability > 0 && !item->Unbreakable;
}

bool MeetsRequirements(const Item* item, const EntityBase* holder)
{
    // Without a holder the requirements count as met, so wear isn't doubled.
    return !holder || item->CanBeUsedBy(holder, true, false);
}

void SendToHolder(EntityBase* holder, const std::string& key, const std::string& name, int type)
{
    if (!g_game || (g_gameData && g_gameData->SendOnlyChatMessages))
        return;
    if (auto* player = PlayerCast<Player>(holder))
    {
        std::string text;
        MakeTextKey(text, key, "%s", name.c_str());
        g_game->SendMsgToPlayer(text, type, player, true);
    }
}

void Recalculate(EntityBase* holder)
{
    if (auto* sentient = SentientCast<Sentient>(holder))
        sentient->RecalculateStats(false);
}
} // namespace

// Expects a non-null item. A holder that isn't a Sentient gets no sound, message or recalculation,
// but the item is still set to zero.
void Item::Break(Item* item, EntityBase* holder)
{
    // Set first, so that the stat recalculations below already see the item as broken.
    item->Durability = 0;
    if (item->Crew && g_gameData)
        ChangeCrewHappiness(item, g_gameData->CrewHappinessChangeKilled, holder);
    auto* sentient = SentientCast<Sentient>(holder);
    if (!sentient)
        return;
    sentient->RecalculateStats(false);
    const bool relic = item->ItemType == ItemType::Relic;
    sentient->PlaySound(item->Crew ? "Sounds/Items/crewDeath.ogg" : "Sounds/Items/itemBroke.ogg", kBreakSoundRange,
                        1.0f);
    SendToHolder(holder, item->Crew ? "CrewDied" : relic ? "ItemRanOut" : "ItemBroke", item->GetDisplayName(true, false),
                 4);
    if (g_gameData)
        sentient->SendCommandToClient(FormatString("shake %.1f %.1f", double(g_gameData->SpecialHitScreenShakeStrength),
                                                   double(g_gameData->SpecialHitScreenShakeTime)));
}

// Returns the part of the amount the item did not absorb. An item that can't wear hands the whole
// amount back.
int Item::LoseDurability(int amount, Item* item, EntityBase* holder, bool skipIfSkillActive, bool mayBreak)
{
    if (amount == 0 || !item)
        return 0;
    if ((skipIfSkillActive && item->IsUseSkillActive()) || !CanWear(item))
        return amount;
    int result = 0;
    int& c = item->Durability;
    if (amount < c)
    {
        // Unmet requirements double the wear: 4 points on an item with 6 left take it to 0, since
        // 6 - 8 is cut off there. The return value is still 0, as the stated amount was absorbed.
        c -= MeetsRequirements(item, holder) ? amount : 2 * amount;
        c = std::max(c, 0);
    }
    else
    {
        // With 3 points left, an amount of 5 empties the item and returns 2.
        result = amount - c;
        c = 0;
    }
    if (c <= 0 && !mayBreak)
    {
        // One point is given back to the item and added to the remainder: in the case of 5 against
        // 3, the item keeps 1 and the result is 3.
        ++result;
        c = 1;
    }
    // Mood falls by the absorbed share of the maximum. This comes before Break, which takes off a
    // further amount for a crew that dies.
    if (item->Crew && g_gameData && item->MaxDurability > 0)
        ChangeCrewHappiness(item,
                            float(amount - result) / float(item->MaxDurability) * g_gameData->CrewHappinessChangeDamage,
                            holder);
    if (c <= 0)
        Break(item, holder);
    return result;
}

// Takes one point, or two when the holder doesn't meet the requirements, if the chance comes up.
// An item whose use skill is active is spared.
void Item::WearFromEvent(float chance, EntityBase* holder)
{
    if (chance <= 0.0f || !g_random->Chance(chance) || IsUseSkillActive() || !CanWear(this))
        return;
    const int loss = MeetsRequirements(this, holder) ? 1 : 2;
    const int before = Durability;
    Durability = std::max(Durability - loss, 0);
    // Uses the points really lost: a double loss on an item with 1 left counts as 1.
    if (Crew && g_gameData && MaxDurability > 0)
        ChangeCrewHappiness(this, float(before - Durability) / float(MaxDurability) * g_gameData->CrewHappinessChangeDamage,
                            holder);
    if (Durability <= 0)
        Break(this, holder);
}

void Item::LoseDurabilityOnHit(EntityBase* holder, Item* item, EntityBase* owner, const Entity* target)
{
    if (!item)
        return;
    float chance = item->DamageChanceOnHit;
    // Bows keep their plain chance, whatever the target's multiplier. Without a target the chance
    // is unchanged too.
    if (target && item->ItemRequirement != ItemRequirement::WeaponBow)
        chance *= target->GetHitDurabilityMult();
    // The owner's requirements and stats count when there is one; the holder is the fallback.
    item->WearFromEvent(chance, owner ? owner : holder);
}

void Item::LoseDurabilityOnSpell(Item* item, EntityBase* holder)
{
    if (item)
        item->WearFromEvent(item->DamageChanceOnSpell, holder);
}

void Item::LoseDurabilityOnHardMiss(int kind, Item* item, EntityBase* holder)
{
    if (item && kind >= 1 && kind <= 3)
        item->WearFromEvent(item->DamageChanceOnHardMiss, holder);
}

void Item::LoseDurabilityWhenHit(EntityBase* holder, Item* item, EntityBase* owner, const Entity* attacker,
                            bool special1, bool special2, bool special3)
{
    if (!item)
        return;
    // One special flag is enough to swap in the special chance; several don't add up.
    float chance = special1 || special2 || special3 ? item->DamageChanceWhenSpecialHit : item->DamageChanceWhenHit;
    if (attacker)
        chance *= attacker->GetHitOtherDurabilityMult();
    item->WearFromEvent(chance, owner ? owner : holder);
}

void Item::RepairFully(Item* item, EntityBase* holder)
{
    if (!item || !item->IsRepairable())
        return;
    const bool wasBroken = item->IsBroken();
    const int before = item->Durability;
    item->Durability = item->GetMaxDurability();
    // A plain refill doesn't touch the stats. They need a recalculation when the item was broken,
    // or when its durability is tied to a stat and has changed.
    if (wasBroken || (before != item->Durability && item->DurabilityTiedToStat != CharacterStat::None))
        Recalculate(holder);
}

void Item::UpdateMaxDurability(Item* item, EntityBase* holder)
{
    if (!item || !item->IsRepairable())
        return;
    const bool wasBroken = item->IsBroken();
    const int before = item->Durability;
    item->Durability = item->GetMaxDurability();
    // Any change of durability is enough here, unlike in RepairFully.
    if (wasBroken || before != item->Durability)
        Recalculate(holder);
}

// Returns the change that really took place, after race multipliers and limits. A crew at or below
// the leaving level no longer reacts, and without a holder nothing happens.
float Item::ChangeCrewHappiness(Item* item, float change, EntityBase* holder)
{
    const GameData* d = g_gameData;
    if (!item || !item->Crew || !holder || !d || item->CrewHappiness <= d->CrewLeavesLevel)
        return 0.0f;
    const bool sameRace = IsCrewOfHoldersRace(holder, item);
    const float before = item->CrewHappiness;
    const bool wasUnhappy = item->IsCrewUnhappy();
    // The rising branch neither sends a message nor recalculates stats, so a caller that may lift
    // a crew out of unhappiness must do that itself, as PayCrew does.
    if (change >= 0.0f)
    {
        if (sameRace)
            change *= d->CrewSameRaceHappyMult;
        item->CrewHappiness = std::min(before + change, d->CrewHappinessMax);
        return item->CrewHappiness - before;
    }
    if (sameRace)
        change *= d->CrewSameRaceUnhappyMult;
    item->CrewHappiness = before + change;
    const std::string name = item->GetDisplayName(true, false);
    if (item->CrewHappiness <= d->CrewLeavesLevel)
    {
        // With a leaving level of 10 and a minimum of 0, a crew at 12 that loses 5 would be at 7;
        // it leaves, is set to 0, and the method returns -12.
        item->CrewHappiness = d->CrewHappinessMin;
        SendToHolder(holder, "CrewLeft", name, 2);
        if (auto* sentient = SentientCast<Sentient>(holder))
            sentient->OnCrewLeft(item);
        Recalculate(holder);
    }
    else if (!wasUnhappy && item->IsCrewUnhappy())
    {
        SendToHolder(holder, "CrewUnhappy", name, 2);
        Recalculate(holder);
    }
    return item->CrewHappiness - before;
}

void Item::PayCrew(Item* item, EntityBase* holder)
{
    const GameData* d = g_gameData;
    if (!item || !item->Crew || !d)
        return;
    const float h = item->CrewHappiness;
    const float s = d->CrewHappinessStart;
    // Equal ends of a half of the scale leave no room to place h in: pay at the start factor.
    float factor = d->CrewHappinessPayMultAtStart;
    // The factor moves in a straight line from the start value towards the one for the nearer end.
    // With a start of 50, a maximum of 100 and factors of 1 and 0.5, happiness 75 gives 1 + 0.5 *
    // -0.5 = 0.75.
    if (h >= s && d->CrewHappinessMax != s)
        factor += (h - s) / (d->CrewHappinessMax - s) * (d->CrewHappinessPayMultAtMax - factor);
    else if (h < s && s != d->CrewHappinessMin)
        factor += (s - h) / (s - d->CrewHappinessMin) * (d->CrewHappinessPayMultAtMin - factor);
    // Read before the pay, because afterwards the old state is gone.
    const bool wasUnhappy = item->IsCrewUnhappy();
    ChangeCrewHappiness(item, d->CrewHappinessChangePaid * factor, holder);
    if (wasUnhappy && !item->IsCrewUnhappy())
        Recalculate(holder);
}

void Item::OnRaceRelationChange(const DatabaseEntry* covenant, EntityBase* holder, Item* item, float change)
{
    if (!item || !item->Crew || !g_gameData || item->Covenant != covenant)
        return;
    // The sign picks the multiplier. ChangeCrewHappiness may then apply its own same-race
    // multiplier on top.
    change *= change >= 0.0f ? g_gameData->CrewHappinessPositiveRaceRelationsMult
                             : g_gameData->CrewHappinessNegativeRaceRelationsMult;
    ChangeCrewHappiness(item, change, holder);
}

bool Item::CanDefendWith(const Item* item, int kind)
{
    // Must come first: the item is dereferenced below once Counts has accepted it.
    if (!Counts(item))
        return false;
    // A shield serves kinds 1 and 3 but not 2; a weapon serves all three.
    if (item->ItemRequirement == ItemRequirement::Shield)
        return kind == 1 || kind == 3;
    return item->IsWeapon() && kind >= 1 && kind <= 3;
}
