// A data folder that starts an engine: a configuration naming the smallest data files a
// Chinese start needs (thresholds, two dictionaries, Latin patterns, one Chinese pattern
// file), each written field by field with the recogniser tests' writers.
#pragma once

#include <string>

#include "../ocr/ocr_fixtures.h"

namespace enginetest {

// Data file names as the configuration below gives them.
constexpr const char* kThresholdFile = ocrtest::startfiles::kThresholds;
constexpr const char* kDictionaryFile = ocrtest::startfiles::kDictionary;
constexpr const char* kLabelFile = ocrtest::startfiles::kLabels;
constexpr const char* kLatinFile = ocrtest::startfiles::kLatin;
constexpr const char* kChineseFile = ocrtest::startfiles::kChinese;

inline std::string recognitionConfig(const std::string& moreChineseKeys = "") {
    return ocrtest::chineseStartConfig(moreChineseKeys);
}

class RecognitionData {
public:
    RecognitionData() {
        ocrtest::writeChineseStartFiles(dir_);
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
