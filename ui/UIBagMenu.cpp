#include "ui/UIBagMenu.h"

#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "gamedata/ItemBase.h"
#include "ui/UIGameView.h"
#include "ui/UISystem.h"
#include "ui/widgets/UIItemSlot.h"

#include <algorithm>

UIBagMenu::~UIBagMenu()
{
    if (g_uiSystem)
        g_uiSystem->RemoveBagMenu(this);
}

void UIBagMenu::ParseParameter(const std::string& key, Tokenizer& tokenizer)
{
    if (CompareNoCase(key, "group") == 0)
    {
        SetGroup(InventoryGroupIndexFromName(tokenizer.ReadString(false)));
        return;
    }
    if (CompareNoCase(key, "bagTemplate") == 0)
    {
        templateCapacities.push_back(tokenizer.ReadIntOrZero(false));
        templateMenus.push_back(tokenizer.ReadString(false));
        return;
    }
    UIMenu::ParseParameter(key, tokenizer);
}

void UIBagMenu::SetGroup(int value)
{
    group = value;
    for (UIWidget* widget : widgets)
        if (auto* slot = dynamic_cast<UIItemSlot*>(widget))
        {
            slot->group = value;
            slot->itemSlotType = ItemSlotType::General;
        }
}

int UIBagMenu::GetBagCapacity() const
{
    const UIGameView& view = GetUIGameView();
    if (!view.HasLocalPlayer())
        return 0;
    // The bag item sits in its holder place: Bag1 to Bag4 in Main 0-3, the loot bags in the loot group,
    // the stash's bags in the stash's eight places.
    int holder = InventoryGroupIndex::Main, index = 0;
    if (group >= InventoryGroupIndex::Bag1 && group <= InventoryGroupIndex::Bag4)
        index = group - InventoryGroupIndex::Bag1;
    else if (group >= InventoryGroupIndex::LootBag1 && group <= InventoryGroupIndex::LootBag8)
    {
        holder = InventoryGroupIndex::Loot;
        index = group - InventoryGroupIndex::LootBag1;
    }
    else if (group >= InventoryGroupIndex::StashBag1 && group <= InventoryGroupIndex::StashBag8)
    {
        holder = InventoryGroupIndex::Stash;
        index = group - InventoryGroupIndex::StashBag1;
    }
    else
        return 0; // no bag holds the other groups' places
    UIInventoryOwner owner = UIInventoryOwner::Player;
    view.MapOpenStashGroup(owner, holder); // an open stash's bags lie in its storage
    const ItemBase* bag = view.GetInventoryItem(owner, holder, index);
    return bag ? std::max(bag->Size, 0) : 0;
}

std::string UIBagMenu::TemplateForCapacity(int capacity) const
{
    for (size_t i = 0; i < templateCapacities.size() && i < templateMenus.size(); ++i)
        if (templateCapacities[i] == capacity)
            return templateMenus[i];
    return std::string();
}

void UIBagMenu::ApplyTemplate(int capacity)
{
    std::string chosen = TemplateForCapacity(capacity);
    if (chosen == currentTemplate)
        return;
    currentTemplate = chosen;
    const UIMenu* source = g_uiSystem ? g_uiSystem->FindMenu(chosen) : nullptr;
    if (!source || source == this)
        return;
    // The old widgets go: a carry, a press or a hover on one of them must not outlive it.
    if (g_uiSystem)
        for (UIWidget* widget : widgets)
            g_uiSystem->ForgetWidget(widget);
    CopyWidgetsFrom(source);
    size = source->GetSize();
    SetGroup(group);
}

void UIBagMenu::Update(float dt)
{
    UIMenu::Update(dt);
    if (!IsVisible())
        return;
    int capacity = GetBagCapacity();
    // A bag that is gone (sold, dropped, moved) takes its menu with it.
    if (capacity == 0 && g_uiSystem)
    {
        if (onStack)
            g_uiSystem->PopMenu(this, false);
        else
            Hide();
        return;
    }
    ApplyTemplate(capacity);
    for (UIWidget* widget : widgets)
        if (auto* slot = dynamic_cast<UIItemSlot*>(widget))
            slot->SetShown(slot->index < capacity);
}

void UIBagMenu::OnShown(bool firstTime)
{
    (void)firstTime;
    int capacity = GetBagCapacity();
    ApplyTemplate(capacity);
    if (!g_uiSystem)
        return;
    if (capacity <= 0)
        g_uiSystem->PopMenu(this, false);
    else
        g_uiSystem->AddBagMenu(this);
}

void UIBagMenu::OnHidden()
{
    if (g_uiSystem)
        g_uiSystem->RemoveBagMenu(this);
}
