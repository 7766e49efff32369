// The engine's single image operations: binarisation as a request does it, the blur
// check, the host's binary card image, the copy test of colour identity cards, 5-6-5
// luminance and the card type of a host's picture.
#include "pipeline/image_checks.h"

#include <algorithm>
#include <cstdint>

#include "card/card_type.h"
#include "base/errors.h"
#include "base/memory.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "pipeline/pipeline_context.h"
#include "g2b/blur_measure.h"
#include "g2b/card_binarise.h"
#include "g2b/g2b_driver.h"
#include "g2b/quick_threshold.h"
#include "image/image_crop.h"
#include "image/image_record.h"
#include "image/image_scale.h"
#include "image/kind_convert.h"
#include "ocr/features/timed_step.h"

namespace qx {
namespace {

// Images smaller than this either way are not binarised.
constexpr int kLeastConvertSide = 100;
// Capture type of a host call without an engine: a photograph.
constexpr uint8_t kDefaultCaptureType = 1;
constexpr int kDefaultBlurLanguage = 2;
constexpr int kHighestLevel = 10;

// The binary image for the host is 1440 pixels wide unless its width lies in 900..1800.
constexpr int kScaleBase = 144000;
constexpr int kSmallestUnscaled = 900;
constexpr int kLargestUnscaled = 1800;
constexpr int kQuickPercentile = 98;

Clock* grayConvertClock = nullptr;
Clock* imageDetectClock = nullptr;

G2bParams paramsFor(OcrOptions& options, EngineContext* engine, int language) {
    G2bParams params{};
    params.options = &options;
    params.engine = engine;
    params.language = language;
    params.flags[0] = 1;
    params.flags[1] = 1;
    return params;
}

int binarise(G2bParams& params, TMastImage* image) {
    OcrOptions& options = *params.options;
    constexpr int kPostProcess = 1;
    switch (options.docKind) {
        case kDocScanPen: return G2B_ConvertAll(&params, image, kPostProcess);
        case kDocBusinessCard: return G2B_ConvertAll(&params, image, !kPostProcess);
        default:
            params.cardType = static_cast<int32_t>(options.cardType);
            return G2B_BinarizeCard(&params, image, options.skipMask);
    }
}

// The three samples of a colour pixel, largest first.
struct SortedSamples {
    int max, mid, min;
};

SortedSamples sortedSamples(const unsigned char* pixel) {
    int a = pixel[0], b = pixel[1], c = pixel[2];
    if (a < b) std::swap(a, b);
    if (b < c) std::swap(b, c);
    if (a < b) std::swap(a, b);
    return {a, b, c};
}

// How much colour one pixel shows: a saturated pixel weighs most; a pixel whose two
// strongest channels are close (a gray-ish tint) weighs only by its spread.
int64_t colourScore(const SortedSamples& s) {
    const bool near = s.max - s.mid < 20;
    const int spread = s.max - s.min;
    int64_t score = 0;
    if (!near && spread >= 20) score += 2 * spread;
    if (spread >= 100)
        score += 1000;
    else if (spread >= 50 && (!near || s.mid - s.min >= 20))
        score += 500;
    return score;
}

// The luminance of a 5-6-5 pixel, red in the high bits.
unsigned char lumaOf(unsigned v) {
    const unsigned green = (v >> 3) & 252, red = (v >> 8) & 248, blue = v & 31;
    return static_cast<unsigned char>((green * 59 + red * 30 + blue * 88) / 100);
}

// Points the context's classify log at another log while it lives, and back after.
class ClassifyLogScope {
public:
    ClassifyLogScope(EngineContext& context, TransformLog& log) : context_(context), saved_(context.classifyLog) {
        context.classifyLog = &log;
    }
    ~ClassifyLogScope() { context_.classifyLog = saved_; }
    ClassifyLogScope(const ClassifyLogScope&) = delete;
    ClassifyLogScope& operator=(const ClassifyLogScope&) = delete;

private:
    EngineContext& context_;
    TransformLog* saved_;
};

}  // namespace

int GrayConvert(PipelineContext* pipeline, TMastImage* image, int language) {
    if (!image || image->width < kLeastConvertSide || image->height < kLeastConvertSide) return 0;
    OcrOptions own{};
    G2bParams params{};
    if (pipeline && pipeline->options) {
        params = paramsFor(*pipeline->options, pipeline->engine, pipeline->options->language);
    } else {
        own.language = static_cast<uint16_t>(language);
        own.captureType = kDefaultCaptureType;
        params = paramsFor(own, nullptr, language);
    }
    const TimedStep timing("GrayConvert", grayConvertClock);
    return binarise(params, image);
}

int ImageDetect(EngineContext* context, TMastImage* image, int level) {
    if (!image) return 0;
    if (IMG_IsPacked(image)) return 1;
    const OcrOptions* options = context ? context->options : nullptr;
    BlurCheckParams params{};
    params.language = options ? options->language : kDefaultBlurLanguage;
    params.captureType = options ? options->captureType : kDefaultCaptureType;
    params.flag = 1;
    params.level = level >= 0 && level <= kHighestLevel ? level : 0;
    int verdict = 0;
    {
        const TimedStep timing("ImageDetect", imageDetectClock);
        verdict = IMG_BlurDetect(&params, image);
    }
    if (verdict == kBlurBlurred) ERR_Report(context, kErrWriteFile, nullptr, 0, nullptr, 0);
    return verdict;
}

TMastImage* bcrBinaryImageOf(const TMastImage& image) {
    ImagePtr copy(IMG_Crop(&image, nullptr));
    if (!copy) return nullptr;
    if (IMG_IsColor(copy.get()) && !IMG_ColorToGray(copy.get())) return nullptr;
    const int width = copy->width;
    if (width < 1) return nullptr;
    if ((width < kSmallestUnscaled || width > kLargestUnscaled) && !IMG_ScalePercent(copy.get(), kScaleBase / width))
        return nullptr;
    if (IMG_IsByteBinary(copy.get())) return nullptr;
    if (G2B_BinarizeQuick(copy.get(), kQuickPercentile, 0) != 1) return nullptr;
    return copy.release();
}

int looksLikeCopy(const TMastImage* image) {
    if (!image || !image->rows) return -1;
    if (!IMG_IsColor(image)) return 1;
    const int W = image->width, H = image->height;
    // Sums over megapixel images pass 32 bits.
    int64_t score = 0;
    for (int y = H / 20; y < 19 * H / 20; ++y) {
        const unsigned char* row = image->rows[y];
        for (int x = W / 20; x < 19 * W / 20; ++x) score += colourScore(sortedSamples(row + 3 * x));
    }
    const int64_t threshold = static_cast<int64_t>(W) * H * 324 / 400;
    return score <= threshold ? 1 : 0;
}

unsigned char* lumaFrom565(unsigned char* buffer, int width, int height) {
    if (!buffer || width < 1 || height < 1) return nullptr;
    auto* work = static_cast<unsigned char*>(MEM_Alloc(width));
    if (!work) return nullptr;
    for (long y = 0; y < height; ++y) {
        const unsigned char* pixels = buffer + 2 * width * y;
        for (int x = 0; x < width; ++x) work[x] = lumaOf(pixels[2 * x] | (pixels[2 * x + 1] << 8));
        // Row y's bytes land at or before its pixels, so no pixel is overwritten unread.
        std::copy(work, work + width, buffer + width * y);
    }
    MEM_Free(work);
    return buffer;
}

int classifyPicture(EngineContext* context, TMastImage* image) {
    if (!context || !image) return 0;
    TransformLog own{};
    const ClassifyLogScope scope(*context, own);
    return IDC_ClassifyCardType(context, image);
}

}  // namespace qx
