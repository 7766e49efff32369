// Cutting a node of stacked text lines into horizontal bands at the valleys of its
// row projection, one band per text line.
#include "base/char_classes.h"
#include "block/line_bands.h"

#include <algorithm>
#include <vector>

#include "image/line_table.h"
#include "image/block_tree.h"

namespace qx {
namespace {

// Code pages 1252 and 1250 set their text with more space above the letters.
bool isWideLatin(int language) { return language == 3 || language == 7; }

// Set pixels per node row, over the node's columns but its last two; the last two rows
// and two spare entries stay 0.
std::vector<int> rowProjection(const LytBlock& node, const TMastImage& image) {
    const int h = node.h;
    std::vector<int> projection(size_t(h) + 2, 0);
    const int left = std::max<int>(node.x, 0);
    const int right = std::min<int>(node.x + node.w - 1 - 2, image.width - 1);
    const int top = std::max<int>(node.y, 0);
    const int bottom = std::min<int>(node.y + h - 1 - 2, image.height - 1);
    for (int row = top; row <= bottom; ++row) {
        int n = 0;
        for (int x = left; x <= right; ++x) n += image.rows[row][x] != 0;
        projection[size_t(row - node.y)] = n;
    }
    return projection;
}

// How the two scans differ.
struct ScanRules {
    bool wideLatinResume;  // languages 3 and 7 resume at w/20 instead of w/30
    bool earlyValley;
    int middleValleyAbove;  // node heights that allow the middle valley rule
};

constexpr ScanRules kBandRules{true, true, 55};
constexpr ScanRules kStartRules{false, false, 60};

struct Band {
    int y0, y1;  // node rows
};

class BandScan {
public:
    BandScan(const std::vector<int>& projection, int w, int h, int language, const ScanRules& rules)
        : P_(projection), w_(w), h_(h), language_(language), rules_(rules) {
        baseLevel_ = w < 800 ? w / 100 + 1 : 12;
        resumeLevel_ = rules.wideLatinResume && isWideLatin(language) ? w / 20 : w / 30;
        bigRow_ = w > 200 ? w / 4 : w;
        tenth_ = w / 10;
        level_ = baseLevel_;
    }

    std::vector<Band> run() {
        bands_.push_back({0, 0});
        for (int i = 0; i < h_; ++i)
            if (!step(i)) break;
        return bands_;
    }

private:
    // Row j of the projection, or the current row's value where j leaves the node.
    int at(int j, int cur) const { return j >= 0 && j < h_ ? P_[size_t(j)] : cur; }

    void markLowRow(int i, int cur) {
        const bool plainLanguage = language_ != 3 && language_ != 4 && language_ != 7;
        if (cur <= level_ && (c_ == 0 || cur == 0) && (b_ == -1 || !inkSeen_ || pmax_ > w_ / 16 || plainLanguage)) {
            level_ = cur;
            c_ = i;
            if (cur == 0 && b_ == -1) b_ = i;
        }
    }

    // A thin row under the body of a line, where descenders or an underline meet the
    // next line.
    bool isLowValley(int i, int cur) const {
        const int d2 = at(i + 2, cur), p1 = at(i + 1, cur), p3 = at(i + 3, cur);
        return 3 * h_ / 4 <= i && i < h_ - 3 && cur <= tenth_ && i > 2 &&
               (2 * cur < at(i - 1, cur) || 2 * cur < at(i - 2, cur)) &&
               (d2 >= bigRow_ || p1 >= bigRow_ || p3 >= bigRow_) && (2 * cur < d2 || 2 * cur < p1 || 2 * cur < p3);
    }

    bool isEarlyValley(int i, int cur) const {
        if (!rules_.earlyValley || closed_ > 0 || i >= lastCut_ + 15 || !(cur > 0 && cur < tenth_)) return false;
        const int d2 = at(i + 2, cur), d4 = at(i + 4, cur), d8 = at(i + 8, cur);
        const int u2 = at(i - 2, cur), u4 = at(i - 4, cur), u6 = at(i - 6, cur), u8 = at(i - 8, cur);
        if (!(cur < d2 && cur < at(i + 1, cur) && cur < at(i + 3, cur) && cur < d4 && cur <= u2 && cur <= u4))
            return false;
        const int q = cur < baseLevel_ ? bigRow_ : 2 * bigRow_;
        const bool heavyAbove = u2 > q || u4 > q || u6 > q || u8 > q;
        return heavyAbove && i + 16 < h_ && 4 * cur < std::max(d8, at(i + 16, cur));
    }

    bool isMiddleValley(int i, int cur) const {
        if (h_ <= rules_.middleValleyAbove || cur <= 0) return false;
        const int m = std::max({at(i - 16, cur), at(i - 8, cur), at(i - 6, cur)});
        const int d8 = at(i + 8, cur);
        if (!(4 * cur < m && resumeLevel_ < m && 4 * cur < d8 && cur <= at(i - 2, cur) + 1 &&
              cur <= at(i - 4, cur) + 1 && cur <= at(i + 2, cur) + 1 && cur <= at(i + 4, cur) + 1))
            return false;
        const int d8b = std::max(d8, at(i + 6, cur));
        return tenth_ < d8b && tenth_ < m && h_ / 3 <= i && i <= 2 * (h_ / 3) && (language_ != 7 || d8b < 2 * m);
    }

