// Card classification from the text layout. The card's characters are found as
// connected components of a quick binarisation; their row count gives the text lines,
// and the lines' density, spacing and alignment tell the kind: the front ends in the
// dense identity-number line, the back holds two lines at its bottom, the temporary
// card stacks many lines above its number, and a zone document ends in two or three
// very dense code lines. A page that fits nothing is tried once more turned on its side.
#include "card/card_type.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "base/log.h"
#include "card/card_raster.h"
#include "card/card_kind.h"
#include "card/row_runs.h"
#include "g2b/component_tests.h"
#include "base/clocks.h"
#include "engine/engine_records.h"
#include "engine/transform_record.h"
#include "g2b/quick_threshold.h"
#include "g2b/work_array.h"
#include "image/image_crop.h"
#include "image/image_record.h"
#include "image/image_rotate.h"
#include "image/image_scale.h"
#include "image/kind_convert.h"

namespace qx {
namespace {

// Flag bytes of a component entry.
constexpr uint8_t kLive = kComponentLive;
constexpr uint8_t kErased = kComponentErased;
constexpr uint8_t kErasedFromLine = 2;  // dropped while the components were given to lines

// The copy is analysed with its longer side near 1440 pixels unless it lies in 900..1800.
constexpr int kScaleBase = 144000;
constexpr int kSmallestUnscaled = 900;
constexpr int kLargestUnscaled = 1800;
constexpr int kQuickPercentile = 98;
constexpr unsigned char kBackground = 255;

constexpr int kColumnAxis = 1;
constexpr int kRowAxis = 0;

// A row belongs to a text line when at least this many text-sized components cross it.
constexpr int kLineRowCount = 5;
constexpr int kMostLines = 20;
// Start of every line's smallest left edge: the byte 1 in each byte, above any column.
constexpr int32_t kAboveAnyColumn = 0x01010101;

constexpr int kQuarterTurn = 90;
constexpr int kHalfTurn = 180;
constexpr int kThreeQuarterTurn = 270;
constexpr int kFullTurn = 360;

enum class Outcome { Decided, Unknown, Retry, Failed };

struct Verdict {
    Outcome outcome;
    int kind = kCardUnknown;
    bool flip = false;  // the card lies upside down: turn it by 180 degrees
};

constexpr Verdict kRetry{Outcome::Retry};
constexpr Verdict kUnknown{Outcome::Unknown};
constexpr Verdict kFailed{Outcome::Failed};

Verdict decided(int kind, bool flip) { return {Outcome::Decided, kind, flip}; }

// ---- the working copy ----------------------------------------------------------------

// The caller's image as a raster of 1 (ink) and 0, gray first and near 1440 pixels on
// its longer side; null when a step fails.
ImagePtr inkCopyOf(const TMastImage& image) {
    ImagePtr copy(IMG_Crop(&image, nullptr));
    if (!copy || !copy->rows) return nullptr;
    if (IMG_IsColor(copy.get()) && !IMG_ColorToGray(copy.get())) return nullptr;
    if (IMG_IsPacked(copy.get()) && !IMG_UnpackBinary(copy.get())) return nullptr;
    const int longer = std::max(copy->width, copy->height);
    if (longer < 1) return nullptr;
    if ((longer < kSmallestUnscaled || longer > kLargestUnscaled) &&
        !IMG_ScalePercent(copy.get(), kScaleBase / longer))
        return nullptr;
    if (IMG_IsByteBinary(copy.get())) return copy;
    if (G2B_BinarizeQuick(copy.get(), kQuickPercentile, 0) != 1) return nullptr;
    for (int y = 0; y < copy->height; ++y) {
        unsigned char* row = copy->rows[y];
        for (int x = 0; x < copy->width; ++x) row[x] = row[x] != kBackground ? 1 : 0;
    }
    return copy;
}

// ---- small records -------------------------------------------------------------------

// The three most extreme values seen in the order, the most extreme first.
template <class Before>
struct ExtremeThree {
    std::array<int, 3> v;
    explicit ExtremeThree(int start) : v{start, start, start} {}
    void add(int x) {
        constexpr Before before{};
        if (before(x, v[0])) {
            v = {x, v[0], v[1]};
        } else if (before(x, v[1])) {
            v = {v[0], x, v[1]};
        } else if (before(x, v[2])) {
            v[2] = x;
        }
    }
};

using LowestThree = ExtremeThree<std::less<int>>;
using HighestThree = ExtremeThree<std::greater<int>>;

struct Bounds {
    int left, right, top, bottom;
    void add(const ComponentEntry& e) {
        left = std::min<int>(left, e.x0);
        right = std::max<int>(right, e.x1);
        top = std::min<int>(top, e.y0);
        bottom = std::max<int>(bottom, e.y1);
    }
};

// The tops of the components dropped as noise; junk far below the text tells a back
// that lies upside down.
struct RemovedTops {
    long sum = 0;
    int count = 0;
    void add(int y0) {
        sum += y0;
        ++count;
    }
};

struct TextLine {
    int32_t start;     // first row of the run
    int32_t end;       // last row of the run
    int32_t average;   // mean component count of its rows, rounded
    int32_t minLeft;   // smallest x0 of its components
    int32_t maxRight;  // greatest x1 of its components
    int height() const { return end - start; }
};

// Everything the decision rules look at.
struct LineFacts {
    int W = 0, H = 0;
    int Hm = 0, Wm = 0;               // mean character height and width
    int N = 0;                        // text lines
    int K = 0;                        // components met on the lines
    const TextLine* lines = nullptr;
    int largest = 0, second = 0;      // the two greatest line averages
    int idx1 = 0, idx2 = 0;           // their lines
    int span = 0;                     // first text row to the row below the last line
    int meanGap = 0;
    int left = 0, right = 0, top = 0, bottom = 0;  // the text box
    int boxW = 0, boxH = 0;
    int avgAll = 0, meanLeft = 0, meanRight = 0;
    int e1 = 0, mn1 = 0, mx1 = 0, e2 = 0, mn2 = 0, mx2 = 0, wid1 = 0;
    int lastDense = 0;
    int c7 = 0, c12 = 0, c20 = 0, c27 = 0;
    const ComponentEntry* entries = nullptr;
    int count = 0;

