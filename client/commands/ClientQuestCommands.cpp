// The quest screens' commands (accept, solve, decline, skip), the character screen's attribute buttons,
// the quest log's searches and the server's answer to an enemy search, and the quest lists of the
// givers, the covenants and the leadership screen.
#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/CovenantClient.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/QuestClient.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/TextKeys.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/GameEnums.h"
#include "gamedata/MonsterArchetype.h"
#include "gamedata/MonsterType.h"
#include "gamedata/QuestDefinition.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIList.h"
#include "world/World.h"

#include <algorithm>
#include <cstdlib>
#include <map>

using namespace client_access;

namespace
{
// The talk-window type of an NPC who would join the covenant and has a task first.
constexpr int kNpcTypeRecruit = 4;

std::string VarText(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->GetString(name) : std::string();
}

int VarInt(const char* name)
{
    return g_userVarSystem ? g_userVarSystem->GetInt(name) : 0;
}

void PlayGameSound(int index)
{
    if (g_gameClient)
        g_gameClient->PlaySoundAtPlayer(g_gameClient->GetGameSound(index));
}

// The id of the quest in a player's slot; -1 for a slot outside 0 to 9 or an empty one.
int SlotQuestId(const PlayerClient& player, int slot)
{
    return player.GetQuestSlotId(slot);
}

// The quest the slot names, with a level and a definition; none otherwise.
const QuestClient* SearchableSlotQuest(const PlayerClient& player, int slot)
{
    if (slot < 0 || slot >= PlayerClient::kQuestSlots)
        return nullptr;
    const QuestClient* quest = player.quests[std::size_t(slot)].get();
    return quest && quest->level != -1 && quest->definition ? quest : nullptr;
}

void StartDeclineQuest()
{
    PlayerClient* player = LocalPlayer();
    if (!player || !g_gameClient)
        return;
    const QuestClient* quest = g_gameClient->GetQuest(SlotQuestId(*player, VarInt("QuestToDecline")));
    if (!quest)
        return;
    if (quest->ended)
        g_gameClient->DeclineQuest(VarInt("QuestToDecline"));
    else if (g_uiSystem)
        g_uiSystem->PushMenu("DeclineQuestConfirm");
}

void SearchForEnemy(const CommandArguments& a)
{
    PlayerClient* player = LocalPlayer();
    const QuestClient* held = player ? SearchableSlotQuest(*player, CommandInt(a, 0)) : nullptr;
    QuestClient* quest = held && g_gameClient ? g_gameClient->GetQuest(held->questId) : nullptr;
    if (!quest)
        return;
    if (player->FindSlotEntry(quest->GetTargetLevel()) == -1)
    {
        g_gameClient->ShowNotice("$$MaxWayPoints$$", false);
        return;
    }
    Send(FormatString("SearchForEnemy %d", quest->questId));
}

// A far walk through a town: the walk's own search sees only a window about the player and heads
// straight for a far goal, so a house between the two stops it at a wall. A search over the level's
// walkable ground on a coarse grid gives the way; the player walks to the farthest point of it seen
// in a straight line, within the walk's reach. False when the goal is near or in plain sight.
constexpr float kRouteCell = 20.0f;     // the coarse grid: two collision cells a side
constexpr float kRouteReach = 400.0f;   // a straight walk the player's own search still finds
constexpr int kRouteMaxCells = 512 * 512; // far beyond a level's grid; bounds odd level sizes
constexpr float kRouteMargin = 5.0f;    // room beyond the body, so that the way keeps off the walls
constexpr float kRouteNear = 150.0f;    // the walk's own search finds its way around anything this near

// The ground a walk cannot cross on the coarse grid: walls, and the buildings, fences and other
// standing things of the player's blocking kinds (creatures move off and are left to the walk).
class RouteGround
{
public:
    RouteGround(const PlayerClient& player, int level, int w, int h)
        : m_player(player), m_level(level), m_w(w), m_h(h), m_blocked(std::size_t(w * h), 0)
    {
        const float leeway = g_gameData ? g_gameData->CollisionLeeway : 0.0f;
        for (int id = 0; g_gameClient && id < GameClient::kServerEntitySlots; ++id)
        {
            const EntityClient* e = id == player.ownEntityId ? nullptr : g_gameClient->GetEntity(id);
            if (!e || e->monsterType || !e->solid || e->solidType < 0 || e->solidType > 31 ||
                (PlayerClient::kBlockingKinds & (1 << e->solidType)) == 0 || e->position.cell != level)
                continue;
            const float reach = e->radius + Clearance(player) + leeway;
            const int x0 = std::max(0, int((e->position.x - reach) / kRouteCell));
            const int x1 = std::min(w - 1, int((e->position.x + reach) / kRouteCell));
            const int y0 = std::max(0, int((e->position.y - reach) / kRouteCell));
            const int y1 = std::min(h - 1, int((e->position.y + reach) / kRouteCell));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if (WorldPos2::Distance(e->position, Centre(y * w + x)) <= reach)
                        m_blocked[std::size_t(y * w + x)] = 1;
        }
    }

