// The small entries that complete the interface: the version text, the language packs a
// data folder holds, and the one call that reads an identity-card file from start to
// close and returns its fields as JSON.
#pragma once

#include "qxbcr.h"

namespace qx {

// Bytes of the JSON text the one call returns, terminator included.
constexpr int kOneCallJsonBytes = 2048;

// Results of the one call besides 1 and what the start or the request return.
constexpr int kOneCallNoStart = -1;
constexpr int kOneCallNoMemoryOrFile = -2;

// "QXBCR V2.4.2dv", followed by "." and the module tags when the buffer's first
// character is "1" on entry; at most size - 1 characters and a terminator. 1.
int versionString(char* buffer, int size);
// 1, plus 2, 4 and 8 for the Chinese, European and Russian language lists found in the
// directory (through the engine's packages or on disk). 1, 0 for a null flags address.
int languageSupport(QX_HANDLE handle, const char* directory, int* flags);
// Starts an engine (recogniser kind 2), recognises the image file and writes the fields
// as JSON into out (kOneCallJsonBytes bytes, zero-terminated); with the paths, saves the
// picture and the card region as JPEG. 1, kOneCallNoStart, kOneCallNoMemoryOrFile, or
// the start's or the request's result.
int readIdentityFile(const char* dataDir, const char* configFile, const char* imageFile, char* out,
                     const char* imageJpeg, const char* cardJpeg);

}  // namespace qx
