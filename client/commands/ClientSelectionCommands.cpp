// The selection commands the target keys, the party bar and the NPC window run, and the NPC requests
// that act on the selected target.
#include "client/Client.h"
#include "client/ClientAccess.h"
#include "client/EntityClient.h"
#include "client/GameClient.h"
#include "client/commands/ClientCommandTable.h"
#include "client/player/PlayerClient.h"
#include "client/player/PlayerCovenantClient.h"
#include "client/player/RecruitClient.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/UserVarSystem.h"
#include "gamedata/CovenantBase.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/MonsterType.h"
#include "render/GraphicsSystem.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIList.h"

#include <algorithm>
#include <cmath>

using namespace client_access;

namespace
{
constexpr float kInSightRange = 500.0f; // the "in sight" target keys reach this far, edge to edge

// The entity is the one the game client holds under its number: only such ids go to the server.
bool InEntityTable(const EntityClient* e)
{
    return e && g_gameClient && e->entityId >= 0 && e->entityId < GameClient::kServerEntitySlots &&
           g_gameClient->GetEntity(e->entityId) == e;
}

// The player's selected target when it is in the entity table.
EntityClient* Target()
{
    PlayerClient* player = LocalPlayer();
    EntityClient* target = player ? player->GetInteractionEntity() : nullptr;
    return InEntityTable(target) ? target : nullptr;
}

// The interaction entity without a local player too: the engine client's last one.
EntityClient* InteractionEntity()
{
    if (PlayerClient* player = LocalPlayer())
        return player->GetInteractionEntity();
    if (!g_client || !g_gameClient || g_client->m_interactionEntityIndex < 0)
        return nullptr;
    return g_gameClient->GetEntity(g_client->m_interactionEntityIndex);
}

RecruitClient* MemberRecord(const EntityClient* entity)
{
    return g_gameClient ? g_gameClient->GetPartyMemberRecord(entity) : nullptr;
}

// The covenant's recruit slot of the target; -1 when the target is none of the covenant's recruits.
int TargetRecruitIndex(const EntityClient* target)
{
    const PlayerCovenantClient* covenant = PlayerCovenant();
    return covenant && target ? covenant->FindRecruitIndex(target) : -1;
}

// A request about the selected target: "<request> <its entity id>", only with a player and a target.
CommandHandler TargetRequest(const char* request)
{
    return [request](const CommandArguments&) {
        if (const EntityClient* target = Target())
            g_client->SendCommand(FormatString("%s %d", request, target->entityId));
    };
}

// A request about a party member, by its place in the party.
CommandHandler PartyRequest(const char* request)
{
    return [request](const CommandArguments& a) {
        const EntityClient* member = LocalPlayer() ? g_client->GetPartyMemberEntity(CommandInt(a, 0)) : nullptr;
        if (InEntityTable(member))
            g_client->SendCommand(FormatString("%s %d", request, member->entityId));
    };
}

// The selection through the player, when there is one.
CommandHandler WithPlayer(void (*act)(PlayerClient&))
{
    return [act](const CommandArguments&) {
        if (PlayerClient* player = LocalPlayer())
            act(*player);
    };
}

// The named list widget of a menu; a widget of another kind counts as missing.
UIList* FindList(const char* name)
{
    return g_uiSystem ? dynamic_cast<UIList*>(g_uiSystem->FindWidget(name)) : nullptr;
}

void SetLastError(const char* key)
{
    if (!g_userVarSystem)
        return;
    g_userVarSystem->FindOrCreate("LastError", "");
    g_userVarSystem->SetString("LastError", key);
}

// An area list and a member list: an area and at least one member must be chosen.
bool VerifyParty(const char* areaList, const char* memberList)
{
    const UIList* areas = FindList(areaList);
    std::string area;
    if (!areas)
        return false;
    if (!areas->GetSelectedName(area))
    {
        SetLastError("$$ErrorNoLevelSelected$$");
        return false;
    }
    const UIList* members = FindList(memberList);
    if (!members)
        return false;
    std::vector<std::string> chosen;
    members->GetSelectedNames(chosen);
    if (chosen.empty() || (chosen.size() == 1 && chosen[0].empty()))
    {
        SetLastError("$$ErrorNoNPCSelected$$");
        return false;
    }
    return true;
}

bool VerifyNpcGift()
{
    struct Step
    {
        const char* list;
        const char* error;
    };
    static const Step kSteps[] = {{"ClanGifts::ItemList", "$$ErrorNoItemSelected$$"},
                                  {"ClanGifts::FromNpcList", "$$ErrorNoFromNPCSelected$$"},
                                  {"ClanGifts::ToNpcList", "$$ErrorNoToNPCSelected$$"}};
    std::string chosen[3];
    for (int i = 0; i < 3; ++i)
    {
        const UIList* list = FindList(kSteps[i].list);
        if (!list)
            return false;
        if (!list->GetSelectedName(chosen[i]))
        {
            SetLastError(kSteps[i].error);
            return false;
        }
    }
    if (CompareNoCase(chosen[1], chosen[2]) == 0)
    {
        SetLastError("$$ErrorSameNPCSelected$$");
        return false;
    }
    return true;
}

// A list value as one argument of a request line: quoted, so a blank cannot split it and no quote
// inside can end it.
std::string QuotedArgument(std::string value)
{
    ReplaceAll(value, "\"", "");
    return "\"" + value + "\"";
}

// The level an area list's entry names: a known gate by its place in the gate list, an ally's home by
// its level + 1000; -1 when it names neither.
int AreaEntryLevel(const std::string& value)
{
    const int id = StringToInt(value);
    if (id >= PlayerClient::kCovenantHomeEntryBase)
        return id - PlayerClient::kCovenantHomeEntryBase;
    const PlayerClient* player = LocalPlayer();
    if (!player || !player->knownGates || id < 0 || id >= int(player->knownGates->Records().size()))
        return -1;
    return player->knownGates->Records()[std::size_t(id)]->level;
}

// A hunt, forage or adventure: the request, the chosen area's level and every chosen member. The line
// goes to the server as it stands, with no setting substituted into it.
void StartExpedition(const char* request, const char* areaList, const char* memberList)
{
    const UIList* areas = FindList(areaList);
    std::string area;
    if (!g_client || !areas || !areas->GetSelectedName(area))
        return;
    const int level = AreaEntryLevel(area);
    const UIList* members = FindList(memberList);
    if (level < 0 || !members)
        return;
    std::string line = FormatString("%s %d", request, level);
    std::vector<std::string> chosen;
    members->GetSelectedNames(chosen);
    for (const std::string& member : chosen)
        if (!member.empty())
            line += " " + QuotedArgument(member);
    g_client->SendCommand(line);
}

// The gift: the item's group and slot, the giver and the receiver.
void SendNpcGift()
{
    std::string item, from, to;
    const UIList* items = FindList("ClanGifts::ItemList");
    const UIList* givers = FindList("ClanGifts::FromNpcList");
    const UIList* receivers = FindList("ClanGifts::ToNpcList");
    if (!g_client || !items || !givers || !receivers || !items->GetSelectedName(item) ||
        !givers->GetSelectedName(from) || !receivers->GetSelectedName(to))
        return;
    int group = 0, slot = 0;
    if (std::sscanf(item.c_str(), "%d %d", &group, &slot) != 2)
        return;
    g_client->SendCommand(
        FormatString("SendNpcGift %d %d %s %s", group, slot, QuotedArgument(from).c_str(), QuotedArgument(to).c_str()));
}

// Shows the equipment of the covenant member chosen in the covenant screen.
void ShowCovenantNpc()
{
    const UIList* list = FindList("ClanInfo::NpcList");
    const PlayerCovenantClient* covenant = PlayerCovenant();
    PlayerClient* player = LocalPlayer();
    std::string chosen;
    if (!list || !covenant || !player || !g_gameClient || !list->GetSelectedName(chosen))
        return;
    const RecruitClient* recruit = covenant->GetRecruitSlot(StringToInt(chosen));
    EntityClient* entity = recruit ? g_gameClient->GetEntity(recruit->entityId) : nullptr;
    if (!entity)
        return;
    player->SetSelectedTarget(entity, true);
    if (g_commandSystem)
        g_commandSystem->Execute("npcEquipment", CommandSource::Interface);
}

// The bag items a member may give: those that change reputation, once identified.
void GetNpcGiftItems(std::vector<ListProviderEntry>& out)
{
    PlayerClient* player = LocalPlayer();
    InventoryBase* inventory = player ? player->GetInventory() : nullptr;
    if (!inventory)
        return;
    constexpr int kFirstBag = 2, kLastBag = 5; // "Bag1" to "Bag4"
    for (int group = kFirstBag; group <= kLastBag; ++group)
        for (int slot = 0; slot < inventory->GetGroupSize(group); ++slot)
        {
            ItemBase* item = inventory->GetItem(group, slot);
            if (!item || item->GiftReputationChange <= 0 || !item->IsIdentified())
                continue;
            ListProviderEntry entry;
            entry.text = item->GetDisplayName(true, true);
            if (item->MaxStack > 1)
                entry.text += FormatString(" (%d)", item->StackCount);
            const int craftingType = g_gameClient ? g_gameClient->GetCraftingType() : 9;
            const int craftSkills = g_gameClient ? g_gameClient->CountCraftSkillsForItem(item) : 0;
            ItemBase::GetTooltip(item, player->GetPlayerEntity(), nullptr, false, false, false, false, false, false,
                                 false, false, false, false, false, false, false, false, false, craftingType,
                                 craftSkills, entry.highlightText);
            player->BuildItemComparison(item, false, false, false, entry.extraText);
            entry.value = FormatString("%d %d", group, slot);
            out.push_back(std::move(entry));
        }
}
} // namespace

