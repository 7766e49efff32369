// The column analysis of one band, and the test for columns of vertical text. Every
// profile here counts ink no further than 3 per row or column, so that a heavy stroke
// weighs no more than a light one.
#include <algorithm>
#include <cstdlib>

#include "g2b/work_array.h"
#include "layout/band_split.h"
#include "image/block_children.h"
#include "layout/gap_analysis.h"
#include "layout/line_split.h"
#include "image/projections.h"
#include "layout/vertical_refine.h"

namespace qx {
namespace {

// Pieces of a vertical-text test no wider than this (cells) are passed over.
constexpr int kNarrowPieceCells = 3;
// Characters with less ink than this are not weighed.
constexpr int kMinCharacterInk = 16;
// After the analysis: a childless band narrower than 30 cells and more than 14 times as
// tall as wide, or a child narrower than 40 cells and more than 8 times, may be vertical.
constexpr int kVerticalBandCells = 30;
constexpr int kVerticalBandRatio = 14;
constexpr int kVerticalChildCells = 40;
constexpr int kVerticalChildRatio = 8;

struct BandLimits {
    int thirdPage, lineLimit, pieceLimit, narrow, small, tiny;
    explicit BandLimits(const LayoutPage& page)
        : thirdPage(page.H / 3), lineLimit(std::min(page.H / 40, 12)), pieceLimit(page.H < 800 ? page.H / 200 : 4),
          narrow(page.W / 20), small(page.W / 45), tiny(page.W / 90) {}
};

struct BandGap {
    BandGap(int k, int g, int L, int R) : k(k), g(g), L(L), R(R) {}
    int k, g, L, R;
    RangeList LL, RL, KL, K1L;
    int nL = 0, nR = 0, nK = 0, nK1 = 0;
    int m = 0;
    int a = 0;
    int minH = 0;
    bool lop = false;
};

struct BandAnalysis {
    GapAnalysis gaps;
    const BandLimits& limits;
    LytBlock& band;
    int w, h;

    BandAnalysis(const LayoutPage& page, LytBlock& band, const SegmentSettings& settings, const BandLimits& limits)
        : gaps(page, band, settings, false), limits(limits), band(band), w(band.w), h(band.h) {}

    const LayoutPage& page() const { return gaps.page; }

    int compare(const RangeList& a, const ImageRect& ra, const RangeList& b, const ImageRect& rb) {
        return LYT_LinesMatchOrOverlap(a, b, gaps.pieces, ra, rb, gaps.lines, page().rows);
    }

    bool balancedTallSides(const BandGap& gap) const {
        if (!(gap.nL >= 5 && gap.nR >= 5 && gap.g < 2 * limits.tiny)) return false;
        const int left = spanOf(gap.LL);
        const int right = spanOf(gap.RL);
        const int tallSpan = 3 * page().H / 10;
        return left > tallSpan && right > tallSpan && left > 4 * right / 5 && left < 6 * right / 5;
    }

    // The comparison of the sides, retried with the pieces next to the gap; false when
    // a search failed.
    bool compareSides(BandGap& gap) {
        const int k = gap.k;
        const int last = gaps.n() - 1;
        const ImageRect left = gaps.columns(gaps.c, k);
        const ImageRect right = gaps.columns(k + 1, last);
        gap.m = compare(gap.LL, left, gap.RL, right);
        if (gap.m == kLinesFailed) return false;
        if (gap.m != kLinesDiffer) return true;
        const bool nextGapNarrow = k == last - 1 || gaps.gaps[k + 1] <= gaps.pieces.length(k + 1) - 1;
        const auto pieceVersusRight = [&] {
            return gap.nL <= gap.nK ? compare(gap.KL, gaps.columns(k, k), gap.RL, right) : kLinesDiffer;
        };
        if (gap.nK1 < gap.nR && nextGapNarrow) {
            gap.m = pieceVersusRight();
        } else {
            gap.m = compare(gap.LL, left, gap.K1L, gaps.columns(k + 1, k + 1));
            if (gap.nK1 < gap.nR) gap.R = gaps.pieces.length(k + 1) - 1;
            if (gap.m == kLinesDiffer) gap.m = pieceVersusRight();
        }
        return gap.m != kLinesFailed;
    }

