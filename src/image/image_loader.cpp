// The image-file loader behind QX_LoadImageFile. The format is told by the file's
// first bytes; each decoder checks the declared size against the engine's limits
// before it allocates pixels, and every library error ends in a null result.
#include "image/image_loader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include "base/log.h"
#include "image/bmp_file.h"
#include "image/decode_limits.h"
#include "image/jpeg_file.h"

namespace qx {
namespace {

enum class FileFormat { Unknown, Bmp, Jpeg, Png };

constexpr int kSignatureBytes = 8;
constexpr unsigned char kPngSignature[kSignatureBytes] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kJpegSignature[3] = {0xFF, 0xD8, 0xFF};

bool startsWith(const unsigned char* bytes, const unsigned char* signature, int count) {
    return std::equal(signature, signature + count, bytes);
}

// Reads the first bytes and goes back to the start.
FileFormat formatOf(std::FILE* file) {
    unsigned char head[kSignatureBytes] = {};
    const size_t read = std::fread(head, 1, kSignatureBytes, file);
    std::rewind(file);
    if (read >= 2 && head[0] == 'B' && head[1] == 'M') return FileFormat::Bmp;
    if (read >= sizeof kJpegSignature && startsWith(head, kJpegSignature, sizeof kJpegSignature))
        return FileFormat::Jpeg;
    if (read == kSignatureBytes && startsWith(head, kPngSignature, kSignatureBytes)) return FileFormat::Png;
    return FileFormat::Unknown;
}

bool fitsDecodeLimits(unsigned long width, unsigned long height) {
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           static_cast<long>(width * height) <= kMaxDecodedPixels;
}

ImagePtr createImage(unsigned long width, unsigned long height, int kind) {
    TMastImage* image = nullptr;
    IMG_Create(&image, static_cast<int>(width), static_cast<int>(height), kind, 255, nullptr);
    return ImagePtr(image);
}

// ---- JPEG ----

// The job lives with the caller, so that nothing the error exit jumps over needs
// releasing.
struct JpegJob {
    jpeg_decompress_struct job{};
    JpegErrorTrap trap{};
    ImagePtr image;
};

// Gray files stay gray; YCbCr and RGB files become red, green, blue. CMYK and other
// spaces have no kind here.
bool chooseOutputSpace(jpeg_decompress_struct& job) {
    switch (job.jpeg_color_space) {
        case JCS_GRAYSCALE:
            job.out_color_space = JCS_GRAYSCALE;
            return true;
        case JCS_YCbCr:
        case JCS_RGB:
            job.out_color_space = JCS_RGB;
            return true;
        default:
            return false;
    }
}

bool decodeJpeg(std::FILE* file, JpegJob& decode) {
    jpeg_decompress_struct& job = decode.job;
    installJpegTrap(job, decode.trap);
    if (setjmp(decode.trap.escape)) {
        jpeg_destroy_decompress(&job);
        return false;
    }
    jpeg_create_decompress(&job);
    jpeg_stdio_src(&job, file);
    jpeg_read_header(&job, TRUE);
    if (!fitsDecodeLimits(job.image_width, job.image_height) || !chooseOutputSpace(job)) {
        jpeg_destroy_decompress(&job);
        return false;
    }
    jpeg_start_decompress(&job);
    const int kind = job.output_components == 1 ? QX_IMAGE_GRAY : QX_IMAGE_COLOR;
    decode.image = createImage(job.output_width, job.output_height, kind);
    if (!decode.image) {
        jpeg_destroy_decompress(&job);
        return false;
    }
    while (job.output_scanline < job.output_height) {
        JSAMPROW row = decode.image->rows[job.output_scanline];
        jpeg_read_scanlines(&job, &row, 1);
    }
    jpeg_finish_decompress(&job);
    jpeg_destroy_decompress(&job);
    return true;
}

TMastImage* readJpeg(std::FILE* file) {
    JpegJob decode;
    if (!decodeJpeg(file, decode)) return nullptr;
    return decode.image.release();
}

// ---- PNG ----

// Everything libpng holds for one file, released whichever way decoding ends.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<unsigned char> pixels;
    std::vector<png_bytep> rows;
    ImagePtr image;

