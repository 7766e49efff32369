// Row and column projection bands of a binary card view and their text verdicts.
#include "card/projection_bands.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qx {

namespace {

constexpr uint8_t kInkAbove = 254;
constexpr int kRowBand = 0;
constexpr int kColumnBand = 1;

// Valleys must fall below this however faint the projection; the range's last value is
// held at it so that a band running into the end closes.
constexpr int kLeastThreshold = 10;

// A projection row or column with fewer ink pixels is empty for the content bounds.
constexpr int kContentInk = 6;
// The content bounds are looked for this far inside the view's edges...
constexpr int kContentEdgeSkip = 5;
constexpr int kContentFarSkip = 20;
// ... and grown by this much on every side.
constexpr int kContentMargin = 12;

constexpr int kBandMinLength = 8;
constexpr int kTextBandsNeeded = 5;

// A band start and the pair that the band ends there.
struct Band {
    int start;
    int end;
};

bool isInk(uint8_t v) { return v > kInkAbove; }

int inkInRow(const TMastImage& image, int y, int x0, int x1) {
    int n = 0;
    for (int x = x0; x <= x1; ++x) n += isInk(image.rows[y][x]);
    return n;
}

int inkInColumn(const TMastImage& image, int x, int y0, int y1) {
    int n = 0;
    for (int y = y0; y <= y1; ++y) n += isInk(image.rows[y][x]);
    return n;
}

// The scanning state of one band split.
class BandSplitter {
public:
    BandSplitter(int32_t* profile, int start, int end, int threshold, int minLength)
        : p_(profile), end_(end), t_(std::max(threshold, kLeastThreshold)), minLength_(minLength), s_(start) {}

    std::vector<Band> run(int first) {
        for (i_ = first; i_ < end_; ++i_) {
            if (closesBand()) {
                closeBand();
                if (i_ >= end_) break;
            }
            // Also right after a close: a new band that starts deeper than the valley
            // just left takes that depth as its valley.
            if (p_[i_] <= valley_) followValley();
            max_ = std::max(max_, p_[i_]);
            // A faint stretch never grows into a band.
            if (max_ < t_ && i_ - s_ > 10) s_ = i_;
        }
        return bands_;
    }

private:
    bool hasNext() const { return i_ + 1 < end_; }
    bool nextLower() const { return hasNext() && p_[i_ + 1] < p_[i_] && p_[i_ + 1] < t_; }
    bool nextNotHigher() const { return hasNext() && p_[i_ + 1] <= p_[i_] && p_[i_ + 1] < t_; }

    // A long enough band with a real peak has fallen into a valley.
    bool closesBand() const {
        return i_ - s_ > minLength_ && max_ > t_ && p_[i_] < max_ / 3 && p_[i_] < t_;
    }

    void closeBand() {
        while (nextLower()) ++i_;
        valley_ = p_[i_];
        bands_.push_back({s_, i_});
        i_ += 2;
        if (i_ >= end_) return;
        while (nextNotHigher()) ++i_;
        s_ = i_;
        max_ = p_[i_];
    }

    // At or below the last valley the band starts again, from the bottom of the dip.
    void followValley() {
        const int v = p_[i_];
        if (v / 2 >= t_) return;
        if (!(hasNext() && p_[i_ + 1] > v))
            while (nextNotHigher()) ++i_;
        s_ = i_;
        max_ = valley_ = p_[i_];
    }

    int32_t* p_;
    int end_;
    int t_;
    int minLength_;
    int s_;
    int i_ = 0;
    int max_ = 1;
    int valley_ = 1;
    std::vector<Band> bands_;
};

int profileMax(const std::vector<int32_t>& profile) {
    return profile.empty() ? 0 : *std::max_element(profile.begin(), profile.end());
}

// The bands of a profile, at most the record's capacity.
std::vector<Band> splitProfile(std::vector<int32_t> profile, int threshold) {
    int count = 0;
    PRJ_SplitBands(profile.data(), 0, static_cast<int>(profile.size()), threshold, kBandMinLength, &count);
    std::vector<Band> bands;
    for (int k = 0; k < std::min(count, kMaxProjectionBands); ++k) bands.push_back({profile[2 * k], profile[2 * k + 1]});
    return bands;
}

// The first index from the near edge with enough ink, searched up to the far skip.
int firstInked(const std::vector<int32_t>& profile) {
    const int n = static_cast<int>(profile.size());
    int i = kContentEdgeSkip;
    while (i < n - kContentFarSkip && profile[i] < kContentInk) ++i;
    return i;
}

// The last index from the far edge with enough ink, searched down to the near bound.
int lastInked(const std::vector<int32_t>& profile, int nearBound) {
    int i = static_cast<int>(profile.size()) - kContentEdgeSkip;
    while (i > nearBound && profile[i] < kContentInk) --i;
    return i;
}

int16_t clampTo(int v, int size) { return static_cast<int16_t>(std::clamp(v, 0, size - 1)); }

struct Axis {
    std::array<BandRect, kMaxProjectionBands>& bands;
    std::array<int32_t, kMaxProjectionBands>& flags;
    int32_t& count;
    int32_t& sum;
};

// Rectangles and verdicts of one projection's bands; bands thicker than a quarter of
// the view are never text.
void judgeBands(const TMastImage& image, const std::vector<Band>& found, int mode, Axis axis, BandRect& text) {
    const int w = image.width;
    const int h = image.height;
    const int across = mode == kRowBand ? h : w;
    axis.count = static_cast<int32_t>(found.size());
    axis.sum = 0;
    for (int k = 0; k < axis.count; ++k) {
        const Band b = found[k];
        axis.bands[k] = mode == kRowBand ? BandRect{0, static_cast<int16_t>(b.start), static_cast<int16_t>(w - 1),
                                                    static_cast<int16_t>(b.end)}
                                         : BandRect{static_cast<int16_t>(b.start), 0, static_cast<int16_t>(b.end),
                                                    static_cast<int16_t>(h - 1)};
        axis.flags[k] = 4 * (b.end - b.start) < across ? PRJ_CheckBand(&image, &axis.bands[k], &text, mode) : 0;
        axis.sum += axis.flags[k];
    }
}

}  // namespace

