// JPEG output through libjpeg: the quality tables, the expansion of binary images to
// gray samples, the file writer, and two readers built on the decompression side.
// libjpeg reports errors by calling the error exit, which jumps back to the function
// that started the job; that function then releases the job and gives up.
#include "image/jpeg_file.h"

#include <algorithm>
#include <cstdio>

#include <jerror.h>

#include "base/log.h"
#include "base/memory.h"
#include "image/decode_limits.h"

namespace qx {
namespace {

// Writes images as JPEG files and reads JPEG files back as gray pixels or as bare dimensions.
// Saving picks a quality from pixel count and level, expands binary kinds into a gray copy and
// lends the rows to the compressor. The function that opens the file also owns the job structure;
// the helper it calls sets the jump target before creating any libjpeg state. An error lands back
// in that helper, which destroys the state and returns false, and the opener then closes the file.
// The helper must still be running whenever the library is called, since longjmp can only return
// into a live function.
constexpr int kLevelZeroQuality = 90;
constexpr int kDotsPerInch = 1;  // JFIF density unit

// Quality by level 1, 2 and 3 for images of at least minPixels pixels; the first row
// that applies decides. Byte-binary images use their own column set.
struct QualityStep {
    // Rows must stay in descending order, because the first one that is not above the pixel count
    // wins.
    long minPixels;
    int byteBinary[3];
    int other[3];
};

// Larger images get lower quality. A gray image of 1000 x 1000 first meets the 1000000 row, so
// level 2 gives 50, while a byte-binary one gets 60. The last row starts at 0 and catches all
// smaller sizes.
constexpr QualityStep kQualitySteps[] = {
    {4915200, {10, 30, 50}, {5, 20, 40}},
    {4000000, {15, 35, 55}, {10, 25, 45}},
    {3145728, {20, 40, 60}, {15, 30, 50}},
    {2500000, {25, 45, 65}, {20, 35, 55}},
    {1920000, {30, 50, 70}, {25, 40, 60}},
    {1520000, {35, 55, 75}, {30, 45, 65}},
    {1000000, {40, 60, 80}, {35, 50, 70}},
    {500000, {45, 65, 85}, {40, 55, 75}},
    {0, {50, 70, 90}, {55, 70, 90}},
};

// Level 1 is the first column, 3 the last, every other nonzero level the middle one.
int qualityColumn(int level) {
    if (level == 1) return 0;
    if (level == 3) return 2;
    return 1;
}

// The result of IMG_Create is not tested here, so callers must check the pointer before use.
ImagePtr createLike(const TMastImage& image, int kind, int fill) {
    TMastImage* created = nullptr;
    IMG_Create(&created, image.width, image.height, kind, fill, image.tag);
    return ImagePtr(created);
}

// Ink becomes 0 in a gray image of 255: set bits of a packed image (bytes without
// any set bit skipped), nonzero bytes of a byte-binary one.
void paintInk(const TMastImage& binary, TMastImage& gray) {
    // The gray image must already be filled with 255, since only ink is written.
    const bool packed = IMG_IsPacked(&binary);
    const int rowBytes = IMG_RowBytes(&binary);
    for (int y = 0; y < binary.height; ++y) {
        const unsigned char* row = binary.rows[y];
        unsigned char* out = gray.rows[y];
        if (!packed) {
            for (int x = 0; x < binary.width; ++x)
                if (row[x]) out[x] = 0;
            continue;
        }
        for (int b = 0; b < rowBytes; ++b) {
            if (!row[b]) continue;
            // The last byte may reach past the width: at width 13, byte 1 covers columns 8 to 15
            // but the walk stops after 12, so padding bits never write outside the row.
            for (int x = 8 * b; x < std::min(8 * b + 8, static_cast<int>(binary.width)); ++x)
                if (row[b] & binary.bitMask[x & 7]) out[x] = 0;
        }
    }
}

ImagePtr grayFromBinary(const TMastImage& binary) {
    ImagePtr gray = createLike(binary, QX_IMAGE_GRAY, 255);
    if (gray) paintInk(binary, *gray);
    return gray;
}

// The row length is taken from the source, so kind must need at least as many bytes per row as the
// source has.
ImagePtr copyRows(const TMastImage& image, int kind) {
    ImagePtr copy = createLike(image, kind, 0);
    if (!copy) return nullptr;
    const int rowBytes = IMG_RowBytes(&image);
    for (int y = 0; y < image.height; ++y) std::copy_n(image.rows[y], rowBytes, copy->rows[y]);
    return copy;
}

bool isBinary(const TMastImage& image) { return IMG_IsPacked(&image) || IMG_IsByteBinary(&image); }

// The rows are borrowed, so the image must outlive the use of the samples.
JpegSamples samplesOf(const TMastImage& image, int quality) {
    return JpegSamples{
        .rows = image.rows,
        .width = image.width,
        .height = image.height,
        .components = IMG_IsColor(&image) ? 3 : 1,
        .quality = quality,
        .xDensity = image.xRes,
        .yDensity = image.yRes,
    };
}

// The job lives with the caller, so that nothing the error exit jumps over needs
// releasing.
struct CompressJob {
    jpeg_compress_struct job{};
    JpegErrorTrap trap{};
};

bool compressInto(std::FILE* file, const JpegSamples& samples, CompressJob& compress) {
    jpeg_compress_struct& job = compress.job;
    // The trap goes in before the job is created, because creation itself can raise an error.
    installJpegTrap(job, compress.trap);
    // setjmp returns 0 on the first pass and 1 when the error exit jumps back, so this branch is
    // the cleanup for each failure below.
    if (setjmp(compress.trap.escape)) {
        jpeg_destroy_compress(&job);
        return false;
    }
    jpeg_create_compress(&job);
    jpeg_stdio_dest(&job, file);
    job.image_width = static_cast<JDIMENSION>(samples.width);
    job.image_height = static_cast<JDIMENSION>(samples.height);
    job.input_components = samples.components;
    job.in_color_space = samples.components < 3 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first. They also reset quality and
    // densities, so those must follow.
    jpeg_set_defaults(&job);
    // TRUE holds the quantisation tables to the baseline range.
    jpeg_set_quality(&job, samples.quality, TRUE);
    // The densities are the image's resolution, so they are given in dots per inch.
    job.density_unit = kDotsPerInch;
    job.X_density = static_cast<UINT16>(samples.xDensity);
    job.Y_density = static_cast<UINT16>(samples.yDensity);
    jpeg_start_compress(&job, TRUE);
    // next_scanline is advanced by the library with each row written, so it serves as both loop
    // counter and row index.
    while (job.next_scanline < job.image_height) {
        JSAMPROW row = samples.rows[job.next_scanline];
        jpeg_write_scanlines(&job, &row, 1);
    }
    jpeg_finish_compress(&job);
    jpeg_destroy_compress(&job);
    return true;
}

// The sides are tested first, so the product is formed only from sides within their limit.
bool fitsDecodeLimits(JDIMENSION width, JDIMENSION height) {
    return width <= kMaxImageSide && height <= kMaxImageSide &&
           static_cast<long>(width) * static_cast<long>(height) <= kMaxDecodedPixels;
}

// Reads the header and starts decoding. A picture beyond the decode limits is refused
// (false, the job destroyed). Called under the caller's error trap.
bool startDecompress(std::FILE* file, jpeg_decompress_struct& job) {
    jpeg_create_decompress(&job);
    jpeg_stdio_src(&job, file);
    jpeg_read_header(&job, TRUE);
    // The size is known once the header is read, and the check comes before jpeg_start_decompress
    // sets up its working buffers.
    if (!fitsDecodeLimits(job.image_width, job.image_height)) {
        jpeg_destroy_decompress(&job);
        return false;
    }
    jpeg_start_decompress(&job);
    return true;
}

// The buffers live here, beside the job, so that a jump out of the library skips no destructor;
// they are released when the caller's structure goes out of scope.
struct DecompressJob {
    jpeg_decompress_struct job{};
    JpegErrorTrap trap{};
    std::unique_ptr<unsigned char, RawFree> line;
    JpegGray gray;
};

unsigned char grayOf(const unsigned char* pixel) {
    return static_cast<unsigned char>((11 * pixel[0] + 59 * pixel[1] + 30 * pixel[2]) / 100);
}

bool decodeGray(std::FILE* file, DecompressJob& decompress) {
    jpeg_decompress_struct& job = decompress.job;
    installJpegTrap(job, decompress.trap);
    if (setjmp(decompress.trap.escape)) {
        jpeg_destroy_decompress(&job);
        return false;
    }
    // A refusal has already destroyed the job, so there is nothing left to release here.
    if (!startDecompress(file, job)) return false;
    // The output fields are valid only after decoding has started.
    const int width = static_cast<int>(job.output_width);
    const int components = job.output_components;
    JpegGray& gray = decompress.gray;
    gray.width = width;
    gray.height = static_cast<int>(job.output_height);
    gray.pixels.reset(static_cast<unsigned char*>(MEM_RawAlloc(static_cast<size_t>(width) * gray.height)));
    decompress.line.reset(static_cast<unsigned char*>(MEM_RawAlloc(static_cast<size_t>(width) * components)));
    if (!gray.pixels || !decompress.line) {
        jpeg_destroy_decompress(&job);
        return false;
    }
    while (job.output_scanline < job.output_height) {
        // The target row is worked out before the read, because jpeg_read_scanlines advances
        // output_scanline.
        unsigned char* out = gray.pixels.get() + static_cast<size_t>(job.output_scanline) * width;
        JSAMPROW row = decompress.line.get();
        jpeg_read_scanlines(&job, &row, 1);
        for (int x = 0; x < width; ++x) out[x] = components == 3 ? grayOf(row + 3 * x) : row[x];
    }
    // Finishing reads on to the end of the picture, so an error there still makes the decode fail.
    jpeg_finish_decompress(&job);
    jpeg_destroy_decompress(&job);
    return true;
}

// Decoding is started only to have the output fields filled in; no row is read.
bool readInfo(std::FILE* file, DecompressJob& decompress, JpegInfo& info) {
    jpeg_decompress_struct& job = decompress.job;
    installJpegTrap(job, decompress.trap);
    if (setjmp(decompress.trap.escape)) {
        jpeg_destroy_decompress(&job);
        return false;
    }
    if (!startDecompress(file, job)) return false;
    info = JpegInfo{static_cast<int>(job.output_width), static_cast<int>(job.output_height), job.output_components};
    // The job is destroyed without jpeg_finish_decompress, which raises an error while rows remain
    // unread.
    jpeg_destroy_decompress(&job);
    return true;
}

// A null path is logged with an empty name and fails like a file that cannot be opened.
std::FILE* openForReading(const char* path) {
    std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) LOG_Printf("can't open %s\n", path ? path : "");
    return file;
}

}  // namespace

