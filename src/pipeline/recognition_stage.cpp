// The recognition stage. Every line of the line table is cut out of the page, freed of
// its slant and skew, trimmed to its ink and handed to block recognition. With automatic
// turning the stage tries the page as it stands, then turned, and asks after each trial
// whether it now reads right.
#include "pipeline/recognition_stage.h"

#include <algorithm>
#include <iterator>

#include "base/log.h"
#include "base/memory.h"
#include "block/script_languages.h"
#include "block/block_driver.h"
#include "block/block_object.h"
#include "block/italic.h"
#include "block/line_context.h"
#include "image/line_table.h"
#include "block/node_recognition.h"
#include "block/label_keywords.h"
#include "block/node_side.h"
#include "engine/options.h"
#include "g2b/components.h"
#include "g2b/skew_line.h"
#include "image/image_crop.h"
#include "image/image_record.h"
#include "image/image_rotate.h"
#include "image/block_tree.h"
#include "layout/line_split.h"
#include "pipeline/layout_stage.h"
#include "pipeline/page_stages.h"
#include "pipeline/pipeline.h"
#include "pipeline/pipeline_context.h"
#include "engine/progress.h"
#include "pipeline/stage_links.h"
#include "pipeline/transform_log.h"

namespace qx {

namespace {

// The order the trials are tried in: as the page stands, turned by 180, by 270, by 180
// again (a quarter from the start), and a last one chosen by the orientation votes.
constexpr int16_t kTrialOrder[kTrialCount] = {kRerunAsItStands, kRerunTurn180, kRerunTurn270, kRerunTurn180,
                                              kRerunRedoAll};
constexpr int kLastTrial = 4;
// The last trial turns the page, which the trials before it left a quarter turn on
// (270 degrees), to the orientation step the scores voted for: step 0 (as it came) is a
// quarter on, step 1 (180) three quarters, step 2 (90) a half, and step 3 is where the
// page stands. No vote at all counts as step 0.
constexpr int kNoVotedCase = -1;
constexpr int kCaseOfVotedStep[] = {kRerunTurn90, kRerunTurn270, kRerunTurn180, kNoVotedCase};


// Progress of the line loop: the first two trials share about half the bar between their
// lines; later trials move a little per line.
constexpr int kFirstTrialsShare = -50;
constexpr int kLaterTrialStep = -3;
constexpr int kFirstLaterTrial = 2;

// A line that is not vertical is widened by this much on the right.
constexpr int kLineWidening = 8;
// Trimming: the rows from either end until more than this many ink pixels were passed,
// then this margin back.
constexpr int kTrimInk = 10;
constexpr int kTrimMargin = 3;

// Orientation run value that lets the line loop read lines in one mode only.
constexpr uint16_t kSingleModeRun = 2;

bool cancelledNow(PipelineContext& p) {
    SP_ReportProgress(p.options, kProgressPoll);
    return isCancelled(*p.options);
}

int rowInk(const TMastImage& image, int y) {
    int ink = 0;
    if (IMG_IsPacked(&image)) {
        for (int x = 0; x < image.width; ++x) ink += IMG_PackedPixel(image, x, y) ? 1 : 0;
    } else {
        const unsigned char* row = image.rows[y];
        for (int x = 0; x < image.width; ++x) ink += row[x] ? 1 : 0;
    }
    return ink;
}

// The rows between the first and the last ten ink pixels, three rows of margin added.
ImageRect trimmedRows(const TMastImage& image) {
    const int height = image.height;
    int top = 0, bottom = height - 1;
    for (int y = 0, total = 0; y < height; ++y) {
        total += rowInk(image, y);
        if (total > kTrimInk) {
            top = std::max(y - kTrimMargin, 0);
            break;
        }
    }
    for (int y = height - 1, total = 0; y > 0; --y) {
        total += rowInk(image, y);
        if (total > kTrimInk) {
            bottom = std::min(y + kTrimMargin, height - 1);
            break;
        }
    }
    return {0, static_cast<int16_t>(top), static_cast<int16_t>(image.width - 1), static_cast<int16_t>(bottom)};
}

// Deskews the line image and trims it to its ink rows. The node keeps the box the cut
// gave it: a levelled line is re-centred in a raster of another height, so rows taken off
// the node's box would no longer be the rows trimmed off the image (they cut the foot of
// the line), and the block cut clips the box to the image anyway. False without memory.
bool straightenLine(TMastImage*& line) {
    SKW_DeskewLine(line, {0, 0, static_cast<int16_t>(line->width - 1), static_cast<int16_t>(line->height - 1)});
    const ImageRect rows = trimmedRows(*line);
    TMastImage* trimmed = IMG_Crop(line, &rows);
    if (!trimmed) return false;
    IMG_Free(&line);
    line = trimmed;
    return true;
}

void widenLine(LytBlock& line, const TMastImage& page) {
    if (line.vertical) return;
    const int right = std::min(line.x + line.w - 1 + kLineWidening, page.width - 2);
    line.w = static_cast<uint16_t>(std::max(right - line.x + 1, static_cast<int>(line.w)));
}

int pieceCountOf(const LytBlock& line) { return line.lines ? line.lines->used : 0; }

// Turns the working image, its components when asked, and the kept block image; false
// when the page could not be turned.
bool turnPage(PipelineContext& p, int angle, bool withComponents) {
    if (!IMG_Rotate(p.image, angle, 1)) return false;
    if (withComponents && p.comps) {
        const int width = p.options->docKind == kDocBusinessCard ? p.image->width : IMG_RowBytes(p.image);
        SEG_RotateComponents180(p.comps, width, p.image->height);
    }
    SP_LogRotation(&p.log, angle);
    if (p.ocr->keptBlockImage) IMG_Rotate(p.ocr->keptBlockImage, angle, 1);
    return true;
}

// Resets and turns what the case asks for; false when a turn failed or case 4 has no
// components to keep.
bool prepareRerun(PipelineContext& p, int rerunCase) {
    switch (rerunCase) {
        case kRerunRedoAll:
            SP_ResetStageResults(&p, 0);
            return true;
        case kRerunTurn180:
            SP_ResetStageResults(&p, kKeepComponents | kKeepLines | kKeepBinaryCopy);
            return turnPage(p, 180, true);
        case kRerunTurn270:
            SP_ResetStageResults(&p, 0);
            return turnPage(p, 270, false);
        case kRerunTurn90:
            SP_ResetStageResults(&p, kKeepBinaryCopy);
            return turnPage(p, 90, false);
        case kRerunKeepComponents:
            p.ocr->reRecognise = 1;
            SP_ResetStageResults(&p, kKeepComponents | kKeepBinaryCopy);
            return p.comps != nullptr;
        case kRerunKeepBinaryCopy:
            SP_ResetStageResults(&p, kKeepBinaryCopy);
            return true;
        default:
            return true;
    }
}

// The orientation score keeps its votes as the steps that scored best: the keyword step,
// then the keyword-ratio step, then the dictionary step; the first that is set decides.
int votedStep(const LrcContext& ocr) {
    for (const uint8_t step : {ocr.keywordStep, ocr.bestRatioStep, ocr.bestDictStep})
        if (step != 0) return step;
    return 0;
}

int caseOfTrial(const LrcContext& ocr, int trial) {
    if (trial < kLastTrial) return ocr.trials[trial];
    const int step = votedStep(ocr);
    return step < static_cast<int>(std::size(kCaseOfVotedStep)) ? kCaseOfVotedStep[step] : kNoVotedCase;
}

// Cyrillic text is never tried upside down.
bool asksForTreeTest(const OcrOptions& options) {
    return options.language != kCyrillicLanguage && (options.sampleLines || options.docKind == kDocIdCard);
}

// What one pass of the line loop keeps between lines.
struct LineLoop {
    PipelineContext& p;
    LrcContext& ocr;
    const int count;
    const int stride;
    const int progressStep;
    int result = 0;
    bool cancelled = false;

