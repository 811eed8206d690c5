// libFuzzer target: any bytes as the builders' Targa source and as a ".ctx" to decode; a Targa that
// reads is built into a chain, compressed at the quality of its first byte and decoded back.
#include "render/TextureFiles.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// No settings here: the quality is given.
int CompressionQualitySetting()
{
    return 0;
}

namespace
{
// Compression tries every pair of a block's texels: large pictures only cost the fuzzer time.
constexpr int kMaxFuzzedSide = 64;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TextureCtx ctx;
    if (ctx.ReadBytes("fuzz.ctx", reinterpret_cast<const char*>(data), size) &&
        ctx.decodedPixels.size() != size_t(ctx.width) * size_t(ctx.height) * size_t(ctx.bytesPerPixel))
        __builtin_trap();

    TgaImage image;
    image.fileBuffer.assign(data, data + size);
    if (!ParseTga("fuzz.tga", image) || image.width > kMaxFuzzedSide || image.height > kMaxFuzzedSide)
        return 0;
    TextureRtx rtx;
    rtx.SetImage(image.width, image.height, image.header.pixelDepth / 8, image.pixels);
    rtx.SwapRedBlue();
    if (size > 18 && (data[18] & 1))
        rtx.PrepareNormalMap();
    rtx.BuildMipChain();
    std::vector<unsigned char> file;
    int quality = size > 0 ? data[0] % 3 : 1;
    if (!BuildCtxBytes(rtx.Chain(), rtx.width, rtx.height, rtx.bytesPerPixel, rtx.levelCount, quality, file))
        return 0;
    if (int64_t(file.size()) != CtxExpectedSize(rtx.levelCount, rtx.width, rtx.height, rtx.bytesPerPixel))
        __builtin_trap();
    TextureCtx back;
    if (!back.ReadBytes("back.ctx", reinterpret_cast<const char*>(file.data()), file.size()) ||
        back.width != rtx.width || back.height != rtx.height)
        __builtin_trap();
    return 0;
}