void JPG_OutputMessage(j_common_ptr job) {
    // format_message expects a buffer of at least JMSG_LENGTH_MAX characters.
    char message[JMSG_LENGTH_MAX];
    (*job->err->format_message)(job, message);
    LOG_ErrorPrintf("%s\n", message);
}

// Level -1 marks a warning and 0 or more a trace. At trace_level 0 the first warning is shown and
// later ones are only counted, while a trace of level 0 is shown and one of level 1 is not.
void JPG_EmitMessage(j_common_ptr job, int level) {
    jpeg_error_mgr& err = *job->err;
    constexpr int kWarning = -1;
    // Traces of level 3 and above show every warning, as the library's own filter does.
    constexpr int kEveryWarningTrace = 3;
    // A file that ends too early is only a warning to libjpeg, which would go on with a made-up
    // end marker; here it ends the job as an error.
    if (level == kWarning && err.msg_code == JWRN_JPEG_EOF) (*err.error_exit)(job);
    if (level == kWarning) {
        if (err.num_warnings == 0 || err.trace_level >= kEveryWarningTrace) (*err.output_message)(job);
        ++err.num_warnings;
        return;
    }
    if (err.trace_level >= level) (*err.output_message)(job);
}

void JPG_ErrorExit(j_common_ptr job) {
    (*job->err->output_message)(job);
    // The message is put out before the jump, as the job is destroyed after it. client_data must
    // point to the JpegErrorTrap whose setjmp is still active.
    std::longjmp(static_cast<JpegErrorTrap*>(job->client_data)->escape, 1);
}