    const TextLine& line(int k) const { return lines[k]; }
    int countIn(int mode, int xmin, int xmax, int ymin, int ymax) const {
        return IDC_CountCompsInRect(entries, count, mode, xmin, xmax, ymin, ymax);
    }
};

// ---- the decision rules --------------------------------------------------------------

// Two or three very dense, narrow and evenly wide lines at the bottom: the code lines
// of a machine-readable zone.
std::optional<Verdict> asZoneDocument(const LineFacts& f) {
    const bool denseLines = f.c27 > 0 || f.c20 > 1;
    const bool narrowDenseLine = static_cast<double>(f.wid1 / f.largest) < 3.5 * f.Wm;
    const bool evenMargins = static_cast<double>((f.meanRight - f.meanLeft) / f.avgAll) < 4.0 * f.Wm;
    const bool flatPage = f.span < 1.3 * f.wid1;
    if (!(f.N > 4 && denseLines && narrowDenseLine && evenMargins && flatPage)) return std::nullopt;
    if (f.K < 101 || f.K > 329) return kRetry;
    const int marks[] = {f.lastDense, f.idx1, f.idx2};
    const bool someHigh = std::any_of(std::begin(marks), std::end(marks), [&](int k) { return k <= f.N - 3; });
    const bool someLow = std::any_of(std::begin(marks), std::end(marks), [](int k) { return k > 1; });
    const bool denseLinesApart = std::abs(f.e2 - f.e1) >= 3.5 * f.Hm || (someHigh && someLow);
    if (f.c27 != 3 && denseLinesApart) return kRetry;
    return decided(kCardZone, f.lastDense <= 1);
}

// Too many lines, no line of character density, or lines far wider than the card.
bool isImplausibleCard(const LineFacts& f) {
    return f.N > 11 || f.c7 == 0 || f.c7 > 7 || f.largest < 10 ||
           f.wid1 >= 3 * f.largest * f.Wm || f.meanRight - f.meanLeft >= 3 * f.Wm * f.avgAll;
}

// The first width test of the back: its densest line spans the text.
bool densestLineSpansText(const LineFacts& f) { return 100 * f.wid1 > 90 * f.span; }
bool secondLineSpansText(const LineFacts& f) { return 100 * (f.mx2 - f.mn2) > 90 * f.span; }

// The back's text crowds into one half of the card.
bool textCrowdsOneHalf(const LineFacts& f, int cTop, int cBot) {
    const int cSum = cTop + cBot;
    if (f.K < 21 || f.K > 55) return false;
    if (f.N == 2)
        return (cTop < 2 && 100 * cBot > 90 * cSum) || (cBot < 2 && 100 * cTop > 90 * cSum) ||
               10 * f.boxH < 55 * f.Hm;
    return 100 * cBot >= 60 * cSum || 100 * cTop >= 60 * cSum;
}

// The two dense lines of the back (authority and validity) are alike and close.
bool hasBackLinePair(const LineFacts& f) {
    const int h1 = f.line(f.idx1).height();
    const int h2 = f.line(f.idx2).height();
    const int apart = std::abs(f.e2 - f.e1);
    const bool closePair = 2 * f.Hm < apart && apart < 4 * f.Hm;
    const bool lowLines = h1 <= 2 * f.Hm && h2 <= 2 * f.Hm;
    const bool alike = 10 * h1 <= 17 * h2 && 10 * h2 <= 17 * h1;
    const bool tallCard = f.N < 3 || (f.boxH >= 12 * f.Hm && 10 * f.meanGap >= 25 * f.Hm);
    const bool aligned = std::abs(f.mn1 - f.mn2) < 3 * f.Wm || std::abs(f.mx1 - f.mx2) < 2 * f.Wm;
    return closePair && lowLines && alike && tallCard && aligned;
}

// Two to four lines with a pair of alike dense lines: the back.
std::optional<Verdict> asCardBack(const LineFacts& f, bool junkBelow) {
    if (f.N < 2 || f.N > 4 || f.largest >= 22) return std::nullopt;
    const int q = f.boxH * 45 / 100;
    const int cTop = f.countIn(kCountLive, f.left, f.right, f.top, f.top + q);
    const int cBot = f.countIn(kCountLive, f.left, f.right, f.bottom - q, f.bottom);
    const bool spans = textCrowdsOneHalf(f, cTop, cBot) ? densestLineSpansText(f) || secondLineSpansText(f)
                                                        : secondLineSpansText(f);
    if (!spans || !hasBackLinePair(f)) return std::nullopt;
    const bool flip = 100 * cTop > 65 * f.line(f.idx2).height() || (f.N == 2 && junkBelow);
    return decided(kCardBack, flip);
}

// Component counts of the text box's left and right fifths and three fifths.
struct SideCounts {
    int L20, L60, R60, R20;
};

SideCounts sideCounts(const LineFacts& f, int ymin, int ymax) {
    const int w60 = f.boxW * 60 / 100;
    const int w20 = f.boxW * 20 / 100;
    return {f.countIn(kCountNotErased, f.left, f.left + w20, ymin, ymax),
            f.countIn(kCountNotErased, f.left, f.left + w60, ymin, ymax),
            f.countIn(kCountNotErased, f.right - w60, f.right, ymin, ymax),
            f.countIn(kCountNotErased, f.right - w20, f.right, ymin, ymax)};
}

int leftWeight(const SideCounts& s) { return 4 * s.L20 + 6 * s.L60; }
int rightWeight(const SideCounts& s) { return 6 * s.R60 + 4 * s.R20; }

// The temporary card upside down: its number line (line 0) right-aligned on top of many
// lines, the other lines ragged at the right.
bool isTemporaryUpsideDown(const LineFacts& f) {
    const int apart = std::abs(f.e2 - f.e1);
    return f.N >= 5 && f.N <= 9 && f.c12 >= 3 && f.c12 <= 5 && f.largest > 15 && f.K > 70 && f.idx1 == 0 &&
           2 * f.Hm < apart && apart < 10 * f.Hm && std::abs(f.meanRight - f.right) < f.Wm &&
           std::abs(f.meanLeft - f.left) > 8 * f.Wm && f.span < f.wid1 && f.line(0).average > 13 &&
           f.line(1).average > 6 && f.line(1).start - f.line(0).end < 1.5 * f.Hm;
}

// The temporary card upright: its number line is the last.
bool isTemporaryUpright(const LineFacts& f) {
    const int apart = std::abs(f.e2 - f.e1);
    const int n = f.N;
    return n >= 5 && n <= 9 && f.c12 >= 3 && f.c12 <= 5 && f.largest > 15 && f.K > 70 && f.idx1 == n - 1 &&
           2 * f.Hm < apart && apart < 10 * f.Hm && std::abs(f.meanLeft - f.left) < f.Wm &&
           std::abs(f.meanRight - f.right) > 8 * f.Wm && f.span < f.wid1 && f.line(n - 1).average > 10 &&
           f.line(n - 2).average > 7 && f.line(n - 1).start - f.line(n - 2).end < 1.5 * f.Hm;
}

bool looksLikeFrontUpsideDown(const LineFacts& f) {
    const int apart10 = 10 * std::abs(f.e1 - f.e2);
    const bool numberOnTop = f.idx1 == 0 || (f.idx1 == 2 && f.idx2 == 0);
    return f.N < 9 && f.c12 >= 1 && f.c12 <= 3 && f.K >= 41 && f.K <= 104 && numberOnTop &&
           45 * f.Hm < apart10 && apart10 < 120 * f.Hm && f.span < f.wid1 && f.Hm < f.meanGap &&
           10 * f.meanGap < 30 * f.Hm;
}

bool looksLikeFrontUpright(const LineFacts& f) {
    const int n = f.N;
    const int apart10 = 10 * std::abs(f.e1 - f.e2);
    const bool numberAtBottom = f.idx1 == n - 1 || f.idx1 == n - 2 || (f.idx1 >= n - 3 && f.idx2 == n - 1);
    return n < 9 && f.c12 >= 1 && f.c12 <= 4 && f.K >= 33 && f.K <= 104 && numberAtBottom &&
           44 * f.Hm < apart10 && apart10 < 125 * f.Hm && 100 * f.wid1 > 95 * f.span && f.Hm < f.meanGap &&
           10 * f.meanGap < 33 * f.Hm;
}

// Upside down, the number line sits on top and the line after it is well apart (the
// one after that when it is sparse).
bool frontUpsideDownNumberApart(const LineFacts& f) {
    const bool numberOutdented = (f.idx1 == 0 && f.meanLeft - f.mn1 > 10 * f.Wm) ||
                                 (f.idx2 == 0 && f.meanLeft - f.mn2 > 10 * f.Wm);
    if (!numberOutdented) return false;
    if (f.line(1).average < 8) return f.line(2).start - f.line(0).end > 3 * f.Hm;
    return f.line(1).start - f.line(0).end > 2 * f.Hm;
}

// The upright number line: the dense line that reaches far right of the others.
std::optional<int> uprightNumberLine(const LineFacts& f) {
    const int n = f.N;
    if ((f.idx1 == n - 1 || f.idx1 == n - 2) && 10 * (f.mx1 - f.meanRight) > 95 * f.Wm) return f.idx1;
    if (f.idx2 == n - 1 && f.mx2 - f.meanRight > 10 * f.Wm) return f.idx2;
    return std::nullopt;
}

// Line d is well apart from the one above it, or from the one two above when the line
// above is sparse. A sparse line right under the first line has nothing two above it
// to be measured against, and the test fails.
bool wellApartFromAbove(const LineFacts& f, int d) {
    if (f.line(d - 1).average < 8) {
        if (d < 2) return false;
        return f.line(d).start - f.line(d - 2).end > 3 * f.Hm;
    }
    return f.line(d).start - f.line(d - 1).end > 2 * f.Hm;
}

// Three or more lines whose counts lean to the left (upright) or to the right (upside
// down): the front or the temporary card.
Verdict asFrontOrTemporary(const LineFacts& f) {
    if (f.N <= 2 || f.boxH <= 11 * f.Hm) return kRetry;
    if (f.lastDense == 0) {
        const SideCounts s = sideCounts(f, f.top + f.boxH / 16, f.bottom);
        if (!(leftWeight(s) < rightWeight(s) && f.K >= 30 && f.K <= 104)) return kRetry;
        if (isTemporaryUpsideDown(f)) return decided(kCardTemporary, true);
        if (!looksLikeFrontUpsideDown(f)) return kRetry;
        return frontUpsideDownNumberApart(f) ? decided(kCardFront, true) : kUnknown;
    }
    const SideCounts s = sideCounts(f, f.top, f.bottom - f.boxH / 16);
    if (!(rightWeight(s) < leftWeight(s) && f.K >= 30 && f.K <= 109)) return kRetry;
    if (isTemporaryUpright(f)) return decided(kCardTemporary, false);
    if (!looksLikeFrontUpright(f)) return kRetry;
    const std::optional<int> d = uprightNumberLine(f);
    return d && wellApartFromAbove(f, *d) ? decided(kCardFront, false) : kUnknown;
}

// The first rule that applies decides; a retry means the page may lie on its side.
Verdict decide(const LineFacts& f, bool junkBelow) {
    if (auto verdict = asZoneDocument(f)) return *verdict;
    if (isImplausibleCard(f)) return kRetry;
    if (auto verdict = asCardBack(f, junkBelow)) return *verdict;
    return asFrontOrTemporary(f);
}

// Much text laid out in lines that fit no kind: the page is upright but unknown, and
// turning it will not help.
Verdict retryOrUnknown(const LineFacts& f) {
    const bool tallText = f.avgAll != 0 && f.span >= 5 * f.Hm && (f.avgAll > 8 || f.span >= 7 * f.Hm);
    if (f.N > 6 || f.K > 35 || f.largest > 7 || tallText) return kUnknown;
    return kRetry;
}

// ---- one attempt ---------------------------------------------------------------------

bool isSolidBlob(const ComponentEntry& e) {
    return IMG_HistThresholdCheck(&e, kColumnAxis, 8) == 1 && IMG_HistThresholdCheck(&e, kRowAxis, 16) == 1;
}

// Characters are neither specks, rules, titles nor the portrait.
bool hasCharacterShape(const ComponentEntry& e, int W, int H) {
    const long w = e.width, h = e.height, n = e.count;
    const bool plausibleAspect = 4 * w < 10 * h && 10 * h < 40 * w;
    const bool characterSized = h > 12 && w > 10 && h < H / 12 && w < W / 12;
    const bool notFilledBlock = 10 * h >= 18 * w || 100 * n <= 85 * w * h || (8 * w <= 10 * h && 8 * h <= 10 * w);
    const bool enoughInk = 100 * n >= 10 * w * h;
    const bool plausibleBlob = 10 * h >= 18 * w || (7 * w <= 10 * h && 7 * h <= 10 * w);
    return plausibleAspect && characterSized && notFilledBlock && enoughInk && (plausibleBlob || !isSolidBlob(e));
}

class CardLayout {
public:
    CardLayout(ComponentList& list, InkRaster raster)
        : list_(list),
          raster_(raster),
          lowX0_(raster.width - 1),
          highX1_(0),
          lowY0_(raster.height - 1),
          highY1_(0) {
        facts_.W = raster.width;
        facts_.H = raster.height;
        facts_.entries = list.entries.data();
        facts_.count = list.count();
    }

