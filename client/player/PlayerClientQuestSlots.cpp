// The player's ten quest slots as the quest screens, the maps and the timers read them.
#include "client/GameClient.h"
#include "client/Client.h"
#include "client/player/PlayerClient.h"
#include "core/EnumNames.h"
#include "gamedata/GameData.h"
#include "gamedata/QuestDefinition.h"
#include "world/World.h"

namespace
{
// Where a world's own quest bits start among the player flags; worlds keep none apart yet.
constexpr int kWorldQuestBitOffset = 0;

// Falls back to a default-constructed GameTime when there is no game client, so callers need no
// null check of their own.
GameTime GameClock()
{
    return g_gameClient ? g_gameClient->GetGameTime() : GameTime();
}

// The common gate to the slots: an out-of-range number, an unfilled slot and an inactive quest all
// come back as null, so slot -1 or slot 10 of ten reads as empty. The array is const but the
// quests it points to are not, which is how const methods below can hand out a mutable
// QuestClient.
QuestClient* SlotQuest(const std::array<std::unique_ptr<QuestClient>, PlayerClient::kQuestSlots>& quests,
                              int slot)
{
    if (slot < 0 || slot >= PlayerClient::kQuestSlots)
        return nullptr;
    QuestClient* quest = quests[std::size_t(slot)].get();
    return quest && quest->IsActive() ? quest : nullptr;
}

// A timed quest still running: the urgency candidates.
bool RunsOnTheClock(const QuestClient* quest)
{
    // A MaxTime of zero means no limit here. Solved and ended quests drop out because their clock
    // no longer presses the player, and Leadership quests are left out even when they have a
    // MaxTime.
    return quest && quest->IsActive() && quest->definition->MaxTime > 0.0f && !quest->ended && !quest->solved &&
           !quest->definition->Leadership;
}
} // namespace

bool PlayerClient::IsQuestSlotActive(int slot) const
{
    return SlotQuest(quests, slot) != nullptr;
}

int PlayerClient::GetQuestSlotId(int slot) const
{
    const QuestClient* quest = SlotQuest(quests, slot);
    return quest ? quest->questId : -1;
}

// Returns the lowest matching slot, or -1 when no active quest has this id; an inactive quest left
// in a slot is not found.
int PlayerClient::FindQuestSlot(int questId) const
{
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (const QuestClient* quest = SlotQuest(quests, slot); quest && quest->questId == questId)
            return slot;
    return -1;
}

// The slot keeps ownership of the result, so callers must not delete it or hold it beyond the life
// of the slot's quest.
const QuestClient* PlayerClient::FindQuest(int questId) const
{
    const int slot = FindQuestSlot(questId);
    return slot == -1 ? nullptr : quests[std::size_t(slot)].get();
}

int PlayerClient::CountActiveQuests() const
{
    int count = 0;
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (SlotQuest(quests, slot))
            ++count;
    return count;
}

// Not const because reading the text counts as seeing the quest: it sets the flag that
// HasUnseenAutoQuest and HasUnacknowledgedQuest test. GetQuestSlotTitle leaves that flag alone, so
// listing titles does not acknowledge anything.
std::string PlayerClient::GetQuestSlotText(int slot)
{
    QuestClient* quest = SlotQuest(quests, slot);
    if (!quest)
        return std::string();
    quest->seen = true;
    // The game client's text wins when it knows the quest id; otherwise the slot's own copy builds
    // the description from the player's level and the current time.
    if (g_gameClient && g_gameClient->GetQuest(quest->questId))
        return g_gameClient->GetQuestDescriptionText(quest->questId);
    return quest->GetDescription(GetStat(CharacterStat::Level), GameClock(), this);
}

std::string PlayerClient::GetQuestSlotTitle(int slot) const
{
    QuestClient* quest = SlotQuest(quests, slot);
    if (!quest)
        return std::string();
    if (g_gameClient && g_gameClient->GetQuest(quest->questId))
        return g_gameClient->GetQuestTitleText(quest->questId, false);
    return quest->GetTitle(false, position.cell, true, false, false, false);
}

// Solved means the goals are met and ended means the quest is over, so only the state between the
// two counts.
bool PlayerClient::HasQuestReadyToTurnIn() const
{
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (const QuestClient* quest = SlotQuest(quests, slot); quest && !quest->ended && quest->solved)
            return true;
    return false;
}

// Narrower than HasUnacknowledgedQuest: the quest must also be one that its definition gives to
// the player automatically.
bool PlayerClient::HasUnseenAutoQuest() const
{
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (const QuestClient* quest = SlotQuest(quests, slot);
            quest && quest->definition->AutoGiveToPlayer && !quest->seen)
            return true;
    return false;
}

bool PlayerClient::HasUnacknowledgedQuest() const
{
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (const QuestClient* quest = SlotQuest(quests, slot); quest && !quest->seen)
            return true;
    return false;
}

bool PlayerClient::CanSkipQuestSlot(int slot) const
{
    const QuestClient* quest = SlotQuest(quests, slot);
    return quest && !quest->ended;
}

