#include "ui/UIGameView.h"

namespace
{
UIGameView g_defaultView;
UIGameView* g_installedView = nullptr;
} // namespace

UIGameView& GetUIGameView()
{
    return g_installedView ? *g_installedView : g_defaultView;
}

void SetUIGameView(UIGameView* view)
{
    g_installedView = view;
}
