// The noise filters of the binary card image and their order per card kind. Each filter
// sees what the filters before it left: the chain labels the card once and hands every
// filter the components still standing.
#include "card/noise_removal.h"

#include <algorithm>
#include <optional>

#include "card/card_kind.h"
#include "card/card_raster.h"
#include "card/char_size.h"
#include "g2b/component_tests.h"
#include "card/noise_rules.h"
#include "card/remaining_components.h"
#include "image/image_record.h"
#include "image/kind_convert.h"

namespace qx {
namespace {

constexpr int kRowAxis = 0;
constexpr int kColumnAxis = 1;
constexpr int kSolidParts = 8;

bool isSolidAlongRowsOrColumns(const ComponentEntry& e) {
    return IMG_HistThresholdCheck(&e, kRowAxis, kSolidParts) == 1 ||
           IMG_HistThresholdCheck(&e, kColumnAxis, kSolidParts) == 1;
}

bool isWorkable(const TMastImage* image) { return image && image->rows && IMG_IsByteBinary(image); }

void erase(ComponentEntry& e, const InkRaster& raster) { SEG_EraseComponent(&e, raster.rows); }

// Every filter starts alike: a byte-binary image, its raster and its components as the
// filters before it left them. Runs the filter on them; 0 where the image is unfit or
// holds no component.
template <class Filter>
int filterComponents(TMastImage* image, RemainingComponents& components, Filter&& filter) {
    if (!isWorkable(image)) return 0;
    const InkRaster raster = InkRaster::of(*image);
    ComponentList* list = components.of(raster);
    if (!list) return 0;
    filter(raster, *list);
    return 1;
}

// The card's character size the size rules measure by: M, the larger side of the
// typical character, and T, its width made at least three quarters of M.
struct CardCharacter {
    int M;
    int T;
};

CardCharacter cardCharacterOf(const TMastImage& image, const ComponentList& list) {
    CharSize size{};
    IDC_EstimateCharSize(&image, &list, &size);
    return {size.larger(), size.typicalWidth()};
}

// ---- specks and blobs ----------------------------------------------------------------

// A small mark with nothing close above and below it: a dot of a dotted rule, or a speck.
bool isLoneSpeck(const ComponentEntry& e, const InkRaster& raster) {
    const int h = e.height, w = e.width;
    if (h <= 12 && w <= 27 && raster.isBlank(e.x0, e.y0 - 2 * h, e.x1, e.y0 - 1) &&
        raster.isBlank(e.x0, e.y1 + 1, e.x1, e.y1 + 2 * h))
        return true;
    return h <= 8 && w <= 8 && raster.isBlank(e.x0, e.y1 + 1, e.x1, e.y1 + 4 * h);
}

// More than three low marks on about the same rows make a row of dots.
bool formsRowOfDots(const ComponentList& list, const ComponentEntry& c) {
    int alike = 0;
    for (const ComponentEntry& e : list.entries) {
        if (e.height < 13 && e.y1 < c.y1 + 10 && e.y0 > c.y0 - 10) ++alike;
        if (alike > 3) return true;
    }
    return false;
}

// ---- character size ------------------------------------------------------------------

// Specks too small and sparse to be part of a character of the card's size.
bool isSmallSpeck(const ComponentEntry& e, bool bigCharacters) {
    if (bigCharacters) return (e.height < 20 || e.width < 20) && e.count < 20;
    return (e.height < 4 || e.width < 4) && e.count < 16;
}

// The typical character size of the text-area clean-up.
struct TypicalSize {
    int Hm;
    int Wm;
};

bool isCharacterLike(const ComponentEntry& e, int W, int H, bool smallImage) {
    const long h = e.height, w = e.width, n = e.count;
    const bool plausible = 8 * h < H && 8 * w < W && 7 * w < 10 * h && h < 2 * w;
    const bool filled = 10 * w * h < 100 * n && 100 * n < 85 * w * h;
    const bool largeEnough = smallImage ? h > 10 && w > 8 : h > 15 && w > 12;
    return plausible && filled && largeEnough;
}

std::optional<TypicalSize> typicalCharacter(const ComponentList& list, int W, int H) {
    const bool smallImage = std::min(W, H) < 500;
    long sumH = 0, sumW = 0;
    int n = 0;
    for (const ComponentEntry& e : list.entries) {
        if (!isCharacterLike(e, W, H, smallImage)) continue;
        sumH += e.height;
        sumW += e.width;
        ++n;
    }
    if (n == 0) return std::nullopt;
    return TypicalSize{static_cast<int>(sumH / n), static_cast<int>(sumW / n)};
}

struct TextArea {
    int L, R, T, B;
};

// The box of the components of about the typical height and fill.
TextArea textAreaOf(const ComponentList& list, TypicalSize s, int W, int H) {
    TextArea area{W - 1, 0, H - 1, 0};
    for (const ComponentEntry& e : list.entries) {
        const long h = e.height, w = e.width, n = e.count;
        const bool textLike = 10 * h < 35 * w && s.Hm < 2 * h && h < 2 * s.Hm && 20 * w * h < 100 * n &&
                              100 * n < 80 * w * h;
        if (!textLike) continue;
        area.L = std::min<int>(area.L, e.x0);
        area.R = std::max<int>(area.R, e.x1);
        area.T = std::min<int>(area.T, e.y0);
        area.B = std::max<int>(area.B, e.y1);
    }
    return area;
}

bool liesOutside(const ComponentEntry& e, const TextArea& a) {
    return e.x1 + 3 < a.L || e.x0 - 3 > a.R || e.y1 + 3 < a.T || e.y0 - 3 > a.B;
}

bool hasTypicalWidthOrHeight(const ComponentEntry& e, TypicalSize s) {
    const int w100 = 100 * e.width, h100 = 100 * e.height;
    return (95 * s.Wm < w100 && w100 < 120 * s.Wm) || (95 * s.Hm < h100 && h100 < 140 * s.Hm);
}

// Inside the text area: too large, too thin, too small, or a filled block.
bool isUntypicalInside(const ComponentEntry& e, TypicalSize s) {
    const long h = e.height, w = e.width, n = e.count;
    const int Hm = s.Hm, Wm = s.Wm;
    const bool large = (h > 2.2 * Hm && w > 2.2 * Wm) || h > 3.7 * Hm || w > 4 * Wm;
    const bool thinOrSmall =
        (9 * h < Hm && (w > 1.5 * Wm || 2 * w < Wm)) || 10 * w < Wm || (7 * h < Hm && 7 * w < Wm);
    const bool filledBlock = h > Hm && w > Wm && 100 * n > 85 * w * h;
    if (large || thinOrSmall || filledBlock) return true;
    const bool denseCharacter = 2 * h > Hm && 2 * w > Wm && 100 * n > 80 * w * h;
    const bool bigBlob = 10 * h > 16 * Hm && 10 * w > 15 * Wm && 100 * n > 30 * w * h;
    return (denseCharacter || bigBlob) && isSolidAlongRowsOrColumns(e);
}

// A mark with nothing around it is kept only when it has the size of a character; one
// with nothing beside and above it only when it has a character's width or height.
bool isStrayMark(const ComponentEntry& e, TypicalSize s, const InkRaster& raster) {
    const int Hm = s.Hm, Wm = s.Wm;
    const int h100 = 100 * e.height, w = e.width;
    const int d = (e.y1 - e.y0) / 8;
    const bool besideBlank = raster.isBlank(e.x0 - 4 * Wm, e.y0, e.x0 - 1, e.y1) &&
                             raster.isBlank(e.x1 + 1, e.y0, e.x1 + 4 * Wm, e.y1);
    const bool aboveBelowBlank = raster.isBlank(e.x0, e.y0 - 3 * Hm, e.x1, e.y0 - 1) &&
                                 raster.isBlank(e.x0, e.y1 + 1, e.x1, e.y1 + 3 * Hm);
    if (besideBlank && aboveBelowBlank) {
        const bool characterSized = 95 * Hm < h100 && h100 < 120 * Hm && Wm < w && w < 1.5 * Wm;
        return !characterSized;
    }
    const bool middleBesideBlank = raster.isBlank(e.x0 - 4 * Wm, e.y0 + d, e.x0 - 1, e.y1 - d) &&
                                   raster.isBlank(e.x1 + 1, e.y0 + d, e.x1 + 4 * Wm, e.y1 - d);
    if (!middleBesideBlank || !raster.isBlank(e.x0, e.y0 - 4 * Hm, e.x1, e.y0 - 1)) return false;
    const bool untypicalWidth = 100 * w <= 85 * Wm || 100 * w >= 140 * Wm;
    return untypicalWidth && !(95 * Hm < h100 && h100 < 140 * Hm);
}

int removeSpecksAndBlobs(TMastImage* image, RemainingComponents& components) {
    return filterComponents(image, components, [](const InkRaster& raster, ComponentList& list) {
        const long blobArea = static_cast<long>(raster.width) * raster.height / 15;
        for (ComponentEntry& e : list.entries) {
            if (isErased(e)) continue;
            if (isLoneSpeck(e, raster) && formsRowOfDots(list, e)) {
                erase(e, raster);
                continue;
            }
            if (static_cast<long>(e.width) * e.height > blobArea) erase(e, raster);
        }
    });
}

int removeByCharSize(TMastImage* image, RemainingComponents& components) {
    return filterComponents(image, components, [image](const InkRaster& raster, ComponentList& list) {
        const auto [M, T] = cardCharacterOf(*image, list);
        const bool bigCharacters = M >= 40 || T >= 40;
        const long largeArea = (static_cast<long>(raster.width) * raster.height) >> 7;
        for (ComponentEntry& e : list.entries) {
            if (isErased(e)) continue;
            const int h = e.height, w = e.width;
            const bool tall = (h > 2 * M && (w < T || w > 1.9 * T)) || h > 2.1 * M;
            const bool flat = !tall && w > 3 * T / 2 && h < M / 2;
            if (tall || flat) {
                // A line of characters run together keeps about a character's width.
                if (!(T / 2 < w && w < 3 * T / 2)) erase(e, raster);
                continue;
            }
            if (isSmallSpeck(e, bigCharacters) || static_cast<long>(w) * h > largeArea) erase(e, raster);
        }
    });
}

int removeCornerBlobs(TMastImage* image, RemainingComponents& components) {
    return filterComponents(image, components, [image](const InkRaster& raster, ComponentList& list) {
        const auto [M, T] = cardCharacterOf(*image, list);
        const double halfW = raster.width / 2.0, halfH = raster.height / 2.0;
        for (ComponentEntry& e : list.entries) {
            if (isErased(e)) continue;
            const bool largeInLowerRight = e.width > T && e.height > M && e.x0 > halfW && e.y0 > halfH;
            if (!largeInLowerRight) continue;
            const bool alone = raster.isBlank(e.x0 - T, e.y0, e.x0 - 1, e.y1) &&
                               raster.isBlank(e.x0, e.y0 - 5 * M, e.x1, e.y0 - 1) &&
                               raster.isBlank(e.x1 + 1, e.y0, e.x1 + 5 * T, e.y1) &&
                               raster.isBlank(e.x0, e.y1 + 1, e.x1, e.y1 + 4 * M);
            if (alone) erase(e, raster);
        }
    });
}

int cleanByTextArea(TMastImage* image, RemainingComponents& components) {
    return filterComponents(image, components, [](const InkRaster& raster, ComponentList& list) {
        const std::optional<TypicalSize> size = typicalCharacter(list, raster.width, raster.height);
        if (!size) return;
        const TypicalSize s = *size;
        const TextArea area = textAreaOf(list, s, raster.width, raster.height);
        for (ComponentEntry& e : list.entries) {
            if (isErased(e)) continue;
            const bool drop = liesOutside(e, area) ? !hasTypicalWidthOrHeight(e, s) : isUntypicalInside(e, s);
            // A block one and a half lines high and three characters wide is never text.
            const bool block = 2 * e.height > 3 * s.Hm && e.width > 3 * s.Wm;
            if (drop || block) erase(e, raster);
        }
        for (ComponentEntry& e : list.entries)
            if (!isErased(e) && isStrayMark(e, s, raster)) erase(e, raster);
    });
}

int removeNoise(TMastImage* image, int cardKind, RemainingComponents::Form form) {
    if (!image || !image->rows) return 0;
    const bool packed = IMG_IsPacked(image) != 0;
    if (!packed && !IMG_IsByteBinary(image)) return 0;
    if (packed && !IMG_UnpackBinary(image)) return 0;
    RemainingComponents components(form);
    if (isIdentityCardKind(cardKind))
        removeByCharSize(image, components);
    else
        removeSpecksAndBlobs(image, components);
    cleanByTextArea(image, components);
    IMG_RemoveNoiseByCardKind(image, cardKind, components);
    if (cardKind == kCardFront || cardKind == kCardTemporary) removeCornerBlobs(image, components);
    if (packed) IMG_PackBinary(image);
    return 1;
}

// A filter on its own finds the components of the image afresh.
RemainingComponents fresh() { return RemainingComponents(RemainingComponents::Form::Fresh); }

}  // namespace

int IMG_RemoveSpecksAndBlobs(TMastImage* image) {
    RemainingComponents components = fresh();
    return removeSpecksAndBlobs(image, components);
}

int IDC_RemoveByCharSize(TMastImage* image) {
    RemainingComponents components = fresh();
    return removeByCharSize(image, components);
}

int IDC_RemoveCornerBlobs(TMastImage* image) {
    RemainingComponents components = fresh();
    return removeCornerBlobs(image, components);
}

int IMG_CleanByTextArea(TMastImage* image) {
    RemainingComponents components = fresh();
    return cleanByTextArea(image, components);
}

int IMG_RemoveNoise(TMastImage* image, int cardKind) {
    return removeNoise(image, cardKind, RemainingComponents::Form::Shared);
}

int IMG_RemoveNoiseFresh(TMastImage* image, int cardKind) {
    return removeNoise(image, cardKind, RemainingComponents::Form::Fresh);
}

}  // namespace qx
