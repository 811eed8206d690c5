// The quick-use bar: slots naming an inventory slot or a learned skill, kept valid every frame and,
// with "ui_autoFillUseSlots", filled with usable equipment and newly learned skills.
#include "client/player/PlayerClient.h"

#include "client/ItemClient.h"
#include "core/EnumNames.h"
#include "core/LogSystem.h"
#include "core/MessageBuffer.h"
#include "core/UserVarSystem.h"
#include "gamedata/GameData.h"
#include "gamedata/InventoryBase.h"
#include "gamedata/ItemBase.h"
#include "gamedata/SkillDefinition.h"
#include "ui/UISystem.h"

namespace
{
constexpr int kEquipmentGroup = 1;
constexpr int kMainGroup = 2;
// The one test for skills that may sit in the bar: a null skill, one without a definition and a
// passive one all fail, so callers pass on what FindSkillAt returned without checking it first.
bool IsUsableSkill(const SkillBase* skill)
{
    return skill && skill->definition && !skill->definition->Passive;
}

// The quick-use widgets show the table: every change, and a table read from the character file,
// reloads them.
void TellTheBar()
{
    if (g_uiSystem)
        g_uiSystem->NotifyUseSlotsChanged();
}

// Accepts null: the cast then gives null and the answer is false, so an empty equipment slot
// counts as unusable, as does an item that is no ItemClient.
bool CanBeUsed(const ItemBase* item)
{
    const auto* mirror = dynamic_cast<const ItemClient*>(item);
    return mirror && mirror->CanUse();
}
} // namespace

void PlayerClient::SetUseSlot(int index, int type, int first, int second, int third, bool valid)
{
    if (index < 0 || index >= kUseSlotCount)
    {
        PrintWarning(FormatString("Use slot %d is outside the bar; refused\n", index));
        return;
    }
    // The table grows on demand, only as far as the highest index touched, so its size may be less
    // than kUseSlotCount. Setting index 4 in an empty table makes five entries.
    if (int(useSlots.size()) <= index)
        useSlots.resize(std::size_t(index) + 1);
    const UseSlot slot{type, first, second, third, valid};
    // UpdateUseSlots sets slots every frame, often to what they already hold, as when slot 0 is
    // emptied again for a player without a weapon. Without this test each such frame would refresh
    // the menus and reload the widgets.
    if (useSlots[std::size_t(index)] == slot)
        return;
    useSlots[std::size_t(index)] = slot;
    ++menuRefreshes;
    TellTheBar();
}

// Returns a copy, so changing the result does not change the bar; changes go through SetUseSlot.
// It is not const because asking for an index past the end grows the table.
UseSlot PlayerClient::GetUseSlot(int index)
{
    if (index < 0 || index >= kUseSlotCount)
        return UseSlot();
    if (int(useSlots.size()) <= index)
        useSlots.resize(std::size_t(index) + 1);
    return useSlots[std::size_t(index)];
}

void PlayerClient::WriteUseSlots(MessageBuffer& buffer) const
{
    // The count, then four ints and a bool for each slot: ReadUseSlots takes them in this same
    // order, so a change to one needs the same change in the other.
    buffer.WriteInt(int(useSlots.size()));
    for (const UseSlot& slot : useSlots)
    {
        buffer.WriteInt(slot.type);
        buffer.WriteInt(slot.first);
        buffer.WriteInt(slot.second);
        buffer.WriteInt(slot.third);
        buffer.WriteBool(slot.valid);
    }
}

bool PlayerClient::ReadUseSlots(MessageBuffer& buffer)
{
    const int count = buffer.ReadInt();
    // Checked before the table is sized, so a damaged count can neither ask for a huge allocation
    // nor reach the size conversion as a negative. The entries stay unread in the buffer.
    if (count < 0 || count > kUseSlotCount)
    {
        PrintWarning(FormatString("A character's use-slot count %d is outside 0 to %d; the bar starts empty\n",
                                  count, kUseSlotCount));
        useSlots.clear();
        return false;
    }
    useSlots.assign(std::size_t(count), UseSlot());
    for (UseSlot& slot : useSlots)
    {
        slot.type = buffer.ReadInt();
        slot.first = buffer.ReadInt();
        slot.second = buffer.ReadInt();
        slot.third = buffer.ReadInt();
        slot.valid = buffer.ReadBool();
    }
    TellTheBar();
    return true;
}

