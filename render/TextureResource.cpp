#include "render/TextureResource.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/Memory.h"
#include "render/GraphicsSystem.h"

namespace
{
constexpr int kDefaultSide = 16;
constexpr int kKindCursor = 8;

bool UploadsPostponed()
{
    return g_graphicsSystem && g_graphicsSystem->PostponesTextureUpload();
}
} // namespace

TextureResource::TextureResource()
{
    m_keepsData = true;
    m_handleIndex = -1;
}

TextureResource::~TextureResource()
{
    // First, so that a drain uploading it now ends before its name is read.
    if (g_graphicsSystem)
        g_graphicsSystem->CancelTextureUpload(this);
    if (glName != -1 && g_graphicsSystem)
    {
        // The loader lets textures go too, and must not wait for a frame's context to do it.
        if (UploadsPostponed() || g_graphicsSystem->QueuesTextureUploads())
            g_graphicsSystem->QueueTextureDelete(glName);
        else
            g_graphicsSystem->DeleteTexture(glName);
    }
}

namespace
{
// The RGBA average of an uncompressed image: the 1 x 1 level of a file that has no reduced levels.
// The image box-filtered down to side x side RGBA texels (1: its average colour).
std::vector<unsigned char> ReducedLevel(const TextureImage& image, int side)
{
    const int channels = image.glFormat == GL_RGBA ? 4 : 3;
    const int width = std::max<int16_t>(image.header.width, 0), height = std::max<int16_t>(image.header.height, 0);
    if (width < side || height < side)
        return {};
    std::vector<unsigned char> level(std::size_t(side * side * 4), 255);
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
        {
            const int x0 = c * width / side, x1 = (c + 1) * width / side;
            const int y0 = r * height / side, y1 = (r + 1) * height / side;
            const uint64_t count = uint64_t(x1 - x0) * uint64_t(y1 - y0);
            uint64_t sum[4] = {0, 0, 0, 0};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    for (int k = 0; k < channels; ++k)
                        sum[k] += image.pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * std::size_t(channels) + std::size_t(k)];
            for (int k = 0; k < channels; ++k)
                level[std::size_t((r * side + c) * 4 + k)] = (unsigned char)((sum[k] + count / 2) / count);
        }
    return level;
}
} // namespace

Resource* TextureResource::Finish(TextureResource* texture, const TextureImage& image, char* data, int size,
                                  int kind)
{
    texture->header = image.header;
    texture->glFormat = image.glFormat;
    texture->level4 = image.level4;
    texture->level2 = image.level2;
    texture->level1 = image.level1;
    // The maps colour tiles by these levels, so an image without them (a Targa file) gets them filtered.
    if (image.pixels && (image.glFormat == GL_RGB || image.glFormat == GL_RGBA))
    {
        if (texture->level1.empty())
            texture->level1 = ReducedLevel(image, 1);
        if (texture->level2.empty())
            texture->level2 = ReducedLevel(image, 2);
        if (texture->level4.empty())
            texture->level4 = ReducedLevel(image, 4);
    }
    if (UploadsPostponed())
    {
        texture->pixels = image.pixels;
        texture->kind = kind;
        texture->mipCount = image.mipCount;
        texture->m_keepsData = true;
        texture->m_data = data;
        texture->m_size = size;
        return texture;
    }
    if (g_graphicsSystem && g_graphicsSystem->QueuesTextureUploads() && image.pixels)
    {
        // A copy of the pixels (and the levels after them) waits for the render thread: the file's
        // bytes stay the resource manager's, which may free them before the upload.
        const auto* begin = image.pixels;
        const auto* end = reinterpret_cast<const unsigned char*>(data) + size;
        if (begin >= reinterpret_cast<const unsigned char*>(data) && begin < end)
        {
            texture->m_uploadBytes.assign(begin, end);
            texture->pixels = texture->m_uploadBytes.data();
            texture->kind = kind;
            texture->mipCount = image.mipCount;
            texture->m_uploadQueued = true;
            g_graphicsSystem->QueueTextureUpload(texture);
            return texture;
        }
    }
    if (g_graphicsSystem)
        texture->glName = g_graphicsSystem->CreateTexture(kind, image.pixels, image.header.width,
                                                          image.header.height, image.glFormat, image.mipCount);
    return texture;
}

Resource* TextureResource::CreateTgaTexture(const std::string& name, char* data, int size, int kind)
{
    TextureImage image;
    if (!ReadTgaImage(name, data, size, image))
        return CreateDefaultTexture(name);
    auto* texture = new TextureResource();
    // Cursor images keep their Targa bytes for building system cursors.
    texture->m_keepsData = kind == kKindCursor;
    if (kind == kKindCursor)
    {
        texture->m_data = data;
        texture->m_size = size;
    }
    return Finish(texture, image, data, size, kind);
}

Resource* TextureResource::CreateRtxTexture(const std::string& name, char* data, int size, int kind)
{
    TextureImage image;
    if (!ReadRtxImage(name, data, size, image))
        return CreateDefaultTexture(name);
    auto* texture = new TextureResource();
    texture->m_keepsData = false;
    return Finish(texture, image, data, size, kind);
}

Resource* TextureResource::CreateCtxTexture(const std::string& name, char* data, int size, int kind)
{
    TextureImage image;
    if (!ReadCtxImage(name, data, size, image))
        return CreateDefaultTexture(name);
    auto* texture = new TextureResource();
    texture->m_keepsData = false;
    return Finish(texture, image, data, size, kind);
}

Resource* TextureResource::CreateDefaultTexture(const std::string&)
{
    auto* texture = new TextureResource();
    texture->m_keepsData = false;
    texture->header.width = kDefaultSide;
    texture->header.height = kDefaultSide;
    texture->header.pixelDepth = 24;
    unsigned char pixels[kDefaultSide * kDefaultSide * 3];
    for (int row = 0; row < kDefaultSide; ++row)
        for (int column = 0; column < kDefaultSide; ++column)
        {
            bool cross = column == row || column == kDefaultSide - row;
            unsigned char* p = pixels + (row * kDefaultSide + column) * 3;
            p[0] = 255;
            p[1] = cross ? 0 : 255;
            p[2] = cross ? 0 : 255;
        }
    if (g_graphicsSystem)
        texture->glName = g_graphicsSystem->CreateTexture(0, pixels, kDefaultSide, kDefaultSide, GL_RGB, 1);
    return texture;
}

void TextureResource::UploadPostponed()
{
    if (glName != -1 || !pixels || !g_graphicsSystem)
        return;
    // Under the context: the render thread's drain and a first use elsewhere must not both upload.
    g_graphicsSystem->AcquireContext();
    if (glName == -1 && pixels)
    {
        glName = g_graphicsSystem->CreateTexture(kind, pixels, header.width, header.height, glFormat, mipCount);
        pixels = nullptr;
        if (m_uploadQueued)
        {
            m_uploadQueued = false;
            std::vector<unsigned char>().swap(m_uploadBytes);
        }
        else
        {
            MemFree(m_data);
            m_data = nullptr;
            m_size = 0;
        }
    }
    g_graphicsSystem->ReleaseContext();
}
