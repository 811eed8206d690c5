#include "server/FactionSystem.h"

FactionSystem* g_factionSystem = nullptr;
