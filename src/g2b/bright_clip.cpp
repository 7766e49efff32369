// Bright-level clipping of a gray image: glare and light print patterns merged into the
// paper's level before binarisation.
#include "g2b/bright_clip.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "g2b/clip_rect.h"
#include "g2b/histogram_threshold.h"

namespace qx {

// Works in place in up to two passes: when a second bright peak is found, pixels above the main
// peak are pulled towards it, then levels above a cut-off are lowered to that cut-off.
int G2B_ClipBrightLevels(TMastImage* image) {
    if (!hasBytePixels(image)) return 0;
    const int w = image->width, h = image->height;
    int64_t hist[kLevels] = {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) ++hist[image->rows[y][x]];
    // Equal counts keep the darker level, since only a strictly higher count replaces the peak.
    int peak = 0;
    for (int v = 1; v < kLevels; ++v)
        if (hist[v] > hist[peak]) peak = v;

    // A second bright peak within 40 levels, at least a quarter as high: glare or a
    // light print pattern on the paper.
    constexpr int kNearPeak = 40;
    bool secondPeak = false;
    // Stopping at level 254 keeps hist[v + 1] inside the table; with the peak at 254 or 255 the
    // loop does not run.
    for (int v = peak + 1; v <= std::min(peak + kNearPeak, kLevels - 2) && !secondPeak; ++v)
        secondPeak = hist[v] > hist[v - 1] && hist[v] >= hist[v + 1] && 4 * hist[v] >= hist[peak];
    if (secondPeak && w >= 3 && h >= 3) {
        // Neighbours are read from this copy, so pixels already rewritten do not influence later
        // ones.
        std::vector<uint8_t> original(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) std::copy_n(image->rows[y], w, original.begin() + static_cast<long>(y) * w);
        auto at = [&](int x, int y) { return original[static_cast<size_t>(y) * w + x]; };
        for (int y = 1; y + 1 < h; ++y)
            for (int x = 1; x + 1 < w; ++x) {
                const int p = at(x, y);
                if (p <= peak) continue;
                int darker = 0, sum = 0;
                for (const int q : {at(x - 1, y), at(x + 1, y), at(x, y - 1), at(x, y + 1)})
                    if (q < p) {
                        ++darker;
                        sum += q;
                    }
                // With peak 200, a pixel of 230 and neighbours 205, 210, 235 and 240, two are
                // darker and the result is (205 + 210 + 200) / 3 = 205.
                if (darker >= 2) image->rows[y][x] = static_cast<unsigned char>((sum + peak) / (darker + 1));
            }
    }
    const int64_t total = static_cast<int64_t>(w) * h;
    int64_t running = 0;
    int clip = kLevels - 1;
    for (int v = kLevels - 1; v >= 0; --v) {
        running += hist[v];
        // The share must exceed a tenth: of 1000 pixels, the clip is the level at which the count
        // from the top first reaches 101.
        if (running * 100 > 10 * total) {
            clip = v;
            break;
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (image->rows[y][x] > clip) image->rows[y][x] = static_cast<unsigned char>(clip);
    return 1;
}

}  // namespace qx
