/*
 * Computes a character's features with the engine's own extractors and packers and lays them out
 * as the templates and prototypes of a pattern file. layoutOf fixes the record sizes for a kind,
 * and storedRangeOf says which packed positions go into a template. A KindExtractor then takes a
 * bitmap through extract, which fills the raw and packed features and the keys, and templateOf or
 * prototypeOf turns the results into bytes. Sizes and ranges have to agree, because templateOf
 * fills a record of fixed length by walking the range.
 */
#include "databuild/kind_features.h"

#include <algorithm>
#include <stdexcept>

#include "ocr/classifiers.h"
#include "ocr/data_format.h"
#include "ocr/feature_packing.h"
#include "ocr/features/extract_dispatch.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"

namespace qxdata {
namespace {

namespace fmt = qx::format;

constexpr int kSide = qx::kWorkImageSide;
// Where the stored features of the two template layouts of kinds 0 to 5 begin.
constexpr int kOneByteFeatureByte = 5;   // after four code bytes and the index key
constexpr int kTwoByteFeatureByte = 2;   // after the two code bytes
// Nibble-packed features 5 to 106 fill 51 bytes; kind 5 stores features 5 to 104 only.
constexpr int kNibblePairs = 51;
// Features 5 to 104 are 100 values of four bits, hence 50 bytes.
constexpr int kKind5Pairs = 50;
// Two-byte nibble data of kinds below 4 keep 16 bytes of bit features after the pairs.
constexpr int kLegacyBitBytes = 16;
// Packed positions of the cell bit bytes of kinds 6, 7 and 11 and of kinds 8 to 10.
constexpr int kBitsFirstA = 105;
constexpr int kBitsFirst8 = 37;
constexpr int kBitsFirst9 = 16;
constexpr int kBitsFirst10 = 25;
// The pair values a prototype keeps.
constexpr int kPairFirst = 95;

bool usesGridOf25(int kind) { return fmt::usesFieldBytes(kind) || kind == fmt::kKindGabor9 || kind >= 12; }

}  // namespace

KindLayout layoutOf(int kind, bool twoByteCodes) {
    KindLayout l;
    l.kind = kind;
    // Staged kinds have two-byte codes whatever the caller asks for, so later code must read the
    // flag from the layout and not from the argument.
    l.twoByteCodes = kind >= fmt::kKindFirstStaged ? true : twoByteCodes;
    if (kind >= fmt::kKindFirstStaged) {
        // The layout is only partly filled at this point; storedRangeOf reads just kind and
        // twoByteCodes, which are set above.
        const StoredRange range = storedRangeOf(l);
        l.bitBytes = fmt::prototypeBitBytes(kind);
        // Both ends of the range are included. Nibbles round up to whole bytes: 5 to 104 gives 101
        // / 2 = 50, while the byte range 5 to 36 gives 32.
        const int valueBytes = range.nibbles ? (range.last - range.first + 2) / 2 : range.last - range.first + 1;
        l.featureBytes = valueBytes + l.bitBytes;
        l.prototypeLength = 2 + l.bitBytes + (fmt::prototypeHasPairs(kind) ? fmt::kPrototypePairBytes : 0);
        // Two code bytes, the features and one class byte, with no spare bytes in between.
        l.templateLength = static_cast<uint32_t>(2 + l.featureBytes + 1);
    } else if (!l.twoByteCodes) {
        l.featureBytes = kNibblePairs;
        // Code, index key, pairs, three spare bytes and the class byte.
        l.templateLength = 60;
    } else if (kind == fmt::kKindTwoByteNibble) {
        // Code, pairs and class byte need only 53 of the 60 bytes; the seven between pairs and
        // class byte stay 0.
        l.featureBytes = kKind5Pairs;
        l.templateLength = 60;
    } else {
        // 51 + 16 = 67 feature bytes. With the code and the class byte that makes 70 of 72, so two
        // bytes stay 0.
        l.featureBytes = kNibblePairs + kLegacyBitBytes;
        l.templateLength = 72;
    }
    // Such a length would itself act as a signal, so the layout is refused before a template is
    // built with it.
    if (l.templateLength == fmt::kSpecialLengthShort || l.templateLength == fmt::kSpecialLengthLong)
        throw std::logic_error("template length would switch on special handling");
    return l;
}

// Gives the first and last packed position, whether values are stored as nibbles, and where the
// cell bits begin, with 0 meaning that no such block is copied. Where there are bits, they start
// right after the last value, for example at 37 after 36.
StoredRange storedRangeOf(const KindLayout& layout) {
    switch (layout.kind) {
    case fmt::kKindDirections8: return {5, 36, false, kBitsFirst8};
    case fmt::kKindGabor9: return {5, 15, false, kBitsFirst9};
    case fmt::kKindGabor10: return {5, 24, false, kBitsFirst10};
    default: break;
    }
    if (layout.kind >= fmt::kKindFirstStaged) return {5, 104, true, kBitsFirstA};
    if (layout.kind == fmt::kKindTwoByteNibble && layout.twoByteCodes) return {5, 104, true, 0};
    return {5, 106, true, 0};
}

KindExtractor::KindExtractor(const KindLayout& layout, const CellTableSet& tables)
    : layout_(layout), tables_(tables), workArea_(qx::kCellWorkAreaValues) {}

// Describes the kind to the engine's extractor without a loaded pattern file. Kind, code width and
// template length come from the layout, so extraction follows the same choices as the records
// written later.
qx::FeaturePattern KindExtractor::pattern() {
    qx::FeaturePattern p;
    p.kind = layout_.kind;
    p.headerFlags = layout_.twoByteCodes ? -1 : 0;
    p.templateLength = layout_.templateLength;
    p.cells.directions = tables_.directions;
    p.cells.filters = tables_.filters;
    p.cells.thresholds = tables_.thresholds;
    p.cells.workArea = workArea_;
    return p;
}

int KindExtractor::cellBits(const WorkBitmap& bitmap, uint8_t* bits) {
    KindFeatures f;
    // The extractor gets writable row pointers, so it works on a copy and the caller's bitmap
    // stays unchanged.
    WorkBitmap copy = bitmap;
    qx::WorkImage second;
    std::array<uint8_t*, kSide> rows{};
    for (int y = 0; y < kSide; ++y) rows[y] = copy.pixels.data() + y * kSide;
    qx::extractCharFeatures(pattern(), {rows.data(), second.rows.data()}, 0, qx::RawFeatures(f.raw.data(), 256));
    // The number of bit bytes depends on the kind's cell grid. The caller's buffer must have room
    // for the count returned.
    const int n = usesGridOf25(layout_.kind) ? qx::kBitBytesGrid5 : qx::kBitBytesGrid6;
    std::copy_n(f.raw.data() + qx::kBitFeatureStart, n, bits);
    return n;
}

KindFeatures KindExtractor::extract(const WorkBitmap& bitmap) {
    KindFeatures f;
    WorkBitmap copy = bitmap;
    qx::WorkImage second;
    std::array<uint8_t*, kSide> rows{};
    for (int y = 0; y < kSide; ++y) rows[y] = copy.pixels.data() + y * kSide;
    qx::extractCharFeatures(pattern(), {rows.data(), second.rows.data()}, 0, qx::RawFeatures(f.raw.data(), 256));

    // Packing rewrites the array in place. The raw values are kept because pairValuesOf may have
    // to pack them again in another mode.
    f.packed = f.raw;
    uint8_t* p = f.packed.data();
    const int kind = layout_.kind;
    if (kind >= fmt::kKindFirstStaged) {
        f.solidInk = f.raw[qx::kFeatureFlagPos] != 0;
        // Blocks are rotated before packing, for each staged kind; pairValuesOf repeats this order
        // when it starts from the raw values.
        qx::CC_RotateFeatureBlocks(p);
        if (kind == fmt::kKindDirections8) qx::CC_PackFeatures8(p, qx::kPackPlain);
        else if (kind == fmt::kKindGabor9) qx::CC_PackFeatures9(p, qx::kPackPlain);
        else if (kind == fmt::kKindGabor10) qx::CC_PackFeatures10(p, qx::kPackPlain);
        else qx::CC_PackFeaturesA(p, qx::kPackPlain);
    } else if (kind == fmt::kKindTwoByteNibble && layout_.twoByteCodes) {
        qx::CC_PackFeatures5(p, 2);
    } else {
        static const qx::PatternRecord plain;
        qx::CC_PackFeatures(plain, nullptr, p, true);
    }
    // The keys are read from the packed values, so this has to follow the packing.
    setKeys(layout_, f);
    return f;
}

void setKeys(const KindLayout& layout, KindFeatures& f) {
    const uint8_t* p = f.packed.data();
    f.indexKey = p[4];
    // Kinds 5 and above bucket by feature 5, the nibble kinds by feature 6.
    const bool byFeature5 = layout.kind >= fmt::kKindFirstStaged || (layout.kind == fmt::kKindTwoByteNibble && layout.twoByteCodes);
    // Only the low four bits count, giving buckets 0 to 15: a packed value of 0x2B falls into
    // bucket 11. Kind 5 uses feature 5 only with two-byte codes.
    f.subKey = (byFeature5 ? p[5] : p[6]) & 0x0F;
}

std::array<uint8_t, 10> KindExtractor::pairValuesOf(const KindFeatures& f) const {
    std::array<uint8_t, 10> values{};
    std::array<uint8_t, 256> p = f.raw;
    const int kind = layout_.kind;
    // In this kind's plain packing the values end at position 36 and the cell bits follow, so
    // positions 95 to 104 are taken from a second packing in solid mode. Other kinds use the
    // packed array as it is.
    if (kind == fmt::kKindDirections8) {
        qx::CC_RotateFeatureBlocks(p.data());
        qx::CC_PackFeatures8(p.data(), qx::kPackSolid);
    } else {
        p = f.packed;
    }
    std::copy_n(p.data() + kPairFirst, values.size(), values.begin());
    return values;
}

std::vector<uint8_t> KindExtractor::templateOf(const KindFeatures& f, std::span<const uint8_t> code,
                                               uint8_t classByte) const {
    std::vector<uint8_t> t(layout_.templateLength, 0);
    const StoredRange range = storedRangeOf(layout_);
    const int codeBytes = layout_.twoByteCodes ? 2 : 4;
    // A code shorter than its field leaves zeros behind it, and a longer one is cut.
    std::copy_n(code.begin(), std::min<size_t>(code.size(), codeBytes), t.begin());
    int at = layout_.twoByteCodes ? kTwoByteFeatureByte : kOneByteFeatureByte;
    if (!layout_.twoByteCodes) t[4] = f.indexKey;
    const uint8_t* p = f.packed.data();
    if (range.nibbles) {
        for (int k = range.first; k <= range.last; k += 2) {
            // The earlier feature goes into the high nibble: values 3 and 12 become 0x3C. If the
            // range held an odd number of features, the last low nibble would be 0.
            const uint8_t hi = p[k] & 0x0F, lo = k + 1 <= range.last ? p[k + 1] & 0x0F : 0;
            t[at++] = static_cast<uint8_t>(hi << 4 | lo);
        }
    } else {
        for (int k = range.first; k <= range.last; ++k) t[at++] = p[k];
    }
    if (range.bitsFirst) {
        // The write position now stands just past the values, so the bits follow them without a
        // gap.
        std::copy_n(p + range.bitsFirst, layout_.bitBytes, t.begin() + at);
    } else if (layout_.twoByteCodes && layout_.kind < 4) {
        // The 16 bit-feature bytes of this layout come from packed positions 126 to 141,
        // which the contour extractor leaves 0.
        std::copy_n(p + qx::kBitFeatureStart, kLegacyBitBytes, t.begin() + at);
    }
    // The class byte sits at the very end of the record, after the spare bytes where a layout has
    // them.
    t.back() = classByte;
    return t;
}

// Meant for the staged kinds, the only ones for which layoutOf works out a prototype length. The
// code needs at least two bytes, bits at least bitBytes, and pairValues two values for each pair
// byte.
std::vector<uint8_t> KindExtractor::prototypeOf(std::span<const uint8_t> bits, std::span<const uint8_t> pairValues,
                                                std::span<const uint8_t> code) const {
    std::vector<uint8_t> proto(layout_.prototypeLength, 0);
    proto[0] = code[0];
    proto[1] = code[1];
    std::copy_n(bits.begin(), layout_.bitBytes, proto.begin() + 2);
    // Each pair byte joins two neighbouring values by their low four bits, the first one high, so
    // 7 and 9 give 0x79. Kinds without pairs end after the bits.
    if (fmt::prototypeHasPairs(layout_.kind))
        for (int j = 0; j < fmt::kPrototypePairBytes; ++j)
            proto[2 + layout_.bitBytes + j] = static_cast<uint8_t>((pairValues[2 * j] & 0x0F) << 4 | (pairValues[2 * j + 1] & 0x0F));
    return proto;
}

}  // namespace qxdata
