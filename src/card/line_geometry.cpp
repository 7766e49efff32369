// Integer geometry of segments and the merge of edge segments into border lines.
#include "card/line_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "base/memory.h"

namespace qx {
namespace {

// atan(k / 64) in whole degrees, rounded, for k = 0..64.
constexpr std::array<int, 65> kAtanDegrees = {
    0,  1,  2,  3,  4,  4,  5,  6,  7,  8,  9,  10, 11, 11, 12, 13, 14, 15, 16, 17, 17, 18,
    19, 20, 21, 21, 22, 23, 24, 24, 25, 26, 27, 27, 28, 29, 29, 30, 31, 31, 32, 33, 33, 34,
    35, 35, 36, 36, 37, 37, 38, 39, 39, 40, 40, 41, 41, 42, 42, 43, 43, 44, 44, 45, 45};

GeoPoint firstEnd(const Segment& s) { return {s.x0, s.y0}; }
GeoPoint secondEnd(const Segment& s) { return {s.x1, s.y1}; }
int directionOf(const Segment& s) { return GEO_VectorAngle(s.x1 - s.x0, s.y1 - s.y0); }

// ---- pair tests ------------------------------------------------------------------

// How a pair test folds the two directions before comparing them.
enum class Fold {
    AcrossHorizontal,  // -90..89: a line and its reverse agree near 0 degrees
    HalfTurn,          // 0..179
    None               // 0..359, compared with a wrap at 360
};

int folded(int angle, Fold fold) {
    if (fold == Fold::AcrossHorizontal && angle >= 90) return angle - 180 * ((angle + 90) / 180);
    if (fold == Fold::HalfTurn && angle >= 180) return angle % 180;
    return angle;
}

bool directionsAgree(const Segment& a, const Segment& b, Fold fold) {
    const int da = folded(directionOf(a), fold);
    const int db = folded(directionOf(b), fold);
    const int difference = std::abs(da - db);
    if (fold == Fold::None) return difference < 4 || difference >= 357;
    return difference < 10;
}

// Both ends of b lie within tolerance of the line through a, measured across it.
bool endsNearLine(const Segment& a, const Segment& b, bool horizontal, int tolerance) {
    if (horizontal)
        return std::abs(GEO_LineYAtX(firstEnd(a), secondEnd(a), b.x0) - b.y0) < tolerance &&
               std::abs(GEO_LineYAtX(firstEnd(a), secondEnd(a), b.x1) - b.y1) < tolerance;
    return std::abs(GEO_LineXAtY(firstEnd(a), secondEnd(a), b.y0) - b.x0) < tolerance &&
           std::abs(GEO_LineXAtY(firstEnd(a), secondEnd(a), b.y1) - b.x1) < tolerance;
}

struct PairRule {
    bool (*gapTooWide)(const Segment& a, const Segment& b);
    Fold fold;
    bool horizontal;
    int (*tolerance)(const Segment& b);
};

int looseTolerance(const Segment&) { return 15; }
int strictTolerance(const Segment&) { return 4; }
int aboveTolerance(const Segment& b) { return std::min(std::abs(b.y1 - b.y0) / 2, 15); }

bool continues(const Segment& a, const Segment& b, const PairRule& rule) {
    if (rule.gapTooWide(a, b)) return false;
    if (!directionsAgree(a, b, rule.fold)) return false;
    return endsNearLine(a, b, rule.horizontal, rule.tolerance(b));
}

// The loose gaps grow with the length of the joining piece.
bool wideGapLeft(const Segment& a, const Segment& b) {
    return a.x0 > b.x1 && 18 * (a.x0 - b.x1) > 25 * std::abs(b.x1 - b.x0);
}
bool wideGapRight(const Segment& a, const Segment& b) {
    return b.x0 > a.x1 && 3 * (b.x0 - a.x1) > 4 * std::abs(b.x1 - b.x0);
}
bool wideGapBelow(const Segment& a, const Segment& b) {
    return b.y0 > a.y1 && 2 * (b.y0 - a.y1) > 3 * std::abs(b.y1 - b.y0);
}
bool wideGapAbove(const Segment& a, const Segment& b) {
    return b.y1 < a.y0 && 2 * (a.y0 - b.y1) > 3 * std::abs(b.y1 - b.y0);
}
// The strict gaps are a fixed 30 pixels.
constexpr int kStrictGap = 30;
bool strictGapLeft(const Segment& a, const Segment& b) { return a.x0 > b.x1 && a.x0 - b.x1 > kStrictGap; }
bool strictGapRight(const Segment& a, const Segment& b) { return b.x0 > a.x1 && b.x0 - a.x1 > kStrictGap; }
bool strictGapBelow(const Segment& a, const Segment& b) { return b.y0 > a.y1 && b.y0 - a.y1 > kStrictGap; }
bool strictGapAbove(const Segment& a, const Segment& b) { return b.y1 < a.y0 && a.y0 - b.y1 > kStrictGap; }

constexpr PairRule kLeft{wideGapLeft, Fold::AcrossHorizontal, true, looseTolerance};
constexpr PairRule kRight{wideGapRight, Fold::AcrossHorizontal, true, looseTolerance};
constexpr PairRule kBelow{wideGapBelow, Fold::AcrossHorizontal, false, looseTolerance};
constexpr PairRule kAbove{wideGapAbove, Fold::HalfTurn, false, aboveTolerance};
constexpr PairRule kLeftStrict{strictGapLeft, Fold::None, true, strictTolerance};
constexpr PairRule kRightStrict{strictGapRight, Fold::None, true, strictTolerance};
constexpr PairRule kBelowStrict{strictGapBelow, Fold::None, false, strictTolerance};
constexpr PairRule kAboveStrict{strictGapAbove, Fold::None, false, strictTolerance};

// ---- line records ----------------------------------------------------------------

// A line record is a row of the record matrix: the ends, the length and the used flag.
enum RecordCell { kX0, kY0, kX1, kY1, kLength, kUsed, kRecordCells = 8 };

enum class Axis { Horizontal, Vertical };

// Within 30 degrees of the horizontal, or within 29 degrees of the vertical; other
// directions belong to neither.
std::optional<Axis> axisOf(int angle) {
    if (angle < 30 || angle > 330) return Axis::Horizontal;
    if ((angle >= 61 && angle < 120) || (angle >= 241 && angle <= 299)) return Axis::Vertical;
    return std::nullopt;
}

// The record store of one orientation.
struct Records {
    int** rows = nullptr;
    int count = 0;
};

int along0(const int* r, Axis axis) { return axis == Axis::Horizontal ? r[kX0] : r[kY0]; }
int along1(const int* r, Axis axis) { return axis == Axis::Horizontal ? r[kX1] : r[kY1]; }
Segment segmentOf(const int* r) { return {r[kX0], r[kY0], r[kX1], r[kY1]}; }

void storeRecord(Records& records, const Segment& s, Axis axis) {
    if (records.count >= kMaxBorderLines) return;
    Segment ordered = s;
    const bool reversed = axis == Axis::Horizontal ? s.x0 > s.x1 : s.y0 > s.y1;
    if (reversed) ordered = {s.x1, s.y1, s.x0, s.y0};
    int* r = records.rows[records.count++];
    r[kX0] = ordered.x0;
    r[kY0] = ordered.y0;
    r[kX1] = ordered.x1;
    r[kY1] = ordered.y1;
    r[kLength] = GEO_PointDistance(ordered.x0, ordered.y0, ordered.x1, ordered.y1);
    r[kUsed] = 0;
}

void GEO_ClassifySegments(const Segment* segments, int count, Records& horizontal, Records& vertical) {
    for (int i = 0; i < count; ++i) {
        const Segment& s = segments[i];
        const std::optional<Axis> axis = axisOf(directionOf(s));
        if (!axis) continue;
        storeRecord(*axis == Axis::Horizontal ? horizontal : vertical, s, *axis);
    }
}

// Indices of the records in ascending order of one key.
std::vector<int> sortedIndex(const Records& records, int (*key)(const int*, Axis), Axis axis) {
    std::vector<int> keys(records.count), index(records.count);
    for (int i = 0; i < records.count; ++i) {
        keys[i] = key(records.rows[i], axis);
        index[i] = i;
    }
    if (records.count > 1) UTL_QuickSortInt(keys.data(), 0, records.count - 1, index.data());
    return index;
}

int lengthKey(const int* r, Axis) { return r[kLength]; }

// ---- merge -----------------------------------------------------------------------

// What sets the members of the merge apart.
struct MergeMember {
    PairRule extendsBack;     // left, or above
    PairRule extendsForward;  // right, or below
    bool stopAtShortSeed;     // seeds shorter than kShortSeed end the merge
    bool marksMembers;        // joined records are used up when the line is stored
    bool needsJoin;           // a line of the seed alone is not stored
    bool releasesFailedSeed;  // a seed that gives no line may join a later line
    bool edgeLinesKeepSpan;   // a line along the image edge does not raise the longest span
    bool unstoredRaisesSpan;  // a seed that gives no line still raises the longest span
    bool wholeRecordByLength; // a record beyond the end adds its length, not its extent
};

constexpr int kShortSeed = 15;

constexpr MergeMember kMemberAH{kLeft, kRight, true, true, false, false, true, false, false};
constexpr MergeMember kMemberAV{kAbove, kBelow, false, false, false, false, false, false, false};
constexpr MergeMember kMemberBH{kLeftStrict, kRightStrict, true, true, true, true, true, true, true};
constexpr MergeMember kMemberBV{kAboveStrict, kBelowStrict, false, false, true, false, false, true, false};

struct MergeOrder {
    std::vector<int> byStart, byEnd, byLength;
};

// A line taking shape around one seed.
struct MergedLine {
    GeoPoint back;     // left or top end
    GeoPoint forward;  // right or bottom end
    int total = 0;     // the length of the seed and of what joined it
    std::vector<int> members;
};

int wholeLength(const int* r, Axis axis, const MergeMember& member) {
    return member.wholeRecordByLength ? r[kLength] : std::abs(along1(r, axis) - along0(r, axis));
}

int alongOf(GeoPoint p, Axis axis) { return axis == Axis::Horizontal ? p.x : p.y; }

// Records starting at or before the seed, nearest first, that continue the line back.
// A record reaching past both ends of the seed may join on both sides: each side adds
// only its own part beyond the end.
void extendBack(const Records& records, const MergeOrder& order, int seed, Axis axis,
                const MergeMember& member, MergedLine& line) {
    const int* s = records.rows[seed];
    for (int k = static_cast<int>(order.byStart.size()) - 1; k >= 0; --k) {
        const int i = order.byStart[k];
        const int* r = records.rows[i];
        if (along0(r, axis) > along0(s, axis) || r[kUsed]) continue;
        const Segment a{line.back.x, line.back.y, s[kX1], s[kY1]};
        if (!continues(a, segmentOf(r), member.extendsBack)) continue;
        const int end = alongOf(line.back, axis);
        line.total += along1(r, axis) > end ? std::abs(along0(r, axis) - end) : wholeLength(r, axis, member);
        line.back = {r[kX0], r[kY0]};
        line.members.push_back(i);
    }
}

// Records ending beyond the seed, nearest first, that continue the line forward.
void extendForward(const Records& records, const MergeOrder& order, int seed, Axis axis,
                   const MergeMember& member, MergedLine& line) {
    const int* s = records.rows[seed];
    for (int i : order.byEnd) {
        const int* r = records.rows[i];
        if (along1(r, axis) <= along1(s, axis) || r[kUsed]) continue;
        const Segment a{s[kX0], s[kY0], line.forward.x, line.forward.y};
        if (!continues(a, segmentOf(r), member.extendsForward)) continue;
        const int end = alongOf(line.forward, axis);
        line.total += along0(r, axis) < end ? std::abs(along1(r, axis) - end) : wholeLength(r, axis, member);
        line.forward = {r[kX1], r[kY1]};
        line.members.push_back(i);
    }
}

// The merged line between its two ends, laid on the seed's own line.
Segment onSeedLine(const int* s, const MergedLine& line, Axis axis) {
    const GeoPoint p{s[kX0], s[kY0]}, q{s[kX1], s[kY1]};
    if (axis == Axis::Horizontal)
        return {line.back.x, GEO_LineYAtX(p, q, line.back.x), line.forward.x, GEO_LineYAtX(p, q, line.forward.x)};
    return {GEO_LineXAtY(p, q, line.back.y), line.back.y, GEO_LineXAtY(p, q, line.forward.y), line.forward.y};
}

// A horizontal line within 5 pixels of the top or bottom edge is the image's own border.
bool awayFromEdge(const Segment& line, int height) {
    const bool belowTop = line.y0 >= 6 || line.y1 >= 6;
    const bool aboveBottom = line.y0 < height - 5 || line.y1 < height - 5;
    return belowTop && aboveBottom;
}

struct StoredLine {
    Segment line;
    int span;
};

void mergeRecords(Records& records, Axis axis, const MergeMember& member, int width, int height,
                  SegmentList& out) {
    MergeOrder order{sortedIndex(records, along0, axis), sortedIndex(records, along1, axis),
                     sortedIndex(records, lengthKey, axis)};
    const int minTotal = axis == Axis::Horizontal ? width / 5 : height / 5;
    std::vector<StoredLine> stored;
    int maxSpan = 0;
    for (int k = records.count - 1; k >= 0; --k) {
        const int seed = order.byLength[k];
        int* s = records.rows[seed];
        if (member.stopAtShortSeed && s[kLength] < kShortSeed) break;
        if (s[kUsed]) continue;
        MergedLine line;
        line.back = {s[kX0], s[kY0]};
        line.forward = {s[kX1], s[kY1]};
        line.total = s[kLength];
        s[kUsed] = 1;
        extendBack(records, order, seed, axis, member, line);
        extendForward(records, order, seed, axis, member, line);

        const Segment merged = onSeedLine(s, line, axis);
        const int span = std::abs(alongOf(line.forward, axis) - alongOf(line.back, axis));
        const bool joined = !line.members.empty();
        const bool keep = line.total > minTotal && 2 * line.total > span && (joined || !member.needsJoin);
        const bool raisesSpan = !member.edgeLinesKeepSpan || awayFromEdge(merged, height);
        if ((keep || member.unstoredRaisesSpan) && raisesSpan) maxSpan = std::max(maxSpan, span);
        if (!keep) {
            if (member.releasesFailedSeed) s[kUsed] = 0;
            continue;
        }
        if (member.marksMembers)
            for (int i : line.members) records.rows[i][kUsed] = 1;
        stored.push_back({merged, span});
    }
    const bool loneShortVertical = &member == &kMemberAV && stored.size() == 1 && 2 * maxSpan < height;
    if (loneShortVertical) return;
    for (const StoredLine& line : stored)
        if (3 * line.span > maxSpan) out.add(line.line);
}

// The record matrices of both orientations, freed with the object.
struct RecordStore {
    Records horizontal, vertical;
    RecordStore() {
        horizontal.rows = UTL_AllocIntMatrix(kRecordCells, kMaxBorderLines, 0);
        vertical.rows = UTL_AllocIntMatrix(kRecordCells, kMaxBorderLines, 0);
    }
    ~RecordStore() {
        UTL_FreeIntMatrix(horizontal.rows, kRecordCells, kMaxBorderLines);
        UTL_FreeIntMatrix(vertical.rows, kRecordCells, kMaxBorderLines);
    }
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;
    bool ready() const { return horizontal.rows && vertical.rows; }
};

// The four members of the merge, each one orientation of one finder.
void GEO_MergeLinesAH(Records& r, int width, int height, SegmentList& out) {
    mergeRecords(r, Axis::Horizontal, kMemberAH, width, height, out);
}
void GEO_MergeLinesAV(Records& r, int width, int height, SegmentList& out) {
    mergeRecords(r, Axis::Vertical, kMemberAV, width, height, out);
}
void GEO_MergeLinesBH(Records& r, int width, int height, SegmentList& out) {
    mergeRecords(r, Axis::Horizontal, kMemberBH, width, height, out);
}
void GEO_MergeLinesBV(Records& r, int width, int height, SegmentList& out) {
    mergeRecords(r, Axis::Vertical, kMemberBV, width, height, out);
}

using MergeLines = void (*)(Records&, int, int, SegmentList&);

bool findCardLines(const Segment* segments, int count, SegmentList& horizontal, SegmentList& vertical,
                   int width, int height, MergeLines mergeH, MergeLines mergeV) {
    horizontal.clear();
    vertical.clear();
    RecordStore store;
    if (!store.ready()) return false;
    if (segments) GEO_ClassifySegments(segments, count, store.horizontal, store.vertical);
    mergeH(store.horizontal, width, height, horizontal);
    mergeV(store.vertical, width, height, vertical);
    return true;
}

}  // namespace

int GEO_VectorAngle(int dx, int dy) {
    if (dy == 0) return dx >= 1 ? 0 : 180;
    const int ax = std::abs(dx), ay = std::abs(dy);
    int a = ax >= ay ? kAtanDegrees[64 * ay / ax] : 90 - kAtanDegrees[64 * ax / ay];
    if (dx < 0) a = 180 - a;
    if (dy < 0) a = -a;
    if (a < 0) a += 360;
    return a;
}

int GEO_PointDistance(int x0, int y0, int x1, int y1) {
    const double dx = x1 - x0, dy = y1 - y0;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}

int GEO_PointLineDistance(GeoPoint p, GeoPoint q, GeoPoint r) {
    const int length = GEO_PointDistance(p.x, p.y, q.x, q.y);
    if (length == 0) return kNotOnLine;
    const long long cross = static_cast<long long>(p.x - q.x) * r.y - static_cast<long long>(p.x) * q.y +
                            static_cast<long long>(q.x) * p.y + static_cast<long long>(r.x) * (q.y - p.y);
    return static_cast<int>(std::llabs(cross) / length);
}

int GEO_LineXAtY(GeoPoint p, GeoPoint q, int y) {
    if (p.y == q.y) return kNotOnLine;
    if (p.x == q.x) return p.x;
    const int t = (p.y - q.y) * p.x / (p.x - q.x);
    return (t - p.y + y) * (q.x - p.x) / (q.y - p.y);
}

int GEO_LineYAtX(GeoPoint p, GeoPoint q, int x) {
    if (p.x == q.x) return kNotOnLine;
    return (q.y - p.y) * x / (q.x - p.x) - (p.y - q.y) * p.x / (p.x - q.x) + p.y;
}

bool GEO_LineIntersection(const Segment& a, const Segment& b, GeoPoint& point) {
    if (a.x0 == a.x1) {
        point = {a.x0, GEO_LineYAtX(firstEnd(b), secondEnd(b), a.x0)};
        return point.y != kNotOnLine;
    }
    if (b.x0 == b.x1) {
        point = {b.x0, GEO_LineYAtX(firstEnd(a), secondEnd(a), b.x0)};
        return true;
    }
    if (a.y0 == a.y1) {
        point = {GEO_LineXAtY(firstEnd(b), secondEnd(b), a.y0), a.y0};
        return point.x != kNotOnLine;
    }
    if (b.y0 == b.y1) {
        point = {GEO_LineXAtY(firstEnd(a), secondEnd(a), b.y0), b.y0};
        return true;
    }
    const double m1 = static_cast<double>(a.y0 - a.y1) / (a.x0 - a.x1);
    const double m2 = static_cast<double>(b.y0 - b.y1) / (b.x0 - b.x1);
    // Parallel lines have no crossing; nearly parallel ones cross beyond any image.
    constexpr double kFarOut = 1e9;
    const double x = (a.x0 * m1 - b.x0 * m2 + b.y0 - a.y0) / (m1 - m2);
    const double y = (x - a.x0) * m1 + a.y0;
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kFarOut || std::fabs(y) > kFarOut) {
        point = {kNotOnLine, kNotOnLine};
        return false;
    }
    point = {static_cast<int>(x), static_cast<int>(y)};
    return true;
}