void AddSelectionHandlers(ClientCommandHandlers& handlers)
{
    handlers["nextEnemy"] = WithPlayer([](PlayerClient& p) { p.SelectNextEnemy(true, 0.0f, false); });
    handlers["nextEnemyInSight"] = WithPlayer([](PlayerClient& p) { p.SelectNextEnemy(false, kInSightRange, true); });
    handlers["prevEnemyInSight"] = WithPlayer([](PlayerClient& p) { p.SelectPrevEnemy(false, kInSightRange, true); });
    handlers["nextAlly"] = WithPlayer([](PlayerClient& p) { p.SelectNextAlly(); });
    handlers["selectPrevRecruit"] = WithPlayer([](PlayerClient& p) { p.SelectPrevRecruit(); });
    handlers["selectNextRecruit"] = WithPlayer([](PlayerClient& p) { p.SelectNextRecruit(); });
    handlers["selectFirstRecruit"] = WithPlayer([](PlayerClient& p) {
        if (!p.SelectFirstRecruit(true))
            p.SelectFirstRecruit(false);
    });
    handlers["selectPlayer"] = WithPlayer([](PlayerClient& p) { p.SetSelectedTarget(&p, true); });
    handlers["NextItemComparision"] = WithPlayer([](PlayerClient& p) { p.StepComparisonTarget(1); });
    handlers["PrevItemComparision"] = WithPlayer([](PlayerClient& p) { p.StepComparisonTarget(-1); });
    handlers["switchItemSetClient"] = WithPlayer([](PlayerClient& p) {
        p.SwitchItemSet();
        if (g_client)
            g_client->SendCommand("switchItemSet");
    });
    handlers["selectPartyMember"] = [](const CommandArguments& a) {
        PlayerClient* player = LocalPlayer();
        if (EntityClient* member = player ? g_client->GetPartyMemberEntity(CommandInt(a, 0)) : nullptr)
            player->SetSelectedTarget(member, true);
    };
    handlers["selectLifestone"] = [](const CommandArguments& a) {
        PlayerClient* player = LocalPlayer();
        if (!player || !g_gameClient)
            return;
        const int covenant = CommandInt(a, 0);
        // Every lifestone of the covenant in turn: the last one found stays selected.
        for (int id = 0; id < GameClient::kServerEntitySlots; ++id)
        {
            EntityClient* e = g_gameClient->GetEntity(id);
            if (!e || !e->isLifeStone || e->GetCovenantIndex() != covenant)
                continue;
            player->SetSelectedTarget(e, true);
            player->OpenNpcMenu(e->GetInteractionCursor(player->IsTargetInReach(), false), true);
        }
    };
    handlers["npcDirectRemove"] = TargetRequest("removeNpc");
    handlers["npcRescue"] = TargetRequest("rescue");
    handlers["npcDelivery"] = TargetRequest("delivery");
    handlers["colonizePlanet"] = TargetRequest("colonize");
    handlers["npcEscort"] = TargetRequest("escort");
    handlers["npcExtraFood"] = TargetRequest("giveFood");
    handlers["npcRemove"] = PartyRequest("removeNpc");
    handlers["clientForceFood"] = PartyRequest("forceFood");
    handlers["clientForcePotion"] = PartyRequest("forcePotion");

    handlers["npcRecruit"] = [](const CommandArguments& a) {
        PlayerClient* player = LocalPlayer();
        const EntityClient* target = Target();
        if (!target)
        {
            LogDeveloper("No one to recruit: nobody is selected\n");
            return;
        }
        const EntityClient* enemy = player->FindNearestEnemy(0.0f);
        if (enemy && EntityBase::DistanceTo(player, enemy, false) < PlayerClient::kEnemiesTooCloseDistance)
        {
            LogDeveloper(FormatString("No recruit: enemy %d is %.0f away\n", enemy->entityId,
                                      EntityBase::DistanceTo(player, enemy, false)));
            if (g_graphicsSystem)
                g_graphicsSystem->AddTextEvent("$$EnemiesTooClose$$", 320.0f, 100.0f, 5.0f, 2, 1, 0);
            return;
        }
        g_client->SendCommand(FormatString("recruit %d %d", target->entityId, CommandInt(a, 0) != 0 ? 1 : 0));
    };
    handlers["npcDirectInvite"] = [](const CommandArguments&) {
        const int recruit = TargetRecruitIndex(Target());
        if (recruit >= 0)
            g_client->SendCommand(FormatString("invite %d", recruit));
    };
    // The server takes the member to kick by its entity number, as it does for "removeNpc".
    handlers["npcDirectKick"] = [](const CommandArguments&) {
        const EntityClient* target = Target();
        if (TargetRecruitIndex(target) >= 0)
            g_client->SendCommand(FormatString("kickout %d", target->entityId));
    };
    handlers["npcEquipment"] = [](const CommandArguments&) {
        PlayerClient* player = LocalPlayer();
        const EntityClient* target = player ? player->GetInteractionEntity() : nullptr;
        if (target && (g_client->FindServerPlayerIndex(target) != -1 || target->isNpc))
            player->OpenNpcMenu(ActionMode::NpcEquipment, true);
    };
    handlers["NpcInPartyMenu"] = [](const CommandArguments&) {
        PlayerClient* player = LocalPlayer();
        const EntityClient* target = player ? player->GetInteractionEntity() : nullptr;
        if (!target)
            return;
        const int covenant = target->GetCovenantIndex();
        const PlayerCovenantClient* own = PlayerCovenant();
        const int ownIndex = own ? own->index : player->GetCovenantIndex();
        if (covenant != -1 && covenant != ownIndex && player->IsPartyMember(target))
        {
            player->OpenNpcMenu(ActionMode::NpcSharedAdventure, true);
            if (g_uiSystem)
                g_uiSystem->PushMenu("NpcSharedAdventureMenu");
        }
        else if (target->isNpc)
        {
            player->OpenNpcMenu(ActionMode::NpcInParty, true);
            if (g_uiSystem)
                g_uiSystem->PushMenu("NpcInPartyMenu");
        }
    };
    handlers["UpdateNpcFocus"] = [](const CommandArguments&) {
        if (const RecruitClient* record = MemberRecord(InteractionEntity()))
            g_userVarSystem->SetInt("NpcFocus", record->activity);
    };
    handlers["NpcFocusUpdated"] = [](const CommandArguments&) {
        const EntityClient* entity = InteractionEntity();
        RecruitClient* record = MemberRecord(entity);
        if (!record || !g_userVarSystem)
            return;
        record->activity = g_userVarSystem->GetInt("NpcFocus");
        if (g_client && InEntityTable(entity))
            g_client->SendCommand(FormatString("NpcFocus %d %d", entity->entityId, record->activity));
    };
    handlers["UpdateNpcEquipmentLock"] = [](const CommandArguments&) {
        if (const RecruitClient* record = MemberRecord(InteractionEntity()))
            g_userVarSystem->SetInt("NpcEquipmentLocked", record->equipmentLocked ? 1 : 0);
    };
    handlers["NpcEquipmentLockUpdated"] = [](const CommandArguments&) {
        const EntityClient* entity = InteractionEntity();
        RecruitClient* record = MemberRecord(entity);
        if (!record || !g_userVarSystem)
            return;
        record->equipmentLocked = g_userVarSystem->GetBool("NpcEquipmentLocked");
        if (g_client && InEntityTable(entity))
            g_client->SendCommand(
                FormatString("NpcEquipmentLock %d %d", entity->entityId, record->equipmentLocked ? 1 : 0));
    };
    handlers["selectClientEntity"] = [](const CommandArguments& a) {
        if (!g_client || !g_gameClient)
            return;
        const int id = g_client->GetServerPlayerId(CommandInt(a, 0));
        EntityClient* entity = id >= 0 ? g_gameClient->GetEntity(id) : nullptr;
        if (!entity)
        {
            LogDeveloper(FormatString("No player %d to select (entity %d not in view)\n", CommandInt(a, 0), id));
            return;
        }
        if (PlayerClient* player = LocalPlayer())
        {
            player->SetSelectedTarget(entity, true);
            LogDeveloper(FormatString("Selected player %d, entity %d\n", CommandInt(a, 0), id));
        }
        else
            g_gameClient->ShowNotice("$$NotCloseEnough$$", false);
    };

    // Local only, for checks: what the player carries (the main pack, the bags and the purse) once the
    // server's word on it has come in.
    handlers["printCarriedItems"] = [](const CommandArguments&) {
        int pieces = 0;
        if (const PlayerClient* player = LocalPlayer())
        {
            const int items = player->CountCarriedItems(nullptr, &pieces);
            LogPrint(FormatString("Carried items: %d, pieces %d, money %d\n", items, pieces,
                                  player->GetStat(CharacterStat::Money)));
        }
        else
            LogPrint("printCarriedItems: no player\n");
    };

    // Local only, for checks: where on the screen (640 x 480) the pointer picks the nearest foe or
    // item in view, or the nearest of a monster type or an object named by its entry (a town's vendor,
    // a stash), so a check rests the pointer on it without hunting for its colours.
    handlers["printNearestScreenPoint"] = [](const CommandArguments& a) {
        const std::string kind = a.size() > 0 ? a[0] : std::string();
        PlayerClient* player = LocalPlayer();
        const EntityClient* own = player ? player->GetOwnEntity() : nullptr;
        if (!g_client || !g_gameClient || !player || kind.empty())
        {
            LogPrint("printNearestScreenPoint: no game, or no kind (foe, item or a monster type)\n");
            return;
        }
        // A monster of the type, or any other entity of that entry (a door, a chest, a stash, a pedestal, a gate).
        const auto ofType = [&kind](const EntityClient* e) {
            if (e->monsterType && e->monsterType->Entry)
                return e->monsterType->Entry->Name() == kind;
            return e->GetEntry() && e->GetEntry()->Name() == kind;
        };
        const auto wanted = [&kind, &ofType](const EntityClient* e) {
            if (kind == "foe")
                return e->GetInteractionCursor(true, false) == ActionMode::Attack && e->GetHealth() >= 1;
            if (kind == "item")
                return e->IsItemEntity();
            return ofType(e) && e->GetInteractionCursor(true, false) != ActionMode::None;
        };
        const EntityClient* best = nullptr;
        const EntityClient* known = nullptr; // the nearest wanted one known, in view or not
        float bestDistance = 0.0f, bestX = 0.0f, bestY = 0.0f;
        float knownDistance = -1.0f;
        for (int id = 0; id < GameClient::kServerEntitySlots; ++id)
        {
            const EntityClient* e = g_gameClient->GetEntity(id);
            if (!e || e == own || (e->flags & EntityBase::kFlagHidden))
                continue;
            if (!wanted(e))
                continue;
            const float distance = EntityBase::DistanceTo(player, e, false);
            if (knownDistance < 0.0f || distance < knownDistance)
                knownDistance = distance, known = e;
            if (best && distance >= bestDistance)
                continue;
            // The first point of a grid over its screen box (the centre first) where the pointer
            // picks it: another entity may stand over part of it. The HUD's bands are left out.
            const Vec4 r = g_client->GetEntityScreenBounds(*e); // left, bottom, right, top
            bool found = false;
            float x = 0.0f, y = 0.0f;
            for (int i = 0; i < 9 && !found; ++i)
            {
                const float u = i == 0 ? 0.5f : 0.25f + 0.25f * float((i - 1) % 3);
                const float v = i == 0 ? 0.5f : 0.25f + 0.25f * float((i - 1) / 3 % 3);
                x = r.x + (r.z - r.x) * u;
                y = r.w + (r.y - r.w) * v;
                found = x > 8.0f && x < 632.0f && y > 40.0f && y < 400.0f && g_client->PickEntityAt(x, y, own, false) == e;
            }
            if (!found)
                continue;
            best = e, bestDistance = distance, bestX = x, bestY = y;
        }
        if (!best && knownDistance < 0.0f)
        {
            // Those of the type the pointer could not take, and why: a check that finds none says so.
            std::string refused;
            for (int id = 0; id < GameClient::kServerEntitySlots; ++id)
                if (const EntityClient* e = g_gameClient->GetEntity(id))
                    if (ofType(e))
                        refused += FormatString(" %d (flags %d, cursor %d, %.0f away)", id, int(e->flags),
                                                e->GetInteractionCursor(true, false),
                                                EntityBase::DistanceTo(player, e, false));
            LogPrint(FormatString("No %s in view to point at, none known%s%s\n", kind.c_str(),
                                  refused.empty() ? "" : "; refused:", refused.c_str()));
        }
        else if (!best)
        {
            // A ground point a short walk from the player toward the one known, for a click that
            // brings it into view: it may have strolled off behind the player's back.
            WorldPos3 from, to;
            Matrix3 orientation;
            own->GetRenderPosition(from, orientation);
            known->GetRenderPosition(to, orientation);
            const Vec2 a = g_client->WorldToScreen(from, true), b = g_client->WorldToScreen(to, true);
            const float dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
            const float step = length > 0.0f ? std::min(length, 120.0f) / length : 0.0f;
            const float x = std::clamp(a.x + dx * step, 40.0f, 600.0f), y = std::clamp(a.y + dy * step, 60.0f, 380.0f);
            if (std::isfinite(x) && std::isfinite(y))
                LogPrint(FormatString("No %s in view to point at, the nearest known %.0f away, toward it at %.0f %.0f\n",
                                      kind.c_str(), knownDistance, x, y));
            else
                LogPrint(FormatString("No %s in view to point at, the nearest known %.0f away\n", kind.c_str(), knownDistance));
        }
        else
            LogPrint(FormatString("Nearest %s %d on screen at %.0f %.0f, %.0f away\n", kind.c_str(), best->entityId,
                                  bestX, bestY, bestDistance));
    };
    handlers["clearNpcChat"] = [](const CommandArguments&) {
        if (g_gameClient)
            g_gameClient->m_npcChatText.clear();
    };
    handlers["npcChat"] = [](const CommandArguments& a) {
        if (!g_gameClient)
            return;
        g_gameClient->m_npcChatText = a.empty() ? std::string() : a[0];
        g_gameClient->PlayDialogVoice(g_gameClient->m_npcChatText);
    };
    // One quoted argument for the server: a quote of the player's own would end it early.
    handlers["chatClient"] = [](const CommandArguments& a) {
        std::string text = a.empty() ? std::string() : a[0];
        ReplaceAll(text, "\"", "'");
        if (g_client)
            g_client->SendCommand("chat \"" + text + "\"");
    };

    handlers["ClientStartHunt"] = [](const CommandArguments&) {
        StartExpedition("StartHunt", "HuntingParty::HuntAreaList", "HuntingParty::HuntNpcList");
    };
    handlers["ClientStartForage"] = [](const CommandArguments&) {
        StartExpedition("StartForage", "ForageParty::ForageAreaList", "ForageParty::ForageNpcList");
    };
    handlers["ClientStartAdventure"] = [](const CommandArguments&) {
        StartExpedition("StartAdventure", "AdventureParty::AdventureAreaList", "AdventureParty::AdventureNpcList");
    };
    handlers["ClientSendNpcGift"] = [](const CommandArguments&) { SendNpcGift(); };
    handlers["ShowCovenantNpc"] = [](const CommandArguments&) { ShowCovenantNpc(); };
    handlers["LookedAtCharacter"] = WithPlayer([](PlayerClient& p) { p.attributePointsUnlooked = false; });
    handlers["LookedAtSkills"] = WithPlayer([](PlayerClient& p) { p.skillPointsUnlooked = false; });
}