    bool align(BandGap& gap) {
        gap.a = 0;
        if (gap.nL + gap.nR <= 2 || (gap.nL != 1 && gap.nR != 1)) return true;
        const int k = gap.k;
        const int last = gaps.n() - 1;
        const bool leftSingle = gap.nL == 1;
        const RangeList& X = leftSingle ? gap.RL : gap.LL;
        const RangeList& Y = leftSingle ? gap.LL : gap.RL;
        const ImageRect rectX = leftSingle ? gaps.columns(k + 1, last) : gaps.columns(gaps.c, k);
        RangeList T;
        if (!gaps.linesOver(gaps.c, last, T)) return false;
        if (LYT_LinesMatch(T, X, gaps.pieces, gaps.columns(gaps.c, last), rectX, gaps.lines) == kLinesCorrespond)
            gap.a = 1;
        else if (LYT_LinesOverlapAtEnds(X, Y))
            gap.a = 1;
        else
            gap.a = gaps.similarPieces(k, gap.nL, gap.nK1, gap.LL, gap.K1L, h);
        return true;
    }

    void measure(BandGap& gap) const {
        gap.minH = std::min({std::max(h, w), gaps.narrowestPiece(), LYT_MinLineHeight(gap.KL),
                             LYT_MinLineHeight(gap.K1L)});
        gap.lop = LYT_IsLopsidedGap(gaps.pieces, gaps.gaps, gaps.c, gap.k, 3 * limits.narrow / 2);
        if (!gap.lop) {
            const int lo = std::min(gap.L, gap.R);
            const int hi = std::max(gap.L, gap.R);
            gap.lop = 5 * lo < hi && lo > 3 && gap.g == gaps.maxGap;
        }
    }

    bool decide(const BandGap& gap) const {
        const int n = limits.narrow;
        const int small = limits.small;
        const int tiny = limits.tiny;
        const int g = gap.g;
        const int L = gap.L;
        const int R = gap.R;
        if (gap.nL + gap.nR == 2) {
            if (gap.nL != 1) return false;
            return gap.LL.ends[0] < gap.RL.starts[0] || gap.LL.starts[0] > gap.RL.ends[0];
        }
        if (gap.nL + gap.nR < 2) return false;
        const bool leftWide = (L > n && gap.nL > 1) || L > 3 * n / 2 || gap.lop;
        const bool rightWide = (R > n && gap.nR > 1) || R > 3 * n / 2 || gap.lop;
        if (!leftWide || !rightWide) return false;
        const bool differ = gap.m == kLinesDiffer;
        const bool bothWide5 = L > 5 * n && R > 5 * n;
        if ((gap.nL > 1 && gap.nR > 1) || ((gap.nL == 1 || gap.nR == 1) && gap.a == 0)) {
            const int leftLineHeight = gap.nL == 1 ? gap.LL.ends[0] - gap.LL.starts[0] : 0;
            if (g > tiny && g >= (7 * gap.minH / 8) / 10 && differ) return true;
            if (g >= 3 * tiny / 5 && differ && gap.nL == 1 && leftLineHeight > 5 * gap.minH) return true;
            if (g > std::min(tiny, 6) && gap.m == kLinesUnionEmpty && std::max(L, R) > 5 * n &&
                std::min(L, R) > 2 * n && h < limits.thirdPage)
                return true;
            if (g > small && (differ || bothWide5)) return true;
        }
        const bool oneWide4 = L > 4 * n || R > 4 * n;
        const bool bothWide4 = L > 4 * n && R > 4 * n;
        if (g > 3 * small && (differ || bothWide4)) return true;
        if (g > 5 * small && oneWide4) return true;
        if (g > 4 * small && gap.nR > gap.nL && (gap.nL > 1 || 8 * L > 2 * spanOf(gap.LL)) && oneWide4) return true;
        if (g > 3 * small && g == gaps.maxGap && oneWide4 && std::max(L, R) > 5 * std::min(L, R) &&
            std::min(L, R) > 3)
            return true;
        return g >= 3 * tiny / 5 && differ && gap.nL > 4 && gap.nR > 4 && gap.nL != gap.nR && oneWide4;
    }

