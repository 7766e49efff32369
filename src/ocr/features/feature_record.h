// The raw feature record: the 256 bytes that one feature extractor writes for a
// character and that the classifiers, the feature packers and the stored templates all
// read. Which extractor fills it, and so which layout it has, follows from the kind of
// the loaded pattern data.
#pragma once

#include <cstdint>
#include <span>

namespace qx {

// Side of the square 0/1 work image every character is scaled into before extraction.
constexpr int kWorkImageSide = 48;

// Bytes of the raw feature record.
constexpr int kRawFeatureLength = 256;
// The packed vector of a character lies this many bytes after the start of its raw
// record, in the same block of the feature work record.
constexpr int kFeatureStride = 512;

using RawFeatures = std::span<uint8_t, kRawFeatureLength>;

// Positions shared by every layout.
// Positions 0 to 3 stay 0: a template record holds its code there.
constexpr int kFeatureCodeBytes = 4;
// First and last position of the contour-profile block (16 to 125).
constexpr int kContourFirst = 16;
constexpr int kContourLast = 125;
// Chinese layout: 1 when a large solid ink area was found; it selects the alternative
// stage and scale of the staged classifiers. Always 0 for kind-11 data.
constexpr int kFeatureFlagPos = 20;
// Chinese layout: 1 when the left contour jumps sharply in the lower middle rows.
constexpr int kShapeFlagPos = 21;
// Chinese layout: the cell extractor's bit bytes begin here (25 or 36 of them).
constexpr int kBitFeatureStart = 126;
constexpr int kBitBytesGrid5 = 25;
constexpr int kBitBytesGrid6 = 36;

// The three layouts and the pattern data that selects them.
enum class FeatureLayout {
    Contour,      // kinds 0 to 4, and kind 5 with one-to-three-byte codes: 16 to 125
    TwoByteKind5, // kind 5 with two-byte codes: 16 to 29, 62 to 117, 126 to 173
    Chinese,      // kinds 6 and above: 20 to 125, then the bit bytes from 126
};

constexpr int kFirstChineseKind = 6;
constexpr int kTwoByteKind = 5;

// A negative header flags word marks pattern data whose codes are exactly two bytes.
constexpr bool hasTwoByteCodes(int32_t headerFlags) { return headerFlags < 0; }

constexpr FeatureLayout featureLayoutFor(int kind, int32_t headerFlags) {
    if (kind >= kFirstChineseKind) return FeatureLayout::Chinese;
    if (kind == kTwoByteKind && hasTwoByteCodes(headerFlags)) return FeatureLayout::TwoByteKind5;
    return FeatureLayout::Contour;
}

}  // namespace qx
