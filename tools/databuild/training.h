// From rendered samples to templates: the print styles samples are made in, the samples
// of one character across fonts, and the templates and prototype made from them. A
// character gets one template per group of fonts that draw it alike, so that each
// typeface family has a template close to it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "databuild/glyph_render.h"
#include "databuild/glyph_sample.h"
#include "databuild/kind_features.h"

namespace qxdata {

// Which script a sample is printed for; Latin glyphs are printed at larger sizes too.
enum class Script { Hanzi, Latin };

// The styles one font's samples of a character are printed in: sizes of card text from
// small print to large, stroke weights from light to heavy, mild and strong blur. The
// seed makes the paper, ink and noise of each sample differ and repeat.
std::vector<PrintStyle> trainingStyles(uint32_t seed, Script script);
// Styles for measuring on a held-out font: other sizes and noise than in training.
std::vector<PrintStyle> testStyles(uint32_t seed, Script script);

// Opens each face once per process.
class FontBank {
public:
    explicit FontBank(std::vector<FontFace> faces) : faces_(std::move(faces)) {}
    size_t size() const { return faces_.size(); }
    const FontFace& face(size_t i) const { return faces_[i]; }
    GlyphRenderer& renderer(size_t i);

private:
    std::vector<FontFace> faces_;
    std::vector<std::unique_ptr<GlyphRenderer>> renderers_;
};

// The normalised samples of a character in one face (none when the face lacks it).
std::vector<WorkBitmap> renderFaceSamples(FontBank& fonts, size_t face, char32_t codePoint,
                                          const std::vector<PrintStyle>& styles,
                                          qxtools::BoxPolicy policy = qxtools::BoxPolicy::Square);

// Both boxes a character is read in: the square box of a single character's picture and
// the ink box of block recognition. Templates are made for each.
inline constexpr qxtools::BoxPolicy kBoxPolicies[] = {qxtools::BoxPolicy::Square, qxtools::BoxPolicy::Ink};
// How many templates a character may get, and how near two font groups must be to share one.
struct ClusterLimits {
    int maxTemplates = 3;
    int mergeDistance = 120;
};

// What is learnt of one character.
struct ClassModel {
    std::vector<KindFeatures> templates;  // centroids of font groups, keys set
    KindFeatures prototype;               // centroid of all samples
    std::array<uint8_t, 10> prototypePairs{};
    int sampleCount = 0;
};

// Templates and prototype of a character from its samples, grouped by face.
ClassModel trainClass(KindExtractor& extractor, const std::vector<std::vector<KindFeatures>>& perFace,
                      const ClusterLimits& limits);

// The centroid of samples: the median of each stored value (of each field of 3-3-2
// bytes), the majority of each bit; keys recomputed.
KindFeatures centroidOf(const KindLayout& layout, const std::vector<const KindFeatures*>& samples);
// The distance the clustering uses: city-block over the stored values plus seven per
// differing bit.
int featureDistance(const KindLayout& layout, const KindFeatures& a, const KindFeatures& b);

}  // namespace qxdata
