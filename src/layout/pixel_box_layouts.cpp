// The pixel-box layouts. Both share one frame (unpack, components, records, grouping,
// reading order, children); their grouping passes differ. mw and mh are the mean
// component width and height of the page, the unit of nearly every rule; "centre" is the
// vertical centre top + height/2.
#include "layout/pixel_box_layouts.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "image/block_children.h"
#include "image/image_record.h"
#include "layout/layout_context.h"
#include "layout/tree_passes.h"

namespace qx {
namespace {

using Boxes = std::vector<PixelBox>;

// Components of a code-65 page must be wider or higher than this (pixels).
constexpr int kSpeckSize = 5;
// The overlap, in percent of a height or width, above which the merge joins two boxes.
constexpr int kMergePercent = 50;
// Boxes level within this many rows count as one line in the merge.
constexpr int kLevelRows = 5;

struct ComponentsDeleter {
    void operator()(ComponentList* list) const { SEG_FreeComponents(list); }
};
using ComponentsPtr = std::unique_ptr<ComponentList, ComponentsDeleter>;

// ---- geometry of two boxes ----

int centre(const PixelBox& b) { return b.top + b.height / 2; }
int columnCentre(const PixelBox& b) { return b.left + b.width / 2; }
int rowsInCommon(const PixelBox& a, const PixelBox& b) { return std::min(a.bottom, b.bottom) - std::max(a.top, b.top) + 1; }
int columnsInCommon(const PixelBox& a, const PixelBox& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) + 1;
}
bool shareColumns(const PixelBox& a, const PixelBox& b) { return a.left <= b.right && b.left <= a.right; }
bool shareRows(const PixelBox& a, const PixelBox& b) { return a.top <= b.bottom && b.top <= a.bottom; }
bool intersect(const PixelBox& a, const PixelBox& b) { return shareColumns(a, b) && shareRows(a, b); }
// The top of one lies strictly between the top and bottom of the other.
bool topInsideOther(const PixelBox& a, const PixelBox& b) {
    return (b.top > a.top && b.top < a.bottom) || (a.top > b.top && a.top < b.bottom);
}
// a lies within b widened by slack on every side.
bool within(const PixelBox& a, const PixelBox& b, int slack = 0) {
    return a.left >= b.left - slack && a.right <= b.right + slack && a.top >= b.top - slack &&
           a.bottom <= b.bottom + slack;
}
bool nested(const PixelBox& a, const PixelBox& b) { return within(a, b) || within(b, a); }
// The horizontal distance between facing edges; negative when the columns overlap.
int facingGap(const PixelBox& a, const PixelBox& b) { return std::max(b.left - a.right, a.left - b.right); }
// The smaller distance between the left edge of one and the right edge of the other.
int edgeDistance(const PixelBox& a, const PixelBox& b) {
    return std::min(std::abs(a.left - b.right), std::abs(b.left - a.right));
}
int rowDistance(const PixelBox& a, const PixelBox& b) {
    return std::min(std::abs(a.top - b.bottom), std::abs(b.top - a.bottom));
}
bool levelWithin(const PixelBox& a, const PixelBox& b, int rows) {
    return std::abs(a.top - b.top) < rows && std::abs(a.bottom - b.bottom) < rows;
}

PixelBox unionOf(const PixelBox& a, const PixelBox& b) {
    PixelBox u = a;
    u.left = std::min(a.left, b.left);
    u.right = std::max(a.right, b.right);
    u.top = std::min(a.top, b.top);
    u.bottom = std::max(a.bottom, b.bottom);
    u.fitSizes();
    return u;
}

bool setAside(const PixelBox& b) { return b.label == kBoxSetAside; }
bool bothFree(const PixelBox& a, const PixelBox& b) { return !setAside(a) && !setAside(b); }

// ---- record operations ----

// The lower-indexed record takes the union; the last record moves into the other's place.
void join(Boxes& boxes, size_t i, size_t j) {
    const size_t low = std::min(i, j), high = std::max(i, j);
    const int label = boxes[low].label;
    boxes[low] = unionOf(boxes[low], boxes[high]);
    boxes[low].label = label;
    boxes[high] = boxes.back();
    boxes.pop_back();
}

void drop(Boxes& boxes, size_t k) {
    boxes[k] = boxes.back();
    boxes.pop_back();
}

template <class Test>
void dropWhere(Boxes& boxes, Test test) {
    for (size_t k = 0; k < boxes.size();)
        if (test(boxes[k])) drop(boxes, k);
        else ++k;
}

enum class Rescan {
    FromFirstPair,  // every join starts the pair scan again
    SameBox,        // after a join the inner scan starts again at the same outer box
};

// Joins every pair i < j that the rule accepts.
template <class Rule>
void joinPairs(Boxes& boxes, Rescan rescan, Rule rule) {
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            if (!rule(boxes[i], boxes[j])) continue;
            join(boxes, i, j);
            if (rescan == Rescan::FromFirstPair) {
                i = 0;
                j = 0;  // the loops step on to the pair (0, 1)
            } else {
                j = i;
            }
        }
}

