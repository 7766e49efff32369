/*
 * Simulates a printed and scanned character and brings it into the form the feature extractors
 * read. printGlyph draws the glyph, adds paper around it, blurs it and adds noise;
 * normalisePicture then passes the gray picture through the engine's own binarising and scaling.
 * Both return nullopt when there is nothing to work on, so a caller can skip that sample.
 * writeGrayBmp stores the same picture as an image file.
 */
#include "databuild/glyph_sample.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

#include "common/char_image.h"
#include "image/image_record.h"
#include "ocr/normalise.h"

namespace qxdata {
namespace {

// The paper around the glyph, as a share of its em size: enough that the binariser sees
// mostly paper, as it does on a cut-out character.
constexpr double kMarginShare = 0.3;

// The kernel reaches three sigma to each side, at least one pixel: sigma 0.6 gives radius 2 and
// five weights. Dividing by the sum keeps solid areas at their level. Sigma must be above zero,
// which the early return in blurPlane ensures.
std::vector<double> gaussianKernel(double sigma) {
    const int radius = std::max(1, static_cast<int>(std::ceil(3 * sigma)));
    std::vector<double> k(2 * radius + 1);
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += k[i + radius] = std::exp(-0.5 * i * i / (sigma * sigma));
    for (double& v : k) v /= sum;
    return k;
}

// Separable blur of a w x h plane of doubles, edges clamped.
void blurPlane(std::vector<double>& plane, int w, int h, double sigma) {
    if (sigma <= 0.05) return;
    const auto k = gaussianKernel(sigma);
    const int r = static_cast<int>(k.size() / 2);
    // The horizontal pass writes here and the vertical pass reads from here. Working in place
    // would feed already blurred pixels into their neighbours.
    std::vector<double> tmp(plane.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double s = 0;
            for (int i = -r; i <= r; ++i) s += k[i + r] * plane[y * w + std::clamp(x + i, 0, w - 1)];
            tmp[y * w + x] = s;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double s = 0;
            for (int i = -r; i <= r; ++i) s += k[i + r] * tmp[std::clamp(y + i, 0, h - 1) * w + x];
            plane[y * w + x] = s;
        }
}

}  // namespace

std::optional<GrayPicture> printGlyph(GlyphRenderer& renderer, char32_t codePoint, const PrintStyle& style) {
    const Coverage glyph = renderer.draw(codePoint, style.draw);
    if (glyph.empty()) return std::nullopt;
    // Size 32 gives 9 pixels on each side, so a 28 x 30 glyph becomes a 46 x 48 picture. The
    // minimum of 3 takes effect for very small sizes.
    const int margin = std::max(3, static_cast<int>(style.draw.pixelSize * kMarginShare));
    const int w = glyph.width + 2 * margin, h = glyph.height + 2 * margin;

    // Ink coverage, blurred, then mapped between paper and ink levels with noise on top.
    std::vector<double> plane(static_cast<size_t>(w) * h, 0.0);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x) plane[(y + margin) * w + x + margin] = glyph.at(x, y) / 255.0;
    blurPlane(plane, w, h, style.blur);

    // The generator starts from the style's seed on each call, so the noise does not depend on
    // which samples were printed before.
    std::mt19937 random(style.seed);
    std::normal_distribution<double> noise(0.0, style.noise);
    GrayPicture picture{w, h, std::vector<uint8_t>(plane.size())};
    for (size_t i = 0; i < plane.size(); ++i) {
        // Coverage 0 gives the paper level and 1 the ink level: with paper 225 and ink 40, half
        // coverage gives 132.5 before noise.
        const double level = style.paper - (style.paper - style.ink) * plane[i] + noise(random);
        // Noise can push a level outside the byte range; without the clamp a bright pixel would
        // wrap round to a dark one.
        picture.pixels[i] = static_cast<uint8_t>(std::clamp(std::lround(level), 0L, 255L));
    }
    return picture;
}

