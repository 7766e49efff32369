// Routines beside the request that nothing reaches; see the header.
#include "pipeline/request_extras.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "card/perspective_warp.h"
#include "card/quad_finder.h"
#include "codes/code_convert.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "fid/field_records.h"
#include "fid/ocr_id_check.h"
#include "image/image_rotate.h"
#include "image/image_scale.h"
#include "pipeline/engine_start.h"
#include "pipeline/pipeline_context.h"
#include "pipeline/request.h"
#include "pipeline/transform_log.h"

namespace qx {

namespace {

constexpr int kResultTextCapacity = 2032;
// Sines of the logged deskew are counted in ten-thousandths.
constexpr int kSkewScale = 10000;

// The share of the field height a frame adds on every side, per recognition mode.
struct FrameMargin {
    int mode;
    int numerator;
    int denominator;
};
constexpr FrameMargin kFrameMargins[] = {{1, 1, 2}, {2, 1, 4}, {3, 1, 3}};

// Pictures up to this longer side are too small for the quadrilateral finder.
constexpr int kLeastQuadSide = 300;

// Outlines the card with the quadrilateral finder and warps it upright; true when the
// finder outlined one (the result is then the warp's). A failed search has already cut
// the picture to the extent of what it found.
bool straightenCard(TMastImage& image, int& result) {
    const bool large = std::max<int>(image.width, image.height) > kLeastQuadSide;
    if (!large || image.flags == QX_IMAGE_PACKED) return false;
    CardQuadResult quad{};
    if (CRD_FindCardQuad(&image, &quad) != 1) return false;
    result = CRD_GetPerspectiveImg(&image, &quad);
    return true;
}

int16_t clampCoordinate(long value) { return static_cast<int16_t>(std::clamp<long>(value, 0, INT16_MAX)); }

}  // namespace

BField* SP_FieldsFromLastLines(PipelineContext* pipeline) {
    if (!pipeline) return nullptr;
    BField* list = SP_FieldsFromLines(pipeline->engine, pipeline->lines, static_cast<int>(pipeline->lineCount));
    if (!list) return nullptr;
    std::vector<char> scratch(kResultTextCapacity);
    SP_ConvertFieldCodes(pipeline->codeTables, list, scratch.data(), kResultTextCapacity, 0);
    SP_MapFieldRects(pipeline, list);
    return list;
}

bool SP_FieldFrame(const PipelineContext& pipeline, const int16_t rect[4], int mode, int16_t frame[4]) {
    const FrameMargin* margin = nullptr;
    for (const FrameMargin& m : kFrameMargins)
        if (m.mode == mode) margin = &m;
    if (!margin) return false;
    const long width = rect[2] - rect[0] + 1;
    const long height = rect[3] - rect[1] + 1;
    const long grow = height * margin->numerator / margin->denominator;
    // A skewed page moves the far end of a wide field up or down by width x sine.
    const long slope = std::labs(width * pipeline.log.skew / kSkewScale);
    frame[0] = clampCoordinate(rect[0] - grow);
    frame[1] = clampCoordinate(rect[1] - grow - slope);
    frame[2] = clampCoordinate(rect[2] + grow);
    frame[3] = clampCoordinate(rect[3] + grow + slope);
    return true;
}

BField* SP_InsertField(BField* a, BField* b, int after) { return FLD_InsertRecord(a, b, after); }

int SP_CheckResultById(const BField* list, const TMastImage* image, uint16_t box[4], int* kind) {
    if (!image) return 0;
    const int16_t size[2] = {image->width, image->height};
    return IDC_CheckResultById(list, size, box, kind);
}

int SP_ConvertWithEngine(QX_HANDLE* handle, const char* dataDir, const char* configFile, char* text, int kind) {
    if (!handle || !text) return 0;
    if (!engineOf(*handle) && SP_StartEngine(handle, dataDir, configFile, 1, kDocIdCard, 1) != 1) return 0;
    EngineRecord* engine = engineOf(*handle);
    if (!engine) return 0;
    if (!engine->codeTables) engine->codeTables = CODEC_CreateSet(engine->context);
    return engine->codeTables ? CODEC_ConvertText(*engine->codeTables, text, kind) : 0;
}

int SP_CardQuadStep(QX_HANDLE handle, TMastImage* image) {
    EngineRecord* engine = engineOf(handle);
    PipelineContext* pipeline = engine ? engine->pipeline : nullptr;
    if (!pipeline || !image || !image->rows) return 0;
    int result = 0;
    if (!straightenCard(*image, result) && pipeline->options &&
        (pipeline->options->stepFlags & kStepCropToContent))
        SP_CropToContent(pipeline, image, (pipeline->options->stepFlags & kStepCropUnlogged) ? 0 : 1);
    const TransformLog& log = pipeline->log;
    if (log.percent) IMG_ScalePercent(image, static_cast<int>(log.percent));
    const int turn = rotationOfLog(log);
    if (turn != 0) IMG_Rotate(image, turn, 1);
    return result;
}

}  // namespace qx
