// Run tables and the long-run test that pre-processing uses to find rules and large dark
// blocks among the page's components.
#include "g2b/run_table.h"

#include <algorithm>

#include "base/memory.h"
#include "g2b/preprocess_context.h"
#include "image/image_record.h"
#include "image/block_tree.h"

namespace qx {
namespace {

// A run longer than this many pixels is long: an eighth of the page width, or of its
// height for a page at least 8 times taller than wide.
int longRunLimit(const TMastImage& page) {
    const int side = 8 * page.width > page.height ? page.width : page.height;
    return side / 8;
}

// The inclusive bit span of one run, counted from the row's first bit.
struct Run {
    int start, end;
    int firstByte() const { return start / 8; }
    int lastByte() const { return (end + 6) / 8; }
};

// Walks the bits of bytes x0..x1 of one row. A clear bit ends a run at its position; the
// last bit of byte x1 ends one there too, so a run is measured only up to the box.
// Calls found(run) for every run longer than limit; stops when it answers false.
template <class Found>
bool walkRuns(const unsigned char* row, int x0, int x1, int limit, Found found) {
    int start = -1;
    for (int byte = x0; byte <= x1; ++byte)
        for (int bit = 0; bit < 8; ++bit) {
            const int position = 8 * byte + bit;
            const bool set = (row[byte] & (0x80 >> bit)) != 0;
            const bool lastBit = byte == x1 && bit == 7;
            if (set && start < 0) start = position;
            if (start < 0 || (set && !lastBit)) continue;
            const Run run{start, position};
            start = -1;
            if (run.end - run.start > limit && !found(run)) return false;
        }
    return true;
}

void addEntry(RunTable& table, int row, const Run& run) {
    const int i = table.count++;
    table.arrays[kRunRow][i] = static_cast<uint16_t>(row);
    table.arrays[kRunFirstColumn][i] = static_cast<uint16_t>(run.firstByte());
    table.arrays[kRunLastColumn][i] = static_cast<uint16_t>(run.lastByte());
}

// Frees the context's table and gives it a new one of n rows; null without memory.
RunTable* replaceTable(PreContext& ctx, int n) {
    RGN_FreeBuffer(ctx.runs);
    ctx.runs = RUN_AllocTable(n);
    return ctx.runs;
}

}  // namespace

RunTable* RUN_AllocTable(int n) {
    if (n < 0) return nullptr;
    const long arrayBytes = static_cast<long>(n) * static_cast<long>(sizeof(uint16_t));
    auto* block = static_cast<unsigned char*>(MEM_Alloc(static_cast<long>(sizeof(RunTable)) + kRunArrayCount * arrayBytes));
    if (!block) return nullptr;
    auto* table = reinterpret_cast<RunTable*>(block);
    auto* arrays = reinterpret_cast<uint16_t*>(block + sizeof(RunTable));
    for (int i = 0; i < kRunArrayCount; ++i) table->arrays[i] = arrays + static_cast<long>(i) * n;
    return table;
}

int RUN_BuildForRect(PreContext* ctx, uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
    if (!ctx || !ctx->page || !ctx->page->rows) return 0;
    const TMastImage& page = *ctx->page;
    // The box is cut to the page, so that a box reaching past it reads nothing outside.
    const int lastByte = std::min<int>(x1, IMG_RowBytes(&page) - 1);
    const int lastRow = std::min<int>(y1, page.height - 1);
    if (x0 > lastByte || y0 > lastRow) return 0;
    RunTable* table = replaceTable(*ctx, page.height);
    if (!table) return 0;
    const int limit = longRunLimit(page);
    for (int y = y0; y <= lastRow; ++y) {
        const bool goOn = walkRuns(page.rows[y], x0, lastByte, limit, [&](const Run& run) {
            addEntry(*table, y, run);
            return false;
        });
        if (!goOn) break;
    }
    return 1;
}

int RUN_BuildForImage(PreContext* ctx) {
    if (!ctx || !ctx->image || !ctx->image->rows) return 0;
    const TMastImage& image = *ctx->image;
    const int bytes = std::min(image.width / 8, IMG_RowBytes(&image));
    if (bytes < 1 || image.height < 1) return 0;
    RunTable* table = replaceTable(*ctx, image.height);
    if (!table) return 0;
    const int limit = longRunLimit(image);
    for (int y = 0; y < image.height; ++y) {
        const bool goOn = walkRuns(image.rows[y], 0, bytes - 1, limit, [&](const Run& run) {
            addEntry(*table, y, run);
            return table->count < image.height;
        });
        if (!goOn) break;
    }
    return 1;
}

}  // namespace qx
