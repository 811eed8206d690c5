/*
 * Defines the shared world pointer, null until one is installed.
 */
#include "gamedata/QuestWorld.h"

QuestWorld* g_questWorld = nullptr;