void PRJ_SplitBands(int32_t* profile, int start, int end, int threshold, int minLength, int* count) {
    if (count) *count = 0;
    if (!profile || end <= start) return;
    profile[end - 1] = std::min(profile[end - 1], kLeastThreshold);
    constexpr int kFirstScanned = 5;
    const std::vector<Band> bands =
        BandSplitter(profile, start, end, threshold, minLength).run(std::max(start + 1, kFirstScanned));
    // The bands are written once the scan is over, so that they never overwrite values
    // still to be read; a band takes at least two positions, so they fit.
    int written = 0;
    for (const Band& b : bands) {
        if (2 * written + 1 >= end) break;
        profile[2 * written] = b.start;
        profile[2 * written + 1] = b.end;
        ++written;
    }
    if (count) *count = written;
}

int PRJ_CheckBand(const TMastImage* image, BandRect* band, BandRect* text, int mode) {
    if (!image || !image->rows || !band || !text) return 0;
    const bool rows = mode == kRowBand;
    // Along the band: the profile of pixels across it, indexed by view position.
    const int from = rows ? band->left : band->top;
    const int to = rows ? band->right : band->bottom;
    const int thickness = rows ? band->bottom - band->top + 1 : band->right - band->left + 1;
    if (from < 0 || to < from || thickness <= 0) return 0;
    std::vector<int32_t> profile(static_cast<size_t>(to) + 1, 0);
    for (int i = from; i <= to; ++i)
        profile[i] = rows ? inkInColumn(*image, i, band->top, band->bottom) : inkInRow(*image, i, band->left, band->right);
    const int peak = *std::max_element(profile.begin() + from, profile.end());

    int count = 0;
    PRJ_SplitBands(profile.data(), from, to + 1, std::max(peak / 2, thickness / 3), thickness / 2, &count);
    std::vector<Band> pieces;
    for (int k = 0; k < count; ++k) pieces.push_back({profile[2 * k], profile[2 * k + 1]});
    if (!pieces.empty()) {
        int16_t& first = rows ? band->left : band->top;
        int16_t& last = rows ? band->right : band->bottom;
        first = static_cast<int16_t>(pieces.front().start);
        last = static_cast<int16_t>(pieces.back().end);
    }

    // Pieces longer than half the thickness are characters; text needs more than three
    // thicknesses of them.
    int sum = 0;
    const Band* firstLong = nullptr;
    const Band* lastLong = nullptr;
    for (const Band& piece : pieces) {
        const int length = piece.end - piece.start;
        if (6 * length <= 3 * thickness) continue;
        sum += length;
        if (!firstLong) firstLong = &piece;
        lastLong = &piece;
    }
    if (sum <= 3 * thickness) return 0;

    auto grow = [](int16_t& low, int16_t& high, int a, int b) {
        low = static_cast<int16_t>(std::min<int>(low, a));
        high = static_cast<int16_t>(std::max<int>(high, b));
    };
    if (rows) {
        grow(text->top, text->bottom, band->top, band->bottom);
        grow(text->left, text->right, firstLong->start, lastLong->end);
    } else {
        grow(text->left, text->right, band->left, band->right);
        grow(text->top, text->bottom, firstLong->start, lastLong->end);
    }
    return 1;
}

void PRJ_ProjectionStats(const TMastImage* image, ProjectionStats* stats) {
    if (!image || !image->rows || !stats) return;
    const int w = image->width;
    const int h = image->height;
    if (w <= 0 || h <= 0 || std::max(w, h) > kMaxProjectionLength) return;

    std::vector<int32_t> rowInk(h), colInk(w);
    for (int y = 0; y < h; ++y) rowInk[y] = inkInRow(*image, y, 0, w - 1);
    for (int x = 0; x < w; ++x) colInk[x] = inkInColumn(*image, x, 0, h - 1);

    const int top = 1 + firstInked(rowInk);
    const int bottom = lastInked(rowInk, top) - 1;
    const int left = 1 + firstInked(colInk);
    const int right = lastInked(colInk, left) - 1;

    BandRect text{static_cast<int16_t>(w), static_cast<int16_t>(h), 0, 0};
    judgeBands(*image, splitProfile(rowInk, std::min(profileMax(rowInk) / 4, w / 8)), kRowBand,
               {stats->rowBands, stats->rowFlags, stats->rowBandCount, stats->rowTextSum}, text);
    judgeBands(*image, splitProfile(colInk, std::min(profileMax(colInk) / 4, h / 8)), kColumnBand,
               {stats->colBands, stats->colFlags, stats->colBandCount, stats->colTextSum}, text);

    stats->contentLeft = clampTo(left - kContentMargin, w);
    stats->contentTop = clampTo(top - kContentMargin, h);
    stats->contentRight = clampTo(right + kContentMargin, w);
    stats->contentBottom = clampTo(bottom + kContentMargin, h);
    stats->textLeft = clampTo(text.left, w);
    stats->textTop = clampTo(text.top, h);
    stats->textRight = clampTo(text.right, w);
    stats->textBottom = clampTo(text.bottom, h);

    if (stats->rowTextSum >= kTextBandsNeeded) stats->orientation = kTextInRows;
    else if (stats->colTextSum >= kTextBandsNeeded) stats->orientation = kTextInColumns;
    else stats->orientation = kTextUndecided;
}

}  // namespace qx
