// Skill and item use as the player asks for it: a click, a use slot or a key decides on the client
// whether it uses the skill, attacks with the weapon or walks to the entity; a use becomes one
// "useSkill" line for the server, whose "usedSkill", "usedItem" and "itemReuseTime" answers end the
// request and start the reuse timers.
#include "client/player/PlayerClient.h"

#include "client/Client.h"
#include "client/GameClient.h"
#include "client/ItemClient.h"
#include "client/commands/ClientCommandTable.h"
#include "gamedata/GameData.h"
#include "gamedata/SkillDefinition.h"
#include "ui/UIEnums.h"
#include "ui/UISystem.h"
#include "ui/UIWidget.h"

namespace
{
constexpr float kNearMouseTargetRange = 200.0f; // a "NeedsEnemy" skill picks an enemy this near the pointer
constexpr int kPartyMemberWidget = 4;           // the UI entity kind of a party portrait
// The server's refusal of a use out of reach.
constexpr const char* kOutOfRangeText = "$$OutOfRange$$";

bool Attacks(const EntityClient* e)
{
    return e && e->GetInteractionCursor(true, false) == ActionMode::Attack;
}

const SkillDefinition* UsableDefinition(const SkillBase* skill)
{
    return skill && skill->definition && !skill->definition->Passive ? skill->definition : nullptr;
}

// A skill that goes at one chosen target, so its user faces it (never one that cannot turn).
bool IsAimedAtTarget(const EntityBase& owner, const SkillDefinition& definition)
{
    if (!owner.CanTurn())
        return false;
    if (definition.NeedsEnemy && !definition.AllEnemies && !definition.AlwaysWorks)
        return true;
    return definition.NeedsLockAbleObject;
}

void StartReuseTimer(SkillBase& skill, float seconds)
{
    skill.reuseTimer.armed = true;
    skill.reuseTimer.duration = seconds;
    skill.reuseTimer.remaining = seconds;
}
} // namespace

bool PlayerClient::UseSkillOn(int tree, int slot, EntityClient* target, bool forcedUse, bool operate, bool held)
{
    using namespace ActionMode;
    if (g_gameClient && g_gameClient->m_backgroundGame)
        return false;
    SkillBase* skill = skills->FindSkillAt(tree, slot);
    const SkillDefinition* definition = UsableDefinition(skill);
    if (!definition)
        skill = nullptr;
    if (definition && definition->NeedsEnemy && !target)
    {
        target = GetTarget(false, true);
        if (!Attacks(target))
            target = nullptr;
        if (!target && !held)
        {
            int mx = 0, my = 0;
            GetMousePosition(mx, my);
            const WorldPos2 under = ScreenToWorld(mx, my);
            EntityClient* near = PickEntityNear(mx, my);
            if (Attacks(near) && WorldPos2::Distance(near->position, under) <= kNearMouseTargetRange)
                target = near;
        }
    }
    const int mode = target ? target->GetInteractionCursor(true, operate) : None;
    if (definition && (definition->AlwaysWorks || definition->Self))
    {
        RequestUseSkill(tree, slot, target);
        return definition->Repeat;
    }
    if (skill && (mode == Attack || forcedUse))
    {
        if (definition->CanAutoAttack && mode == Attack)
            StartInteraction(target, false);
        else
            SetSelectedTarget(target, true);
        if (!HasPowerForSkill(tree, slot))
        {
            ShowNotEnoughPower();
            return false;
        }
        RequestUseSkill(tree, slot, target);
        if (!definition->CanAutoAttack)
            OpenNpcMenu(None, false);
        return true;
    }
    if (!target)
        return false;
    if (mode == Attack)
    {
        const UseSlot first = GetUseSlot(0);
        if (auto* item = dynamic_cast<ItemClient*>(GetItem(first.first, first.second)))
        {
            item->RequestUse(first.first, first.second, mouseButtons[kLeftHeld]);
            if (!item->AutoTarget)
                SetSelectedTarget(target, true);
        }
        return true;
    }
    StartInteraction(target, operate);
    return false;
}

EntityClient* PlayerClient::GetFriendUnderMouse() const
{
    if (!g_uiSystem || !g_client)
        return nullptr;
    const UIWidget* widget = g_uiSystem->GetWidgetUnderMouse(false);
    if (!widget || widget->entityType != kPartyMemberWidget)
        return nullptr;
    return g_client->GetPartyMemberEntity(widget->entityIndex);
}

bool PlayerClient::RequestUseSkillOnEntity(int tree, int slot, EntityClient* target)
{
    if (!target || target->IsDead())
        return false;
    return UseSkillOn(tree, slot, target, false, false, false);
}