// Gives the pairs the rule accepts one label: labels count from 1, and joining two
// labelled groups gives the whole second group the first one's label.
template <class Rule>
void labelPairs(Boxes& boxes, Rule rule) {
    int next = 1;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            PixelBox& a = boxes[i];
            PixelBox& b = boxes[j];
            if (!rule(a, b)) continue;
            if (a.label <= 0 && b.label <= 0) {
                a.label = b.label = next++;
            } else if (a.label <= 0) {
                a.label = b.label;
            } else if (b.label <= 0) {
                b.label = a.label;
            } else if (a.label != b.label) {
                const int old = b.label;
                for (PixelBox& r : boxes)
                    if (r.label == old) r.label = a.label;
            }
        }
}

bool sameGroup(const PixelBox& a, const PixelBox& b) { return a.label > 0 && a.label == b.label; }

void mergeGroups(Boxes& boxes, Rescan rescan) { joinPairs(boxes, rescan, sameGroup); }

void clearGroupLabels(Boxes& boxes) {
    for (PixelBox& b : boxes)
        if (!setAside(b)) b.label = kBoxNoLabel;
}

// ---- the merge shared by both layouts ----

bool overlapsByPercent(const PixelBox& a, const PixelBox& b, int percent) {
    if (!intersect(a, b)) return false;
    const int rows = rowsInCommon(a, b), columns = columnsInCommon(a, b);
    const auto exceeds = [percent](int common, int size) { return 100 * common > percent * size; };
    return exceeds(rows, a.height) || exceeds(rows, b.height) || exceeds(columns, a.width) ||
           exceeds(columns, b.width);
}

void mergeRecords(Boxes& boxes, ComponentSize mean, bool honourMarks, int percent) {
    const auto takesPart = [honourMarks](const PixelBox& a, const PixelBox& b) {
        return !honourMarks || bothFree(a, b);
    };
    const int mh = mean.height;
    joinPairs(boxes, Rescan::SameBox, [&](const PixelBox& a, const PixelBox& b) {
        if (!takesPart(a, b)) return false;
        const bool oneLine = levelWithin(a, b, kLevelRows) && 2 * columnsInCommon(a, b) > 3 * mh;
        return nested(a, b) || overlapsByPercent(a, b, percent) || oneLine;
    });
    joinPairs(boxes, Rescan::SameBox,
              [&](const PixelBox& a, const PixelBox& b) { return takesPart(a, b) && nested(a, b); });
}

// ---- the frame ----

// Packed rows are read most significant bit first.
constexpr unsigned kFirstPixelBit = 0x80;

ImagePtr unpackedPage(const TMastImage& page, int width) {
    TMastImage* image = nullptr;
    if (!IMG_Create(&image, width, page.height, QX_IMAGE_BINARY, 0, nullptr)) return nullptr;
    ImagePtr owned(image);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < width; ++x)
            owned->rows[y][x] = page.rows[y][x >> 3] & (kFirstPixelBit >> (x & 7)) ? 1 : 0;
    return owned;
}

