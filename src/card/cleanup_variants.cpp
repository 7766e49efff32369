// Rule removal and the text-shape count on card images.
#include "card/cleanup_variants.h"

#include <algorithm>

#include "card/card_raster.h"
#include "card/ink_copy.h"
#include "image/image_record.h"

namespace qx {

namespace {

constexpr int kRowAxis = 0;
constexpr int kColumnAxis = 1;

// ---- typical character size ----

constexpr int kLeastTextComponents = 12;
// The floor keeps the size multiples in isRule and the trim limits usable on small images: a page
// 200 rows high would otherwise fall back to 200 / 32 = 6.
constexpr int kLeastTypicalSize = 8;

// Roughly square, fairly filled and much smaller than the page.
bool isTextLike(const ComponentEntry& e, int W, int H) {
    const long w = e.width, h = e.height, n = e.count;
    // The products keep the tests in integers. For a height of 30 the width must be 16 to 42, and
    // a 20 by 30 box needs more than 60 and fewer than 510 ink pixels.
    return 8 * h < H && 8 * w < W && 7 * w < 10 * h && h < 2 * w && 10 * w * h < 100 * n && 100 * n < 85 * w * h;
}

struct TypicalSize {
    int Hm, Wm;
};

TypicalSize typicalSize(const ComponentList& list, int W, int H) {
    long sumH = 0, sumW = 0;
    int n = 0;
    for (const ComponentEntry& e : list.entries)
        if (!isErased(e) && isTextLike(e, W, H)) sumH += e.height, sumW += e.width, ++n;
    // Fewer than 12 samples, including none, give no mean, so the page size stands in: 1440 by 900
    // yields Hm 28 and Wm 22.
    TypicalSize t = n >= kLeastTextComponents ? TypicalSize{static_cast<int>(sumH / n), static_cast<int>(sumW / n)}
                                              : TypicalSize{H / 32, W / 64};
    return {std::max(t.Hm, kLeastTypicalSize), std::max(t.Wm, kLeastTypicalSize)};
}

// ---- rules ----

constexpr int kRuleParts = 16;
constexpr int kLongComponent = 8;  // typical sizes

// The thin tests need the box alone; the bar tests admit thicker shapes and so also ask for the
// histogram check, which runs only once the box has qualified. With Hm 28 and Wm 22, a component
// 100 wide and 10 high is already a thin flat rule.
bool isRule(const ComponentEntry& e, TypicalSize t) {
    const int w = e.width, h = e.height;
    const bool thinUpright = h > 4 * t.Hm && 2 * w < t.Wm;
    const bool thinFlat = 2 * h < t.Hm && w > 4 * t.Wm;
    const bool uprightBar = h > 6 * t.Hm && h > 10 * w && w < 3 * t.Wm && IMG_HistThresholdCheck(&e, kRowAxis, kRuleParts) == 1;
    const bool flatBar = w > 6 * t.Wm && w > 10 * h && h < 3 * t.Hm && IMG_HistThresholdCheck(&e, kColumnAxis, kRuleParts) == 1;
    return thinUpright || thinFlat || uprightBar || flatBar;
}

// Inside the box of a very long component, clears the ink runs longer than the limit
// along its length: a rule that touches text goes and the text stays.
void trimLongRuns(const InkRaster& raster, const ComponentEntry& e, bool horizontal, int limit) {
    const int lines = horizontal ? e.height : e.width;
    const int length = horizontal ? e.width : e.height;
    for (int line = 0; line < lines; ++line) {
        // Maps a position along the run to a pixel, so one scan serves both directions; it returns
        // a reference because the scan also clears through it.
        auto pixel = [&](int i) -> unsigned char& {
            return horizontal ? raster.rows[e.y0 + line][e.x0 + i] : raster.rows[e.y0 + i][e.x0 + line];
        };
        for (int i = 0; i < length;) {
            if (!pixel(i)) {
                ++i;
                continue;
            }
            int end = i;
            while (end + 1 < length && pixel(end + 1)) ++end;
            // A run exactly as long as the limit stays. Clearing works on whatever ink lies in the
            // box, including that of other components.
            if (end - i + 1 > limit)
                for (int k = i; k <= end; ++k) pixel(k) = 0;
            i = end + 1;
        }
    }
}

// ---- text-shaped components ----

constexpr int kEnoughCharacters = 8;

// Titles, the portrait and specks fall outside these bounds; solid blobs must be tall or
// nearly square.
bool hasCharacterShape(const ComponentEntry& e, int W, int H) {
    const long w = e.width, h = e.height, n = e.count;
    const bool aspect = 4 * w < 10 * h && 10 * h < 40 * w;
    const bool size = h > 12 && w > 10 && h < H / 12 && w < W / 12;
    const bool squareish = 8 * w <= 10 * h && 8 * h <= 10 * w;
    // A 20 by 30 box filled beyond 85 percent fails all three tests; at 20 by 36 it passes as
    // tall.
    const bool outline = 10 * h >= 18 * w || 100 * n <= 85 * w * h || squareish;
    const bool inked = 100 * n >= 10 * w * h;
    if (!(aspect && size && outline && inked)) return false;
    const bool solid = IMG_HistThresholdCheck(&e, kColumnAxis, 8) == 1 && IMG_HistThresholdCheck(&e, kRowAxis, 16) == 1;
    // The near-square limit here is 10 to 7, wider than the 5 to 4 above: at width 20, a solid
    // shape 28 high passes and one 30 high does not.
    return !solid || 10 * h >= 18 * w || (7 * w <= 10 * h && 7 * h <= 10 * w);
}

}  // namespace

int IMG_RemoveRulesVariant(TMastImage* image) {
    if (!image || !image->rows || image->width <= 0 || image->height <= 0) return 0;
    const InkRaster raster = InkRaster::of(*image);
    ComponentsPtr list = componentsOf(raster);
    if (!list) return 0;
    // Measured before anything is erased, so both passes below use the same scale.
    const TypicalSize t = typicalSize(*list, image->width, image->height);
    for (ComponentEntry& e : list->entries)
        if (!isErased(e) && isRule(e, t)) SEG_EraseComponent(&e, raster.rows);
    for (const ComponentEntry& e : list->entries) {
        if (isErased(e)) continue;
        if (e.width > kLongComponent * t.Wm) trimLongRuns(raster, e, true, kLongComponent * t.Wm);
        // A component long both ways is trimmed twice, the second time on what the first left.
        if (e.height > kLongComponent * t.Hm) trimLongRuns(raster, e, false, kLongComponent * t.Hm);
    }
    return 1;
}

int IDC_CountLinesVariant(const TMastImage* image) {
    if (!image || !image->rows) return 0;
    ImagePtr copy = inkCopyOf(*image);
    if (!copy) return 0;
    ComponentsPtr list = componentsOf(InkRaster::of(*copy));
    if (!list) return 0;
    const auto characters = std::count_if(list->entries.begin(), list->entries.end(), [&](const ComponentEntry& e) {
        // The boxes are in pixels of the copy, so its size, not the caller's, sets the bounds.
        return hasCharacterShape(e, copy->width, copy->height);
    });
    return characters >= kEnoughCharacters ? 1 : 0;
}

}  // namespace qx
