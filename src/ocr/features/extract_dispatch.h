// Feature extraction of one character: whether the character is read turned by a
// quarter, whether a stroke clean-up runs first, and which extractor fills the raw
// feature record, all decided by the loaded pattern data. Also the three operations
// that build and free a candidate list on its own.
#pragma once

#include <cstdint>

#include "ocr/features/extractors.h"

namespace qx {

struct CandidateList;
struct FeatureWorkRecord;
struct PatternRecord;
struct Recognizer;

// The 0/1 images of one character: the upright work image, and a second image of the
// same size that receives the quarter-turned copy.
struct CharImages {
    uint8_t* const* work;
    uint8_t* const* second;
};

// Extracts the features of the character in `images.work` into `raw` as the pattern
// asks: turned a quarter clockwise into `images.second` when the pattern allows turning
// and `rotation` is 1, cleaned of spurs for two-byte data of ordinary template lengths.
// The chosen image is changed in place. Usable without an engine.
void extractCharFeatures(const FeaturePattern& pattern, const CharImages& images, uint32_t rotation,
                         RawFeatures raw);
// What the extractors read of a loaded pattern record.
FeaturePattern featurePatternOf(PatternRecord& pattern);

// Extracts the features of the recogniser's work image and marks the packed buffer
// empty, so that the classifier packs the new features; 0 without a work record.
int CC_ExtractFeatures(Recognizer* recognizer);
// Contour features of the work image, or of its quarter-turned copy when noRotate is 0
// and rotate is not; then marks the packed buffer empty. 0 without a work record.
int CC_ExtractFeatureRotatable(FeatureWorkRecord* work, PatternRecord* pattern, int noRotate, int rotate);

// The bytes one candidate list of the capacity and code width occupies.
long CC_CandidateListSize(int capacity, int width);
// A list of `capacity` entries of `width` bytes with count = capacity: a new one when
// `list` is null (owned by the caller, freed with CC_FreeCandidateList), else `list`
// cleared and rebuilt. Null when capacity or width is below 1 or memory runs out.
CandidateList* CC_BuildCandidateList(int capacity, int width, CandidateList* list);
// Frees a list that CC_BuildCandidateList allocated; nothing for null. 1.
int CC_FreeCandidateList(CandidateList* list);

}  // namespace qx
