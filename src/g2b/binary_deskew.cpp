// The binary deskew. Candidate steps are climbed from 0 upward and downward while the
// profile score keeps rising; the better climb wins when it beats the level score. The
// shear keeps the centre byte column and the centre row in place.
#include "g2b/binary_deskew.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "g2b/skew_text_region.h"
#include "image/block_tree.h"
#include "g2b/region_split.h"

namespace qx {
namespace {

// Sines and cosines of k/3 degrees x 100000, k = 0..15.
constexpr std::array<int64_t, 16> kSine{0,    582,  1164, 1745, 2326, 2908, 3490, 4071,
                                        4653, 5233, 5814, 6395, 6976, 7556, 8136, 8716};
constexpr std::array<int64_t, 16> kCosine{100000, 99998, 99993, 99985, 99973, 99958, 99939, 99917,
                                          99892,  99863, 99831, 99795, 99756, 99714, 99668, 99619};
constexpr int64_t kScale = 100000;

struct BlockDeleter {
    void operator()(LytBlock* block) const { RGN_Free(block); }
};

struct Page {
    unsigned char** rows;
    int bytes, height;
};

ImageRect searchArea(const Page& page) {
    const int mx = (page.bytes - 1) / 9, my = (page.height - 1) / 16;
    return {static_cast<int16_t>(mx), static_cast<int16_t>(my), static_cast<int16_t>(page.bytes - 1 - mx),
            static_cast<int16_t>(page.height - 1 - my)};
}

// The region the score is taken on; none without memory for the split.
std::optional<ImageRect> textRegion(const Page& page, const ImageRect& area) {
    std::unique_ptr<LytBlock, BlockDeleter> block(RGN_NewNode(area.left, area.top, area.right - area.left,
                                                              area.bottom - area.top, kBlockOrdinary));
    if (!block || !RGN_SplitNode(block.get(), page.rows, page.bytes, page.height)) return std::nullopt;
    TextRegion best;
    SKW_FindTextRegion(page.rows, block.get(), page.bytes / 4, best);
    if (best.count.lines >= 2) return best.rect;
    // Too few lines to choose by: the whole area, without its dark borders.
    ImageRect whole = area;
    SKW_TrimDarkBorders(page.rows, whole);
    return whole;
}

struct Climb {
    int step = 0;
    int64_t score = 0;
};

// From step `way` on, while each step scores strictly better than the last (from 0).
Climb climb(const Page& page, const ImageRect& region, int way) {
    Climb best;
    for (int k = way; std::abs(k) <= kBinarySkewSteps; k += way) {
        const int64_t score = SKW_ProfileScore(page.rows, page.bytes, page.height, region, k);
        if (score <= best.score) break;
        best = {k, score};
    }
    return best;
}

int chooseStep(const Page& page, const ImageRect& region) {
    const int64_t level = SKW_ProfileScore(page.rows, page.bytes, page.height, region, 0);
    const Climb up = climb(page, region, +1), down = climb(page, region, -1);
    if (!(level < up.score || level < down.score)) return 0;
    return up.score > down.score ? up.step : down.step;
}

// Byte offsets of a shear: the vertical one moves byte column c by 8c tan rows, the
// horizontal one row r by r tan pixels, whole bytes at a time; both about the centre.
// The horizontal offset is r tan / 8 bytes: taking 8r tan bytes, as for the columns,
// would throw the rows far off the page (64 times the true shift).
struct ShearOffsets {
    std::vector<int> column, row;
};

std::optional<ShearOffsets> shearOffsets(const Page& page, int k) {
    const int64_t sn = kSine[std::abs(k)], cs = kCosine[std::abs(k)];
    ShearOffsets o;
    try {
        o.column.resize(page.bytes);
        o.row.resize(page.height);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    const auto down = [&](int c) { return static_cast<int>(8 * c * sn / cs); };
    const auto across = [&](int r) { return static_cast<int>(r * sn / (8 * cs)); };
    for (int c = 0; c < page.bytes; ++c) o.column[c] = down(c) - down(page.bytes / 2);
    for (int r = 0; r < page.height; ++r) o.row[r] = across(r) - across(page.height / 2);
    return o;
}

// Byte (r, c) takes the byte of row r + shift of its column, 0 outside; the walk runs
// so that each byte is read before it is overwritten.
void shiftColumn(const Page& page, int c, int shift) {
    if (shift == 0) return;
    const auto move = [&](int r) {
        const int from = r + shift;
        page.rows[r][c] = from >= 0 && from < page.height ? page.rows[from][c] : 0;
    };
    if (shift > 0)
        for (int r = 0; r < page.height; ++r) move(r);
    else
        for (int r = page.height - 1; r >= 0; --r) move(r);
}

// Byte c of the row takes byte c + shift, 0 outside.
void shiftRow(const Page& page, int r, int shift) {
    if (shift == 0) return;
    unsigned char* row = page.rows[r];
    const auto move = [&](int c) {
        const int from = c + shift;
        row[c] = from >= 0 && from < page.bytes ? row[from] : 0;
    };
    if (shift > 0)
        for (int c = 0; c < page.bytes; ++c) move(c);
    else
        for (int c = page.bytes - 1; c >= 0; --c) move(c);
}

// Positive k levels text falling to the right: the right side moves up and the lower
// rows move right; negative k the other way.
bool shear(const Page& page, int k) {
    const std::optional<ShearOffsets> o = shearOffsets(page, k);
    if (!o) return false;
    const int way = k > 0 ? 1 : -1;
    for (int c = 0; c < page.bytes; ++c) shiftColumn(page, c, way * o->column[c]);
    for (int r = 0; r < page.height; ++r) shiftRow(page, r, -way * o->row[r]);
    return true;
}

int deskewPacked(const Page& page) {
    if (page.bytes < 1 || page.height < 1) return 0;
    const ImageRect area = searchArea(page);
    if (area.right < area.left || area.bottom < area.top) return 0;
    const std::optional<ImageRect> region = textRegion(page, area);
    if (!region || region->right <= region->left || region->bottom <= region->top) return 0;
    const int k = chooseStep(page, *region);
    if (k == 0) return 1;
    return shear(page, k) ? 1 : 0;
}

ImagePtr packedCopy(const TMastImage& image) {
    TMastImage* raw = nullptr;
    if (!IMG_Create(&raw, image.width, image.height, QX_IMAGE_PACKED, 0, image.tag)) return nullptr;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.rows[y][x]) IMG_SetPackedPixel(*raw, x, y, true);
    return ImagePtr(raw);
}

void unpackInto(TMastImage& image, const TMastImage& packed) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.rows[y][x] = IMG_PackedPixel(packed, x, y) ? 1 : 0;
}

// Scan-line counts of SKW_ProfileScore, in fixed point x 100000 with half a unit added.
int64_t scanLineCount(const Page& page, const ImageRect& r, int px0, int px1, int line, int k) {
    const int64_t sn = kSine[std::abs(k)], cs = kCosine[std::abs(k)];
    const int64_t half = kScale / 2;
    // For k <= 0 a line rises to the right and the next one starts further right; for
    // k > 0 it falls and the next one starts further left.
    const int64_t across = k <= 0 ? -sn : sn;
    int64_t x = px0 * kScale + half + (k <= 0 ? 2 * line * sn : -2 * line * sn);
    int64_t y = r.top * kScale + half + 2 * line * cs;
    int64_t count = 0;
    for (int step = 0; step < px1 - px0; ++step, x += cs, y += across) {
        // Truncated toward zero, as the fixed point has it.
        const int64_t px = x / kScale, py = y / kScale;
        if (py < r.top || py > r.bottom - 1 || px < px0 || px > px1 - 1 || px < 0 || py < 0) continue;
        const int64_t byte = px / 8;
        if (byte <= r.left || byte >= r.right) continue;
        if (page.rows[py][byte] & (0x80 >> (px % 8))) ++count;
    }
    return count;
}

}  // namespace

