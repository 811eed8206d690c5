// One image file as a shared resource: a Targa, rtx or ctx file uploaded as a GL texture by the
// graphics system: at once, or by the render thread from the upload queue (a texture decoded on the
// loader thread while a render thread draws), or with postponed uploads at its first use.
#pragma once

#include "content/ResourceManager.h"
#include "render/TextureFiles.h"

#include <string>
#include <vector>

class TextureResource : public Resource
{
public:
    TextureResource();
    ~TextureResource() override;

    // The create functions of the resource types; never null (a bad Targa file gives the default image).
    static Resource* CreateTgaTexture(const std::string& name, char* data, int size, int kind);
    static Resource* CreateRtxTexture(const std::string& name, char* data, int size, int kind);
    static Resource* CreateCtxTexture(const std::string& name, char* data, int size, int kind);
    // The default image: 16x16 white with a red cross.
    static Resource* CreateDefaultTexture(const std::string& name);

    // Uploads a postponed texture (main thread); nothing when it has its GL name already.
    void UploadPostponed();

    TgaHeader header;
    int glName = -1;
    int lastFrameUsed = -1;
    GLenum glFormat = GL_RGB;
    int kind = -1;
    int mipCount = 0;
    unsigned char* pixels = nullptr;
    std::vector<unsigned char> level4, level2, level1;
    // Filters and wraps last set through the render-state cache; -1 never equals a request.
    int minFilter = -1, magFilter = -1, wrapS = -1, wrapT = -1;

private:
    bool m_uploadQueued = false;              // waits in the graphics system's upload queue
    std::vector<unsigned char> m_uploadBytes; // the queued upload's pixels
    // Uploads now, or keeps the file's bytes for a later upload when uploads are postponed.
    static Resource* Finish(TextureResource* texture, const TextureImage& image, char* data, int size, int kind);
};
