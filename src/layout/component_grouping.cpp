// The component-grouping family: blocks built bottom-up from the page's components.
#include "layout/component_grouping.h"
#include "layout/component_merge_passes.h"

#include <algorithm>
#include <cstdlib>

#include "g2b/components.h"
#include "image/block_children.h"
#include "image/projections.h"

namespace qx {
namespace {

// Leaves narrower than this (cells) are not grouped.
constexpr int kMinGroupedWidth = 6;
constexpr int kMinComponents = 2;
constexpr int kMaxComponents = 500;
// More children than this are collapsed instead of merged.
constexpr int kMaxChildren = 299;
// Components taller than this (rows) set the typical size.
constexpr int kTallComponent = 10;
constexpr uint8_t kTaken = 1;

int right(const LytBlock& b) { return b.x + b.w - 1; }
int bottom(const LytBlock& b) { return b.y + b.h - 1; }

// All four edges are worked out before a is written, because right(a) and bottom(a) read the
// fields being replaced. The last two slots of saved hold edges, not sizes: columns 10 to 14
// joined with 20 to 29 give w 20 but saved[2] 29.
void uniteInto(LytBlock& a, const LytBlock& b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int r = std::max(right(a), right(b));
    const int btm = std::max(bottom(a), bottom(b));
    a.x = static_cast<int16_t>(left);
    a.y = static_cast<int16_t>(top);
    a.w = static_cast<uint16_t>(r - left + 1);
    a.h = static_cast<uint16_t>(btm - top + 1);
    a.saved[0] = a.x;
    a.saved[1] = a.y;
    a.saved[2] = static_cast<int16_t>(r);
    a.saved[3] = static_cast<int16_t>(btm);
}

// Frees the node and closes the hole, so every index above j drops by one.
void removeChild(LytBlock& parent, int j) {
    RGN_Free(parent.children[j]);
    for (int k = j; k + 1 < parent.childCount; ++k) parent.children[k] = parent.children[k + 1];
    parent.children[parent.childCount - 1] = nullptr;
    --parent.childCount;
    if (parent.childCount == 0) RGN_FreeChildren(&parent);
}

// Blank columns between the boxes, whichever stands left: columns 0 to 9 and 12 to 20 give 2,
// touching boxes give 0. Overlapping ones go negative (0 to 9 and 5 to 14 give -5) and so pass a
// test against any positive limit.
int horizontalGap(const LytBlock& a, const LytBlock& b) { return std::max(b.x - right(a), a.x - right(b)) - 1; }

bool boxesIntersect(const LytBlock& a, const LytBlock& b) {
    return a.x <= right(b) && b.x <= right(a) && a.y <= bottom(b) && b.y <= bottom(a);
}

// Merges pairs the rule accepts until none is left.
template <class Rule>
void mergePairs(LytBlock& parent, Rule rule) {
    // The scan restarts after a merge because the grown union may match a child already passed,
    // and the indices have shifted. Each merge removes a child, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        for (int i = 0; i < parent.childCount && !merged; ++i)
            for (int j = i + 1; j < parent.childCount && !merged; ++j)
                if (rule(*parent.children[i], *parent.children[j], i, j)) {
                    SEG_MergeChildren(parent, i, j);
                    merged = true;
                }
    }
}

// The emptiest inner row of a child (absolute), or -1.
int emptiestInnerRow(const LytBlock& child, unsigned char** rows) {
    if (child.h < 3) return -1;
    const RectInk ink = SEG_RectInk(rows, boxOf(child));
    int best = -1;
    // Only the middle half is searched, which keeps a cut away from both ends: 12 rows give the
    // candidates 3 to 8. Among equal rows the topmost wins.
    for (int r = child.h / 4; r < 3 * child.h / 4; ++r)
        if (best < 0 || ink.rows[r] < ink.rows[best]) best = r;
    return best < 0 ? -1 : child.y + best;
}

struct Grouping {
    const LayoutPage& page;
    bool withGroupTable;

    bool makeChildren(LytBlock& leaf, ComponentList& comps, const std::vector<int>& inside) {
        // The marks live in the shared component list, so those of an earlier run must be cleared
        // or the pick would skip these components.
        for (int index : inside) comps.entries[index].mark = 0;
        for (int taken = SEG_TakeTopLeftComponent(comps, inside); taken >= 0;
             taken = SEG_TakeTopLeftComponent(comps, inside)) {
            const ComponentEntry& c = comps.entries[taken];
            if (!appendChild(leaf, c.x0, c.y0, c.width, c.height, kBlockGroup)) return false;
        }
        leaf.type = kBlockSplit;
        return true;
    }