    bool allocate() { return rowCount_.reset(facts_.H) && lines_.reset(facts_.H); }

    Verdict classify(bool& junkBelow) {
        if (!keepCharacterShapes()) return kUnknown;
        keepTextSizedAndCountRows();
        dropIsolated();
        estimateTextBox();
        cleanEdges();
        findLines();
        LineFacts& f = facts_;
        if (f.N == 0) return retryOrUnknown(f);
        if (f.N > 1) assignToLines();
        if (removed_.count > 0 && removed_.sum / removed_.count - f.bottom > 8 * f.Hm) junkBelow = true;
        if (f.N > kMostLines) return retryOrUnknown(f);
        gatherLineStatistics();
        if (f.avgAll == 0 || f.N == 1) return retryOrUnknown(f);
        const Verdict verdict = decide(f, junkBelow);
        return verdict.outcome == Outcome::Retry ? retryOrUnknown(f) : verdict;
    }

private:
    template <class Body>
    void forEachLive(Body body) {
        for (ComponentEntry& e : list_.entries)
            if (e.removed == kLive) body(e);
    }

    void erase(ComponentEntry& e) { SEG_EraseComponent(&e, raster_.rows); }

    void eraseAsNoise(ComponentEntry& e, int top) {
        erase(e);
        removed_.add(top);
    }

