// Turning the raw record of the Chinese extractor into the small integers that the
// templates and prototypes of kinds 6 to 11 hold: 4-bit values (kinds 6, 7, 11) or
// bytes of three 3-3-2 fields (kinds 8 to 10), followed by the cell bit bytes. Every
// packer works in place; positions named in this file are those of the raw record as
// the extractor wrote it, before CC_RotateFeatureBlocks moved its blocks.
#pragma once

#include <cstdint>

namespace qx {

// Packing of the classifiers that run without the solid-ink flag (and of kind 10).
constexpr int kPackPlain = 0;
// Packing used when the solid-ink flag is set.
constexpr int kPackSolid = 1;

// Moves raw bytes 58..85 to 26..53 and raw bytes 26..57 to 54..85.
void CC_RotateFeatureBlocks(uint8_t* raw);
// The packers of kinds 6, 7 and 11, and of kinds 8, 9 and 10; they expect the record
// after CC_RotateFeatureBlocks. 1.
int CC_PackFeaturesA(uint8_t* raw, int mode);
int CC_PackFeatures8(uint8_t* raw, int mode);
int CC_PackFeatures9(uint8_t* raw, int mode);
int CC_PackFeatures10(uint8_t* raw, int mode);

}  // namespace qx
