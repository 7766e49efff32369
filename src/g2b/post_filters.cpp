// Post-filters that keep the middle text line of a byte-binary line image. The band
// filter keeps the text line nearest the middle and cuts away the parts of neighbouring
// lines that the image border sliced; the middle-line filter, a tool for callers outside
// the driver, keeps the middle band of smeared ink and what is connected to it.
#include "g2b/post_filters.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "g2b/clip_rect.h"
#include "g2b/histogram_threshold.h"
#include "g2b/work_array.h"

namespace qx {
namespace {

void clearRows(TMastImage& image, const ClipRect& area, int from, int to) {
    for (int y = std::max(from, area.top); y <= std::min(to, area.bottom); ++y)
        std::fill(image.rows[y] + area.left, image.rows[y] + area.right + 1, 0);
}

struct Band {
    int start;  // first profile index of the band
    int end;    // the index just below it
    int height() const { return end - start; }
    int centre() const { return (start + end + 1) >> 1; }
};

// Ink per row. Entry 0 holds the total; entries 1..H-2 the rows between the first and
// the last, the column `right` not counted; the last entry stays 0. The band list is
// kept apart from it, so that a search reaching the first rows reads their ink and
// never a band boundary.
struct RowProfile {
    WorkArray<int32_t> counts;
    int span = 0;  // bottom - top: the last index
    int32_t operator[](int k) const { return counts[k]; }
};

bool buildProfile(RowProfile& profile, const TMastImage& image, const ClipRect& area) {
    const int h = area.height();
    if (!profile.counts.reset(h)) return false;
    profile.span = h - 1;
    for (int k = 1; k <= h - 2; ++k) {
        const unsigned char* row = image.rows[area.top + k];
        int32_t ink = 0;
        for (int x = area.left; x < area.right; ++x) ink += row[x] != 0;
        profile.counts[k] = ink;
        profile.counts[0] += ink;
    }
    return true;
}

int bandThreshold(const RowProfile& profile, const TMastImage& image, int rows) {
    int thr = (profile[0] / rows) >> 1;
    // In a narrow image every row with two pixels of ink is text.
    if (image.width < 200) return 1;
    if (3 * thr > image.height) thr = image.height / 5;
    return thr;
}

// Runs of rows above the threshold, more than 3 rows high; rows equal to the threshold
// neither open nor close a band.
std::vector<Band> findBands(const RowProfile& profile, int thr) {
    std::vector<Band> bands;
    int start = -1;
    for (int k = 1; k <= profile.span; ++k) {
        if (start < 0 && profile[k] > thr) {
            start = k;
        } else if (start >= 0 && profile[k] < thr) {
            if (k - start > 3) bands.push_back({start, k});
            start = -1;
        }
    }
    return bands;
}

// Moves x to the emptiest row found from it toward `limit` (either direction); a row
// without ink ends the search there.
int emptiestToward(const RowProfile& p, int x, int limit) {
    if (p[x] < 1) return x;
    const int step = limit >= x ? 1 : -1;
    for (int k = x + step; k != limit + step; k += step) {
        if (p[k] < p[x]) x = k;
        if (p[k] == 0) break;
    }
    return x;
}

void cutAboveSingleBand(TMastImage& image, const ClipRect& area, const RowProfile& p, Band band) {
    if (band.start < 11) return;
    int lightest = band.start;
    for (int k = band.start; k >= 2; --k) {
        if (p[k] == 0) {
            clearRows(image, area, area.top, area.top + k - 1);
            return;
        }
        if (p[k] < p[lightest]) lightest = k;
    }
    if (lightest < band.start) clearRows(image, area, area.top, area.top + lightest - 1);
}

void cutBelowSingleBand(TMastImage& image, const ClipRect& area, const RowProfile& p, Band band) {
    const int span = p.span;
    if (band.end < 11 || span - band.end + 1 < 11 || band.end >= span) return;
    int k = band.end;
    while (k < span && p[k] != 0) ++k;
    if (k >= span) return;
    clearRows(image, area, area.top + k + 1, area.bottom);
}

// The band nearest the middle, unless it is much lower than the one before it.
int mainBand(const std::vector<Band>& bands, const ClipRect& area) {
    const int mid = (area.top + area.bottom + 1) >> 1;
    auto distance = [&](int i) { return mid - bands[i].centre(); };
    int m = 0;
    for (int i = 1; i < static_cast<int>(bands.size()); ++i)
        if (distance(i) < distance(m) && -distance(i) < distance(m) &&
            bands[i].height() > bands[m].height() >> 1)
            m = i;
    return m;
}

// Where the rows above the main band are cut; m may move to the band above when the
// main band is a small mark below a taller one.
int topCut(const RowProfile& p, const std::vector<Band>& bands, int& m, bool chinese) {
    const int n = static_cast<int>(bands.size());
    int x, lo;
    if (chinese) {
        x = bands[m].start;
        lo = bands[m - 1].end;
    } else {
        const int gap = bands[m].start - bands[m - 1].start;
        const int hm = bands[m].height();
        if (2 * gap < hm) {
            x = bands[m - 1].start;
            lo = m >= 2 ? bands[m - 2].end : 2 * n;
        } else if (hm >= 10 || gap <= 2 * hm) {
            x = bands[m].start;
            lo = bands[m - 1].end;
        } else {
            --m;
            x = bands[m].end;
            lo = bands[m].start;
        }
    }
    if (p[x] >= 1) {
        for (int k = x - 1; k >= lo; --k) {
            if (p[k] < p[x]) x = k;
            if (p[k] == 0) break;
        }
    }
    if (p[x] == 0) {
        // A small run of ink just above the cut (accents) stays with the line.
        bool inkSeen = false;
        for (int k = x - 1; k >= lo; --k) {
            if (p[k] != 0) {
                inkSeen = true;
            } else if (inkSeen) {
                if (2 * (x - k) < bands[m].height()) x = k;
                break;
            }
        }
    } else if (m > 0) {
        const int above = bands[m - 1].start;
        const int aboveEnd = bands[m - 1].end;
        if (aboveEnd - above > 2 * (bands[m].end - aboveEnd)) x = emptiestToward(p, above, 0);
    }
    return x;
}

// The row from which everything below the main band is cleared (exclusive).
int bottomCut(const RowProfile& p, const std::vector<Band>& bands, int m, bool chinese) {
    const int n = static_cast<int>(bands.size());
    const int hm = bands[m].height();
    const Band next = bands[m + 1];
    const bool nextIsLow = 2 * (next.end - bands[m].end) < hm;
    int x, lim;
    if (chinese) {
        x = bands[m].end;
        lim = nextIsLow ? next.end : next.start;
    } else {
        x = next.end;
        lim = p.span;
        if (!nextIsLow && (next.start - bands[m].end > hm || next.height() <= 2 * hm)) {
            x = bands[m].end;
            lim = next.start;
        } else if (m + 2 < n) {
            lim = bands[m + 2].start;
        }
    }
    return emptiestToward(p, x, lim);
}

void filterBands(TMastImage& image, const ClipRect& area, const RowProfile& p, const std::vector<Band>& bands,
                 bool chinese) {
    const int n = static_cast<int>(bands.size());
    int m = mainBand(bands, area);
    if (m >= 1) clearRows(image, area, area.top, area.top + topCut(p, bands, m, chinese) - 1);
    if (m == n - 1) {
        const int x = emptiestToward(p, bands[m].end, p.span);
        clearRows(image, area, area.top + x + 1, area.bottom);
        return;
    }
    clearRows(image, area, area.top + bottomCut(p, bands, m, chinese) + 1, area.bottom);
    if (n == 2 && m == 0 && bands[0].start >= 11) {
        int k = bands[0].start;
        while (k >= 5 && p[k] != 0) --k;
        if (k >= 5) clearRows(image, area, area.top, area.top + k - 1);
    }
}

}  // namespace

int G2B_PostFilter(TMastImage* image, ImageRect rect, int chinese) {
    if (!image || !image->rows || !IMG_IsByteBinary(image)) return -1;
    const ClipRect area = clipToImage(rect, *image);
    if (!area.holds3x3()) return 0;
    RowProfile profile;
    if (!buildProfile(profile, *image, area)) return 0;
    const std::vector<Band> bands = findBands(profile, bandThreshold(profile, *image, area.height()));
    if (bands.empty()) return 0;
    if (bands.size() == 1) {
        cutAboveSingleBand(*image, area, profile, bands[0]);
        cutBelowSingleBand(*image, area, profile, bands[0]);
    } else {
        filterBands(*image, area, profile, bands, chinese != 0);
    }
    return 1;
}

int G2B_EraseConnected(unsigned char** image, unsigned char** mask, int width, int height, int x, int y) {
    if (!image || !mask || x < 0 || y < 0 || x >= width || y >= height || !mask[y][x]) return 0;
    std::vector<std::pair<int, int>> queue{{x, y}};
    mask[y][x] = 0;
    image[y][x] = 0;
    for (size_t i = 0; i < queue.size(); ++i) {
        const auto [cx, cy] = queue[i];
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = cx + dx, ny = cy + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height || !mask[ny][nx]) continue;
                mask[ny][nx] = 0;
                image[ny][nx] = 0;
                queue.push_back({nx, ny});
            }
    }
    return static_cast<int>(queue.size());
}

