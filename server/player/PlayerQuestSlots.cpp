// The player's quest slots: look-ups, the escort request, completion, progress sharing and the
// tutorial switches.
#include "server/player/Player.h"

#include "core/EnumNames.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/QuestDefinition.h"
#include "server/Game.h"
#include "server/covenants/Covenant.h"
#include "server/creatures/Actor.h"
#include "server/quests/Quest.h"

#include <cstdint>

namespace
{
// A null quest, or one without a definition, is not a tutorial quest, so the slot loops can pass
// in whatever a slot holds.
bool IsTutorialQuest(const Quest* quest)
{
    return quest && quest->definition && quest->definition->ReturnNpcType == NpcType::Tutor;
}

// The quest itself must not be null. A target that is gone or is not an Actor makes the cast yield
// null, and the quest then counts as having no zombie target.
bool HasZombieTarget(Quest* quest)
{
    const auto* target = dynamic_cast<const Actor*>(quest->GetTarget());
    return target && target->archetype && target->archetype->Zombie;
}
} // namespace

// A null entry turns the question round: the first slot that is not live then gives true, so
// HasQuestFromEntry(nullptr) serves as a test for a free slot.
bool Player::HasQuestFromEntry(const DatabaseEntry* entry) const
{
    for (int slot = 0; slot < kQuestSlots; ++slot)
    {
        const Quest* quest = GetQuestSlot(slot);
        if (!IsSlotLive(quest))
        {
            if (!entry)
                return true;
            continue;
        }
        if (quest->definition->GetEntry() == entry)
            return true;
    }
    return false;
}

// The solved flag alone does not decide: a quest that is also marked failed reads as unsolved, and
// so does one the player does not hold.
bool Player::IsQuestSolved(int questId) const
{
    const int slot = FindQuestSlot(questId);
    const Quest* quest = slot >= 0 ? GetQuestSlot(slot) : nullptr;
    return quest && !quest->failed && quest->solved;
}

// Without a covenant, or with one that has no leader, head is null and IsOpenTo() is asked about
// null. The other conditions stay the same.
bool Player::HasOpenQuestInLevel(const Covenant* covenant, int level) const
{
    const Entity* head = covenant ? covenant->GetLeader() : nullptr;
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (Quest* quest = GetQuestSlot(slot); IsSlotLive(quest) && !quest->failed && !quest->solved &&
                                               static_cast<QuestBase*>(quest)->TargetsLevel(level) &&
                                               quest->IsOpenTo(head))
            return true;
    return false;
}

// Calling this twice for one world quest is harmless: the second call returns the copy already
// held. The index is the link between copy and world quest, and FindQuestSlot() searches by it.
// Null comes back for a null quest or when no slot can take the copy.
Quest* Player::TakeQuestCopy(Quest* world)
{
    if (!world)
        return nullptr;
    if (const int held = FindQuestSlot(world->index); held >= 0)
        return GetQuestSlot(held);
    for (int slot = 0; slot < kQuestSlots; ++slot)
    {
        Quest* copy = GetQuestSlot(slot);
        if (!copy || IsSlotLive(copy))
            continue;
        copy->CopyFrom(world);
        copy->index = world->index;
        copy->giver = world->giver.Get();
        copy->target = world->target.Get();
        world->takenByPlayer = true;
        // The index has to be set by now, because the sync uses it to find the world quest and the
        // other players' copies.
        SyncAcceptedQuest(copy);
        return copy;
    }
    return nullptr;
}

void Player::Rescue(Entity* npc)
{
    if (auto* actor = dynamic_cast<Actor*>(npc); actor && g_game)
        g_game->OnRescue(this, actor);
}

