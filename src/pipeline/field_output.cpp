// The field list of the last request as the host reads it.
#include "pipeline/field_output.h"

#include "engine/engine_records.h"
#include "engine/options.h"
#include "fid/field_records.h"
#include "pipeline/pipeline_context.h"
#include "pipeline/stage_links.h"
#include "results/field_printers.h"
#include "results/json_printer.h"
#include "results/print_lines.h"

namespace qx {

namespace {

// The pipeline and options of a started engine, or nulls.
struct StartedEngine {
    PipelineContext* pipeline = nullptr;
    OcrOptions* options = nullptr;
    explicit operator bool() const { return pipeline && options; }
};

StartedEngine startedEngine(QX_HANDLE handle) {
    EngineRecord* engine = engineOf(handle);
    if (!engine || !engine->pipeline || !engine->context || !engine->context->options) return {};
    return {engine->pipeline, engine->context->options};
}

// A list the identification built for printing takes the place of the one given.
const BField* listToPrint(const StartedEngine& engine, const BField* given) {
    return engine.pipeline->fidFields ? engine.pipeline->fidFields : given;
}

void emptyOut(char* out, int size) {
    if (out && size > 0) out[0] = '\0';
}

// Document kinds without a layout of their own: every text on a line of its own.
void printTextsOnly(const BField* list, char* out, int size) {
    emptyOut(out, size);
    int end = 0;
    for (const BField* field = list; field; field = field->next) {
        if (!field->text) continue;
        PRT_Append(field->text, out, size, &end, field->rect);
        PRT_Append("\r\n", out, size, &end, nullptr);
    }
}

}  // namespace

int printFieldText(QX_HANDLE handle, const BField* given, char* out, int size) {
    const StartedEngine engine = startedEngine(handle);
    if (!engine) return 0;
    const BField* list = listToPrint(engine, given);
    if (!list) return 0;
    switch (engine.options->docKind) {
        case kDocIdCard: PRT_IdCardText(engine.options->fieldKeys, list, out, size); break;
        case kDocBusinessCard: PRT_CardFields(nullptr, list, out, size); break;
        default: printTextsOnly(list, out, size); break;
    }
    PRT_Append("\r\n", out, size, nullptr, nullptr);
    return 1;
}

// Identity cards print their selected fields under their keys; other document kinds
// have no keys, so every text goes under an empty one.
int printFieldJson(QX_HANDLE handle, const BField* given, char* out, int size) {
    const StartedEngine engine = startedEngine(handle);
    if (!engine) return 0;
    const BField* list = listToPrint(engine, given);
    if (!list) return 0;
    const FieldKeySlot* slots = engine.options->docKind == kDocIdCard ? engine.options->fieldKeys : nullptr;
    // One byte stays free for the opening brace.
    PRT_IdCardJson(slots, list, out, size - 1, engine.options->language);
    finishJsonDocument(out, size);
    return 1;
}

int printOcrInfo(QX_HANDLE handle, char* out, int size) {
    const StartedEngine engine = startedEngine(handle);
    if (!engine) return 0;
    return PRT_OcrInfo(lastRecognisedLine(*engine.pipeline), out, size);
}

void printFieldDetail(QX_HANDLE handle, const BField* list) {
    const StartedEngine engine = startedEngine(handle);
    if (engine) PRT_FieldDetail(engine.options->fieldKeys, list);
}

}  // namespace qx
