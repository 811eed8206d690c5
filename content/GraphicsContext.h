// What resources ask of the renderer, which lives layers above: the graphics context lock (a thread
// that waits for a resource hands it to the loader thread meanwhile) and the deletion of graphics
// buffers on the context's thread. The graphics system installs itself while it exists
// (render/GraphicsSystem.h); with none installed there is no context to hand over and nothing to delete.
#pragma once

class GraphicsContext
{
public:
    virtual ~GraphicsContext() = default;

    // The context lock (re-entrant): whether this thread holds it, take it, give it up.
    virtual bool HoldsContext() = 0;
    virtual void AcquireContext() = 0;
    virtual void ReleaseContext() = 0;
    // Queues a graphics buffer for deletion on the thread that owns the context; 0 is ignored.
    virtual void QueueBufferDelete(unsigned int bufferName) = 0;
};

// The graphics system in use, none without one.
extern GraphicsContext* g_graphicsContext;