void PlayerClient::UpdateUseSlots()
{
    // Without game data the right-click skill falls back to slot 1.
    const int rightClickSlot = g_gameData ? g_gameData->RightClickSkillSlotIndex : 1;
    bool justConverted = false;
    const SkillBase* basic = skills->FindSkillAt(0, 0);
    if (!IsUsableSkill(basic))
    {
        // Without a basic skill the left click swings the first equipped weapon.
        const UseSlot slot0 = GetUseSlot(0);
        const ItemBase* held = slot0.type == UseSlot::kItem && slot0.first == kEquipmentGroup
                                   ? GetItem(kEquipmentGroup, slot0.second)
                                   : nullptr;
        // Slot 0 is left alone while it names an equipped weapon, so a choice among several
        // weapons survives. Otherwise the lowest equipment slot with a weapon takes it, or it is
        // emptied.
        if (!held || !held->IsWeapon())
        {
            int weaponSlot = -1;
            const InventoryGroup* equipment = inventory->GetGroup(kEquipmentGroup);
            for (int slot = 0; equipment && slot < equipment->GetSlotCount() && weaponSlot < 0; ++slot)
            {
                const ItemBase* item = equipment->GetItem(slot);
                if (item && item->IsWeapon())
                    weaponSlot = slot;
            }
            if (weaponSlot >= 0)
                SetUseSlot(0, UseSlot::kItem, kEquipmentGroup, weaponSlot, -1, true);
            else
                SetUseSlot(0, UseSlot::kEmpty, -1, -1, -1, false);
        }
    }
    else
    {
        const UseSlot slot0 = GetUseSlot(0);
        if (!(slot0.type == UseSlot::kSkill && slot0.first == 0 && slot0.second == 0))
        {
            // The basic skill also goes to the right click, but only if nothing is there. Once
            // slot 0 holds skill (0, 0) this branch is not entered again, so justConverted is true
            // for a single call, not every frame.
            if (GetUseSlot(rightClickSlot).type == UseSlot::kEmpty)
            {
                SetUseSlot(rightClickSlot, UseSlot::kSkill, 0, 0, -1, true);
                justConverted = true;
            }
            SetUseSlot(0, UseSlot::kSkill, 0, 0, -1, true);
        }
    }

    // Slot 0 is settled before this return, so the left click follows the skill and the weapon
    // even with the option off.
    const UserVarRef autoFill(g_userVarSystem ? g_userVarSystem->Find("ui_autoFillUseSlots") : nullptr);
    if (!autoFill.IsValid(true) || !autoFill.GetBool())
        return;

    // Only potions in the first two main slots are placed, in slots 9 and 8, replacing whatever
    // was there.
    if (justConverted)
    {
        const ItemBase* first = GetItem(kMainGroup, 0);
        if (first && first->ItemType == ItemType::Potion)
            SetUseSlot(9, UseSlot::kItem, kMainGroup, 0, -1, true);
        const ItemBase* second = GetItem(kMainGroup, 1);
        if (second && second->ItemType == ItemType::Potion)
            SetUseSlot(8, UseSlot::kItem, kMainGroup, 1, -1, true);
    }

    // Starts at 1 because slot 0 was settled above. It runs before the filling below, so a slot
    // freed here can be taken in the same call. Slots naming main inventory items match neither
    // branch and stay, even when the item is used up.
    for (int index = 1; index < kAutoFillSlots; ++index)
    {
        const UseSlot slot = GetUseSlot(index);
        if (!slot.valid)
            continue;
        bool gone = false;
        if (slot.type == UseSlot::kSkill)
        {
            const SkillBase* skill = skills->FindSkillAt(slot.first, slot.second);
            gone = !IsUsableSkill(skill) || !skill->IsLearned(this);
        }
        else if (slot.type == UseSlot::kItem && slot.first == kEquipmentGroup)
            gone = !CanBeUsed(GetItem(slot.first, slot.second));
        if (gone)
            SetUseSlot(index, UseSlot::kEmpty, -1, -1, -1, false);
    }

    // Looks only at slots below last. Equipment is sought in the auto-fill range alone, skills in
    // the whole bar, so a skill placed by hand beyond that range is not added a second time.
    auto holds = [this](int type, int first, int second, int last) {
        for (int index = 0; index < last; ++index)
        {
            const UseSlot slot = GetUseSlot(index);
            if (slot.type == type && slot.first == first && slot.second == second)
                return true;
        }
        return false;
    };
    // Does nothing when the auto-fill range has no empty slot; the item or skill is tried again on
    // later calls, since holds still fails for it.
    auto fillFirstEmpty = [this](int type, int first, int second) {
        for (int index = 0; index < kAutoFillSlots; ++index)
            if (GetUseSlot(index).type == UseSlot::kEmpty)
            {
                SetUseSlot(index, type, first, second, -1, true);
                return;
            }
    };

    for (int slot = 0; slot < InventoryBase::kEquipmentSlots; ++slot)
        if (CanBeUsed(GetItem(kEquipmentGroup, slot)) && !holds(UseSlot::kItem, kEquipmentGroup, slot, kAutoFillSlots))
            fillFirstEmpty(UseSlot::kItem, kEquipmentGroup, slot);

    // Slot 0 of each tree is passed over; the basic skill at (0, 0) reaches the bar through the
    // slot 0 code above.
    for (int tree = 0; tree < SkillBase::kPointsTrees; ++tree)
        for (int slot = 1; slot < SkillBase::kSlotsPerTree; ++slot)
        {
            const SkillBase* skill = skills->FindSkillAt(tree, slot);
            if (!IsUsableSkill(skill))
                continue;
            if (!skill->IsLearned(this))
                continue;
            if (!skill->definition->BasicAttack && !holds(UseSlot::kSkill, tree, slot, kUseSlotCount))
                fillFirstEmpty(UseSlot::kSkill, tree, slot);
        }
}
