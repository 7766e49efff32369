// Exports that set and read an engine's options: numbered switches, named options and
// the progress callback.
#include "api/guard.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "pipeline/pipeline_context.h"
#include "qxbcr.h"

using namespace qx;

namespace {

// The options behind a handle, or null when the start did not get as far as them.
OcrOptions* optionsOf(QX_HANDLE handle) {
    EngineContext* context = contextOf(handle);
    return context ? context->options : nullptr;
}

// A handle without options gives the refusal value; otherwise setSwitch decides about the number
// and value. This has no exception barrier of its own, so exports call it inside guarded.
int setOf(QX_HANDLE handle, int number, int value) {
    OcrOptions* options = optionsOf(handle);
    return options ? setSwitch(*options, number, value) : kSwitchRefused;
}

}  // namespace

namespace qx {

int setOrientationSwitch(QX_HANDLE handle, int value) { return setOf(handle, kSwitchOrientation, value); }

int setDocKindSwitch(QX_HANDLE handle, int value) { return setOf(handle, kSwitchDocKind, value); }

// Writes to the options reached through the pipeline, whereas setOf writes to those reached
// through the context. It therefore needs a started pipeline and refuses when any link is null.
int setPipelineAutoFlip(QX_HANDLE handle, int value) {
    const EngineRecord* engine = engineOf(handle);
    if (!engine || !engine->pipeline || !engine->pipeline->options) return kSwitchRefused;
    return setSwitch(*engine->pipeline->options, kSwitchAutoFlip, value);
}

}  // namespace qx

QX_API int QX_SetSwitch(QX_HANDLE handle, int number, int value) {
    return guarded(kSwitchRefused, [&] { return setOf(handle, number, value); });
}

QX_API int QX_GetSwitch(QX_HANDLE handle, int number) {
    return guarded(kSwitchUnreadable, [&] {
        const OcrOptions* options = optionsOf(handle);
        // A missing options record gives the same value as an exception, kSwitchUnreadable, rather
        // than a number that could pass for a setting.
        return options ? getSwitch(*options, number) : kSwitchUnreadable;
    });
}

QX_API int QX_SetOption(QX_HANDLE handle, const char* name, const char* value) {
    return guarded(0, [&] {
        EngineContext* context = contextOf(handle);
        // Named options receive the whole context, not just its options record, and the options
        // pointer is not tested here.
        return context ? setNamedOption(*context, name, value) : 0;
    });
}

QX_API int QX_SetProgressFunc(QX_HANDLE handle, QX_ProgressFunc callback) {
    return guarded(0, [&] {
        const EngineRecord* engine = engineOf(handle);
        OcrOptions* options = optionsOf(handle);
        // The pipeline must exist even though the callback is stored in the context's options, so
        // a callback can be set only after the engine has got that far.
        if (!engine || !engine->pipeline || !options) return 0;
        // A null callback is not refused; it replaces the one set before.
        options->progress = callback;
        return 1;
    });
}

// The named setters go through QX_SetSwitch, so they share its exception barrier and its refusal
// value and differ only in the switch number.
QX_API int QX_SetImageCaptureType(QX_HANDLE handle, int value) {
    return QX_SetSwitch(handle, kSwitchCaptureType, value);
}
QX_API int QX_SetAutoFlip(QX_HANDLE handle, int value) { return QX_SetSwitch(handle, kSwitchAutoFlip, value); }
QX_API int QX_SetNamecardFace(QX_HANDLE handle, int value) {
    return QX_SetSwitch(handle, kSwitchNamecardFace, value);
}
QX_API int QX_SetManualProcess(QX_HANDLE handle, int value) {
    return QX_SetSwitch(handle, kSwitchManualProcess, value);
}
QX_API int QX_SetChineseCode(QX_HANDLE handle, int value) {
    return QX_SetSwitch(handle, kSwitchChineseCode, value);
}
QX_API int QX_SetLetterCase(QX_HANDLE handle, int value) { return QX_SetSwitch(handle, kSwitchLetterCase, value); }
QX_API int QX_SetMultiStep(QX_HANDLE handle, int value) { return QX_SetSwitch(handle, kSwitchMultiStep, value); }