    void eraseFromLine(ComponentEntry& e, int top) {
        eraseAsNoise(e, top);
        e.removed = kErasedFromLine;
    }

    // Keeps the components shaped like characters; false when none is.
    bool keepCharacterShapes() {
        long sumH = 0, sumW = 0;
        int kept = 0;
        for (ComponentEntry& e : list_.entries) {
            e.removed = kLive;
            if (!hasCharacterShape(e, facts_.W, facts_.H)) {
                erase(e);
                continue;
            }
            sumH += e.height;
            sumW += e.width;
            ++kept;
        }
        if (kept == 0) return false;
        facts_.Hm = static_cast<int>(sumH / kept);
        facts_.Wm = static_cast<int>(sumW / kept);
        return true;
    }

    // Keeps the components of about the mean size and counts the rows they cross.
    void keepTextSizedAndCountRows() {
        const int Hm = facts_.Hm, Wm = facts_.Wm;
        forEachLive([&](ComponentEntry& e) {
            const int h = e.height, w = e.width;
            if (!(6 * Hm < 10 * h && 10 * h < 16 * Hm && 10 * w < 25 * Wm && 8 * w > Wm)) {
                erase(e);
                return;
            }
            countRowsCrossed(e, rowCount_.span());
        });
    }

    // A component with nothing beside it, and not between ink above and below, is a
    // mark rather than text. The rest give the outermost text edges.
    void dropIsolated() {
        const int Hm = facts_.Hm, Wm = facts_.Wm;
        forEachLive([&](ComponentEntry& e) {
            const bool leftBlank = raster_.isBlank(e.x0 - 4 * Wm, e.y0, e.x0 - 1, e.y1);
            const bool rightBlank = raster_.isBlank(e.x1 + 1, e.y0, e.x1 + 4 * Wm, e.y1);
            const bool inkAbove = !raster_.isBlank(e.x0, e.y0 - 2 * Hm, e.x1, e.y0 - 1);
            const bool inkBelow = !raster_.isBlank(e.x0, e.y1 + 1, e.x1, e.y1 + 2 * Hm);
            if (leftBlank && rightBlank && !(inkAbove && inkBelow)) {
                eraseAsNoise(e, e.y0);
                return;
            }
            lowX0_.add(e.x0);
            highX1_.add(e.x1);
            lowY0_.add(e.y0);
            highY1_.add(e.y1);
        });
    }