// The root covers the pixel page and is shrunk to its ink. The shrink takes a block as
// tall or as wide as the page for empty, which it is not when the ink touches the top row
// or the left column; the root then takes the box of the components, which is what the
// shrink finds on any other page.
void fitRootToInk(LytBlock& root, const TMastImage& work, const ComponentList* comps) {
    RGN_FreeChildren(&root);
    root.x = 0;
    root.y = 0;
    root.w = static_cast<uint16_t>(work.width);
    root.h = static_cast<uint16_t>(work.height);
    LYT_ShrinkToInk(&root, work.rows, work.width, work.height);
    if (!root.empty || !comps || comps->count() == 0) return;
    int left = work.width, top = work.height, right = -1, bottom = -1;
    for (const ComponentEntry& c : comps->entries) {
        left = std::min<int>(left, c.x0);
        top = std::min<int>(top, c.y0);
        right = std::max<int>(right, c.x1);
        bottom = std::max<int>(bottom, c.y1);
    }
    root.empty = 0;
    root.x = static_cast<int16_t>(left);
    root.y = static_cast<int16_t>(top);
    root.w = static_cast<uint16_t>(right - left + 1);
    root.h = static_cast<uint16_t>(bottom - top + 1);
}

using ComponentFilter = bool (*)(const ComponentEntry&);

bool live(const ComponentEntry& c) { return !c.removed; }
bool aboveSpeckSize(const ComponentEntry& c) { return c.width > kSpeckSize || c.height > kSpeckSize; }

Boxes recordsOf(const ComponentList& comps, const TMastImage& work, const LytBlock& root, ComponentFilter takes) {
    Boxes boxes;
    const int rootRight = root.x + root.w - 1;
    const int rootBottom = root.y + root.h - 1;
    for (const ComponentEntry& c : comps.entries) {
        if (c.x1 >= work.width || c.y1 >= work.height || !takes(c)) continue;
        PixelBox r;
        r.left = std::max(c.x0 - 1, 0);
        r.right = std::min(c.x1 + 1, rootRight);
        r.top = std::max(c.y0 - 1, 0);
        r.bottom = std::min(c.y1 + 1, rootBottom);
        r.fitSizes();
        boxes.push_back(r);
    }
    return boxes;
}

// By tops first; then boxes whose rows overlap by their left edges.
void frameOrder(Boxes& boxes) {
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (boxes[j].top < boxes[i].top) std::swap(boxes[i], boxes[j]);
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (topInsideOther(boxes[i], boxes[j]) && boxes[j].left < boxes[i].left) std::swap(boxes[i], boxes[j]);
}

void makeChildren(LytBlock& root, const Boxes& boxes) {
    if (boxes.size() <= 1) return;
    for (const PixelBox& r : boxes)
        if (!appendChild(root, r.left, r.top, r.width, r.height)) break;
    root.type = kBlockSplit;
    root.x = 0;
    root.y = 0;
}

// What the grouping passes see.
struct Grouping {
    Boxes& boxes;
    ComponentSize mean;
    TMastImage& work;  // the unpacked page; the cut between overlapping boxes reads it again
    int mw() const { return mean.width; }
    int mh() const { return mean.height; }
    bool inUpperHalf(const PixelBox& b) const { return b.top < work.height / 2; }
    void merge(bool honourMarks) { mergeRecords(boxes, mean, honourMarks, kMergePercent); }
};

using GroupingPasses = void (*)(Grouping&);

// A rule of two boxes that also looks at the page's mean sizes.
using PairRule = bool (*)(const Grouping&, const PixelBox&, const PixelBox&);

template <PairRule Rule>
auto bound(const Grouping& g) {
    return [&g](const PixelBox& a, const PixelBox& b) { return Rule(g, a, b); };
}

void layOut(LytContext* ctx, ComponentFilter takes, GroupingPasses passes) {
    if (!ctx || !ctx->root || !ctx->image || !ctx->image->rows) return;
    const int pixelWidth = 8 * pageCells(*ctx);
    ImagePtr work = unpackedPage(*ctx->image, pixelWidth);
    if (!work) return;
    ComponentsPtr comps(SEG_ExtractComponents(work->rows, work->width, work->height, 1));
    const ComponentSize mean = SEG_MeanComponentSize(comps.get());
    LytBlock& root = *ctx->root;
    fitRootToInk(root, *work, comps.get());
    if (!comps) return;
    try {
        Boxes boxes = recordsOf(*comps, *work, root, takes);
        Grouping grouping{boxes, mean, *work};
        passes(grouping);
        frameOrder(boxes);
        makeChildren(root, boxes);
    } catch (const std::bad_alloc&) {
        // Without room for the records the root keeps the box of the page's ink.
    }
}

// ---- grouping passes of code 65 ----

