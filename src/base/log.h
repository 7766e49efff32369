// The engine's log: one printf-style function. Lines go to standard output unless the
// program that links the engine points them elsewhere. Failures to open a file the
// caller named have always been reported on standard error; they take the error
// channel of the same log, which a host can point elsewhere as well.
#pragma once

namespace qx {

// Receives each formatted log text.
using LogSink = void (*)(const char* text);

// Formats into a 1024-byte buffer (at most 1023 characters kept) and hands it to the
// sink; 1.
int LOG_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same formatting, handed to the error sink (standard error unless changed); 1.
int LOG_ErrorPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Sends the log to sink from now on; null restores standard output. Process-wide.
void LOG_SetSink(LogSink sink);
// Sends the error channel to sink from now on; null restores standard error.
void LOG_SetErrorSink(LogSink sink);
// A sink that drops every line.
void LOG_Discard(const char* text);
// A sink that writes to standard error.
void LOG_ToStandardError(const char* text);

}  // namespace qx
