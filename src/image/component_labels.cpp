// Component labelling in the pixel bytes. While labelling, 1 marks ink not yet reached
// and 2..ceiling are labels; a closing decrement turns them into 1..N. When the labels
// run out, the specks (1 to 3 pixels) of the latest generation of labels are erased to
// free their numbers; earlier generations are never renumbered again.
#include "image/component_labels.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "base/clocks.h"
#include "base/memory.h"
#include "image/image_record.h"

namespace qx {
namespace {

// Ink not yet labelled while a labelling runs.
constexpr int kUnlabelled = 1;
constexpr int kFirstLabel = 2;
// Components of at most this many pixels are specks that a compaction erases.
constexpr int kSpeckPixels = 3;
// The fill queue starts with room for 100 points and grows by 20; its taken front is
// moved out of the way first once more than 20 points were taken.
constexpr int kQueueStart = 100;
constexpr int kQueueGrowth = 20;
constexpr int kQueueReclaim = 20;
// A point taken from the queue appends at most 8 neighbours.
constexpr int kQueueReserve = 9;

// Where the label lives in a pixel byte.
struct LabelCode {
    unsigned char valueMask;  // the bits that hold the label
    int ceiling;              // the largest label

    int read(unsigned char pixel) const { return pixel & valueMask; }
    unsigned char write(unsigned char pixel, int label) const {
        return static_cast<unsigned char>((pixel & ~valueMask) | label);
    }
};

constexpr LabelCode kPlain{0xff, 255};
constexpr LabelCode kMarked{0x7f, 127};

struct Offset {
    int dx, dy;
};

// Up, left, down, right, then the corners for 8-connectivity.
constexpr Offset kNeighbours[] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
constexpr int kEdgeNeighbours = 4;

struct QueuePoint {
    uint16_t x, y;
};

// The breadth-first fill's queue of points.
class FillQueue {
public:
    ~FillQueue() { MEM_Free(items_); }
    bool open() {
        items_ = MEM_New<QueuePoint>(kQueueStart);
        capacity_ = items_ ? kQueueStart : 0;
        return items_ != nullptr;
    }
    void restart(QueuePoint seed) {
        head_ = tail_ = 0;
        push(seed);
    }
    bool empty() const { return head_ == tail_; }
    void push(QueuePoint point) { items_[tail_++] = point; }
    QueuePoint take() { return items_[head_++]; }

