// Finds the border of a document (a card or a sheet) in a photograph as a
// quadrilateral. The search runs on a copy reduced to 300 pixels on its longer side:
// straight edge segments and near-square edge blobs (a portrait on the card, or a
// dense block of edges), border lines merged from the segments, candidate
// quadrilaterals paired from the lines, filtered and refined with edge-count profiles
// and the portrait, then scaled back to the image.
#pragma once

#include "card/bounded_list.h"
#include "card/edge_primitives.h"
#include "card/quad_corners.h"
#include "image/image_record.h"

namespace qx {

// A candidate border: corners, then what the ranking looks at. Thirteen ints; the
// exported border record carries them in this order.
struct BorderCandidate : QuadCorners {
    int support;    // the summed length of its four lines; the search replaces it by
                    // the photo flag: 1 when the candidate holds the portrait, else 0
    int area;       // the ranking value; 0 disables the candidate
    int cornerGap;  // how far apart the line ends lie at the four corners
    int reserved[2];
};

constexpr int kMaxCandidates = 50;
using CandidateList = BoundedList<BorderCandidate, kMaxCandidates>;

// Marks a corner, rectangle or photo slot that was not found.
constexpr int kNotFound = -1000;

// The border of the document: 1 and the chosen candidate in full-image pixels, or 0
// when no candidate of plausible proportions covers a tenth of the image.
int CRD_GetFileBorder(const TMastImage* image, BorderCandidate* out);
// All candidates of an image in full-image pixels. 0 for a null, packed-binary or
// byte-binary image, or without memory.
int CRD_FindBorderCandidates(const TMastImage* image, CandidateList& candidates);

// Marks the peaks of profile[from..to) that stand out between two valleys (255 at a
// peak, 1 at the valleys beside it). The first count keeps only peaks of at least a
// third of the profile's maximum; the raw count keeps all of them. profile[to - 1]
// is set to 10 first.
struct PeakCounts {
    int peaks;
    int raw;
};
PeakCounts CRD_ProfilePeaks(int* profile, int from, int to, unsigned char* marks);
// Draws a straight candidate in to the rows and columns that hold edges (at least 16
// edge pixels in the profile), widened to take in the portrait, and ranks it again.
void CRD_RefineCandidate(const int* rowProfile, const int* colProfile, int maxPeaks, int colPeaks,
                         const Rect16& inner, Rect16& tight, const Rect16& photo, BorderCandidate& candidate);
// 1 when the quadrilateral's sides lie more than a few degrees off the image axes.
int CRD_IsQuadTilted(const QuadCorners& quad);
// Moves the top and bottom of a candidate to fit the portrait inside it.
void CRD_FitCandidateToPhoto(const TMastImage* image, const Rect16& photo, BorderCandidate& candidate);

// The candidate's width sum (top and bottom edges) and height sum (left and right).
int candidateWidthSum(const QuadCorners& q);
int candidateHeightSum(const QuadCorners& q);
// Its bounding box and the box inside all four corners.
Rect16 candidateBounds(const QuadCorners& q);
Rect16 candidateInnerBox(const QuadCorners& q);

}  // namespace qx