int SKW_DeskewBinary(TMastImage* image) {
    if (!image || !image->rows || image->width < 1 || image->height < 1) return 0;
    if (IMG_IsPacked(image)) return deskewPacked({image->rows, IMG_RowBytes(image), image->height});
    if (!IMG_IsByteBinary(image) || IMG_IsGray(image) || IMG_IsColor(image)) return 0;
    ImagePtr packed = packedCopy(*image);
    if (!packed) return 0;
    const int result = deskewPacked({packed->rows, IMG_RowBytes(packed.get()), packed->height});
    if (result) unpackInto(*image, *packed);
    return result;
}

int64_t SKW_ProfileScore(unsigned char** rows, int rowBytes, int height, const ImageRect& rect, int k) {
    if (!rows || std::abs(k) > kBinarySkewSteps) return 0;
    const int64_t n = (rect.bottom - rect.top) / 2;
    if (n <= 0) return 0;
    const Page page{rows, rowBytes, height};
    const int px0 = std::min(8 * rect.left, 8 * rowBytes), px1 = std::min(8 * rect.right, 8 * rowBytes) - 1;
    // The sums reach past 32 bits on ordinary pages.
    int64_t sum = 0, squares = 0;
    for (int line = 0, y = rect.top; y < rect.bottom; y += 2, ++line) {
        const int64_t h = scanLineCount(page, rect, px0, px1, line, k) / 2;
        sum += h;
        squares += h * h;
    }
    return (n * squares - sum * sum) / (n * n);
}

int SKW_MapPointY(int* outX, int* outY, int x, int y, int k) {
    if (!outX || !outY || x < 0 || y < 0 || std::abs(k) > kBinarySkewSteps) return 0;
    *outX = x;
    if (k == 0) {
        *outY = y;
        return 1;
    }
    const int64_t sn = k > 0 ? kSine[k] : -kSine[-k];
    *outY = static_cast<int>((kCosine[std::abs(k)] * y + sn * x + kScale / 2) / kScale);
    return 1;
}

int SKW_ShearPackedRows(unsigned char** rows, int rowBytes, int height, int k) {
    if (!rows || rowBytes < 1 || height < 1 || std::abs(k) > kBinarySkewSteps) return 0;
    const Page page{rows, rowBytes, height};
    const int64_t sn = kSine[std::abs(k)];
    const int way = k > 0 ? 1 : -1;
    for (int c = 0; c < rowBytes; ++c) shiftColumn(page, c, way * static_cast<int>(8 * c * sn / kScale));
    return 1;
}

}  // namespace qx