    // Keeps room for the neighbours of the next point; false when growing fails.
    bool makeRoom() {
        if (capacity_ - tail_ >= kQueueReserve) return true;
        if (head_ > kQueueReclaim) {
            std::memmove(items_, items_ + head_, sizeof(QueuePoint) * static_cast<size_t>(tail_ - head_));
            tail_ -= head_;
            head_ = 0;
        }
        if (capacity_ - tail_ >= kQueueReserve) return true;
        auto* grown = MEM_New<QueuePoint>(capacity_ + kQueueGrowth);
        if (!grown) return false;
        std::copy_n(items_, tail_, grown);
        MEM_Free(items_);
        items_ = grown;
        capacity_ += kQueueGrowth;
        return true;
    }

private:
    QueuePoint* items_ = nullptr;
    int capacity_ = 0;
    int head_ = 0;
    int tail_ = 0;
};

Clock* labelClock = nullptr;

bool usable(const BinImage* image) { return image && image->rows && image->width > 0 && image->height > 0; }

// The row is read once: a pixel written through it could otherwise be the record's own
// row table, read again for every pixel.
template <class Visit>
void forEachPixel(const BinImage& image, const BinRegion& region, Visit visit) {
    for (int y = region.top; y <= region.bottom; ++y) {
        unsigned char* const row = image.rows[y];
        for (int x = region.left; x <= region.right; ++x) visit(row[x], x, y);
    }
}

template <class Visit>
void forEachPixelByColumn(const BinImage& image, const BinRegion& region, Visit visit) {
    for (int x = region.left; x <= region.right; ++x)
        for (int y = region.top; y <= region.bottom; ++y) visit(image.rows[y][x], x, y);
}

void clampRegion(BinImage& image) {
    if (image.roiRight >= image.width) image.roiRight = static_cast<uint16_t>(image.width - 1);
    if (image.roiBottom >= image.height) image.roiBottom = static_cast<uint16_t>(image.height - 1);
}

long normaliseInk(BinImage& image, const BinRegion& region) {
    long ink = 0;
    forEachPixel(image, region, [&](unsigned char& pixel, int, int) {
        if (!pixel) return;
        pixel = kUnlabelled;
        ++ink;
    });
    return ink;
}

// Renumbers every labelled pixel of the region in [lo, hi] through labelMap.
void applyLabelMap(BinImage& image, const BinRegion& region, const LabelCode& code, int lo, int hi) {
    forEachPixel(image, region, [&](unsigned char& pixel, int, int) {
        const int label = code.read(pixel);
        if (label >= lo && label <= hi) pixel = code.write(pixel, image.labelMap[label]);
    });
}

int compactLabels(BinImage* image, int lo, int hi, const LabelCode& code) {
    if (!usable(image)) return 0;
    lo = lo ? lo : 1;
    hi = hi ? hi : code.ceiling;
    if (hi < lo) return 0;
    const BinRegion region = clippedRegion(*image);
    std::array<long, 256> pixels{};
    forEachPixel(*image, region, [&](unsigned char& pixel, int, int) {
        const int label = code.read(pixel);
        if (label >= lo && label <= hi) ++pixels[label];
    });
    const auto isSpeck = [&](int label) { return pixels[label] >= 1 && pixels[label] <= kSpeckPixels; };
    int removed = 0;
    int next = lo;
    std::memset(image->labelMap, 0, sizeof image->labelMap);
    for (int label = lo; label <= hi; ++label) {
        if (isSpeck(label))
            ++removed;
        else
            image->labelMap[label] = static_cast<uint8_t>(next++);
    }
    if (removed) applyLabelMap(*image, region, code, lo, hi);
    return removed;
}

// The plain fill tests every neighbour against the region; kept to check the other.
enum class FillForm { Plain, InnerUnchecked };

struct Labelling {
    BinImage& image;
    const BinRegion region;
    const LabelCode& code;
    int neighbourCount;
    FillForm form;
    FillQueue queue;

    bool unlabelled(int x, int y) const {
        return x >= region.left && x <= region.right && y >= region.top && y <= region.bottom &&
               code.read(image.rows[y][x]) == kUnlabelled;
    }

    void setLabel(int x, int y, int label) { image.rows[y][x] = code.write(image.rows[y][x], label); }

    // A point off the region's edge rows and columns: all its neighbours lie inside.
    bool inside(QueuePoint at) const {
        return at.x > region.left && at.x < region.right && at.y > region.top && at.y < region.bottom;
    }

    // The neighbours of an inner point in the order of kNeighbours, without the region
    // tests; the three rows are read once.
    template <int Neighbours>
    void visitInner(QueuePoint at, int label) {
        unsigned char* const lines[3] = {image.rows[at.y - 1], image.rows[at.y], image.rows[at.y + 1]};
        for (int i = 0; i < Neighbours; ++i) {
            const int nx = at.x + kNeighbours[i].dx;
            const int dy = kNeighbours[i].dy;
            unsigned char& pixel = lines[dy + 1][nx];
            if (code.read(pixel) != kUnlabelled) continue;
            pixel = code.write(pixel, label);
            queue.push({static_cast<uint16_t>(nx), static_cast<uint16_t>(at.y + dy)});
        }
    }

    bool fill(int x, int y, int label) {
        setLabel(x, y, label);
        queue.restart({static_cast<uint16_t>(x), static_cast<uint16_t>(y)});
        while (!queue.empty()) {
            if (!queue.makeRoom()) return false;
            const QueuePoint at = queue.take();
            if (form == FillForm::InnerUnchecked && inside(at)) {
                if (neighbourCount == 8) visitInner<8>(at, label);
                else visitInner<kEdgeNeighbours>(at, label);
                continue;
            }
            for (int i = 0; i < neighbourCount; ++i) {
                const int nx = at.x + kNeighbours[i].dx;
                const int ny = at.y + kNeighbours[i].dy;
                if (!unlabelled(nx, ny)) continue;
                setLabel(nx, ny, label);
                queue.push({static_cast<uint16_t>(nx), static_cast<uint16_t>(ny)});
            }
        }
        return true;
    }

