// What the renderer's file readers need from the rest of the game, reduced to nothing: there is no
// graphics system, no clock and no colour table.
#include "core/ColorTable.h"
#include "core/TimerSystem.h"
#include "render/GraphicsSystem.h"

bool BetterLightingOn() { return false; }
TimerSystem* g_timerSystem = nullptr;
void FindColor(Color& out, const std::string&) { out = Color(); }
