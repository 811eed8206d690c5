// A player taking a quest (its refusals, bet and slot item), answering its question, asking where its
// enemy is, and the quest-solved bits and minimum levels of quest entries.
#include "server/quests/Quest.h"
#include "server/quests/QuestNotices.h"

#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/Random.h"
#include "core/Strings.h"
#include "gamedata/DamageList.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/SpawnSystem.h"
#include "server/creatures/Actor.h"
#include "server/entities/Item.h"
#include "server/player/Player.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// These numbers go out as the first argument of the "msg" command. CanAccept sends its refusals as
// kRefusalNotice, while the money shortages in TakeBet and Answer use kPersonalNotice.
constexpr int kPersonalNotice = 2;
constexpr int kRefusalNotice = 5;

void ToPlayer(const Player* player, int type, const std::string& text)
{
    if (g_game && player)
        g_game->SendToPlayer(player, FormatString("msg %d \"%s\" %d %d %d %d", type, text.c_str(), 1, 0, -1, -1));
}

// Returns the lowest free equipment slot of the given type. A missing player or inventory gives -1
// just like a full set of slots, so callers need only test for a negative result.
int FindFreeEquipmentSlot(const Player* player, int slotType)
{
    const InventoryBase* inventory = player ? player->GetInventory() : nullptr;
    if (!inventory)
        return -1;
    for (int slot = 0; slot < EntityBase::kEquipmentSlots; ++slot)
        if (ItemBase::SlotTypeOfGroupSlot(slot, EntityBase::kEquipmentGroup) == slotType &&
            !inventory->GetItem(EntityBase::kEquipmentGroup, slot))
            return slot;
    return -1;
}

// Content can point "GetMinLevelFrom" in a circle: an entry met again on its own path adds nothing.
int MinLevelOf(const DatabaseEntry* entry, std::vector<const DatabaseEntry*>& visited)
{
    // A null entry counts as 0, which leaves any non-negative level found so far unchanged.
    if (!entry || !g_database)
        return 0;
    if (std::find(visited.begin(), visited.end(), entry) != visited.end())
    {
        PrintWarning(FormatString("Quest %s: its minimum level is looked up in a circle (\"GetMinLevelFrom\" or "
                                  "\"startQuestOnAllPlanets\"); the circle is cut there",
                                  entry->Name().c_str()));
        return 0;
    }
    // The entry must be on the path before the look-ups below, or a circle would recurse without
    // end. With A at level 5 pointing to B at level 12 and B pointing back to A, the second visit
    // to A gives 0, B gives 12 and A returns 12.
    visited.push_back(entry);
    // The entry's own level is the starting point; each link can raise it but never lower it.
    int level = DatabaseEntry::GetInt(entry, "MinLevel", 0);
    if (const std::string from = DatabaseEntry::GetString(entry, "GetMinLevelFrom"); !from.empty())
        level = std::max(level, MinLevelOf(g_database->FindEntry(from), visited));
    if (const std::string all = DatabaseEntry::GetString(entry, "startQuestOnAllPlanets"); !all.empty())
        level = std::max(level, MinLevelOf(g_database->FindEntry(all), visited));
    // Only the path from the first entry counts: two look-ups meeting at one entry are no circle.
    visited.pop_back();
    return level;
}
} // namespace

int QuestEntryMinLevel(const DatabaseEntry* entry)
{
    std::vector<const DatabaseEntry*> visited;
    return MinLevelOf(entry, visited);
}

int QuestMinLevelByName(const std::string& name)
{
    return g_database ? QuestEntryMinLevel(g_database->FindEntry(name)) : 0;
}

