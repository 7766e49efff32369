// The character size estimate of the identity-card noise filters. Heights and widths of
// the components in the card's inner area vote in histograms; the identity number, a
// run of at least 17 alike digits on one baseline in the lower half, gives the digit
// height and pitch, which win when the histogram peaks are clearly smaller.
#include "card/char_size.h"

#include <array>
#include <cstdlib>

namespace qx {
namespace {

// Histogram bins: component sizes below this many pixels vote.
constexpr int kBins = 90;
// Window centres of the peak search; each window sums the bins centre - 2 .. centre + 2.
constexpr int kFirstCentre = 12;
constexpr int kLastCentre = 87;
constexpr int kWindowReach = 2;
// A digit run of more than this many members is the identity number.
constexpr int kNumberLength = 16;
// Members of a digit run stand on one baseline: their tops lie within 4 rows.
constexpr int kBaselineRows = 5;

using Histogram = std::array<int32_t, kBins>;

// Components in the inner area, not both dimensions tiny, vote for their size.
bool votesForSize(const ComponentEntry& e, int W, int H) {
    const bool inner = e.x0 >= W / 16 && e.x1 <= W - W / 16 && e.y0 >= H / 16;
    const bool notTiny = !(e.height < 20 && e.width < 20);
    return inner && notTiny && e.height < kBins && e.width < kBins;
}

int windowSum(const Histogram& bins, int centre) {
    int sum = 0;
    for (int i = centre - kWindowReach; i <= centre + kWindowReach; ++i) sum += bins[i];
    return sum;
}

// The height peak, halfway to the runner-up when that lies above it.
int heightPeak(const Histogram& bins) {
    int bestValue = 0, runnerValue = 0, best = 0, runner = 0;
    for (int c = kFirstCentre; c <= kLastCentre; ++c) {
        const int value = windowSum(bins, c);
        if (value >= bestValue) {
            runnerValue = bestValue;
            bestValue = value;
            best = c;
        } else if (value >= runnerValue) {
            runnerValue = value;
            runner = c;
        }
    }
    return runner > best ? (best + runner) / 2 : best;
}

// The width peak; ties go to the wider centre.
int widthPeak(const Histogram& bins) {
    int bestValue = 0, best = 0;
    for (int c = kFirstCentre; c <= kLastCentre; ++c) {
        const int value = windowSum(bins, c);
        if (value >= bestValue) {
            bestValue = value;
            best = c;
        }
    }
    return best;
}

// A run of tall, alike components on one baseline, read in list order.
class DigitRun {
public:
    explicit DigitRun(int W) : tolerance_(W / 360), half_((W / 360 + 1) / 2) {}

    void offer(const ComponentEntry& e) {
        if (count_ == 0) return start(e);
        const int h = e.height;
        const int meanH = static_cast<int>((count_ / 2 + sum_) / count_);
        const int dy = std::abs(lastY0_ - static_cast<int>(e.y0));
        const bool alike = std::abs(h - meanH) <= tolerance_ || std::abs(h - smallest_) <= half_ ||
                           std::abs(h - largest_) <= half_;
        if (dy < kBaselineRows && alike) return join(e);
        if (found_) return;
        if (dy >= kBaselineRows || (h > meanH && e.x0 > rightmost_->x0)) start(e);
    }

    int digitHeight() const {
        if (height10_) return height10_ / 10;
        return count_ ? static_cast<int>(sum_ / count_) : 0;
    }

    int pitch() const { return count_ ? (rightmost_->x1 - leftmost_->x0) / count_ : 0; }

private:
    // A new run; the height extremes are kept over the whole scan.
    void start(const ComponentEntry& e) {
        count_ = 1;
        sum_ = e.height;
        lastY0_ = e.y0;
        leftmost_ = rightmost_ = &e;
    }

    void join(const ComponentEntry& e) {
        const int h = e.height;
        ++count_;
        lastY0_ = e.y0;
        if (e.x1 < leftmost_->x1) leftmost_ = &e;
        if (e.x1 > rightmost_->x1) rightmost_ = &e;
        sum_ += h;
        if (h > largest_) largest_ = h;
        else if (h < smallest_) smallest_ = h;
        if (count_ > kNumberLength) {
            found_ = true;
            height10_ = static_cast<int>(10 * sum_ / count_);
        }
    }

    const int tolerance_;  // height tolerance around the run's mean, W / 360
    const int half_;       // around its extremes
    int count_ = 0;
    long sum_ = 0;
    int lastY0_ = 0;
    const ComponentEntry* leftmost_ = nullptr;   // smallest x1; its x0 is the run's left end
    const ComponentEntry* rightmost_ = nullptr;  // greatest x1
    int smallest_ = kBins;
    int largest_ = 0;
    bool found_ = false;
    int height10_ = 0;  // ten times the number line's mean height once found
};

}  // namespace

int IDC_EstimateCharSize(const TMastImage* image, const ComponentList* list, CharSize* record) {
    if (!image || !list || !record) return 0;
    const int W = image->width, H = image->height;
    Histogram heights{}, widths{};
    for (const ComponentEntry& e : list->entries) {
        if (!votesForSize(e, W, H)) continue;
        if (e.height > 10) ++heights[e.height];
        if (e.width > 10) ++widths[e.width];
    }
    DigitRun run(W);
    for (const ComponentEntry& e : list->entries)
        if (3 * e.height > 4 * e.width && e.y0 > H / 2) run.offer(e);

    const int digitH = run.digitHeight();
    const int pitch = run.pitch();
    const int peakH = heightPeak(heights);
    const int peakW = widthPeak(widths);
    record->height = static_cast<uint16_t>(4 * peakH < 3 * digitH ? digitH : peakH);
    record->width = static_cast<uint16_t>(4 * peakW < 3 * pitch && 2 * peakW > pitch ? pitch : peakW);
    return 1;
}

}  // namespace qx
