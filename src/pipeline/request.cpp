// The recognition request. The caller's image is changed in place: it is limited in
// size, cut to the card, cropped and scaled, turned gray and binary during the analysis,
// and at the end receives a kept copy of the prepared picture brought into the geometry
// of the recognised page (crop, scale, deskew and turns as the transform log has them).
#include "pipeline/request.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "base/clocks.h"
#include "codes/code_convert.h"
#include "base/errors.h"
#include "base/log.h"
#include "base/memory.h"
#include "base/text_string.h"
#include "block/line_context.h"
#include "image/line_table.h"
#include "card/border_search.h"
#include "card/card_type.h"
#include "card/noise_removal.h"
#include "card/perspective_warp.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "fid/fid_context.h"
#include "fid/fid_results.h"
#include "fid/field_records.h"
#include "g2b/blur_measure.h"
#include "card/crop_to_content.h"
#include "image/image_crop.h"
#include "image/image_record.h"
#include "image/image_rotate.h"
#include "image/image_scale.h"
#include "image/image_shear.h"
#include "image/kind_convert.h"
#include "image/block_tree.h"
#include "pipeline/image_checks.h"
#include "pipeline/pipeline.h"
#include "pipeline/pipeline_context.h"
#include "engine/progress.h"
#include "pipeline/transform_log.h"

