/*
 * Queues a cache's two graphics buffers for deletion when the cache is destroyed.
 */
#include "content/ModelRenderCache.h"

#include "content/GraphicsContext.h"

ModelRenderCache::~ModelRenderCache()
{
    if (!g_graphicsContext)
        return;
    g_graphicsContext->QueueBufferDelete(vertexBuffer);
    g_graphicsContext->QueueBufferDelete(indexBuffer);
}