int GEO_ContinuesLeft(const Segment& a, const Segment& b) { return continues(a, b, kLeft); }
int GEO_ContinuesRight(const Segment& a, const Segment& b) { return continues(a, b, kRight); }
int GEO_ContinuesBelow(const Segment& a, const Segment& b) { return continues(a, b, kBelow); }
int GEO_ContinuesAbove(const Segment& a, const Segment& b) { return continues(a, b, kAbove); }
int GEO_ContinuesLeftStrict(const Segment& a, const Segment& b) { return continues(a, b, kLeftStrict); }
int GEO_ContinuesRightStrict(const Segment& a, const Segment& b) { return continues(a, b, kRightStrict); }
int GEO_ContinuesBelowStrict(const Segment& a, const Segment& b) { return continues(a, b, kBelowStrict); }
int GEO_ContinuesAboveStrict(const Segment& a, const Segment& b) { return continues(a, b, kAboveStrict); }

void GEO_FindCardLinesA(const Segment* segments, int count, SegmentList& horizontal, SegmentList& vertical,
                        int width, int height) {
    findCardLines(segments, count, horizontal, vertical, width, height, GEO_MergeLinesAH, GEO_MergeLinesAV);
}

bool GEO_FindCardLinesB(const Segment* segments, int count, SegmentList& horizontal, SegmentList& vertical,
                        int width, int height) {
    return findCardLines(segments, count, horizontal, vertical, width, height, GEO_MergeLinesBH, GEO_MergeLinesBV);
}

