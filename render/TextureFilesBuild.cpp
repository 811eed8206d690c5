// The texture build passes: Targa sources to ".rtx" and ".ctx" files the loader reads faster, ".ctx"
// files back to Targa, and the compressor's tables printed.
#include "render/TextureFiles.h"

#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"

#include <algorithm>
#include <set>

namespace
{
// Turns texture sources into the forms the loader reads, walking a directory tree and rebuilding a
// target when the file system reports its source as newer; the way back to Targa only fills in
// files that do not exist yet. Targa bytes are checked into a TgaImage, passed through a
// TextureRtx that builds the mip chain, and written as that chain or compressed by a TextureCtx.
// Pixel pointers are handed between these objects, so a source buffer has to stay alive until the
// chain is built. A texture that cannot be read is skipped and the pass goes on.
constexpr TextureDirectory kBuildSources[] = {kAssetDir, kExpansionAssetDir};

// Low byte first. Sizes above 32767 come out negative here: bytes 0x40 0x9C are 40000 and are
// returned as -25536, which ParseTgaBytes turns back through uint16_t.
int16_t Get16(const unsigned char* p)
{
    return int16_t(uint16_t(p[0] | (p[1] << 8)));
}

// Sorted, each name once: a file both loose and packed is listed twice.
std::vector<std::string> ListTree(TextureDirectory directory, const char* extension)
{
    std::vector<std::string> names;
    if (g_fileSystem)
        g_fileSystem->ListFiles("", extension, names, directory, true, true, true);
    // The set only answers whether a name was seen; out keeps the order ListFiles gave, with the
    // first of two equal names holding its place.
    std::set<std::string> seen;
    std::vector<std::string> out;
    for (const std::string& name : names)
        if (seen.insert(name).second)
            out.push_back(name);
    return out;
}

// The case-sensitive test the passes make: "X.TGA" is listed with "tga" but is not one.
bool ExtensionIsExactly(const std::string& name, const char* extension)
{
    size_t dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot + 1, std::string::npos, extension) == 0;
}

std::string WithExtension(const std::string& name, const char* extension)
{
    std::string out = name;
    ReplaceExtension(out, extension);
    return out;
}

std::string FullPath(const std::string& name, TextureDirectory directory)
{
    return g_fileSystem ? g_fileSystem->MakeFullPath(name, directory) : name;
}

// Fills the header from fixed byte offsets rather than by copying the struct, whose members the
// compiler may pad. On success image.pixels points into image.fileBuffer, so that buffer must not
// be resized or freed while the pixels are in use. The caller sets fileSize beforehand; here it
// only appears in a message.
bool ParseTgaBytes(const std::string& path, TgaImage& image, bool quiet)
{
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(image.fileBuffer.data());
    if (image.fileBuffer.size() < size_t(kTgaHeaderSize))
    {
        if (!quiet)
            LogPrint(FormatString("Couldn't load tga %s, file too short\n", path.c_str()));
        return false;
    }
    TgaHeader& h = image.header;
    h.idLength = bytes[0];
    h.colorMapType = bytes[1];
    h.imageType = bytes[2];
    h.colorMapOrigin = Get16(bytes + 3);
    h.colorMapLength = Get16(bytes + 5);
    h.colorMapDepth = bytes[7];
    h.xOrigin = Get16(bytes + 8);
    h.yOrigin = Get16(bytes + 10);
    h.width = Get16(bytes + 12);
    h.height = Get16(bytes + 14);
    h.pixelDepth = bytes[16];
    h.imageDescriptor = bytes[17];
    auto refuse = [&](const char* format, int value)
    {
        if (!quiet)
            LogPrint(FormatString(format, path.c_str(), value));
        return false;
    };
    if (h.imageType != 2)
        return refuse("Couldn't load tga %s, incorrect image type %d\n", h.imageType);
    if (h.colorMapType != 0)
        return refuse("Couldn't load tga %s, incorrect color map type %d\n", h.colorMapType);
    if (h.pixelDepth != 24 && h.pixelDepth != 32)
        return refuse("Couldn't load tga %s, incorrect pixel size %d\n", h.pixelDepth);
    // The sizes are unsigned 16-bit numbers in the file; the pixels they announce must be there.
    image.width = int(uint16_t(h.width));
    image.height = int(uint16_t(h.height));
    // Worked in 64 bits because two 16-bit sides times four bytes can pass the range of int. A 256
    // x 128 image of 24 bits without an id field needs 18 + 0 + 98304 = 98322 bytes.
    int64_t needed =
        int64_t(kTgaHeaderSize) + h.idLength + int64_t(image.width) * image.height * (h.pixelDepth / 8);
    if (image.width == 0 || image.height == 0 || int64_t(image.fileBuffer.size()) < needed)
        return refuse("Couldn't load tga %s, not enough pixel data for its size (%d bytes)\n",
                      image.fileSize);
    image.pixels = reinterpret_cast<unsigned char*>(image.fileBuffer.data()) + kTgaHeaderSize + h.idLength;
    return true;
}

