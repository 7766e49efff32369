// Profile splitters: runs of a profile become children of the block.
#include "layout/profile_splitters.h"

#include <algorithm>

#include "image/block_children.h"
#include "layout/profile_segments.h"

namespace qx {
namespace {

// A column profile is split only when it is broken enough to hold columns.
constexpr int kMinInkRuns = 4;
// A profile of only two or three runs still passes when an inner gap is 60 entries or more.
constexpr int kWideInnerGap = 59;
// Row profiles join from their third run, column profiles from their second.
constexpr int kRowJoinFrom = 2;
constexpr int kColumnJoinFrom = 1;

struct Span {
    int start, length;
};

// Replaces the block's children by one per span; nothing changes for a single span, nor
// for none: a profile without runs must not empty a block or, for the row splitters,
// move it to the page origin.
template <class MakeChild>
void replaceChildren(LytBlock& block, const std::vector<Span>& spans, MakeChild make) {
    if (spans.size() <= 1) return;
    RGN_FreeChildren(&block);
    block.type = kBlockSplit;
    // If a child cannot be made the loop stops: the old children are already freed, and the block
    // keeps those added so far.
    for (const Span& s : spans)
        if (!make(s)) return;
}

std::vector<Span> spansOf(const std::vector<ProfileRun>& runs) {
    std::vector<Span> spans;
    for (const ProfileRun& r : runs) spans.push_back({r.start, r.length});
    return spans;
}

// A run of pixel columns in cells: from four columns before it to twenty after, cut at
// the profile's end.
struct CellSpan {
    int x, w;
};

// Both divisions round down: start 99 and length 61 in a profile of 200 entries give x = 95 / 8 =
// 11 and w = 81 / 8 = 10, which stays within the 25 cells of the profile.
CellSpan toCells(const Span& s, int n) {
    const int x = std::max((s.start - 4) / 8, 0);
    int w = (s.length + 20) / 8;
    if (x + w > n / 8) --w;
    return {x, w};
}

// The two counting routines tell ink from blank by zero, so the profile is first reduced to 0 and
// 1; otherwise faint entries at or below the threshold would count as ink and close gaps.
bool brokenEnough(const int* profile, int n, int threshold) {
    std::vector<int> ink(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) ink[i] = profile[i] > threshold ? 1 : 0;
    int runs = 0, start = 0, width = 0;
    LYT_CountRuns(ink.data(), n, &runs);
    LYT_WidestGap(ink.data(), n, &start, &width);
    return runs >= kMinInkRuns || width > kWideInnerGap;
}

void splitRows(const std::vector<Span>& spans, LytBlock& block, const ImageRect& origin) {
    // replaceChildren makes the same test, but only after x and y have been set to 0, which would
    // move a block that is not split.
    if (spans.size() <= 1) return;
    const int width = block.w;
    block.x = 0;
    block.y = 0;
    replaceChildren(block, spans, [&](const Span& s) {
        return appendChild(block, origin.left, origin.top + s.start, width, s.length) != nullptr;
    });
}

void splitColumnsInCells(const std::vector<Span>& spans, int n, LytBlock& block, const ImageRect& origin) {
    const int y = block.y;
    const int h = block.h;
    replaceChildren(block, spans, [&](const Span& s) {
        const CellSpan cells = toCells(s, n);
        return appendChild(block, origin.left + cells.x, y, cells.w, h) != nullptr;
    });
}

// The gap of the two-column split: its start and end in profile entries, or none.
struct Gap {
    // A real gap starts right after an ink entry, so at 1 or later, and -1 cannot be mistaken for
    // one.
    int start = -1;
    int end = -1;
};

// Below mode 2, with minGap 10, a run of length 12 followed by 25 blank entries gives the gap,
// since 12 > 10 and 25 > 20. The blank after the last run is not considered in either mode.
Gap twoColumnGap(const std::vector<ProfileRun>& runs, int minGap, int mode) {
    Gap best;
    if (mode < 2) {
        for (size_t k = 0; k + 1 < runs.size(); ++k)
            if (runs[k].length > minGap && runs[k].blankAfter > 2 * minGap)
                return {runs[k].start + runs[k].length, runs[k + 1].start};
        return best;
    }
    int widest = 0;
    // The search ends at the first run of length 2 * minGap or more, so the gap after that run and
    // later ones do not compete. Of equally wide gaps the first wins.
    for (size_t k = 0; k + 1 < runs.size() && runs[k].length < 2 * minGap; ++k)
        if (runs[k].blankAfter > widest) {
            widest = runs[k].blankAfter;
            best = {runs[k].start + runs[k].length, runs[k + 1].start};
        }
    return best;
}

}  // namespace

// Collects the runs, drops the short ones, then joins close neighbours. With threshold 0 the
// profile 0 0 5 5 0 0 0 7 gives {1, 3, 2, 3} and {6, 2, 3, 0}: start + length is the entry after
// the last ink.
std::vector<ProfileRun> profileRuns(const int* profile, int n, int threshold, int minGap, int minLength,
                                    int joinFrom, bool startBeforeZero) {
    std::vector<ProfileRun> runs;
    if (!profile) return runs;
    int blank = 0;
    for (int i = 0; i < n;) {
        if (profile[i] <= threshold) {
            ++blank;
            ++i;
            continue;
        }
        int last = i;
        while (last + 1 < n && profile[last + 1] > threshold) ++last;
        // A run at entry 0 has no entry before it and starts at 0, or at -1 with startBeforeZero.
        const int start = startBeforeZero || i > 0 ? i - 1 : 0;
        if (!runs.empty()) runs.back().blankAfter = blank;
        runs.push_back({start, last - start + 1, blank, 0});
        blank = 0;
        i = last + 1;
    }
    if (!runs.empty()) runs.back().blankAfter = blank;

    std::vector<ProfileRun> kept;
    // The length tested includes the extra entry before the ink. The kept runs hold their blank
    // counts, which still reach only to a dropped neighbour, not across it.
    for (const ProfileRun& r : runs)
        if (r.length >= minLength) kept.push_back(r);
    if (minGap == 0) return kept;
    std::vector<ProfileRun> joined;
    for (const ProfileRun& r : kept) {
        // joinFrom is compared with the runs already in the result: at 2 the first two always stay
        // apart, however close they are.
        const bool joins = static_cast<int>(joined.size()) >= joinFrom && !joined.empty() && r.blankBefore < minGap;
        if (joins) {
            ProfileRun& previous = joined.back();
            previous.length = r.start + r.length - previous.start;
            previous.blankAfter = r.blankAfter;
        } else {
            joined.push_back(r);
        }
    }
    return joined;
}

void LYT_SplitRowsByProfile(const int* profile, int n, LytBlock* block, const ImageRect& origin, int threshold,
                            int minGap, int minLength) {
    LYT_SplitRowsByProfileMode(profile, n, block, origin, threshold, minGap, minLength, kKeepAllRuns);
}

void LYT_SplitRowsByProfileMode(const int* profile, int n, LytBlock* block, const ImageRect& origin, int threshold,
                                int minGap, int minLength, int mode) {
    if (!block || !profile) return;
    const std::vector<ProfileRun> runs = profileRuns(profile, n, threshold, minGap, minLength, kRowJoinFrom);
    if (runs.size() <= 1) return;  // see replaceChildren
    std::vector<Span> spans = spansOf(runs);
    // At least two spans exist here, so dropping one leaves at least one child.
    if (mode == kDropLastRun) spans.pop_back();
    if (mode == kDropFirstRun) spans.erase(spans.begin());
    // What is left replaces the block's content even when it is a single run.
    const int width = block->w;
    block->x = 0;
    block->y = 0;
    RGN_FreeChildren(block);
    block->type = kBlockSplit;
    for (const Span& s : spans)
        if (!appendChild(*block, origin.left, origin.top + s.start, width, s.length)) return;
}

void LYT_SplitColumnsByProfile(const int* profile, int n, LytBlock* block, const ImageRect& origin, int threshold,
                               int minGap, int minLength) {
    if (!block || !profile || !brokenEnough(profile, n, threshold)) return;
    const auto runs = profileRuns(profile, n, threshold, minGap, minLength, kColumnJoinFrom);
    splitColumnsInCells(spansOf(runs), n, *block, origin);
}

void LYT_SplitTwoColumnsByProfile(const int* profile, int n, LytBlock* block, const ImageRect& origin, int threshold,
                                  int minGap, int minLength, int mode) {
    if (!block || !profile || !brokenEnough(profile, n, threshold)) return;
    // Joining is switched off by the 0, because twoColumnGap applies minGap itself and needs each
    // gap separately.
    const auto runs = profileRuns(profile, n, threshold, 0, minLength, kColumnJoinFrom);
    if (runs.size() <= 1) return;
    const Gap gap = twoColumnGap(runs, minGap, mode);
    if (gap.start < 0) return;
    // With minGap 50, a gap starting before entry 40 is refused once there are more than three
    // runs. This concerns mode 2 and above: below it the run before the gap is already longer than
    // minGap.
    if (runs.size() > 3 && 10 * gap.start < 8 * minGap) return;
    const int first = runs.front().start;
    const int last = runs.back().start + runs.back().length;
    // Runs on the same side of the gap share a child, and the blank between the halves belongs to
    // neither span.
    const std::vector<Span> halves = {{first, gap.start - first}, {gap.end, last - gap.end}};
    splitColumnsInCells(halves, n, *block, origin);
}

void LYT_SplitColumnsByCells(const int* profile, int n, LytBlock* block, const ImageRect& origin, int threshold,
                             int minGap, int minLength) {
    if (!block || !profile) return;
    // The entries are cells already, so no conversion follows, and joining starts from the third
    // run as for rows.
    const auto runs = profileRuns(profile, n, threshold, minGap, minLength, kRowJoinFrom);
    const int h = block->h;
    replaceChildren(*block, spansOf(runs), [&](const Span& s) {
        return appendChild(*block, origin.left + s.start, origin.top, s.length, h) != nullptr;
    });
}

void LYT_SplitRowsByProfileB(const int* profile, int n, LytBlock* block, const ImageRect& origin, int threshold,
                             int minGap, int minLength) {
    if (!block || !profile) return;
    // With ink at entry 0 the first child starts at -1, one row above origin.top.
    const auto runs = profileRuns(profile, n, threshold, minGap, minLength, kColumnJoinFrom, true);
    splitRows(spansOf(runs), *block, origin);
}

void LYT_SplitColumnsByProfileB(const int* profile, int n, LytBlock* block, const ImageRect& origin, int threshold,
                                int minGap, int minLength) {
    if (!block || !profile || !brokenEnough(profile, n, threshold)) return;
    const auto runs = profileRuns(profile, n, threshold, minGap, minLength, kColumnJoinFrom);
    splitColumnsInCells(spansOf(runs), n, *block, origin);
    // Cleared only after the split, because the children take their top from the block's y.
    block->x = 0;
    block->y = 0;
}

}  // namespace qx
