// What one run of the builder makes: the fonts it learns from and the one it holds out
// for measuring, the characters, the pattern kinds and the files it writes.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "databuild/encoding.h"
#include "databuild/glyph_render.h"
#include "databuild/training.h"

namespace qxdata {

// A character class of the data: its code as the engine writes it and its code point.
struct CharClass {
    std::string code;   // ASCII byte or GBK pair
    char32_t codePoint = 0;
};

struct BuildPlan {
    std::string outDir;
    int jobs = 1;
    std::vector<FontFace> hanziFonts;
    std::vector<FontFace> latinFonts;
    std::set<std::string> heldOut;        // face names kept out of training
    std::vector<CharClass> hanzi;         // the Chinese pattern files' characters
    std::vector<CharClass> punctuation;   // the punctuation file's characters
    std::vector<CharClass> latin;         // the Latin pattern file's characters
    int chineseKind = 7;
    int latinKind = 3;
    int chainFiles = 1;                   // Chinese pattern files the characters are split over
    ClusterLimits hanziLimits{4, 120};
    ClusterLimits latinLimits{12, 40};
    int rejectTemplates = 1500;            // Latin templates that read Chinese glyphs as rejected
    bool report = true;
    std::string configName = "qxbcr.cfg";

    std::vector<FontFace> trainingFaces(const std::vector<FontFace>& all) const;
    std::vector<FontFace> heldOutFaces(const std::vector<FontFace>& all) const;
};

// Names of the files the builder writes into the data folder.
namespace files {
inline constexpr const char* kThresholds = "thresholds.bin";
inline constexpr const char* kLatinPatterns = "latin.pat";
inline constexpr const char* kPunctuation = "punctuation.pat";
inline constexpr const char* kChainStem = "hanzi";   // hanzi1.pat, hanzi2.pat, ...
inline constexpr const char* kLatinWords = "latin.dic";
inline constexpr const char* kCardLabels = "labels.dic";
inline constexpr const char* kChineseWords = "words.dic";
inline constexpr const char* kGbToBig5 = "gb2big5.tab";
inline constexpr const char* kBig5ToGb = "big52gb.tab";
inline constexpr const char* kGbPinyin = "gbpinyin.dic";
inline constexpr const char* kBig5Pinyin = "b5pinyin.dic";
}  // namespace files

}  // namespace qxdata
