// Scaling one character box into the 48 x 48 work image. Boxes larger than the work
// image in both dimensions (up to 200 pixels) are reduced: every source pixel is mapped
// forward, so no thin stroke is lost. Other boxes are sampled: every target pixel looks
// up its source pixel.
#include "ocr/normalise.h"

#include <algorithm>
#include <cstring>

#include "image/image_record.h"
#include "ocr/features/stroke_cleanup.h"
#include "ocr/pattern_data.h"

namespace qx {
namespace {

constexpr int kSide = kWorkImageSide;
// Boxes from this size on are sampled, whatever the other dimension.
constexpr int kReductionLimit = 200;

// How source lines map onto the work image: the engine's policies fill all 48 lines
// (only lines 1 to 46 receive ink), the ink-box policy fills the 46 interior lines.
struct Fit {
    int side;    // target lines the source spreads over
    int offset;  // first target line
    int last;    // last target line a map may name
};
constexpr Fit kFullFit{kSide, 0, kSide - 1};
constexpr Fit kInteriorFit{kSide - 2, 1, kSide - 2};

enum MapForm : uint32_t { kFormNone, kFormReduce, kFormSample, kFormReduceInterior, kFormSampleInterior };

// Forward map of source line c of `size` lines, rounded to the nearest target line.
int reductionValue(const Fit& fit, int size, int c) {
    return std::min((size / 2 + fit.side * c) / size + fit.offset, fit.last);
}
// The source line that target line t samples.
int samplingValue(const Fit& fit, int size, int t) {
    return std::min(std::max(t - fit.offset, 0) * size / fit.side, size - 1);
}

// One axis map, taken from the byte map kept in the target when it was built for the
// same size and form. Sampling maps of boxes above 256 pixels do not fit in bytes and
// are computed for the call alone.
struct AxisMap {
    std::array<int, kReductionLimit> at{};
};

AxisMap axisMap(uint8_t* cache, uint32_t& builtSize, uint32_t& builtForm, int size, MapForm form, const Fit& fit) {
    const bool reduce = form == kFormReduce || form == kFormReduceInterior;
    const int entries = reduce ? std::min(size, kReductionLimit) : kSide;
    AxisMap map;
    if (builtSize == uint32_t(size) && builtForm == form) {
        for (int i = 0; i < entries; ++i) map.at[i] = cache[i];
        return map;
    }
    bool fitsBytes = true;
    for (int i = 0; i < entries; ++i) {
        map.at[i] = reduce ? reductionValue(fit, size, i) : samplingValue(fit, size, i);
        fitsBytes = fitsBytes && map.at[i] <= 255;
    }
    if (fitsBytes) {
        for (int i = 0; i < entries; ++i) cache[i] = uint8_t(map.at[i]);
        builtSize = uint32_t(size);
        builtForm = form;
    } else {
        builtSize = 0;
        builtForm = kFormNone;
    }
    return map;
}

struct Maps {
    AxisMap column;
    AxisMap row;
};

Maps buildMaps(const NormaliseTarget& t, int W, int H, MapForm form, const Fit& fit) {
    return {axisMap(t.columnMap, t.mapSizes[0], t.mapSizes[2], W, form, fit),
            axisMap(t.rowMap, t.mapSizes[1], t.mapSizes[3], H, form, fit)};
}

// The character's pixels: nonzero, and of its label (or the second one) unless every
// label is accepted. Packed binary images read their bits; the image's kind is looked
// up once, not for every pixel the scaling visits.
struct Source {
    const TMastImage& image;
    int label;
    int secondLabel;
    bool packed = IMG_IsPacked(&image) != 0;

