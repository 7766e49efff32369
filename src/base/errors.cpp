// Records the first error of a request in the engine context and renders it as text.
#include "base/errors.h"

#include "base/log.h"
#include "base/strings.h"

namespace qx {

namespace {

struct ErrorText {
    uint32_t code;
    const char* message;
};

constexpr ErrorText kErrorTexts[] = {
    {0, ""},
    {kErrNone, "No Error"},
    {kErrNoMemory, "No memory"},
    {kErrUndefined, "Non-defined"},
    {kErrMemoryAlloc, "memory alloc"},
    {kErrLockMemory, "lock memory"},
    {kErrUnlockMemory, "unlock memory"},
    {kErrVirtualMemory, "virtual memory"},
    {kErrNoFile, "No File"},
    {kErrReadFile, "read file"},
    {kErrWriteFile, "write file"},
    {kErrImageModule, "image module"},
    {kErrBlurredImage, "Blurred image"},
    {kErrImageProcess, "image process"},
    {kErrOcrModule, "OCR module"},
    {kErrOcrInit, "OCR init"},
    {kErrOcrSegment, "OCR segment"},
    {kErrTpmInit, "TPM init"},
    {kErrRecognition, "Recognition"},
    {kErrGetResult, "Get result"},
    {kErrLayoutModule, "LYT module"},
    {kErrLayoutInit, "LYT init"},
    {kErrPreModule, "PRE module"},
    {kErrPreInit, "PRE init"},
    {kErrG2bModule, "G2B module"},
    {kErrFidModule, "FID module"},
    {kErrFidInit, "FID init"},
};

ErrorBlockLookup errorBlockLookup = nullptr;

ErrorBlock* blockOf(EngineContext* context) { return context && errorBlockLookup ? errorBlockLookup(context) : nullptr; }

// A recorded "No memory" is the root cause of whatever follows, and "memory alloc"
// gives way only to it.
bool mayReplace(uint32_t recorded, uint32_t incoming) {
    if (recorded == kErrNoMemory) return false;
    if (recorded == kErrMemoryAlloc) return incoming == kErrNoMemory;
    return true;
}

}  // namespace

void ERR_SetBlockLookup(ErrorBlockLookup lookup) { errorBlockLookup = lookup; }

const char* ERR_Message(uint32_t code) {
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == code) return entry.message;
    return nullptr;
}

int ERR_Record(EngineContext* context, uint32_t code, const char* detail, int overwrite) {
    ErrorBlock* block = blockOf(context);
    if (!block) return 0;
    if (!overwrite && block->code != 0) return 0;
    if (block->code != 0 && !mayReplace(block->code, code)) return 0;
    block->code = code;
    STR_CopyN(block->detail, detail, kErrorDetailLength);
    return 1;
}

int ERR_Report(EngineContext* context, uint32_t code, const char* detail, int overwrite,
               const char* sourceFile, int line) {
    const int shown = static_cast<int>(code);
    if (sourceFile)
        LOG_Printf("Error : %d at line %d of %s\n", shown, line, sourceFile);
    else if (detail)
        LOG_Printf("Error : %d, %s\n", shown, detail);
    else
        LOG_Printf("Error : %d\n", shown);
    return ERR_Record(context, code, detail, overwrite);
}

int ERR_Reset(EngineContext* context) {
    ErrorBlock* block = blockOf(context);
    if (!block) return 0;
    block->slot = 0;
    block->code = 0;
    block->detail[0] = '\0';
    return 1;
}

// The readable line is "%3d, " + message + "; " + detail, cut to the buffer: every
// piece is bounded by what is left of it, terminator included.
uint32_t ERR_GetLastError(EngineContext* context, int, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    ErrorBlock* block = blockOf(context);
    if (!block) return kErrUndefined;
    if (!buffer || size <= 0) return block->code;

    constexpr int kCodeWidth = 5;  // "%3d, " for codes below 1000
    char head[24];
    STR_Printf(head, "%3d, ", static_cast<int>(block->code));
    int used = STR_CopyN(buffer, head, size - 1);
    if (const char* message = ERR_Message(block->code); message && size > kCodeWidth)
        used += STR_CopyN(buffer + used, message, size - 1 - used);
    if (block->detail[0] && used < size - kCodeWidth) {
        used += STR_CopyN(buffer + used, "; ", size - 1 - used);
        STR_CopyN(buffer + used, block->detail, size - 1 - used);
    }
    return block->code;
}

}  // namespace qx
