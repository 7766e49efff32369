// Text and BMP dumps of images for developers, and the frame drawing they use.
#include "image/debug_dump.h"

#include <cstddef>
#include <cstdio>
#include <string>

#include "base/errors.h"
#include "base/files.h"
#include "base/memory.h"
#include "engine/engine_records.h"
#include "image/bmp_file.h"
#include "image/image_crop.h"
#include "image/block_tree.h"

namespace qx {
namespace {

constexpr const char* kDumpPrefix = "tmp_";
constexpr const char* kLineEnd = "\r\n";
// Images at least this wide, and wider than high, are dumped one column a line.
constexpr int kColumnDumpWidth = 151;
// Characters of one pixel in the value mode of byte images ("%4d").
constexpr int kValueWidth = 4;
constexpr int kByteCellPixels = 8;
// Room for the header line ("\nMastImage 32767 x 32767\r\n") and a line's "\r\n".
constexpr int kHeaderRoom = 64;

// The engine's dump counter, in the storage after the context: the context always
// lives inside a handle block.
int16_t& dumpCounterOf(EngineContext& context) {
    auto* handle = reinterpret_cast<EngineHandle*>(reinterpret_cast<char*>(&context) - offsetof(EngineHandle, context));
    return handle->errorStorage.dumpCounter;
}

// The caller's name must stay a file name inside the dump folder.
bool isPlainFileName(const char* name) {
    return name && *name && PATH_FileNamePart(name) == name;
}

std::string dumpPath(const TMastImage& image, const char* name) {
    std::string path = std::string(kDumpFolder) + kDumpPrefix;
    if (image.tag) {
        char number[16];
        std::snprintf(number, sizeof number, "%04d_", static_cast<int>(dumpCounterOf(*image.tag)));
        path += number;
    }
    return path + name;
}

bool isInk(const TMastImage& image, int x, int y) {
    if (IMG_IsPacked(&image)) return IMG_PackedPixel(image, x, y);
    return image.rows[y][x] != 0;
}

bool onBorder(const TMastImage& image, int x, int y) {
    return x == 0 || y == 0 || x == image.width - 1 || y == image.height - 1;
}

// Wide images would give lines too long to read; they are dumped turned, one column a
// line running from the bottom row up.
struct DumpShape {
    bool byColumns;
    int lines;
    int lineLength;
};

DumpShape dumpShape(const TMastImage& image) {
    const bool byColumns = image.width > image.height && image.width >= kColumnDumpWidth;
    if (byColumns) return {true, image.width, image.height};
    return {false, image.height, image.width};
}

// Appends the pixel's characters at out and returns the end.
char* putPixel(const TMastImage& image, int x, int y, int mode, char* out) {
    const bool ink = isInk(image, x, y);
    if (mode == kDumpPlain) {
        *out++ = ink ? '*' : (onBorder(image, x, y) ? '.' : ' ');
        return out;
    }
    if (IMG_IsPacked(&image)) {
        *out++ = ink ? '1' : ' ';
        return out;
    }
    if (!ink && !onBorder(image, x, y)) {
        for (int i = 0; i < kValueWidth; ++i) *out++ = ' ';
        return out;
    }
    return out + std::snprintf(out, kValueWidth + 1, "%4d", image.rows[y][x]);
}

// One dump line, terminated with "\r\n"; returns its length.
long buildLine(const TMastImage& image, const DumpShape& shape, int line, int mode, char* buffer) {
    char* end = buffer;
    for (int i = 0; i < shape.lineLength; ++i) {
        const int x = shape.byColumns ? line : i;
        const int y = shape.byColumns ? image.height - 1 - i : line;
        end = putPixel(image, x, y, mode, end);
    }
    for (const char* c = kLineEnd; *c; ++c) *end++ = *c;
    return end - buffer;
}

bool writeText(StreamRecord* file, const char* text, long length) {
    return FIO_Write(text, 1, length, file) == length;
}

bool writeDump(const TMastImage& image, int mode, char* buffer, StreamRecord* file) {
    const char* format = IMG_IsPacked(&image) ? "\nBMPImage %d x %d\r\n" : "\nMastImage %d x %d\r\n";
    const int headerLength = std::snprintf(buffer, kHeaderRoom, format, image.width, image.height);
    bool written = writeText(file, buffer, headerLength);
    const DumpShape shape = dumpShape(image);
    for (int line = 0; line < shape.lines && written; ++line)
        written = writeText(file, buffer, buildLine(image, shape, line, mode, buffer));
    return written;
}

// A whole-image copy of a page; a packed page whose width counts bytes is copied with
// its width in pixels, and keeps its own width.
TMastImage* pageCopy(TMastImage& page, bool widthInBytes) {
    if (!widthInBytes) return IMG_Crop(&page, nullptr);
    const int pixels = page.width * kByteCellPixels;
    if (pixels > INT16_MAX) return nullptr;
    const int16_t bytes = page.width;
    page.width = static_cast<int16_t>(pixels);
    TMastImage* copy = IMG_Crop(&page, nullptr);
    page.width = bytes;
    return copy;
}

// An inclusive rectangle in ints, so byte-cell coordinates cannot overflow.
struct Frame {
    int left, top, right, bottom;
};

void setInk(TMastImage& image, int x, int y) {
    if (IMG_IsPacked(&image)) {
        IMG_SetPackedPixel(image, x, y, true);
    } else if (IMG_IsByteBinary(&image)) {
        image.rows[y][x] = 1;
    } else if (IMG_IsColor(&image)) {
        for (int c = 0; c < 3; ++c) image.rows[y][3 * x + c] = 0;
    } else {
        image.rows[y][x] = 0;
    }
}

int clamp(int value, int last) { return value < 0 ? 0 : (value > last ? last : value); }

void drawFrame(TMastImage& image, Frame frame) {
    if (!image.rows || image.width < 1 || image.height < 1) return;
    const int left = clamp(frame.left, image.width - 1);
    const int right = clamp(frame.right, image.width - 1);
    const int top = clamp(frame.top, image.height - 1);
    const int bottom = clamp(frame.bottom, image.height - 1);
    if (left > right || top > bottom) return;
    for (int x = left; x <= right; ++x) {
        setInk(image, x, top);
        setInk(image, x, bottom);
    }
    for (int y = top; y <= bottom; ++y) {
        setInk(image, left, y);
        setInk(image, right, y);
    }
}

Frame leafFrame(const LytBlock& leaf, bool byteColumns) {
    const int right = leaf.x + leaf.w - 1;
    const int bottom = leaf.y + leaf.h - 1;
    if (byteColumns) return {leaf.x * kByteCellPixels, leaf.y, right * kByteCellPixels + kByteCellPixels - 1, bottom};
    return {leaf.x, leaf.y, right, bottom};
}

void drawTree(TMastImage& image, const LytBlock& block, bool byteColumns) {
    if (block.childCount == 0 || !block.children) {
        drawFrame(image, leafFrame(block, byteColumns));
        return;
    }
    for (int i = 0; i < block.childCount; ++i)
        if (block.children[i]) drawTree(image, *block.children[i], byteColumns);
}

}  // namespace

int DBG_DumpImage(const TMastImage* image, const char* name, int mode) {
    if (!image || !image->rows || IMG_IsColor(image) || !isPlainFileName(name)) return 0;
    // Every pixel of a line takes at most kValueWidth characters.
    const long capacity = static_cast<long>(kValueWidth) * (image->width + image->height) + kHeaderRoom;
    char* buffer = static_cast<char*>(MEM_Alloc(capacity));
    if (!buffer) return 0;
    const std::string path = dumpPath(*image, name);
    StreamRecord* file = FIO_Open(path.c_str(), "wb");
    if (!file) {
        ERR_Report(image->tag, kErrWriteFile, path.c_str(), 0, nullptr, 0);
        MEM_Free(buffer);
        return 0;
    }
    if (image->tag) ++dumpCounterOf(*image->tag);
    const bool written = writeDump(*image, mode, buffer, file);
    FIO_Close(file);
    MEM_Free(buffer);
    return written ? 1 : 0;
}

int DBG_DumpRegionTree(TMastImage* page, const LytBlock* tree, const char* path, int mode) {
    if (!page || !path) return 0;
    const bool widthInBytes = mode == kTreePageWidthInBytes || mode == kTreeBoth;
    const bool byteColumns = mode == kTreeInByteColumns || mode == kTreeBoth;
    ImagePtr copy(pageCopy(*page, widthInBytes));
    if (!copy) return 0;
    if (tree) IMG_DrawRegionTree(copy.get(), tree, byteColumns ? 1 : 0);
    return BMP_WriteFile(copy.get(), path) ? 1 : 0;
}

int IMG_DrawRegionTree(TMastImage* image, const LytBlock* block, int byteColumns) {
    if (!image || !block) return 0;
    drawTree(*image, *block, byteColumns != 0);
    return 1;
}

int IMG_DrawRectFrame(TMastImage* image, const ImageRect* rect) {
    if (!image || !rect) return 0;
    drawFrame(*image, {rect->left, rect->top, rect->right, rect->bottom});
    return 1;
}

}  // namespace qx
