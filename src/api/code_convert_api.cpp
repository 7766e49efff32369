// The text conversion export.
#include "api/guard.h"
#include "codes/code_convert.h"
#include "engine/engine_records.h"

using namespace qx;

// Converts the caller's text with code tables held on the engine record; a missing engine, text or
// table set gives 0.
int QX_CodeConvert(QX_HANDLE handle, char* text, int kind) {
    return guarded(0, [&] {
        EngineRecord* engine = engineOf(handle);
        if (!engine || !text) return 0;
        // Tables are built on first use and kept; after a failed build the pointer is still null,
        // so the next call tries again.
        if (!engine->codeTables) engine->codeTables = CODEC_CreateSet(engine->context);
        if (!engine->codeTables) return 0;
        return CODEC_ConvertText(*engine->codeTables, text, kind);
    });
}