    // The sort comes last, since merges and cuts change the boxes it compares. With typical 0 the
    // small-neighbour pass and the cut do nothing, and the nearest-neighbour pass takes only
    // children whose columns overlap.
    void mergeLines(LytBlock& leaf, int typical) {
        SEG_MergeSmallNeighbours(leaf, typical);
        for (int i = 0; i < leaf.childCount; ++i) {
            const int j = SEG_NearestChild(leaf, i);
            if (j < 0 || horizontalGap(*leaf.children[i], *leaf.children[j]) >= typical) continue;
            SEG_MergeChildren(leaf, std::min(i, j), std::max(i, j));
            i = -1;  // the children moved; start over
        }
        if (withGroupTable) mergeByTable(leaf, typical);
        mergePairs(leaf, [](const LytBlock& a, const LytBlock& b, int, int) { return boxesIntersect(a, b); });
        if (withGroupTable) cutTallChildren(leaf, typical);
        SEG_SortChildren(leaf);
    }

    // Groups are chains: if 0 joins 1 and 1 joins 2, all three merge even when 0 and 2 are too far
    // apart to be joined directly. The table is filled before any merge, so it speaks of the
    // original boxes and indices.
    void mergeByTable(LytBlock& leaf, int typical) {
        GroupTable table;
        for (int i = 0; i < leaf.childCount; ++i)
            for (int j = i + 1; j < leaf.childCount; ++j) {
                const LytBlock& a = *leaf.children[i];
                const LytBlock& b = *leaf.children[j];
                if (SEG_BoxesOverlap(a, b) && horizontalGap(a, b) < typical) table.join(i, j);
            }
        // Every member merges into its group's first child; from the back, so that the
        // indices still to come stay valid.
        std::vector<int> first(static_cast<size_t>(leaf.childCount), -1);
        for (const std::vector<int>& group : table.groups)
            for (int member : group) first[member] = group.front();
        // first[j] is the smallest index of a sorted group, so removing j shifts only children
        // already handled. For the group {0, 2, 3}, 3 merges into 0 and then 2 does.
        for (int j = leaf.childCount - 1; j >= 0; --j)
            if (first[j] >= 0 && first[j] != j && SEG_SameGroup(table, first[j], j))
                SEG_MergeChildren(leaf, first[j], j);
    }

    void cutTallChildren(LytBlock& leaf, int typical) {
        for (int i = 0; i < leaf.childCount; ++i) {
            const LytBlock& child = *leaf.children[i];
            if (typical <= 0 || child.h <= 2 * typical) continue;
            const int row = emptiestInnerRow(child, page.rows);
            if (row > child.y && row < bottom(child) && !SEG_SplitChildAtRow(leaf, i, row)) return;
            ++i;  // the lower half follows the upper one
        }
    }

    void groupLeaf(LytBlock& leaf) {
        if (!page.comps) return;
        ComponentList& comps = *page.comps;
        const std::vector<int> inside = SEG_CompsInRect(comps, boxOf(leaf));
        const int n = static_cast<int>(inside.size());
        // A leaf with fewer than 2 or more than 500 components keeps its type and gets no
        // children. From 300 to 500 the children are built and then collapsed into one box, with
        // no merging.
        if (n < kMinComponents || n > kMaxComponents) return;
        if (!makeChildren(leaf, comps, inside)) return;
        if (leaf.childCount > kMaxChildren) {
            SEG_CollapseChildren(leaf);
            return;
        }
        mergeLines(leaf, SEG_TypicalHeight(comps, inside));
    }

    void walk(LytBlock& block) {
        if (!isLeaf(block)) {
            for (LytBlock* child : childrenOf(block)) walk(*child);
            return;
        }
        if (block.type == kBlockOrdinary && block.w >= kMinGroupedWidth) groupLeaf(block);
    }
};

}  // namespace

void SEG_GroupComponentsA(LytBlock* block, const LayoutPage& page) {
    if (!block || !page.rows) return;
    Grouping{page, false}.walk(*block);
}

void SEG_GroupComponentsB(LytBlock* block, const LayoutPage& page) {
    if (!block || !page.rows) return;
    Grouping{page, true}.walk(*block);
}

std::vector<int> SEG_CompsInRect(const ComponentList& comps, const ImageRect& rect) {
    std::vector<int> inside;
    for (int i = 0; i < comps.count(); ++i) {
        const ComponentEntry& c = comps.entries[i];
        if (c.removed) continue;
        const bool overlaps = c.x0 <= rect.right && c.x1 >= rect.left && c.y0 <= rect.bottom && c.y1 >= rect.top;
        // The centre decides which leaf owns a component that crosses a border: columns 10 to 15
        // have centre 12, so a leaf ending at 12 takes it and one starting at 13 does not.
        const int cx = (c.x0 + c.x1) / 2, cy = (c.y0 + c.y1) / 2;
        const bool centred = cx >= rect.left && cx <= rect.right && cy >= rect.top && cy <= rect.bottom;
        if (overlaps && centred) inside.push_back(i);
    }
    return inside;
}