qxtools::ImagePtr grayImageOf(const GrayPicture& picture) {
    TMastImage* gray = nullptr;
    if (!qx::IMG_Create(&gray, picture.width, picture.height, QX_IMAGE_GRAY, 255, nullptr)) return nullptr;
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.pixels.data() + static_cast<size_t>(y) * picture.width, picture.width, gray->rows[y]);
    // From here the returned pointer owns the image; a failed creation has already returned null.
    return qxtools::ImagePtr(gray);
}

std::optional<WorkBitmap> normalisePicture(const GrayPicture& picture, qxtools::BoxPolicy policy) {
    const qxtools::ImagePtr gray = grayImageOf(picture);
    if (!gray) return std::nullopt;
    qxtools::CharImage image = qxtools::prepareCharImage(*gray, policy);
    if (image.empty()) return std::nullopt;
    qx::CharBox box;
    // The box only borrows the binary image, so the prepared image has to outlive the normalising
    // call.
    box.image = image.binary.get();
    box.x0 = static_cast<int16_t>(image.x0);
    box.y0 = static_cast<int16_t>(image.y0);
    box.x1 = static_cast<int16_t>(image.x1);
    box.y1 = static_cast<int16_t>(image.y1);
    qx::CharNormaliser normaliser;
    if (!qx::normaliseCharImage(normaliser.target(), box, false)) return std::nullopt;

    WorkBitmap bitmap;
    std::copy(normaliser.image.pixels.begin(), normaliser.image.pixels.end(), bitmap.pixels.begin());
    // The corners are inclusive, hence the added 1: columns 5 to 32 are 28 wide. These sizes keep
    // the proportions of the ink, which scaling to the square work image loses.
    bitmap.boxWidth = image.x1 - image.x0 + 1;
    bitmap.boxHeight = image.y1 - image.y0 + 1;
    return bitmap;
}

bool writeGrayBmp(const GrayPicture& picture, const std::string& path) {
    constexpr uint32_t kFileHeader = 14, kInfoHeader = 40, kGrays = 256;
    constexpr uint32_t kPixelsPerMetre = 3780;  // 96 dots per inch
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    // Rounds the row length up to a multiple of four, as BMP requires: a width of 46 gives 48.
    const int stride = (picture.width + 3) & ~3;
    // Pixels start after both headers and the palette of 256 four-byte entries: 14 + 40 + 1024 =
    // 1078.
    const uint32_t offset = kFileHeader + kInfoHeader + kGrays * 4;
    const uint32_t pixelBytes = static_cast<uint32_t>(stride) * picture.height;
    std::vector<uint8_t> out;
    auto u16 = [&](uint32_t v) {
        out.push_back(v & 0xFF);
        out.push_back((v >> 8) & 0xFF);
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    // File header, then the information header of an 8-bit image with a gray palette.
    out.push_back('B');
    out.push_back('M');
    for (uint32_t v : {offset + pixelBytes, 0u, offset, kInfoHeader}) u32(v);
    u32(static_cast<uint32_t>(picture.width));
    // A positive height tells readers that the rows are stored bottom up, which the row loop below
    // must match.
    u32(static_cast<uint32_t>(picture.height));
    u16(1);
    u16(8);
    for (uint32_t v : {0u, pixelBytes, kPixelsPerMetre, kPixelsPerMetre, kGrays, kGrays}) u32(v);
    // Palette entry i is gray level i, so the pixel bytes can be written unchanged.
    for (uint32_t i = 0; i < kGrays; ++i)
        for (uint8_t b : {uint8_t(i), uint8_t(i), uint8_t(i), uint8_t(0)}) out.push_back(b);
    // Rows bottom up, padded to four bytes.
    for (int y = picture.height - 1; y >= 0; --y) {
        const uint8_t* row = picture.pixels.data() + static_cast<size_t>(y) * picture.width;
        out.insert(out.end(), row, row + picture.width);
        out.insert(out.end(), stride - picture.width, 0);
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // The file is closed even after a short write. A failed close also counts as failure, since
    // buffered data may reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

}  // namespace qxdata
