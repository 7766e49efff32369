// Setting up and freeing the recogniser: the base with its resource set, and one
// recogniser record per pattern file bound to the base's shared work record.
#include "ocr/recognizer.h"

#include <new>

#include "engine/engine_records.h"
#include "engine/options.h"
#include "ocr/classifiers.h"
#include "ocr/loaded_data.h"
#include "ocr/pattern_data.h"

namespace qx {
namespace {

// One row and one column for each byte value, so any two single-byte codes index a cell: (255,
// 255) is 255 * 256 + 255 = 65535, the last of 65536.
constexpr int kMatrixSide = 256;
// The re-ranking never looks at more candidates than this.
constexpr int16_t kMaxRerankLimit = 10;

int languageOf(const EngineContext* context) {
    return context && context->options ? context->options->language : 0;
}

// Two-byte data whose templates are 56 or 128 bytes long are read without re-ranking.
uint32_t rerankLimit(const PatternRecord& pattern, const RecognizerBase& base) {
    const bool special = pattern.templateLength == format::kSpecialLengthShort ||
                         pattern.templateLength == format::kSpecialLengthLong;
    if (pattern.twoByteCodes() && special) return 0;
    // The smaller of the two wins: a capacity of 6 gives 6, a capacity of 40 gives 10.
    return static_cast<uint32_t>(base.capacity < kMaxRerankLimit ? base.capacity : kMaxRerankLimit);
}

// From here on the pattern reads the resource set's tables instead of its own.
void shareByteTables(PatternRecord& pattern, const ResourceSet& resources) {
    // A pattern that already reads these tables is left alone, so a repeated call changes nothing.
    if (pattern.tables != &resources.tables) {
        pattern.ownTables.reset();
        pattern.ownsByteTables = false;
    }
    pattern.tables = &resources.tables;
}

// The order must follow ClassifierSlot, because a slot number is the index: kSlotGraded is 3 and
// finds CH_CC_Com5B. Slot 0 holds null and must not be called.
void fillClassifierTable(Recognizer& recognizer) {
    recognizer.classifiers = {nullptr,     CH_CC_Com,   CH_CC_Com5, CH_CC_Com5B,
                              CH_CC_Com5D, CH_CC_Com5C, CH_CC_Com5E};
}

}  // namespace

ResourceSet* BIN_CreateResourceSet(EngineContext* context) {
    try {
        // The unique_ptr owns the set until release, so a failed matrix or an allocation that
        // throws frees what was built so far.
        auto set = std::make_unique<ResourceSet>();
        CC_FillByteTables(set->tables.weights.data(), set->tables.bitCounts.data());
        if (!BIN_BuildConfusionMatrix(&set->confusion, kMatrixSide, kMatrixSide, languageOf(context)))
            return nullptr;
        return set.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void BIN_FreeResourceSet(ResourceSet** variable) {
    if (!variable || !*variable) return;
    ResourceSet* set = *variable;
    // The loaded patterns point at set->tables, so they go while the set still exists.
    BIN_RemoveLoadedData(&set->loaded);
    BIN_FreeConfusionMatrix(&set->confusion);
    delete set;
    *variable = nullptr;
}

RecognizerBase* CC_CreateBase(RecognizerBase** variable, EngineContext* context) {
    if (!variable) return nullptr;
    // An existing base is returned as it is, and the context argument is then ignored.
    if (*variable) return *variable;
    auto* base = new (std::nothrow) RecognizerBase;
    if (!base) return nullptr;
    base->context = context;
    base->resources = BIN_CreateResourceSet(context);
    if (!base->resources) {
        delete base;
        return nullptr;
    }
    base->capacity = kDefaultCandidateCapacity;
    base->codeWidth = kDefaultCodeWidth;
    *variable = base;
    return base;
}

// Recognisers must be freed before their base: CC_FreeRecognizer reaches the work record through
// it, and this function does not release that record.
int CC_FreeBase(RecognizerBase** variable) {
    if (!variable || !*variable) return 1;
    BIN_FreeResourceSet(&(*variable)->resources);
    delete *variable;
    *variable = nullptr;
    return 1;
}

Recognizer* CC_CreateRecognizer(int language, const char* patternPath, RecognizerBase* base) {
    if (!base || !base->resources) return nullptr;
    // Takes one reference for the new recogniser; the failure paths below have to give it back.
    // Capacity and code width are passed on here, so they should be set in the base beforehand.
    base->work = CC_CreateWorkRecord(base->work, base->capacity, base->codeWidth);
    if (!base->work) return nullptr;
    ResourceSet& resources = *base->resources;
    base->work->thresholds = resources.thresholds;

    auto* recognizer = new (std::nothrow) Recognizer;
    if (!recognizer) {
        CC_ReleaseWorkRecord(&base->work);
        return nullptr;
    }
    recognizer->retryFlag = 0;
    recognizer->context = base->context;
    recognizer->options = base->context ? base->context->options : nullptr;
    recognizer->work = base->work;

    recognizer->pattern = BIN_GetPattern(patternPath, &resources.loaded, language, base->context);
    if (!recognizer->pattern) {
        // Drops the work reference along with the half-filled record.
        CC_FreeRecognizer(&recognizer, base);
        return nullptr;
    }
    shareByteTables(*recognizer->pattern, resources);
    // The pattern borrows this table from the work record, so the pointer holds only while some
    // recogniser keeps that record alive.
    recognizer->pattern->featureSelection = base->work->selection.data();
    recognizer->limit = rerankLimit(*recognizer->pattern, *base);
    fillClassifierTable(*recognizer);
    return recognizer;
}

int CC_FreeRecognizer(Recognizer** variable, RecognizerBase* base) {
    if (!variable || !*variable) return 1;
    if (base) CC_ReleaseWorkRecord(&base->work);
    delete *variable;
    *variable = nullptr;
    return 1;
}

}  // namespace qx