bool LoadTga(const std::string& path, TgaImage& image, TextureDirectory directory, bool quiet)
{
    // Starts from an empty image, so nothing of a previously read file survives in a reused
    // object. A missing or empty file returns false without a message even when quiet is off.
    image = TgaImage();
    std::string name = path;
    EnsureExtension(name, "tga");
    image.fileSize = g_fileSystem ? g_fileSystem->ReadWholeFile(name, directory, image.fileBuffer) : 0;
    if (image.fileSize <= 0)
        return false;
    return ParseTgaBytes(name, image, quiet);
}

// Fills rtx from a Targa image: RGB order, a normal map prepared, the chain built.
void BuildFromTga(TgaImage& image, const std::string& name, TextureRtx& rtx)
{
    // The pixels are borrowed and swapped in place, so image is changed and must outlive the
    // BuildMipChain call. The swap comes first because the normal map step works on pixels already
    // in RGB order.
    rtx.SetImage(image.width, image.height, image.header.pixelDepth / 8, image.pixels);
    rtx.name = name;
    rtx.SwapRedBlue();
    if (TextureRtx::IsNormalMapName(name))
        rtx.PrepareNormalMap();
    rtx.BuildMipChain();
}
} // namespace

// For bytes the caller has already put into image.fileBuffer; the size is taken from that buffer
// and faults are logged.
bool ParseTga(const std::string& path, TgaImage& image)
{
    image.fileSize = int(image.fileBuffer.size());
    return ParseTgaBytes(path, image, false);
}

bool ReadTga(const std::string& path, TgaImage& image, TextureDirectory directory)
{
    return LoadTga(path, image, directory, false);
}

TgaToRtxConverter::TgaToRtxConverter(const std::string& sourcePath, TextureDirectory source,
                                     TextureDirectory target)
    : path(sourcePath), m_source(source), m_target(target)
{
}

// Reads quietly: false alone tells the caller that the source was missing, refused or could not be
// written out as a chain.
bool TgaToRtxConverter::Run()
{
    TgaImage image;
    if (!LoadTga(path + ".tga", image, m_source, true))
        return false;
    TextureRtx rtx;
    BuildFromTga(image, path, rtx);
    return rtx.WriteFile(path + ".rtx", m_target);
}

// Only the main asset directory is redirected; another source, such as the expansion's, gets its
// built files beside the sources. When neither writable directory is set, the first one is still
// returned and the write itself has to report the failure.
TextureDirectory BuildOutputDirectory(TextureDirectory source)
{
    if (source != kAssetDir || !g_fileSystem)
        return source;
    // The asset folder itself may be read-only (an installed game): the built files go to the writable
    // overlay that the loader searches first.
    if (!g_fileSystem->GetOwnDirectory(kAssetWritableDir).empty())
        return kAssetWritableDir;
    if (!g_fileSystem->GetOwnDirectory(kAssetUserWritableDir).empty())
        return kAssetUserWritableDir;
    return kAssetWritableDir;
}

