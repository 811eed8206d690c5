#include "render/LightingSystem.h"

LightingSystem* g_lightingSystem = nullptr;
