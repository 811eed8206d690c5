/*
 * Mirrors a quest on the client and announces its progress. ReadUpdate fills the record, and
 * UpdateAnnouncements then compares it with what was last shown. The announced flag and the last
 * target persist between updates so that each piece of news appears once.
 */
#include "client/QuestClient.h"

#include "client/GameClient.h"
#include "core/Strings.h"
#include "gamedata/GameEnums.h"
#include "gamedata/QuestDefinition.h"
#include "render/GraphicsSystem.h"

namespace
{
const TownNpcSlot* TownNpc(int index)
{
    // Rejects indexes outside the list and a missing game client, so the getters can fall back to
    // an empty name or type 0.
    if (!g_gameClient || index < 0 || index >= int(g_gameClient->m_state.townNpcs.size()))
        return nullptr;
    return &g_gameClient->m_state.townNpcs[std::size_t(index)];
}
} // namespace

void QuestClient::OnReset()
{
    announced = false;
    seen = false;
    lastAnnouncedTarget = kNoTarget;
}

void QuestClient::SetUp(int, const QuestBase*, int, int, int)
{
    // The target the quest starts with is no news.
    lastAnnouncedTarget = CurrentTarget();
}

GameBase* QuestClient::GetGame() const
{
    return g_gameClient;
}

int QuestClient::GetPriority() const
{
    const int priority = QuestBase::GetPriority();
    const GameBase* game = GetGame();
    // The current quest gets one less, for example 2 instead of 3. The test for -1 keeps a quest
    // without an id from matching when no quest is current.
    return game && game->GetCurrentQuestId() != -1 && game->GetCurrentQuestId() == questId ? priority - 1 : priority;
}

int QuestClient::GetNpcCount() const
{
    return g_gameClient ? int(g_gameClient->m_state.townNpcs.size()) : 0;
}

std::string QuestClient::GetNpcName(int index) const
{
    const TownNpcSlot* npc = TownNpc(index);
    return npc ? npc->name : std::string();
}

int QuestClient::GetNpcType(int index) const
{
    const TownNpcSlot* npc = TownNpc(index);
    return npc ? npc->type : 0;
}

bool QuestClient::ReadUpdate(MessageBuffer& buffer)
{
    // The network form carries every field whatever the version.
    Read(buffer, true, false, 0);
    return !readFailed;
}

intptr_t QuestClient::CurrentTarget() const
{
    const void* target = targetType;
    // Monster quests are tracked by their first goal. With no goals the result is 0, which still
    // differs from kNoTarget.
    if (questType == QuestType::MonsterQuest)
        target = goals.empty() ? nullptr : goals.front().monsterType;
    return reinterpret_cast<intptr_t>(target);
}

void QuestClient::Announce(const std::string& text) const
{
    if (g_graphicsSystem)
        g_graphicsSystem->AddTextEvent(text, kAnnounceX, kAnnounceY, kAnnounceSeconds, 1, 1, 0);
}

void QuestClient::UpdateAnnouncements()
{
    if (!IsActive())
        return;
    UpdateSolved();
    // Completion and end share one flag, so a quest already announced as completed isn't announced
    // again when it ends.
    if (!ended && solved && !announced)
    {
        Announce(definition->Leadership ? "$$AnnounceLeadershipQuestCompleted$$" : "$$AnnounceQuestCompleted$$");
        if (g_gameClient)
            g_gameClient->PlaySoundAtPlayer(g_gameClient->GetGameSound(GameClient::kQuestCompleteSound));
        announced = true;
    }
    else if (ended && !announced)
    {
        const std::string title = GetTitle(true, -1, false, false, false, false);
        Announce(FormatString(endedObsolete ? "%s $$AnnounceQuestObsolete$$" : "%s $$AnnounceQuestFailed$$",
                              title.c_str()));
        if (g_gameClient)
            g_gameClient->PlaySoundAtPlayer(g_gameClient->GetGameSound(GameClient::kQuestFailedSound));
        announced = true;
    }
    const intptr_t target = CurrentTarget();
    // After a reset the stored target is kNoTarget, so the first update shows the progress text. A
    // quest that is solved but not ended stays quiet and keeps the old target.
    if (target != lastAnnouncedTarget && (ended || !solved))
    {
        Announce(GetProgressText(true));
        lastAnnouncedTarget = target;
    }
}

std::string QuestClient::GetTargetText()
{
    // The renegade is the quest's second person; the first is its giver.
    if (questType == QuestType::Renegade)
        return GetTargetName(1);
    return GetMonsterTargetText(1, true, false, false, 0);
}
