/*
 * Holds the shared world pointer, null until a world is installed.
 */
#include "core/WorldLayout.h"

WorldLayout* g_worldLayout = nullptr;
