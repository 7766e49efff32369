// Blob lists. Boxes in the list are inclusive rows and columns; the tests that measure a
// node use right - left and bottom - top as its width and height.
#include "image/blob_regions.h"

#include <algorithm>
#include <cstdlib>

#include "base/memory.h"

namespace qx {
namespace {

// A pixel of this value is a candidate that no blob has taken yet.
constexpr unsigned char kCandidate = 255;
// Blobs with fewer pixels are specks whatever their box.
constexpr int kMinBlobPixels = 70;
// A blob keeps at least this many pixels from two opposite borders to count as text.
constexpr int kBorderClearance = 15;
// Nodes of equal rows or columns differ by less than this.
constexpr int kEqualEdge = 3;

// ---- growing -------------------------------------------------------------------

struct Box {
    // The order of the fields matters: floodFrom and excludedRows fill them by position, and
    // excludedRows leaves both columns 0 because only its rows are read.
    int top, bottom, left, right;
};

// Here pixels is also the number of valid entries in both queues, which countRejected walks again.
struct Grown {
    Box box;
    int pixels;
};

// Breadth-first over the 8 neighbours; the queue lies in the work area behind the
// column counts.
Grown floodFrom(int row, int col, unsigned char* buffer, int* rowQueue, int* colQueue, int h, int w, int label) {
    static constexpr int kSteps[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
    Grown g{{row, row, col, col}, 0};
    // A pixel is relabelled the moment it is queued, so it enters the queue once and width *
    // height entries are enough. This needs a label whose low byte is not 255, or the pixel would
    // stay a candidate.
    buffer[static_cast<long>(row) * w + col] = static_cast<unsigned char>(label);
    rowQueue[0] = row;
    colQueue[0] = col;
    int tail = 1;
    for (int next = 0; next < tail; ++next) {
        const int r = rowQueue[next], c = colQueue[next];
        for (const auto& s : kSteps) {
            const int nr = r + s[0], nc = c + s[1];
            if (nr < 0 || nc < 0 || nr >= h || nc >= w) continue;
            unsigned char& p = buffer[static_cast<long>(nr) * w + nc];
            if (p != kCandidate) continue;
            p = static_cast<unsigned char>(label);
            rowQueue[tail] = nr;
            colQueue[tail] = nc;
            ++tail;
            g.box = {std::min(g.box.top, nr), std::max(g.box.bottom, nr), std::min(g.box.left, nc),
                     std::max(g.box.right, nc)};
        }
    }
    g.pixels = tail;
    return g;
}

int classify(const Grown& g, int h, int w) {
    const Box& b = g.box;
    const int bh = b.bottom - b.top + 1, bw = b.right - b.left + 1;
    const long area = static_cast<long>(bh) * bw;
    // The size unit: a 640 x 480 buffer gives max(480 / 64, 640 / 64) = max(7, 10) = 10. A box 7
    // rows high and 40 wide is then a thin piece, one 6 rows high a speck.
    const int s = std::max(h / 64, w / 64);
    if (bh < s || bw < s) {
        const bool thin = 4 * area > static_cast<long>(s) * s && bh - 1 > s / 2 && bw - 1 > s / 2;
        return thin ? kBlobThinPiece : kBlobSpeck;
    }
    // Whole percent, rounded down: in a 40 x 50 box 139 pixels give 6 and fail, 140 give 7 and
    // pass. The box holds at least the seed, so area is never 0.
    if (g.pixels * 100L / area < 7 || g.pixels <= kMinBlobPixels) return kBlobSpeck;
    const bool touchesBorder = b.top < s || h - b.bottom <= s || b.left < s || w - b.right - 1 < s;
    if (bh > h / 2 && bw > w / 2 && touchesBorder) return kBlobBorderPiece;
    // Clearance on one axis is enough, so a blob running the full width still passes if 15 rows
    // are free above and below it.
    const bool clearDown = b.top >= kBorderClearance && h - b.bottom - 1 >= kBorderClearance;
    const bool clearAcross = b.left >= kBorderClearance && w - b.right - 1 >= kBorderClearance;
    return clearDown || clearAcross ? kBlobAccepted : kBlobNearBorder;
}

// The row band in which a rejected blob's pixels are not counted per row: the middle
// row or rows for specks and thin pieces, the middle half for large pieces.
Box excludedRows(int kind, int h) {
    if (kind == kBlobSpeck || kind == kBlobThinPiece) return {h / 2, h - h / 2, 0, 0};
    return {h / 4, h - h / 4, 0, 0};
}

// Replays the queues floodFrom has just filled, so it must run before the next blob is grown.
// Pixels in the middle columns count towards their row, the others towards their column if they
// lie in the middle rows; corner pixels count nowhere. The counts are added to, never cleared
// here, and marks and rowCounts may be null.
void countRejected(const Grown& g, int kind, const int* rowQueue, const int* colQueue, unsigned char* marks,
                   int* rowCounts, int* colCounts, int h, int w) {
    const Box band = excludedRows(kind, h);
    for (int i = 0; i < g.pixels; ++i) {
        const int r = rowQueue[i], c = colQueue[i];
        if (marks) marks[static_cast<long>(r) * w + c] = static_cast<unsigned char>(kind);
        const bool middleColumns = w / 4 < c && c < w - w / 4;
        if (middleColumns) {
            if ((r < band.top || r > band.bottom) && rowCounts) ++rowCounts[r];
        } else if (h / 4 < r && r < h - h / 4) {
            ++colCounts[c];
        }
    }
}

// ---- transitions ---------------------------------------------------------------

struct Transitions {
    long ink = 0;
    long across = 0;     // pixels that differ from their right neighbour
    long down = 0;       // pixels that differ from the pixel below
    long busyRows = 0;   // rows with more than 2 transitions
    long busySum = 0;    // their transitions
};

// The bottom row is left out of the walk, so the look at the pixel below stays within the node's
// rows. Byte values are compared, not ink with background: two touching pixels with different
// labels are a transition too.
Transitions transitionsOf(const BlobRegion& n, const unsigned char* buf, int stride) {
    Transitions t;
    for (int y = n.top; y < n.bottom; ++y) {
        const unsigned char* row = buf + static_cast<long>(y) * stride;
        long rowAcross = 0;
        for (int x = n.left; x <= n.right; ++x) {
            if (row[x]) ++t.ink;
            if (row[x] != row[x + 1]) ++rowAcross;
            if (row[x] != row[x + stride]) ++t.down;
        }
        t.across += rowAcross;
        if (rowAcross > 2) {
            ++t.busyRows;
            t.busySum += rowAcross;
        }
    }
    return t;
}

// S is the buffer width, used as the unit for ink. The more ink, the more transitions are asked
// per row and per column: 3, then 3.5 above S / 3, then 4 above S / 2. With S = 600, ink 250 and H
// = 20, fewer than 70 transitions across mean blank.
bool squareLooksBlank(const BlobRegion& n, const Transitions& t, long S) {
    const long W = n.right - n.left, H = n.bottom - n.top, A = W * H;
    const bool smallPair = n.weight == 2 && A < S / 2;
    if (t.ink * 3 > S && !smallPair) {
        if (t.ink * 2 <= S) return 2 * t.across < 7 * H || 2 * t.down < 7 * W;
        return t.across < 4 * H || t.down < 4 * W;
    }
    // The last return is reached only by a small pair with ink above S / 3; it is judged by its
    // rows alone.
    if (n.weight != 2 || A >= S / 2 || t.ink * 3 <= S) return t.across < 3 * H || t.down < 3 * W;
    return t.across < 3 * H;
}

// The tests run from sure to doubtful: a merged line with enough busy rows stays, very little ink
// goes, and plenty of ink (3 * S, or half the box) stays whatever its transitions. Only the rest
// is judged by transitions per row and column.
bool elongatedLooksBlank(const BlobRegion& n, const Transitions& t, long S) {
    const long W = n.right - n.left, H = n.bottom - n.top, A = W * H;
    const bool textLine = n.weight == 3 && t.busySum * 10 > t.across * 7 && t.busyRows * 3 > H && t.ink > 2 * S &&
                          t.busySum > 6 * t.busyRows;
    if (textLine) return false;
    if (2 * t.ink < S) return true;
    if (t.ink >= 3 * S || 2 * t.ink >= A) return false;
    // Flat boxes with enough ink must show 4.5 transitions per row instead of 3: for S = 600, W =
    // 200, H = 20 and ink 1000 that is 90 instead of 60.
    if (W > 4 * H && (2 * t.across < 9 * H || t.down < 3 * W) && 4 * t.ink > 5 * S) return true;
    return t.across < 3 * H || t.down < 3 * W;
}

// Group 1 is nonzero and below the first real group, 2, so the grouping passes over the node.
void markDeleted(BlobRegion& n) {
    n.group = 1;
    n.weight = kBlobDeleted;
}

// ---- neighbours and merging ----------------------------------------------------

int heightOf(const BlobRegion& n) { return n.bottom - n.top; }
// A box one column wide has width 0, which is why the ratios below test for 0 before they divide.
int widthOf(const BlobRegion& n) { return n.right - n.left; }

bool rowsOverlap(const BlobRegion& a, const BlobRegion& b) { return a.top <= b.bottom && b.top <= a.bottom; }
bool columnsOverlap(const BlobRegion& a, const BlobRegion& b) { return a.left <= b.right && b.left <= a.right; }

// Changes the box only; weights and deletion marks are left to the caller.
void unite(BlobRegion& into, const BlobRegion& n) {
    into.top = std::min(into.top, n.top);
    into.bottom = std::max(into.bottom, n.bottom);
    into.left = std::min(into.left, n.left);
    into.right = std::max(into.right, n.right);
}

bool equalEdge(int a, int b) { return std::abs(a - b) < kEqualEdge; }
bool withinTwo(int a, int b) { return std::abs(a - b) <= 2; }

// What BLB_MergeAligned weighs for one reference node.
struct Alignment {
    // A reference, not a copy: while BLB_MergeAligned unites nodes into r, the distance and edge
    // tests see the grown box, but the allowance keeps its first value.
    const BlobRegion& r;
    int W0, H0;
    int allowance;

    // The gap is the smaller distance between facing edges, and the limit grows with the
    // reference's place on the page. For W0 = 600, left 200 and right 260, e is max(40, 200) =
    // 200, so (300 - 200) / 3 = 33 is added to the allowance. Rows are not compared here; the edge
    // tests do that.
    bool nearAcross(const BlobRegion& n) const {
        const int gap = std::min(std::abs(n.left - r.right), std::abs(n.right - r.left));
        const int e = std::max(std::abs(W0 / 2 - r.right), std::abs(W0 / 2 - r.left / 2));
        return gap < allowance + (W0 / 2 - e) / 3;
    }
    bool nearDown(const BlobRegion& n) const {
        const int gap = std::min(std::abs(n.top - r.bottom), std::abs(n.bottom - r.top));
        const int f = std::max(std::abs(r.bottom - H0 / 2), std::abs(H0 / 2 - r.top / 2));
        return gap < allowance + (H0 / 2 - f) / 3;
    }
};

// Twice the average length per merged blob, capped at a ninth of the page width. W = 120, H = 20,
// weight 3 and W0 = 600 give min(80, 66) = 66. The lower bound of 1 on the weight keeps the
// division valid for 0 and for the negative marks.
int allowanceOf(const BlobRegion& r, int W0) {
    const int W = widthOf(r), H = heightOf(r);
    const int m = std::max(r.weight, 1);
    int a = std::min(2 * (std::max(W, H) / m), W0 / 9);
    if (W >= 4 * H && H > 0) a = std::max(a, W / H);
    return a;
}

// The weight an aligned node adds: 1 for a node no longer than twice as wide as high
// (along the line's direction), else its own weight, at least its length ratio when it
// is very long.
int lineWeight(int along, int across, int nodeWeight) {
    if (along < 2 * across) return 1;
    if (along >= 4 * across && across > 0) return std::max(nodeWeight, along / across);
    return nodeWeight;
}

struct EdgeCounts {
    int tops = 0, bottoms = 0, lefts = 0, rights = 0;
    int bottomWeight = 0, leftWeight = 0, rightWeight = 0;
};

EdgeCounts countEdges(const Alignment& al, BlobRegion* head) {
    const BlobRegion& r = al.r;
    const int W = widthOf(r), H = heightOf(r);
    const long bigArea = static_cast<long>(al.W0) * al.H0 / 256;
    EdgeCounts c;
    // The reference itself is not skipped: its gap is its own width or height, so it is counted
    // when that is within the limit.
    for (BlobRegion* n = head; n; n = n->next) {
        if (n->weight == kBlobDeleted) continue;
        if (al.nearAcross(*n)) {
            if (equalEdge(n->top, r.top)) ++c.tops;
            if (equalEdge(n->bottom, r.bottom)) {
                ++c.bottoms;
                // Length and height come from the reference, only the weight from n: a 90 x 20
                // reference makes a node of weight 1 add 90 / 20 = 4.
                c.bottomWeight += lineWeight(W, H, n->weight);
            }
        }
        if (al.nearDown(*n)) {
            if (equalEdge(n->left, r.left)) {
                ++c.lefts;
                c.leftWeight += lineWeight(H, W, n->weight);
            }
            if (equalEdge(n->right, r.right)) {
                ++c.rights;
                // A large flat reference adds nothing, so weight alone cannot turn two such right
                // edges into a column.
                if (H < 2 * W) c.rightWeight += W > 2 * H && static_cast<long>(W) * H > bigArea ? 0 : 1;
                else c.rightWeight += lineWeight(H, W, n->weight);
            }
        }
    }
    return c;
}

enum AlignClass { kNotAligned = 0, kTextLine = 1, kRightColumn = 2, kLeftColumn = 3 };

// Three shared edges decide alone; two need support from the opposite edges or a weight above 2.
// The order is a priority: a node that fits both a line and a column is treated as a line.
AlignClass alignClass(const EdgeCounts& c) {
    if (c.bottoms > 2 || (c.bottoms == 2 && (c.tops >= 2 || c.bottomWeight > 2))) return kTextLine;
    if (c.rights > 2 || (c.rights == 2 && (c.lefts >= 2 || c.rightWeight > 2))) return kRightColumn;
    if (c.lefts > 2 || (c.lefts == 2 && (c.rights >= 2 || c.leftWeight > 2))) return kLeftColumn;
    return kNotAligned;
}

// With only two shared edges the opposite edge must match as well, so a class reached through
// weight can still end with no node joining.
bool joinsAligned(const Alignment& al, AlignClass cls, const EdgeCounts& c, const BlobRegion& n) {
    const BlobRegion& r = al.r;
    switch (cls) {
        case kTextLine:
            return al.nearAcross(n) && withinTwo(n.bottom, r.bottom) && (c.bottoms > 2 || withinTwo(n.top, r.top));
        case kRightColumn:
            return al.nearDown(n) && equalEdge(n.right, r.right) && (c.rights > 2 || equalEdge(n.left, r.left));
        case kLeftColumn: {
            const int W = widthOf(r), H = heightOf(r);
            // Measured on the reference as it is now, so merging stops once the column has grown
            // into a large flat block.
            const bool wideBlock = W > 2 * H && static_cast<long>(W) * H > static_cast<long>(al.W0) * al.H0 / 256;
            return al.nearDown(n) && withinTwo(n.left, r.left) && !wideBlock &&
                   (c.lefts > 2 || equalEdge(n.right, r.right));
        }
        default:
            return false;
    }
}

// Boxes of a single row or column have area 0 and can never be chosen as the largest.
long areaOf(const BlobRegion& n) { return static_cast<long>(widthOf(n)) * heightOf(n); }

}  // namespace

// On failure the nodes appended so far stay in the list for the caller to free. The next pointer
// is not set here, so the list's end relies on MEM_New giving zeroed memory.
int BLB_NewList(BlobRegion** head, int n, int left, int top) {
    if (!head || n < 2) return 1;
    BlobRegion** tail = head;
    while (*tail) tail = &(*tail)->next;
    for (int label = 2; label <= n; ++label) {
        BlobRegion* node = MEM_New<BlobRegion>();
        if (!node) return 2;
        // The grouping takes only nodes whose group is 0, so labels must be cleared before
        // BLB_GroupNeighbours runs.
        node->group = label;
        node->weight = 1;
        node->top = top;
        node->left = left;
        *tail = node;
        tail = &node->next;
    }
    return 1;
}

int BLB_FreeList(BlobRegion* head) {
    if (!head) return 0;
    while (head) {
        BlobRegion* next = head->next;
        MEM_Free(head);
        head = next;
    }
    return 1;
}

int BLB_DropDeleted(BlobRegion** head, int* count) {
    if (!head || !*head) return 0;
    // Holding the address of the link lets the head be removed like any other node; after a
    // removal the link stays put, as it already leads to the next node.
    BlobRegion** link = head;
    while (*link) {
        BlobRegion* node = *link;
        if (node->weight != kBlobDeleted) {
            link = &node->next;
            continue;
        }
        *link = node->next;
        MEM_Free(node);
        if (count) --*count;
    }
    return 1;
}

int BLB_IsSet(const void* pointer) { return pointer ? 1 : 0; }

BlobRegion* BLB_GrowRegion(BlobRegion* out, int row, int col, unsigned char* buffer, unsigned char* marks,
                           int* rowCounts, int* work, int height, int width, int label) {
    // Bad arguments return out untouched, so the return value does not tell whether a blob was
    // grown.
    if (!out || !buffer || !work || row < 0 || col < 0 || row >= height || col >= width) return out;
    int* colCounts = work;
    int* rowQueue = work + width;
    // For width 100 and height 50 the column counts take entries 0 to 99, the row queue 100 to
    // 5099 and the column queue 5100 to 10099.
    int* colQueue = rowQueue + static_cast<long>(width) * height;
    const Grown g = floodFrom(row, col, buffer, rowQueue, colQueue, height, width, label);
    const int kind = classify(g, height, width);
    if (kind != kBlobAccepted) countRejected(g, kind, rowQueue, colQueue, marks, rowCounts, colCounts, height, width);
    out->top = g.box.top;
    out->bottom = g.box.bottom;
    out->left = g.box.left;
    out->right = g.box.right;
    // A rejected blob gets weight 0, not the deletion mark, so BLB_DropDeleted keeps its node.
    out->weight = kind == kBlobAccepted ? 1 : 0;
    out->kind = kind;
    return out;
}

int BLB_CheckTransitions(BlobRegion* head, const unsigned char* buffer, int width) {
    if (!head) return 0;
    if (!buffer) return 1;
    const long S = width;
    for (BlobRegion* n = head; n; n = n->next) {
        if (n->weight == kBlobDeleted || n->weight == kBlobLargest) continue;
        const Transitions t = transitionsOf(*n, buffer, width);
        const long W = widthOf(*n), H = heightOf(*n);
        // Neither side is more than twice the other: 40 x 20 is square, 41 x 20 elongated.
        const bool square = !(W > 2 * H) && !(H > 2 * W);
        if (square ? squareLooksBlank(*n, t, S) : elongatedLooksBlank(*n, t, S)) markDeleted(*n);
    }
    return 1;
}

int BLB_FilterByDensity(BlobRegion* head, const unsigned char* buffer, int width, int height) {
    if (!head || !buffer) return 0;
    const long page = static_cast<long>(width) * height;
    for (BlobRegion* n = head; n; n = n->next) {
        // The deletion marks are negative and stay out of the test.
        if (n->weight < 3) continue;
        // The right column and bottom row are left out so that the ink covers the same cells as
        // areaOf.
        long ink = 0;
        for (int y = n->top; y < n->bottom; ++y)
            for (int x = n->left; x < n->right; ++x)
                if (buffer[static_cast<long>(y) * width + x]) ++ink;
        const long area = areaOf(*n);
        // On a 640 x 480 page a node of weight 3 gets 20 * 15 * 2 * 3 = 1800. It is deleted with
        // ink below 450 and an area above 1800, or with under a quarter ink and an area below
        // 1200.
        const long expected = static_cast<long>(width / 32) * (height / 32) * (n->weight - 1) * 3;
        const bool sparseLarge = 4 * ink < expected && 2 * area > 3 * page / 256;
        const bool sparseSmall = 4 * ink < area && area < page / 256;
        if (sparseLarge || sparseSmall) n->weight = kBlobDeleted;
    }
    return 1;
}

int BLB_MarkNeighbours(const BlobRegion* reference, BlobRegion* head, int /*width*/, int height, int group,
                       int distance, int counter) {
    if (!reference) return counter;
    const BlobRegion& ref = *reference;
    const int g = distance / 2;
    const int refW = widthOf(ref), refH = heightOf(ref);
    for (BlobRegion* n = head; n; n = n->next) {
        if (n->group != 0) continue;
        const int mh = std::max(g, std::min(refH, heightOf(*n)));
        const int mw = std::max(g, std::min(refW, widthOf(*n)));
        // Nodes ending in the last two rows are never drawn in as neighbours, but can still start
        // a group of their own.
        if (height - n->bottom < 3) continue;
        if (mw > 4 * mh && n->bottom < ref.top) continue;
        if (refW > 4 * refH && n->top > ref.bottom) continue;
        // The reach grows with the smaller of the two sizes: distance 10 and heights 20 and 30
        // give (10 + 60) / 2 = 35 rows.
        const int downReach = (distance + 3 * mh) / 2;
        const bool above = n->bottom <= ref.top + 2 && ref.top - n->bottom <= downReach;
        const bool below = n->top >= ref.bottom - 2 && n->top - ref.bottom <= downReach;
        const bool vertical = (above || below) && columnsOverlap(*n, ref);
        const int acrossReach = (distance + 2 * mw) / 2;
        const bool leftOf = n->right <= ref.left + 2 && ref.left - n->right <= acrossReach;
        const bool rightOf = n->left >= ref.right - 2 && n->left - ref.right <= acrossReach;
        const bool horizontal = (leftOf || rightOf) && rowsOverlap(*n, ref);
        if (!vertical && !horizontal) continue;
        n->group = group + 1;
        ++counter;
    }
    return counter;
}

// Here pending counts the nodes marked group + 1 whose own neighbours are not yet searched. Each
// one taken lowers it by 1 and adds what it finds; a new group starts only at 0, so the mark
// cannot be mistaken for the next group's number. Passes repeat because a marked node may lie
// earlier in the list.
int BLB_GroupNeighbours(BlobRegion* head, int distance, int width, int height) {
    int group = 1;
    int pending = 0;
    for (;;) {
        bool took = false;
        for (BlobRegion* n = head; n; n = n->next) {
            if (pending == 0) {
                if (n->group != 0) continue;
                n->group = ++group;
                pending = BLB_MarkNeighbours(n, head, width, height, group, distance, 0);
                took = true;
            } else if (n->group == group + 1) {
                n->group = group;
                pending = BLB_MarkNeighbours(n, head, width, height, group, distance, pending - 1);
                took = true;
            }
        }
        if (!took) break;
    }
    return group;
}

void BLB_MergeAligned(BlobRegion* head, int width, int height) {
    for (BlobRegion* r = head; r; r = r->next) {
        if (r->weight == kBlobDeleted) continue;
        const Alignment al{*r, width, height, allowanceOf(*r, width)};
        const EdgeCounts counts = countEdges(al, head);
        const AlignClass cls = alignClass(counts);
        if (cls == kNotAligned) continue;
        for (BlobRegion* n = head; n; n = n->next) {
            // Without the test for r the reference would double its weight and delete itself.
            if (n == r || n->weight == kBlobDeleted || !joinsAligned(al, cls, counts, *n)) continue;
            r->weight += n->weight;
            unite(*r, *n);
            n->weight = kBlobDeleted;
        }
    }
}

int BLB_MergeIntoLargest(BlobRegion** head) {
    if (!head || !*head) return 0;
    BlobRegion* largest = nullptr;
    for (BlobRegion* n = *head; n; n = n->next)
        if (areaOf(*n) > 0 && (!largest || areaOf(*n) > areaOf(*largest))) largest = n;
    if (!largest) return 1;
    largest->weight = kBlobLargest;
    // Read unsigned, the deletion mark counts as large too: deleted nodes are taken in.
    for (BlobRegion* n = *head; n; n = n->next) {
        // As unsigned, -1 becomes 4294967295 and passes the test, while weights 0 to 3 are left
        // for the overlap pass.
        if (n == largest || static_cast<uint32_t>(n->weight) <= 3) continue;
        unite(*largest, *n);
        n->weight = kBlobDeleted;
    }
    // Runs after the large nodes are in, and tests each node against the box as grown so far, so
    // list order matters.
    for (BlobRegion* n = *head; n; n = n->next) {
        if (n == largest || !rowsOverlap(*n, *largest) || !columnsOverlap(*n, *largest)) continue;
        unite(*largest, *n);
        n->weight = kBlobDeleted;
    }
    return 1;
}

}  // namespace qx