// Pairs with MEM_RawAlloc, which supplies the pixel and line buffers.
void RawFree::operator()(unsigned char* block) const { MEM_RawFree(block); }

int jpegQualityFor(const TMastImage& image, int level) {
    if (level == 0) return kLevelZeroQuality;
    const long pixels = static_cast<long>(image.width) * image.height;
    const int column = qualityColumn(level);
    for (const QualityStep& step : kQualitySteps)
        if (pixels >= step.minPixels) return IMG_IsByteBinary(&image) ? step.byteBinary[column] : step.other[column];
    // Reached only if the pixel count is negative, since the last table row accepts 0 and above.
    return kLevelZeroQuality;
}

int saveJpegFile(const TMastImage* image, const char* path, int level) {
    if (!image) return 0;
    // Quality is chosen from the original image, because the gray copy no longer shows the
    // byte-binary kind that selects the column set.
    const int quality = jpegQualityFor(*image, level);
    if (!isBinary(*image)) {
        const JpegSamples samples = samplesOf(*image, quality);
        return JPG_WriteFile(path, &samples);
    }
    // The copy must stay alive until the write returns, as the samples point into its rows.
    const ImagePtr gray = grayFromBinary(*image);
    if (!gray) return 0;
    const JpegSamples samples = samplesOf(*gray, quality);
    return JPG_WriteFile(path, &samples);
}

