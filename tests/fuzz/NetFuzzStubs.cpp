// What the network fuzz target needs from the rest of the game, reduced to nothing: no user vars
// (every switch reads as off), no timer, no platform, a silent log.
#include "core/LogSystem.h"
#include "core/PlatformSystem.h"
#include "core/TimerSystem.h"
#include "core/UserVar.h"
#include "core/UserVarSystem.h"

UserVarSystem* g_userVarSystem = nullptr;
TimerSystem* g_timerSystem = nullptr;
PlatformSystem* g_platformSystem = nullptr;
LogSystem* g_logSystem = nullptr;

UserVar* UserVarSystem::FindOrCreate(const std::string&, const std::string&, bool) { return nullptr; }
UserVar* UserVarSystem::Find(const std::string&) const { return nullptr; }
UserVar* UserVarSystem::Find(const char*) const { return nullptr; }
int UserVarRef::GetInt() const { return 0; }
float UserVarRef::GetFloat() const { return 0.0f; }
void UserVarRef::SetString(const std::string&) const {}

void LogAtLevel(int, const std::string&) {}
void PrintError(const std::string&) {}
void PrintWarning(const std::string&) {}
void LogPrint(const std::string&) {}
void LogDeveloper(const std::string&) {}
void LogSystem::Print(const std::string&) {}
void LogSystem::PrintDeveloper(const std::string&) {}
