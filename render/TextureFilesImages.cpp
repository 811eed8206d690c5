// The image files the graphics system writes (screenshots, Targa conversions) and the JPEG start-up
// images it reads. Each is made whole in memory and written through ".tmp", so a failed write leaves
// no half file under the real name.
#include "render/TextureFiles.h"

#include "content/FileSystem.h"
#include "core/LogSystem.h"
#include "core/Strings.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace
{
// Error state for one libjpeg run. The manager must stay the first member: libjpeg keeps only a
// pointer to it, and JpegErrorExit casts that pointer back to the whole struct to reach the jump
// target and the message.
struct JpegError
{
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg's own handler ends the process; this one returns to the caller.
void JpegErrorExit(j_common_ptr info)
{
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    longjmp(error->jump, 1);
}

// Replaces libjpeg's message hook while reading, so warnings about damaged data are dropped and
// decoding goes on. Fatal errors still go through JpegErrorExit.
void JpegQuiet(j_common_ptr, int) {}

bool SaveImage(const std::string& name, const void* data, size_t size, const char* extension)
{
    if (WriteFileThroughTemporary(name, kWritableUserDir, data, size, extension))
        return true;
    PrintError(FormatString("Couldn't write image %s\n", name.c_str()));
    return false;
}

// Called by libpng for each piece of output. The io pointer is the vector EncodePng registered, so
// the pieces join up there in order.
void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void PngFlush(png_structp) {}

// libpng requires that an error handler never returns, so this jumps to the setjmp in EncodePng,
// which frees the structs.
void PngError(png_structp png, png_const_charp message)
{
    PrintError(FormatString("PNG error: %s\n", message));
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Compresses tightly packed RGB rows, 3 bytes a pixel with no padding. The output vector is
// assigned only on success.
bool EncodeJpeg(int width, const unsigned char* pixels, int height, int quality,
                std::vector<unsigned char>& out)
{
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Must be set before the first libjpeg call that can fail, because JpegErrorExit jumps here
    // from inside the library.
    if (setjmp(error.jump))
    {
        PrintError(FormatString("JPEG error: %s\n", error.message));
        jpeg_destroy_compress(&info);
        free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates the output buffer itself and replaces it as it grows. The caller owns the
    // result and releases it with free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that is set first; they also reset the
    // quality, so jpeg_set_quality has to follow.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = size_t(width) * 3;
    // The buffer's last row is the picture's top.
    while (info.next_scanline < info.image_height)
    {
        // With height 4, scanline 0 takes row 3 and scanline 3 takes row 0. jpeg_write_scanlines
        // advances next_scanline, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + size_t(height - 1 - int(info.next_scanline)) * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer pointer and size are final only after jpeg_finish_compress has flushed the last
    // bytes.
    out.assign(buffer, buffer + size);
    free(buffer);
    return true;
}

// Takes the same packed, bottom-up RGB rows as EncodeJpeg. On failure the output may hold part of
// a PNG, so it is usable only when this returns true.
bool EncodePng(const unsigned char* pixels, int width, int height, std::vector<unsigned char>& out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Built before setjmp so that an error jump does not skip its construction or destruction.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, PngWrite, PngFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color_8 bits;
    bits.red = bits.green = bits.blue = 8;
    bits.gray = bits.alpha = 0;
    png_set_sBIT(png, info, &bits);
    const size_t stride = size_t(width) * 3;
    // libpng wants the top row first, so the pointers are reversed instead of copying pixels: with
    // height 3, rows[0] points at source row 2.
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(pixels + size_t(height - 1 - y) * stride);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

bool WriteJpeg(int width, const unsigned char* pixels, int height, const std::string& name, int quality)
{
    std::vector<unsigned char> bytes;
    // The tests run left to right, so the encoder never sees a null pointer or an empty size. An
    // encoder error logs its own reason first, then this adds the file name.
    if (width <= 0 || height <= 0 || !pixels || !EncodeJpeg(width, pixels, height, quality, bytes))
    {
        PrintError(FormatString("Couldn't write image %s\n", name.c_str()));
        return false;
    }
    return SaveImage(name, bytes.data(), bytes.size(), "jpg");
}

bool WritePng(const unsigned char* pixels, int width, int height, const std::string& name)
{
    std::vector<unsigned char> bytes;
    if (width <= 0 || height <= 0 || !pixels || !EncodePng(pixels, width, height, bytes))
    {
        PrintError(FormatString("Couldn't write image %s\n", name.c_str()));
        return false;
    }
    return SaveImage(name, bytes.data(), bytes.size(), "png");
}

// Decodes to bottom-up RGB, the row order WriteJpeg takes. On every failure the pixels are empty
// and both sides are 0. A maxSide of 0 or less means no limit.
bool ReadJpeg(const std::string& name, int& height, std::vector<unsigned char>& pixels, int& width, int maxSide)
{
    pixels.clear();
    width = height = 0;
    std::vector<char> file;
    // A missing or empty file returns false without a log line; files that fail to decode are
    // logged.
    if (!g_fileSystem || g_fileSystem->ReadWholeFile(name, kCurrentDir, file) <= 0)
        return false;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegQuiet;
    if (setjmp(error.jump))
    {
        PrintError(FormatString("Couldn't read %s: %s\n", name.c_str(), error.message));
        jpeg_destroy_decompress(&info);
        pixels.clear();
        width = height = 0;
        return false;
    }
    jpeg_create_decompress(&info);
    // libjpeg reads straight from this memory without copying it, so the file vector must outlive
    // the decoding.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(file.data()),
                 static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    // The sides are checked before anything is decoded: a damaged or hostile header must not make the
    // reader allocate gigabytes. Greyscale images are read as RGB too.
    const bool tooBig = maxSide > 0 && (info.image_width > unsigned(maxSide) || info.image_height > unsigned(maxSide));
    // With maxSide 1024, a 2048x512 image is refused because one side is enough. CMYK files are
    // refused too, since libjpeg has no conversion from CMYK to RGB.
    if (info.image_width == 0 || info.image_height == 0 || tooBig ||
        (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB &&
         info.jpeg_color_space != JCS_GRAYSCALE))
    {
        PrintError(FormatString("Couldn't read %s: %ux%u, colour space %d, is not an RGB image%s\n", name.c_str(),
                                info.image_width, info.image_height, int(info.jpeg_color_space),
                                maxSide > 0 ? FormatString(" up to %d pixels a side", maxSide).c_str() : ""));
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Has to come after jpeg_read_header, which sets a default output space, and before
    // jpeg_start_decompress, which fixes the conversion.
    info.out_color_space = JCS_RGB; // the callers take 3 bytes a pixel
    jpeg_start_decompress(&info);
    if (info.output_components != 3)
    {
        PrintError(FormatString("Couldn't read %s: %d components\n", name.c_str(), info.output_components));
        jpeg_destroy_decompress(&info);
        return false;
    }
    int w = int(info.output_width), h = int(info.output_height);
    const size_t stride = size_t(w) * 3;
    pixels.assign(stride * size_t(h), 0);
    while (info.output_scanline < info.output_height)
    {
        // The first decoded scanline is the picture's top and goes into the last row of the
        // buffer.
        JSAMPROW row = pixels.data() + size_t(h - 1 - int(info.output_scanline)) * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // The sides are handed out only now, so a caller never sees a size without its pixels.
    width = w;
    height = h;
    return true;
}

// Unlike the JPEG and PNG writers, this keeps the source row order, since a zero descriptor byte
// in a Targa header means the first row is the bottom one. Bad arguments return false without a
// log line.
bool WriteTga(int height, int bytesPerPixel, const unsigned char* pixels, int width, const std::string& path,
              TextureDirectory directory)
{
    if (!pixels || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF ||
        (bytesPerPixel != 3 && bytesPerPixel != 4))
        return false;
    const size_t count = size_t(width) * size_t(height);
    // The zero fill matters: header fields not set below, such as the origin and the colour map,
    // must be 0.
    std::vector<unsigned char> bytes(size_t(kTgaHeaderSize) + count * size_t(bytesPerPixel), 0);
    bytes[2] = 2; // uncompressed true colour
    // Sizes are 16-bit, low byte first, hence the 0xFFFF limit above: width 640 is 0x0280, stored
    // as 0x80, 0x02.
    bytes[12] = uint8_t(width & 0xFF);
    bytes[13] = uint8_t(width >> 8);
    bytes[14] = uint8_t(height & 0xFF);
    bytes[15] = uint8_t(height >> 8);
    bytes[16] = uint8_t(bytesPerPixel == 3 ? 24 : 32);
    unsigned char* out = bytes.data() + kTgaHeaderSize;
    for (size_t i = 0; i < count; ++i)
    {
        const unsigned char* p = pixels + i * size_t(bytesPerPixel);
        unsigned char* q = out + i * size_t(bytesPerPixel);
        // Targa stores blue first, so RGB 10, 20, 30 is written as 30, 20, 10. Alpha stays fourth.
        q[0] = p[2];
        q[1] = p[1];
        q[2] = p[0];
        if (bytesPerPixel == 4)
            q[3] = p[3];
    }
    if (WriteFileThroughTemporary(path, directory, bytes.data(), bytes.size(), "tga"))
        return true;
    PrintError(FormatString("Couldn't write image %s\n", path.c_str()));
    return false;
}
