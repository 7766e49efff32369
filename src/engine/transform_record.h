// The transform log record: every geometric change made to the working image, in the
// order applied. Card classification writes its turn into it before the pipeline maps
// results back into the caller's image.
#pragma once

#include <cstdint>

namespace qx {

constexpr int kTransformLogEntries = 10;

// Entries of the transform log: a positive value is a rotation in degrees.
enum TransformKind : int32_t {
    kTransformCrop = -1,
    kTransformScaleFactor = -2,
    kTransformDeskew = -3,
    kTransformScalePercent = -4,
};

struct TransformLog {
    int32_t last;                            // index of the last used entry, 0 when empty
    int32_t entries[kTransformLogEntries];   // operations in the order applied
    uint32_t cropSet;                        // 1 once a crop rectangle is stored
    uint16_t crop[4];                        // left, top, right, bottom before the crop
    double factor;                           // of the -2 entry
    int32_t skew;                            // of the -3 entry
    uint32_t percent;                        // of the -4 entry
    uint32_t turned;
    uint32_t keep;                           // 1: the next reset only clears this field
};

}  // namespace qx
