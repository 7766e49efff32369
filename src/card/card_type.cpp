// Card classification from the text layout. The card's characters are found as
// connected components of a quick binarisation; their row count gives the text lines,
// whose density, spacing and alignment the kind rules read. A page that fits nothing is
// tried once more turned on its side.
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
#include "card/card_line_facts.h"
#include "card/ink_copy.h"
#include "card/row_runs.h"
#include "g2b/component_tests.h"
#include "base/clocks.h"
#include "engine/engine_records.h"
#include "engine/transform_record.h"
#include "g2b/work_array.h"
#include "image/image_record.h"
#include "image/image_rotate.h"

namespace qx {
namespace {

// Flag bytes of a component entry.
constexpr uint8_t kLive = kComponentLive;
constexpr uint8_t kErased = kComponentErased;
constexpr uint8_t kErasedFromLine = 2;  // dropped while the components were given to lines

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

    KindVerdict classify(bool& junkBelow) {
        if (!keepCharacterShapes()) return kKindUnknown;
        keepTextSizedAndCountRows();
        dropIsolated();
        estimateTextBox();
        cleanEdges();
        findLines();
        CardLineFacts& f = facts_;
        if (f.N == 0) return retryOrUnknown(f);
        if (f.N > 1) assignToLines();
        if (removed_.count > 0 && removed_.sum / removed_.count - f.bottom > 8 * f.Hm) junkBelow = true;
        if (f.N > kMostLines) return retryOrUnknown(f);
        gatherLineStatistics();
        if (f.avgAll == 0 || f.N == 1) return retryOrUnknown(f);
        const KindVerdict verdict = decideCardKind(f, junkBelow);
        return verdict.outcome == KindOutcome::Retry ? retryOrUnknown(f) : verdict;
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
            const CardTextLine line{run.start, run.stop - 1, run.average, kAboveAnyColumn, 0};
            if (isTooThinForText(line)) return;
            addLine(line, gapSum);
            lastLineRow = run.stop;
        });
        facts_.lines = lines_.data();
        facts_.span = lastLineRow - firstTextRow;
        facts_.meanGap = facts_.N > 0 ? static_cast<int>(gapSum / facts_.N) : 0;
    }

    bool isTooThinForText(const CardTextLine& line) const {
        const int height = line.height();
        return height < 8 || (100 * height < 55 * facts_.Hm && line.average < 6);
    }

    void addLine(const CardTextLine& line, long& gapSum) {
        CardLineFacts& f = facts_;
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
        CardLineFacts& f = facts_;
        int prevEnd = 0;
        auto& entries = list_.entries;
        for (int k = 0; k < f.N; ++k) {
            CardTextLine& line = lines_[k];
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
        CardLineFacts& f = facts_;
        long denseSum = 0, leftSum = 0, rightSum = 0;
        int denseLines = 0;
        for (int k = 0; k < f.N; ++k) {
            const CardTextLine& line = lines_[k];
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
        const CardTextLine& dense = lines_[f.idx1];
        const CardTextLine& runnerUp = lines_[f.idx2];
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
    CardLineFacts facts_;
    WorkArray<int32_t> rowCount_;
    WorkArray<CardTextLine> lines_;
    RemovedTops removed_;
    // The three outermost edges of the text on each side.
    LowestThree lowX0_;
    HighestThree highX1_;
    LowestThree lowY0_;
    HighestThree highY1_;
};

Clock* cardTypeClock = nullptr;

// One attempt on a fresh copy of the image as it now lies.
KindVerdict classifyOnce(const TMastImage& image, bool& junkBelow, bool& timed) {
    ImagePtr copy = inkCopyOf(image);
    if (!copy) return kKindFailed;
    CLK_Start(nullptr, "cardtype", &cardTypeClock);
    timed = true;
    const InkRaster raster = InkRaster::of(*copy);
    const ComponentsPtr list = componentsOf(raster);
    if (!list) return kKindFailed;
    CardLayout layout(*list, raster);
    return layout.allocate() ? layout.classify(junkBelow) : kKindFailed;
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
    KindVerdict verdict = classifyOnce(*image, junkBelow, timed);
    if (verdict.outcome == KindOutcome::Retry) {
        // Few or thin lines: the text may run down the picture. Look again a quarter
        // turn on, and turn back when that look is undecided too.
        if (turn(*image, angle, kThreeQuarterTurn)) {
            verdict = classifyOnce(*image, junkBelow, timed);
            if (verdict.outcome != KindOutcome::Decided) turn(*image, angle, kQuarterTurn);
        } else {
            verdict = kKindFailed;
        }
    }
    if (timed) CLK_Stop(cardTypeClock);
    if (verdict.outcome == KindOutcome::Failed) return kCardUnknown;
    if (verdict.outcome != KindOutcome::Decided) {
        printKind(kCardUnknown);
        return kCardUnknown;
    }
    if (verdict.flip) turn(*image, angle, kHalfTurn);
    printKind(verdict.kind);
    return verdict.kind;
}

}  // namespace qx
