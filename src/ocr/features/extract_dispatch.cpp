// The feature extraction dispatch and the stand-alone candidate list operations.
#include "ocr/features/extract_dispatch.h"

#include <algorithm>
#include <new>

#include "ocr/candidate_list.h"
#include "ocr/data_format.h"
#include "ocr/features/stroke_cleanup.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

constexpr int kSide = kWorkImageSide;

// A character of a vertically running line is read turned a quarter clockwise.
void turnQuarterClockwise(const uint8_t* const* from, uint8_t* const* to) {
    for (int i = 0; i < kSide; ++i)
        for (int k = 0; k < kSide; ++k) to[i][k] = from[kSide - 1 - k][i];
}

// Only two-byte data and the Chinese kinds hold templates of turned characters.
bool mayTurn(const FeaturePattern& pattern) {
    return hasTwoByteCodes(pattern.headerFlags) || pattern.kind >= kFirstChineseKind;
}

// Templates of the two special lengths were made from images that were not cleaned.
bool cleansStrokes(const FeaturePattern& pattern) {
    return hasTwoByteCodes(pattern.headerFlags) && pattern.templateLength != format::kSpecialLengthShort &&
           pattern.templateLength != format::kSpecialLengthLong;
}

// The cell extractors may use the work area up to the limit table that follows it.
std::span<int16_t> mapArea(SubRecord& a) {
    const size_t values = a.workArea.size() > size_t(kLimitValues) ? a.workArea.size() - kLimitValues : 0;
    return std::span<int16_t>(a.workArea.data(), values);
}

}  // namespace

void extractCharFeatures(const FeaturePattern& pattern, const CharImages& images, uint32_t rotation,
                         RawFeatures raw) {
    uint8_t* const* rows = images.work;
    if (mayTurn(pattern) && rotation == 1) {
        turnQuarterClockwise(images.work, images.second);
        rows = images.second;
    }
    if (cleansStrokes(pattern)) CC_CleanStrokes(rows, kSide, kSide);

    switch (featureLayoutFor(pattern.kind, pattern.headerFlags)) {
    case FeatureLayout::Chinese: ExtractFeature_ch(pattern, raw, rows, kSide, kSide); break;
    case FeatureLayout::TwoByteKind5: ExtractFeature_cn5(pattern, raw, rows, kSide, kSide); break;
    case FeatureLayout::Contour: ExtractFeature(pattern, raw, rows, kSide, kSide); break;
    }
}

FeaturePattern featurePatternOf(PatternRecord& pattern) {
    FeaturePattern p;
    p.kind = pattern.kind;
    p.headerFlags = pattern.headerFlags;
    p.templateLength = pattern.templateLength16;
    if (SubRecord* a = pattern.a.get()) {
        p.cells.directions = a->directionTable;
        p.cells.filters = a->gaborTable;
        p.cells.thresholds = a->thresholdTable;
        p.cells.workArea = mapArea(*a);
    }
    return p;
}

int CC_ExtractFeatures(Recognizer* recognizer) {
    FeatureWorkRecord* work = recognizer ? recognizer->work : nullptr;
    if (!work || !recognizer->pattern) return 0;
    const CharImages images{work->workImage->rows.data(), work->secondImage->rows.data()};
    extractCharFeatures(featurePatternOf(*recognizer->pattern), images, work->rotation, work->raw());
    work->packed = nullptr;
    return 1;
}

int CC_ExtractFeatureRotatable(FeatureWorkRecord* work, PatternRecord* pattern, int noRotate, int rotate) {
    if (!work || !pattern) return 0;
    uint8_t* const* rows = work->workImage->rows.data();
    if (noRotate == 0 && rotate != 0) {
        turnQuarterClockwise(rows, work->secondImage->rows.data());
        rows = work->secondImage->rows.data();
    }
    ExtractFeature(featurePatternOf(*pattern), work->raw(), rows, kSide, kSide);
    work->packed = nullptr;
    return 1;
}

long CC_CandidateListSize(int capacity, int width) {
    if (capacity < 1 || width < 1) return 0;
    // The record, then per entry its code pointer, score, code string and class byte.
    const long perEntry = long(sizeof(char*)) + long(sizeof(uint16_t)) + long(width) + 1;
    return long(sizeof(CandidateList)) + capacity * perEntry;
}

CandidateList* CC_BuildCandidateList(int capacity, int width, CandidateList* list) {
    if (capacity < 1 || width < 1) return nullptr;
    try {
        if (!list) list = new CandidateList(capacity, width);
        else *list = CandidateList(capacity, width);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    list->count = int16_t(capacity);
    list->width = int16_t(width);
    return list;
}

int CC_FreeCandidateList(CandidateList* list) {
    delete list;
    return 1;
}

}  // namespace qx