    // The body's room and a margin, at least half a coarse cell: a thin wall between two cell
    // centres is then seen from one of them.
    static float Clearance(const PlayerClient& player)
    {
        return std::max(player.radius, 0.5f * kRouteCell) + kRouteMargin;
    }
    WorldPos2 Centre(int c) const
    {
        return WorldPos2(m_level, (float(c % m_w) + 0.5f) * kRouteCell, (float(c / m_w) + 0.5f) * kRouteCell);
    }
    int CellOf(const WorldPos2& p) const
    {
        return std::clamp(int(p.y / kRouteCell), 0, m_h - 1) * m_w + std::clamp(int(p.x / kRouteCell), 0, m_w - 1);
    }
    bool IsBlocked(const WorldPos2& p) const
    {
        return m_blocked[std::size_t(CellOf(p))] != 0 ||
               g_world->IsWalkBlockedWithin(p, Clearance(m_player));
    }
    bool IsStraightWalkClear(const WorldPos2& from, const WorldPos2& to) const
    {
        const Vec2 d = WorldPos2::Difference(from, to);
        const int steps = int(d.Length() / (0.5f * kRouteCell)) + 1;
        for (int i = 1; i <= steps; ++i)
            if (IsBlocked(WorldPos2::Offset(from, d * (float(i) / float(steps)))))
                return false;
        return true;
    }

private:
    const PlayerClient& m_player;
    int m_level;
    int m_w;
    int m_h;
    std::vector<char> m_blocked;
};

bool WalkAroundWalls(PlayerClient* player, const WorldPos2& goal, const char* what)
{
    if (!player || !g_world || !g_gameData || goal.cell != player->position.cell)
        return false;
    const WorldPos2 start = player->position;
    const int w = int(g_gameData->LevelWidth / kRouteCell);
    const int h = int(g_gameData->LevelHeight / kRouteCell);
    if (w <= 0 || h <= 0 || w * h > kRouteMaxCells)
        return false;
    const RouteGround ground(*player, start.cell, w, h);
    const float distance = WorldPos2::Distance(start, goal);
    if (distance <= kRouteNear || (distance <= kRouteReach && ground.IsStraightWalkClear(start, goal)))
        return false;
    // Breadth first from the goal, so that each cell's parent leads on toward it.
    const int goalCell = ground.CellOf(goal);
    const int from = ground.CellOf(start);
    std::vector<int> parent(std::size_t(w * h), -2);
    std::vector<int> open{goalCell};
    parent[std::size_t(goalCell)] = -1;
    for (std::size_t next = 0; next < open.size() && parent[std::size_t(from)] == -2; ++next)
    {
        const int c = open[next];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const int x = c % w + dx, y = c / w + dy;
                if ((dx == 0 && dy == 0) || x < 0 || y < 0 || x >= w || y >= h)
                    continue;
                const int n = y * w + x;
                // The start's own cell is taken as it stands: the player may stand by a wall.
                if (parent[std::size_t(n)] != -2 || (n != from && ground.IsBlocked(ground.Centre(n))))
                    continue;
                parent[std::size_t(n)] = c;
                open.push_back(n);
            }
    }
    if (parent[std::size_t(from)] == -2)
    {
        LogPrint(FormatString("No way over the ground to %s known\n", what));
        return false;
    }
    // At least the first step of the way, then as far along it as a straight walk goes. A walk that
    // got nowhere since the last one (the straight line grazes what the coarse grid cannot see) takes
    // half the way, and half again, until the player moves.
    static WorldPos2 lastStart(-1, 0.0f, 0.0f);
    static float reach = kRouteReach;
    const bool stuck = lastStart.cell == start.cell && WorldPos2::Distance(lastStart, start) < kRouteCell;
    reach = stuck ? std::max(kRouteCell, reach * 0.5f) : kRouteReach;
    lastStart = start;
    const auto at = [&](int c) { return c == goalCell ? goal : ground.Centre(c); };
    WorldPos2 to = at(parent[std::size_t(from)] >= 0 ? parent[std::size_t(from)] : from);
    for (int c = parent[std::size_t(from)]; c >= 0; c = parent[std::size_t(c)])
    {
        const WorldPos2 p = at(c);
        if (WorldPos2::Distance(start, p) > reach || !ground.IsStraightWalkClear(start, p))
            break;
        to = p;
    }
    player->MoveTo(to);
    LogPrint(FormatString("Walking around the walls toward %s, by %.0f %.0f\n", what, to.x, to.y));
    return true;
}

