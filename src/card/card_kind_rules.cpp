// The rules that tell the card kind from its text lines: the front ends in the dense
// identity-number line, the back holds two alike lines at its bottom, the temporary
// card stacks many lines above its number, and a zone document ends in two or three
// very dense code lines. Counts lean left on an upright card and right on one upside
// down.
#include "card/card_line_facts.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace qx {
namespace {

// Two or three very dense, narrow and evenly wide lines at the bottom: the code lines
// of a machine-readable zone.
std::optional<KindVerdict> asZoneDocument(const CardLineFacts& f) {
    const bool denseLines = f.c27 > 0 || f.c20 > 1;
    const bool narrowDenseLine = static_cast<double>(f.wid1 / f.largest) < 3.5 * f.Wm;
    const bool evenMargins = static_cast<double>((f.meanRight - f.meanLeft) / f.avgAll) < 4.0 * f.Wm;
    const bool flatPage = f.span < 1.3 * f.wid1;
    if (!(f.N > 4 && denseLines && narrowDenseLine && evenMargins && flatPage)) return std::nullopt;
    if (f.K < 101 || f.K > 329) return kKindRetry;
    const int marks[] = {f.lastDense, f.idx1, f.idx2};
    const bool someHigh = std::any_of(std::begin(marks), std::end(marks), [&](int k) { return k <= f.N - 3; });
    const bool someLow = std::any_of(std::begin(marks), std::end(marks), [](int k) { return k > 1; });
    const bool denseLinesApart = std::abs(f.e2 - f.e1) >= 3.5 * f.Hm || (someHigh && someLow);
    if (f.c27 != 3 && denseLinesApart) return kKindRetry;
    return decidedKind(kCardZone, f.lastDense <= 1);
}

// Too many lines, no line of character density, or lines far wider than the card.
bool isImplausibleCard(const CardLineFacts& f) {
    return f.N > 11 || f.c7 == 0 || f.c7 > 7 || f.largest < 10 ||
           f.wid1 >= 3 * f.largest * f.Wm || f.meanRight - f.meanLeft >= 3 * f.Wm * f.avgAll;
}

// The first width test of the back: its densest line spans the text.
bool densestLineSpansText(const CardLineFacts& f) { return 100 * f.wid1 > 90 * f.span; }
bool secondLineSpansText(const CardLineFacts& f) { return 100 * (f.mx2 - f.mn2) > 90 * f.span; }

// The back's text crowds into one half of the card.
bool textCrowdsOneHalf(const CardLineFacts& f, int cTop, int cBot) {
    const int cSum = cTop + cBot;
    if (f.K < 21 || f.K > 55) return false;
    if (f.N == 2)
        return (cTop < 2 && 100 * cBot > 90 * cSum) || (cBot < 2 && 100 * cTop > 90 * cSum) ||
               10 * f.boxH < 55 * f.Hm;
    return 100 * cBot >= 60 * cSum || 100 * cTop >= 60 * cSum;
}

// The two dense lines of the back (authority and validity) are alike and close.
bool hasBackLinePair(const CardLineFacts& f) {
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
std::optional<KindVerdict> asCardBack(const CardLineFacts& f, bool junkBelow) {
    if (f.N < 2 || f.N > 4 || f.largest >= 22) return std::nullopt;
    const int q = f.boxH * 45 / 100;
    const int cTop = f.countIn(kCountLive, f.left, f.right, f.top, f.top + q);
    const int cBot = f.countIn(kCountLive, f.left, f.right, f.bottom - q, f.bottom);
    const bool spans = textCrowdsOneHalf(f, cTop, cBot) ? densestLineSpansText(f) || secondLineSpansText(f)
                                                        : secondLineSpansText(f);
    if (!spans || !hasBackLinePair(f)) return std::nullopt;
    const bool flip = 100 * cTop > 65 * f.line(f.idx2).height() || (f.N == 2 && junkBelow);
    return decidedKind(kCardBack, flip);
}

// Component counts of the text box's left and right fifths and three fifths.
struct SideCounts {
    int L20, L60, R60, R20;
};

SideCounts sideCounts(const CardLineFacts& f, int ymin, int ymax) {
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
bool isTemporaryUpsideDown(const CardLineFacts& f) {
    const int apart = std::abs(f.e2 - f.e1);
    return f.N >= 5 && f.N <= 9 && f.c12 >= 3 && f.c12 <= 5 && f.largest > 15 && f.K > 70 && f.idx1 == 0 &&
           2 * f.Hm < apart && apart < 10 * f.Hm && std::abs(f.meanRight - f.right) < f.Wm &&
           std::abs(f.meanLeft - f.left) > 8 * f.Wm && f.span < f.wid1 && f.line(0).average > 13 &&
           f.line(1).average > 6 && f.line(1).start - f.line(0).end < 1.5 * f.Hm;
}

// The temporary card upright: its number line is the last.
bool isTemporaryUpright(const CardLineFacts& f) {
    const int apart = std::abs(f.e2 - f.e1);
    const int n = f.N;
    return n >= 5 && n <= 9 && f.c12 >= 3 && f.c12 <= 5 && f.largest > 15 && f.K > 70 && f.idx1 == n - 1 &&
           2 * f.Hm < apart && apart < 10 * f.Hm && std::abs(f.meanLeft - f.left) < f.Wm &&
           std::abs(f.meanRight - f.right) > 8 * f.Wm && f.span < f.wid1 && f.line(n - 1).average > 10 &&
           f.line(n - 2).average > 7 && f.line(n - 1).start - f.line(n - 2).end < 1.5 * f.Hm;
}

bool looksLikeFrontUpsideDown(const CardLineFacts& f) {
    const int apart10 = 10 * std::abs(f.e1 - f.e2);
    const bool numberOnTop = f.idx1 == 0 || (f.idx1 == 2 && f.idx2 == 0);
    return f.N < 9 && f.c12 >= 1 && f.c12 <= 3 && f.K >= 41 && f.K <= 104 && numberOnTop &&
           45 * f.Hm < apart10 && apart10 < 120 * f.Hm && f.span < f.wid1 && f.Hm < f.meanGap &&
           10 * f.meanGap < 30 * f.Hm;
}

bool looksLikeFrontUpright(const CardLineFacts& f) {
    const int n = f.N;
    const int apart10 = 10 * std::abs(f.e1 - f.e2);
    const bool numberAtBottom = f.idx1 == n - 1 || f.idx1 == n - 2 || (f.idx1 >= n - 3 && f.idx2 == n - 1);
    return n < 9 && f.c12 >= 1 && f.c12 <= 4 && f.K >= 33 && f.K <= 104 && numberAtBottom &&
           44 * f.Hm < apart10 && apart10 < 125 * f.Hm && 100 * f.wid1 > 95 * f.span && f.Hm < f.meanGap &&
           10 * f.meanGap < 33 * f.Hm;
}

// Upside down, the number line sits on top and the line after it is well apart (the
// one after that when it is sparse).
bool frontUpsideDownNumberApart(const CardLineFacts& f) {
    const bool numberOutdented = (f.idx1 == 0 && f.meanLeft - f.mn1 > 10 * f.Wm) ||
                                 (f.idx2 == 0 && f.meanLeft - f.mn2 > 10 * f.Wm);
    if (!numberOutdented) return false;
    if (f.line(1).average < 8) return f.line(2).start - f.line(0).end > 3 * f.Hm;
    return f.line(1).start - f.line(0).end > 2 * f.Hm;
}

// The upright number line: the dense line that reaches far right of the others.
std::optional<int> uprightNumberLine(const CardLineFacts& f) {
    const int n = f.N;
    if ((f.idx1 == n - 1 || f.idx1 == n - 2) && 10 * (f.mx1 - f.meanRight) > 95 * f.Wm) return f.idx1;
    if (f.idx2 == n - 1 && f.mx2 - f.meanRight > 10 * f.Wm) return f.idx2;
    return std::nullopt;
}

// Line d is well apart from the one above it, or from the one two above when the line
// above is sparse. A sparse line right under the first line has nothing two above it
// to be measured against, and the test fails.
bool wellApartFromAbove(const CardLineFacts& f, int d) {
    if (f.line(d - 1).average < 8) {
        if (d < 2) return false;
        return f.line(d).start - f.line(d - 2).end > 3 * f.Hm;
    }
    return f.line(d).start - f.line(d - 1).end > 2 * f.Hm;
}

// Three or more lines whose counts lean to the left (upright) or to the right (upside
// down): the front or the temporary card.
KindVerdict asFrontOrTemporary(const CardLineFacts& f) {
    if (f.N <= 2 || f.boxH <= 11 * f.Hm) return kKindRetry;
    if (f.lastDense == 0) {
        const SideCounts s = sideCounts(f, f.top + f.boxH / 16, f.bottom);
        if (!(leftWeight(s) < rightWeight(s) && f.K >= 30 && f.K <= 104)) return kKindRetry;
        if (isTemporaryUpsideDown(f)) return decidedKind(kCardTemporary, true);
        if (!looksLikeFrontUpsideDown(f)) return kKindRetry;
        return frontUpsideDownNumberApart(f) ? decidedKind(kCardFront, true) : kKindUnknown;
    }
    const SideCounts s = sideCounts(f, f.top, f.bottom - f.boxH / 16);
    if (!(rightWeight(s) < leftWeight(s) && f.K >= 30 && f.K <= 109)) return kKindRetry;
    if (isTemporaryUpright(f)) return decidedKind(kCardTemporary, false);
    if (!looksLikeFrontUpright(f)) return kKindRetry;
    const std::optional<int> d = uprightNumberLine(f);
    return d && wellApartFromAbove(f, *d) ? decidedKind(kCardFront, false) : kKindUnknown;
}

}  // namespace

// The first rule that applies decides; a retry means the page may lie on its side.
KindVerdict decideCardKind(const CardLineFacts& f, bool junkBelow) {
    if (auto verdict = asZoneDocument(f)) return *verdict;
    if (isImplausibleCard(f)) return kKindRetry;
    if (auto verdict = asCardBack(f, junkBelow)) return *verdict;
    return asFrontOrTemporary(f);
}

// Much text laid out in lines that fit no kind: the page is upright but unknown, and
// turning it will not help.
KindVerdict retryOrUnknown(const CardLineFacts& f) {
    const bool tallText = f.avgAll != 0 && f.span >= 5 * f.Hm && (f.avgAll > 8 || f.span >= 7 * f.Hm);
    if (f.N > 6 || f.K > 35 || f.largest > 7 || tallText) return kKindUnknown;
    return kKindRetry;
}

}  // namespace qx
