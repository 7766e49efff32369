// Error codes and the per-engine record of the first error of a request.
#pragma once

#include <cstdint>

struct EngineContext;

namespace qx {

// The engine's error codes; QX_GetLastErr turns them into text.
enum ErrorCode : uint32_t {
    kErrNone = 1,
    kErrNoMemory = 2,
    kErrUndefined = 3,
    kErrMemoryAlloc = 4,
    kErrLockMemory = 5,
    kErrUnlockMemory = 6,
    kErrVirtualMemory = 7,
    kErrNoFile = 20,
    kErrReadFile = 21,
    kErrWriteFile = 22,
    kErrImageModule = 30,
    kErrBlurredImage = 31,
    kErrImageProcess = 32,
    kErrOcrModule = 40,
    kErrOcrInit = 41,
    kErrOcrSegment = 42,
    kErrTpmInit = 43,
    kErrRecognition = 44,
    kErrGetResult = 45,
    kErrLayoutModule = 50,
    kErrLayoutInit = 51,
    kErrPreModule = 60,
    kErrPreInit = 61,
    kErrG2bModule = 70,
    kErrFidModule = 80,
    kErrFidInit = 81,
};

constexpr int kErrorDetailLength = 100;

// The error record kept in the storage that follows the engine context.
struct ErrorBlock {
    int16_t reserved;
    int16_t slot;                          // current record index; always 0
    uint32_t code;                         // 0 when nothing is recorded
    char detail[kErrorDetailLength + 1];   // file name or tag of the failed step
};

// How the error functions find the error record of a context. Base services cannot see
// the engine context, so the engine layer, which owns it, fills this in when it sets a
// context up; until then, as for a context without error storage, nothing is recorded.
using ErrorBlockLookup = ErrorBlock* (*)(EngineContext* context);
void ERR_SetBlockLookup(ErrorBlockLookup lookup);

// Logs one line and records the error; 1 when recorded.
int ERR_Report(EngineContext* context, uint32_t code, const char* detail, int overwrite,
               const char* sourceFile, int line);
// Records the error without logging; code 2 is never replaced and 4 only by 2.
int ERR_Record(EngineContext* context, uint32_t code, const char* detail, int overwrite);
// Clears the record; 0 without a context or error block.
int ERR_Reset(EngineContext* context);
// The recorded code (3 without an error block), and its readable line in buffer.
uint32_t ERR_GetLastError(EngineContext* context, int unused, char* buffer, int size);
// The message of a code, or null when the code has none.
const char* ERR_Message(uint32_t code);

}  // namespace qx
