// A resource manager installed as g_resourceManager for a scope (the area layout files read through
// it), stopped and the earlier one put back at the end.
#pragma once

#include "content/ResourceManager.h"

namespace servertest
{
struct ScopedResourceManager
{
    ScopedResourceManager() : saved(g_resourceManager) { g_resourceManager = &manager; }
    ~ScopedResourceManager()
    {
        manager.Stop();
        g_resourceManager = saved;
    }
    ScopedResourceManager(const ScopedResourceManager&) = delete;
    ScopedResourceManager& operator=(const ScopedResourceManager&) = delete;

    ResourceManager manager;
    ResourceManager* saved;
};
} // namespace servertest
