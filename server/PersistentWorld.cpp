#include "server/PersistentWorld.h"

PersistentWorld* g_persistentWorld = nullptr;

void PersistentWorld::Save() {}
