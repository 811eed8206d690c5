#include "render/EffectsSystem.h"

EffectsSystem* g_effectsSystem = nullptr;
