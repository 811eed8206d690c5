// The player's ten quest slots as the quest screens and texts read them.
#include "client/GameClient.h"
#include "client/player/PlayerClient.h"
#include "core/EnumNames.h"

namespace
{
GameTime GameClock()
{
    GameTime now;
    if (g_gameClient)
    {
        now.days = g_gameClient->m_state.days;
        now.hours = g_gameClient->m_state.hours;
        now.minutes = g_gameClient->m_state.minutes;
        now.seconds = g_gameClient->m_state.seconds;
    }
    return now;
}
QuestClient* SlotQuest(const std::array<std::unique_ptr<QuestClient>, PlayerClient::kQuestSlots>& quests,
                              int slot)
{
    if (slot < 0 || slot >= PlayerClient::kQuestSlots)
        return nullptr;
    QuestClient* quest = quests[std::size_t(slot)].get();
    return quest && quest->IsActive() ? quest : nullptr;
}
} // namespace

int PlayerClient::CountActiveQuests() const
{
    int count = 0;
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (SlotQuest(quests, slot))
            ++count;
    return count;
}

std::string PlayerClient::GetQuestSlotText(int slot)
{
    QuestClient* quest = SlotQuest(quests, slot);
    return quest ? quest->GetDescription(GetStat(CharacterStat::Level), GameClock(), this) : std::string();
}

std::string PlayerClient::GetQuestSlotTitle(int slot) const
{
    QuestClient* quest = SlotQuest(quests, slot);
    return quest ? quest->GetTitle(false, position.cell, true, false, false, false) : std::string();
}

QuestClient* PlayerClient::FindShortestTimeQuest(const GameTime& now) const
{
    QuestClient* best = nullptr;
    float bestLeft = 0.0f;
    for (int slot = 0; slot < kQuestSlots; ++slot)
    {
        QuestClient* quest = SlotQuest(quests, slot);
        if (!quest || quest->ended || quest->IsComplete(false))
            continue;
        const float left = quest->GetTimeLeft(now);
        if (left > 0.0f && (!best || left < bestLeft))
            best = quest, bestLeft = left;
    }
    return best;
}

bool PlayerClient::HasQuestInLevel(int level, bool skipSolved) const
{
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (QuestClient* quest = SlotQuest(quests, slot);
            quest && !quest->ended && !(skipSolved && quest->IsComplete(false)) && quest->TargetsLevel(level))
            return true;
    return false;
}

bool PlayerClient::HasQuestBelowLevel(int level) const
{
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (QuestClient* quest = SlotQuest(quests, slot);
            quest && !quest->ended && !quest->TargetsLevel(level) && quest->TargetsLevelOrSubLevel(level))
            return true;
    return false;
}

void PlayerClient::AppendLevelMarkers(int level, std::string& text) const
{
    if (level < 0)
        return;
    if (boundJumpGateLevel == level)
        text += "$$BoundToJumpGateInLevel$$";
    if (HasQuestInLevel(level, false))
        text += "$$QuestTitlePlayerInQuestLevel$$";
    else if (g_gameClient && g_gameClient->HasQuestInLevel(level))
        text += "$$QuestTitlePlayerInQuestLevelDontHave$$";
    if (HasQuestBelowLevel(level))
        text += "$$QuestTitlePlayerBelowQuestLevel$$";
    else if (g_gameClient && g_gameClient->HasQuestBelowLevel(level))
        text += "$$QuestTitlePlayerBelowQuestLevelDontHave$$";
}