    bool textResumes(int i, int cur) const {
        return cur > resumeLevel_ && at(i + 2, cur) > resumeLevel_ && at(i + 4, cur) > resumeLevel_ &&
               at(i + 6, cur) > resumeLevel_;
    }

    void finishLastBand() {
        if (c_ == 0) c_ = h_ - 1;
        if (b_ < 1) b_ = c_;
        bands_.back().y1 = b_;
        const size_t n = bands_.size();
        if (n >= 2) {
            const Band& last = bands_[n - 1];
            const Band& previous = bands_[n - 2];
            // A trailing rule or a row of specks under the last line.
            if (last.y1 - last.y0 < std::min((previous.y1 - previous.y0) / 2, 25)) bands_.pop_back();
        }
    }

    void restartAtTop() {
        bands_.back().y0 = 0;
        b_ = -1;
        started_ = true;
        level_ = baseLevel_;
    }

    // false once the scan ends.
    bool cutAtCandidate() {
        if (started_) {
            bands_.back().y1 = b_ == -1 ? c_ : b_;
            ++closed_;
            if (closed_ >= kMaxBands) return false;
            bands_.push_back({c_, c_});
        } else {
            bands_.back().y0 = c_;
        }
        lastCut_ = c_;
        b_ = -1;
        c_ = 0;
        started_ = true;
        level_ = baseLevel_;
        return true;
    }

    bool step(int i) {
        const int cur = P_[size_t(i)];
        if (cur > 0) inkSeen_ = true;
        pmax_ = std::max(pmax_, cur);
        markLowRow(i, cur);
        if (!isDoubleByteKind(language_) && (isLowValley(i, cur) || isEarlyValley(i, cur) || isMiddleValley(i, cur)))
            c_ = b_ = i;
        if (i == h_ - 1) {
            finishLastBand();
            return false;
        }
        if (!textResumes(i, cur)) return true;
        if (c_ == 0) {
            if (!started_) restartAtTop();
            return true;
        }
        return cutAtCandidate();
    }

    const std::vector<int>& P_;
    const int w_, h_, language_;
    const ScanRules rules_;
    int baseLevel_, resumeLevel_, bigRow_, tenth_;
    int level_;
    int c_ = 0;        // candidate cut row, 0 for none
    int b_ = -1;       // first empty row after the text, -1 for none
    int closed_ = 0;   // bands closed at a cut
    bool started_ = false;
    bool inkSeen_ = false;
    int pmax_ = 0;
    int lastCut_ = 0;
    std::vector<Band> bands_;
};

bool isUsableNode(const LytBlock* node, const TMastImage* image) {
    return node && image && image->rows && node->w > 0 && node->h > 0;
}

// Two bands of very different height in a tall node are one line with a mark under it.
void joinUnevenPair(std::vector<Band>& bands, int w, int h) {
    if (bands.size() != 2 || h <= w / 6) return;
    const int first = bands[0].y1 - bands[0].y0, second = bands[1].y1 - bands[1].y0;
    if (std::abs(first - second) <= h / 2) return;
    bands[0].y1 = bands[1].y1;
    bands.pop_back();
}

}  // namespace

int BLK_SplitNarrow(const LytBlock* node, const TMastImage* image, LineRect* rects, int language) {
    if (!isUsableNode(node, image) || !rects) return 0;
    const std::vector<int> projection = rowProjection(*node, *image);
    std::vector<Band> bands = BandScan(projection, node->w, node->h, language, kBandRules).run();
    joinUnevenPair(bands, node->w, node->h);
    const int count = std::min<int>(int(bands.size()), kMaxBands);
    for (int k = 0; k < count; ++k) {
        rects[k].x0 = node->x;
        rects[k].x1 = int16_t(node->x + node->w - 1);
        rects[k].y0 = int16_t(node->y + bands[size_t(k)].y0);
        rects[k].y1 = int16_t(node->y + bands[size_t(k)].y1);
    }
    return count;
}

int BLK_SplitNarrowStarts(LytBlock* node, const TMastImage* image, int* starts, int* ends, int language) {
    if (!isUsableNode(node, image) || !starts || !ends) return 0;
    const std::vector<int> projection = rowProjection(*node, *image);
    const std::vector<Band> bands = BandScan(projection, node->w, node->h, language, kStartRules).run();
    const int count = std::min<int>(int(bands.size()), kMaxBands);
    for (int k = 0; k < count; ++k) {
        starts[k] = node->y + bands[size_t(k)].y0;
        ends[k] = node->y + bands[size_t(k)].y1;
    }
    if (node->lines) node->lines->used = int16_t(count);
    return 0;
}

}  // namespace qx