void UTL_SwapInt(int* a, int* b) {
    const int t = *a;
    *a = *b;
    *b = t;
}

void UTL_QuickSortInt(int* keys, int first, int last, int* companion) {
    while (first < last) {
        const int pivot = keys[first];
        int i = first, j = last;
        while (i < j) {
            while (i < j && keys[j] >= pivot) --j;
            UTL_SwapInt(&keys[i], &keys[j]);
            UTL_SwapInt(&companion[i], &companion[j]);
            while (i < j && keys[i] <= pivot) ++i;
            UTL_SwapInt(&keys[j], &keys[i]);
            UTL_SwapInt(&companion[j], &companion[i]);
        }
        UTL_QuickSortInt(keys, first, i - 1, companion);
        first = i + 1;
    }
}

int** UTL_AllocIntMatrix(int columns, int rows, int fill) {
    if (rows < 1 || columns < 1) return nullptr;
    int** matrix = MEM_New<int*>(rows);
    if (!matrix) return nullptr;
    for (int r = 0; r < rows; ++r) {
        matrix[r] = MEM_New<int>(columns);
        if (!matrix[r]) {
            UTL_FreeIntMatrix(matrix, columns, r);
            return nullptr;
        }
        if (fill >= 0) std::memset(matrix[r], fill & 0xff, sizeof(int) * static_cast<size_t>(columns));
    }
    return matrix;
}