// Called until it returns -1, it hands out the components in order of top and then left; on a full
// tie the one listed first wins.
int SEG_TakeTopLeftComponent(ComponentList& comps, const std::vector<int>& indices) {
    int best = -1;
    for (int i : indices) {
        const ComponentEntry& c = comps.entries[i];
        if (c.mark == kTaken) continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const ComponentEntry& b = comps.entries[best];
        if (c.y0 < b.y0 || (c.y0 == b.y0 && c.x0 < b.x0)) best = i;
    }
    if (best >= 0) comps.entries[best].mark = kTaken;
    return best;
}

int SEG_TypicalHeight(const ComponentList& comps, const std::vector<int>& indices) {
    long sum = 0;
    int count = 0;
    for (int i : indices) {
        const ComponentEntry& c = comps.entries[i];
        if (c.height <= kTallComponent) continue;
        sum += std::max(c.width, c.height);
        ++count;
    }
    if (count == 0) return 0;
    const long mean = sum / count;
    long near = 0;
    int nearCount = 0;
    // The second pass drops outliers that pulled the mean. Nine components of size 20 and one of
    // 300 have mean 48; 300 is above 5 * 48 and falls out, which leaves 20.
    for (int i : indices) {
        const ComponentEntry& c = comps.entries[i];
        if (c.height <= kTallComponent) continue;
        const long size = std::max(c.width, c.height);
        if (size * 5 >= mean && size <= 5 * mean) {
            near += size;
            ++nearCount;
        }
    }
    return nearCount ? static_cast<int>(near / nearCount) : static_cast<int>(mean);
}

// Columns are not looked at, so boxes at any horizontal distance can pass. Two boxes 20 rows high
// with tops 0 and 9 span 29 rows and pass (58 < 60); with tops 0 and 10 they span 30 and fail both
// tests.
bool SEG_BoxesOverlap(const LytBlock& a, const LytBlock& b) {
    const int joint = std::max(bottom(a), bottom(b)) - std::min(a.y, b.y) + 1;
    const int taller = std::max(a.h, b.h);
    if (2 * joint < 3 * taller) return true;
    const int midA = a.y + a.h / 2, midB = b.y + b.h / 2;
    return midA >= b.y && midA <= bottom(b) && midB >= a.y && midB <= bottom(a);
}

int SEG_NearestChild(const LytBlock& parent, int i) {
    if (i < 0 || i >= parent.childCount) return -1;
    const LytBlock& me = *parent.children[i];
    int best = -1, bestGap = 0;
    for (int j = 0; j < parent.childCount; ++j) {
        if (j == i || !SEG_BoxesOverlap(me, *parent.children[j])) continue;
        const int gap = horizontalGap(me, *parent.children[j]);
        if (best < 0 || gap < bestGap) {
            best = j;
            bestGap = gap;
        }
    }
    return best;
}

// Child j is freed and the children behind it move down, so callers pass i < j to keep i valid.
// Equal or out-of-range indices do nothing.
void SEG_MergeChildren(LytBlock& parent, int i, int j) {
    if (i == j || i < 0 || j < 0 || i >= parent.childCount || j >= parent.childCount) return;
    uniteInto(*parent.children[i], *parent.children[j]);
    removeChild(parent, j);
}

void SEG_MergeSmallNeighbours(LytBlock& parent, int typical) {
    if (typical <= 0) return;
    // i stays put after a merge, so the union is tried against the next child and grows until a
    // gap, a line change or the height limit stops it.
    for (int i = 0; i + 1 < parent.childCount;) {
        const LytBlock& a = *parent.children[i];
        const LytBlock& b = *parent.children[i + 1];
        const bool small = a.h <= 3 * typical && b.h <= 3 * typical;
        if (small && horizontalGap(a, b) < typical && SEG_BoxesOverlap(a, b)) SEG_MergeChildren(parent, i, i + 1);
        else ++i;
    }
}

// After join(0, 2) and join(3, 5), join(2, 3) makes {0, 2, 3, 5}. The groups must stay sorted
// because mergeByTable takes the front as the merge target.
bool GroupTable::join(int a, int b) {
    std::vector<int>* ga = nullptr;
    std::vector<int>* gb = nullptr;
    for (auto& g : groups) {
        if (std::find(g.begin(), g.end(), a) != g.end()) ga = &g;
        if (std::find(g.begin(), g.end(), b) != g.end()) gb = &g;
    }
    if (ga && ga == gb) return true;
    if (ga && gb) {
        ga->insert(ga->end(), gb->begin(), gb->end());
        std::sort(ga->begin(), ga->end());
        // gb is copied into ga first; the erase moves the groups behind it, so neither pointer may
        // be used afterwards.
        groups.erase(groups.begin() + (gb - groups.data()));
        return true;
    }
    if (ga || gb) {
        std::vector<int>& g = ga ? *ga : *gb;
        g.push_back(ga ? b : a);
        std::sort(g.begin(), g.end());
        return true;
    }
    if (static_cast<int>(groups.size()) >= kMaxGroups) return false;
    groups.push_back({std::min(a, b), std::max(a, b)});
    return true;
}

