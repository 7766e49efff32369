// Routines beside the request that nothing reaches; see the header.
#include "pipeline/request_extras.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "codes/code_convert.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "fid/field_records.h"
#include "fid/ocr_id_check.h"
#include "pipeline/engine_start.h"
#include "pipeline/pipeline_context.h"
#include "pipeline/request.h"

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

}  // namespace qx
