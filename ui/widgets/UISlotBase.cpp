#include "ui/widgets/UISlotBase.h"

#include "ui/UISystem.h"

UISlotBase::UISlotBase()
{
    canClick = true;
    clickButton = kNoMouseButton;
}

void UISlotBase::OnDropOutside()
{
    // Released over no menu: another entity may be made to use the content, then the hold ends.
    ForceUseOn(nullptr);
    if (g_uiSystem && g_uiSystem->heldWidget == this)
        g_uiSystem->heldWidget = nullptr;
}
