// The action mode's menus: a new mode closes what the old one opened and opens its own (NPC dialogues,
// the stash, vendors, quest givers, gate lists, house and crafting windows, the death menu).
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/CovenantClient.h"
#include "client/GameClient.h"
#include "content/Database.h"
#include "content/DatabaseEntry.h"
#include "core/LogSystem.h"
#include "core/Strings.h"
#include "core/UserVarSystem.h"
#include "render/GraphicsSystem.h"
#include "sound/SoundSystem.h"
#include "ui/UISystem.h"

namespace
{
constexpr int kNpcTypeRecruit = 4, kNpcTypeVendorGuard = 9, kNpcTypeGambler = 10;
constexpr float kNoticeX = 320.0f, kNoticeY = 100.0f, kNoticeSeconds = 5.0f;

// False when there is no such menu.
bool Push(const char* name)
{
    // A missing UI system counts as a menu that did not open; the talk helper in OpenNpcMenu
    // depends on this result.
    if (!g_uiSystem)
        return false;
    if (!g_uiSystem->FindMenu(name))
    {
        LogAtLevel(kLogWarning, FormatString("Menu %s not found\n", name));
        return false;
    }
    g_uiSystem->PushMenu(name);
    return true;
}

void Pop(const char* name)
{
    if (g_uiSystem)
        g_uiSystem->PopMenuByName(name);
}

void SetVar(const char* name, const char* value)
{
    if (g_userVarSystem)
        g_userVarSystem->SetString(name, value);
}

// Gives an empty string when the entity, its entry or the database is missing, so a comparison
// with a type name simply fails.
std::string EntryType(const EntityClient* e)
{
    return e && e->GetEntry() && g_database ? g_database->TypeName(DatabaseEntry::GetTypeId(e->GetEntry()))
                                            : std::string();
}

// A recruit of some covenant: enemies near it do not keep the player from its menus.
bool IsCovenantNpc(const EntityClient* e)
{
    return e && e->isNpc && e->covenantIndex != -1;
}

void Message(const char* key)
{
    if (g_gameClient)
        g_gameClient->AddMessage(std::string("$$") + key + "$$", 5, false, false, 0, -1, -1);
}

// The mode does not record which vendor window was opened, so each variant is popped. The bag
// control was shown with ShowMenu rather than pushed, and is hidden the same way.
void CloseVendor()
{
    Pop("Buy-sell");
    Pop("VendorMenu");
    Pop("VendorMenuWithQuests");
    if (g_uiSystem)
        g_uiSystem->ShowMenu("BagControl", false);
    Pop("GetQuest");
}

// The counterpart of the switch in OpenNpcMenu: a menu opened there for a mode must be closed
// here, in the table if it is the mode's sole menu or in the switch if there is more to undo.
// Otherwise it stays open when the mode changes.
void CloseMenusOf(int mode)
{
    using namespace ActionMode;
    struct ModeMenu
    {
        int mode;
        const char* menu;
    };
    static const ModeMenu kSingleMenus[] = {
        {PlayerDead, "PlayerDead"}, {Talk, "NpcMenu"}, {NpcUnavailable, "NpcUnavailableMenu"},
        {NpcSharedAdventure, "NpcSharedAdventureMenu"}, {NpcInParty, "NpcInPartyMenu"},
        {NpcInCovenant, "NpcInCovenantMenu"}, {Bookshelf, "Bookshelf"}, {NpcList, "NpcList"},
        {CovenantGate, "GateList"}, {House, "House"}, {Crafting, "Crafting"}, {HouseEnemy, "HouseEnemy"},
        {Rescue, "NpcRescueMenu"}, {Deliver, "NpcDeliveryMenu"}, {Colonize, "ColonizePlanetMenu"},
        {ReceiveDelivery, "NpcGiveDeliveryMenu"}, {Escort, "NpcEscortMenu"}};
    for (const ModeMenu& entry : kSingleMenus)
        if (entry.mode == mode)
            Pop(entry.menu);
    switch (mode)
    {
    case Stash:
        Pop("Stash");
        // Closes the bag windows "stashBag0" to "stashBag7" along with the stash itself.
        for (int bag = 0; bag < 8; ++bag)
            Pop(FormatString("stashBag%d", bag).c_str());
        break;
    case JumpGate:
        // The jump gate has no menu of its own; its mode turns the world map on and off through
        // this user variable.
        SetVar("drawWorldMap", "0");
        break;
    case NpcEquipment:
        Pop("NpcEquipment");
        Pop("NpcEquipmentFull");
        Pop("NpcEquipmentOnly");
        break;
    case Vendor:
        CloseVendor();
        break;
    case GetQuest:
        Pop("GetQuest");
        Pop("QuestNpcMenu");
        Pop("NpcPotentialRecruitMenu");
        Pop("QuestQuestion");
        break;
    case SolveQuest:
        Pop("SolveQuest");
        CloseVendor();
        break;
    default:
        break;
    }
}
} // namespace

