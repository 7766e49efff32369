// Log lines go to standard output through one bounded buffer.
#include "base/log.h"

#include <cstdarg>
#include <cstdio>

namespace qx {

namespace {
constexpr int kLogBufferSize = 1024;
}

int LOG_Printf(const char* format, ...) {
    if (!format) return 1;
    char buffer[kLogBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::fputs(buffer, stdout);
    return 1;
}

}  // namespace qx
