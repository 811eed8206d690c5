// What the player gives NPCs and covenants: donations (one of which feeds the lottery), covenant
// food for a member, a gift from one member to another, a gamble with a covenant and its special item.
#include "server/player/Player.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/Random.h"
#include "core/TextKeys.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/Money.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/covenants/RelationshipRecord.h"
#include "server/creatures/Actor.h"
#include "server/entities/Inventory.h"
#include "server/entities/Item.h"
#include "server/player/PlayerGeneratedItems.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kRefusal = 5;
constexpr int kInformation = 2;
constexpr int kNews = 4;
constexpr int kAvatarNpcType = 14;   // NpcType Avatar: its donations feed the lottery
constexpr int kFullNpcFood = 10;     // an NPC with this many rations takes no more
constexpr float kGambleSoundRange = 100.0f;

// Without a running game the refusal is dropped; the callers return either way.
void Refuse(const Player* player, const char* text)
{
    if (g_game)
        g_game->SendMsgToPlayer(text, kRefusal, player, true);
}

void Tell(const Player* player, const std::string& text, bool log)
{
    if (g_game)
        g_game->SendMsgToPlayer(text, kInformation, player, log);
}

// Gives 0 without game data, a case CovenantGamble rules out before it asks.
int MaxMoney()
{
    return g_gameData ? g_gameData->MaxMoney : 0;
}
} // namespace

Covenant* Player::GetDealingCovenant() const
{
    // A covenant set explicitly wins over that of the entity being talked to. Gambling and the
    // special item deal with this one, while food and gifts go by the player's own covenant.
    if (interactionCovenant)
        return interactionCovenant;
    const Entity* target = GetInteractionTarget();
    return target ? target->GetCovenant() : nullptr;
}

void Player::DonateToNpc(Actor* npc)
{
    if (!npc || !npc->IsNpc() || npc->IsDead() || !g_gameData)
        return;
    // The NPC's level sets the amount, not the player's; the player cannot choose it.
    const int cost = g_gameData->GetDonationValue(npc->GetStat(CharacterStat::Level));
    if (GetStat(CharacterStat::Money) < cost)
    {
        Refuse(this, "$$CantAffordDonation$$");
        return;
    }
    Charge(cost, nullptr);
    // The money arrives before the announcement below, so the total shown there includes this
    // donation: 50 given to an NPC holding 500 is announced as 50 and 550.
    npc->AddMoney(cost);
    if (npc->archetype && npc->archetype->NpcType == kAvatarNpcType && g_game && !g_gameData->SendOnlyChatMessages)
        g_game->SendMsg(kNews,
                        LIFESTONE_TEXT_KEY("LotteryIncreased", "%s %s", FormatMoney(cost, false).c_str(),
                                           FormatMoney(npc->GetStat(CharacterStat::Money), false).c_str()),
                        false, 0, -1, -1);
    npc->OnHelpedByPlayer(this);
    if (g_game)
        g_game->OnNpcDonation(npc, this);
    PublishStats();
}

void Player::GiveFoodToNpc(Actor* npc)
{
    Covenant* covenant = GetCovenant();
    // Only NPCs of the player's own covenant can be fed, since the food comes out of that
    // covenant's store.
    if (!npc || !npc->IsNpc() || !covenant || npc->GetCovenant() != covenant || !g_gameData)
        return;
    if (covenant->stats.Get(CovenantStat::Food) <= 0)
    {
        Refuse(this, "$$NotEnoughFood$$");
        return;
    }
    // An NPC with nine rations accepts one more and then holds the full ten; the next is refused
    // before the store is touched.
    if (npc->GetStat(CharacterStat::Food) >= kFullNpcFood)
    {
        Refuse(this, "$$NpcTooMuchFood$$");
        return;
    }
    // One ration moves from the store to the NPC, so both lines belong together: with just one of
    // them food would appear or vanish.
    covenant->stats.Add(CovenantStat::Food, -1);
    npc->stats.Add(CharacterStat::Food, 1);
    npc->ChangeHappiness(g_gameData->HappinessChangeEatExtraRation, 0, 0);
    npc->OnHelpedByPlayer(this);
}

void Player::SendNpcGift(int group, int slot, int giverSlot, int receiverSlot)
{
    auto* item = ItemCast<Item>(GetItem(group, slot));
    Covenant* covenant = GetCovenant();
    // Giver and receiver are both members of the player's covenant, named by their member slots.
    // The player supplies the item, and the receiver's opinion of the giver is what changes.
    Actor* giver = covenant ? covenant->GetMemberSlotEntity(giverSlot) : nullptr;
    Actor* receiver = covenant ? covenant->GetMemberSlotEntity(receiverSlot) : nullptr;
    if (!item || !giver || !receiver || giver == receiver || IsReadOnlyGroup(group) || !g_gameData)
        return;
    float share = 1.0f;
    // The level factor is rounded to two decimals, 0.847 becoming 0.85. An item that ignores
    // levels keeps the full share of 1.
    if (!item->GiftIgnoreLevel)
        share = std::round(g_gameData->GetLevelDifferenceMult(DatabaseEntry::GetInt(item->GetEntry(), "ItemLevel"),
                                                              receiver->GetEffectiveLevel(), false) *
                           100.0f) /
                100.0f;
    // A worn gift counts for what is left of it.
    const int fullDurability = item->GetMaxDurability();
    // Items without durability keep their share, which also avoids a division by zero. The casts
    // keep the fraction: 30 of 40 is 0.75, turning a share of 0.85 into 0.6375.
    if (fullDurability > 0)
        share *= float(item->Durability) / float(fullDurability);
    float change = 0.0f;
    if (RelationshipRecord* record = GetRelationshipRecord(receiver, giver, true))
    {
        // The change is measured from the opinion before and after, so the message reports what
        // really moved even if ApplyChange does not apply the full amount.
        const float before = record->opinion;
        record->ApplyChange(item->GiftReputationChange * share);
        change = record->opinion - before;
    }
    // Happiness changes even when there is no relationship record.
    receiver->ChangeHappiness(item->GiftHappinessChange * share, 0, 0);
    // The name has to be read before the next line deletes the item, as the message still needs
    // it.
    const std::string itemName = item->GetDisplayName(false, false);
    inventory->GetGroup(group)->DeleteItem(slot);
    Tell(this,
         LIFESTONE_TEXT_KEY("NpcGiftGiven", "%s %s %s %.1f", giver->GetDisplayName(false, false).c_str(),
                            receiver->GetDisplayName(false, false).c_str(),
                            itemName.c_str(), double(change)),
         false);
    PublishStats();
}