    ~PngJob() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// Eight bits a sample: gray, gray and alpha, RGB or RGBA.
void requestEightBitSamples(png_structp png, png_infop info) {
    const int colourType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    if (bitDepth == 16) png_set_scale_16(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// A sample seen over white through its alpha, rounded.
unsigned char overWhite(int sample, int alpha) {
    return static_cast<unsigned char>((sample * alpha + 255 * (255 - alpha) + 127) / 255);
}

// Gray from one or two channels, colour from three or four; the last of two or four
// is alpha.
ImagePtr imageFromSamples(const PngJob& decode, unsigned long width, unsigned long height, int channels) {
    const int colours = channels >= 3 ? 3 : 1;
    const bool hasAlpha = channels % 2 == 0;
    ImagePtr image = createImage(width, height, colours == 3 ? QX_IMAGE_COLOR : QX_IMAGE_GRAY);
    if (!image) return nullptr;
    for (unsigned long y = 0; y < height; ++y) {
        const unsigned char* source = decode.rows[y];
        unsigned char* row = image->rows[y];
        for (unsigned long x = 0; x < width; ++x, source += channels) {
            const int alpha = hasAlpha ? source[colours] : 255;
            for (int c = 0; c < colours; ++c) row[x * colours + c] = overWhite(source[c], alpha);
        }
    }
    return image;
}

// The decoder's messages go to the engine's error log like every other line it writes;
// an error still ends the decoding through the jump below.
void pngError(png_structp png, png_const_charp message) {
    LOG_ErrorPrintf("PNG error: %s\n", message ? message : "");
    png_longjmp(png, 1);
}
void pngWarning(png_structp, png_const_charp message) { LOG_ErrorPrintf("PNG warning: %s\n", message ? message : ""); }

bool decodePng(std::FILE* file, PngJob& decode) {
    decode.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!decode.png) return false;
    decode.info = png_create_info_struct(decode.png);
    if (!decode.info) return false;
    if (setjmp(png_jmpbuf(decode.png))) return false;
    png_init_io(decode.png, file);
    png_set_user_limits(decode.png, kMaxImageSide, kMaxImageSide);
    png_read_info(decode.png, decode.info);
    const unsigned long width = png_get_image_width(decode.png, decode.info);
    const unsigned long height = png_get_image_height(decode.png, decode.info);
    if (!fitsDecodeLimits(width, height)) return false;

    requestEightBitSamples(decode.png, decode.info);
    const int channels = png_get_channels(decode.png, decode.info);
    const size_t rowBytes = png_get_rowbytes(decode.png, decode.info);
    if (channels < 1 || channels > 4 || rowBytes < width * channels) return false;
    decode.pixels.resize(rowBytes * height);
    decode.rows.resize(height);
    for (unsigned long y = 0; y < height; ++y) decode.rows[y] = decode.pixels.data() + y * rowBytes;
    png_read_image(decode.png, decode.rows.data());
    decode.image = imageFromSamples(decode, width, height, channels);
    return decode.image != nullptr;
}

TMastImage* readPng(std::FILE* file) {
    PngJob decode;
    if (!decodePng(file, decode)) return nullptr;
    return decode.image.release();
}

}  // namespace

TMastImage* loadImageFile(const char* path) {
    if (!path) return nullptr;
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return nullptr;
    const FileFormat format = formatOf(file);
    TMastImage* image = nullptr;
    if (format == FileFormat::Jpeg) image = readJpeg(file);
    if (format == FileFormat::Png) image = readPng(file);
    std::fclose(file);
    if (format == FileFormat::Bmp) BMP_LoadFile(&image, path, nullptr);
    return image;
}

}  // namespace qx