int G2B_IsolateMiddleLine(TMastImage* image) {
    if (!image || !image->rows || !IMG_IsByteBinary(image)) return 0;
    const int w = image->width, h = image->height;
    constexpr int kSmear = 10;
    constexpr int kHalfMean = 5;
    TMastImage* smeared = IMG_NewFilled(w, h, 0);
    if (!smeared) return 0;
    std::vector<int64_t> rowInk(h);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = image->rows[y];
        for (int x = 0; x < w; ++x) {
            if (!row[x]) continue;
            std::fill(smeared->rows[y] + std::max(0, x - kSmear), smeared->rows[y] + std::min(w, x + kSmear + 1), 1);
        }
        for (int x = 0; x < w; ++x) rowInk[y] += smeared->rows[y][x];
    }
    std::vector<int64_t> mean(h);
    int64_t overall = 0;
    for (int y = 0; y < h; ++y) {
        int64_t sum = 0;
        const int from = std::max(0, y - kHalfMean), to = std::min(h - 1, y + kHalfMean);
        for (int k = from; k <= to; ++k) sum += rowInk[k];
        mean[y] = sum / (to - from + 1);
        overall += mean[y];
    }
    overall /= h;
    std::vector<Band> bands;
    for (int y = 0; y < h;) {
        if (mean[y] <= overall) {
            ++y;
            continue;
        }
        int end = y;
        while (end < h && mean[end] > overall) ++end;
        if (end - y > h / 6) bands.push_back({y, end});
        y = end;
    }
    if (bands.empty()) {
        IMG_Free(&smeared);
        return 0;
    }
    Band keep = bands[bands.size() / 2];
    if (bands.size() % 2 == 0)
        keep = *std::max_element(bands.begin(), bands.end(),
                                 [](const Band& a, const Band& b) { return a.height() < b.height(); });
    // Ink of the kept band that runs on into the cleared rows belongs to the lines there.
    std::vector<std::pair<int, int>> seeds;
    for (int x = 0; x < w; ++x) {
        if (keep.start > 0 && smeared->rows[keep.start][x] && smeared->rows[keep.start - 1][x])
            seeds.push_back({x, keep.start});
        if (keep.end < h && smeared->rows[keep.end - 1][x] && smeared->rows[keep.end][x])
            seeds.push_back({x, keep.end - 1});
    }
    for (int y = 0; y < h; ++y) {
        if (y >= keep.start && y < keep.end) continue;
        std::fill_n(image->rows[y], w, 0);
        std::fill_n(smeared->rows[y], w, 0);
    }
    for (const auto& [x, y] : seeds) G2B_EraseConnected(image->rows, smeared->rows, w, h, x, y);
    IMG_Free(&smeared);
    return 1;
}

}  // namespace qx