void PlayerClient::RequestUseSkill(int tree, int slot, EntityClient* target)
{
    using namespace ActionMode;
    const EntityClient* own = GetOwnEntity();
    if (own && own->IsDead())
        return;
    auto* skill = dynamic_cast<SkillClient*>(skills->FindSkillAt(tree, slot));
    const SkillDefinition* definition = skill ? skill->definition : nullptr;
    if (!definition)
        return;
    int mx = 0, my = 0;
    GetMousePosition(mx, my);
    if (!definition->AlwaysWorks)
    {
        EntityClient* t = GetInteractionEntity();
        if (!t || t->IsDead())
            t = GetHoverEntity();
        if (!t || !IsValidSkillTarget(t, skill))
        {
            t = PickEntityAt(mx, my, GetOwnEntity(), false);
            SetSelectedTarget(t, true);
        }
        if (!t || !IsValidSkillTarget(t, skill))
            t = GetTarget(true, true);
        if (t && !IsValidSkillTarget(t, skill))
            t = nullptr;
        SetSelectedTarget(t, true);
        target = t;
    }
    if (definition->CanAutoAttack)
    {
        // Out of reach the skill waits: the player closes in and the per-frame update sends it.
        const EntityClient* check = GetTarget(true, true);
        if (closeInLeft > 0.0f ||
            skill->CheckUse(this, &stats, check, stateFlags, 0, nullptr) == UseCheckResult::OutOfRange)
        {
            OpenNpcMenu(Attack, false);
            pendingSkill[0] = tree;
            pendingSkill[1] = slot;
            return;
        }
    }
    skill->requestPending = true;
    // A refusal out of reach that follows is this request's: an attack's walks the player up.
    sentAttack[0] = definition->CanAutoAttack ? tree : -1;
    sentAttack[1] = definition->CanAutoAttack ? slot : -1;
    if (actionMode == Use || actionMode == GateWithoutQuestState)
        OpenNpcMenu(None, false);
    const WorldPos2 under = ScreenToWorld(mx, my);
    int targetId = target ? target->entityId : -1;
    // A friend's skill goes to the party member whose portrait is under the pointer, or to nobody.
    if (definition->NeedsFriend)
    {
        const EntityClient* member = GetFriendUnderMouse();
        targetId = member && IsPartyMember(member) ? member->entityId : -1;
    }
    if (!definition->Animation.empty())
        StopMoving();
    if (g_client)
        g_client->SendCommand(FormatString("useSkill %d %d %d %d ", tree, slot, targetId, under.cell) +
                              FormatCommandFloat(under.x, 6) + " " + FormatCommandFloat(under.y, 6));
    if (target && target != this && target != own && g_gameData && g_gameData->CanEverChangeDirectionInstantly &&
        IsAimedAtTarget(*this, *definition))
        FaceTowards(target->position, false);
    if (definition->StopAttacking && actionMode == Attack)
        OpenNpcMenu(None, false);
}

void PlayerClient::OnServerMessage(const std::string& text)
{
    // The server measured the attack out of reach where this side saw it in reach (its copy of the
    // positions and the facing differs a little from this one): with the foe still there and alive
    // the player closes in, as for an attack this side finds too far, and attacks once they touch.
    if (text != kOutOfRangeText || sentAttack[0] == -1)
        return;
    EntityClient* target = GetInteractionEntity();
    const EntityClient* own = GetOwnEntity();
    if (!target || target->IsDead() || !Attacks(target) || (own && own->IsDead()) ||
        !skills->FindSkillAt(sentAttack[0], sentAttack[1]))
        return;
    OpenNpcMenu(ActionMode::Attack, false);
    pendingSkill[0] = sentAttack[0];
    pendingSkill[1] = sentAttack[1];
    closeInLeft = kCloseInSeconds;
}

void PlayerClient::OnSkillUsed(int tree, int slot, bool used)
{
    auto* skill = dynamic_cast<SkillClient*>(skills->FindSkillAt(tree, slot));
    if (!skill)
        return;
    skill->requestPending = false;
    if (used)
        StartReuseTimer(*skill, skill->GetReuseTime());
}

SkillClient* PlayerClient::FindItemSkill(int group, int slot, ItemClient** itemOut) const
{
    auto* item = dynamic_cast<ItemClient*>(GetItem(group, slot));
    if (itemOut)
        *itemOut = item;
    return item ? dynamic_cast<SkillClient*>(item->GetUseSkill()) : nullptr;
}

void PlayerClient::OnItemUsed(int group, int slot, bool used)
{
    ItemClient* item = nullptr;
    SkillClient* skill = FindItemSkill(group, slot, &item);
    // The item's own wait for its answer ends too, so that a held use may repeat.
    if (item)
        item->useRequestPending = false;
    if (!skill)
        return;
    skill->requestPending = false;
    if (used)
        StartReuseTimer(*skill, skill->GetReuseTime());
}

void PlayerClient::SetItemReuseTime(int group, int slot, float seconds)
{
    if (SkillClient* skill = FindItemSkill(group, slot, nullptr))
        StartReuseTimer(*skill, seconds);
}

bool PlayerClient::UseSlotNow(int index)
{
    const UseSlot use = GetUseSlot(index);
    if (!use.valid)
        return false;
    if (use.type == UseSlot::kSkill)
        return UseSkillOn(use.first, use.second, nullptr, true, false, false);
    if (use.type != UseSlot::kItem)
        return false;
    auto* item = dynamic_cast<ItemClient*>(GetItem(use.first, use.second));
    return item && item->RequestUse(use.first, use.second, false);
}