namespace code65 {

bool stackedParts(const Grouping& g, const PixelBox& a, const PixelBox& b) {
    const int mh = g.mh();
    const PixelBox u = unionOf(a, b);
    const int lower = std::min(a.height, b.height);
    const bool above = a.bottom < b.top ? b.top - a.bottom < 7 : (b.bottom < a.top && a.top - b.bottom < 7);
    if (!intersect(a, b) && above && lower < 4 * mh / 9) {
        const bool compact = u.width < 3 * mh / 2 && u.height < 2 * mh;
        const bool flatUnionLowEnough = u.width <= u.height || u.height < 3 * mh / 2;
        if (compact && flatUnionLowEnough) return true;
    }
    if (std::abs(columnCentre(a) - columnCentre(b)) < 3 && lower < mh / 3) {
        const bool bothWide = 5 * a.width > 4 * mh && 5 * b.width > 4 * mh;
        if (u.height < 2 * mh && u.width < 3 * mh / 2 && bothWide) return true;
    }
    if (intersect(a, b) && lower < 3 * mh / 2 && a.width < 2 * mh && b.width < 2 * mh) return u.width < 2 * mh;
    return false;
}

bool smallNeighbours(const Grouping& g, const PixelBox& a, const PixelBox& b) {
    const int mh = g.mh();
    const bool small = a.height < 3 * mh / 2 && b.height < 3 * mh / 2;
    const bool level = std::abs(a.top - b.top) < mh / 2 && std::abs(centre(a) - centre(b)) < mh / 2;
    return small && level && facingGap(a, b) < mh;
}

// Too tall for text, or a flat dash.
bool outOfSize(const Grouping& g, const PixelBox& b) {
    const int mh = g.mh();
    return b.height > 3 * mh || (b.height < mh / 2 && 2 * b.width > mh);
}

// Two small lines stacked one over the other, the first wider than mh.
bool stackedLines(const Grouping& g, const PixelBox& a, const PixelBox& b) {
    const int mh = g.mh();
    const auto midHeight = [mh](const PixelBox& x) { return 2 * x.height > mh && x.height < 4 * mh / 5; };
    return a.width > mh && unionOf(a, b).height < 5 * mh / 2 && LYT_SpansOverlap(a, b) && midHeight(a) &&
           midHeight(b) && rowsInCommon(a, b) < 2 * mh / 3;
}

bool lineNeighbours(const Grouping& g, const PixelBox& a, const PixelBox& b) {
    return bothFree(a, b) && levelWithin(a, b, 5) && facingGap(a, b) < 17 * g.mh() / 4;
}

bool likeLineNeighbours(const Grouping& g, const PixelBox& a, const PixelBox& b) {
    if (!bothFree(a, b)) return false;
    const int mh = g.mh();
    const int gap = facingGap(a, b);
    const int centres = std::abs(centre(a) - centre(b));
    const bool alike = levelWithin(a, b, mh / 2) && centres < mh / 3 && std::abs(a.height - b.height) < mh / 3;
    if (alike && gap < 2 * mh) return true;
    const bool tallPair = 6 * a.height > 7 * mh && 4 * b.height > 5 * mh;
    return gap < 3 * mh / 2 && shareRows(a, b) && tallPair && centres < mh / 2;
}

bool wideAndNarrow(const Grouping& g, const PixelBox& a, const PixelBox& b) {
    if (!bothFree(a, b)) return false;
    const int mh = g.mh();
    const int limit = mh >= 42 ? mh / 2 : 20;
    if (facingGap(a, b) >= limit) return false;
    const bool inRows = (a.top >= b.top && a.bottom <= b.bottom) || (b.top >= a.top && b.bottom <= a.bottom);
    const auto wide = [mh](const PixelBox& x) { return 4 * x.height > 5 * mh && x.width > 5 * mh; };
    const auto narrow = [mh](const PixelBox& x) { return x.width < 5 * mh / 4; };
    return inRows && ((wide(a) && narrow(b)) || (wide(b) && narrow(a)));
}

void markStackedLines(Grouping& g) {
    Boxes& boxes = g.boxes;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = 0; j < boxes.size(); ++j)
            if (i != j && stackedLines(g, boxes[i], boxes[j])) boxes[i].label = boxes[j].label = kBoxSetAside;
}

