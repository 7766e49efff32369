// The retry pass over weakly read boxes, with the list copies and the polarity test it uses.
#include "ocr/retry_pass.h"

#include <algorithm>
#include <cstring>

#include "engine/options.h"
#include "engine/progress.h"
#include "image/image_crop.h"
#include "image/image_record.h"
#include "image/image_scale.h"
#include "ocr/candidate_list.h"
#include "ocr/features/timed_step.h"
#include "ocr/readers.h"
#include "ocr/recognizer.h"

namespace qx {

// Copies every entry up to the list's capacity, not just the first count, so that restoreBest can
// put the whole list back. The arrays grow when too small and never shrink; entries beyond this
// capacity keep their old contents.
int CC_CopyCandidateListGrow(const CandidateList& list, CandidateArrays& arrays) {
    const size_t entries = size_t(list.capacity());
    if (arrays.codes.size() < entries) {
        arrays.codes.resize(entries);
        arrays.scores.resize(entries);
        arrays.classes.resize(entries);
    }
    for (size_t i = 0; i < entries; ++i) {
        // The code is copied into a string of its own because the next reading overwrites the
        // list.
        arrays.codes[i] = std::string(list.codeView(int(i)));
        arrays.scores[i] = list.scores[i];
        arrays.classes[i] = list.classes[i];
    }
    arrays.count = list.count;
    return 1;
}

int CC_FreeCandidateArrays(CandidateArrays& arrays) {
    arrays = CandidateArrays{};
    return 1;
}

namespace {

// The region as a gray image, ink black on white, so that scaling averages it as it
// would a scanned page.
ImagePtr grayCropOf(const ImageRegion& region) {
    const ImageRect rect{region.x0, region.y0, region.x1, region.y1};
    ImagePtr ink(IMG_CropToByteBinary(region.image, &rect, 0));
    if (!ink) return nullptr;
    TMastImage* gray = nullptr;
    if (!IMG_Create(&gray, ink->width, ink->height, QX_IMAGE_GRAY, 255, nullptr)) return nullptr;
    for (int y = 0; y < ink->height; ++y)
        for (int x = 0; x < ink->width; ++x)
            if (ink->rows[y][x]) gray->rows[y][x] = 0;
    return ImagePtr(gray);
}

constexpr int kDarkBelow = 128;

}  // namespace

// Expects image to hold ink as nonzero bytes. Returns 0 when no comparison could be made, 1 when
// the image is left as it is and 2 when it was inverted in place.
int OCR_MatchPolarity(TMastImage& image, const ImageRegion& region) {
    if (!image.rows || !region.image || image.height < 1) return 0;
    ImagePtr crop = grayCropOf(region);
    if (!crop || crop->height < 1) return 0;
    // The percentage is truncated, 40 rows over 30 giving 133, so the scaled crop may miss the
    // target size. The comparison below runs pixel by pixel and is skipped in that case.
    if (!IMG_ScalePercent(crop.get(), image.height * 100 / crop->height)) return 0;
    if (crop->width != image.width || crop->height != image.height) return 1;

    // Only the top eighth is compared. An image 48 high and 40 wide gives 6 rows or 240 pixels,
    // and it takes more than 120 disagreements to invert it. Below 8 rows nothing is compared and
    // the image stays unchanged.
    const int rows = image.height / 8;
    int disagree = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < image.width; ++x)
            if ((crop->rows[y][x] < kDarkBelow) != (image.rows[y][x] != 0)) ++disagree;
    if (2 * disagree <= rows * image.width) return 1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) image.rows[y][x] = image.rows[y][x] ? 0 : 1;
    return 2;
}