    // The gap loop; the columns cut so far stay when a search fails.
    void run() {
        const int last = gaps.n() - 1;
        for (int k = 0; k < last; ++k) {
            BandGap gap(k, gaps.gaps[k], gaps.L(k), gaps.R(k));
            if (!gaps.linesOver(gaps.c, k, gap.LL) || !gaps.linesOver(k + 1, last, gap.RL) ||
                !gaps.linesOver(k, k, gap.KL) || !gaps.linesOver(k + 1, k + 1, gap.K1L))
                return;
            gap.nL = gap.LL.count();
            gap.nR = gap.RL.count();
            gap.nK = gap.KL.count();
            gap.nK1 = gap.K1L.count();
            if (balancedTallSides(gap)) continue;
            if (!compareSides(gap) || !align(gap)) return;
            measure(gap);
            if (!decide(gap)) continue;
            if (!appendChild(band, gaps.s(gaps.c), band.y, gap.L, band.h)) return;
            gaps.c = k + 1;
        }
        if (isLeaf(band)) {
            band.x = static_cast<int16_t>(gaps.s(0));
            band.w = static_cast<uint16_t>(gaps.e(last) - gaps.s(0) + 1);
            band.type = kBlockOrdinary;
        } else {
            appendChild(band, gaps.s(gaps.c), band.y, gaps.e(last) - gaps.s(gaps.c) + 1, band.h);
        }
    }
};

// A piece of ink columns judged as a column of vertical text: its characters are the
// runs of ink rows, and each must be centred on the piece's median column.
struct CharacterPiece {
    unsigned char** rows;
    int top, bottom, left, right;
    const int* counts;  // the piece's column counts, capped at 3

    int width() const { return right - left + 1; }

    // The column where the running sum of the piece's counts first reaches half.
    int medianColumn() const {
        long total = 0;
        for (int c = 0; c < width(); ++c) total += counts[c];
        long running = 0;
        for (int c = 0; c < width(); ++c) {
            running += counts[c];
            if (running >= total / 2) return left + c;
        }
        return left;
    }