void passes(Grouping& g) {
    joinPairs(g.boxes, Rescan::FromFirstPair, bound<stackedParts>(g));
    g.merge(true);
    joinPairs(g.boxes, Rescan::FromFirstPair, bound<smallNeighbours>(g));
    dropWhere(g.boxes, [&g](const PixelBox& b) { return outOfSize(g, b); });
    g.merge(true);
    markStackedLines(g);
    labelPairs(g.boxes, bound<lineNeighbours>(g));
    mergeGroups(g.boxes, Rescan::FromFirstPair);
    clearGroupLabels(g.boxes);
    g.merge(true);
    labelPairs(g.boxes, bound<likeLineNeighbours>(g));
    mergeGroups(g.boxes, Rescan::FromFirstPair);
    g.merge(true);
    joinPairs(g.boxes, Rescan::FromFirstPair, bound<wideAndNarrow>(g));
    g.merge(false);
}

}  // namespace code65

// ---- grouping passes of code 64 ----

namespace code64 {

// A narrow upright stroke: the part of a character that stands apart from the rest.
bool tallPart(const Grouping& g, const PixelBox& b) {
    return b.width < g.mh() && 20 * b.height >= 33 * b.width && 4 * b.height > 5 * g.mh();
}

bool partsOfOneCharacter(const Grouping& g, const PixelBox& a, const PixelBox& b) {
    return tallPart(g, a) && tallPart(g, b) && std::abs(centre(a) - centre(b)) < g.mh() / 2 &&
           edgeDistance(a, b) < 4 * g.mh();
}

// Joins the parts of one label. The first box keeps its own top when the tops lie 11 rows
// or more apart in the upper half of the page, where a part above a character is rather
// a mark of the line above.
void mergeCharacterParts(Grouping& g) {
    Boxes& boxes = g.boxes;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            if (!sameGroup(boxes[i], boxes[j])) continue;
            const bool farTops = std::abs(boxes[i].top - boxes[j].top) >= 11 && g.inUpperHalf(boxes[i]);
            const int top = farTops ? std::max(boxes[i].top, boxes[j].top) : std::min(boxes[i].top, boxes[j].top);
            join(boxes, i, j);
            boxes[i].top = top;
            boxes[i].fitSizes();
            j = i;
        }
}

// A box within another widened by 2 pixels goes into it; the absorbed boxes are dropped.
void absorbNearlyContained(Grouping& g) {
    Boxes& boxes = g.boxes;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = 0; j < boxes.size(); ++j) {
            if (i == j || boxes[i].label == kBoxAbsorbed || boxes[j].label == kBoxAbsorbed) continue;
            if (!within(boxes[j], boxes[i], 2)) continue;
            const int label = boxes[i].label;
            boxes[i] = unionOf(boxes[i], boxes[j]);
            boxes[i].label = label;
            boxes[j].label = kBoxAbsorbed;
        }
    dropWhere(boxes, [](const PixelBox& b) { return b.label == kBoxAbsorbed; });
}

// Wide rules and tall narrow strokes are set aside for the next passes.
void markRulesAndStrokes(Grouping& g) {
    const int mh = g.mh();
    for (PixelBox& b : g.boxes) {
        const bool rule = b.width > 7 * mh;
        const bool stroke = b.width < mh && b.height > mh && 5 * b.height >= 9 * b.width;
        b.label = rule || stroke ? kBoxSetAside : kBoxNoLabel;
    }
}

bool smallNeighbours(const Grouping& g, const PixelBox& a, const PixelBox& b) {
    const int mh = g.mh();
    const bool small = a.height < 3 * mh / 2 && b.height < 3 * mh / 2;
    const bool level = std::abs(a.top - b.top) < mh / 2 && std::abs(centre(a) - centre(b)) < mh / 2;
    return small && level && edgeDistance(a, b) < mh / 2;
}

// A long rule in the upper half takes away the small boxes that cross it.
void clearAcrossWideRules(Grouping& g) {
    const int mh = g.mh();
    Boxes& boxes = g.boxes;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const PixelBox& rule = boxes[i];
        if (!setAside(rule) || rule.width <= 10 * mh || !g.inUpperHalf(rule)) continue;
        for (size_t j = 0; j < boxes.size(); ++j)
            if (j != i && intersect(rule, boxes[j]) && boxes[j].width < 5 * mh) boxes[j].label = kBoxAbsorbed;
    }
    dropWhere(boxes, [](const PixelBox& b) { return b.label == kBoxAbsorbed; });
}