namespace qx {

namespace {

// Set while a request of this process is inside the engine.
std::atomic<bool> busy{false};

// Card pictures are scaled to this longer side unless it already lies in the window.
constexpr int kCardLongSide = 1440;
constexpr int kCardWindowLow = 1000;
constexpr int kCardWindowHigh = 1800;
// Business cards are scaled to this resolution unless theirs lies in the window or is
// too low to be a real one.
constexpr int kBusinessCardDpi = 300;
constexpr int kLeastTrustedDpi = 101;
constexpr int kDpiWindowLow = 200;
constexpr int kDpiWindowHigh = 400;
constexpr int kNoScaling = 100;

// The card type of a picture the classifier does not know; bit 16 marks identity cards.
constexpr uint32_t kUnknownCardType = 16;
constexpr uint32_t kIdentityCardBit = 16;

// The result step's text buffer: a 2048-byte block whose counted text area follows its
// 16-byte header.
constexpr int kResultTextCapacity = 2032;
// Field type of a field made from a recognised line.
constexpr int16_t kLineFieldType = 35;
// Bytes of per-character data a recognised line carries.
constexpr int kLineDetailBytes = 150;

constexpr int kProgressBinarised = 2;

struct ImageDeleter {
    void operator()(TMastImage* image) const { IMG_Free(&image); }
};
using OwnedImage = std::unique_ptr<TMastImage, ImageDeleter>;

Clock* requestClock = nullptr;
Clock* cropClock = nullptr;
Clock* cardTypeClock = nullptr;
Clock* blurClock = nullptr;
Clock* noiseClock = nullptr;
Clock* runnerClock = nullptr;

// Runs a step under a named clock.
template <class Step>
auto timed(const char* name, Clock** clock, Step&& step) {
    CLK_Start(nullptr, name, clock);
    auto result = step();
    CLK_Stop(*clock);
    return result;
}

int longerSide(const TMastImage& image) { return std::max<int>(image.width, image.height); }

bool cancelledNow(OcrOptions* options) {
    SP_ReportProgress(options, kProgressPoll);
    return isCancelled(*options);
}

int16_t& dumpCounterOf(EngineContext& context) {
    auto* handle = reinterpret_cast<EngineHandle*>(reinterpret_cast<char*>(&context) - offsetof(EngineHandle, context));
    return handle->errorStorage.dumpCounter;
}

// What the recognition context keeps from one request to the next is dropped.
void clearRecognitionRequestState(LrcContext* ocr) {
    if (!ocr) return;
    IMG_Free(&ocr->keptBlockImage);
    for (TMastImage*& kept : ocr->keptImages) IMG_Free(&kept);
    ocr->baselineCount = 0;
    ocr->rotationChoice = 0;
}

// The corners share their x on either side and their y on top and at the bottom.
bool isAxisParallel(const QuadCorners& q) {
    return q.tlX == q.blX && q.trX == q.brX && q.tlY == q.trY && q.blY == q.brY;
}

// Finds the card border and cuts the card out; true when a card was cut.
bool cutCard(TMastImage& image, OcrOptions& options) {
    BorderCandidate border{};
    if (!CRD_GetFileBorder(&image, &border)) return false;
    if (!CRD_CropQuad(&image, &border)) return false;
    if (image.height > image.width) IMG_Rotate(&image, 90, 1);
    if (!isAxisParallel(border)) options.stepFlags &= ~kStepDeskew;
    return true;
}

int scaleAndLog(TMastImage& image, TransformLog* log, int percent) {
    IMG_ScalePercent(&image, percent);
    if (percent != kNoScaling) SP_LogTransform(log, percentValue(static_cast<uint32_t>(percent)), kTransformScalePercent);
    return percent;
}

// Brings the kept copy of the prepared picture into the geometry of the recognised page.
void followTheLog(TMastImage*& kept, const TransformLog& log) {
    if (log.cropSet) {
        const ImageRect crop{static_cast<int16_t>(log.crop[0]), static_cast<int16_t>(log.crop[1]),
                             static_cast<int16_t>(log.crop[2]), static_cast<int16_t>(log.crop[3])};
        if (TMastImage* cut = IMG_Crop(kept, &crop)) {
            IMG_Free(&kept);
            kept = cut;
        }
    }
    if (log.percent) IMG_ScalePercent(kept, static_cast<int>(log.percent));
    if (log.skew) IMG_SkewNearestDegree(kept, log.skew * 10);
    const int turn = rotationOfLog(log);
    if (turn != 0) IMG_Rotate(kept, turn, 1);
}

// The blur test measures the gray picture as it was before binarisation, against the
// binary page that came of it.
bool looksBlurred(const TMastImage* gray, const TMastImage& binary) {
    if (!gray) return false;
    uint8_t rate = 0;
    return timed("Blur detect", &blurClock, [&] { return IMG_BlurMeasure(gray, &binary, &rate); }) != 0;
}

bool blurTestWanted(const OcrOptions& options) {
    return (options.cardType & kIdentityCardBit) && (options.procFlags & kProcBlurDetect);
}

// The 2048-byte text block of the result step.
struct ResultText {
    TextString header{};
    char text[kResultTextCapacity]{};
};

bool isLeaf(const LytBlock& line) { return line.childCount == 0 || !line.children; }

bool qualifiesAsField(const LytBlock* line, uint8_t docKind) {
    if (!line || !isLeaf(*line) || line->w == 0 || line->h == 0) return false;
    return docKind != kDocBusinessCard || line->lines;
}

void setFieldBox(BField& field, const LytBlock& line) {
    const int16_t box[4] = {line.x, line.y, static_cast<int16_t>(line.x + line.w - 1),
                            static_cast<int16_t>(line.y + line.h - 1)};
    std::memcpy(field.rect, box, sizeof box);
    std::memcpy(field.workRect, box, sizeof box);
}

// The pieces of a recognised line joined by CR LF, their per-character data side by
// side with two zero bytes where the CR LF stand, and the recognised characters.
bool fillFromPieces(EngineContext* engine, BField& field, const LineTable& table) {
    const int pieces = table.used;
    size_t length = 0;
    for (int i = 0; i < pieces; ++i) length += std::strlen(table.entries[i].text ? table.entries[i].text : "") + 2;
    std::unique_ptr<char[]> joined(new char[length + 1]());
    uint8_t* detail = allocFieldBuffer(kLineDetailBytes * pieces);
    if (!detail) return false;
    size_t at = 0;
    for (int i = 0; i < pieces; ++i) {
        const QX_LineEntry& piece = table.entries[i];
        const char* text = piece.text ? piece.text : "";
        const size_t n = std::strlen(text);
        if (i > 0) {
            std::memcpy(joined.get() + at, "\r\n", 2);
            at += 2;  // the detail bytes there stay zero
        }
        std::memcpy(joined.get() + at, text, n);
        if (piece.buffer) std::memcpy(detail + at, piece.buffer, std::min<size_t>(n, kLineDetailBytes * pieces - at));
        at += n;
    }
    setFieldText(&field, joined.get());
    freeFieldBuffer(field.lineDetail);
    field.lineDetail = detail;
    field.lineTag = table.entries[0].language;
    for (int i = 0; i < pieces; ++i)
        CHR_AppendRecords(engine, &field.chars, &field.charCount, table.entries[i].records, table.entries[i].count);
    return true;
}

// Many steps take a failed allocation for an empty result and go on, so a request that
// ran short of memory can end looking successful with fields missing. Only one request
// of the process is inside the engine at a time, so any allocation that failed while it
// ran was its own: the request fails and hands back nothing.
int failForWantOfMemory(QX_HANDLE handle, BField** out) {
    if (out && *out) {
        FLD_FreeList(*out, 0);
        *out = nullptr;
    }
    ERR_Record(contextOf(handle), kErrNoMemory, "DoImageBCR", 1);
    return 0;
}

}  // namespace

int SP_DoImage(QX_HANDLE handle, TMastImage* image, BField** out) {
    CLK_Start(nullptr, "DoImageBCR", &requestClock);
    if (EngineContext* context = contextOf(handle)) dumpCounterOf(*context) = 0;
    if (busy.exchange(true)) {
        // A request of another thread is inside the engine: this one is refused, and the
        // mark is dropped so that a mark left behind cannot lock the engine for good.
        busy = false;
        CLK_Stop(requestClock);
        return 0;
    }
    const long exhaustedBefore = MEM_ExhaustedCount();
    int result = SP_ProcessImage(handle, image, out);
    if (MEM_ExhaustedCount() != exhaustedBefore) result = failForWantOfMemory(handle, out);
    busy = false;
    CLK_Stop(requestClock);
    return result;
}

int SP_ProcessImage(QX_HANDLE handle, TMastImage* image, BField** out) {
    busy = true;
    EngineRecord* engine = engineOf(handle);
    PipelineContext* pipeline = engine ? engine->pipeline : nullptr;
    if (!pipeline || !pipeline->options || !image || !image->rows || !out || *out) return 0;
    PipelineContext& p = *pipeline;
    OcrOptions& options = *p.options;

    clearRecognitionRequestState(p.ocr);
    options.stepFlags = kDefaultSteps;
    const int longer = longerSide(*image);
    if (longer > kLongestAcceptedSide) IMG_ScalePercent(image, kLongestAcceptedSide * 100 / longer);

    CLK_Start(nullptr, "SP_CROP", &cropClock);
    SP_ResetLog(&p.log);
    p.uncutCopy = IMG_Crop(image, nullptr);
    const bool skipCard = (options.skipMask & kSkipCardSteps) != 0;
    const bool cardCut = !skipCard && cutCard(*image, options);
    TMastImage* kept = IMG_Crop(image, nullptr);
    if (!kept) {
        SP_ResetLog(&p.log);
        IMG_Free(&p.uncutCopy);
        CLK_Stop(cropClock);
        return 0;
    }
    if (!cardCut && !skipCard && (options.stepFlags & kStepCropToContent))
        SP_CropToContent(pipeline, image, (options.stepFlags & kStepCropUnlogged) ? 0 : 1);
    if (options.docKind != kDocBusinessCard) SP_ScaleCard(image, &p.log, options.skipMask);
    else SP_ScaleBusinessCard(image, &p.log);
    CLK_Stop(cropClock);

    int result = cardCut ? 1 : 0;
    if (options.docKind == kDocIdCard) result = SP_AnalyzeCardImage(pipeline, image, out);
    if (options.stopMark == kStopAfterRecognition) {
        options.stageState = kStageRunning;
        options.stopMark = kStageRunning;
    } else if (p.ocr) {
        p.ocr->rotationChoice = 0;
    }

    if (result == 0) {
        SP_ResetLog(&p.log);
        IMG_Free(&p.uncutCopy);
        IMG_Free(&kept);
        return 0;
    }
    IMG_Free(&p.uncutCopy);
    if (cancelledNow(p.options)) {
        IMG_Free(&kept);
        SP_ResetLog(&p.log);
        return kRunCancelled;
    }
    followTheLog(kept, p.log);
    IMG_SwapData(kept, image);
    IMG_Free(&kept);
    SP_ResetLog(&p.log);
    return result;
}

int SP_CropToContent(PipelineContext* pipeline, TMastImage* image, int noLog) {
    if (!pipeline) return 0;
    if (!image || IMG_IsPacked(image) || pipeline->log.cropSet) return 1;
    const int16_t whole[4] = {0, 0, static_cast<int16_t>(image->width - 1), static_cast<int16_t>(image->height - 1)};
    ImageRect kept{};
    IMG_CropToContent(image, &kept);
    const int16_t rect[4] = {kept.left, kept.top, kept.right, kept.bottom};
    TransformLog& log = pipeline->log;
    if (!noLog) {
        SP_LogCrop(&log, rect, whole);
        log.keep = 1;
    }
    for (int i = 0; i < 4; ++i) log.crop[i] = static_cast<uint16_t>(rect[i]);
    log.cropSet = 1;
    return 1;
}

int SP_ScaleCard(TMastImage* image, TransformLog* log, uint32_t skipMask) {
    if (!image || IMG_IsPacked(image)) return 0;
    const int longer = longerSide(*image);
    if (skipMask != 0 || (kCardWindowLow <= longer && longer <= kCardWindowHigh) || longer == 0) return kNoScaling;
    return scaleAndLog(*image, log, kCardLongSide * 100 / longer);
}

int SP_ScaleBusinessCard(TMastImage* image, TransformLog* log) {
    if (!image) return kNoScaling;
    const int dpi = image->xRes;
    if (dpi < kLeastTrustedDpi || (kDpiWindowLow <= dpi && dpi <= kDpiWindowHigh)) return kNoScaling;
    return scaleAndLog(*image, log, kBusinessCardDpi * 100 / dpi);
}

int SP_AnalyzeCardImage(PipelineContext* pipeline, TMastImage* image, BField** out) {
    if (!pipeline || !pipeline->options || !image || !out) return 0;
    PipelineContext& p = *pipeline;
    OcrOptions& options = *p.options;
    FLD_FreeList(*out, 0);
    *out = nullptr;
    ERR_Reset(p.engine);
    if (p.ocr) IMG_Free(&p.ocr->keptBlockImage);
    if (IMG_IsColor(image)) IMG_ColorToGray(image);

    options.cardType = timed("Cardtype detect", &cardTypeClock, [&] {
        if (options.skipMask & kSkipCardSteps) return kUnknownCardType;
        TransformLog* saved = p.engine->classifyLog;
        p.engine->classifyLog = &p.log;
        const int type = IDC_ClassifyCardType(p.engine, image);
        p.engine->classifyLog = saved;
        return static_cast<uint32_t>(type);
    });
    if (options.cardType == 0) options.cardType = kUnknownCardType;

    OwnedImage grayBefore;
    int result = 1;
    if (IMG_IsGray(image)) {
        if (blurTestWanted(options)) grayBefore.reset(IMG_Crop(image, nullptr));
        result = GrayConvert(pipeline, image, options.language);
    }
    p.log.keep = 0;
    if (result == 0) {
        ERR_Report(p.engine, kErrNoMemory, "QX_ImageG2B", 0, nullptr, 0);
        return 0;
    }
    SP_ReportProgress(p.options, kProgressBinarised);
    if (isCancelled(options)) return kRunCancelled;
    if (blurTestWanted(options) && looksBlurred(grayBefore.get(), *image)) {
        LOG_Printf("Blur image detected\n");
        ERR_Report(p.engine, kErrBlurredImage, nullptr, 0, nullptr, 0);
        return 0;
    }
    grayBefore.reset();
    timed("Remove noise", &noiseClock, [&] { return IMG_RemoveNoise(image, static_cast<int>(options.cardType)); });

    const int run = timed("SP_AnalyzeImage_BCR", &runnerClock, [&] { return SP_AnalyzeImage_BCR(pipeline, image); });
    if (run == 0) return 0;
    if (run == kRunCancelled || options.stageState == kStageCancelled) {
        p.image = nullptr;
        SP_ResetStageResults(pipeline, kKeepRecognitionText);
        return kRunCancelled;
    }
    if (run == kRunStopped) return kRunStopped;

    auto text = std::make_unique<ResultText>();
    if (options.docKind != kDocIdCard || options.linesAsFields) {
        *out = SP_FieldsFromLines(p.engine, p.lines, static_cast<int>(p.lineCount));
    } else {
        *out = SP_BuildIdFields(pipeline, text->text);
        if (*out) SP_ConvertFieldCodes(p.codeTables, *out, text->text, kResultTextCapacity, 0);
    }
    if (options.docKind == kDocIdCard) SP_StoreCardRegion(out, image, pipeline);
    SP_MapFieldRects(pipeline, *out);
    p.image = nullptr;
    return 1;
}

BField* SP_FieldsFromLines(EngineContext* engine, LytBlock** lines, int lineCount) {
    if (!engine || !engine->options) return nullptr;
    if (cancelledNow(engine->options) || lineCount < 1 || !lines) return nullptr;
    const uint8_t docKind = engine->options->docKind;
    int qualifying = 0;
    for (int i = 0; i < lineCount; ++i) qualifying += qualifiesAsField(lines[i], docKind) ? 1 : 0;
    if (qualifying == 0) return nullptr;
    BField* list = FLD_AllocList(qualifying);
    if (!list) return nullptr;
    BField* field = list;
    for (int i = 0; i < lineCount && field; ++i) {
        const LytBlock* line = lines[i];
        if (!qualifiesAsField(line, docKind)) continue;
        setFieldBox(*field, *line);
        if (line->lines && line->lines->used > 0 && line->lines->entries) {
            if (!fillFromPieces(engine, *field, *line->lines)) break;
            field->type = kLineFieldType;
        }
        field = field->next;
    }
    return list;
}

BField* SP_BuildIdFields(PipelineContext* pipeline, char* scratch) {
    if (!pipeline || !pipeline->options || !scratch) return nullptr;
    if (cancelledNow(pipeline->options)) return nullptr;
    return FLD_BuildFromResults(pipeline->fid, scratch);
}

int SP_ConvertFieldCodes(CodeTableSet* tables, BField* list, char* scratch, int scratchSize, int firstOnly) {
    if (!tables || !scratch || scratchSize < 1) return 0;
    const EngineContext* engine = tables->context;
    const int kind = engine && engine->options ? engine->options->chineseCode : 0;
    if (kind == 0) return 1;
    for (BField* field = list; field; field = field->next) {
        if (field->text) {
            const size_t length = std::min<size_t>(std::strlen(field->text), static_cast<size_t>(scratchSize - 1));
            std::memcpy(scratch, field->text, length);
            scratch[length] = '\0';
            TextString output{static_cast<uint16_t>(scratchSize), static_cast<uint16_t>(length), field->lineTag, scratch, nullptr};
            TextString input{static_cast<uint16_t>(length + 1), static_cast<uint16_t>(length), field->lineTag, field->text, nullptr};
            tables->language = field->lineTag;
            if (field->lineDetail) tables->hints = {field->lineDetail, length};
            const int converted = CODEC_Init(tables, &output, &input, kind);
            tables->hints = {};
            if (!converted) break;
            FLD_SetText(scratch, field);
        }
        if (firstOnly) break;
    }
    return 1;
}

int SP_StoreCardRegion(BField** list, const TMastImage* image, PipelineContext* pipeline) {
    if (!list || !*list || !image || !pipeline || !pipeline->fid) return 0;
    std::memcpy((*list)->cardRegion, pipeline->fid->region, sizeof pipeline->fid->region);
    return 1;
}

int SP_MapFieldRects(PipelineContext* pipeline, BField* list) {
    if (!pipeline || !pipeline->options) return 1;
    PipelineContext& p = *pipeline;
    const uint8_t docKind = p.options->docKind;
    int angle = std::max(p.log.entries[0], 0);
    if (p.ocr) {
        switch (p.ocr->rotationChoice) {
            case 2: angle += 180; break;
            case 3: angle += 90; break;
            case 4: angle += 270; break;
            default: break;
        }
    }
    angle %= 360;
    int dx = 0, dy = 0;
    if (docKind == kDocBusinessCard && p.image) {
        const int16_t* m = p.image->cropMargins;
        switch (angle) {
            case 0: dx = m[0], dy = m[1]; break;
            case 90: dx = m[3], dy = m[0]; break;
            case 180: dx = m[2], dy = m[3]; break;
            case 270: dx = m[1], dy = m[2]; break;
            default: break;
        }
    }
    for (BField* field = list; field; field = field->next) {
        std::memcpy(field->workRect, field->rect, sizeof field->rect);
        // An identity card's picture is handed back in the geometry of the recognised page
        // (cut, scaled and turned like it), so its boxes stand as they were found; mapping
        // them back through the turns would place them beside the card.
        if (docKind == kDocBusinessCard) SP_MapRectBack(pipeline, field->rect);
        field->rect[0] = static_cast<int16_t>(field->rect[0] + dx);
        field->rect[2] = static_cast<int16_t>(field->rect[2] + dx);
        field->rect[1] = static_cast<int16_t>(field->rect[1] + dy);
        field->rect[3] = static_cast<int16_t>(field->rect[3] + dy);
    }
    return 1;
}

int SP_MapResultRects(PipelineContext* pipeline) {
    if (!pipeline || !pipeline->fidResults) return 0;
    FidResults& results = *pipeline->fidResults;
    for (FidCandidate& candidate : results.candidates)
        for (int i = 0; i < candidate.entryCount; ++i) {
            FidResultEntry* entries = i < kEmbeddedEntries ? candidate.embedded : candidate.extra;
            const int at = i < kEmbeddedEntries ? i : i - kEmbeddedEntries;
            if (!entries) break;
            std::memcpy(entries[at].workBox, entries[at].box, sizeof entries[at].box);
            SP_MapRectBack(pipeline, entries[at].box);
        }
    return 1;
}

}  // namespace qx