    // The text box from the three outermost edges on each side, leaving out an edge
    // that stands far from the others.
    void estimateTextBox() {
        const int Hm = facts_.Hm, Wm = facts_.Wm;
        facts_.left = nearEdge(lowX0_, 2 * Wm, 3 * Wm);
        facts_.top = nearEdge(lowY0_, 2 * Hm, 2 * Hm);
        const auto& M = highX1_.v;
        const int c = M[1] - M[2] > 3 * Wm ? M[2] : M[1];
        facts_.right = M[0] - c > 4 * Wm ? c : M[0];
        const auto& B = highY1_.v;
        const int cb = B[1] - B[2] > 2 * Hm ? B[2] : B[1];
        const int d = B[0] - cb > 2 * Hm ? cb : B[0];
        facts_.bottom = (B[2] + cb + d) / 3;
    }

    static int nearEdge(const LowestThree& m, int secondGap, int firstGap) {
        const int a = m.v[2] - m.v[1] > secondGap ? m.v[2] : m.v[1];
        const int b = a - m.v[0] > firstGap ? a : m.v[0];
        return (m.v[2] + a + b) / 3;
    }

    // Components at the box's right edge with nothing to their left, and untypical ones at
    // its left edge with nothing to their right, are margins' marks; then the box shrinks
    // to what is left.
    void cleanEdges() {
        const int Hm = facts_.Hm, Wm = facts_.Wm;
        Bounds survivors{};
        for (int pass = 0; pass < 3; ++pass) {
            int erased = 0;
            survivors = {facts_.W - 1, 0, facts_.H - 1, 0};
            forEachLive([&](ComponentEntry& e) {
                const int h = e.height, w = e.width;
                const bool typical = !(10 * h < 8 * Hm || 10 * h > 14 * Hm || 10 * w < 8 * Wm || 10 * w > 14 * Wm);
                const bool aloneAtRight =
                    facts_.right - e.x0 < 5 * Wm && raster_.isBlank(e.x0 - 5 * Wm, e.y0, e.x0 - 1, e.y1);
                const bool aloneAtLeft = e.x1 - facts_.left < 5 * Wm &&
                                         raster_.isBlank(e.x1 + 1, e.y0, e.x1 + 5 * Wm, e.y1) && !typical;
                if (aloneAtRight || aloneAtLeft) {
                    eraseAsNoise(e, e.y0);
                    ++erased;
                    return;
                }
                survivors.add(e);
            });
            if (erased == 0) break;
        }
        facts_.left = std::max(facts_.left, survivors.left);
        facts_.right = std::min(facts_.right, survivors.right);
        facts_.top = std::max(facts_.top, survivors.top);
        facts_.bottom = std::min(facts_.bottom, survivors.bottom);
        facts_.boxW = facts_.right - facts_.left;
        facts_.boxH = facts_.bottom - facts_.top;
    }

