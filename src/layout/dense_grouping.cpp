// The dense-cell grouping drivers.
#include "layout/dense_grouping.h"

#include <memory>
#include <numeric>
#include <vector>

#include "g2b/components.h"
#include "image/block_children.h"
#include "image/projections.h"
#include "layout/component_grouping.h"
#include "layout/component_merge_passes.h"
#include "layout/component_profiles.h"
#include "layout/layout_tools.h"

namespace qx {
namespace {

constexpr int kMinGroupedWidth = 6;
constexpr int kMinDenseComponents = 20;
constexpr int kMaxComponents = 500;
// The merge passes run only below this many children.
constexpr int kMaxMergedChildren = 300;
// Components must be higher than this on average (rows) to be characters.
constexpr int kMinMeanHeight = 9;
// Leaves of the two drivers must be higher than these (rows).
constexpr int kMinHeightC = 50;
constexpr int kMinHeightD = 65;
// Below this many page components the leaf must pass the column-gap test first.
constexpr int kFewComponents = 19;
constexpr int kMinPageComponents = 2;

struct ComponentsDeleter {
    void operator()(ComponentList* list) const { SEG_FreeComponents(list); }
};
using ComponentsPtr = std::unique_ptr<ComponentList, ComponentsDeleter>;

ComponentsPtr denseComponents(const LytBlock& leaf, const LayoutPage& page) {
    return ComponentsPtr(SEG_DenseCellComponents(page.rows, leaf.x, leaf.y, leaf.x + leaf.w - 1, leaf.y + leaf.h - 1));
}

std::vector<int> allOf(const ComponentList& comps) {
    std::vector<int> indices(static_cast<size_t>(comps.count()));
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

bool usableCount(const ComponentList& comps) {
    return comps.count() >= kMinDenseComponents && comps.count() <= kMaxComponents;
}

int meanHeight(const ComponentList& comps) {
    long sum = 0;
    for (const ComponentEntry& c : comps.entries) sum += c.height;
    return comps.count() ? static_cast<int>(sum / comps.count()) : 0;
}

// The components between a third and twice the mean height are the characters; they
// must not be taller than half the leaf, or the leaf holds a single line.
bool charactersFitTwoLines(const ComponentList& comps, int mean, int leafHeight) {
    long sum = 0;
    int count = 0;
    for (const ComponentEntry& c : comps.entries)
        if (3 * c.height >= mean && c.height <= 2 * mean) {
            sum += c.height;
            ++count;
        }
    return count > 0 && sum / count <= (leafHeight + 1) / 2;
}

// The dense components (relative to the leaf) as type 3 children in top-left order.
bool makeChildren(LytBlock& leaf, ComponentList& comps) {
    const std::vector<int> indices = allOf(comps);
    const int x = leaf.x, y = leaf.y;
    for (ComponentEntry& c : comps.entries) c.mark = 0;
    for (int taken = SEG_TakeTopLeftComponent(comps, indices); taken >= 0;
         taken = SEG_TakeTopLeftComponent(comps, indices)) {
        const ComponentEntry& c = comps.entries[taken];
        if (!appendChild(leaf, x + c.x0, y + c.y0, c.width, c.height, kBlockGroup)) return false;
    }
    leaf.type = kBlockSplit;
    return true;
}

void groupDense(LytBlock& leaf, const LayoutPage& page, ComponentList& comps, int mergeMode) {
    if (!makeChildren(leaf, comps)) return;
    if (leaf.childCount < kMaxMergedChildren)
        SEG_MergeGroupedChildren(leaf, page, SEG_TypicalHeight(comps, allOf(comps)), mergeMode != 0);
}

void groupLeafC(LytBlock& leaf, const LayoutPage& page, int mergeMode) {
    if (leaf.h <= kMinHeightC) return;
    ComponentsPtr comps = denseComponents(leaf, page);
    if (!comps || !usableCount(*comps)) return;
    const int mean = meanHeight(*comps);
    if (mean <= kMinMeanHeight || !charactersFitTwoLines(*comps, mean, leaf.h)) return;
    groupDense(leaf, page, *comps, mergeMode);
}

void groupLeafD(LytBlock& leaf, const LayoutPage& page, int mergeMode) {
    const bool tallOrHigh = 8 * leaf.w <= 5 * leaf.h || leaf.h > 64;
    if (!tallOrHigh || leaf.h <= kMinHeightD || !page.comps) return;
    const int inside = static_cast<int>(SEG_CompsInRect(*page.comps, boxOf(leaf)).size());
    if (inside < kMinPageComponents || inside > kMaxComponents) return;
    if (inside <= kFewComponents && LYT_HasWideGap(page.comps, leaf, leaf.w / 8)) return;
    ComponentsPtr comps = denseComponents(leaf, page);
    if (!comps || !usableCount(*comps)) return;
    const int typical = SEG_TypicalHeight(*comps, allOf(*comps));
    if (typical <= kMinMeanHeight || typical > leaf.h / 2) return;
    groupDense(leaf, page, *comps, mergeMode);
}

using LeafGrouping = void (*)(LytBlock&, const LayoutPage&, int);

void walk(LytBlock& block, const LayoutPage& page, int mergeMode, LeafGrouping group) {
    if (!isLeaf(block)) {
        if (block.type != kBlockSplit) return;
        for (LytBlock* child : childrenOf(block)) walk(*child, page, mergeMode, group);
        return;
    }
    if (block.type == kBlockOrdinary && !block.vertical && block.w >= kMinGroupedWidth) group(block, page, mergeMode);
}

}  // namespace

void SEG_GroupComponentsC(LytBlock* block, const LayoutPage& page, int mergeMode) {
    if (!block || !page.rows) return;
    walk(*block, page, mergeMode, groupLeafC);
}

void SEG_GroupComponentsD(LytBlock* block, const LayoutPage& page, int mergeMode) {
    if (!block || !page.rows) return;
    walk(*block, page, mergeMode, groupLeafD);
}

}  // namespace qx