namespace {

// A reading is confident above T + 50, or when a later candidate of the same code keeps
// the mean of its score and the first at T or more; the first later candidate of that
// code decides.
int confidenceBand(int mode) { return mode == kRetryEnglish ? 650 : 550; }
constexpr int kClearMargin = 50;

// With a band of 550, a first score of 601 passes alone. A first score of 580 needs a later entry
// of the same code: 530 gives a mean of 555 and passes, 510 gives 545 and fails. An empty list is
// never confident.
bool isConfident(const CandidateList& list, int band) {
    if (list.count < 1) return false;
    const int first = list.scores[0];
    if (first > band + kClearMargin) return true;
    for (int i = 1; i < list.count; ++i) {
        if (list.codeView(i) != list.codeView(0)) continue;
        return (first + list.scores[i]) / 2 >= band;
    }
    return false;
}

FeatureWorkRecord* workOf(const OcrResources& r) {
    if (r.base && r.base->work) return r.base->work;
    if (r.main) return r.main->work;
    for (RecognizerChainItem* item = r.chain; item; item = item->next)
        if (item->recognizer) return item->recognizer->work;
    return nullptr;
}

// The caller picks up the candidates from the shared work record's copy list, while the chosen
// code and score arrive in local.
void readOnce(OcrResources& r, CharBox& local, int mode) {
    if (mode == kRetryEnglish) RegEnglishChar(r, local);
    else OCR_RecognizeLineRetry(r, local);
}

// Takes over the reading only. The coordinates and image of local refer to the page or the cut
// image and must not reach the box.
void takeReading(CharBox& box, const CharBox& local) {
    std::memcpy(box.code, local.code, sizeof box.code);
    box.score = local.score;
    box.chineseMark = local.chineseMark;
    box.readMode = local.readMode;
}

void restoreBest(CandidateList& copy, const CandidateArrays& best) {
    for (int i = 0; i < copy.capacity() && i < int(best.codes.size()); ++i)
        copy.set(i, best.codes[i], best.scores[i], best.classes[i]);
    copy.count = int16_t(best.count);
}

}  // namespace

// Makes up to two attempts, first on the page and then on the cut image, and stops at the first
// confident one. Otherwise the attempt with the higher first score wins. On a return of 0 the box
// is unchanged, though the work record's copy list may already hold a newer reading.
int OCR_IMPROVE_ADDITION_TIME(OcrResources& resources, const LinePlacement& placement, CharBox& box, int mode) {
    static Clock* clock = nullptr;
    const TimedStep timed("OCR_IMPROVE_ADDITION_TIME", clock);
    FeatureWorkRecord* work = workOf(resources);
    if (!work || !placement.page) return 0;

    CharBox local = box;
    local.image = placement.page;
    local.x0 = int16_t(box.x0 + placement.originX), local.x1 = int16_t(box.x1 + placement.originX);
    local.y0 = int16_t(box.y0 + placement.originY), local.y1 = int16_t(box.y1 + placement.originY);
    local.workImages = {};

    const int band = confidenceBand(mode);
    CandidateArrays best;
    // Starts below 0 so that a first score of 0 is still saved. On a tie the first attempt stays.
    int bestScore = -1;
    ImagePtr cut;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        readOnce(resources, local, mode);
        if (resources.options && isCancelled(*resources.options)) return 0;
        const CandidateList& list = work->copy;
        if (list.scores[0] > bestScore) {
            bestScore = list.scores[0];
            CC_CopyCandidateListGrow(list, best);
        }
        if (isConfident(list, band)) {
            // A confident second attempt is taken even if the first scored higher: 560 backed by a
            // 550 of the same code beats an unsupported 590. The copy list already holds this
            // reading, so nothing needs restoring.
            takeReading(box, local);
            return 1;
        }
        if (attempt == 1) {
            // Read the region once more as the card preprocessing cuts and cleans it.
            if (!placement.cutRegion) return 0;
            cut.reset(placement.cutRegion(placement.page, local.x0, local.y0, local.x1, local.y1, mode));
            if (!cut) return 0;
            // Compares against the box's own image and coordinates, since local holds page
            // coordinates. The result is not needed: unless the cut was inverted, it is read as it
            // came.
            OCR_MatchPolarity(*cut, ImageRegion{box.image, box.x0, box.y0, box.x1, box.y1});
            // The cut image holds plain ink, no component labels.
            local.image = cut.get();
            local.label = local.secondLabel = kAnyLabel;
            local.x0 = local.y0 = 0;
            // Box edges are inclusive, so a cut 40 wide ends at 39.
            local.x1 = int16_t(cut->width - 1);
            local.y1 = int16_t(cut->height - 1);
        }
    }
    // The copy list still holds the second attempt; it is put back to the best one so that it
    // agrees with the code and score stored in the box.
    restoreBest(work->copy, best);
    std::memset(box.code, 0, sizeof box.code);
    if (!best.codes.empty()) std::strncpy(box.code, best.codes[0].c_str(), sizeof box.code - 1);
    box.score = uint16_t(std::max(bestScore, 0));
    return 1;
}

}  // namespace qx
