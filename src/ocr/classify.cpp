// The classification driver: one character's features go to the classifier that the
// kind of the loaded pattern data selects; the candidates it finds are then sorted and,
// where the recogniser asks for it, re-ranked.
#include "ocr/classify.h"

#include <algorithm>

#include "engine/options.h"
#include "ocr/classifiers.h"
#include "ocr/features/extract_dispatch.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

constexpr int kLanguageJapanese = 6;
// A mode no line driver sets; kind-11 data ignore the solid-ink flag in it.
constexpr uint16_t kModeIgnoreSolid = 8;

void clearWorkingList(CandidateList& list) {
    for (int i = 0; i < list.capacity(); ++i) {
        std::fill_n(list.code(i), list.width, 0);
        list.scores[i] = 0;
    }
    list.count = 0;
}

uint16_t defaultMode(const Recognizer& recognizer) {
    const PatternRecord& pattern = *recognizer.pattern;
    if (!pattern.twoByteCodes()) return kModeEnglish;
    if (recognizer.options && recognizer.options->language == kLanguageJapanese) return kModeSolid;
    if (pattern.kind == format::kKindTwoByteNibble) return kModeKind5;
    return kModeChinese;
}

// The classifier slot for the pattern kind; may clear the solid-ink flag on the way.
int chooseClassifier(Recognizer& recognizer) {
    const PatternRecord& pattern = *recognizer.pattern;
    const int kind = pattern.kind;
    if (pattern.packedTemplates == 0) return kSlotNone;
    if (kind == format::kKindDirections8 || kind == format::kKindGabor9)
        return currentFeatureFlag(recognizer) && recognizer.binaryFlag == 2 ? kSlotFieldBytesSolid
                                                                           : kSlotFieldBytes;
    if (kind == format::kKindGabor10) {
        recognizer.binaryFlag = 0;
        clearFeatureFlag(recognizer);
        return kSlotFieldBytes;
    }
    if (kind >= format::kKindFirstStaged) {
        if (kind == format::kKindGabor11 && recognizer.mode == kModeIgnoreSolid) clearFeatureFlag(recognizer);
        return currentFeatureFlag(recognizer) ? kSlotSplitSum : kSlotGraded;
    }
    if (kind == format::kKindTwoByteNibble && pattern.twoByteCodes()) return kSlotKind5;
    return kSlotNibble;
}

}  // namespace

uint8_t currentFeatureFlag(Recognizer& recognizer) {
    FeatureWorkRecord& work = *recognizer.work;
    return work.packed ? work.featureFlag : work.raw()[kFeatureFlagPos];
}

void clearFeatureFlag(Recognizer& recognizer) {
    FeatureWorkRecord& work = *recognizer.work;
    if (work.packed) work.featureFlag = 0;
    else work.raw()[kFeatureFlagPos] = 0;
}

const uint8_t* CC_TemplateAt(PatternRecord& pattern, uint32_t index) {
    if (index >= pattern.templateCount) return nullptr;
    pattern.currentTemplate = pattern.firstTemplate + static_cast<size_t>(index) * pattern.templateLength;
    return pattern.currentTemplate;
}

int CC_Classify(Recognizer& recognizer) {
    FeatureWorkRecord* work = recognizer.work;
    if (!work || !work->thresholds) return 0;
    CandidateList& list = work->working;
    clearWorkingList(list);
    if (!recognizer.pattern) {
        recognizer.result = 0;
        return 1;
    }
    recognizer.binaryFlag = 0;
    if (recognizer.pattern->kind >= format::kKindDirections8 && recognizer.mode == kModeSolid)
        recognizer.binaryFlag = 2;
    if (recognizer.mode == kModeUnset) recognizer.mode = defaultMode(recognizer);

    // Data of raw feature records have no classifier: they give no candidates.
    const Classifier classifier = recognizer.classifiers[chooseClassifier(recognizer)];
    recognizer.result = classifier ? classifier(recognizer, list) : -1;

    CC_SortCandidates(list, work->scratch, 0);
    if (recognizer.limit != 0) CC_RerankCandidates(recognizer, list);
    return 1;
}

int CC_RecognizeChar(Recognizer& recognizer) {
    CC_ExtractFeatures(&recognizer);
    CC_Classify(recognizer);
    return 1;
}

}  // namespace qx