// Answers from the player flags, not from the slots, so it also works for quests no longer held. A
// quest unknown to the game client counts as not done.
bool PlayerClient::IsQuestDone(int questId) const
{
    // A held quest whose goals are met is not done until it is handed in.
    if (const QuestClient* held = FindQuest(questId); held && !held->ended && held->solved)
        return false;
    const QuestClient* quest = g_gameClient ? g_gameClient->GetQuest(questId) : nullptr;
    if (!quest || !quest->definition)
        return false;
    // The exact bit takes precedence and is used without the world offset. With exact -1 and
    // QuestSolvedBit 40 the flag tested is 40 + 0 = 40; with both at -1 the quest has no flag and
    // the answer is false.
    int flag = quest->definition->QuestSolvedBitExact;
    if (flag == -1 && quest->definition->QuestSolvedBit != -1)
        flag = quest->definition->QuestSolvedBit + kWorldQuestBitOffset;
    return flag != -1 && HasPlayerFlag(flag);
}

// Picks the running timed quest with the least time left, from the held quests and, if the game
// data asks for it, from those not yet accepted. Null means nothing is on the clock.
QuestClient* PlayerClient::FindMostUrgentQuest() const
{
    const GameTime now = GameClock();
    QuestClient* best = nullptr;
    float bestLeft = 0.0f;
    auto consider = [&](QuestClient* quest) {
        const float left = quest->GetTimeLeft(now);
        // The strict comparison keeps the first quest on a tie: with 90, 40 and 40 seconds left,
        // the first 40 stays. Unaccepted quests are considered before the slots, so they win ties
        // against held ones.
        if (!best || left < bestLeft)
            best = quest, bestLeft = left;
    };
    if (g_gameData && g_gameData->ConsiderUnacceptedTimedQuests && g_gameClient)
        for (int id = 0; id < g_gameClient->CountQuests(); ++id)
        {
            QuestClient* quest = g_gameClient->GetQuest(id);
            // An unaccepted quest must also be marked Important, and its giver must belong to no
            // covenant (-1) or to one in the server's player set. Held quests skip these tests.
            if (RunsOnTheClock(quest) && quest->definition->Important &&
                (quest->giverCovenant == -1 || (g_client && g_client->IsInServerPlayerSet(quest->giverCovenant))))
                consider(quest);
        }
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (QuestClient* quest = SlotQuest(quests, slot); RunsOnTheClock(quest))
            consider(quest);
    return best;
}

// Unlike FindMostUrgentQuest it looks at held quests only and takes the time from the caller.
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
        // Zero or negative time left is ignored, so times of 0, 30 and 12 select the quest with
        // 12.
        if (left > 0.0f && (!best || left < bestLeft))
            best = quest, bestLeft = left;
    }
    return best;
}

// With skipEnemyCovenants set, a quest whose giver's covenant is at war with the player does not
// count, though another quest aimed at the same level still can.
bool PlayerClient::HasQuestInLevel(int level, bool skipEnemyCovenants) const
{
    for (int slot = 0; slot < kQuestSlots; ++slot)
        if (QuestClient* quest = SlotQuest(quests, slot); quest && quest->TargetsLevel(level) &&
                                                          !(skipEnemyCovenants && IsAtWarWithPlayer(quest->giverCovenant)))
            return true;
    return false;
}

// Tests each level the world lists under this one, not the level itself. Without a world the list
// stays empty and the answer is false.
bool PlayerClient::HasQuestBelowLevel(int level) const
{
    std::vector<int> below;
    if (g_world)
        g_world->CollectSubLevels(level, below);
    for (int sub : below)
        for (int slot = 0; slot < kQuestSlots; ++slot)
            if (QuestClient* quest = SlotQuest(quests, slot); quest && quest->TargetsLevel(sub))
                return true;
    return false;
}

// Fills two independent markers, each left empty when nothing applies. A quest the player holds
// takes precedence over one the game client merely knows of, and player may be null, in which case
// only the latter is checked.
void PlayerClient::GetLevelQuestMarkers(const PlayerClient* player, int level, std::string& inLevel,
                                        std::string& below)
{
    inLevel.clear();
    below.clear();
    if (player && player->HasQuestInLevel(level, false))
        inLevel = "$$QuestTitlePlayerInQuestLevel$$";
    else if (g_gameClient && g_gameClient->HasQuestInLevel(level))
        inLevel = "$$QuestTitlePlayerInQuestLevelDontHave$$";
    if (player && player->HasQuestBelowLevel(level))
        below = "$$QuestTitlePlayerBelowQuestLevel$$";
    else if (g_gameClient && g_gameClient->HasQuestBelowLevel(level))
        below = "$$QuestTitlePlayerBelowQuestLevelDontHave$$";
}

// Adds to the text already there, in a fixed order: jump gate, quests in the level, quests below
// it, waypoint. A negative level leaves the text untouched.
void PlayerClient::AppendLevelTags(int level, std::string& text) const
{
    if (level < 0)
        return;
    if (g_gameData && g_gameData->CanBindToJumpGates && boundJumpGateLevel == level)
        text += "$$BoundToJumpGateInLevel$$";
    std::string inLevel, below;
    GetLevelQuestMarkers(this, level, inLevel, below);
    text += inLevel + below;
    // The level's first waypoint, in its own colour as the maps draw it.
    for (const SlotEntry& entry : slotEntries)
        if (entry.position.cell == level)
        {
            // The index is padded to three digits, so 7 gives "^c007", and the closing code
            // switches the colour again for whatever text follows. The break keeps a level with
            // several waypoints to one tag.
            text += FormatString("^c%03d$$WayPointInLevel$$^c145", GetWayPointColorIndex(entry.colourSlot));
            break;
        }
}
