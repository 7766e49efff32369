// Reaching a started engine's stage records from the host's handle.
#include "pipeline/stage_access.h"

#include "block/line_context.h"
#include "engine/engine_records.h"
#include "pipeline/pipeline_context.h"

namespace qx {

OcrResources* recognitionResourcesOf(QX_HANDLE handle) {
    const EngineRecord* engine = engineOf(handle);
    if (!engine || !engine->pipeline || !engine->pipeline->ocr) return nullptr;
    return engine->pipeline->ocr->resources;
}

}  // namespace qx
