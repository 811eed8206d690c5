#include "content/ModelRenderCache.h"

#include "render/GraphicsSystem.h"

ModelRenderCache::~ModelRenderCache()
{
    if (!g_graphicsSystem)
        return;
    g_graphicsSystem->QueueBufferDelete(vertexBuffer);
    g_graphicsSystem->QueueBufferDelete(indexBuffer);
}
