// The extraction dispatch: turning, clean-up and extractor choice by pattern data.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "glyph.h"
#include "ocr/candidate_list.h"
#include "ocr/features/extract_dispatch.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

using qxtest::Glyph;
using Record = std::array<uint8_t, kRawFeatureLength>;

struct Tables {
    std::vector<int16_t> directions = std::vector<int16_t>(81 * 8, 1);
    std::vector<uint8_t> thresholds = std::vector<uint8_t>(288, 40);
    std::vector<int16_t> work = std::vector<int16_t>(18432);
};

FeaturePattern pattern(int kind, int32_t flags, uint32_t templateLength, Tables& t) {
    FeaturePattern p;
    p.kind = kind;
    p.headerFlags = flags;
    p.templateLength = templateLength;
    p.cells.directions = t.directions;
    p.cells.thresholds = t.thresholds;
    p.cells.workArea = t.work;
    return p;
}

Record extract(const FeaturePattern& p, Glyph work, uint32_t rotation, Glyph* turned = nullptr) {
    Glyph second;
    Record raw{};
    extractCharFeatures(p, CharImages{work.rows(), second.rows()}, rotation, RawFeatures(raw));
    if (turned) *turned = second;
    return raw;
}

// The bar of rows 20 to 27, columns 8 to 39, turned a quarter clockwise.
Glyph verticalBar() { return Glyph().fill(8, 39, 20, 27); }

TEST(ExtractDispatch, TurnsOnlyDataThatMayBeTurned) {
    Tables t;
    struct Case {
        FeaturePattern pattern;
        bool turns;
    };
    const Case cases[] = {
        {pattern(3, -1, 56, t), true},   // two-byte codes
        {pattern(6, -1, 128, t), true},  // a Chinese kind
        {pattern(6, 0, 128, t), true},
        {pattern(3, 0, 56, t), false},   // one-byte data below kind 6 never turn
        {pattern(5, 0, 56, t), false},
    };
    for (const Case& c : cases) {
        Glyph turned;
        const Record rotated = extract(c.pattern, qxtest::horizontalBar(), 1, &turned);
        const Record upright = extract(c.pattern, qxtest::horizontalBar(), 0);
        const Record vertical = extract(c.pattern, verticalBar(), 0);
        EXPECT_EQ(rotated, c.turns ? vertical : upright) << "kind " << c.pattern.kind;
        if (c.turns) EXPECT_EQ(turned, verticalBar());
    }
}

TEST(ExtractDispatch, CleansTwoByteDataOfOrdinaryTemplateLengths) {
    // A one-pixel bridge between two strokes is cut before two-byte kind-5 features are
    // measured, unless the template length marks data made from uncleaned images.
    Tables t;
    const Glyph strokes = Glyph().fill(10, 12, 5, 30).fill(14, 16, 5, 30);
    const Glyph bridged = Glyph(strokes).set(13, 15);
    const Record clean = extract(pattern(5, -1, 60, t), strokes, 0);
    EXPECT_EQ(extract(pattern(5, -1, 60, t), bridged, 0), clean);
    for (uint32_t length : {56u, 128u})
        EXPECT_NE(extract(pattern(5, -1, length, t), bridged, 0), clean) << length;
    // Data with short codes are never cleaned.
    EXPECT_NE(extract(pattern(5, 0, 60, t), bridged, 0), extract(pattern(5, 0, 60, t), strokes, 0));
}

TEST(ExtractDispatch, LayoutFollowsKindAndCodeWidth) {
    Tables t;
    const Glyph bar = qxtest::horizontalBar();
    // Only the two-byte kind-5 layout writes the ink densities at 170; only the Chinese
    // layout writes the crossing quarters from 22 with the seven bands from 30.
    EXPECT_NE(extract(pattern(5, -1, 60, t), bar, 0)[170], 0);
    EXPECT_EQ(extract(pattern(5, 0, 60, t), bar, 0)[170], 0);
    EXPECT_EQ(extract(pattern(4, -1, 60, t), bar, 0)[170], 0);
    EXPECT_EQ(extract(pattern(7, -1, 60, t), bar, 0)[30], 72);   // L2 over seven bands
    EXPECT_EQ(extract(pattern(4, 0, 60, t), bar, 0)[30], 0);     // no rises of L2
}

TEST(ExtractDispatch, RecognizerEntryMarksThePackedBufferEmpty) {
    EXPECT_EQ(CC_ExtractFeatures(nullptr), 0);
    Recognizer r;
    EXPECT_EQ(CC_ExtractFeatures(&r), 0);  // no work record

    FeatureWorkRecord* work = CC_CreateWorkRecord(nullptr, 10, 4);
    ASSERT_NE(work, nullptr);
    PatternRecord p;
    p.kind = 2;
    r.work = work;
    r.pattern = &p;
    Glyph bar = qxtest::horizontalBar();
    for (int y = 0; y < 48; ++y) std::copy(bar.px[y].begin(), bar.px[y].end(), work->workImage->rows[y]);
    work->packed = work->packedBuffer();
    EXPECT_EQ(CC_ExtractFeatures(&r), 1);
    EXPECT_EQ(work->packed, nullptr);
    EXPECT_EQ(work->raw()[16], 16);  // the bar's 64 column crossings / 4
    CC_ReleaseWorkRecord(&work);
}

TEST(CandidateListBlock, BuildsAndFrees) {
    EXPECT_EQ(CC_BuildCandidateList(0, 4, nullptr), nullptr);
    EXPECT_EQ(CC_BuildCandidateList(10, 0, nullptr), nullptr);
    CandidateList* list = CC_BuildCandidateList(10, 4, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 10);
    EXPECT_EQ(list->width, 4);
    EXPECT_EQ(list->capacity(), 10);
    list->scores[3] = 700;
    EXPECT_EQ(CC_BuildCandidateList(10, 4, list), list);
    EXPECT_EQ(list->scores[3], 0);
    // Each entry holds a code pointer, a u16 score, a code string and a class byte.
    EXPECT_EQ(CC_CandidateListSize(10, 4) - CC_CandidateListSize(9, 4), long(sizeof(char*)) + 2 + 4 + 1);
    EXPECT_EQ(CC_CandidateListSize(0, 4), 0);
    EXPECT_EQ(CC_FreeCandidateList(list), 1);
    EXPECT_EQ(CC_FreeCandidateList(nullptr), 1);
}

}  // namespace
}  // namespace qx
