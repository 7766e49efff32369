// Exports for the host's diagnosis: the last recorded error and the clock table.
#include "api/guard.h"
#include "base/clocks.h"
#include "base/errors.h"
#include "engine/engine_records.h"
#include "qxbcr.h"

using namespace qx;

namespace {

// Bytes of the caller's buffer cleared before the table is printed into it.
constexpr int kClearedBytes = 4;

}  // namespace

QX_API int QX_GetLastErr(QX_HANDLE handle, char* buffer, int size) {
    return guarded(static_cast<int>(kErrUndefined), [&] {
        return static_cast<int>(ERR_GetLastError(contextOf(handle), 0, buffer, size));
    });
}

QX_API int QX_PrintClockSet(char* out, int size) {
    return guarded(0, [&] {
        for (int i = 0; out && i < kClearedBytes && i < size; ++i) out[i] = '\0';
        CLK_PrintSet(CLK_DefaultSet(), nullptr, out, size);
        return 1;
    });
}