    LineLoop(PipelineContext& pipeline, int lineStep)
        : p(pipeline),
          ocr(*pipeline.ocr),
          count(static_cast<int>(pipeline.lineCount)),
          stride(pipeline.options->sampleLines ? std::max(count / 4, 1) : 1),
          progressStep(lineStep) {}

    enum class Next { Go, Leave, Restart, Done, Stopped };

    Next recogniseLine(int i);
    int run();
};

// Reads line i; what the loop does next.
LineLoop::Next LineLoop::recogniseLine(int i) {
    LytBlock& line = *p.lines[i];
    OcrOptions& options = *p.options;
    if (cancelledNow(p)) {
        cancelled = true;
        return Next::Leave;
    }
    if (line.w == 0 || line.h == 0) return Next::Go;
    const int shortWide = SEG_IsShortWideBlock(p.image, &line) ? 1 : 0;
    widenLine(line, *p.image);
    TMastImage* image = nullptr;
    DeItalic(p.image, &image, &line, p.options, 0, shortWide);
    if (!image) return Next::Leave;
    if (!straightenLine(image)) {
        IMG_Free(&image);
        return Next::Leave;
    }
    // Block recognition cuts its blocks out of the context's input image, which for the
    // time of the line is the line image.
    ocr.lineImage = image;
    ocr.line = &line;
    ocr.inputImage = image;
    ocr.inputNode = &line;
    if (!NODE_EnsureSide(&line)) {
        IMG_Free(&image);
        ocr.lineImage = nullptr;
        ocr.inputImage = p.image;
        ocr.inputNode = p.tree;
        return Next::Leave;
    }
    if (image->width >= 1 && image->height >= 1) result = BlockRecog(&ocr, &line, image, 1);
    ocr.pieceCount = static_cast<int16_t>(pieceCountOf(line));
    IMG_Free(&image);
    ocr.lineImage = nullptr;
    ocr.inputImage = p.image;
    ocr.inputNode = p.tree;
    if (options.stopMark == kStopAfterRecognition) return Next::Stopped;
    if (isCancelled(options)) {
        cancelled = true;
        return Next::Leave;
    }
    BLK_RestoreBox(&line);
    if (result != 1) return Next::Go;
    NODE_Dump(&ocr, &line);
    if (options.restartOnMark) options.orientationRun = kSingleModeRun;
    if (p.trial < kFirstLaterTrial && !SP_ReportProgress(p.options, progressStep)) {
        cancelled = true;
        return Next::Leave;
    }
    if (i != 0 && options.restartOnMark && line.recognised) return Next::Restart;
    return Next::Go;
}

int LineLoop::run() {
    // Each restart clears the marks before a newly marked line, so there can be no more
    // restarts than lines.
    int restartsLeft = count;
    for (int i = ocr.resumeIndex; i < count; i += stride) {
        LytBlock* line = p.lines[i];
        if (line && !line->recognised) {
            const Next next = recogniseLine(i);
            if (next == Next::Leave) return result;
            if (next == Next::Stopped) return kRunStopped;
            if (next == Next::Restart && restartsLeft-- > 0) {
                for (int j = 0; j < i; ++j) p.lines[j]->recognised = 0;
                ocr.resumeIndex = 0;
                i = -stride;
                continue;
            }
        }
        ocr.resumeIndex = static_cast<int16_t>(i + 1);
        if (p.options->sampleLines && line && line->lines) return 1;
    }
    return 1;
}

}  // namespace

void SP_ResetOcrCtx(LrcContext* context) {
    if (!context) return;
    std::copy(std::begin(kTrialOrder), std::end(kTrialOrder), context->trials);
    context->trialIndex = 0;
    context->resumeIndex = 0;
    std::fill(std::begin(context->orientationVotes), std::end(context->orientationVotes), 0);
    // The scores behind the votes belong to this page: a best score kept from the last
    // page would outbid this page's own steps.
    context->keywordStep = 0;
    context->bestRatio = 0;
    context->bestRatioStep = 0;
    context->bestDictCount = 0;
    context->bestDictStep = 0;
}

int SP_OCR_Perform(PipelineContext* pipeline) {
    if (!pipeline || !pipeline->ocr || !pipeline->options) return 0;
    PipelineContext& p = *pipeline;
    SP_ResetOcrCtx(p.ocr);
    int result;
    if (p.options->autoFlip != 1) {
        p.trial = 0;
        result = SP_RecognizeLines(pipeline, 0);
    } else {
        p.trial = 1;
        result = SP_DecideRotation(pipeline, 1);
    }
    if (p.options->stopMark == kStopAfterRecognition) return kRunStopped;
    SEG_FreeComponents(p.comps);
    p.comps = nullptr;
    forgetComponents(p);
    if (cancelledNow(p)) return kRunCancelled;
    if (result != 1) return 0;
    if (p.angle >= 1) SP_LogRotation(&p.log, static_cast<int>(p.angle));
    return 1;
}

int SP_DecideRotation(PipelineContext* pipeline, int tryRotations) {
    if (!pipeline || !pipeline->ocr || !pipeline->options) return 0;
    PipelineContext& p = *pipeline;
    LrcContext& ocr = *p.ocr;
    if (!(p.options->stepFlags & kStepTryRotations) || !tryRotations) {
        ENG_SetInputImage(&ocr, p.image, p.tree);
        p.trial = 1;
        return SP_RerunAfterRotate(pipeline, kRerunAsItStands) > 0 ? 1 : 0;
    }
    for (int t = ocr.trialIndex; t <= kLastTrial; ++t) {
        p.trial = static_cast<uint8_t>(t + 1);
        if (t == 0) {
            ENG_SetInputImage(&ocr, p.image, p.tree);
            // Only an accepted turned reading says the page is upside down; -1 means no
            // line was fit to probe, which says nothing about the page.
            if (asksForTreeTest(*p.options) &&
                NODE_RecognizeTree(&ocr, p.lines, static_cast<int>(p.lineCount), p.image) == 1)
                ocr.trials[0] = kRerunTurn180;
        }
        const int rerunCase = caseOfTrial(ocr, t);
        if (rerunCase >= 0) {
            const int result = SP_RerunAfterRotate(pipeline, rerunCase);
            if (result == 0) {
                ocr.trialIndex = static_cast<int16_t>(t + 1);
                return 0;
            }
            if (result != kRerunStagesFailed) {
                if (cancelledNow(p)) return kRunCancelled;
                p.options->orientationRun = 0;
                if (t < kLastTrial) {
                    if (NODE_ScoreOrientation(&ocr, t)) {
                        LOG_Printf("not need to rotate image to recognize.\r\n");
                        ocr.trialIndex = static_cast<int16_t>(t + 1);
                        return 1;
                    }
                    LOG_Printf("need to rotate image to recognize.\r\n");
                }
            }
        }
        ocr.trialIndex = static_cast<int16_t>(t + 1);
    }
    return 1;
}

int SP_RerunAfterRotate(PipelineContext* pipeline, int rerunCase) {
    if (!pipeline || !pipeline->ocr || !pipeline->options) return 0;
    PipelineContext& p = *pipeline;
    if (rerunCase == kRerunAsItStands) return SP_RecognizeLines(pipeline, 0);
    if (!prepareRerun(p, rerunCase)) return 0;
    if (!p.comps) {
        if (!SP_PRE_Perform(pipeline)) return kRerunStagesFailed;
        if (cancelledNow(p)) return kRunCancelled;
    }
    if (!SP_LYT_Perform(pipeline)) return kRerunStagesFailed;
    if (cancelledNow(p)) return kRunCancelled;
    if (p.options->stopMark != kStopAfterRecognition) p.ocr->lastLineMark = 0;
    return SP_RecognizeLines(pipeline, rerunCase == kRerunKeepComponents ? 1 : 0);
}

int SP_RecognizeLines(PipelineContext* pipeline, int keep) {
    if (!pipeline || !pipeline->ocr || !pipeline->options || !pipeline->image) return 0;
    PipelineContext& p = *pipeline;
    LrcContext& ocr = *p.ocr;
    ENG_SetInputImage(&ocr, p.image, p.tree);
    ocr.savedLineImage = ocr.lineImage;
    ocr.savedLine = ocr.line;
    ocr.pageHeight = static_cast<uint32_t>(p.image->height);
    ocr.pageWidth = static_cast<uint32_t>(p.image->width);
    const auto restoreLine = [&] {
        ocr.lineImage = ocr.savedLineImage;
        ocr.line = ocr.savedLine;
    };
    if (!p.lines || p.lineCount == 0) {
        restoreLine();
        return 0;
    }
    const int lineStep = p.trial < kFirstLaterTrial ? kFirstTrialsShare / static_cast<int>(p.lineCount) : kLaterTrialStep;
    if (!keep) ocr.lineMode = p.options->orientationRun == kSingleModeRun ? 0 : 1;
    if (!ocr.charBox) ocr.charBox = MEM_New<CharBoxRecord>();
    if (!ocr.charBox) {
        restoreLine();
        return 0;
    }

    LineLoop loop(p, lineStep);
    const int result = loop.run();
    restoreLine();
    MEM_FreeAndNull(ocr.charBox);
    if (result == kRunStopped) return kRunStopped;
    if (loop.cancelled || isCancelled(*p.options)) return kRunCancelled;
    if (p.trial >= kFirstLaterTrial) SP_ReportProgress(p.options, lineStep);
    ocr.resumeIndex = 0;
    return result;
}

}  // namespace qx
