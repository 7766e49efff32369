// Exports that start, restart and close an engine.
#include "api/guard.h"
#include "engine/engine_records.h"
#include "pipeline/engine_start.h"
#include "engine/options.h"
#include "pipeline/pipeline_context.h"
#include "qxbcr.h"

using namespace qx;

namespace {

// Starts, restarts and closes an engine through the caller's handle. Starting is repeatable: a
// handle whose engine already has a pipeline gives 1 at once, and the new directory, configuration
// and kind are ignored. The font type can be read by two routes, the context's options or the
// pipeline's, and both give 0 when a link on the way is null.
constexpr int kTimingOn = 1;

}  // namespace

namespace qx {

// The font type read through the engine context rather than the pipeline.
int fontTypeOfContext(QX_HANDLE handle) {
    const EngineContext* context = contextOf(handle);
    return context && context->options ? context->options->language : 0;
}

}  // namespace qx

QX_API int QX_GlobalInit(void) { return 0; }

QX_API int QX_StartBCR(QX_HANDLE* handle, const char* dataDir, const char* configFile, int kind, int) {
    return guarded(0, [&] {
        if (!handle) return 0;
        const EngineRecord* engine = engineOf(*handle);
        // An engine record without a pipeline does not count as started and goes on to
        // SP_StartEngine.
        if (engine && engine->pipeline) return 1;
        // An empty directory string is treated like a null one.
        const char* directory = dataDir && *dataDir ? dataDir : nullptr;
        return SP_StartEngine(handle, directory, configFile, kind, kDocIdCard, kTimingOn);
    });
}

QX_API int QX_CloseBCR(QX_HANDLE* handle) {
    // An exception while closing gives 1, not the 0 used by the other guarded exports here.
    return guarded(1, [&] { return SP_CloseEngine(handle); });
}

QX_API int QX_SetFontType(QX_HANDLE* handle, int kind) {
    return guarded(0, [&] { return restartWithFontType(handle, kind); });
}

QX_API int QX_GetFontType(QX_HANDLE handle) {
    return guarded(0, [&] {
        const EngineRecord* engine = engineOf(handle);
        if (!engine || !engine->pipeline || !engine->pipeline->options) return 0;
        return static_cast<int>(engine->pipeline->options->language);
    });
}
