// Where the content of a binary card view lies and whether its text runs in rows or in
// columns, from the row and column projections: each projection is cut into bands at
// its valleys, every thin band is tested for a run of text-like pieces along it, and the
// verdicts are summed. Ink is 255 in the view.
#pragma once

#include <array>
#include <cstdint>

#include "qxbcr.h"

namespace qx {

// An inclusive rectangle of a band or of the text found.
struct BandRect {
    int16_t left, top, right, bottom;
};

enum TextOrientation : int32_t {
    kTextUndecided = -1,
    kTextInRows = 1,
    kTextInColumns = 2,
};

constexpr int kMaxProjectionBands = 100;
// Views longer than this on either side are not measured.
constexpr int kMaxProjectionLength = 6000;

struct ProjectionStats {
    int32_t orientation;
    int16_t contentLeft, contentTop, contentRight, contentBottom;  // grown by 12, within the view
    int16_t textLeft, textTop, textRight, textBottom;              // union of the text bands
    std::array<BandRect, kMaxProjectionBands> rowBands;
    std::array<int32_t, kMaxProjectionBands> rowFlags;  // 1 for a text-like row band
    int32_t rowBandCount;
    std::array<BandRect, kMaxProjectionBands> colBands;
    std::array<int32_t, kMaxProjectionBands> colFlags;
    int32_t colBandCount;
    int32_t rowTextSum, colTextSum;
};

// Fills the record from a byte view (ink 255); nothing is filled for a null view or one
// longer than kMaxProjectionLength on either side.
void PRJ_ProjectionStats(const TMastImage* image, ProjectionStats* stats);
// Cuts profile[start, end) into bands at its valleys and writes them as (start, end)
// pairs into the beginning of the profile; count receives their number.
// profile[end - 1] is limited to 10 so that a band running to the end can close.
void PRJ_SplitBands(int32_t* profile, int start, int end, int threshold, int minLength, int* count);
// 1 when the band (mode 0 a row band, 1 a column band) holds a run of pieces across
// more than three times its thickness; the band shrinks to its pieces and the text
// rectangle grows to the run. 0 otherwise.
int PRJ_CheckBand(const TMastImage* image, BandRect* band, BandRect* text, int mode);

}  // namespace qx