// Only tests and notifies, changing nothing on the player or the quest. The checks stop at the
// first refusal, so the player gets at most one notice. fromItem lifts only the in-person
// condition.
bool Quest::CanAccept(Player* player, bool fromItem) const
{
    if (!player || !definition)
        return false;
    const QuestDefinition& d = *definition;
    if (d.CanOnlyAcceptInPerson && !fromItem)
    {
        // For GhostRevenge the player must be interacting with the quest's target instead of its
        // giver. If that entity is missing the quest is refused, since nobody can be met in
        // person.
        const Entity* person = questType == QuestType::GhostRevenge ? GetTarget() : GetGiver();
        if (!person || player->GetInteractionTarget() != person)
        {
            ToPlayer(player, kRefusalNotice, PlainKey("CanOnlyAcceptInPerson"));
            return false;
        }
    }
    if (d.RequiresEmptySlotType != ItemSlotType::None && FindFreeEquipmentSlot(player, d.RequiresEmptySlotType) < 0)
    {
        const std::string slot = std::string(kTextKeyMarker) + EnumToName(d.RequiresEmptySlotType, kItemSlotTypeNames) +
                                 kTextKeyMarker;
        ToPlayer(player, kRefusalNotice, LIFESTONE_TEXT_KEY("MustHaveFreeSlotX", "%s", slot.c_str()));
        return false;
    }
    // The comparison is by definition pointer, so another quest made from the same definition
    // blocks this one even if its level or target differs. Slots that are not live are ignored.
    if (d.PlayerCanOnlyDoOneAtATime)
        for (int slot = 0; slot < Player::kQuestSlots; ++slot)
            if (const Quest* held = player->GetQuestSlot(slot); Player::IsSlotLive(held) && held->definition == definition)
            {
                ToPlayer(player, kRefusalNotice, PlainKey("OnlyOneQuestAtATime"));
                return false;
            }
    return true;
}

// Charges the bet and hands out the slot item, in the order: check the money, place the item,
// deduct. It searches for the free slot itself instead of relying on an earlier CanAccept, because
// the index is needed here.
bool Quest::TakeBet(Player* player)
{
    if (!player || !definition)
        return false;
    const QuestDefinition& d = *definition;
    int bet = 0;
    if (d.BetNoDeath)
    {
        // Half the money reward, rounded down: a reward of 25 gives a bet of 12, and a reward of 1
        // gives 0, which takes nothing.
        bet = int(std::floor(float(GetMoneyReward(player)) * 0.5f));
        if (player->GetStat(CharacterStat::Money) < bet)
        {
            ToPlayer(player, kPersonalNotice, PlainKey("NotEnoughMoneyForBet"));
            return false;
        }
    }
    // The slot item is made before the money goes: a failure takes nothing.
    if (d.RequiresEmptySlotType != ItemSlotType::None)
    {
        const int slot = FindFreeEquipmentSlot(player, d.RequiresEmptySlotType);
        InventoryBase* inventory = player->GetInventory();
        Item* item = slot >= 0 && inventory && g_spawnSystem && d.DefaultItem
                         ? g_spawnSystem->CreateItem(d.DefaultItem, level, -1)
                         : nullptr;
        if (!item)
            return false;
        inventory->SetItem(EntityBase::kEquipmentGroup, slot, item, false, false);
        Item::UpdateMaxDurability(item, player);
    }
    if (bet > 0)
        player->SetStat(CharacterStat::Money, std::max(0, player->GetStat(CharacterStat::Money) - bet));
    return true;
}

