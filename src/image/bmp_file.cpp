// Reading and writing Windows bitmap files. A file is read whole into memory, its
// headers are checked once against the bytes that are there, and only then are pixels
// copied; rows are stored bottom row first and padded to 4 bytes.
#include "image/bmp_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/byte_reader.h"
#include "base/errors.h"
#include "base/files.h"
#include "base/log.h"
#include "base/memory.h"
#include "image/decode_limits.h"

namespace qx {
namespace {

constexpr uint16_t kSignature = 0x4D42;  // "BM"
// Files shorter than this are not taken for bitmaps, whatever their headers say.
constexpr long kSmallestFile = 100;
constexpr int kSignatureProbe = 10;
constexpr uint32_t kUncompressed = 0;
constexpr int kPaletteEntryBytes = 4;
constexpr int kGrayPaletteEntries = 256;
constexpr int kBinaryPaletteEntries = 2;
constexpr uint16_t kLargestResolution = 65535;

struct Rgb {
    uint8_t red, green, blue;

    bool isGray() const { return red == green && green == blue; }
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

struct BmpHeader {
    uint32_t dataOffset;
    uint32_t infoSize;
    int32_t width;
    int32_t height;  // negative for rows stored top first
    uint16_t bitCount;
    uint32_t compression;
    int32_t xPelsPerMetre;
    int32_t yPelsPerMetre;
    uint32_t coloursUsed;
};

// The two headers, or nothing when the signature is wrong or the headers are cut.
std::optional<BmpHeader> readHeader(ByteReader& file) {
    if (file.u16le(0) != kSignature || !file.fits(0, kBmpHeadersSize)) return std::nullopt;
    return BmpHeader{
        .dataOffset = file.u32le(10),
        .infoSize = file.u32le(14),
        .width = file.i32le(18),
        .height = file.i32le(22),
        .bitCount = file.u16le(28),
        .compression = file.u32le(30),
        .xPelsPerMetre = file.i32le(38),
        .yPelsPerMetre = file.i32le(42),
        .coloursUsed = file.u32le(46),
    };
}

bool hasSupportedBitCount(const BmpHeader& header) {
    return header.bitCount == 1 || header.bitCount == 8 || header.bitCount == 24;
}

// Top-down and compressed files, and sizes the record cannot hold, are refused.
bool hasSupportedLayout(const BmpHeader& header) {
    const bool plainHeader = header.infoSize == kBmpInfoHeaderSize && hasSupportedBitCount(header);
    const bool rawBottomUp = header.compression == kUncompressed && header.height > 0;
    const bool sizeFits = header.width > 0 && header.width <= kMaxImageSide && header.height <= kMaxImageSide;
    return plainHeader && rawBottomUp && sizeFits;
}

bool isIndexed(const BmpHeader& header) { return header.bitCount <= 8; }

// Where the pixels lie in the file.
struct PixelLayout {
    int width;
    int height;
    int bits;
    uint64_t offset;
    uint64_t stride;    // file row stride, a multiple of 4
    uint64_t rowBytes;  // the bytes of a row that hold pixels
    // The first byte past the last pixel byte; the last row's padding may be missing.
    uint64_t extent() const { return offset + stride * static_cast<uint64_t>(height - 1) + rowBytes; }
    // File row of the record's row y: the file stores the bottom row first.
    uint64_t rowOffset(int y) const { return offset + stride * static_cast<uint64_t>(height - 1 - y); }
};

PixelLayout pixelLayoutOf(const BmpHeader& header) {
    const uint64_t bitsPerRow = static_cast<uint64_t>(header.width) * header.bitCount;
    return PixelLayout{
        .width = header.width,
        .height = header.height,
        .bits = header.bitCount,
        .offset = header.dataOffset,
        .stride = (bitsPerRow + 31) / 32 * 4,
        .rowBytes = (bitsPerRow + 7) / 8,
    };
}

struct Palette {
    std::array<Rgb, kGrayPaletteEntries> colours{};
    int count = 0;