// Runs in a fixed order: refusals, closing the old mode's menus, storing the new mode, opening its
// menus. force skips two refusals, the DamageBreaks test and the same-mode test. It does not skip
// the stay-still key, enemies that are too close or CanStartAttack.
void PlayerClient::OpenNpcMenu(int mode, bool force)
{
    using namespace ActionMode;
    EntityClient* e = GetInteractionEntity();
    // Refusals first: a refused call changes nothing.
    if (!force && mode == Attack)
    {
        // An unforced attack on a target with this effect flag is refused, leaving the current
        // mode and its menus as they were.
        if (HasEffectFlag(e, "DamageBreaks"))
            return;
    }
    else
    {
        if (mode == Walk && IsStayStillHeld())
            return;
        // Trade, equipment and quest modes are refused while an enemy is near, but members of a
        // covenant are exempt. Without an interaction entity the test is skipped.
        if ((mode == NpcEquipment || mode == Vendor || mode == GetQuest || mode == SolveQuest) && e &&
            !IsCovenantNpc(e))
        {
            const EntityClient* enemy = FindNearestEnemy(0.0f);
            if (enemy && EntityBase::DistanceTo(this, enemy, false) < kEnemiesTooCloseDistance)
            {
                if (g_graphicsSystem)
                    g_graphicsSystem->AddTextEvent("$$EnemiesTooClose$$", kNoticeX, kNoticeY, kNoticeSeconds, 2, 1, 0);
                return;
            }
        }
    }
    // Asking again for the current mode would close and reopen its menus, so it ends here; a
    // forced call goes through and rebuilds them.
    if (mode == actionMode && !force)
        return;
    if (mode == Attack && !CanStartAttack())
        return;

    // Must run while actionMode still holds the old mode, since that value selects what to close.
    CloseMenusOf(actionMode);
    actionMode = mode;
    // The client keeps its own copy of the mode. Each place in this method that changes actionMode
    // writes the copy as well, or the two would disagree.
    if (g_client)
        g_client->m_playerActionMode = actionMode;
    // Forgotten before the switch, so modes that open their menu with plain Push leave talkWindow
    // empty and EndTalkWithClosedWindow ignores them.
    talkWindow.clear();
    talkPartner = nullptr;
    // A trade or quest talk remembers the window it opened (see EndTalkWithClosedWindow).
    auto talk = [&](const char* name) {
        // Remembered only if the window opened: the name of a window that is not visible would
        // make EndTalkWithClosedWindow end the mode at its next call.
        if (Push(name))
        {
            talkWindow = name;
            talkPartner = e;
        }
    };

    switch (mode)
    {
    case PlayerDead:
        Push("PlayerDead");
        break;
    case Talk:
        Push("NpcMenu");
        break;
    case NpcUnavailable:
        Push("NpcUnavailableMenu");
        break;
    case NpcSharedAdventure:
        Push("NpcSharedAdventureMenu");
        break;
    case NpcInParty:
        // With an enemy near, the menu is withheld but the mode is set all the same; the covenant
        // case below works alike.
        if (!ClientSettingOn("ui_disablePartyMemberDialog") && !FindNearestEnemy(kMenuEnemyDistance))
            Push("NpcInPartyMenu");
        break;
    case NpcInCovenant:
        if (!FindNearestEnemy(kMenuEnemyDistance))
            Push("NpcInCovenantMenu");
        break;
    case Stash:
    {
        // A stash is shared by its database type or by the entity's own answer; either is enough.
        const bool shared = EntryType(e) == "SharedStash" || (e && e->IsSharedStash());
        if ((IsHardcore() || IsSemiHardcore()) && e && shared)
        {
            // The mode was already stored above, so a refusal at this point has to take it back to
            // None in both copies.
            actionMode = None;
            if (g_client)
                g_client->m_playerActionMode = actionMode;
            Message("NotAvailableInHardcoreModes");
            break;
        }
        Push("Stash");
        if (e)
            ShowHelpTopic(shared ? "SharedStash" : "Stash");
        break;
    }
    case Bookshelf:
        Push("Bookshelf");
        ShowHelpTopic("Bookshelf");
        break;
    case NpcList:
        Push("NpcList");
        break;
    case CovenantGate:
        if (e && IsAtWarWithPlayer(e->covenantIndex))
            Message("CantUseEnemyCovenantObject");
        else
        {
            Push("GateList");
            ShowHelpTopic("CovenantGate");
        }
        break;
    case JumpGate:
        SetVar("drawWorldMap", "1");
        ShowHelpTopic("CovenantGate");
        break;
    case NpcEquipment:
        if (!e)
            break;
        // Three degrees of access: the full window for entities with the record flag or for server
        // players, the normal one for the player's covenant or no covenant (-1), and the
        // equipment-only one for members of other covenants.
        if (e->record.fullEquipmentAccess || (g_client && g_client->IsServerPlayer(e)))
            Push("NpcEquipmentFull");
        else if (e->covenantIndex == covenantIndex || e->covenantIndex == -1)
            Push("NpcEquipment");
        else
            Push("NpcEquipmentOnly");
        break;
    case House:
        Push("House");
        ShowHelpTopic("HouseLayout");
        break;
    case Crafting:
        Push("Crafting");
        ShowHelpTopic("Crafting");
        break;
    case HouseEnemy:
        Push("HouseEnemy");
        break;
    case Use:
        if (e && e->isLifeStone)
            ShowHelpTopic("Lifestone");
        break;
    case Vendor:
    {
        // A quest-giving NPC opens a dialogue first, in the variant with quests if it has a new
        // one. Anything else, including no entity at all, goes straight to trading with the bag
        // control shown.
        if (e && e->isNpc && e->givesQuests)
            talk(e->HasNewQuestForPlayer() ? "VendorMenuWithQuests" : "VendorMenu");
        else
        {
            if (g_uiSystem)
                g_uiSystem->ShowMenu("BagControl", true);
            talk("Buy-sell");
        }
        ShowHelpTopic("Vendors");
        const int npcType = e ? e->GetNpcType() : -1;
        if (npcType == kNpcTypeGambler)
            ShowHelpTopic("Gambler");
        else if (npcType == kNpcTypeVendorGuard)
            ShowHelpTopic("GuardVendor");
        if (IsCovenantNpc(e))
        {
            ShowHelpTopic("Vendors");
            ShowHelpTopic("QuestGivers");
        }
        break;
    }
    case PickUp:
    {
        // A dead player sends no pickup command and hears no sound, but the mode still ends below.
        const EntityClient* own = GetOwnEntity();
        if (e && !(own && own->IsDead()))
        {
            if (g_client)
                g_client->SendCommand(FormatString("pickupEntity %d", e->entityId));
            e->PlayDatabaseSound("PickupSoundName");
        }
        // Picking up is a single act, not a lasting mode. Left at PickUp, the next unforced pickup
        // would be stopped by the same-mode test.
        actionMode = None;
        if (g_client)
            g_client->m_playerActionMode = actionMode;
        break;
    }
    case GetQuest:
        if (!e)
            break;
        // The first match wins: an NPC with a quest marker gets the marker's menu even if it is
        // also a recruit or has a question to ask.
        if (e->HasQuestMarker())
            talk("QuestNpcMenu");
        else if (e->GetNpcType() == kNpcTypeRecruit)
            talk("NpcPotentialRecruitMenu");
        else if (e->GetQuestionQuest())
            talk("QuestQuestion");
        else
            talk("GetQuest");
        ShowHelpTopic("QuestGivers");
        break;
    case SolveQuest:
        if (e)
            talk("SolveQuest");
        break;
    case Rescue:
        Push("NpcRescueMenu");
        break;
    case Deliver:
        Push("NpcDeliveryMenu");
        break;
    case Colonize:
        Push("ColonizePlanetMenu");
        break;
    case ReceiveDelivery:
        Push("NpcGiveDeliveryMenu");
        break;
    case Escort:
        Push("NpcEscortMenu");
        break;
    default:
        break;
    }
}

// Acts only on windows opened through the talk helper. It does nothing while the window is visible
// and the partner unchanged, and ends the mode once the window has been closed.
void PlayerClient::EndTalkWithClosedWindow()
{
    if (talkWindow.empty())
        return;
    // The talk's partner changed without a new talk (a selection that keeps the mode): the window is
    // no longer this talk's.
    if (talkPartner.Get() != GetInteractionEntity())
    {
        talkWindow.clear();
        talkPartner = nullptr;
        return;
    }
    // Going through OpenNpcMenu also closes what else belongs to the mode, such as the bag control
    // beside "Buy-sell", and clears talkWindow so that the next call returns at once.
    if (g_uiSystem && !g_uiSystem->IsMenuVisible(talkWindow))
        OpenNpcMenu(ActionMode::None, false);
}
