// Records the first error of a request in the engine context and renders it as text.
#include "frame/base/errors.h"

#include <cstdio>
#include <cstring>

#include "frame/base/log.h"
#include "frame/engine_records.h"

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

// Null for a null context as well as for a context without an error block, so callers need one
// test for both.
ErrorBlock* blockOf(EngineContext* context) { return context ? context->errors : nullptr; }

// A recorded "No memory" is the root cause of whatever follows, and "memory alloc"
// gives way only to it.
bool mayReplace(uint32_t recorded, uint32_t incoming) {
    if (recorded == kErrNoMemory) return false;
    if (recorded == kErrMemoryAlloc) return incoming == kErrNoMemory;
    return true;
}

// Copies at most limit characters and then the terminator, so out needs limit + 1 bytes; a null
// text yields an empty string.
void copyBounded(char* out, const char* text, size_t limit) {
    size_t n = 0;
    if (text)
        while (n < limit && text[n]) {
            out[n] = text[n];
            ++n;
        }
    out[n] = '\0';
}

}  // namespace

// An unlisted code gives null, while code 0 gives an empty string, so callers must test for null
// before using the result.
const char* ERR_Message(uint32_t code) {
    for (const ErrorText& entry : kErrorTexts)
        if (entry.code == code) return entry.message;
    return nullptr;
}

// Code 0 marks an empty block. Without overwrite the first error stays; with it, mayReplace still
// decides, so a recorded kErrNoMemory survives until ERR_Reset. Returns 1 only when the error was
// stored.
int ERR_Record(EngineContext* context, uint32_t code, const char* detail, int overwrite) {
    ErrorBlock* block = blockOf(context);
    if (!block) return 0;
    if (!overwrite && block->code != 0) return 0;
    if (block->code != 0 && !mayReplace(block->code, code)) return 0;
    block->code = code;
    copyBounded(block->detail, detail, kErrorDetailLength);
    return 1;
}

// The log line is written even when ERR_Record then refuses the error. A source file takes
// precedence over detail in the log, but detail is still passed on to be recorded.
int ERR_Report(EngineContext* context, uint32_t code, const char* detail, int overwrite,
               const char* sourceFile, int line) {
    if (sourceFile)
        LOG_Printf("Error : %u at line %d of %s\n", code, line, sourceFile);
    else if (detail)
        LOG_Printf("Error : %u, %s\n", code, detail);
    else
        LOG_Printf("Error : %u\n", code);
    return ERR_Record(context, code, detail, overwrite);
}

// Clears the block without asking mayReplace, so the next ERR_Record is accepted whatever was
// stored before.
int ERR_Reset(EngineContext* context) {
    ErrorBlock* block = blockOf(context);
    if (!block) return 0;
    block->slot = 0;
    block->code = 0;
    block->detail[0] = '\0';
    return 1;
}

// Returns the code even when there is no buffer to fill; text that does not fit is cut and stays
// terminated. With size 9 and code 7, the head takes 5 characters, the message gets 9 - 1 - 5 = 3,
// and the detail is skipped because 8 is not below 9 - 5.
uint32_t ERR_GetLastError(EngineContext* context, int, char* buffer, int size) {
    if (buffer && size > 0) buffer[0] = '\0';
    ErrorBlock* block = blockOf(context);
    if (!block) return kErrUndefined;
    if (!buffer || size <= 0) return block->code;

    constexpr int kCodeWidth = 5;  // "%3d, "
    char head[16];
    std::snprintf(head, sizeof head, "%3u, ", block->code);
    copyBounded(buffer, head, static_cast<size_t>(size - 1));
    if (const char* message = ERR_Message(block->code); message && size > kCodeWidth) {
        const size_t used = std::strlen(buffer);
        copyBounded(buffer + used, message, static_cast<size_t>(size) - 1 - used);
    }
    if (block->detail[0] && static_cast<int>(std::strlen(buffer)) < size - kCodeWidth) {
        const size_t used = std::strlen(buffer);
        const size_t room = static_cast<size_t>(size) - 1 - used;
        // Room for the two characters of "; ", the longest detail and the terminator.
        char tail[kErrorDetailLength + 3];
        std::snprintf(tail, sizeof tail, "; %s", block->detail);
        copyBounded(buffer + used, tail, room);
    }
    return block->code;
}

}  // namespace qx