// The quest whose monster "walkToQuestMonster" asked the server for, out of sight: its answer walks there.
int g_walkToSearchedQuest = -1;
// Where "walkToQuestGiverOf" last found its giver.
WorldPos2 g_lastGiverPosition;

void EnemySearchAnswer(const CommandArguments& a)
{
    PlayerClient* player = LocalPlayer();
    QuestClient* quest = player && g_gameClient ? g_gameClient->GetQuest(CommandInt(a, 0)) : nullptr;
    if (!quest)
        return;
    if (g_walkToSearchedQuest == quest->questId)
    {
        g_walkToSearchedQuest = -1;
        const WorldPos2 seen(CommandInt(a, 1), CommandFloat(a, 2), CommandFloat(a, 3));
        if (!WalkAroundWalls(player, seen, "the quest's monster"))
            player->MoveTo(seen);
        LogPrint(FormatString("Walking toward the quest's monster, seen at %.0f %.0f, from %.0f %.0f\n", seen.x, seen.y,
                              player->position.x, player->position.y));
        return;
    }
    // The free waypoint is looked for again: the player may have placed one since asking.
    if (player->FindSlotEntry(quest->GetTargetLevel()) == -1)
        return;
    const WorldPos2 at(CommandInt(a, 1), CommandFloat(a, 2), CommandFloat(a, 3));
    std::string name;
    switch (quest->questType)
    {
    case QuestType::RescueNpc:
    case QuestType::Delivery:
    case QuestType::Escort:
        name = quest->GetTargetName(0);
        break;
    case QuestType::Trigger:
        name = quest->definition ? quest->definition->TargetName : std::string();
        break;
    default:
        name = quest->GetMonsterTargetText(1, true, false, false, 0);
        break;
    }
    std::string label;
    MakeTextKey(label, "EnemySearchWaypoint", "%s", name.c_str());
    player->SetSlotEntry(at, label, quest->questId);
    const std::string levelName = g_world ? g_world->GetLevelName(at.cell, g_gameClient) : std::string();
    std::string message;
    MakeTextKey(message, "AnnounceEnemySearchWaypoint", "%s %s", name.c_str(), levelName.c_str());
    g_gameClient->AddMessage(message, 4, false, false, 0, -1, -1);
}

// The quests listed and the order they come in.
bool Listable(const QuestClient* quest)
{
    return quest && quest->definition && !quest->ended && !quest->definition->StayHidden;
}

bool IsBulletinBoard(const EntityClient* entity)
{
    return entity->archetype && entity->archetype->BulletinBoard;
}

ListProviderEntry Line(QuestClient& quest, bool atPlayer, bool covenantForm)
{
    const PlayerClient* player = LocalPlayer();
    ListProviderEntry line;
    line.text = quest.GetTitle(false, atPlayer && player ? player->position.cell : -1, false, true, covenantForm,
                               false);
    line.value = FormatString("%d", quest.questId);
    return line;
}

// The accepted quests of the ids in priority order from "MinQuestPriority" to "MaxQuestPriority",
// each priority in the list's order; a priority outside the range is never shown.
template <class Accept>
void ListByPriority(const std::vector<int>& ids, bool covenantForm, Accept accept,
                    std::vector<ListProviderEntry>& out)
{
    if (!g_gameData || !g_gameClient)
        return;
    for (int p = g_gameData->MinQuestPriority; p <= g_gameData->MaxQuestPriority; ++p)
        for (int id : ids)
            if (QuestClient* quest = g_gameClient->GetQuest(id);
                Listable(quest) && accept(*quest) && quest->GetPriority() == p)
                out.push_back(Line(*quest, true, covenantForm));
}

