// Reading the features a template stores, and the buckets of the pattern index that a
// search walks. Shared by the template classifiers.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ocr/distance_kernels.h"
#include "ocr/pattern_data.h"

namespace qx {

// Feature k of a template that stores its features from firstFeature on as nibble pairs
// from byte firstByte, the first of each pair in the high half.
inline int nibbleFeature(const uint8_t* t, int firstByte, int firstFeature, int k) {
    const int offset = k - firstFeature;
    const uint8_t pair = t[firstByte + offset / 2];
    return offset % 2 == 0 ? pair >> 4 : pair & 0x0F;
}

// The three fields of a 3-3-2 packed byte.
inline int firstField(uint8_t b) { return b >> 5; }
inline int middleField(uint8_t b) { return (b >> 2) & 7; }
inline int lowField(uint8_t b) { return b & 3; }

// Templates [begin, end) of the list; never past the template count.
struct TemplateSpan {
    uint32_t begin = 0;
    uint32_t end = 0;
    bool empty() const { return begin >= end; }
};

inline TemplateSpan clampedSpan(const PatternRecord& pattern, uint32_t begin, uint32_t end) {
    end = std::min(end, pattern.templateCount);
    return TemplateSpan{std::min(begin, end), end};
}

// The templates of key's sub-bucket s: from its row entry up to the next one.
inline TemplateSpan subBucket(const PatternRecord& pattern, int key, int s) {
    return clampedSpan(pattern, pattern.keyRows[key][s], pattern.keyRows[key][s + 1]);
}

// The first template of the bucket after key's; for key 255 the end of what the last
// bucket's row reaches.
inline uint32_t nextBucketStart(const PatternRecord& pattern, int key, uint32_t lastKeyEnd) {
    return key < format::kKeyCount - 1 ? pattern.keyRows[key + 1][0] : lastKeyEnd;
}

// The address of template i (the caller keeps i below the count).
inline const uint8_t* templateAt(const PatternRecord& pattern, uint32_t i) {
    return pattern.firstTemplate + static_cast<size_t>(i) * pattern.templateLength;
}

// Differing bits of a[0..n) and b[0..n); bitCounts is the pattern records' bit-count table.
inline int bitDistance(const uint8_t* bitCounts, const uint8_t* a, const uint8_t* b, int n) {
    return distanceKernels().bitDistance(bitCounts, a, b, n);
}

}  // namespace qx