int convertToJpegSamples(TMastImage* image) {
    if (!image) return 0;
    ImagePtr samples;
    if (IMG_IsPacked(image))
        samples = grayFromBinary(*image);
    else if (IMG_IsColor(image))
        samples = copyRows(*image, QX_IMAGE_COLOR);
    else if (IMG_IsGray(image) || IMG_IsByteBinary(image))
        samples = copyRows(*image, QX_IMAGE_GRAY);
    // Empty when the kind matched no branch or memory ran out; the image is still unchanged then.
    if (!samples) return 0;
    // After the exchange samples owns the old pixels and releases them on return.
    IMG_SwapData(image, samples.get());
    return 1;
}

int JPG_WriteFile(const char* path, const JpegSamples* samples) {
    if (!samples || !samples->rows || !path) return 0;
    // Opening with "wb" empties an existing file at once, so a failed write does not bring back
    // the earlier content.
    std::FILE* file = std::fopen(path, "wb");
    if (!file) {
        LOG_ErrorPrintf("can't open %s\n", path);
        return 0;
    }
    CompressJob compress;
    const bool written = compressInto(file, *samples, compress);
    // Closing flushes buffered data and can fail by itself, so its result counts as part of the
    // write.
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return 1;
    // A partial file is removed, and only after it has been closed.
    std::remove(path);
    return 0;
}

std::optional<JpegGray> JPG_ReadGrayFile(const char* path) {
    std::FILE* file = openForReading(path);
    if (!file) return std::nullopt;
    DecompressJob decompress;
    const bool decoded = decodeGray(file, decompress);
    std::fclose(file);
    if (!decoded) return std::nullopt;
    // gray is a member of a local structure, so it needs an explicit move to hand over its pixel
    // buffer.
    return std::move(decompress.gray);
}

std::optional<JpegInfo> JPG_ReadFileInfo(const char* path) {
    std::FILE* file = openForReading(path);
    if (!file) return std::nullopt;
    DecompressJob decompress;
    JpegInfo info{};
    const bool read = readInfo(file, decompress, info);
    std::fclose(file);
    if (!read) return std::nullopt;
    return info;
}

}  // namespace qx