    // The counted characters when the piece reads as vertical text, -1 when it does not.
    // A character's centre is found on the column ink accumulated from the piece's top
    // row, not on its own rows alone: the ink of the characters above weighs in.
    int centredCharacters() const {
        const int median = medianColumn();
        std::vector<long> columnInk(static_cast<size_t>(width()), 0);
        int characters = 0;
        long offCentre = 0;
        int charTop = -1;
        long charInk = 0;
        // Closes the character ending at bottomRow; false when it is too low for a
        // column of vertical text.
        const auto close = [&](int bottomRow, bool open) {
            if (bottomRow - charTop + 1 <= 4 * width()) return false;
            const bool weighed = open ? charInk / 2 > 8 : charInk >= kMinCharacterInk;
            if (weighed) {
                long half = 0;
                int centre = left;
                for (int c = 0; c < width(); ++c) {
                    half += columnInk[c];
                    if (half >= charInk / 2) {
                        centre = left + c;
                        break;
                    }
                }
                offCentre += std::abs(centre - median);
                ++characters;
            }
            charInk = 0;
            charTop = -1;
            return true;
        };
        for (int y = top; y <= bottom; ++y) {
            long rowInk = 0;
            for (int c = left; c <= right; ++c)
                if (rows[y][c]) {
                    ++columnInk[c - left];
                    ++rowInk;
                }
            if (rowInk > 0) {
                if (charTop < 0) charTop = y;
                charInk += rowInk;
            } else if (charTop >= 0 && !close(y - 1, false)) {
                return -1;
            }
        }
        if (charTop >= 0 && !close(bottom, true)) return -1;
        const bool centred = characters >= 2 && 7 * offCentre <= static_cast<long>(width() + 1) * characters;
        return centred ? characters : -1;
    }
};

// Makes the band, or each of its columns, vertical and refined when it reads as
// vertical text; the others go to the line splitter.
void finishBand(LytContext* ctx, LytBlock& band, const LayoutPage& page) {
    WorkArray<int> work(band.h + 100L);
    if (!work) return;
    if (isLeaf(band)) {
        if (band.w < kVerticalBandCells && band.h > kVerticalBandRatio * band.w && SEG_IsVerticalColumn(band, page)) {
            band.vertical = 1;
            LYT_RefineBlocks(&band, page.rows, page.H);
        } else {
            SEG_SplitComponent(ctx, &band, page, true, work.data());
        }
        return;
    }
    band.type = kBlockSplit;
    for (LytBlock* child : childrenOf(band)) {
        if (child->w < kVerticalChildCells && child->h > kVerticalChildRatio * child->w &&
            SEG_IsVerticalColumn(*child, page)) {
            child->vertical = 1;
            LYT_RefineBlocks(child, page.rows, page.H);
        } else {
            SEG_SplitComponent(ctx, child, page, true, work.data());
        }
    }
}

// The vertical columns found become the band's box (a single one) or its children.
// Several columns are never folded into the band's box one after another: only the
// last would stay, and the text of the others would be lost.
void takeVerticalColumns(LytBlock& band, const RangeList& columns) {
    RangeList usable;
    for (int i = 0; i < columns.count(); ++i)
        if (columns.ends[i] > 0 && columns.starts[i] >= 0) usable.add(columns.starts[i], columns.ends[i]);
    band.vertical = 1;
    if (usable.count() == 1) {
        band.x = static_cast<int16_t>(usable.starts[0]);
        band.w = static_cast<uint16_t>(usable.length(0));
        band.type = kBlockOrdinary;
        return;
    }
    for (int i = 0; i < usable.count(); ++i)
        if (!appendChild(band, usable.starts[i], band.y, usable.length(i), band.h)) return;
}

}  // namespace

void LYT_SplitMergeByProjection(LytContext* ctx, LytBlock* parent, LytBlock* band, const LayoutPage& page) {
    (void)parent;
    if (!band || !page.rows || !isLeaf(*band) || band->w == 0 || band->h == 0) return;
    const BandLimits limits(page);
    WorkArray<int> counts(band->w);
    if (!counts) return;
    IMG_ColInkCounts(page.rows, boxOf(*band), counts.data());

    RangeList columns;
    if (LYT_DetectVerticalColumns(page.rows, boxOf(*band), counts.data(), columns)) {
        takeVerticalColumns(*band, columns);
        finishBand(ctx, *band, page);
        return;
    }
    SegmentSettings settings;
    settings.W = page.W;
    settings.H = page.H;
    settings.minLength = limits.lineLimit;
    settings.cappedCounts = true;
    BandAnalysis analysis(page, *band, settings, limits);
    SegmentSettings pieceSettings = settings;
    pieceSettings.minLength = limits.pieceLimit;
    LYT_SegmentProfile(counts.data(), band->x, band->x + band->w - 1, analysis.gaps.pieces, pieceSettings);
    if (analysis.gaps.n() > 0) {
        analysis.gaps.measureGaps();
        analysis.run();
    }
    finishBand(ctx, *band, page);
}

bool LYT_DetectVerticalColumns(unsigned char** rows, const ImageRect& rect, const int* counts, RangeList& columns) {
    columns.clear();
    if (!rows || !counts) return false;
    const int w = rect.right - rect.left + 1;
    int mostCharacters = 0;
    for (int i = 0; i < w;) {
        if (counts[i] == 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j + 1 < w && counts[j + 1] != 0) ++j;
        const CharacterPiece piece{rows, rect.top, rect.bottom, rect.left + i, rect.left + j, counts + i};
        i = j + 1;
        if (piece.width() <= kNarrowPieceCells) continue;
        const int characters = piece.centredCharacters();
        if (characters < 0) return false;
        mostCharacters = std::max(mostCharacters, characters);
        columns.add(piece.left, piece.right);
    }
    return columns.count() >= 2 && columns.count() <= mostCharacters;
}

}  // namespace qx