    // Text lines are the runs of rows that enough characters cross; the first run,
    // thin or not, marks where the text starts.
    void findLines() {
        bool anyRun = false;
        int firstTextRow = 0, lastLineRow = 0;
        long gapSum = 0;
        forEachRowRun(rowCount_.span(), kLineRowCount, [&](const RowRun& run) {
            if (!anyRun) firstTextRow = run.start;
            anyRun = true;
            const TextLine line{run.start, run.stop - 1, run.average, kAboveAnyColumn, 0};
            if (isTooThinForText(line)) return;
            addLine(line, gapSum);
            lastLineRow = run.stop;
        });
        facts_.lines = lines_.data();
        facts_.span = lastLineRow - firstTextRow;
        facts_.meanGap = facts_.N > 0 ? static_cast<int>(gapSum / facts_.N) : 0;
    }

    bool isTooThinForText(const TextLine& line) const {
        const int height = line.height();
        return height < 8 || (100 * height < 55 * facts_.Hm && line.average < 6);
    }

    void addLine(const TextLine& line, long& gapSum) {
        LineFacts& f = facts_;
        const int k = f.N++;
        lines_[k] = line;
        if (k > 0) gapSum += line.start - lines_[k - 1].end;
        if (line.average >= f.largest) {
            if (f.largest > 0) {
                f.second = f.largest;
                f.idx2 = f.idx1;
            }
            f.largest = line.average;
            f.idx1 = k;
        } else if (f.largest > 0 && line.average >= f.second) {
            f.second = line.average;
            f.idx2 = k;
        }
    }

