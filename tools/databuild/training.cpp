#include "databuild/training.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <random>
#include <span>

#include "ocr/data_format.h"

namespace qxdata {
namespace {

namespace fmt = qx::format;

// Em sizes in pixels, each a quarter above the one before. The request reads cards up
// to 1800 pixels wide at their own size, where large card print is up to about twice the
// 48-pixel work image: such glyphs are scaled down into it, small ones scaled up, and a
// glyph scaled down has contour profiles that rise and fall more often. A Chinese glyph's
// ink fills nearly its whole em and passes the work image from the largest common size
// on; a digit's or a capital's fills about seven tenths of it, so Latin glyphs go on to
// larger sizes until their ink too stands well above the work image.
constexpr int kTrainingSizes[] = {24, 30, 37, 46, 58};
constexpr int kLatinOnlyTrainingSizes[] = {72, 90};
constexpr int kTestSizes[] = {27, 34, 42, 52};
constexpr int kLatinOnlyTestSizes[] = {65, 81};
// Outline widening in 1/512 of the em size: a little lighter, as drawn, heavier.
constexpr int kWeights[] = {-1, 0, 2};
constexpr int kEmboldenDivisor = 8;  // widening in 1/64 pixel = weight x em size / 8
constexpr double kBlurs[] = {0.45, 0.95};
// Test samples reach a little beyond the trained blurs on both sides.
constexpr double kTestBlurs[] = {0.4, 1.1};
// Gray levels of paper and ink, and the noise of the sensor, as card scans show them.
constexpr int kPaperLevels[] = {200, 240};
constexpr int kInkLevels[] = {10, 90};
constexpr double kNoiseSigmas[] = {1.0, 5.0};
// Test styles draw from another stream of the same seed.
constexpr uint32_t kTestSeedSalt = 0x5bd1e995u;
// A bit that differs counts this many steps of a stored value.
constexpr int kBitWeight = 7;

PrintStyle styleWith(int size, int weight, double blur, std::mt19937& random) {
    PrintStyle s;
    s.draw.pixelSize = size;
    s.draw.emboldenSixtyFourths = weight * size / kEmboldenDivisor;
    s.blur = blur;
    s.paper = std::uniform_int_distribution<int>(kPaperLevels[0], kPaperLevels[1])(random);
    s.ink = std::uniform_int_distribution<int>(kInkLevels[0], kInkLevels[1])(random);
    s.noise = std::uniform_real_distribution<double>(kNoiseSigmas[0], kNoiseSigmas[1])(random);
    s.seed = random();
    return s;
}

int medianOf(std::vector<int>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

struct Group {
    std::vector<const KindFeatures*> members;
    KindFeatures centroid;
};

// The em sizes of a script's samples: the common ones, and for Latin glyphs the larger.
std::vector<int> sizesOf(Script script, std::span<const int> common, std::span<const int> latinOnly) {
    std::vector<int> sizes(common.begin(), common.end());
    if (script == Script::Latin) sizes.insert(sizes.end(), latinOnly.begin(), latinOnly.end());
    return sizes;
}

}  // namespace

std::vector<PrintStyle> trainingStyles(uint32_t seed, Script script) {
    std::mt19937 random(seed);
    std::vector<PrintStyle> styles;
    for (int size : sizesOf(script, kTrainingSizes, kLatinOnlyTrainingSizes))
        for (size_t w = 0; w < std::size(kWeights); ++w) {
            // Each size in every weight, blur alternating, so weights and blurs mix.
            styles.push_back(styleWith(size, kWeights[w], kBlurs[(size + w) % std::size(kBlurs)], random));
        }
    return styles;
}

std::vector<PrintStyle> testStyles(uint32_t seed, Script script) {
    std::mt19937 random(seed ^ kTestSeedSalt);
    std::vector<PrintStyle> styles;
    for (int size : sizesOf(script, kTestSizes, kLatinOnlyTestSizes)) {
        const int weight = std::uniform_int_distribution<int>(kWeights[0], kWeights[std::size(kWeights) - 1])(random);
        const double blur = std::uniform_real_distribution<double>(kTestBlurs[0], kTestBlurs[1])(random);
        styles.push_back(styleWith(size, weight, blur, random));
    }
    return styles;
}

GlyphRenderer& FontBank::renderer(size_t i) {
    if (renderers_.size() < faces_.size()) renderers_.resize(faces_.size());
    if (!renderers_[i]) renderers_[i] = std::make_unique<GlyphRenderer>(faces_[i]);
    return *renderers_[i];
}

std::vector<WorkBitmap> renderFaceSamples(FontBank& fonts, size_t face, char32_t codePoint,
                                          const std::vector<PrintStyle>& styles, qxtools::BoxPolicy policy) {
    std::vector<WorkBitmap> out;
    GlyphRenderer& renderer = fonts.renderer(face);
    if (!renderer.has(codePoint)) return out;
    for (const PrintStyle& style : styles) {
        const auto picture = printGlyph(renderer, codePoint, style);
        if (!picture) continue;
        if (auto bitmap = normalisePicture(*picture, policy)) out.push_back(*bitmap);
    }
    return out;
}

KindFeatures centroidOf(const KindLayout& layout, const std::vector<const KindFeatures*>& samples) {
    KindFeatures c = *samples.front();
    const StoredRange range = storedRangeOf(layout);
    std::vector<int> values(samples.size());
    auto medianAt = [&](int position, int shift, int mask) {
        for (size_t i = 0; i < samples.size(); ++i) values[i] = samples[i]->packed[position] >> shift & mask;
        return medianOf(values);
    };
    c.packed[4] = static_cast<uint8_t>(medianAt(4, 0, 0xFF));
    for (int k = range.first; k <= range.last; ++k) {
        if (range.nibbles) c.packed[k] = static_cast<uint8_t>(medianAt(k, 0, 0x0F));
        else c.packed[k] = static_cast<uint8_t>(medianAt(k, 5, 7) << 5 | medianAt(k, 2, 7) << 2 | medianAt(k, 0, 3));
    }
    if (range.bitsFirst)
        for (int b = 0; b < layout.bitBytes; ++b) {
            uint8_t byte = 0;
            for (int bit = 0; bit < 8; ++bit) {
                size_t set = 0;
                for (const KindFeatures* s : samples) set += (s->packed[range.bitsFirst + b] >> (7 - bit)) & 1;
                if (2 * set > samples.size()) byte |= uint8_t(0x80 >> bit);
            }
            c.packed[range.bitsFirst + b] = byte;
        }
    // The raw record's flags follow the majority too.
    size_t solid = 0;
    for (const KindFeatures* s : samples) solid += s->solidInk;
    c.solidInk = 2 * solid > samples.size();
    setKeys(layout, c);
    return c;
}

int featureDistance(const KindLayout& layout, const KindFeatures& a, const KindFeatures& b) {
    const StoredRange range = storedRangeOf(layout);
    int d = 0;
    for (int k = range.first; k <= range.last; ++k) {
        const int x = a.packed[k], y = b.packed[k];
        if (range.nibbles) d += std::abs((x & 15) - (y & 15));
        else d += std::abs((x >> 5) - (y >> 5)) + std::abs((x >> 2 & 7) - (y >> 2 & 7)) + std::abs((x & 3) - (y & 3));
    }
    if (range.bitsFirst)
        for (int i = 0; i < layout.bitBytes; ++i)
            d += kBitWeight * __builtin_popcount(a.packed[range.bitsFirst + i] ^ b.packed[range.bitsFirst + i]);
    return d;
}

ClassModel trainClass(KindExtractor& extractor, const std::vector<std::vector<KindFeatures>>& perFace,
                      const ClusterLimits& limits) {
    const KindLayout& layout = extractor.layout();
    ClassModel model;
    std::vector<Group> groups;
    std::vector<const KindFeatures*> all;
    for (const auto& face : perFace) {
        if (face.empty()) continue;
        Group g;
        for (const KindFeatures& f : face) {
            g.members.push_back(&f);
            all.push_back(&f);
        }
        g.centroid = centroidOf(layout, g.members);
        groups.push_back(std::move(g));
    }
    model.sampleCount = static_cast<int>(all.size());
    if (all.empty()) return model;

    // Join the nearest two groups while there are too many, or while two lie closer
    // than the merge distance.
    while (groups.size() > 1) {
        int best = std::numeric_limits<int>::max();
        size_t bi = 0, bj = 1;
        for (size_t i = 0; i < groups.size(); ++i)
            for (size_t j = i + 1; j < groups.size(); ++j) {
                const int d = featureDistance(layout, groups[i].centroid, groups[j].centroid);
                if (d < best) best = d, bi = i, bj = j;
            }
        if (static_cast<int>(groups.size()) <= limits.maxTemplates && best >= limits.mergeDistance) break;
        groups[bi].members.insert(groups[bi].members.end(), groups[bj].members.begin(), groups[bj].members.end());
        groups[bi].centroid = centroidOf(layout, groups[bi].members);
        groups.erase(groups.begin() + static_cast<long>(bj));
    }
    for (Group& g : groups) model.templates.push_back(g.centroid);

    model.prototype = centroidOf(layout, all);
    std::vector<std::array<uint8_t, 10>> pairs;
    for (const KindFeatures* f : all) pairs.push_back(extractor.pairValuesOf(*f));
    std::vector<int> column(pairs.size());
    for (int i = 0; i < 10; ++i) {
        for (size_t s = 0; s < pairs.size(); ++s) column[s] = pairs[s][i];
        model.prototypePairs[i] = static_cast<uint8_t>(medianOf(column));
    }
    return model;
}

}  // namespace qxdata