template <class Accept>
void ListInOrder(const std::vector<int>& ids, bool covenantForm, Accept accept, std::vector<ListProviderEntry>& out)
{
    if (!g_gameClient)
        return;
    for (int id : ids)
        if (QuestClient* quest = g_gameClient->GetQuest(id); Listable(quest) && accept(*quest))
            out.push_back(Line(*quest, false, covenantForm));
}

const CovenantClient* SelectedCovenant()
{
    return g_gameClient ? g_gameClient->GetCovenantClient(g_gameClient->m_selectedCovenant) : nullptr;
}
} // namespace

int CalculateSkillLevel(int baseCost, int skillPoints)
{
    // Each level costs one more than the last; a cost of nothing would never run out.
    if (baseCost <= 0)
        return 0;
    int level = 0;
    while (baseCost + level <= skillPoints)
    {
        skillPoints -= baseCost + level;
        ++level;
    }
    return level;
}

void GetAvailableQuests(std::vector<ListProviderEntry>& out)
{
    const PlayerClient* player = LocalPlayer();
    const EntityClient* giver = player ? player->GetInteractionEntity() : nullptr;
    if (!giver)
        return;
    const bool board = IsBulletinBoard(giver);
    ListByPriority(giver->record.quests, false, [&](const QuestClient& q) {
        return !player->FindQuest(q.questId) && !q.solved && !(board && q.definition->CanOnlyAcceptInPerson);
    }, out);
}

void GetCompletedQuests(std::vector<ListProviderEntry>& out)
{
    const PlayerClient* player = LocalPlayer();
    const EntityClient* giver = player ? player->GetInteractionEntity() : nullptr;
    if (!giver)
        return;
    const bool board = IsBulletinBoard(giver);
    ListInOrder(giver->record.quests, false, [&](const QuestClient& q) {
        return q.solved && !(board && q.definition->CanOnlyAcceptInPerson);
    }, out);
}

void GetAvailableCovenantQuests(std::vector<ListProviderEntry>& out)
{
    const PlayerClient* player = LocalPlayer();
    const CovenantClient* covenant = player ? SelectedCovenant() : nullptr;
    if (!covenant)
        return;
    ListByPriority(covenant->record.offeredQuests, true, [&](const QuestClient& q) {
        return !player->FindQuest(q.questId) && !q.solved && !q.definition->CanOnlyAcceptInPerson;
    }, out);
}

void GetCompletedCovenantQuests(std::vector<ListProviderEntry>& out)
{
    const CovenantClient* covenant = LocalPlayer() ? SelectedCovenant() : nullptr;
    if (!covenant)
        return;
    ListInOrder(covenant->record.offeredQuests, true,
                [](const QuestClient& q) { return q.solved && !q.definition->CanOnlyAcceptInPerson; }, out);
}

void GetAvailableLeadershipQuests(std::vector<ListProviderEntry>& out)
{
    const PlayerClient* player = LocalPlayer();
    if (!player || !g_gameClient)
        return;
    for (int id = 0; id < g_gameClient->CountQuests(); ++id)
        if (QuestClient* quest = g_gameClient->GetQuest(id);
            Listable(quest) && quest->definition->Leadership && !player->FindQuest(quest->questId))
            out.push_back(Line(*quest, true, false));
}

