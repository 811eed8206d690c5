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
    if (glName != -1 && g_graphicsSystem)
    {
        if (UploadsPostponed())
            g_graphicsSystem->QueueTextureDelete(glName);
        else
            g_graphicsSystem->DeleteTexture(glName);
    }
}

namespace
{
// The RGBA average of an uncompressed image: the 1 x 1 level of a file that has no reduced levels.
std::vector<unsigned char> AverageLevel(const TextureImage& image)
{
    const int channels = image.glFormat == GL_RGBA ? 4 : 3;
    const int64_t count = int64_t(std::max<int16_t>(image.header.width, 0)) * std::max<int16_t>(image.header.height, 0);
    if (count <= 0)
        return {};
    uint64_t sum[4] = {0, 0, 0, 0};
    for (int64_t i = 0; i < count; ++i)
        for (int c = 0; c < channels; ++c)
            sum[c] += image.pixels[i * channels + c];
    std::vector<unsigned char> level(4, 255);
    for (int c = 0; c < channels; ++c)
        level[std::size_t(c)] = (unsigned char)((sum[c] + uint64_t(count) / 2) / uint64_t(count));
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
    // The maps colour tiles by this level, so an image without one (a Targa file) gets its average.
    if (texture->level1.empty() && image.pixels && (image.glFormat == GL_RGB || image.glFormat == GL_RGBA))
        texture->level1 = AverageLevel(image);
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
    if (glName != -1 || !m_data || !g_graphicsSystem)
        return;
    glName = g_graphicsSystem->CreateTexture(kind, pixels, header.width, header.height, glFormat, mipCount);
    MemFree(m_data);
    m_data = nullptr;
    m_size = 0;
    pixels = nullptr;
}
