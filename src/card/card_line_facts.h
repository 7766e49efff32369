// What the card classifier learns from the text lines of a page, and the rules that
// tell the card kind from it: the layout pass fills the facts, the rules read them.
#pragma once

#include <cstdint>

#include "card/card_kind.h"
#include "card/card_type.h"
#include "g2b/components.h"

namespace qx {

enum class KindOutcome { Decided, Unknown, Retry, Failed };

struct KindVerdict {
    KindOutcome outcome;
    int kind = kCardUnknown;
    bool flip = false;  // the card lies upside down: turn it by 180 degrees
};

constexpr KindVerdict kKindRetry{KindOutcome::Retry};
constexpr KindVerdict kKindUnknown{KindOutcome::Unknown};
constexpr KindVerdict kKindFailed{KindOutcome::Failed};

inline KindVerdict decidedKind(int kind, bool flip) { return {KindOutcome::Decided, kind, flip}; }

struct CardTextLine {
    int32_t start;     // first row of the run
    int32_t end;       // last row of the run
    int32_t average;   // mean component count of its rows, rounded
    int32_t minLeft;   // smallest x0 of its components
    int32_t maxRight;  // greatest x1 of its components
    int height() const { return end - start; }
};

// Everything the decision rules look at.
struct CardLineFacts {
    int W = 0, H = 0;
    int Hm = 0, Wm = 0;               // mean character height and width
    int N = 0;                        // text lines
    int K = 0;                        // components met on the lines
    const CardTextLine* lines = nullptr;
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

    const CardTextLine& line(int k) const { return lines[k]; }
    int countIn(int mode, int xmin, int xmax, int ymin, int ymax) const {
        return IDC_CountCompsInRect(entries, count, mode, xmin, xmax, ymin, ymax);
    }
};

// The card kind the facts fit, by the first rule that applies; a retry means the page
// may lie on its side.
KindVerdict decideCardKind(const CardLineFacts& f, bool junkBelow);
// Much text laid out in lines that fit no kind: the page is upright but unknown, and
// turning it will not help. A retry otherwise.
KindVerdict retryOrUnknown(const CardLineFacts& f);

}  // namespace qx
