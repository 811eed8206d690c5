#include "ui/MiniMap.h"

MiniMap* g_miniMap = nullptr;