void Player::CovenantGamble()
{
    Covenant* covenant = GetDealingCovenant();
    if (!covenant || !covenant->CanGamble() || !g_gameData || !g_random)
        return;
    const GameData& data = *g_gameData;
    const int price = data.GetGamblePrice(GetEffectiveLevel());
    if (GetStat(CharacterStat::Money) < price)
    {
        Refuse(this, "$$NotEnoughMoney$$");
        return;
    }
    // The stake is paid before the draw and is not returned with a win: at a price of 100, a
    // multiplier of 2 pays 200 and leaves a gain of 100.
    Charge(price, nullptr);
    // The qualified call runs CovenantBase's own AddMoney, even if the covenant's class overrides
    // it.
    covenant->CovenantBase::AddMoney(price);
    const auto win = [&](float mult) {
        // Rounds halves up: a price of 25 at a multiplier of 1.5 gives 37.5, paid as 38.
        const int amount = int(std::floor(float(price) * mult + 0.5f));
        // The sum is formed in 64 bits, so a full purse plus a large win cannot overflow before it
        // is capped at the limit.
        stats.Set(CharacterStat::Money, int(std::min<long long>((long long)GetStat(CharacterStat::Money) + amount, MaxMoney())));
        // The house pays even when that leaves it in debt, down to the purse's limit.
        Covenant::RemoveMoney(nullptr, covenant, amount, -MaxMoney());
        return amount;
    };
    if (g_random->Chance(data.GambleBigWinChance, 0))
    {
        const int amount = win(data.GambleBigWinMult);
        Tell(this, LIFESTONE_TEXT_KEY("CovenantGambleWonBig", "%s", FormatMoney(amount, false).c_str()), true);
        PlaySound("Sounds/GameChanger.ogg", kGambleSoundRange, 1.0f);
    }
    else if (g_random->Chance(data.GambleSmallWinChance, 0))
    {
        const int amount = win(data.GambleSmallWinMult);
        Tell(this, LIFESTONE_TEXT_KEY("CovenantGambleWonSmall", "%s", FormatMoney(amount, false).c_str()), false);
        PlaySound("Sounds/gamblingSuccess.ogg", kGambleSoundRange, 1.0f);
    }
    else
        PlaySound("Sounds/gamblingFailure.ogg", kGambleSoundRange, 1.0f);
    PublishStats();
}

void Player::BuyCovenantSpecialItem()
{
    Covenant* covenant = GetDealingCovenant();
    // A missing covenant, a missing database and an unknown item name all end in a null entry and
    // a silent return.
    DatabaseEntry* entry = covenant && g_database ? g_database->FindEntry(covenant->GetSpecialCovenantItem()) : nullptr;
    if (!entry)
        return;
    int level = GetEffectiveLevel();
    // The item follows the player's level within the range of the world's monsters: with levels 5
    // to 40, a player of level 60 gets 40 and one of level 2 gets 5. The inner max keeps the upper
    // bound from falling below the lower one, for which std::clamp is undefined.
    if (g_world)
        level = std::clamp(level, g_world->minMonsterLevel, std::max(g_world->minMonsterLevel, g_world->maxMonsterLevel));
    // Price and item use the same clamped level, so they have to be worked out after it.
    const int price = covenant->GetSpecialCovenantItemPrice(level);
    if (GetStat(CharacterStat::Money) < price)
    {
        Refuse(this, "$$NotEnoughMoney$$");
        return;
    }
    // The item is made before anything is charged, so a failed generation costs the player
    // nothing.
    const GeneratedItem made = GenerateItemForEntity(entry, this, 0, level, false);
    if (!made.Arrived())
        return; // nothing to hand over: nothing to pay for
    std::string name;
    if (g_game)
        g_game->GetCovenantName(covenant->index, name);
    // The text differs by whether the item reached the player or ended up on the ground; it is
    // paid for in both cases.
    Tell(this,
         LIFESTONE_TEXT_KEY(made.given ? "BoughtCovenantSpecialItem" : "BoughtCovenantSpecialItemGround", "%s %s",
                            made.name.c_str(), name.c_str()),
         false);
    Charge(price, nullptr);
    covenant->CovenantBase::AddMoney(price);
    PublishStats();
}
