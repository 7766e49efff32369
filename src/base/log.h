// The engine's log: one printf-style function that writes to standard output.
#pragma once

namespace qx {

// Formats into a 1024-byte buffer (at most 1023 characters kept) and prints it; 1.
int LOG_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace qx
