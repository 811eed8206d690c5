// What the renderer's file readers need from the rest of the game, reduced to nothing: the log is
// silent, there is no graphics system, no clock and no colour table.
#include "core/ColorTable.h"
#include "core/LogSystem.h"
#include "core/TimerSystem.h"
#include "render/GraphicsSystem.h"

void LogAtLevel(int, const std::string&) {}
void PrintError(const std::string&) {}
void PrintWarning(const std::string&) {}
void LogPrint(const std::string&) {}
void LogDeveloper(const std::string&) {}

bool BetterLightingOn() { return false; }
TimerSystem* g_timerSystem = nullptr;
void FindColor(Color& out, const std::string&) { out = Color(); }
