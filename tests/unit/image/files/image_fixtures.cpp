/*
 * Supplies the picture files that image tests load and the means to check what they save. Bitmaps
 * are assembled in memory from little-endian fields, PNG data is gathered in a byte vector through
 * a write callback, and JPEG files go to disk and back through libjpeg. Byte vectors become files
 * through writeBytes. JPEG decoding and PNG writing turn fatal library errors into jumps, whose
 * target is set before the calls that do the work.
 */
#include "image_fixtures.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace imagefile {

// The process id keeps parallel test processes apart and the counter keeps calls within one
// process apart, so asking twice for gray.jpg gives two paths. Only the name is made; no file or
// folder is created.
std::string tempPath(const std::string& name) {
    static std::atomic<int> counter{0};
    return testing::TempDir() + "qx_imagefile_" + std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
           name;
}

Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

qx::ImagePtr makeImage(int width, int height, int kind, int fill) {
    TMastImage* image = nullptr;
    qx::IMG_Create(&image, width, height, kind, fill, nullptr);
    return qx::ImagePtr(image);
}

namespace {

// Low byte first, as bitmap fields are stored: 0x1234 becomes 34 12. Bits above the sixteenth are
// dropped.
void putU16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void putU32(Bytes& out, uint32_t value) {
    putU16(out, value & 0xffff);
    putU16(out, value >> 16);
}

}  // namespace

// The default data offset is 54 bytes of headers plus four for each palette entry, so two colours
// put the pixels at 62. Header values are written as given, without checks against the rows, so a
// draft can describe an inconsistent file.
Bytes bmpFile(const BmpDraft& draft) {
    const size_t paletteBytes = draft.palette.size() * 4;
    const uint32_t offset = draft.dataOffset >= 0 ? static_cast<uint32_t>(draft.dataOffset)
                                                  : static_cast<uint32_t>(54 + paletteBytes);
    Bytes pixels;
    for (const Bytes& row : draft.rows) {
        // Bitmap rows end on a four-byte boundary: a 24-bit row of two pixels has 6 bytes and gets
        // two zeros.
        Bytes padded = row;
        while (padded.size() % 4) padded.push_back(0);
        pixels.insert(pixels.end(), padded.begin(), padded.end());
    }
    Bytes file;
    file.push_back('B');
    file.push_back('M');
    putU32(file, static_cast<uint32_t>(offset + pixels.size()));
    putU32(file, 0);
    putU32(file, offset);
    putU32(file, draft.infoSize);
    putU32(file, static_cast<uint32_t>(draft.width));
    putU32(file, static_cast<uint32_t>(draft.height));
    putU16(file, 1);
    putU16(file, draft.bits);
    putU32(file, draft.compression);
    putU32(file, 0);
    putU32(file, static_cast<uint32_t>(draft.pelsPerMetre));
    putU32(file, static_cast<uint32_t>(draft.pelsPerMetre));
    putU32(file, draft.coloursUsed);
    putU32(file, 0);
    for (const auto& colour : draft.palette) {
        file.push_back(colour[2]);
        file.push_back(colour[1]);
        file.push_back(colour[0]);
        file.push_back(0);
    }
    while (file.size() < offset) file.push_back(0);
    // This changes something only for an explicit offset smaller than headers and palette: the
    // excess is cut, so the pixels start exactly where the stored offset says.
    file.resize(offset);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// Reading past the end throws from at(). The top byte is made unsigned before its shift, because
// as a promoted int a value of 0x80 or more would run into the sign bit.
uint32_t fieldU32(const Bytes& file, size_t offset) {
    return file.at(offset) | file.at(offset + 1) << 8 | file.at(offset + 2) << 16 |
           static_cast<uint32_t>(file.at(offset + 3)) << 24;
}

uint16_t fieldU16(const Bytes& file, size_t offset) {
    return static_cast<uint16_t>(file.at(offset) | file.at(offset + 1) << 8);
}

void setU32(Bytes& file, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) file.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
}