void AddPartyListsAndChecks()
{
    if (!g_commandSystem)
        return;
    g_commandSystem->AddCheck("verifyHunt",
                              [] { return VerifyParty("HuntingParty::HuntAreaList", "HuntingParty::HuntNpcList"); });
    g_commandSystem->AddCheck("verifyForage",
                              [] { return VerifyParty("ForageParty::ForageAreaList", "ForageParty::ForageNpcList"); });
    g_commandSystem->AddCheck("verifyAdventure", [] {
        return VerifyParty("AdventureParty::AdventureAreaList", "AdventureParty::AdventureNpcList");
    });
    g_commandSystem->AddCheck("verifyNpcGift", VerifyNpcGift);
    g_commandSystem->AddEntryListProvider("getNpcGiftItems", GetNpcGiftItems);
    g_commandSystem->AddEntryListProvider("getAvailableNpcFocuses", [](std::vector<ListProviderEntry>& out) {
        static const char* const kFocuses[] = {"$$NpcFocusNormal$$", "$$NpcFocusWork$$", "$$NpcFocusGuard$$",
                                               "$$NpcFocusPlay$$", "$$NpcFocusConstruction$$"};
        for (int i = 0; i < 5; ++i)
            out.push_back({kFocuses[i], "", "", FormatString("%d", i), true});
    });
    struct GateList
    {
        const char* name;
        bool knownOnly, subLevels, towns, hunting, foraging;
    };
    static const GateList kGateLists[] = {
        {"getGateListAll", false, true, true, false, false},
        {"getGateListDiscoveredOnly", true, true, true, false, false},
        {"getHuntingAreaList", true, false, false, true, false},
        {"getForagingAreaList", true, false, false, false, true},
        {"getAdventureAreaList", true, true, false, false, false},
    };
    for (const GateList& g : kGateLists)
        g_commandSystem->AddEntryListProvider(g.name, [g](std::vector<ListProviderEntry>& out) {
            if (PlayerClient* player = LocalPlayer())
                player->BuildGateList(out, g.knownOnly, g.subLevels, g.towns, g.hunting, g.foraging);
        });
}
