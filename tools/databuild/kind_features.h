// The features a pattern kind stores, made from a normalised character image with the
// engine's own extractors and packers: what a template of the kind holds, where its
// index key and sub-key come from, and what its prototype holds.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "databuild/glyph_sample.h"
#include "ocr/features/extractors.h"

namespace qxdata {

// The pattern kinds the builder writes and how their data are laid out.
struct KindLayout {
    int kind = 7;
    bool twoByteCodes = true;
    uint32_t templateLength = 0;   // bytes per template, the class byte last
    int featureBytes = 0;          // template bytes after the code: features, then bit bytes
    int bitBytes = 0;              // cell bit bytes (kinds 6 and above)
    int prototypeLength = 0;       // kinds 6 and above
};
KindLayout layoutOf(int kind, bool twoByteCodes);

// The tables of the first prototype set that the cell extractors read, owned.
struct CellTableSet {
    std::vector<int16_t> directions;   // kinds 6 to 8: 81 rows of 8 weights
    std::vector<int16_t> filters;      // kinds 9 and above: the pre-summed Gabor table
    std::vector<uint8_t> thresholds;   // eight per cell
};

// One character's features as the kind stores them.
struct KindFeatures {
    std::array<uint8_t, 256> raw{};     // the raw record as extracted
    std::array<uint8_t, 256> packed{};  // the packed vector the classifier compares
    uint8_t indexKey = 0;               // the key the pattern index sorts by
    uint8_t subKey = 0;                 // the sub-key within a key's bucket
    bool solidInk = false;              // the solid-ink flag of the Chinese extractor
};

class KindExtractor {
public:
    KindExtractor(const KindLayout& layout, const CellTableSet& tables);
    // Extracts and packs one image (a copy is cleaned, the bitmap is not changed).
    KindFeatures extract(const WorkBitmap& bitmap);
    // Only the cell bit bytes of the Chinese kinds, for setting their thresholds.
    int cellBits(const WorkBitmap& bitmap, uint8_t* bits);

    // The template record of the features: code, stored features, class byte.
    std::vector<uint8_t> templateOf(const KindFeatures& f, std::span<const uint8_t> code, uint8_t classByte) const;
    // The prototype record of kinds 6 and above: two code bytes, bit bytes, pair bytes.
    std::vector<uint8_t> prototypeOf(std::span<const uint8_t> bits, std::span<const uint8_t> pairValues,
                                     std::span<const uint8_t> code) const;
    // The ten values a prototype keeps as five pairs: packed positions 95..104 of the
    // packing the classifier uses when the solid-ink flag is set.
    std::array<uint8_t, 10> pairValuesOf(const KindFeatures& f) const;

    const KindLayout& layout() const { return layout_; }

private:
    qx::FeaturePattern pattern();
    KindLayout layout_;
    const CellTableSet& tables_;
    std::vector<int16_t> workArea_;
};

// Positions of the packed vector that a template stores, per kind: [first, last], and
// where the stored bit bytes begin.
struct StoredRange {
    int first = 5;
    int last = 0;        // inclusive, last feature value
    bool nibbles = true; // two values a byte
    int bitsFirst = 0;   // packed position of the first bit byte, 0 when none
};
StoredRange storedRangeOf(const KindLayout& layout);

// Sets the index key and sub-key from the packed vector.
void setKeys(const KindLayout& layout, KindFeatures& f);

}  // namespace qxdata