void keepOnlyWideMarks(Grouping& g) {
    for (PixelBox& b : g.boxes)
        if (setAside(b) && b.width <= 3 * g.mh()) b.label = kBoxNoLabel;
}

bool stackedLines(const Grouping& g, const PixelBox& a, const PixelBox& b) {
    const int mh = g.mh();
    const auto midHeight = [mh](const PixelBox& x) { return 2 * x.height > mh && x.height < 4 * mh / 3; };
    const bool oneLong = 2 * a.width > 5 * mh || 2 * b.width > 5 * mh;
    return a.width > mh && unionOf(a, b).height < 5 * mh / 2 && LYT_SpansOverlap(a, b) && midHeight(a) &&
           midHeight(b) && rowsInCommon(a, b) < 2 * mh / 3 && oneLong;
}

void markStackedLines(Grouping& g) {
    Boxes& boxes = g.boxes;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = 0; j < boxes.size(); ++j)
            if (i != j && stackedLines(g, boxes[i], boxes[j])) boxes[i].label = boxes[j].label = kBoxSetAside;
}

bool lineNeighbours(const Grouping& g, const PixelBox& a, const PixelBox& b) {
    const int mw = g.mw();
    return bothFree(a, b) && std::abs(a.top - b.top) <= mw / 3 && std::abs(a.bottom - b.bottom) <= mw / 3 &&
           edgeDistance(a, b) <= 3 * mw;
}

bool smallOverlapOrNested(const Grouping& g, const PixelBox& a, const PixelBox& b) {
    if (!bothFree(a, b)) return false;
    const auto small = [&g](const PixelBox& x) { return x.height < 3 * g.mh() / 4 && x.width < g.mw(); };
    return (intersect(a, b) && (small(a) || small(b))) || nested(a, b);
}

bool closeInside(const Grouping& g, const PixelBox& a, const PixelBox& b) {
    if (!bothFree(a, b)) return false;
    const int dx = g.mw() / 2, dy = g.mh() / 2;
    const auto near = [dx, dy](const PixelBox& x, const PixelBox& y) {
        return x.left >= y.left - dx && x.right <= y.right + dx && x.top >= y.top - dy && x.bottom <= y.bottom + dy;
    };
    return near(a, b) || near(b, a);
}

// Of two overlapping boxes that a third one overlaps too, the small one goes.
void dropThirdWheels(Grouping& g) {
    Boxes& boxes = g.boxes;
    const auto small = [&g](const PixelBox& x) { return x.height < 3 * g.mh() && x.width < 3 * g.mw(); };
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            if (!bothFree(boxes[i], boxes[j]) || !intersect(boxes[i], boxes[j])) continue;
            bool third = false;
            for (size_t k = 0; k < boxes.size() && !third; ++k)
                third = k != i && k != j && !setAside(boxes[k]) && intersect(boxes[k], boxes[i]) &&
                        intersect(boxes[k], boxes[j]);
            if (!third) continue;
            if (small(boxes[i])) drop(boxes, i);
            else if (small(boxes[j])) drop(boxes, j);
            else continue;
            i = 0;
            j = 0;
        }
}

void readingOrder(Grouping& g) {
    Boxes& boxes = g.boxes;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (setAside(boxes[i])) continue;
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            if (setAside(boxes[j])) continue;
            if (boxes[j].top < boxes[i].top) std::swap(boxes[i], boxes[j]);
            const PixelBox& a = boxes[i];
            const PixelBox& b = boxes[j];
            const bool oneLine = std::abs(b.top - a.top) < std::min(a.height, b.height) ||
                                 (b.top > a.top && b.top < a.top + a.height - 1);
            if (oneLine && b.left < a.left) std::swap(boxes[i], boxes[j]);
        }
    }
}

// The box that reaches more than mh past the holder of a component is cut back to the
// holder's edge on that side.
void cutBack(PixelBox& other, const PixelBox& holder, int mh) {
    if (other.right - holder.right > mh) other.left = holder.right + 1;
    else if (holder.left - other.left > mh) other.right = holder.left - 1;
    other.fitSizes();
}

bool holdsAndReaches(const PixelBox& holder, const PixelBox& other, const PixelBox& c) {
    return within(c, holder) && intersect(c, other);
}