void BuildRtxs(TextureDirectory directory)
{
    if (!g_fileSystem)
        return;
    const TextureDirectory output = BuildOutputDirectory(directory);
    // Compressed files are listed before Targa ones. Where a.ctx and a.tga both exist they share
    // the target a.rtx, and the Targa comes later, so its result, if it is built, is the one left
    // in place.
    std::vector<std::string> names = ListTree(directory, "ctx");
    std::vector<std::string> sources = ListTree(directory, "tga");
    names.insert(names.end(), sources.begin(), sources.end());
    TextureCtx ctx;
    TextureRtx rtx;
    for (const std::string& name : names)
    {
        std::string target = WithExtension(name, "rtx");
        if (!g_fileSystem->IsSourceNewer(name, target, directory))
            continue;
        bool written = false;
        if (ExtensionIsExactly(name, "ctx"))
        {
            if (!ctx.ReadFile(name) || (ctx.bytesPerPixel != 3 && ctx.bytesPerPixel != 4))
                continue;
            // Only the first level was decoded, so the whole chain is built anew from it. rtx
            // borrows ctx.decodedPixels, which the next ctx.ReadFile releases; BuildMipChain
            // therefore has to run within this pass of the loop.
            rtx.SetImage(ctx.width, ctx.height, ctx.bytesPerPixel, ctx.decodedPixels.data());
            rtx.name = name;
            // A compressed normal map is already in its stored order: its levels are only renormalised.
            rtx.isNormalMap = TextureRtx::IsNormalMapName(name) && ctx.bytesPerPixel == 4;
            rtx.BuildMipChain();
            written = rtx.WriteFile(target, output);
        }
        else
        {
            // The converter appends ".tga" and ".rtx" itself, so it must be given the bare stem.
            std::string stem = name;
            RemoveExtension(stem);
            written = TgaToRtxConverter(stem, directory, output).Run();
        }
        if (written)
            LogPrint(FormatString("Created compressed texture %s\n", target.c_str()));
    }
}

void BuildCtxs(TextureDirectory directory)
{
    if (!g_fileSystem)
        return;
    const TextureDirectory output = BuildOutputDirectory(directory);
    TextureCtx ctx;
    TextureRtx rtx;
    TgaImage image;
    for (const std::string& name : ListTree(directory, "tga"))
    {
        std::string target = WithExtension(name, "ctx");
        if (!g_fileSystem->IsSourceNewer(name, target, directory))
            continue;
        if (ExtensionIsExactly(name, "tga"))
        {
            if (!ReadTga(name, image, directory))
                continue;
            // A Targa gets a freshly built chain, while the branch below takes the levels of an
            // existing ".rtx" as they are stored.
            BuildFromTga(image, name, rtx);
        }
        else if (!rtx.ReadFile(name, directory))
            continue;
        std::string shown = FullPath(target, output);
        if (ctx.WriteFile(rtx.Chain(), rtx.width, rtx.height, rtx.bytesPerPixel, rtx.levelCount, target,
                          output))
            LogPrint(FormatString("Created compressed texture %s\n", shown.c_str()));
        else
            PrintError(FormatString("Failed to compress/save texture %s\n", shown.c_str()));
        // Drops both before the next name, rtx first because it was given pointers into image's
        // buffer.
        rtx.Reset();
        image = TgaImage();
    }
}

void BuildTgas()
{
    if (!g_fileSystem)
        return;
    TextureCtx ctx;
    for (const std::string& name : ListTree(kAssetDir, "ctx"))
    {
        std::string target = WithExtension(name, "tga");
        // Existence alone decides, without comparing times: a Targa already in the user directory
        // is left untouched, and has to be deleted before it is made again.
        if (g_fileSystem->FileExists(kAssetUserWritableDir, target))
            continue;
        if (!ctx.ReadFile(name) || (ctx.bytesPerPixel != 3 && ctx.bytesPerPixel != 4))
            continue;
        if (WriteTga(ctx.height, ctx.bytesPerPixel, ctx.decodedPixels.data(), ctx.width, target,
                     kAssetUserWritableDir))
            LogPrint(FormatString("Created tga texture %s\n", target.c_str()));
    }
}

void AutoBuildTextures(bool compressed)
{
    for (TextureDirectory directory : kBuildSources)
    {
        // Each directory gets one kind of file, never both, in the order of kBuildSources.
        if (compressed)
            BuildCtxs(directory);
        else
            BuildRtxs(directory);
    }
}

// Prints 256 "lo, hi," lines, the line's position being the 8-bit channel value, in a form that
// can be pasted into an array. levels divides 256 in ComputeSingleColorTable, so it must not be
// zero.
void GenerateSingleColorTable(int levels)
{
    SingleColorEntry table[256];
    ComputeSingleColorTable(levels, table);
    for (const SingleColorEntry& entry : table)
        LogPrint(FormatString("\t%d, %d,\n", entry.lo, entry.hi));
}

void PrintSingleColorTables()
{
    // Red and blue have 5 bits in a packed colour and green has 6, hence two tables.
    LogPrint("5 bit table\n");
    GenerateSingleColorTable(32);
    LogPrint("6 bit table\n");
    GenerateSingleColorTable(64);
}