namespace
{
// The nearest living, shown entity the test accepts (any distance).
template <class Accept>
EntityClient* NearestEntity(const PlayerClient& player, Accept accept)
{
    EntityClient* best = nullptr;
    float bestDistance = 0.0f;
    for (int id = 0; g_gameClient && id < GameClient::kServerEntitySlots; ++id)
    {
        EntityClient* e = id == player.ownEntityId ? nullptr : g_gameClient->GetEntity(id);
        if (!e || e->GetMaxHealth() < 1 || e->GetHealth() < 1 || (e->flags & EntityBase::kFlagHidden) || !accept(e))
            continue;
        const float distance = EntityBase::DistanceTo(&player, e, false);
        if (!best || distance < bestDistance)
        {
            best = e;
            bestDistance = distance;
        }
    }
    return best;
}

// True when a quest the player holds (its world mirror) passes the test.
template <class Test>
bool HeldQuestWhere(const PlayerClient& player, Test test)
{
    for (int slot = 0; g_gameClient && slot < PlayerClient::kQuestSlots; ++slot)
        if (const QuestClient* q = g_gameClient->GetQuest(player.GetQuestSlotId(slot)); q && test(*q))
            return true;
    return false;
}

// True when the player walks straight up to the entity (false: none, or the way goes around walls).
bool WalkTo(PlayerClient* player, EntityClient* entity, const char* what)
{
    if (!player || !entity)
    {
        LogPrint(FormatString("Nothing to walk to: no %s known\n", what));
        return false;
    }
    player->SetSelectedTarget(entity, true);
    LogPrint(FormatString("Walking to %s %d, %.0f away\n", what, entity->entityId,
                          EntityBase::DistanceTo(player, entity, false)));
    if (WalkAroundWalls(player, entity->position, what))
        return false;
    player->ApproachEntity(entity);
    return true;
}

} // namespace

