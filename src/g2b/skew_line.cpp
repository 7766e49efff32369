// Line deskew. The slope comes from up to 18 centres of components of the line's
// dominant character height: the mean of the slopes between neighbouring centres, with
// the outliers left out, picks a step on a table of thirds of a degree; that many steps
// of the finer 5/16-degree rotation are applied.
#include "g2b/skew_line.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "g2b/components.h"
#include "image/image_record.h"

namespace qx {
namespace {

constexpr int kMaxLineRows = 255;
constexpr int kMaxCentres = 18;
constexpr int kMinCentres = 4;
// Steps up to this many thirds of a degree are left alone.
constexpr int kLevelSteps = 3;

// Tangents of k/3 degrees x 10000, k = 0..15.
constexpr std::array<int, 16> kTangent{0, 58, 116, 175, 233, 290, 349, 408, 466, 524, 582, 641, 699, 758, 816, 875};
// Sines and cosines of k x 5/16 degrees x 100000, k = 0..16.
constexpr std::array<int64_t, 17> kLineSine{0,    545,  1091, 1636, 2181, 2727, 3272, 3817, 4362,
                                            4907, 5451, 5996, 6540, 7084, 7628, 8172, 8716};
constexpr std::array<int64_t, 17> kLineCosine{100000, 99999, 99994, 99987, 99976, 99963, 99946, 99927, 99905,
                                              99880,  99851, 99820, 99786, 99749, 99709, 99666, 99619};
constexpr int64_t kScale = 100000;

struct ListDeleter {
    void operator()(ComponentList* list) const { SEG_FreeComponents(list); }
};

// Ink fills more than 10 and less than 85 percent of the box.
bool hasCharacterFill(const ComponentEntry& c) {
    const int64_t area = static_cast<int64_t>(c.width) * c.height;
    const int64_t fill = 100LL * c.count;
    return fill > 10 * area && fill < 85 * area;
}

bool isTextShaped(const ComponentEntry& c, int minHeight) {
    return c.height >= minHeight && c.width >= 13 && c.height < 2 * c.width && hasCharacterFill(c);
}

int meanTextHeight(const ComponentList& list) {
    int64_t sum = 0;
    int count = 0;
    for (const ComponentEntry& c : list.entries)
        if (isTextShaped(c, 15)) {
            sum += c.height;
            ++count;
        }
    return count ? static_cast<int>(sum / count) : 0;
}

// The height most characters of the line share; 2 when none stands out.
int dominantHeight(const ComponentList& list, int mean) {
    std::array<int, 256> histogram{};
    for (const ComponentEntry& c : list.entries)
        if (isTextShaped(c, 16) && 3 * c.height > 2 * mean && 2 * c.height < 3 * mean) ++histogram[c.height];
    int centre = 2, centreSum = -1;
    for (int i = 2; i <= 253; ++i) {
        int sum = 0;
        for (int j = i - 2; j <= i + 2; ++j) sum += histogram[j];
        if (sum >= centreSum) {
            centreSum = sum;
            centre = i;
        }
    }
    int peak = 0;
    for (int i = 1; i <= 250; ++i)
        if (histogram[i] > histogram[peak]) peak = i;
    return std::abs(peak - centre) <= 2 ? peak : centre;
}

struct Centre {
    int x, y;
};

std::vector<Centre> centresOfHeight(const ComponentList& list, int height) {
    std::vector<Centre> centres;
    for (const ComponentEntry& c : list.entries) {
        if (std::abs(c.height - height) >= height / 10) continue;
        centres.push_back({(c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2});
        if (static_cast<int>(centres.size()) == kMaxCentres) break;
    }
    return centres;
}

// The mean slope (x 10000) between cyclic neighbours, outliers of more than 1.5 times
// the plain mean left out; none when none is kept.
std::optional<int> meanSlope(const std::vector<Centre>& centres) {
    const int n = static_cast<int>(centres.size());
    std::vector<int64_t> slopes(n);
    int64_t sum = 0;
    for (int i = 0; i < n; ++i) {
        const Centre& a = centres[i];
        const Centre& b = centres[(i + 1) % n];
        slopes[i] = a.x == b.x ? 0 : static_cast<int64_t>(a.y - b.y) * 10000 / (a.x - b.x);
        sum += slopes[i];
    }
    const int64_t mean = sum / n;
    int64_t kept = 0;
    int count = 0;
    for (int64_t s : slopes)
        if (2 * std::llabs(s) < 3 * std::llabs(mean)) {
            kept += s;
            ++count;
        }
    if (count == 0) return std::nullopt;
    return static_cast<int>(kept / count);
}

// The table step nearest the slope (a tie goes up), with its sign.
int stepOfSlope(int slope) {
    const int magnitude = std::abs(slope);
    int step = static_cast<int>(kTangent.size());
    if (magnitude < kTangent.back()) {
        step = 0;
        for (int k = 1; k < static_cast<int>(kTangent.size()); ++k)
            if (std::abs(kTangent[k] - magnitude) <= std::abs(kTangent[step] - magnitude)) step = k;
    }
    return slope < 0 ? -step : step;
}

struct RotatedRaster {
    ImagePtr image;  // byte binary, rows padded to 4
    int width;       // pixels of content per row
};

// Inverse mapping about the two centres in fixed point x 100000.
RotatedRaster rotateRect(const TMastImage& source, const ImageRect& r, int k) {
    const int64_t rw = r.right - r.left + 1, rh = r.bottom - r.top + 1;
    const int64_t sn = kLineSine[std::abs(k)], cs = kLineCosine[std::abs(k)];
    const int64_t signedSn = k < 0 ? -sn : sn;
    const int width = static_cast<int>((cs * rw + sn * rh) / kScale);
    const int height = static_cast<int>((sn * rw + cs * rh) / kScale);
    TMastImage* raw = nullptr;
    if (width < 1 || height < 1 || !IMG_Create(&raw, (width + 3) / 4 * 4, height, QX_IMAGE_BINARY, 0, source.tag))
        return {nullptr, 0};
    ImagePtr raster(raw);
    const int64_t sourceX = r.left - 1 + (rw + 1) / 2, sourceY = r.top - 1 + (rh + 1) / 2;
    const int64_t centreX = (width + 1) / 2, centreY = (height + 1) / 2;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col) {
            const int64_t dx = col + 1 - centreX, dy = row + 1 - centreY;
            const int64_t fx = sourceX * kScale + dx * cs + dy * signedSn;
            const int64_t fy = sourceY * kScale - dx * signedSn + dy * cs;
            // Truncated toward zero: a point up to one pixel left of or above column or
            // row 0 samples that column or row.
            const int64_t x = fx / kScale, y = fy / kScale;
            // The rectangle's last row and column are never sampled.
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) raster->rows[row][col] = source.rows[y][x];
        }
    return {std::move(raster), width};
}

bool rowIsBlank(const TMastImage& image, int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
        if (image.rows[y][x]) return false;
    return true;
}

// Writes the rotated content back centred into the rectangle, widened over blank rows
// above and below while the content is taller, and by half the growth in width on each
// side when that fits.
void writeBack(TMastImage& image, ImageRect r, const RotatedRaster& rotated) {
    const int height = rotated.image->height;
    while (r.bottom - r.top + 1 < height) {
        const bool up = r.top > 0 && rowIsBlank(image, r.top - 1, r.left, r.right);
        const bool down = r.bottom < image.height - 1 && rowIsBlank(image, r.bottom + 1, r.left, r.right);
        if (!up && !down) break;
        if (up) --r.top;
        if (down && r.bottom - r.top + 1 < height) ++r.bottom;
    }
    const int growth = rotated.width - (r.right - r.left + 1);
    if (growth > 0 && r.left - growth / 2 >= 0 && r.left - growth / 2 + rotated.width - 1 < image.width) {
        r.left = static_cast<int16_t>(r.left - growth / 2);
        r.right = static_cast<int16_t>(r.left + rotated.width - 1);
    }
    const int rows = r.bottom - r.top + 1, cols = r.right - r.left + 1;
    const int rowOffset = (height - rows) / 2, colOffset = (rotated.width - cols) / 2;
    for (int y = 0; y < rows; ++y) {
        const int from = y + rowOffset;
        for (int x = 0; x < cols; ++x) {
            const int col = x + colOffset;
            const bool inside = from >= 0 && from < height && col >= 0 && col < rotated.width;
            image.rows[r.top + y][r.left + x] = inside ? rotated.image->rows[from][col] : 0;
        }
    }
}

bool insideImage(const TMastImage& image, const ImageRect& r) {
    return r.left >= 0 && r.top >= 0 && r.left <= r.right && r.top <= r.bottom && r.right < image.width &&
           r.bottom < image.height;
}

}  // namespace

