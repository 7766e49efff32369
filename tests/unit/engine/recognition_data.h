// A data folder that starts an engine: a configuration naming the smallest data files a
// Chinese start needs (thresholds, two dictionaries, Latin patterns, one Chinese pattern
// file), each written field by field with the recogniser tests' writers.
#pragma once

#include <string>

#include "../ocr/ocr_fixtures.h"

namespace enginetest {

// Data file names as the configuration below gives them.
constexpr const char* kThresholdFile = "thr.dat";
constexpr const char* kDictionaryFile = "en.dic";
constexpr const char* kLabelFile = "key.dic";
constexpr const char* kLatinFile = "en.dat";
constexpr const char* kChineseFile = "ch1.dat";

inline std::string recognitionConfig(const std::string& moreChineseKeys = "") {
    return std::string("[OCR Resource]\n"
                       "THR_DAT = thr.dat\n"
                       "[OCR Switches]\n"
                       "OcrDefine = 3\n"
                       "[Resource EN]\n"
                       "EN_DIC = en.dic\n"
                       "EN_KEYDIC = key.dic\n"
                       "EN_DAT = en.dat\n"
                       "[Resource CH]\n"
                       "CH_C = CHC\n"
                       "CHC01 = ch1.dat\n") +
           moreChineseKeys;
}

class RecognitionData {
public:
    RecognitionData() {
        using namespace ocrtest;
        dir_.write(kThresholdFile, namedThresholds(400));
        dir_.write(kDictionaryFile, wordListDictionary({"CARD", "NAME"}, 8));
        dir_.write(kLabelFile, wordListDictionary({"ADDRESS"}, 8));
        PatternContents latin;
        latin.templates = {nibbleTemplate("A", 10, {})};
        dir_.write(kLatinFile, patternFile(latin));
        dir_.write(kChineseFile, patternFile(chinesePatternContents()));
        config_ = dir_.write("qxbcr.cfg", recognitionConfig());
    }

    // The folder, ending in "/".
    std::string dir() const { return dir_.dir(); }
    std::string file(const std::string& name) const { return dir_.file(name); }
    const std::string& config() const { return config_; }
    std::string write(const std::string& name, const ocrtest::Bytes& bytes) const { return dir_.write(name, bytes); }
    std::string write(const std::string& name, const std::string& text) const { return dir_.write(name, text); }

private:
    ocrtest::ScratchDir dir_;
    std::string config_;
};

}  // namespace enginetest