    // Gives the components to the lines in top-down order, dropping those between the
    // lines and everything below the last one.
    void assignToLines() {
        LineFacts& f = facts_;
        int prevEnd = 0;
        auto& entries = list_.entries;
        for (int k = 0; k < f.N; ++k) {
            TextLine& line = lines_[k];
            const bool lastLine = k == f.N - 1;
            for (size_t i = 0; i < entries.size(); ++i) {
                ComponentEntry& e = entries[i];
                if (e.removed != kLive) continue;
                if (e.y1 > line.start && e.y0 >= line.end) {
                    if (lastLine) eraseFromHere(i, e.y0);
                    prevEnd = line.end;
                    break;
                }
                if (e.y1 > line.start) {
                    ++f.K;
                    line.minLeft = std::min<int32_t>(line.minLeft, e.x0);
                    line.maxRight = std::max<int32_t>(line.maxRight, e.x1);
                } else if (e.y0 >= prevEnd) {
                    eraseFromLine(e, e.y0);
                }
            }
        }
    }

    // Erases the live entries from index first on, each counted with the first one's top.
    void eraseFromHere(size_t first, int top) {
        for (size_t i = first; i < list_.entries.size(); ++i)
            if (list_.entries[i].removed == kLive) eraseFromLine(list_.entries[i], top);
    }

    void gatherLineStatistics() {
        LineFacts& f = facts_;
        long denseSum = 0, leftSum = 0, rightSum = 0;
        int denseLines = 0;
        for (int k = 0; k < f.N; ++k) {
            const TextLine& line = lines_[k];
            if (line.average > 6) {
                denseSum += line.average;
                ++denseLines;
            }
            if (k != f.idx1) {
                leftSum += line.minLeft;
                rightSum += line.maxRight;
            }
            if (line.average >= f.largest - 1) f.lastDense = k;
            const int a = line.average;
            if (a >= 7 && a <= 24) ++f.c7;
            if (a >= 12 && a <= 24) ++f.c12;
            if (a >= 20) ++f.c20;
            if (a >= 27) ++f.c27;
        }
        f.avgAll = denseLines ? static_cast<int>(denseSum / denseLines) : 0;
        if (f.N > 1) {
            f.meanLeft = static_cast<int>(leftSum / (f.N - 1));
            f.meanRight = static_cast<int>(rightSum / (f.N - 1));
        }
        const TextLine& dense = lines_[f.idx1];
        const TextLine& runnerUp = lines_[f.idx2];
        f.e1 = dense.end;
        f.mn1 = dense.minLeft;
        f.mx1 = dense.maxRight;
        f.e2 = runnerUp.end;
        f.mn2 = runnerUp.minLeft;
        f.mx2 = runnerUp.maxRight;
        f.wid1 = f.mx1 - f.mn1;
    }