// Two boxes side by side that share many rows: a sizeable component that lies in one and
// reaches into the other belongs to the first, and the second gives way.
void separateOverlaps(Grouping& g) {
    constexpr int kSharedRows = 18;
    Boxes& boxes = g.boxes;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            PixelBox& a = boxes[i];
            PixelBox& b = boxes[j];
            if (!bothFree(a, b) || !shareColumns(a, b) || rowsInCommon(a, b) < kSharedRows) continue;
            const PixelBox u = unionOf(a, b);
            ComponentsPtr comps(SEG_ExtractComponentsInRect(g.work.rows, u.left, u.right, u.top, u.bottom, 1));
            if (!comps) continue;
            for (const ComponentEntry& e : comps->entries) {
                if (e.height < g.mh() / 2 && e.width < g.mw() / 2) continue;
                PixelBox c;
                c.left = e.x0;
                c.right = e.x1;
                c.top = e.y0;
                c.bottom = e.y1;
                c.fitSizes();
                if (holdsAndReaches(a, b, c)) {
                    cutBack(b, a, g.mh());
                    break;
                }
                if (holdsAndReaches(b, a, c)) {
                    cutBack(a, b, g.mh());
                    break;
                }
            }
        }
}

bool stackedSmall(const Grouping& g, const PixelBox& a, const PixelBox& b) {
    if (!bothFree(a, b)) return false;
    const int mh = g.mh();
    const auto small = [mh](const PixelBox& x) { return x.width < 2 * mh && x.height < 3 * mh / 2; };
    const bool touching = std::abs(a.top - b.bottom) < 9 || std::abs(b.top - a.bottom) < 9;
    return small(a) && small(b) && touching && rowDistance(a, b) < 2 * mh && edgeDistance(a, b) < 2 * mh;
}

bool closeLevelNeighbours(const Grouping& g, const PixelBox& a, const PixelBox& b) {
    return bothFree(a, b) && edgeDistance(a, b) < 12 && levelWithin(a, b, 10) &&
           (a.width < 3 * g.mw() || b.width < 3 * g.mw());
}

void passes(Grouping& g) {
    labelPairs(g.boxes, bound<partsOfOneCharacter>(g));
    mergeCharacterParts(g);
    absorbNearlyContained(g);
    markRulesAndStrokes(g);
    joinPairs(g.boxes, Rescan::SameBox, bound<smallNeighbours>(g));
    absorbNearlyContained(g);
    clearAcrossWideRules(g);
    keepOnlyWideMarks(g);
    markStackedLines(g);
    labelPairs(g.boxes, bound<lineNeighbours>(g));
    mergeGroups(g.boxes, Rescan::SameBox);
    joinPairs(g.boxes, Rescan::SameBox, bound<smallOverlapOrNested>(g));
    joinPairs(g.boxes, Rescan::SameBox, bound<closeInside>(g));
    dropThirdWheels(g);
    readingOrder(g);
    separateOverlaps(g);
    joinPairs(g.boxes, Rescan::SameBox, bound<stackedSmall>(g));
    joinPairs(g.boxes, Rescan::SameBox, bound<closeLevelNeighbours>(g));
}

}  // namespace code64

}  // namespace

void LYT_LayoutPixelBoxesA(LytContext* ctx) { layOut(ctx, live, code64::passes); }

void LYT_LayoutPixelBoxesB(LytContext* ctx) { layOut(ctx, aboveSpeckSize, code65::passes); }

int LYT_MergeBoxRecords(std::span<PixelBox> boxes, int count, ComponentSize mean, bool honourMarks, int percent) {
    const int n = std::clamp(count, 0, static_cast<int>(boxes.size()));
    Boxes work(boxes.begin(), boxes.begin() + n);
    mergeRecords(work, mean, honourMarks, percent);
    std::copy(work.begin(), work.end(), boxes.begin());
    std::fill(boxes.begin() + static_cast<long>(work.size()), boxes.begin() + n, PixelBox{});
    return static_cast<int>(work.size());
}

int LYT_SpansOverlap(const PixelBox& a, const PixelBox& b) {
    const bool bInA = b.left > a.left && b.left < a.right;
    const bool aInB = a.left > b.left && a.left < b.right;
    return bInA || aInB ? 1 : 0;
}

}  // namespace qx
