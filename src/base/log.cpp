// Log lines go through one bounded buffer to the sink; this file is the only place in
// the library that writes to a standard stream.
#include "base/log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace qx {

namespace {

constexpr int kLogBufferSize = 1024;

void toStandardOutput(const char* text) { std::fputs(text, stdout); }

void toStandardError(const char* text) { std::fputs(text, stderr); }

std::atomic<LogSink> currentSink{toStandardOutput};
std::atomic<LogSink> currentErrorSink{toStandardError};

void emit(LogSink sink, const char* format, va_list args) {
    if (!format) return;
    char buffer[kLogBufferSize];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    sink(buffer);
}

}  // namespace

int LOG_Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(currentSink.load(), format, args);
    va_end(args);
    return 1;
}

int LOG_ErrorPrintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(currentErrorSink.load(), format, args);
    va_end(args);
    return 1;
}

void LOG_SetSink(LogSink sink) { currentSink = sink ? sink : toStandardOutput; }

void LOG_SetErrorSink(LogSink sink) { currentErrorSink = sink ? sink : toStandardError; }

void LOG_Discard(const char*) {}

void LOG_ToStandardError(const char* text) { toStandardError(text); }

}  // namespace qx
