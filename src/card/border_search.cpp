// The document border search: candidates from the border lines of a reduced copy,
// filtered by the portrait and by dense blocks of edges, refined with edge profiles and
// scaled back; the border is the smallest candidate of plausible proportions.
#include "card/border_search.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "base/log.h"
#include "card/quad_builder.h"
#include "card/rect_resample.h"
#include "card/search_matrix.h"
#include "base/memory.h"

namespace qx {
namespace {

// The search works on a copy of at most this many pixels on its longer side.
constexpr int kWorkingSide = 300;
// Candidates refined at most, and the length of the edge profiles.
constexpr int kMaxRefined = 30;
// Profiles and marks are indexed by working coordinates, which stay within 300, so this length
// also leaves room for the mark written at the end of a range.
constexpr int kProfileLength = 1000;
// Later refined candidates rank a little lower than earlier ones of the same area.
constexpr int kRefineRankStep = 150;
// Blobs denser than this (per cent of edge pixels) are dense blocks, not portraits.
constexpr int kDenseBlockDensity = 86;
// CRD_RefineCandidate tells a missing portrait by its left edge being kNotFound.
constexpr Rect16 kNoPhoto{kNotFound, kNotFound, kNotFound, kNotFound};

ImagePtr newImage(int width, int height, int kind, EngineContext* tag) {
    TMastImage* image = nullptr;
    if (!IMG_Create(&image, width, height, kind, 0, tag)) return nullptr;
    return ImagePtr(image);
}

// The reduced copies and edge counts of one search.
struct Workspace {
    ImagePtr gray;   // the reduced image in gray, smoothed
    ImagePtr edges;  // the detector's edge map
    // The cells hold 0 or 1 per pixel, addressed by row and then column. The integral has one more
    // row and column, so a box sum can take its bounds directly, even at the picture's edge.
    MatrixPtr edgeCells, integral;
    int width = 0, height = 0;
    int scaleFrom = 1, scaleTo = 1;  // full-image pixels = working pixels * from / to
};

int workingKind(const TMastImage& image) { return image.flags & kImageKindMask; }

// Reduces but never enlarges. A 600 by 400 picture gives a 300 by 200 copy with scaleFrom 600 and
// scaleTo 300; a picture of 300 or less keeps its size and the factors 1 and 1. An image that is
// neither colour nor gray leaves work.gray empty and fails.
bool prepareWorkspace(const TMastImage& image, Workspace& work) {
    const int longer = std::max(image.width, image.height);
    work.width = image.width;
    work.height = image.height;
    if (longer > kWorkingSide) {
        work.width = image.width * kWorkingSide / longer;
        work.height = image.height * kWorkingSide / longer;
        work.scaleFrom = longer;
        work.scaleTo = kWorkingSide;
    }
    ImagePtr scaled = newImage(work.width, work.height, workingKind(image), image.tag);
    work.edges = newImage(work.width, work.height, QX_IMAGE_GRAY, image.tag);
    if (!scaled || !work.edges) return false;
    const Rect16 whole{0, 0, image.width, image.height};
    if (!IMG_ScaleRectInto(&image, scaled.get(), whole)) return false;
    work.edgeCells = newMatrix(work.height, work.width);
    work.integral = newMatrix(work.height + 1, work.width + 1);
    if (!work.edgeCells || !work.integral) return false;
    if (IMG_IsColor(scaled.get()))
        work.gray.reset(IMG_ColorToGrayCopy(scaled.get()));
    else if (IMG_IsGray(scaled.get()))
        work.gray = std::move(scaled);
    if (!work.gray) return false;
    IMG_Smooth3x3(work.gray.get(), 1);
    return true;
}

// Needs the edge map filled by the detector. Turning edge pixels into ones makes each box sum of
// the integral a plain count of edge pixels.
void countEdges(Workspace& work) {
    for (int y = 0; y < work.height; ++y)
        for (int x = 0; x < work.width; ++x) work.edgeCells->at(y, x) = work.edges->rows[y][x] == kEdgeMapEdge ? 1 : 0;
    MAT_IntegralImage(*work.edgeCells, *work.integral);
}

// Edge pixels of the half-open box [left, right) x [top, bottom).
int edgesIn(const MatrixRecord& integral, int left, int top, int right, int bottom) {
    // The part above and to the left of the box is taken off twice, once with the rows above and
    // once with the columns before, so it is added back once.
    return integral.at(bottom, right) - integral.at(top, right) - integral.at(bottom, left) + integral.at(top, left);
}

// ---- the portrait and dense blocks --------------------------------------------------

struct PhotoChoice {
    Rect16 photo = kNoPhoto;  // the first blob slot: the portrait when one was chosen
    // Says that the detector gave blobs, not that one looked like a portrait. The photo then holds
    // the first blob, and the later steps that test this flag work with it even when photoChosen
    // is false.
    bool blobsExist = false;
    bool photoChosen = false;
    std::optional<Rect16> denseBlock;
};

int rectWidth(const Rect16& r) { return r.right - r.left; }
int rectHeight(const Rect16& r) { return r.bottom - r.top; }

// A blob of card-portrait proportions, clear of the picture's border, not so near both
// sides of the picture that it fills its middle, and not so large that it could be the
// card itself.
bool plausiblePortrait(const Rect16& b, int width, int height) {
    // The proportions run from 2:3 to 3:2, so 60 by 40 just passes (120 <= 120). A blob of equal
    // width and height meets neither branch below and is tested for shape, size and margin alone.
    const int w = rectWidth(b), h = rectHeight(b);
    const bool squareish = 2 * w <= 3 * h && 3 * w >= 2 * h && std::min(w, h) >= 25;
    const bool inside = b.left >= 2 && b.top >= 6 && b.right + 6 <= width && b.bottom + 6 <= height;
    if (!squareish || !inside) return false;
    if (w < h) {
        // Rejects when both side gaps are small. For a blob 60 wide in a picture of 240, a left
        // edge at 90 is under 1.6 widths (96) and a right edge at 150 is past 240 - 105 = 135, so
        // it is dropped.
        if (10 * b.left < 16 * w && b.right > width - 175 * w / 100) return false;
        if (3 * h > 2 * height || 5 * w > 2 * width) return false;
    } else if (w > h) {
        if (10 * b.top < 16 * h && b.bottom > height - 175 * h / 100) return false;
        if (3 * w > 2 * width || 5 * h > 2 * height) return false;
    }
    return true;
}

// Per cent of edge pixels in the blob without a sixth of its smaller side all round.
int coreDensity(const Rect16& b, const MatrixRecord& integral) {
    // Cuts the rim off so the blob's own outline does not raise the figure. A 60 by 90 blob loses
    // 10 on each side; 700 edge pixels in the remaining 40 by 70 give 25. An empty core gives 0,
    // which betterPortrait refuses.
    const int m = std::min(rectWidth(b), rectHeight(b)) / 6;
    const int left = b.left + m, top = b.top + m, right = b.right - m, bottom = b.bottom - m;
    const int area = (right - left) * (bottom - top);
    if (area <= 0) return 0;
    return 100 * edgesIn(integral, left, top, right, bottom) / area;
}

// The zeros let the first blob of acceptable density through, since none of the comparisons with
// the held portrait can then reject it.
struct BestPhoto {
    int area = 0, density = 0;
};

// A portrait of moderate density; a larger blob must not be much sparser, a smaller
// one not much denser, than the one held.
bool betterPortrait(const Rect16& b, int area, int density, const BestPhoto& best) {
    // Densities from 81 to 85 are neither portrait nor dense block, as the block limit starts at
    // 86.
    if (density < 15 || density > 80) return false;
    // A smaller blob takes over when it is at least twice as dense: against a held density of 20
    // it needs 40.
    if (best.area > area && 2 * best.density > density) return false;
    // A larger blob needs at least half the held density, but this counts only when that is above
    // 30: against 50 it needs 25, against 28 the general minimum of 15 is enough.
    if (best.area < area && 2 * density < best.density && best.density > 30) return false;
    if (best.density >= 26 && std::min(rectWidth(b), rectHeight(b)) < 35) return false;
    return true;
}

PhotoChoice choosePhoto(BlobList& blobs, const Workspace& work) {
    PhotoChoice choice;
    choice.blobsExist = blobs.count > 0;
    BestPhoto best;
    std::optional<Rect16> portrait;
    for (const Rect16& b : blobs) {
        if (!plausiblePortrait(b, work.width, work.height)) continue;
        const int area = rectWidth(b) * rectHeight(b);
        const int density = coreDensity(b, *work.integral);
        if (density >= kDenseBlockDensity) {
            // The area is compared with the portrait held at this moment, so the result depends on
            // the order of the blobs; among blocks that pass, the last one stays.
            if (area > best.area) choice.denseBlock = b;
            continue;
        }
        if (!betterPortrait(b, area, density, best)) continue;
        portrait = b;
        best = {area, density};
    }
    // Puts the portrait in the first slot of the caller's list, replacing the blob there. Without
    // a portrait that slot still holds the detector's first blob, and this becomes the photo.
    if (portrait) blobs[0] = *portrait;
    choice.photoChosen = portrait.has_value();
    if (choice.blobsExist) choice.photo = blobs[0];
    return choice;
}

// ---- candidates ---------------------------------------------------------------------

// The long detector segments, then the merged border lines, at most 200 in all.
std::vector<Segment> gatherLines(const SegmentList& segments, const SegmentList& horizontal,
                                 const SegmentList& vertical, int width, int height) {
    // A fifth of the shorter picture side, but at least 40: a 300 by 250 copy asks for more than
    // 50 pixels, a 300 by 200 one for more than 40.
    const int fifth = std::min(width / 5, height / 5);
    const int lim = fifth >= 40 ? fifth : 40;
    std::vector<Segment> lines;
    for (const Segment& s : segments)
        if ((std::abs(s.x1 - s.x0) > lim || std::abs(s.y1 - s.y0) > lim) && lines.size() < kMaxBorderLines)
            lines.push_back(s);
    // The merged lines get whatever room the detector segments left, so they are the ones dropped
    // when the limit is reached.
    for (const SegmentList* list : {&horizontal, &vertical})
        for (const Segment& s : *list)
            if (lines.size() < kMaxBorderLines) lines.push_back(s);
    return lines;
}

// Tests two opposite corners. With both set this means that r lies wholly in the box; otherwise
// one of the two corners inside is enough.
bool cornersInRect(const Rect16& box, const Rect16& r, bool both) {
    const bool first = GEO_PointInRect(box, r.left, r.top), second = GEO_PointInRect(box, r.right, r.bottom);
    return both ? first && second : first || second;
}

// Drops candidates too small for the picture and those over a dense block, and sets
// each one's photo flag.
CandidateList filterCandidates(const CandidateList& built, const PhotoChoice& photo, const Workspace& work) {
    // Multiplied in 64 bits against the picture. At 300 by 200 a candidate needs an area of 7500
    // when a portrait was chosen and 10000 when not.
    const long long factor = photo.photoChosen ? 8 : 6;
    const long long picture = static_cast<long long>(work.width) * work.height;
    CandidateList accepted;
    // Works on a copy, so the photo flag is set in the accepted list and the built list stays as
    // it was.
    for (BorderCandidate c : built) {
        if (accepted.full()) break;
        if (c.area * factor < picture) continue;
        const Rect16 box = candidateBounds(c);
        c.support = photo.blobsExist && cornersInRect(box, photo.photo, true) ? 1 : 0;
        if (photo.denseBlock && cornersInRect(box, *photo.denseBlock, false)) continue;
        accepted.add(c);
    }
    return accepted;
}

// The candidates to refine in ascending order of area: all of them, or the first 30
// built when there are more.
std::vector<int> refinementOrder(const CandidateList& accepted) {
    const int n = std::min(accepted.count, kMaxRefined);
    std::vector<int> keys(n), index(n);
    for (int i = 0; i < n; ++i) {
        keys[i] = accepted[i].area;
        index[i] = i;
    }
    // The sort moves index along with the keys, so index ends as the positions in accepted,
    // ordered by area.
    if (n >= 2) UTL_QuickSortInt(keys.data(), 0, n - 1, index.data());
    return index;
}

Rect16 clampedInnerBox(const QuadCorners& q, const Workspace& work) {
    const Rect16 inner = candidateInnerBox(q);
    // Keeps the box a pixel away from the picture's edge, because profilesOf reads one row above
    // and one column before it.
    auto clampX = [&](int v) { return static_cast<int16_t>(std::clamp(v, 1, work.width - 2)); };
    auto clampY = [&](int v) { return static_cast<int16_t>(std::clamp(v, 1, work.height - 2)); };
    return {clampX(inner.left), clampY(inner.top), clampX(inner.right), clampY(inner.bottom)};
}

struct EdgeProfiles {
    std::vector<int> rows = std::vector<int>(kProfileLength, 0);
    std::vector<int> cols = std::vector<int>(kProfileLength, 0);
};

// Edge pixels per row and per column of the inner box.
EdgeProfiles profilesOf(const Rect16& inner, const MatrixRecord& integral) {
    // Entry y counts the edge pixels of picture row y - 1, and entry x those of column x - 1.
    // Entries outside the box stay 0.
    EdgeProfiles p;
    for (int y = inner.top; y < inner.bottom; ++y)
        p.rows[y] = std::max(edgesIn(integral, inner.left - 1, y - 1, inner.right, y), 0);
    for (int x = inner.left; x < inner.right; ++x)
        p.cols[x] = edgesIn(integral, x - 1, inner.top, x, inner.bottom);
    return p;
}

// Zero has no sign here, so a square shape agrees with nothing and never rules a candidate out.
bool sameSign(int a, int b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }

// What refining one candidate decided.
enum class Refined { Next, Chosen };

// A candidate with few edge peaks inside is only kept by a portrait whose orientation
// matches the candidate's.
Refined judgeFewPeaks(BorderCandidate& c, const PhotoChoice& photo) {
    if (c.support == 0) {
        // Area 0 marks a candidate as dropped. It stays in the list, and CRD_GetFileBorder passes
        // over it.
        c.area = 0;
        return Refined::Next;
    }
    if (!photo.blobsExist) return Refined::Next;
    const int photoShape = rectHeight(photo.photo) - rectWidth(photo.photo);
    // Drops the candidate when portrait and candidate are both taller than wide or both wider than
    // tall. An upright 40 by 50 portrait keeps a candidate 160 wide and 100 high (10 against -60)
    // and drops one 100 wide and 160 high.
    if (sameSign(photoShape, (c.brY - c.trY) - (c.brX - c.blX))) c.area = 0;
    return Refined::Next;
}

// A portrait turned against the card rules the candidate out; an out-of-proportion
// inside gets its top and bottom from the portrait.
Refined judgeWithPhoto(BorderCandidate& c, const PhotoChoice& photo, const Rect16& tight, PeakCounts rows,
                       PeakCounts cols, const Workspace& work) {
    const Rect16& p = photo.photo;
    // The same rule as in judgeFewPeaks, here taken from the top and left sides: an upright
    // portrait goes with a candidate that is wider than tall.
    if (sameSign((c.trX - c.tlX) - (c.blY - c.tlY), rectWidth(p) - rectHeight(p))) {
        c.area = 0;
        return Refined::Next;
    }
    const int tw = rectWidth(tight), th = rectHeight(tight);
    // Between 1:2 and 2:1 the content looks like a card and ends the search.
    if (2 * tw >= th && tw <= 2 * th) return Refined::Chosen;
    // The new top and bottom need more peaks across the rows than across the columns and a
    // portrait higher than two fifths of the content. A portrait from y 60 to 120 then sets them
    // to 40 and 140, a third of its height beyond each end.
    if (rows.peaks <= cols.peaks || 5 * rectHeight(p) <= 2 * th) return Refined::Next;
    const int e = rectHeight(p) / 3;
    c.tlY = c.trY = std::max(p.top - e, 0);
    c.blY = c.brY = std::min(work.height, p.bottom + e);
    // A portrait wider than half the candidate's bottom side leaves too little room for the rest
    // of a card.
    if (2 * rectWidth(p) > c.brX - c.blX) c.area = 0;
    return Refined::Next;
}

Refined refineOne(BorderCandidate& c, int rank, const PhotoChoice& photo, const Workspace& work) {
    // The profiles run along rows and columns, so a tilted candidate is not refined. Its area is
    // cut instead, from 10000 to 6000, and this smaller figure is what CRD_GetFileBorder compares
    // later.
    if (CRD_IsQuadTilted(c)) {
        c.area = c.area * 3 / 5;
        return Refined::Next;
    }
    const Rect16 inner = clampedInnerBox(c, work);
    EdgeProfiles profiles = profilesOf(inner, *work.integral);
    std::vector<unsigned char> rowMarks(kProfileLength, 0), colMarks(kProfileLength, 0);
    // Runs before CRD_RefineCandidate and writes 10 into the last entry of the scanned range. That
    // is below the 16 which firstDenseLine looks for, so this entry is never taken as the edge of
    // the content.
    const PeakCounts rows = CRD_ProfilePeaks(profiles.rows.data(), inner.top + 1, inner.bottom - 1, rowMarks.data());
    const PeakCounts cols = CRD_ProfilePeaks(profiles.cols.data(), inner.left, inner.right, colMarks.data());
    const int maxPeaks = std::max(rows.peaks, cols.peaks);

    const BorderCandidate saved = c;
    Rect16 tight{};
    CRD_RefineCandidate(profiles.rows.data(), profiles.cols.data(), maxPeaks, cols.peaks, inner, tight,
                        photo.photo, c);
    c.area += rank * kRefineRankStep;
    // Restoring the copy also takes back the new area and the rank addition. The tight box and the
    // peak counts are kept and still decide below.
    if (!photo.blobsExist || CRD_IsQuadTilted(c)) c = saved;

    // Fewer than four peaks in both directions means little text inside. With four or more and no
    // portrait in the candidate, it is chosen at once.
    if (maxPeaks < 4) return judgeFewPeaks(c, photo);
    if (c.support == 1) return judgeWithPhoto(c, photo, tight, rows, cols, work);
    return Refined::Chosen;
}

CandidateList refineCandidates(const CandidateList& accepted, const PhotoChoice& photo, const Workspace& work) {
    CandidateList refined;
    // Added in ascending order of area, so the first candidate to be chosen is the smallest one
    // that qualifies.
    for (int i : refinementOrder(accepted)) refined.add(accepted[i]);
    // A candidate answered with Next stays in the list as changed, and all of them go back to the
    // caller if none is chosen. A chosen one is fitted to its portrait and becomes the sole entry.
    for (int k = 0; k < refined.count; ++k) {
        BorderCandidate& c = refined[k];
        if (refineOne(c, k, photo, work) == Refined::Next) continue;
        if (c.support == 1 && photo.blobsExist) CRD_FitCandidateToPhoto(work.gray.get(), photo.photo, c);
        // The copy is needed because c refers into the list that is cleared next.
        const BorderCandidate chosen = c;
        refined.clear();
        refined.add(chosen);
        break;
    }
    return refined;
}

// Multiplies in 64 bits before dividing, so neither precision nor range is lost: 150 with factors
// 600 and 300 gives 300.
int scaled(long long value, const Workspace& work) {
    return static_cast<int>(value * work.scaleFrom / work.scaleTo);
}

// Back to full-image pixels. The offset of 2 makes up for the smoothing frame.
void scaleBack(BorderCandidate& c, const Workspace& work) {
    c.tlX = scaled(c.tlX + 2, work);
    c.tlY = scaled(c.tlY + 2, work);
    c.trX = scaled(c.trX, work);
    c.trY = scaled(c.trY + 2, work);
    c.blX = scaled(c.blX + 2, work);
    c.blY = scaled(c.blY, work);
    c.brX = scaled(c.brX, work);
    c.brY = scaled(c.brY, work);
    // An area grows with the square of the scale, so the factor is applied twice: 6000 at 600 to
    // 300 becomes 12000 and then 24000.
    long long area = static_cast<long long>(c.area) * work.scaleFrom / work.scaleTo;
    area = area * work.scaleFrom / work.scaleTo;
    // Without a portrait inside, 24000 goes on as 6000. Such a candidate ranks as smaller in
    // CRD_GetFileBorder, but also has to reach the minimum area there with the reduced figure.
    if (c.support == 0) area /= 4;
    c.area = static_cast<int>(std::min<long long>(area, 0x7fffffff));
}

// Both sums are twice the mean side, so their ratio is that of the sides. It may run from 2:5 to
// 5:2: sums of 1000 and 400 pass, 1000 and 399 do not.
bool hasPlausibleProportions(const BorderCandidate& c) {
    const int w = candidateWidthSum(c), h = candidateHeightSum(c);
    return 5 * w >= 2 * h && 2 * w <= 5 * h;
}

// ---- refinement pieces ----------------------------------------------------------------

// The first index in (from, to) whose profile value reaches 16, scanning forward or
// backward; fallback when there is none.
int firstDenseLine(const int* profile, int from, int to, bool forward, int fallback) {
    // Both ends of the range are left out, so a dense value exactly at from or to is not reported.
    constexpr int kEdgeLine = 16;
    if (forward) {
        for (int i = from + 1; i < to; ++i)
            if (profile[i] >= kEdgeLine) return i;
    } else {
        for (int i = to - 1; i > from; --i)
            if (profile[i] >= kEdgeLine) return i;
    }
    return fallback;
}

// Brings directions into -90 to 89, so lines slightly above and below the horizontal get close
// values: 350 becomes 350 - 360 = -10, and 100 becomes -80.
int foldedAcrossHorizontal(int a) { return a >= 90 ? a - 180 * ((a + 90) / 180) : a; }

int topEdgeAngle(const QuadCorners& q) { return foldedAcrossHorizontal(GEO_VectorAngle(q.trX - q.tlX, q.trY - q.tlY)); }

struct Corners4 {
    GeoPoint tl, tr, bl, br;
};

Corners4 cornersOf(const QuadCorners& q) { return {{q.tlX, q.tlY}, {q.trX, q.trY}, {q.blX, q.blY}, {q.brX, q.brY}}; }

void setCorners(QuadCorners& q, const Corners4& c) {
    q.tlX = c.tl.x, q.tlY = c.tl.y, q.trX = c.tr.x, q.trY = c.tr.y;
    q.blX = c.bl.x, q.blY = c.bl.y, q.brX = c.br.x, q.brY = c.br.y;
}

Corners4 rotated(const Corners4& c, int angle, int a, int b) {
    return {GEO_RotatePoint(c.tl.x, c.tl.y, angle, a, b), GEO_RotatePoint(c.tr.x, c.tr.y, angle, a, b),
            GEO_RotatePoint(c.bl.x, c.bl.y, angle, a, b), GEO_RotatePoint(c.br.x, c.br.y, angle, a, b)};
}

// A quarter turn clockwise moves each corner one place on: the old bottom-left becomes
// the top-left. The turn back moves them one place back.
void turnQuarter(QuadCorners& q, int width, int height) {
    // The sizes passed are those of the picture before the turn. Renaming the corners afterwards
    // keeps tl the upper left one, which the edge comparisons rely on.
    const Corners4 r = rotated(cornersOf(q), 90, width, height);
    setCorners(q, {r.bl, r.tl, r.br, r.tr});
}

void turnBack(QuadCorners& q, int width, int height) {
    // The turned picture has its sides exchanged, so height comes first here. Swapping the two
    // would shift the corners in any picture that is not square.
    const Corners4 r = rotated(cornersOf(q), 270, height, width);
    setCorners(q, {r.tr, r.br, r.tl, r.bl});
}

}  // namespace

// Top plus bottom side, so twice the mean width. Multiplied by the height sum and divided by 4 it
// gives the area.
int candidateWidthSum(const QuadCorners& q) { return (q.trX - q.tlX) + (q.brX - q.blX); }
int candidateHeightSum(const QuadCorners& q) { return (q.blY + q.brY) - (q.tlY + q.trY); }

// The smallest upright box around the corners. With left corners at x 10 and 14 its left edge is
// 10, while candidateInnerBox takes 14 and so stays within all four sides.
Rect16 candidateBounds(const QuadCorners& q) {
    return {static_cast<int16_t>(std::min(q.tlX, q.blX)), static_cast<int16_t>(std::min(q.tlY, q.trY)),
            static_cast<int16_t>(std::max(q.trX, q.brX)), static_cast<int16_t>(std::max(q.blY, q.brY))};
}

Rect16 candidateInnerBox(const QuadCorners& q) {
    return {static_cast<int16_t>(std::max(q.tlX, q.blX)), static_cast<int16_t>(std::max(q.tlY, q.trY)),
            static_cast<int16_t>(std::min(q.trX, q.brX)), static_cast<int16_t>(std::min(q.blY, q.brY))};
}

// Picks the smallest candidate that was not dropped and has card-like proportions. On a return of
// 0 out is left untouched.
int CRD_GetFileBorder(const TMastImage* image, BorderCandidate* out) {
    if (!image || !out) return 0;
    CandidateList candidates;
    if (!CRD_FindBorderCandidates(image, candidates)) return 0;
    int best = 1000000000;
    const BorderCandidate* chosen = nullptr;
    for (const BorderCandidate& c : candidates) {
        if (c.area == 0 || c.area >= best || !hasPlausibleProportions(c)) continue;
        best = c.area;
        chosen = &c;
    }
    if (!chosen) return 0;
    // The candidate chosen must cover a tenth of the picture: 600000 for 3000 by 2000 pixels. It
    // is tested after the choice, so a too small winner gives 0 and no larger candidate takes its
    // place.
    if (10LL * chosen->area < static_cast<long long>(image->width) * image->height) return 0;
    *out = *chosen;
    return 1;
}

int CRD_FindBorderCandidates(const TMastImage* image, CandidateList& candidates) {
    candidates.clear();
    if (!image || !image->rows || IMG_IsPacked(image) || image->width < 1 || image->height < 1) return 0;
    Workspace work;
    if (!prepareWorkspace(*image, work)) return 0;

    SegmentList segments;
    BlobList blobs;
    // Fills the segments, the edge map and the blobs in one pass. The edge counts need the map,
    // and choosePhoto needs both the counts and the blobs, so these three steps must stay in this
    // order.
    if (!EDG_FindSegments(work.gray.get(), segments, work.edges.get(), blobs)) return 0;
    countEdges(work);
    const PhotoChoice photo = choosePhoto(blobs, work);

    SegmentList horizontal, vertical;
    GEO_FindCardLinesA(segments.begin(), segments.count, horizontal, vertical, work.width, work.height);
    const std::vector<Segment> lines = gatherLines(segments, horizontal, vertical, work.width, work.height);
    CandidateList built;
    CRD_BuildQuadCandidates(work.gray.get(), lines.data(), static_cast<int>(lines.size()), built);

    const CandidateList accepted = filterCandidates(built, photo, work);
    // A single tilted candidate skips refinement, which would just cut its area to three fifths.
    const bool loneTilted = accepted.count == 1 && CRD_IsQuadTilted(accepted[0]);
    candidates = loneTilted ? accepted : refineCandidates(accepted, photo, work);
    for (BorderCandidate& c : candidates) scaleBack(c, work);
    // Success means that the search ran; the list may still be empty.
    return 1;
}

// Walks the profile as valley, peak and fall. Peaks get the mark 255, the valleys around them 1.
// marks needs an entry at to as well, and the profile is changed. An empty range returns zero
// counts and touches neither.
PeakCounts CRD_ProfilePeaks(int* profile, int from, int to, unsigned char* marks) {
    PeakCounts counts{0, 0};
    if (to - 1 < from) return counts;
    // A low last value closes a peak that is still open at the end: even the lowest peak allowed,
    // 26, falls far enough, as 5 * 10 = 50 is below 2 * 26 = 52.
    profile[to - 1] = 10;
    struct Mark {
        int index, value;
    };
    Mark valley{from, 1}, peak{from, profile[from]};
    int globalMax = 0;
    for (int i = from + 1; i < to; ++i) {
        globalMax = std::max(globalMax, profile[i]);
        marks[i] = 0;
        // A peak must rise above 2.5 times its valley and then fall below two fifths of its
        // height. After a valley of 8, a peak of 30 counts (60 > 40) and is closed by 11 (55 <
        // 60), but not yet by 12.
        const bool standsOut = peak.value >= 26 && peak.index >= valley.index && 2 * peak.value > 5 * valley.value &&
                               5 * profile[i] < 2 * peak.value;
        if (standsOut) {
            marks[i] = 1;
            marks[valley.index] = 1;
            marks[peak.index] = 255;
            ++counts.peaks;
            ++counts.raw;
            valley = peak = {i, profile[i]};
            // The closing line is already the new valley and peak, so the scan goes on with the
            // line after it.
            if (++i >= to) break;
        }
        // A lower value restarts the peak as well, because a peak must come after its valley.
        if (profile[i] < valley.value)
            valley = peak = {i, profile[i]};
        else if (profile[i] > peak.value)
            peak = {i, profile[i]};
    }
    for (int i = from; i <= to; ++i) {
        // Takes away peaks below a third of the highest value: with a maximum of 90 a peak of 30
        // stays and one of 29 goes. counts.raw still includes it.
        if (marks[i] != 255 || profile[i] * 3 >= globalMax) continue;
        marks[i] = 0;
        --counts.peaks;
    }
    marks[from] = 1;
    marks[to] = 1;
    return counts;
}

// Finds the box of dense lines within inner, then pulls in candidate edges that lie far from it.
// The area is computed anew even when no edge moved.
void CRD_RefineCandidate(const int* rowProfile, const int* colProfile, int maxPeaks, int colPeaks,
                         const Rect16& inner, Rect16& tight, const Rect16& photo, BorderCandidate& c) {
    tight = inner;
    tight.top = static_cast<int16_t>(firstDenseLine(rowProfile, inner.top, inner.bottom, true, inner.top));
    tight.bottom = static_cast<int16_t>(firstDenseLine(rowProfile, inner.top, inner.bottom, false, inner.bottom));
    tight.left = static_cast<int16_t>(firstDenseLine(colProfile, inner.left, inner.right, true, inner.left));
    tight.right = static_cast<int16_t>(firstDenseLine(colProfile, inner.left, inner.right, false, inner.right));
    if (photo.left != kNotFound) {
        // An upright portrait may widen the content to the sides, any other one upwards and
        // downwards, so the portrait is not cut off in that direction.
        if (rectHeight(photo) > rectWidth(photo)) {
            tight.left = std::min(tight.left, photo.left);
            tight.right = std::max(tight.right, photo.right);
        } else {
            tight.top = std::min(tight.top, photo.top);
            tight.bottom = std::max(tight.bottom, photo.bottom);
        }
    }
    if (maxPeaks > 3) {
        const int th = rectHeight(tight), tw = rectWidth(tight);
        // maxPeaks above colPeaks means that the rows have more peaks, so top and bottom are
        // adjusted; on a tie the left and right sides are.
        if (maxPeaks > colPeaks) {
            // An edge moves when its gap is more than half the content's height. With the content
            // from 100 to 220 and the top at 20, 2 * 80 exceeds 120 and the top becomes 90, ten
            // pixels above the content.
            if (2 * (tight.top - c.tlY) > th) c.tlY = c.trY = std::max(tight.top - 10, 0);
            if (2 * (c.blY - tight.bottom) > th) c.blY = c.brY = std::min(tight.bottom + 10, static_cast<int>(inner.bottom));
        } else {
            if (2 * (tight.left - c.tlX) > tw) c.tlX = c.blX = std::max(tight.left - 10, 0);
            if (2 * (c.trX - tight.right) > tw) c.trX = c.brX = std::min(tight.right + 10, static_cast<int>(inner.right));
        }
    }
    c.area = candidateHeightSum(c) * candidateWidthSum(c) / 4;
}

int CRD_IsQuadTilted(const QuadCorners& q) {
    const int top = foldedAcrossHorizontal(GEO_VectorAngle(q.trX - q.tlX, q.trY - q.tlY));
    const int bottom = foldedAcrossHorizontal(GEO_VectorAngle(q.brX - q.blX, q.brY - q.blY));
    // Modulo 180 makes the direction of the side's end points irrelevant, and an upright side
    // comes out near 90.
    const int left = GEO_VectorAngle(q.blX - q.tlX, q.blY - q.tlY) % 180;
    const int right = GEO_VectorAngle(q.brX - q.trX, q.brY - q.trY) % 180;
    // Clearly tilted when top and bottom both lean more than 10 degrees.
    if (std::min(std::abs(bottom), std::abs(top)) > 10) return 1;
    // A smaller lean counts when the whole shape is turned: opposite sides nearly parallel and the
    // left side off the vertical too. Top 8, bottom 9, left 98 and right 97 is tilted; with left
    // and right at 92 it is not.
    return std::abs(top - bottom) < 8 && std::abs(left - right) < 8 && std::abs(top) >= 7 && std::abs(left - 90) > 6;
}

// Moves the top and bottom corners so that the portrait fits inside the candidate. The image is
// used for its size alone, which the quarter turns need.
void CRD_FitCandidateToPhoto(const TMastImage* image, const Rect16& photoIn, BorderCandidate& c) {
    if (!image) return;
    const int width = image->width, height = image->height;
    Rect16 photo = photoIn;
    // A portrait lying on its side in an upright candidate is turned along with it, so the rules
    // below deal with one orientation. The turn is undone at the end.
    const bool turned = rectWidth(photo) > rectHeight(photo) && c.blY - c.tlY > c.trX - c.tlX;
    if (turned) {
        photo = GEO_RotateRect(photo, 90, width, height);
        turnQuarter(c, width, height);
    }
    // When the portrait is not at least 3 pixels inside both edges, top and bottom are made level
    // at their outermost corners. The top angle taken afterwards is then 0.
    if (!(photo.top >= std::max(c.tlY, c.trY) + 3 && photo.bottom <= std::min(c.blY, c.brY) - 3)) {
        c.tlY = c.trY = std::min(c.tlY, c.trY);
        c.blY = c.brY = std::max(c.blY, c.brY);
    }
    const int a = topEdgeAngle(c);
    const int photoHeight = rectHeight(photo);
    // Compares the portrait's left edge with the middle between the bottom-left and top-right
    // corners, to tell a portrait on the left from one on the right.
    if (2 * photo.left <= c.blX + c.trX) {
        const bool tall = photoHeight > rectWidth(photo);
        // Acts when the top-left corner lies between the portrait's top and bottom, that is, when
        // the edge cuts through it. The corner goes 10 pixels above the portrait, or to the
        // top-right corner's height if that is higher.
        if (tall && 3 * (photo.top - c.tlY) < c.blY - photo.bottom && photo.top < c.tlY && c.tlY < photo.bottom)
            c.tlY = std::min(photo.top - 10, c.trY);
    } else {
        // For a portrait 60 high with a gap of 15 below it (45 < 60) and a right side of 140 (300
        // > 280), the bottom edge is lowered by 6 pixels.
        if (c.brY > photo.bottom && 3 * (c.brY - photo.bottom) < photoHeight && 5 * photoHeight > 2 * (c.brY - c.trY)) {
            c.blY += 6;
            c.brY += 6;
        }
        if (c.tlY < photo.top || c.trY < photo.top) {
            // The margin above the portrait grows with its size: 20 pixels for a height of 100,
            // and 15 for any height under 80. It is used when the top edge leans more than 4
            // degrees.
            const int d = photoHeight >= 80 ? photoHeight / 5 : 15;
            if (a > 4) c.tlY = c.trY = photo.top - d;
        }
    }
    if (turned) turnBack(c, width, height);
}

}  // namespace qx