    int value(int y, int x) const {
        if (packed) return IMG_PackedPixel(image, x, y) ? 1 : 0;
        return image.rows[y][x];
    }
    bool matches(int y, int x) const {
        const int v = value(y, x);
        return v != 0 && (label == kAnyLabel || v == label || v == secondLabel);
    }
};

struct Box {
    int x0, y0, x1, y1;
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};

void clearWork(uint8_t* const* work) {
    for (int y = 0; y < kSide; ++y) std::memset(work[y], 0, kSide);
}

bool inInterior(int v) { return v >= 1 && v <= kSide - 2; }

// Every matching source pixel sets its target pixel.
void reduceInto(uint8_t* const* work, const Source& src, const Box& box, const Maps& m) {
    clearWork(work);
    for (int r = 0; r < box.height(); ++r) {
        const int ty = m.row.at[r];
        if (!inInterior(ty)) continue;
        for (int c = 0; c < box.width(); ++c) {
            const int tx = m.column.at[c];
            if (inInterior(tx) && src.matches(box.y0 + r, box.x0 + c)) work[ty][tx] = 1;
        }
    }
}

// Every target pixel of lines 1 to 46 looks up its source pixel; target lines whose
// source lies past the box stay empty.
void sampleInto(uint8_t* const* work, const Source& src, const Box& box, const Maps& m) {
    std::memset(work[0], 0, kSide);
    std::memset(work[kSide - 1], 0, kSide);
    for (int t = 1; t <= kSide - 2; ++t) {
        uint8_t* row = work[t];
        std::memset(row, 0, kSide);
        const int y = box.y0 + m.row.at[t];
        if (y > box.y1) continue;
        for (int u = 1; u <= kSide - 2; ++u) {
            const int x = box.x0 + m.column.at[u];
            row[u] = x <= box.x1 && src.matches(y, x) ? 1 : 0;
        }
    }
}

// A box that fits the work image in one dimension only: mapped forward, and stretched
// along the dimension that fits, so that its strokes stay joined.
void stretchInto(uint8_t* const* work, const Source& src, const Box& box, const Maps& m, const Fit& fit) {
    clearWork(work);
    const int w = box.width(), h = box.height();
    const bool narrow = w < fit.side, low = h < fit.side;
    const int lastInterior = kSide - 2;
    for (int r = 0; r < h; ++r) {
        const int ty = m.row.at[r];
        if (!inInterior(ty)) continue;
        for (int c = 0; c < w; ++c) {
            const int tx = m.column.at[c];
            if (!inInterior(tx) || !src.matches(box.y0 + r, box.x0 + c)) continue;
            const int end = !narrow ? tx : c + 1 < w ? m.column.at[c + 1] - 1 : lastInterior;
            for (int x = tx; x <= std::min(end, lastInterior); ++x) work[ty][x] = 1;
        }
    }
    if (!low) return;
    for (int r = 0; r + 1 < h; ++r) {
        for (int ty = m.row.at[r] + 1; ty < m.row.at[r + 1]; ++ty)
            if (inInterior(ty)) std::memcpy(work[ty], work[ty - 1], kSide);
    }
}

// The box clamped to the image; false when nothing of it is left.
bool clampBox(CharBox& box, const TMastImage& image) {
    box.x0 = std::max<int16_t>(box.x0, 0);
    box.y0 = std::max<int16_t>(box.y0, 0);
    box.x1 = std::min<int16_t>(box.x1, int16_t(image.width - 1));
    box.y1 = std::min<int16_t>(box.y1, int16_t(image.height - 1));
    return box.x1 - box.x0 + 1 >= 1 && box.y1 - box.y0 + 1 >= 1;
}

// The engine's scale size: one more column or row where the character's ink touches
// the box's right or lower edge, so that a stroke there keeps its width.
int enlargedWidth(const Source& src, const Box& b) {
    for (int y = b.y0; y <= b.y1; ++y)
        if (src.matches(y, b.x1)) return b.width() + 1;
    return b.width();
}
int enlargedHeight(const Source& src, const Box& b) {
    for (int x = b.x0; x <= b.x1; ++x)
        if (src.matches(b.y1, x)) return b.height() + 1;
    return b.height();
}

// The rows and columns of the box that hold any nonzero pixel; false when none does.
bool shrinkToInk(const Source& src, Box& b) {
    Box ink{b.x1 + 1, b.y1 + 1, b.x0 - 1, b.y0 - 1};
    for (int y = b.y0; y <= b.y1; ++y) {
        for (int x = b.x0; x <= b.x1; ++x) {
            if (!src.value(y, x)) continue;
            ink.x0 = std::min(ink.x0, x), ink.x1 = std::max(ink.x1, x);
            ink.y0 = std::min(ink.y0, y), ink.y1 = std::max(ink.y1, y);
        }
    }
    if (ink.x1 < ink.x0) return false;
    b = ink;
    return true;
}

bool fitsReduction(int W, int H, int side) {
    return W > side && W < kReductionLimit && H > side && H < kReductionLimit;
}
// Exactly one dimension fits the work image, and neither reaches the reduction limit.
bool fitsOneWay(int W, int H, int side) {
    return (W <= side) != (H <= side) && W < kReductionLimit && H < kReductionLimit;
}

void scaleBox(const NormaliseTarget& t, const Source& src, const Box& box, int W, int H, NormalisePolicy policy) {
    const bool interior = policy == NormalisePolicy::InkBox;
    const Fit& fit = interior ? kInteriorFit : kFullFit;
    const MapForm reduce = interior ? kFormReduceInterior : kFormReduce;
    const MapForm sample = interior ? kFormSampleInterior : kFormSample;
    if (fitsReduction(W, H, fit.side)) {
        reduceInto(t.work, src, box, buildMaps(t, W, H, reduce, fit));
    } else if (policy != NormalisePolicy::Standard && fitsOneWay(W, H, fit.side)) {
        stretchInto(t.work, src, box, buildMaps(t, W, H, reduce, fit), fit);
    } else {
        sampleInto(t.work, src, box, buildMaps(t, W, H, sample, fit));
    }
}

}  // namespace

int normaliseCharImage(const NormaliseTarget& target, CharBox& box, bool acceptSecondLabel, NormalisePolicy policy) {
    if (!box.image || !box.image->rows) return 0;
    const TMastImage& image = *box.image;
    if (!clampBox(box, image)) return 0;

    const Source src{image, box.label, acceptSecondLabel ? box.secondLabel : kAnyLabel};
    Box b{box.x0, box.y0, box.x1, box.y1};
    if (policy == NormalisePolicy::InkBox && !shrinkToInk(src, b)) return 0;
    const bool enlarge = policy == NormalisePolicy::Standard;
    const int W = enlarge ? enlargedWidth(src, b) : b.width();
    const int H = enlarge ? enlargedHeight(src, b) : b.height();

    // A character already in the work image is only cleaned again.
    if (image.rows != target.work) scaleBox(target, src, b, W, H, policy);
    CC_FillStrokeGaps(target.work, kSide, kSide);
    CC_SmoothBinary(target.work, kSide, kSide);
    return 1;
}

namespace {

int normaliseForRecognizer(Recognizer* recognizer, CharBox* box, NormalisePolicy policy) {
    FeatureWorkRecord* work = recognizer ? recognizer->work : nullptr;
    if (!work || !box) return 0;
    const NormaliseTarget target{work->workImage->rows.data(), work->columnMap.data(), work->rowMap.data(),
                                 work->mapSizes.data()};
    // Pattern data of kinds 0 and 1 take the first label alone.
    constexpr int kFirstSecondLabelKind = 2;
    const bool second = recognizer->pattern && recognizer->pattern->kind >= kFirstSecondLabelKind;
    return normaliseCharImage(target, *box, second, policy);
}

}  // namespace

int CC_NormalizeCharImage(Recognizer* recognizer, CharBox* box) {
    return normaliseForRecognizer(recognizer, box, NormalisePolicy::Standard);
}

int CC_NormalizeCharImageB(Recognizer* recognizer, CharBox* box) {
    return normaliseForRecognizer(recognizer, box, NormalisePolicy::Stretch);
}

int CC_NormalizeCharImageC(Recognizer* recognizer, CharBox* box) {
    return normaliseForRecognizer(recognizer, box, NormalisePolicy::InkBox);
}

}  // namespace qx