int SKW_DeskewLine(TMastImage* image, ImageRect rect) {
    if (!image || !image->rows || image->height > kMaxLineRows) return 0;
    std::unique_ptr<ComponentList, ListDeleter> list(SEG_ExtractComponents(image->rows, image->width, image->height, 1));
    if (!list) return 0;
    const int mean = meanTextHeight(*list);
    if (mean == 0) return 0;
    const int height = dominantHeight(*list, mean);
    if (height == 2) return 0;
    const std::vector<Centre> centres = centresOfHeight(*list, height);
    if (static_cast<int>(centres.size()) < kMinCentres) return 0;
    const std::optional<int> slope = meanSlope(centres);
    if (!slope) return 0;
    const int step = stepOfSlope(*slope);
    if (std::abs(step) > kLevelSteps) SKW_RotateImageRect(image, rect, -step, kRotateReplaceRows);
    return 1;
}

int SKW_RotateImageRect(TMastImage* image, const ImageRect& rect, int k, int mode) {
    if (!image || !image->rows || std::abs(k) > kLineRotateSteps || !insideImage(*image, rect)) return 0;
    if (mode != kRotateBackIntoImage && mode != kRotateReplaceRows) return 1;
    RotatedRaster rotated = rotateRect(*image, rect, k);
    if (!rotated.image) return 0;
    if (mode == kRotateBackIntoImage) {
        writeBack(*image, rect, rotated);
        return 1;
    }
    const uint16_t kind = image->flags;
    IMG_SwapData(image, rotated.image.get());
    image->flags = kind;
    return 1;
}

}  // namespace qx
