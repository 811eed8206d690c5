// libFuzzer target: any bytes as a Targa, rtx or ctx texture, a font file and a shader file.
#include "render/FontFile.h"
#include "render/ShaderDefinition.h"
#include "render/TextureFiles.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The texture readers swap pixels in place: each gets its own copy.
    for (int reader = 0; reader < 3; ++reader)
    {
        std::vector<char> bytes(data, data + size);
        TextureImage image;
        bool ok = reader == 0   ? ReadTgaImage("fuzz.tga", bytes.data(), int(bytes.size()), image)
                  : reader == 1 ? ReadRtxImage("fuzz.rtx", bytes.data(), int(bytes.size()), image)
                                : ReadCtxImage("fuzz.ctx", bytes.data(), int(bytes.size()), image);
        if (ok && (image.pixels < reinterpret_cast<unsigned char*>(bytes.data()) ||
                   image.pixels > reinterpret_cast<unsigned char*>(bytes.data()) + bytes.size()))
            __builtin_trap();
    }
    FontMetrics font;
    ReadFontFile(reinterpret_cast<const char*>(data), int(size), font);
    for (int index : font.charIndexes)
        if (index < -1 || index >= FontMetrics::kGlyphs)
            __builtin_trap();
    std::vector<std::unique_ptr<ShaderDefinition>> shaders;
    ParseShaderFile(reinterpret_cast<const char*>(data), int(size), 0, shaders);
    for (const auto& shader : shaders)
        if (shader->stages.size() > kMaxShaderStages)
            __builtin_trap();
    return 0;
}
