// A recogniser on files the test writes: a threshold file registered on a fresh base,
// then one recogniser per pattern file, freed with the base.
#pragma once

#include <string>
#include <vector>

#include "ocr/classify.h"
#include "ocr/loaded_data.h"
#include "ocr/recognizer.h"
#include "ocr_fixtures.h"

namespace ocrtest {

class RecognizerRig {
public:
    explicit RecognizerRig(const Bytes& thresholds, int language = 1) : engine_(dir_, language) {
        qx::CC_CreateBase(&base_, engine_.context());
        const std::string path = dir_.write("thr.dat", thresholds);
        base_->resources->thresholds = qx::BIN_RegisterThreshold(path.c_str(), &base_->resources->loaded, engine_.context());
    }
    ~RecognizerRig() {
        for (qx::Recognizer*& r : recognizers_) qx::CC_FreeRecognizer(&r, base_);
        qx::CC_FreeBase(&base_);
    }
    RecognizerRig(const RecognizerRig&) = delete;
    RecognizerRig& operator=(const RecognizerRig&) = delete;

    qx::Recognizer* add(const Bytes& pattern, int language = 1) {
        const std::string path = dir_.write("pattern" + std::to_string(recognizers_.size()) + ".dat", pattern);
        qx::Recognizer* r = qx::CC_CreateRecognizer(language, path.c_str(), base_);
        if (r) recognizers_.push_back(r);
        return r;
    }

    // The raw feature record of the next character; clearing it marks it unpacked.
    qx::RawFeatures freshCharacter() {
        qx::FeatureWorkRecord& work = *base_->work;
        work.featureArea.fill(0);
        work.packed = nullptr;
        return work.raw();
    }

    qx::CandidateList& working() { return base_->work->working; }
    std::string code(int i) { return std::string(working().codeView(i)); }
    Engine& engine() { return engine_; }
    qx::RecognizerBase& base() { return *base_; }

private:
    ScratchDir dir_;
    Engine engine_;
    qx::RecognizerBase* base_ = nullptr;
    std::vector<qx::Recognizer*> recognizers_;
};

}  // namespace ocrtest