    // The first pixel from x on in row y still to be labelled; past the region's right
    // end when there is none. Each fill may label pixels further along the row, so the
    // search starts afresh after every seed.
    int nextUnlabelled(int x, int y) const {
        const unsigned char* row = image.rows[y];
        if (code.valueMask == 0xff && x <= region.right) {
            const void* found = std::memchr(row + x, kUnlabelled, static_cast<size_t>(region.right - x + 1));
            return found ? static_cast<int>(static_cast<const unsigned char*>(found) - row) : region.right + 1;
        }
        while (x <= region.right && code.read(row[x]) != kUnlabelled) ++x;
        return x;
    }

    // The last label given, 1 when none; -1 when the queue cannot grow.
    int labelAll(int& generationStart) {
        int last = kUnlabelled;
        for (int y = region.top; y <= region.bottom; ++y)
            for (int x = nextUnlabelled(region.left, y); x <= region.right; x = nextUnlabelled(x + 1, y)) {
                if (last == code.ceiling) {
                    const int removed = compactLabels(&image, generationStart, code.ceiling, code);
                    if (removed == 0) return last;
                    last -= removed;
                    generationStart = last + 1;
                }
                if (!fill(x, y, ++last)) return -1;
            }
        return last;
    }

    // Ink never reached becomes background, labels 2..L become 1..L-1.
    void lowerLabels() {
        forEachPixel(image, region, [&](unsigned char& pixel, int, int) {
            const int label = code.read(pixel);
            if (label) pixel = code.write(pixel, label - 1);
        });
    }
};

int labelComponents(BinImage& image, int connectivity, int compactAtEnd, const LabelCode& code,
                    FillForm form = FillForm::InnerUnchecked) {
    clampRegion(image);
    const BinRegion region = clippedRegion(image);
    if (region.empty()) return 0;
    Labelling labelling{image, region, code, connectivity == 1 ? 8 : kEdgeNeighbours, form, {}};
    if (!labelling.queue.open()) return -1;
    int generationStart = kFirstLabel;
    int last = labelling.labelAll(generationStart);
    if (last < 0) return -1;
    if (last < kFirstLabel) return 0;
    if (compactAtEnd) last -= compactLabels(&image, generationStart, last, code);
    if (last > kUnlabelled) labelling.lowerLabels();
    return last - 1;
}

// Numbers the distinct labels of the region in the order the scan meets them.
template <class Scan>
int numberLabels(BinImage& image, const BinRegion& region, const LabelCode& code, Scan scan) {
    std::memset(image.labelMap, 0, sizeof image.labelMap);
    int found = 0;
    scan(image, region, [&](unsigned char& pixel, int, int) {
        const int label = code.read(pixel);
        if (label && !image.labelMap[label]) image.labelMap[label] = static_cast<uint8_t>(++found);
    });
    return found;
}

const auto kByRows = [](const BinImage& image, const BinRegion& region, auto visit) {
    forEachPixel(image, region, visit);
};
const auto kByColumns = [](const BinImage& image, const BinRegion& region, auto visit) {
    forEachPixelByColumn(image, region, visit);
};

// The numbering of a scan down each column, column after column, from one pass along
// the rows: a label's place is that of its leftmost column and, in it, its top row,
// where that scan first meets it. The column walk reads the row-pointer image against
// its grain.
int numberLabelsByColumnsAlongRows(BinImage& image, const BinRegion& region, const LabelCode& code) {
    constexpr int kUnseen = INT_MAX;
    std::array<int, 256> firstX;
    std::array<int, 256> firstY{};
    firstX.fill(kUnseen);
    // The rows run downwards: a later pixel in a label's leftmost column lies lower.
    forEachPixel(image, region, [&](unsigned char& pixel, int x, int y) {
        const int label = code.read(pixel);
        if (label && x < firstX[label]) {
            firstX[label] = x;
            firstY[label] = y;
        }
    });
    std::array<uint8_t, 256> order{};
    int found = 0;
    for (int label = 1; label < 256; ++label)
        if (firstX[label] != kUnseen) order[found++] = static_cast<uint8_t>(label);
    std::sort(order.begin(), order.begin() + found, [&](uint8_t a, uint8_t b) {
        return firstX[a] != firstX[b] ? firstX[a] < firstX[b] : firstY[a] < firstY[b];
    });
    std::memset(image.labelMap, 0, sizeof image.labelMap);
    for (int i = 0; i < found; ++i) image.labelMap[order[i]] = static_cast<uint8_t>(i + 1);
    return found;
}

enum class ColumnOrder { AlongRows, ByColumns };

int collectLabels(BinImage* image, uint8_t* count, const LabelCode& code, bool keepGiven,
                  ColumnOrder form = ColumnOrder::AlongRows) {
    if (!usable(image)) return 0;
    const BinRegion region = clippedRegion(*image);
    if (region.empty()) return 0;
    if (keepGiven && count && *count) {
        std::memset(image->labelMap, 0, sizeof image->labelMap);
        for (int label = 1; label <= *count; ++label) image->labelMap[label] = static_cast<uint8_t>(label);
        return 1;
    }
    const int found = form == ColumnOrder::AlongRows ? numberLabelsByColumnsAlongRows(*image, region, code)
                                                     : numberLabels(*image, region, code, kByColumns);
    if (count) *count = static_cast<uint8_t>(found);
    if (!found) return 0;
    applyLabelMap(*image, region, code, 1, code.ceiling);
    return 1;
}

// The label map of a per-label pass: 1..count onto themselves when a count is given,
// else the labels found by the scan, numbered 1.. in its order (count receives their
// number). Returns the largest label taken into account, 0 when there is none.
template <class Scan>
int mapLabels(BinImage& image, const BinRegion& region, const LabelCode& code, uint8_t* count, Scan scan) {
    if (count && *count) {
        std::memset(image.labelMap, 0, sizeof image.labelMap);
        for (int label = 1; label <= *count; ++label) image.labelMap[label] = static_cast<uint8_t>(label);
        return *count;
    }
    const int found = numberLabels(image, region, code, scan);
    if (count) *count = static_cast<uint8_t>(found);
    return found;
}

template <class Box>
void startInverted(Box& box, const BinRegion& region) {
    box.left = static_cast<uint16_t>(region.right);
    box.top = static_cast<uint16_t>(region.bottom);
    box.right = static_cast<uint16_t>(region.left);
    box.bottom = static_cast<uint16_t>(region.top);
}

template <class Box>
void grow(Box& box, int x, int y) {
    box.left = static_cast<uint16_t>(std::min<int>(box.left, x));
    box.top = static_cast<uint16_t>(std::min<int>(box.top, y));
    box.right = static_cast<uint16_t>(std::max<int>(box.right, x));
    box.bottom = static_cast<uint16_t>(std::max<int>(box.bottom, y));
}

// One box per mapped label, filled in one raster pass; entry labelMap[v] - 1 holds v.
template <class Box, class Scan, class Count>
Box* boxesOf(BinImage* image, uint8_t* count, const LabelCode& code, Scan scan, Count countPixel) {
    if (!usable(image)) return nullptr;
    const BinRegion region = clippedRegion(*image);
    if (region.empty()) return nullptr;
    const int entries = mapLabels(*image, region, code, count, scan);
    if (!entries) return nullptr;
    Box* boxes = MEM_New<Box>(entries);
    if (!boxes) return nullptr;
    for (int label = 1; label <= code.ceiling; ++label) {
        const int entry = image->labelMap[label];
        if (!entry) continue;
        boxes[entry - 1].label = static_cast<uint8_t>(label);
        startInverted(boxes[entry - 1], region);
    }
    forEachPixel(*image, region, [&](unsigned char& pixel, int x, int y) {
        const int label = code.read(pixel);
        const int entry = image->labelMap[label];
        if (!label || !entry) return;
        grow(boxes[entry - 1], x, y);
        countPixel(boxes[entry - 1]);
    });
    return boxes;
}

void countInto(LabelBox& box) {
    if (box.pixelCount < UINT16_MAX) ++box.pixelCount;
}
void noCount(LabelRect&) {}

int labelPlainComponents(BinImage* image, int connectivity, int compactAtEnd, FillForm form) {
    const ScopedClock clock("CCA", &labelClock);
    if (!image) return -1;
    if (!usable(image)) return 0;
    clampRegion(*image);
    const BinRegion region = clippedRegion(*image);
    if (region.empty() || normaliseInk(*image, region) == 0) return 0;
    return labelComponents(*image, connectivity, compactAtEnd, kPlain, form);
}

}  // namespace

int LYT_LabelComponents(BinImage* image, int connectivity, int compactAtEnd) {
    return labelPlainComponents(image, connectivity, compactAtEnd, FillForm::InnerUnchecked);
}

int LYT_LabelComponentsPlain(BinImage* image, int connectivity, int compactAtEnd) {
    return labelPlainComponents(image, connectivity, compactAtEnd, FillForm::Plain);
}

int LYT_CompactLabels(BinImage* image, int lo, int hi) { return compactLabels(image, lo, hi, kPlain); }

int LYT_CollectLabels(BinImage* image, uint8_t* count) { return collectLabels(image, count, kPlain, false); }

int LYT_CollectLabelsPlain(BinImage* image, uint8_t* count) {
    return collectLabels(image, count, kPlain, false, ColumnOrder::ByColumns);
}

LabelBox* LYT_LabelRegion(BinImage* image, uint8_t* count) {
    return boxesOf<LabelBox>(image, count, kPlain, kByRows, countInto);
}

LabelRect* LYT_LabelBoxesByColumn(BinImage* image, uint8_t* count) {
    return boxesOf<LabelRect>(image, count, kPlain, kByColumns, noCount);
}

LabelRect* LYT_LabelBoxesOf(BinImage* image, const uint8_t* labels, int n) {
    if (!usable(image) || !labels || n < 1) return nullptr;
    const BinRegion region = clippedRegion(*image);
    auto* boxes = MEM_New<LabelRect>(n);
    if (!boxes) return nullptr;
    // Entry numbers for the listed labels; a label listed twice fills its first entry.
    std::memset(image->labelMap, 0, sizeof image->labelMap);
    for (int i = n - 1; i >= 0; --i) {
        boxes[i].label = labels[i];
        startInverted(boxes[i], region);
        if (labels[i] && i < 255) image->labelMap[labels[i]] = static_cast<uint8_t>(i + 1);
    }
    if (region.empty()) return boxes;
    forEachPixel(*image, region, [&](unsigned char& pixel, int x, int y) {
        const int entry = image->labelMap[pixel];
        if (pixel && entry) grow(boxes[entry - 1], x, y);
    });
    return boxes;
}

void LYT_EraseLabel(BinImage* image, int label) {
    if (!usable(image)) return;
    forEachPixel(*image, clippedRegion(*image), [&](unsigned char& pixel, int, int) {
        if (pixel == label) pixel = 0;
    });
}

void LYT_EraseLabelRange(BinImage* image, int lo, int hi) {
    if (!usable(image)) return;
    forEachPixel(*image, clippedRegion(*image), [&](unsigned char& pixel, int, int) {
        if (pixel && pixel >= lo && pixel <= hi) pixel = 0;
    });
}

int LYT_LabelAndHalve(BinImage* image, TMastImage* copy, int mode) {
    const int components = LYT_LabelComponents(image, 1, 1);
    if (components < 1) return 0;
    if (copy && copy->rows && copy->rows != image->rows) {
        const BinRegion region = clippedRegion(*image);
        const int width = std::min(static_cast<int>(copy->width), IMG_RowBytes(copy));
        forEachPixel(*image, region, [&](unsigned char& pixel, int x, int y) {
            if (x < width && y < copy->height) copy->rows[y][x] = pixel;
        });
    }
    BinImage* halved = LYT_HalveLabels(image, mode);
    if (mode == 1) LYT_FreeBinImage(halved);
    return components;
}

int LYT_LabelComponentsMarked(BinImage* image, int connectivity, int compactAtEnd) {
    if (!image) return -1;
    if (!usable(image)) return 0;
    return labelComponents(*image, connectivity, compactAtEnd, kMarked);
}

int LYT_CompactLabelsMarked(BinImage* image, int lo, int hi) { return compactLabels(image, lo, hi, kMarked); }

int LYT_CollectLabelsMarked(BinImage* image, uint8_t* count) { return collectLabels(image, count, kMarked, true); }

LabelBox* LYT_LabelRegionMarked(BinImage* image, uint8_t* count) {
    return boxesOf<LabelBox>(image, count, kMarked, kByRows, countInto);
}

LabelRect* LYT_LabelRectsMarked(BinImage* image, uint8_t* count) {
    return boxesOf<LabelRect>(image, count, kMarked, kByRows, noCount);
}

}  // namespace qx