bool SEG_SameGroup(const GroupTable& table, int a, int b) {
    for (const auto& g : table.groups)
        if (std::find(g.begin(), g.end(), a) != g.end()) return std::find(g.begin(), g.end(), b) != g.end();
    return false;
}

// The same-line relation is not transitive (heights of 10 at tops 0, 8 and 16), so it is no valid
// ordering for std::sort; this exchange of pairs ends whatever the relation says.
void SEG_SortChildren(LytBlock& parent) {
    std::span<LytBlock*> children = childrenOf(parent);
    for (size_t i = 0; i < children.size(); ++i)
        for (size_t j = i + 1; j < children.size(); ++j) {
            LytBlock*& a = children[i];
            LytBlock*& b = children[j];
            const bool sameLine = std::abs(a->y - b->y) < std::min(a->h, b->h);
            if ((!sameLine && b->y < a->y) || (sameLine && b->x < a->x)) std::swap(a, b);
        }
}

bool SEG_SplitChildAtRow(LytBlock& parent, int i, int row) {
    if (i < 0 || i >= parent.childCount) return false;
    LytBlock& upper = *parent.children[i];
    if (row <= upper.y || row > bottom(upper)) return true;
    // The row itself goes to the lower half: rows 40 to 69 cut at 50 give 40 to 49 and 50 to 69.
    const int lowerHeight = bottom(upper) - row + 1;
    LytBlock* lower = RGN_NewNode(upper.x, row, upper.w, lowerHeight, kBlockGroup);
    if (!lower) return false;
    const int count = parent.childCount;
    // The new node has no owner until it is stored, so it is freed here. The child is shortened
    // only after both allocations, so a failure leaves it whole.
    if (!RGN_ResizeChildren(&parent, count + 1, count)) {
        RGN_Free(lower);
        return false;
    }
    for (int k = count; k > i + 1; --k) parent.children[k] = parent.children[k - 1];
    parent.children[i + 1] = lower;
    LytBlock& top = *parent.children[i];
    top.h = static_cast<uint16_t>(row - top.y);
    top.type = kBlockGroup;
    return true;
}

// The copies form one flat list in depth-first order; those appended before a failure stay in the
// target.
bool SEG_CopyLeaves(const LytBlock& tree, LytBlock& target) {
    if (isLeaf(tree)) return appendChild(target, tree.x, tree.y, tree.w, tree.h, tree.type) != nullptr;
    for (const LytBlock* child : childrenOf(tree))
        if (!SEG_CopyLeaves(*child, target)) return false;
    return true;
}

int SEG_CountLeaves(const LytBlock& tree) {
    if (isLeaf(tree)) return 1;
    int count = 0;
    for (const LytBlock* child : childrenOf(tree)) count += SEG_CountLeaves(*child);
    return count;
}

void SEG_CollapseChildren(LytBlock& parent) {
    if (parent.childCount <= kMaxChildren || isLeaf(parent)) return;
    int left = parent.children[0]->x, top = parent.children[0]->y;
    int r = right(*parent.children[0]), btm = bottom(*parent.children[0]);
    for (const LytBlock* child : childrenOf(parent)) {
        left = std::min<int>(left, child->x);
        top = std::min<int>(top, child->y);
        r = std::max(r, right(*child));
        btm = std::max(btm, bottom(*child));
    }
    RGN_FreeChildren(&parent);
    appendChild(parent, left, top, r - left + 1, btm - top + 1, kBlockCollapsed);
}

RectInk SEG_RectInk(unsigned char** rows, const ImageRect& rect) {
    RectInk ink;
    const int w = rect.right - rect.left + 1;
    const int h = rect.bottom - rect.top + 1;
    if (!rows || w <= 0 || h <= 0) return ink;
    ink.rows.resize(h);
    ink.columns.resize(w);
    LYT_RowProjection(rows, ink.rows.data(), rect);
    LYT_ColumnProjection(rows, ink.columns.data(), rect);
    return ink;
}

// page.rows is read only by the cut of tall children, so it matters only with withGroupTable.
void SEG_MergeGroupedChildren(LytBlock& leaf, const LayoutPage& page, int typical, bool withGroupTable) {
    Grouping{page, withGroupTable}.mergeLines(leaf, typical);
}

}  // namespace qx