// A live escort quest in the player's own slots wins; only without one is a world quest for this
// NPC looked up and copied into a slot. In both cases OnEscortStart() runs on the world quest, not
// on the player's copy.
void Player::Escort(Entity* npc)
{
    auto* actor = dynamic_cast<Actor*>(npc);
    if (!actor || !g_game)
        return;
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (const Quest* quest = GetQuestSlot(slot); IsSlotLive(quest) && !quest->failed && !quest->solved &&
                                                     quest->questType == QuestType::Escort && quest->target.Get() == npc)
        {
            if (Quest* world = g_game->GetQuest(quest->index))
                world->OnEscortStart(actor, this);
            return;
        }
    bool freeSlot = false;
    for (int slot = 0; slot < kQuestSlots; ++slot)
        freeSlot = freeSlot || !IsSlotLive(GetQuestSlot(slot));
    if (!freeSlot)
    {
        g_game->SendMsgToPlayer("$$NoFreeQuestSlots$$", 5, this, true);
        return;
    }
    for (Quest* quest : g_game->worldQuests)
        if (quest && quest->IsValid() && quest->questType == QuestType::Escort && quest->target.Get() == npc)
        {
            // The search ends at the first matching world quest even if no copy could be taken;
            // the escort then does not start.
            if (TakeQuestCopy(quest))
                quest->OnEscortStart(actor, this);
            return;
        }
}

// The zombie counters depend on the type and target stored in the slot, so they are updated before
// Init() resets it. The general count of solved quests rises even when the player holds no copy of
// the quest.
void Player::OnQuestCompleted(int questId)
{
    if (const int slot = FindQuestSlot(questId); slot >= 0)
    {
        Quest* quest = GetQuestSlot(slot);
        if (quest->questType == QuestType::Uprising && HasZombieTarget(quest))
            SetFunStat(CharacterFunStat::ZombieUprisingsSolved, GetFunStat(CharacterFunStat::ZombieUprisingsSolved) + 1);
        if (quest->questType == QuestType::TownAttack && HasZombieTarget(quest))
            SetFunStat(CharacterFunStat::ZombieTownAttacksSolved,
                       GetFunStat(CharacterFunStat::ZombieTownAttacksSolved) + 1);
        quest->Init();
    }
    // A count at its largest stays there.
    if (const int solved = GetFunStat(CharacterFunStat::QuestsSolved); solved < INT32_MAX)
        SetFunStat(CharacterFunStat::QuestsSolved, solved + 1);
}

// Brings a fresh copy up to date from the world quest and then from the copy of each other player
// who holds the same index. Nothing is merged if the world no longer knows the index.
void Player::SyncAcceptedQuest(Quest* copy)
{
    if (!copy || !g_game)
        return;
    const Quest* world = g_game->GetQuest(copy->index);
    if (!world)
        return;
    copy->MergeProgress(*world);
    for (const Player* other : g_game->players)
        if (other && other != this)
            if (const int slot = other->FindQuestSlot(copy->index); slot >= 0)
                copy->MergeProgress(*other->GetQuestSlot(slot));
}

// Only skipping clears the tutorial quests from the slots; finishing leaves the slots as they are.
// Both ways tell the game and set the flag that the tutorial is over.
void Player::EndTutorial(bool skipped)
{
    if (skipped)
    {
        if (g_game)
            g_game->SendMsgToPlayer("$$TutorialSkipped$$", 2, this, true);
        for (int slot = 0; slot < kQuestSlots; ++slot)
            if (Quest* quest = GetQuestSlot(slot); IsSlotLive(quest) && IsTutorialQuest(quest))
                quest->Init();
    }
    else if (g_game)
        g_game->SendMsgToPlayer("$$TutorialFinished$$", 2, this, true);
    if (g_game)
        g_game->EndTutorial(skipped);
    SetPlayerFlag(kFlagTutorialOver, true);
}

// Clears the slots and ends the running tutorial as a skipped one, but sends no message and leaves
// the flag off, where EndTutorial() would set it.
void Player::RestartTutorial()
{
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (Quest* quest = GetQuestSlot(slot); IsSlotLive(quest) && IsTutorialQuest(quest))
            quest->Init();
    if (g_game)
        g_game->EndTutorial(true);
    SetPlayerFlag(kFlagTutorialOver, false);
}
