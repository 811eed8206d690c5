/*
 * Defines the shared graphics context pointer, which starts out null.
 */
#include "content/GraphicsContext.h"

GraphicsContext* g_graphicsContext = nullptr;
