#include "ui/UIBagMenu.h"

#include "core/EnumNames.h"
#include "core/Strings.h"
#include "core/Tokenizer.h"
#include "ui/UISystem.h"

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
    // The item slots that take the group come with the slot widgets; the bag keeps the group for them.
    group = value;
}

int UIBagMenu::GetBagCapacity() const
{
    // The bag item lives in the local player's inventory mirror, which the client does not hold yet.
    return 0;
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
    if (capacity == 0 && g_uiSystem)
    {
        g_uiSystem->PopMenu(this, false);
        return;
    }
    ApplyTemplate(capacity);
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
