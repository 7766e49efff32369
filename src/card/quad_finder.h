// The card quadrilateral finder: the four straight edges of a photographed card and
// the corners they meet at, so that the perspective warp can turn the card upright. It
// works on a reduced gray copy: straight segments, merged into border lines, sorted
// into horizontal and vertical candidates; one line chosen per side by the side scans,
// improved outward and verified; the corners where the side lines cross, unless the
// quadrilateral has no plausible shape. When no card outline is usable it crops the
// image to the extent of the sides itself and reports failure.
#pragma once

#include "card/bounded_list.h"
#include "card/quad_corners.h"
#include "card/side_scans.h"
#include "image/image_record.h"

namespace qx {

// The value of found when the side lines were accepted.
constexpr int kQuadFound = 63;

// What the finder returns; the caller zeroes it first.
struct CardQuadResult : QuadCorners {
    int found;        // kQuadFound, or 0 when the image is to be cropped to cropRect
    Rect16 cropRect;  // the fallback crop: the extent of the four side records
};

using CardLineList = BoundedList<CardLine, kMaxCardLines>;

// The corners of the card in the image, in its pixels: 1 when the side lines were
// accepted (all corners 0 when they make no plausible quadrilateral). Otherwise 0,
// after the image has been cropped to the fallback rectangle. 0, image untouched, for a
// null or packed image or without memory.
int CRD_FindCardQuad(TMastImage* image, CardQuadResult* result);

// Chooses the four side lines among the lines of a working image of the given size
// around its centre (row, column) and fills the result in its pixels; 1 when the
// sides support the corners they make.
int CRD_FitCardSides(WorkSize size, int centreRow, int centreColumn, const CardLineList& lines,
                     const ProjectionStats& stats, CardQuadResult& result);
// 1 when the side lines cover enough of the corner-to-corner distances: one side most
// of its edge and all of them more than 6/10, or, for an axis-aligned quadrilateral,
// one side most and all more than 4/10.
int CRD_CheckSideSupport(const CardSides& sides, const QuadCorners& corners);
// The side flags: 1 for a side whose line covers more than 2/5 of the rectangle r
// across it (and at least a sixth of the image).
SideFlags CRD_SideCoverFlags(WorkSize size, const CardSides& sides, const Rect16& r);

// The segments of a working copy: on a smoothed gray copy of a colour image, else on
// the copy itself smoothed; the mask is set where edges are strong. False without
// memory.
bool detectSegmentsOnCopy(TMastImage& copy, TMastImage& mask, SegmentList& segments);

// How the two finders differ: the working size, the rounding of the corners scaled
// back, whether a failed side fit ends the search, and how segments are found.
struct FinderSettings {
    int largestSide;      // the copy is reduced when its longer side exceeds this
    int scaleBase;        // the reduction is scaleBase / longer side per cent
    int cornerRounding;   // added to a corner value before it is scaled back
    bool failWhenFitFails;
    // Segments of the working copy (the mask marks strong edges); false without memory.
    bool (*detect)(TMastImage& copy, TMastImage& mask, SegmentList& segments);
};
// The finder with the given settings.
int CRD_FindCardQuadWith(TMastImage* image, CardQuadResult* result, const FinderSettings& settings);

}  // namespace qx