void AddQuestHandlers(ClientCommandHandlers& handlers)
{
    // Local only: lets a check reach a quest giver without finding it on the screen.
    handlers["walkToQuestGiver"] = [](const CommandArguments&) {
        PlayerClient* player = LocalPlayer();
        const EntityClient* giver = player ? player->WalkToQuestGiver() : nullptr;
        const EntityClient* farther = !giver && player ? player->FindNearestQuestGiver(0.0f) : nullptr;
        if (giver)
            LogPrint(FormatString("Walking to the quest giver %d, %.0f away\n", giver->entityId,
                                  EntityBase::DistanceTo(player, giver, false)));
        else if (farther)
            LogPrint(FormatString("No quest giver nearby: the nearest, %d, is %.0f away in level %d\n",
                                  farther->entityId, EntityBase::DistanceTo(player, farther, false),
                                  farther->position.cell));
        else
        {
            // Why none: no offers in the records the client holds, or no mirror of the quests offered.
            int offering = 0;
            for (int id = 0; g_gameClient && id < GameClient::kServerEntitySlots; ++id)
                if (const EntityClient* e = g_gameClient->GetEntity(id); e && !e->record.quests.empty())
                    ++offering;
            LogPrint(FormatString("No quest giver nearby: %d offer quests, %d world quests known\n", offering,
                                  g_gameClient ? g_gameClient->CountQuests() : 0));
        }
    };
    // Local only, for checks: the nearest giver of an untaken quest of the named definition; the
    // monster of a held quest (selected, so the attack key strikes it); the giver of a solved one.
    handlers["walkToQuestGiverOf"] = [](const CommandArguments& a) {
        const std::string wanted = a.empty() ? std::string() : a[0];
        PlayerClient* player = LocalPlayer();
        EntityClient* giver = player ? NearestEntity(*player, [&](const EntityClient* e) {
            for (int id : e->record.quests)
                if (const QuestClient* q = g_gameClient->GetQuest(id); q && q->definition && !q->ended &&
                                                                      !q->solved && !player->FindQuest(id) &&
                                                                      CompareNoCase(q->definition->GetEntryName(), wanted) == 0)
                    return true;
            return false;
        })
                                     : nullptr;
        if (giver)
            g_lastGiverPosition = giver->position;
        // As a click on the giver: come within reach, its offers open.
        if (WalkTo(player, giver, "the quest giver"))
            player->StartInteraction(giver, false);
    };
    // Local only: chooses the giver's offer of the named definition in the open quest list.
    handlers["selectOfferedQuest"] = [](const CommandArguments& a) {
        const std::string wanted = a.empty() ? std::string() : a[0];
        auto* list =
            g_uiSystem ? dynamic_cast<UIList*>(g_uiSystem->FindWidgetInMenu("Available", "GetQuest")) : nullptr;
        for (int i = 0; list && g_gameClient && i < int(list->items.size()); ++i)
            if (const QuestClient* q = g_gameClient->GetQuest(std::atoi(list->items[std::size_t(i)]->value.c_str()));
                q && q->definition && CompareNoCase(q->definition->GetEntryName(), wanted) == 0)
            {
                list->Select(i);
                LogPrint(FormatString("Quest %d chosen in the list, row %d\n", q->questId, i));
                return;
            }
        LogPrint("No such quest in the list\n");
    };
    handlers["walkToQuestMonster"] = [](const CommandArguments&) {
        PlayerClient* player = LocalPlayer();
        EntityClient* monster = player ? NearestEntity(*player, [&](const EntityClient* e) {
            return e->monsterType && HeldQuestWhere(*player, [e](const QuestClient& q) {
                return !q.solved && !q.ended && q.GetTargetEntry(0) == e->monsterType;
            });
        })
                                       : nullptr;
        if (monster || !player)
        {
            WalkTo(player, monster, "the quest's monster");
            return;
        }
        // Out of sight: the server says where it was seen, and the answer walks the player there.
        for (int slot = 0; g_gameClient && slot < PlayerClient::kQuestSlots; ++slot)
            if (const QuestClient* q = g_gameClient->GetQuest(player->GetQuestSlotId(slot));
                q && !q->solved && !q->ended && q->GetTargetEntry(0))
            {
                g_walkToSearchedQuest = q->questId;
                Send(FormatString("SearchForEnemy %d", q->questId));
                LogPrint(FormatString("Searching for the monster of quest %d\n", q->questId));
                return;
            }
        WalkTo(player, nullptr, "the quest's monster");
    };
    handlers["walkToQuestTurnIn"] = [](const CommandArguments&) {
        PlayerClient* player = LocalPlayer();
        EntityClient* giver = player ? NearestEntity(*player, [&](const EntityClient* e) {
            for (int id : e->record.quests)
                if (const QuestClient* q = g_gameClient->GetQuest(id);
                    q && q->solved && !q->ended && player->FindQuest(id))
                    return true;
            return false;
        })
                                     : nullptr;
        // Out of sight: back to where the quest was taken, where its giver comes into sight again.
        if (!giver && player && g_lastGiverPosition.cell >= 0)
        {
            if (!WalkAroundWalls(player, g_lastGiverPosition, "where the giver was"))
                player->MoveTo(g_lastGiverPosition);
            LogPrint(FormatString("Walking back toward the quest giver, last seen at %.0f %.0f\n",
                                  g_lastGiverPosition.x, g_lastGiverPosition.y));
            return;
        }
        // As a click on the giver: come within reach, its list of quests done opens.
        if (WalkTo(player, giver, "the quest giver to turn in"))
        {
            player->StartInteraction(giver, false);
            LogPrint(FormatString("The giver's click mode is %d, the player's %d\n", giver->GetInteractionCursor(true, false),
                                  player->GetActionMode()));
        }
    };
    // Local only, for checks: as a click on the nearest townsperson whose window offers to recruit it
    // (the talk window, or a would-be recruit's with its task): the player walks up and, within
    // reach, the window opens. One the last walk brought no nearer (a wall, a crowd) is passed over.
    handlers["walkToRecruit"] = [](const CommandArguments&) {
        static int lastId = -1;
        static float lastDistance = 0.0f;
        PlayerClient* player = LocalPlayer();
        if (!player)
            return;
        int passedOver = -1;
        const auto offersRecruiting = [&passedOver](const EntityClient* e) {
            if (!e->isNpc || e->GetCovenantIndex() != -1 || e->entityId == passedOver)
                return false;
            const int mode = e->GetInteractionCursor(true, false);
            return mode == ActionMode::Talk || (mode == ActionMode::GetQuest && !e->HasQuestMarker() &&
                                                e->GetNpcType() == kNpcTypeRecruit);
        };
        EntityClient* npc = NearestEntity(*player, offersRecruiting);
        const float stuckMargin = g_gameData ? g_gameData->GridSize : 1.0f;
        if (npc && npc->entityId == lastId &&
            EntityBase::DistanceTo(player, npc, false) >= lastDistance - stuckMargin && !player->IsTargetInReach())
        {
            LogPrint(FormatString("The walk brought the player no nearer to %d: another is tried\n", lastId));
            passedOver = lastId;
            npc = NearestEntity(*player, offersRecruiting);
        }
        if (!npc)
        {
            std::map<int, int> modes;
            for (int id = 0; g_gameClient && id < GameClient::kServerEntitySlots; ++id)
                if (const EntityClient* e = g_gameClient->GetEntity(id); e && e->isNpc)
                    ++modes[e->GetCovenantIndex() != -1 ? -1 : e->GetInteractionCursor(true, false)];
            std::string counts;
            for (const auto& [mode, count] : modes)
                counts += FormatString(" %s %d", mode == -1 ? "covenant" : FormatString("mode%d", mode).c_str(),
                                       count);
            LogPrint("No townsperson to recruit known; the NPCs:" + counts + "\n");
            lastId = -1;
            return;
        }
        lastId = npc->entityId;
        lastDistance = EntityBase::DistanceTo(player, npc, false);
        LogPrint(FormatString("Walking to the townsperson %d (%s), %.0f away\n", lastId,
                              npc->monsterType ? npc->monsterType->Name.c_str() : "no kind", lastDistance));
        player->StartInteraction(npc, false);
    };
    // With no quest chosen (an empty list) nothing is asked: an empty id would name no quest.
    handlers["ClientAcceptQuest"] = [](const CommandArguments&) {
        if (VarText("SelectedQuest").empty())
            return;
        Send("acceptQuest " + VarText("SelectedQuest"));
        PlayGameSound(GameClient::kMessageAlertSound);
    };
    handlers["ClientSolveQuest"] = [](const CommandArguments&) {
        if (!VarText("SelectedQuest").empty())
            Send("solveQuest " + VarText("SelectedQuest"));
    };
    handlers["ClientSolvePlayerQuest"] = [](const CommandArguments&) {
        const PlayerClient* player = LocalPlayer();
        if (const int id = player ? SlotQuestId(*player, VarInt("SelectedActiveQuest")) : -1; id != -1)
            Send(FormatString("solveQuest %d", id));
    };
    handlers["ClientDeclineQuest"] = [](const CommandArguments&) {
        if (g_gameClient && LocalPlayer())
            g_gameClient->DeclineQuest(VarInt("QuestToDecline"));
    };
    handlers["StartDeclineQuest"] = [](const CommandArguments&) { StartDeclineQuest(); };
    handlers["ClientSkipPlayerQuest"] = [](const CommandArguments&) {
        if (const PlayerClient* player = LocalPlayer())
            Send(FormatString("skipQuest %d", SlotQuestId(*player, VarInt("QuestToSkip"))));
    };
    handlers["ClientSkipQuest"] = [](const CommandArguments&) {
        if (!VarText("SelectedQuest").empty())
            Send("skipQuest " + VarText("SelectedQuest"));
    };
    handlers["ClientIncrementAttribute"] = [](const CommandArguments& a) {
        Send("IncAtrb " + (a.empty() ? std::string() : a[0]));
        PlayGameSound(GameClient::kAttributeIncreaseSound);
    };
    handlers["ClientDecrementAttribute"] = [](const CommandArguments& a) {
        Send("DecAtrb " + (a.empty() ? std::string() : a[0]));
        PlayGameSound(GameClient::kAttributeIncreaseSound);
    };
    handlers["calculateSkillLevel"] = [](const CommandArguments& a) {
        LogPrint(FormatString("Skill level = %d\n", CalculateSkillLevel(CommandInt(a, 0), CommandInt(a, 1))));
    };
    handlers["ClientSearchForItem"] = [](const CommandArguments& a) {
        const PlayerClient* player = LocalPlayer();
        if (const QuestClient* quest = player ? SearchableSlotQuest(*player, CommandInt(a, 0)) : nullptr)
            Send(FormatString("SearchForItem %d", quest->questId));
    };
    handlers["ClientSearchForEnemy"] = SearchForEnemy;
    handlers["enemySearch"] = EnemySearchAnswer;
}

void AddQuestListProviders()
{
    if (!g_commandSystem)
        return;
    g_commandSystem->AddEntryListProvider("getAvailableQuests", GetAvailableQuests);
    g_commandSystem->AddEntryListProvider("getCompletedQuests", GetCompletedQuests);
    g_commandSystem->AddEntryListProvider("getAvailableCovenantQuests", GetAvailableCovenantQuests);
    g_commandSystem->AddEntryListProvider("getCompletedCovenantQuests", GetCompletedCovenantQuests);
    g_commandSystem->AddEntryListProvider("getAvailableLeadershipQuests", GetAvailableLeadershipQuests);
}