    ComponentList& list_;
    InkRaster raster_;
    LineFacts facts_;
    WorkArray<int32_t> rowCount_;
    WorkArray<TextLine> lines_;
    RemovedTops removed_;
    // The three outermost edges of the text on each side.
    LowestThree lowX0_;
    HighestThree highX1_;
    LowestThree lowY0_;
    HighestThree highY1_;
};

Clock* cardTypeClock = nullptr;

// One attempt on a fresh copy of the image as it now lies.
Verdict classifyOnce(const TMastImage& image, bool& junkBelow, bool& timed) {
    ImagePtr copy = inkCopyOf(image);
    if (!copy) return kFailed;
    CLK_Start(nullptr, "cardtype", &cardTypeClock);
    timed = true;
    const InkRaster raster = InkRaster::of(*copy);
    const ComponentsPtr list = componentsOf(raster);
    if (!list) return kFailed;
    CardLayout layout(*list, raster);
    return layout.allocate() ? layout.classify(junkBelow) : kFailed;
}

void printKind(int kind) {
    switch (kind) {
        case kCardFront: LOG_Printf("Card Type ：二代身份证正面\n"); break;
        case kCardBack: LOG_Printf("Card Type ：二代身份证背面\n"); break;
        case kCardTemporary: LOG_Printf("Card Type ：临时身份证\n"); break;
        case kCardZone: break;
        default: LOG_Printf("Card Type ：未知类型\n"); break;
    }
}

// Turns the caller's image and adds the turn to the angle, kept below a full turn so
// that every reader of the log sees a plain rotation.
bool turn(TMastImage& image, int32_t& angle, int degrees) {
    // A quarter turn builds a new record; the picture keeps the kind it had.
    const uint16_t flags = image.flags;
    if (!IMG_Rotate(&image, degrees, 1)) return false;
    image.flags = flags;
    angle = (angle + degrees) % kFullTurn;
    return true;
}

}  // namespace

int IDC_CountCompsInRect(const ComponentEntry* entries, int count, int mode, int xmin, int xmax, int ymin,
                         int ymax) {
    if (!entries || (mode != kCountNotErased && mode != kCountLive)) return 0;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const ComponentEntry& e = entries[i];
        const bool counted = mode == kCountLive ? e.removed == kLive : e.removed != kErased;
        if (counted && e.x0 >= xmin && e.x1 <= xmax && e.y0 >= ymin && e.y1 <= ymax) ++n;
    }
    return n;
}

int IDC_ClassifyCardType(EngineContext* context, TMastImage* image) {
    if (!context || !context->classifyLog || !image || !image->rows) return kCardUnknown;
    int32_t& angle = context->classifyLog->entries[0];
    angle = 0;
    bool junkBelow = false;
    bool timed = false;
    Verdict verdict = classifyOnce(*image, junkBelow, timed);
    if (verdict.outcome == Outcome::Retry) {
        // Few or thin lines: the text may run down the picture. Look again a quarter
        // turn on, and turn back when that look is undecided too.
        if (turn(*image, angle, kThreeQuarterTurn)) {
            verdict = classifyOnce(*image, junkBelow, timed);
            if (verdict.outcome != Outcome::Decided) turn(*image, angle, kQuarterTurn);
        } else {
            verdict = kFailed;
        }
    }
    if (timed) CLK_Stop(cardTypeClock);
    if (verdict.outcome == Outcome::Failed) return kCardUnknown;
    if (verdict.outcome != Outcome::Decided) {
        printKind(kCardUnknown);
        return kCardUnknown;
    }
    if (verdict.flip) turn(*image, angle, kHalfTurn);
    printKind(verdict.kind);
    return verdict.kind;
}

}  // namespace qx