void UTL_FreeIntMatrix(int** matrix, int /*columns*/, int rows) {
    if (!matrix) return;
    for (int r = 0; r < rows; ++r) MEM_Free(matrix[r]);
    MEM_Free(matrix);
}

int GEO_PointInRect(const Rect16& rect, int x, int y) {
    return rect.left <= x && x <= rect.right && rect.top <= y && y <= rect.bottom;
}

GeoPoint GEO_RotatePoint(int x, int y, int angle, int a, int b) {
    switch (angle) {
        case 90: return {b - y, x};
        case 180: return {a - x, b - y};
        case 270: return {y, a - x};
        default: return {x, y};
    }
}

Rect16 GEO_RotateRect(const Rect16& rect, int angle, int a, int b) {
    const GeoPoint p = GEO_RotatePoint(rect.left, rect.top, angle, a, b);
    const GeoPoint q = GEO_RotatePoint(rect.right, rect.bottom, angle, a, b);
    return {static_cast<int16_t>(std::min(p.x, q.x)), static_cast<int16_t>(std::min(p.y, q.y)),
            static_cast<int16_t>(std::max(p.x, q.x)), static_cast<int16_t>(std::max(p.y, q.y))};
}

Segment GEO_RotateSegment(const Segment& segment, int angle, int a, int b) {
    const GeoPoint p = GEO_RotatePoint(segment.x0, segment.y0, angle, a, b);
    const GeoPoint q = GEO_RotatePoint(segment.x1, segment.y1, angle, a, b);
    const bool alongX = std::abs(q.x - p.x) >= std::abs(q.y - p.y);
    const bool reversed = alongX ? p.x > q.x : p.y > q.y;
    return reversed ? Segment{q.x, q.y, p.x, p.y} : Segment{p.x, p.y, q.x, q.y};
}

}  // namespace qx
