// The front-side field template and the grouping of character boxes by size.
#include "card/front_template.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "card/card_raster.h"

namespace qx {

namespace {

// Thousandths of the scale subtracted from the anchor: x0, y0, x1, y1. The number line's
// right and bottom edges lie beyond the anchor and are added.
struct BoxFactors {
    int x0, y0, x1, y1;
};
constexpr BoxFactors kFactors[7] = {
    {1344, 946, 975, 784}, {1344, 771, 788, 640}, {1344, 609, 650, 509}, {1344, 459, 488, 346},
    {1344, 359, 488, 246}, {1344, 259, 488, 146}, {1044, 90, -38, -23},
};

constexpr int kDotSpacing = 3;

// Components of character size for the grouping, in pixels both ways.
constexpr int kSmallestChar = 20;
constexpr int kLargestChar = 90;

int16_t offsetBy(int origin, int scale, int factor) { return static_cast<int16_t>(origin - scale * factor / 1000); }

bool inside(const ComponentEntry& c, const TemplateBox& b) {
    return c.x0 >= b.x0 && c.x1 <= b.x1 && c.y0 >= b.y0 && c.y1 <= b.y1;
}

bool overlaps(const ComponentEntry& c, const TemplateBox& b) {
    return c.x0 <= b.x1 && c.x1 >= b.x0 && c.y0 <= b.y1 && c.y1 >= b.y0;
}

// ---- grouping ----

struct Group {
    int x0, y0, x1, y1;
    int minW, minH, maxW, maxH;
    long sumW = 0, sumH = 0;
    int members = 0;

    int meanW() const { return static_cast<int>(sumW / members); }
    int meanH() const { return static_cast<int>(sumH / members); }
    // Within a quarter of the group's mean size both ways.
    bool fits(const ComponentEntry& e) const {
        return 4 * std::abs(e.width - meanW()) <= meanW() && 4 * std::abs(e.height - meanH()) <= meanH();
    }
    void add(const ComponentEntry& e) {
        x0 = std::min<int>(x0, e.x0), y0 = std::min<int>(y0, e.y0);
        x1 = std::max<int>(x1, e.x1), y1 = std::max<int>(y1, e.y1);
        minW = std::min<int>(minW, e.width), minH = std::min<int>(minH, e.height);
        maxW = std::max<int>(maxW, e.width), maxH = std::max<int>(maxH, e.height);
        sumW += e.width, sumH += e.height, ++members;
    }
    BoxPair pair() const {
        auto u = [](int v) { return static_cast<uint16_t>(v); };
        return {{u(x0), u(y0), u(x1), u(y1), u(minW), u(minH), u(maxW), u(maxH)}};
    }
};

bool isCharacterSized(const ComponentEntry& e) {
    if (isErased(e)) return false;
    const bool belowBoth = e.width < kSmallestChar && e.height < kSmallestChar;
    return !belowBoth && e.width <= kLargestChar && e.height <= kLargestChar;
}

Group startGroup(const ComponentEntry& e) {
    Group g{e.x0, e.y0, e.x1, e.y1, e.width, e.height, e.width, e.height};
    g.add(e);
    return g;
}

}  // namespace

int IDC_FrontFieldTemplate(FrontTemplate* frontTemplate, int32_t anchor, int scale) {
    if (!frontTemplate) return 0;
    const int ax = static_cast<int16_t>(anchor & 0xffff);
    const int ay = static_cast<int16_t>(static_cast<uint32_t>(anchor) >> 16);
    for (int i = 0; i < 7; ++i) {
        const BoxFactors& f = kFactors[i];
        frontTemplate->boxes[i] = {offsetBy(ax, scale, f.x0), offsetBy(ay, scale, f.y0), offsetBy(ax, scale, f.x1),
                                   offsetBy(ay, scale, f.y1)};
    }
    return 1;
}

int IDC_RectInTemplate(const ComponentEntry* component, const FrontTemplate* frontTemplate) {
    if (!component || !frontTemplate) return -1;
    for (const TemplateBox& b : frontTemplate->boxes)
        if (inside(*component, b)) return kInsideTemplateBox;
    for (const TemplateBox& b : frontTemplate->boxes)
        if (overlaps(*component, b)) return kAcrossTemplateBox;
    return kOutsideTemplate;
}

int IDC_MarkTemplateRows(const FrontTemplate* frontTemplate, TMastImage* image) {
    if (!frontTemplate || !image || !image->rows) return 0;
    for (int y = 0; y < image->height; ++y) {
        const auto edge = std::find_if(frontTemplate->boxes.begin(), frontTemplate->boxes.end(),
                                       [y](const TemplateBox& b) { return b.y0 == y || b.y1 == y; });
        if (edge == frontTemplate->boxes.end()) continue;
        // The dots keep their spacing from x0 also where the box starts left of the image.
        int x = edge->x0;
        if (x < 0) x += (-x + kDotSpacing - 1) / kDotSpacing * kDotSpacing;
        for (; x < edge->x1 && x < image->width; x += kDotSpacing) image->rows[y][x] = 1;
    }
    return 1;
}

int UTL_CopyBoxPair(BoxPair* destination, const BoxPair* source) {
    if (!destination || !source) return 0;
    *destination = *source;
    return 1;
}

int IDC_GroupCharBoxes(const ComponentList* list, CharSize* record) {
    if (!list || !record) return 0;
    std::vector<Group> groups;
    record->smallestWidth = kLargestChar;
    record->smallestHeight = kLargestChar;
    for (const ComponentEntry& e : list->entries) {
        if (!isCharacterSized(e)) continue;
        record->smallestWidth = std::min<uint16_t>(record->smallestWidth, e.width);
        record->smallestHeight = std::min<uint16_t>(record->smallestHeight, e.height);
        const auto home = std::find_if(groups.begin(), groups.end(), [&e](const Group& g) { return g.fits(e); });
        if (home != groups.end()) home->add(e);
        else if (static_cast<int>(groups.size()) < CharSize::kMaxGroups) groups.push_back(startGroup(e));
    }
    record->groupCount = static_cast<uint16_t>(groups.size());
    if (groups.empty()) return 1;
    for (size_t i = 0; i < groups.size(); ++i) {
        const BoxPair pair = groups[i].pair();
        UTL_CopyBoxPair(&record->groups[i], &pair);
    }
    auto outermost = [&](auto better) { return std::min_element(groups.begin(), groups.end(), better)->pair(); };
    const BoxPair left = outermost([](const Group& a, const Group& b) { return a.x0 < b.x0; });
    const BoxPair right = outermost([](const Group& a, const Group& b) { return a.x1 > b.x1; });
    const BoxPair top = outermost([](const Group& a, const Group& b) { return a.y0 < b.y0; });
    const BoxPair bottom = outermost([](const Group& a, const Group& b) { return a.y1 > b.y1; });
    UTL_CopyBoxPair(&record->leftGroup, &left);
    UTL_CopyBoxPair(&record->rightGroup, &right);
    UTL_CopyBoxPair(&record->topGroup, &top);
    UTL_CopyBoxPair(&record->bottomGroup, &bottom);
    const Group& largest = *std::max_element(groups.begin(), groups.end(),
                                             [](const Group& a, const Group& b) { return a.members < b.members; });
    record->groupWidth = static_cast<uint16_t>(largest.meanW());
    record->groupHeight = static_cast<uint16_t>(largest.meanH());
    return 1;
}

}  // namespace qx
