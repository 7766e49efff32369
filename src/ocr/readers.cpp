// The English and Chinese character readers and the per-block state of the Chinese
// reader's recogniser search.
#include "ocr/readers.h"

#include <cstring>

#include "base/char_classes.h"
#include "base/errors.h"
#include "engine/options.h"
#include "engine/progress.h"
#include "image/image_crop.h"
#include "image/image_record.h"
#include "ocr/candidate_list.h"
#include "ocr/candidate_transfer.h"
#include "ocr/classify.h"
#include "ocr/features/extract_dispatch.h"
#include "ocr/features/stroke_cleanup.h"
#include "ocr/features/timed_step.h"
#include "ocr/pattern_data.h"
#include "ocr/recognizer.h"

namespace qx {
namespace {

// Recognition modes of the options record: 1 reads identity cards.
constexpr uint8_t kIdCardMode = 1;

bool hostCancelled(OcrOptions* options) {
    SP_ReportProgress(options, kProgressPoll);
    return options && isCancelled(*options);
}

bool isRejection(const char* code) { return std::strcmp(code, kRejectCode) == 0; }

void clearResult(CharBox& box) {
    std::memset(box.code, 0, sizeof box.code);
    box.score = 0;
}

void takeEntry(CharBox& box, const CandidateList& list, int i) {
    std::memset(box.code, 0, sizeof box.code);
    std::memcpy(box.code, list.code(i), std::min<size_t>(sizeof box.code - 1, size_t(list.width)));
    box.score = list.scores[i];
}

void countReading(OcrResources& resources) {
    if (resources.readingCounter) ++*resources.readingCounter;
}

EngineContext* contextOf(const OcrResources& resources, const Recognizer& recognizer) {
    return resources.context ? resources.context : recognizer.context;
}

// ---- The English reader -------------------------------------------------------------

// Readings below this score are tried once more on a crop cleaned of edge bumps.
constexpr int kRereadBelow = 300;
// Readings from this score on are spread over 950 to 1000, the band the later passes
// treat as certain.
constexpr int kCertainFrom = 500;
int spreadCertain(int score) { return score / 10 + 900; }
// A bar-like letter is taken for "/" or "!" when that code scores above these.
constexpr int kSlashScore = 900;
constexpr int kBangScore = 850;

constexpr char kEnglishTag[] = "RegEnglishChar";

enum class Outcome { Read, NotNormalised, NotRecognised };

Outcome normaliseAndRecognise(Recognizer& m, CharBox& box) {
    if (!CC_NormalizeCharImage(&m, &box)) return Outcome::NotNormalised;
    if (!CC_RecognizeChar(m)) return Outcome::NotRecognised;
    CC_CopyCandidates(&m);
    return Outcome::Read;
}

// The box cut out of its image, cleaned of edge bumps and read again; the better of
// the two readings stays. A crop that cannot be made leaves the reading as it is. The
// crop keeps the component labels of a label image, so the box's label still picks the
// character's own ink out of it.
bool rereadCleanCrop(Recognizer& m, CharBox& box) {
    const ImageRect rect{box.x0, box.y0, box.x1, box.y1};
    TMastImage* crop = IMG_CropToByteBinary(box.image, &rect, 0);
    if (!crop) return true;
    CharBox local = box;
    local.image = crop;
    local.x0 = local.y0 = 0;
    local.x1 = int16_t(crop->width - 1);
    local.y1 = int16_t(crop->height - 1);
    local.secondLabel = kAnyLabel;
    local.singleReading = 0;
    local.score = 0;
    CC_RemoveEdgeBumps(crop->rows, 0, 0, crop->width - 1, crop->height - 1, crop->width, crop->height);
    const Outcome outcome = normaliseAndRecognise(m, local);
    IMG_Free(&crop);
    if (outcome != Outcome::Read) return false;
    const CandidateList& list = m.work->copy;
    if (list.scores[0] > box.score) takeEntry(box, list, 0);
    return true;
}

bool isSingleByte(const char* code) { return code[0] != 0 && code[1] == 0; }

// Upright strokes read as l, I, 1, ] or [ may be a slash or an exclamation mark.
void readStrokeAsMark(Recognizer& m, CharBox& box) {
    if (!isSingleByte(box.code)) return;
    const unsigned char c = uint8_t(box.code[0]);
    if (TXT_IsBarLike(c) && CC_CodeScore(&m, "/") > kSlashScore) {
        std::strcpy(box.code, "/");
    } else if (TXT_IsOneLike(c) && CC_CodeScore(&m, "!") > kBangScore) {
        std::strcpy(box.code, "!");
    }
}

}  // namespace

int RegEnglishChar(OcrResources& resources, CharBox& box) {
    static Clock* clock = nullptr;
    const TimedStep timed(kEnglishTag, clock);
    if (hostCancelled(resources.options)) return 0;
    clearResult(box);
    box.chineseMark = 0;
    if (box.x1 < box.x0 || box.y1 < box.y0 || !resources.main) return 1;

    Recognizer& m = *resources.main;
    EngineContext* context = contextOf(resources, m);
    m.mode = kModeEnglish;
    switch (normaliseAndRecognise(m, box)) {
    case Outcome::NotNormalised: ERR_Report(context, kErrTpmInit, kEnglishTag, 0, nullptr, 0); return 0;
    case Outcome::NotRecognised: ERR_Report(context, kErrRecognition, kEnglishTag, 0, nullptr, 0); return 0;
    case Outcome::Read: break;
    }
    takeEntry(box, m.work->copy, 0);

    if (!box.singleReading) {
        const bool idCards = resources.options && resources.options->docKind == kIdCardMode;
        if (box.score < kRereadBelow && !idCards && !rereadCleanCrop(m, box)) {
            ERR_Report(context, kErrRecognition, kEnglishTag, 0, nullptr, 0);
            return 0;
        }
        if (box.score >= kCertainFrom) box.score = uint16_t(spreadCertain(box.score));
        readStrokeAsMark(m, box);
    }
    box.readMode = box.label < 1 ? 1 : 2;
    countReading(resources);
    return isRejection(box.code) ? 0 : 1;
}

namespace {

// ---- The Chinese reader -------------------------------------------------------------

// A preferred recogniser that reads above this ends the reading alone.
constexpr int kPreferredEnough = 650;
// A reading above this ends the walk along the chain.
constexpr int kChainEnough = 720;
// Readings from this score on count as confident while the recogniser search runs;
// more than kConfidentReadingsToStop of them end the search.
constexpr int kConfidentScore = 700;
constexpr int kConfidentReadingsToStop = 4;
// An accepted reading of a GBK character from this score on counts for its recogniser;
// more than kHitsToPrefer of them make it the preferred one.
constexpr int kAcceptedScore = 500;
constexpr int kHitsToPrefer = 8;
constexpr uint8_t kFirstGbkByte = 129;
// Boxes no wider than 4/5 of their height, or at most this high, are read by the first
// recogniser of the chain alone, which keeps narrow and small boxes cheap.
constexpr int kSmallBoxHeight = 20;
constexpr int kLanguageJapanese = 6;

// What one Chinese reading has done so far.
struct ChineseReading {
    OcrResources& r;
    CharBox& box;
    CandidateList& copy;      // L: the list the reading ends with
    CandidateList& working;   // W: the last classifier's list
    bool prepared = false;    // the character is normalised and its features extracted
    bool haveList = false;    // L holds a reading
    bool preferredRan = false;
    RecognizerChainItem* best = nullptr;  // B*: the item whose list gave L's first entry
};

uint8_t rotationByte(const OcrResources& r) { return r.options ? r.options->verticalArticle : 0; }

void prepareRecognizer(ChineseReading& c, Recognizer& recognizer) {
    recognizer.work->rotation = rotationByte(c.r);
    recognizer.mode = c.r.chineseMode;
}

bool prepareCharacter(ChineseReading& c, Recognizer& recognizer) {
    if (!CC_NormalizeCharImage(&recognizer, &c.box)) return false;
    CC_ExtractFeatures(&recognizer);
    c.prepared = true;
    return true;
}

void countConfidence(ChineseReading& c) {
    OcrOptions* options = c.r.options;
    if (!options || !options->recogniserSearch) return;
    if (c.copy.scores[0] >= kConfidentScore) ++options->confidentReadings;
    if (options->confidentReadings > kConfidentReadingsToStop) options->recogniserSearch = 0;
}

// The extra recogniser's first candidate goes in front of the list when it beats it;
// the list keeps `limit` entries.
void putExtraInFront(ChineseReading& c, uint32_t limit) {
    if (c.working.scores[0] <= c.copy.scores[0]) return;
    for (int i = int(limit) - 2; i >= 0; --i)
        if (i + 1 < c.copy.capacity()) c.copy.copyEntry(i + 1, c.copy, i);
    c.copy.copyEntry(0, c.working, 0);
    c.copy.count = int16_t(std::min<int>(c.copy.count + 1, c.copy.capacity()));
}

// Step one: the recogniser that read the block best so far. True when its reading is
// good enough to stand alone.
bool readWithPreferred(ChineseReading& c) {
    RecognizerChainItem* p = c.r.preferred;
    if (!p || !p->recognizer) return false;
    Recognizer& recognizer = *p->recognizer;
    prepareRecognizer(c, recognizer);
    c.r.current = p;
    c.preferredRan = true;
    if (!prepareCharacter(c, recognizer)) return true;  // an empty box: nothing to read
    CC_Classify(recognizer);
    CC_CopyCandidates(&recognizer);
    c.haveList = true;
    if (Recognizer* x = c.r.extra) {
        CC_Classify(*x);
        putExtraInFront(c, recognizer.limit);
    }
    countConfidence(c);
    return c.copy.scores[0] > kPreferredEnough;
}

bool isSmallBox(const CharBox& b) {
    const int w = b.x1 - b.x0, h = b.y1 - b.y0;
    return w <= 4 * h / 5 || h <= kSmallBoxHeight;
}

// Data whose header names scripts outside the engine's script mask are not asked.
bool outsideScripts(const OcrResources& r, const Recognizer& recognizer) {
    const uint32_t mask = r.options ? uint32_t(r.options->doubleByte) : 0;
    const uint32_t flags = recognizer.pattern ? uint32_t(recognizer.pattern->headerFlags) : 0;
    return mask != 0 && flags != 0 && (flags & ~mask) != 0;
}

RecognizerChainItem* firstWithRecognizer(RecognizerChainItem* item) {
    while (item && !item->recognizer) item = item->next;
    return item;
}

// Step two: the chain, from its first recogniser, merging every list into L.
RecognizerChainItem* walkChain(ChineseReading& c) {
    RecognizerChainItem* first = firstWithRecognizer(c.r.chain);
    if (!first) return nullptr;
    Recognizer& f = *first->recognizer;
    prepareRecognizer(c, f);
    if (!c.prepared) {
        if (!prepareCharacter(c, f)) return first;
        Recognizer* x = c.r.extra;
        const bool idCards = c.r.options && c.r.options->docKind == kIdCardMode;
        if (x && ((x->options && x->options->language == kLanguageJapanese) || !idCards)) {
            CC_Classify(*x);
            CC_CopyCandidates(x);
            c.haveList = true;
        }
    }
    for (RecognizerChainItem* item = c.preferredRan ? first->next : first; item; item = item->next) {
        if (!item->recognizer) continue;
        Recognizer& recognizer = *item->recognizer;
        if (outsideScripts(c.r, recognizer)) continue;
        recognizer.mode = c.r.chineseMode;
        CC_Classify(recognizer);
        if (c.haveList) {
            if (CC_MergeCandidateLists(c.copy, c.working, c.r.mergeDepth())) c.best = item;
        } else {
            CC_CopyCandidates(&recognizer);
            c.haveList = true;
            c.best = item;
        }
        if (c.copy.scores[0] > kChainEnough || isSmallBox(c.box)) break;
    }
    return first;
}

// Moves the item in front of `before` in the chain.
void moveInFront(RecognizerChainItem& item, RecognizerChainItem& before) {
    if (item.previous) item.previous->next = item.next;
    if (item.next) item.next->previous = item.previous;
    item.previous = before.previous;
    item.next = &before;
    if (before.previous) before.previous->next = &item;
    before.previous = &item;
}

// Step three: the recogniser whose list gave an accepted GBK reading counts a hit,
// moves up the chain, and after enough hits becomes the block's preferred recogniser.
void learn(ChineseReading& c, RecognizerChainItem* first) {
    OcrOptions* options = c.r.options;
    const bool searching = options && options->recogniserSearch;
    if (searching && !c.best) return;
    if (searching) countConfidence(c);
    RecognizerChainItem* best = c.best;
    const bool accepted = c.copy.scores[0] >= kAcceptedScore && uint8_t(c.copy.code(0)[0]) >= kFirstGbkByte;
    if (!best || !accepted) return;
    Recognizer& b = *best->recognizer;
    ++b.hitCount;
    if (first && best != first && first->recognizer && b.hitCount > first->recognizer->hitCount)
        moveInFront(*best, *first);
    if (b.hitCount > kHitsToPrefer) {
        c.r.preferred = best;
        if (options) options->recogniserSearch = 0;
    }
    c.r.current = best;
}

// Every recogniser of an engine shares the base's work record, and with it the lists.
FeatureWorkRecord* sharedWork(const OcrResources& r) {
    if (r.base && r.base->work) return r.base->work;
    if (r.main) return r.main->work;
    if (RecognizerChainItem* first = firstWithRecognizer(r.chain)) return first->recognizer->work;
    return r.extra ? r.extra->work : nullptr;
}

}  // namespace

int RegChineseChar(OcrResources& resources, CharBox& box) {
    static Clock* clock = nullptr;
    const TimedStep timed("RegChineseChar", clock);
    std::memset(box.code, 0, sizeof box.code);
    if (hostCancelled(resources.options)) return 0;
    box.chineseMark = 1;

    box.score = 0;
    if (FeatureWorkRecord* work = sharedWork(resources)) {
        ChineseReading c{resources, box, work->copy, work->working};
        if (!readWithPreferred(c)) learn(c, walkChain(c));
        if (c.haveList) takeEntry(box, c.copy, 0);
    }
    box.readMode = box.label < 1 ? 3 : 4;
    countReading(resources);
    return isRejection(box.code) ? 0 : 1;
}

namespace {

bool isSpecialLength(const Recognizer* recognizer) {
    if (!recognizer || !recognizer->pattern) return false;
    const uint32_t length = recognizer->pattern->templateLength;
    return length == format::kSpecialLengthShort || length == format::kSpecialLengthLong;
}

}  // namespace

int OCR_RecognizeLineRetry(OcrResources& resources, CharBox& box) {
    if (!(box.x1 > box.x0 && box.y1 > box.y0)) {
        clearResult(box);
        return 1;
    }
    resources.chineseMode = box.mode;
    RegChineseChar(resources, box);
    const Recognizer* current = resources.current ? resources.current->recognizer : nullptr;
    if (box.code[0] != 0 || !isSpecialLength(current)) return 1;

    // A box that gave no code is read once more one pixel larger along the line, first
    // with the threshold set the classifier chooses, then with the fallback set.
    CharBox local = box;
    if (rotationByte(resources) == 1) ++local.x1;
    else ++local.y1;
    resources.chineseMode = kModeUnset;
    RegChineseChar(resources, local);
    if (local.code[0] == 0) {
        resources.chineseMode = kModeFallback;
        RegChineseChar(resources, local);
    }
    // The caller's record takes the local one whole, work images included, so none of
    // them is freed here.
    box = local;
    return 1;
}

int OCR_RecognizeAuxChar(OcrResources& resources, CharBox& box) {
    Recognizer* third = resources.third;
    if (!third) return 0;
    std::memset(box.code, 0, sizeof box.code);
    third->mode = box.mode;
    box.chineseMark = 1;
    box.secondLabel = kAnyLabel;
    if (CC_NormalizeCharImage(third, &box)) {
        third->work->rotation = rotationByte(resources);
        CC_RecognizeChar(*third);
        CC_CopyCandidates(third);
        takeEntry(box, third->work->copy, 0);
    }
    box.readMode = box.label < 1 ? 3 : 4;
    countReading(resources);
    return isRejection(box.code) ? 0 : 1;
}

int OCR_ResetRecogState(OcrResources& resources) {
    for (RecognizerChainItem* item = resources.chain; item; item = item->next)
        if (item->recognizer) item->recognizer->hitCount = 0;
    if (resources.extra) resources.extra->hitCount = 0;
    resources.preferred = nullptr;
    if (OcrOptions* options = resources.options) {
        options->confidentReadings = 0;
        options->blockValues[0] = options->blockValues[1] = 0;
    }
    return 1;
}

int OCR_FreeWorkImages(CharBox& box) {
    for (TMastImage*& image : box.workImages) IMG_Free(&image);
    return 1;
}

}  // namespace qx