    bool allGray() const {
        return std::all_of(colours.begin(), colours.begin() + count, [](Rgb c) { return c.isGray(); });
    }
    bool isBlackAndWhite() const {
        return count == kBinaryPaletteEntries &&
               ((colours[0] == kBlack && colours[1] == kWhite) || (colours[0] == kWhite && colours[1] == kBlack));
    }
};

// The entries the file declares (all 2^bits when it declares 0 or more than that), as
// far as they fit between the headers and the pixels.
Palette readPalette(ByteReader& file, const BmpHeader& header) {
    const uint32_t possible = 1u << header.bitCount;
    const uint32_t declared = header.coloursUsed == 0 ? possible : std::min(header.coloursUsed, possible);
    const uint32_t room = (header.dataOffset - kBmpHeadersSize) / kPaletteEntryBytes;
    Palette palette;
    palette.count = static_cast<int>(std::min(declared, room));
    for (int i = 0; i < palette.count; ++i) {
        const uint8_t* entry = file.sub(kBmpHeadersSize + static_cast<size_t>(i) * kPaletteEntryBytes, kPaletteEntryBytes).data();
        palette.colours[i] = Rgb{entry[2], entry[1], entry[0]};
    }
    return palette;
}

uint16_t dpiFromPelsPerMetre(int32_t pelsPerMetre) {
    const double dpi = std::trunc(pelsPerMetre * 2.54 / 100);
    return static_cast<uint16_t>(std::clamp(dpi, 0.0, static_cast<double>(kLargestResolution)));
}

ImagePtr createImage(const PixelLayout& layout, int kind, int fill, EngineContext* tag) {
    TMastImage* image = nullptr;
    IMG_Create(&image, layout.width, layout.height, kind, fill, tag);
    return ImagePtr(image);
}

// The pixel bytes of the record's row y; the caller has checked that every row lies in the file.
const uint8_t* fileRow(ByteReader& file, const PixelLayout& layout, int y) {
    return file.sub(layout.rowOffset(y), layout.rowBytes).data();
}

// Palette index of pixel x of a file row of 1 or 8 bits.
int paletteIndex(const unsigned char* row, int x, int bits) {
    if (bits == 8) return row[x];
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

// Black is ink; bits past the last pixel are cleared so that byte cells see no ink there.
ImagePtr readBlackAndWhite(ByteReader& file, const PixelLayout& layout, const Palette& palette,
                           EngineContext* tag) {
    ImagePtr image = createImage(layout, QX_IMAGE_PACKED, 0, tag);
    if (!image) return nullptr;
    const bool inkIsIndexZero = palette.colours[0] == kBlack;
    const uint8_t lastByteMask = image->leadMask[(layout.width - 1) % 8];
    for (int y = 0; y < layout.height; ++y) {
        const uint8_t* source = fileRow(file, layout, y);
        unsigned char* row = image->rows[y];
        for (uint64_t i = 0; i < layout.rowBytes; ++i)
            row[i] = inkIsIndexZero ? static_cast<unsigned char>(~source[i]) : source[i];
        row[layout.rowBytes - 1] &= lastByteMask;
    }
    return image;
}

// Every pixel through the palette, into gray when the palette holds only grays; null
// when a pixel names an entry the palette does not have.
ImagePtr readThroughPalette(ByteReader& file, const PixelLayout& layout, const Palette& palette,
                            EngineContext* tag) {
    const bool gray = palette.allGray();
    ImagePtr image = createImage(layout, gray ? QX_IMAGE_GRAY : QX_IMAGE_COLOR, 255, tag);
    if (!image) return nullptr;
    for (int y = 0; y < layout.height; ++y) {
        const uint8_t* source = fileRow(file, layout, y);
        unsigned char* row = image->rows[y];
        for (int x = 0; x < layout.width; ++x) {
            const int index = paletteIndex(source, x, layout.bits);
            if (index >= palette.count) return nullptr;
            const Rgb colour = palette.colours[index];
            if (gray) {
                row[x] = colour.red;
            } else {
                row[3 * x] = colour.red;
                row[3 * x + 1] = colour.green;
                row[3 * x + 2] = colour.blue;
            }
        }
    }
    return image;
}

// The file stores blue, green, red; the record red, green, blue.
ImagePtr readTrueColour(ByteReader& file, const PixelLayout& layout, EngineContext* tag) {
    ImagePtr image = createImage(layout, QX_IMAGE_COLOR, 255, tag);
    if (!image) return nullptr;
    for (int y = 0; y < layout.height; ++y) {
        const uint8_t* source = fileRow(file, layout, y);
        unsigned char* row = image->rows[y];
        for (int x = 0; x < 3 * layout.width; x += 3) {
            row[x] = source[x + 2];
            row[x + 1] = source[x + 1];
            row[x + 2] = source[x];
        }
    }
    return image;
}

// The pixels lie after the headers and within the file; a palette is read only from
// the room between the two.
bool pixelsLieInFile(const ByteReader& file, const BmpHeader& header, const PixelLayout& layout) {
    return header.dataOffset >= kBmpHeadersSize && file.fits(0, layout.extent());
}

void logUnsupportedHeader(const BmpHeader& header) {
    LOG_Printf("biSize %d  biBitCount %d\n", static_cast<int>(header.infoSize), header.bitCount);
}

ImagePtr decodePixels(ByteReader& file, const BmpHeader& header, const PixelLayout& layout,
                      EngineContext* tag) {
    if (!isIndexed(header)) return readTrueColour(file, layout, tag);
    const Palette palette = readPalette(file, header);
    if (header.bitCount == 1 && palette.isBlackAndWhite()) return readBlackAndWhite(file, layout, palette, tag);
    return readThroughPalette(file, layout, palette, tag);
}

// ---- Writing ----

struct WriteFormat {
    int bits;
    int paletteEntries;
    bool binaryPalette;         // white and black, else the gray ramp
    bool declaresImageSize;     // byte-binary images fill the image-size and colours fields
};

std::optional<WriteFormat> writeFormatOf(const TMastImage& image) {
    if (IMG_IsPacked(&image)) return WriteFormat{1, kBinaryPaletteEntries, true, false};
    if (IMG_IsByteBinary(&image)) return WriteFormat{1, kBinaryPaletteEntries, true, true};
    if (IMG_IsGray(&image)) return WriteFormat{8, kGrayPaletteEntries, false, false};
    if (IMG_IsColor(&image)) return WriteFormat{24, kGrayPaletteEntries, false, false};
    return std::nullopt;
}

// The pixel data size entered in the headers: padding is not counted.
uint32_t declaredPixelBytes(const TMastImage& image, int bits) {
    const uint64_t pixels = static_cast<uint64_t>(image.width) * image.height;
    if (bits == 1) return static_cast<uint32_t>(pixels / 8);
    return static_cast<uint32_t>(pixels * (bits / 8));
}

uint32_t pelsPerMetreFromDpi(uint16_t dpi) { return static_cast<uint32_t>(std::trunc(dpi * 100 / 2.54)); }

class LittleEndianWriter {
public:
    void u16(uint32_t value) { put(value, 2); }
    void u32(uint32_t value) { put(value, 4); }
    void byte(uint8_t value) { bytes_.push_back(value); }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    void put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    std::vector<unsigned char> bytes_;
};

std::vector<unsigned char> headerBytes(const TMastImage& image, const WriteFormat& format) {
    const uint32_t paletteBytes = static_cast<uint32_t>(format.paletteEntries * kPaletteEntryBytes);
    const uint32_t pixelBytes = declaredPixelBytes(image, format.bits);
    LittleEndianWriter out;
    out.u16(kSignature);
    out.u32(kBmpHeadersSize + paletteBytes + pixelBytes);
    out.u32(0);
    out.u32(kBmpHeadersSize + paletteBytes);
    out.u32(kBmpInfoHeaderSize);
    out.u32(static_cast<uint32_t>(image.width));
    out.u32(static_cast<uint32_t>(image.height));
    out.u16(1);
    out.u16(static_cast<uint32_t>(format.bits));
    out.u32(kUncompressed);
    out.u32(format.declaresImageSize ? pixelBytes : 0);
    out.u32(pelsPerMetreFromDpi(image.xRes));
    out.u32(pelsPerMetreFromDpi(image.yRes));
    out.u32(format.declaresImageSize ? kBinaryPaletteEntries : 0);
    out.u32(0);
    for (int i = 0; i < format.paletteEntries; ++i) {
        // Binary palettes: entry 0 white, entry 1 black, so that a set bit is ink.
        const uint8_t level = format.binaryPalette ? (i == 0 ? 255 : 0) : static_cast<uint8_t>(i);
        out.byte(level);
        out.byte(level);
        out.byte(level);
        out.byte(0);
    }
    return out.bytes();
}

// One row as the file stores it, into a zeroed buffer of the file stride.
void fillFileRow(const TMastImage& image, int y, const WriteFormat& format, unsigned char* out) {
    const unsigned char* row = image.rows[y];
    if (IMG_IsPacked(&image)) {
        std::copy_n(row, (image.width + 7) / 8, out);
    } else if (IMG_IsByteBinary(&image)) {
        for (int x = 0; x < image.width; ++x)
            if (row[x]) out[x >> 3] |= image.bitMask[x & 7];
    } else if (format.bits == 8) {
        std::copy_n(row, image.width, out);
    } else {
        for (int x = 0; x < 3 * image.width; x += 3) {
            out[x] = row[x + 2];
            out[x + 1] = row[x + 1];
            out[x + 2] = row[x];
        }
    }
}

bool hasEveryRow(const TMastImage& image) {
    if (!image.rows || image.width < 1 || image.height < 1) return false;
    for (int y = 0; y < image.height; ++y)
        if (!image.rows[y]) return false;
    return true;
}

struct StreamCloser {
    void operator()(StreamRecord* stream) const { FIO_Close(stream); }
};
using StreamPtr = std::unique_ptr<StreamRecord, StreamCloser>;

struct BlockFree {
    void operator()(unsigned char* block) const { MEM_Free(block); }
};

bool writeRows(const TMastImage& image, const WriteFormat& format, StreamRecord* stream) {
    const long stride = (static_cast<long>(image.width) * format.bits + 31) / 32 * 4;
    std::unique_ptr<unsigned char, BlockFree> buffer(MEM_New<unsigned char>(stride));
    if (!buffer) return false;
    for (int y = image.height - 1; y >= 0; --y) {
        std::fill_n(buffer.get(), stride, 0);
        fillFileRow(image, y, format, buffer.get());
        if (FIO_Write(buffer.get(), 1, stride, stream) != stride) return false;
    }
    return true;
}

// The file's bytes up to the end of its pixels (or up to its end, when it is shorter):
// never more than the file holds, whatever its headers claim.
std::optional<std::vector<unsigned char>> readBmpFileBytes(const char* path) {
    StreamPtr stream(FIO_Open(path, "rb"));
    if (!stream) return std::nullopt;
    unsigned char probe[kBmpHeadersSize] = {};
    if (FIO_Read(probe, 1, kSignatureProbe, stream.get()) != kSignatureProbe) return std::nullopt;
    if (probe[0] != 'B' || probe[1] != 'M') return std::nullopt;
    if (FIO_Seek(stream.get(), 0, SEEK_END) != 0) return std::nullopt;
    const long size = FIO_Tell(stream.get());
    if (size < kSmallestFile || FIO_Seek(stream.get(), 0, SEEK_SET) != 0) return std::nullopt;
    if (FIO_Read(probe, 1, kBmpHeadersSize, stream.get()) != kBmpHeadersSize) return std::nullopt;

    const size_t wanted = std::min(static_cast<size_t>(size), bmpDeclaredExtent(probe));
    std::vector<unsigned char> bytes(wanted, 0);
    std::copy_n(probe, kBmpHeadersSize, bytes.begin());
    const long rest = static_cast<long>(wanted) - kBmpHeadersSize;
    if (rest > 0 && FIO_Read(bytes.data() + kBmpHeadersSize, 1, rest, stream.get()) != rest) return std::nullopt;
    return bytes;
}

}  // namespace

TMastImage* BMP_ReadMemory(std::span<const unsigned char> bytes, EngineContext* tag) {
    ByteReader file(bytes);
    const std::optional<BmpHeader> header = readHeader(file);
    if (!header) return nullptr;
    if (!hasSupportedLayout(*header)) {
        logUnsupportedHeader(*header);
        return nullptr;
    }
    const PixelLayout layout = pixelLayoutOf(*header);
    if (!pixelsLieInFile(file, *header, layout)) return nullptr;

    ImagePtr image = decodePixels(file, *header, layout, tag);
    if (!image) return nullptr;
    image->xRes = dpiFromPelsPerMetre(header->xPelsPerMetre);
    image->yRes = dpiFromPelsPerMetre(header->yPelsPerMetre);
    return image.release();
}

size_t bmpDeclaredExtent(const unsigned char* bytes) {
    ByteReader file(std::span(bytes, kBmpHeadersSize));
    const std::optional<BmpHeader> header = readHeader(file);
    if (!header || !hasSupportedLayout(*header)) return kBmpHeadersSize;
    return std::max<size_t>(kBmpHeadersSize, pixelLayoutOf(*header).extent());
}

int BMP_LoadFile(TMastImage** out, const char* path, EngineContext* tag) {
    if (!out) return 0;
    IMG_Free(out);
    const auto bytes = readBmpFileBytes(path);
    if (!bytes) return 0;
    *out = BMP_ReadMemory(*bytes, tag);
    return *out != nullptr;
}

int BMP_WriteFile(const TMastImage* image, const char* path) {
    if (!image || !hasEveryRow(*image)) return 0;
    const std::optional<WriteFormat> format = writeFormatOf(*image);
    if (!format) return 0;
    StreamPtr stream(FIO_Open(path, "wb"));
    if (!stream) {
        ERR_Report(image->tag, kErrWriteFile, path, 0, nullptr, 0);
        return 0;
    }
    const std::vector<unsigned char> header = headerBytes(*image, *format);
    const long headerSize = static_cast<long>(header.size());
    if (FIO_Write(header.data(), 1, headerSize, stream.get()) != headerSize) return 0;
    return writeRows(*image, *format, stream.get()) ? 1 : 0;
}

}  // namespace qx