void writeJpeg(const std::string& path, int width, int height, int components, const Bytes& samples, int quality,
               bool cmyk) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot create " + path);
    jpeg_compress_struct job{};
    jpeg_error_mgr errors{};
    job.err = jpeg_std_error(&errors);
    jpeg_create_compress(&job);
    jpeg_stdio_dest(&job, file);
    job.image_width = static_cast<JDIMENSION>(width);
    job.image_height = static_cast<JDIMENSION>(height);
    job.input_components = components;
    // jpeg_set_defaults picks its settings from the input colour space, so this must come before
    // it.
    job.in_color_space = cmyk ? JCS_CMYK : components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&job);
    jpeg_set_quality(&job, quality, TRUE);
    jpeg_start_compress(&job, TRUE);
    while (job.next_scanline < job.image_height) {
        // Rows are tightly packed: with width 16 and three components, row 2 starts at byte 96.
        JSAMPROW row = const_cast<uint8_t*>(samples.data()) + static_cast<size_t>(job.next_scanline) * width * components;
        jpeg_write_scanlines(&job, &row, 1);
    }
    jpeg_finish_compress(&job);
    jpeg_destroy_compress(&job);
    std::fclose(file);
}

namespace {

struct TestJpegTrap {
    jpeg_error_mgr manager;
    std::jmp_buf escape;
};

void escape(j_common_ptr job) { std::longjmp(static_cast<TestJpegTrap*>(job->client_data)->escape, 1); }

// The job, trap and output belong to the caller, so they keep their state across a jump back to
// setjmp. On failure the output may be partly filled, and the caller resets it.
bool decodeInto(std::FILE* file, jpeg_decompress_struct& job, TestJpegTrap& trap, DecodedJpeg& out) {
    job.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = escape;
    job.client_data = &trap;
    if (setjmp(trap.escape)) {
        // The caller zeroed the job, so destroying it works even when the error came before
        // libjpeg had allocated anything.
        jpeg_destroy_decompress(&job);
        return false;
    }
    jpeg_create_decompress(&job);
    jpeg_stdio_src(&job, file);
    jpeg_read_header(&job, TRUE);
    jpeg_start_decompress(&job);
    out.width = static_cast<int>(job.output_width);
    out.height = static_cast<int>(job.output_height);
    out.components = job.output_components;
    out.densityUnit = job.density_unit;
    out.xDensity = job.X_density;
    out.yDensity = job.Y_density;
    out.samples.resize(static_cast<size_t>(out.width) * out.height * out.components);
    while (job.output_scanline < job.output_height) {
        JSAMPROW row = out.samples.data() + static_cast<size_t>(job.output_scanline) * out.width * out.components;
        jpeg_read_scanlines(&job, &row, 1);
    }
    jpeg_finish_decompress(&job);
    jpeg_destroy_decompress(&job);
    return true;
}

}  // namespace

DecodedJpeg decodeJpeg(const std::string& path) {
    DecodedJpeg decoded;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return decoded;
    jpeg_decompress_struct job{};
    TestJpegTrap trap{};
    if (!decodeInto(file, job, trap, decoded)) decoded = DecodedJpeg{};
    std::fclose(file);
    return decoded;
}

namespace {

void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// libpng replaces a null flush callback with its own, which treats the io pointer as a FILE; here
// that pointer is a byte vector.
void flushNothing(png_structp) {}

}  // namespace

Bytes pngFile(const PngDraft& draft) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With null error callbacks libpng jumps back here on a fatal error, which becomes an
    // exception after both structures are freed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("png write failed");
    }
    png_set_write_fn(png, &out, appendToBytes, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(draft.width), static_cast<png_uint_32>(draft.height), draft.bitDepth,
                 draft.colourType, draft.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const auto& c : draft.palette) palette.push_back(png_color{c[0], c[1], c[2]});
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    std::vector<png_bytep> rows;
    // libpng reads one pointer for each row of the declared height, so the draft must hold at
    // least that many rows. The pointers refer to the draft's own data.
    for (const Bytes& row : draft.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace imagefile