// Handles one answer per pending question. For a kidnapping, answer 0 pays for the hostage and
// answer 1 refuses; other quest types go straight to the follow-up quests.
void Quest::Answer(Player* player, Actor* npc, int answerIndex)
{
    if (!player || !npc || !definition || !questionPending || !CanTurnInTo(npc, player) || answerIndex < 0 ||
        answerIndex >= int(definition->AnswerFormat.size()))
        return;
    const QuestDefinition& d = *definition;
    // Cleared before anything else happens, so a repeated answer is dropped by the check above.
    questionPending = false;
    answer = answerIndex;
    Sentient* hostage = GetTarget();
    if (questType == QuestType::Kidnapping && hostage)
    {
        if (answer == 0)
        {
            if (player->GetStat(CharacterStat::Money) < cost)
            {
                // Too little money turns the payment into a refusal: the block for answer 1 below
                // then runs, and the follow-up quests are those of answer 1. Having exactly the
                // cost is enough to pay.
                answer = 1;
                if (g_game)
                    g_game->SendToAllPlayers(FormatString("msg %d \"%s\" %d %d %d %d", kPersonalNotice,
                                                          PlainKey("NotEnoughMoney").c_str(), 1, 0, -1, -1));
            }
            else
            {
                OnRescue(dynamic_cast<Actor*>(GetGiver()), player, true, false);
                hostage->ScheduleDelete(2.0f);
                player->SetStat(CharacterStat::Money, std::max(0, player->GetStat(CharacterStat::Money) - cost));
            }
        }
        // Tested separately and not as an else, because the branch above may just have changed the
        // answer from 0 to 1.
        if (answer == 1)
            if (auto* fighter = dynamic_cast<Actor*>(hostage))
            {
                // Refused, the hostage breaks free of its hold and turns on its kidnapper.
                fighter->Reveal(false);
                fighter->heldByQuest = false;
                if (Entity* kidnapper = GetGiver())
                {
                    DamageList damage;
                    fighter->BuildDamageList(nullptr, kidnapper, damage);
                    int low = 0, high = 0;
                    damage.GetTotals(low, high);
                    // Hate grows with the upper damage total against the kidnapper: a high of 40
                    // with a HateMult of 0.5 adds 20. It is added before the look-up below, which
                    // sets the target only if a hate entry exists.
                    fighter->AddHate(kidnapper, std::fabs(float(high)) * d.HateMult, 0);
                    if (fighter->FindHateEntry(kidnapper))
                        fighter->SetTarget(kidnapper);
                }
            }
    }
    // AnswerFormat may hold more answers than kAnswers, so this second bound protects the
    // per-answer follow-up fields. An answer beyond it is still recorded but starts nothing.
    if (answer >= 0 && answer < questkind::kAnswers)
        StartFollowUpQuests(d.OnAnswerQuestName[std::size_t(answer)], this, d.OnAnswerQuestChance[std::size_t(answer)],
                            d.OnAnswerQuestOnlyOne[std::size_t(answer)], d.OnAnswerQuestAlwaysOne[std::size_t(answer)]);
    // Kept last, since the follow-up quests above are started with this quest as their source.
    if (questType == QuestType::MonsterQuest && g_game)
        g_game->RemoveWorldQuest(index);
}

// Sends the player a blurred position of the quest's enemy, not the exact one. Ended or solved
// quests send nothing.
void Quest::SearchForEnemy(Player* player)
{
    if (!player || ended || solved || !g_game || !g_random)
        return;
    // A lambda because the look-up runs twice, before and after Setup. A Trigger quest looks only
    // at the first spawned entity, even when there are several.
    auto subject = [this]() -> Entity* {
        if (questType == QuestType::GhostRevenge)
            return thirdNpc.GetAs<Entity>();
        if (questType == QuestType::Trigger)
            return spawned.empty() ? nullptr : spawned.front().GetAs<Entity>();
        return GetTarget();
    };
    Entity* enemy = subject();
    if (!enemy)
    {
        Setup(true, nullptr); // the targets made again, as after a load
        enemy = subject();
    }
    if (!enemy || !definition)
        return;
    // A copy, so the offset below does not move the enemy itself.
    WorldPos2 at = enemy->position;
    const Vec2 direction = g_random->Direction2(0);
    const float distance = definition->MaxSearchEstimateDistance * g_random->Float(0);
    at.x += direction.x * distance;
    at.y += direction.y * distance;
    // The offset changes x and y but not the cell, so the position has to be normalized before its
    // cell is tested and sent.
    at.Normalize();
    if (at.cell == -1)
        return;
    g_game->SendToPlayer(player, FormatString("enemySearch %d %d %.1f %.1f", index, at.cell, at.x, at.y));
}

// A negative bit means there is nothing to record. With shared quest bits the flag is set for
// everyone and player may be null; if sharing is on but there is no game, only the given player
// gets it.
void Quest::SetSolvedBit(Player* player) const
{
    const int bit = GetSolvedBit();
    if (bit < 0)
        return;
    if (g_gameData && g_gameData->ShouldShareQuestBits && g_game)
        g_game->SetPlayerFlagForAll(bit);
    else if (player)
        player->SetPlayerFlag(bit, true);
}
