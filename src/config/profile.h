// The profile reader and writer: settings files of "[section]" headers and
// "key = value" lines. With an engine context, the text of the last file read stays
// cached there, so that many keys are read from one load.
#pragma once

#include <cstdint>

#include "engine/profile_cache.h"

struct EngineContext;

namespace qx {

// Reads a value into out (at most outSize - 1 characters and a terminator). Returns the
// value's length, also when it was cut to fit; when the key is missing or empty, the
// number of default characters copied. Without a context nothing is cached.
int PRF_GetProfileString(const char* section, const char* key, const char* defaultValue,
                         char* out, int outSize, const char* path, EngineContext* context);

// The number at the start of a value; the default when the key is missing or empty.
int PRF_GetProfileInt(const char* section, const char* key, int defaultValue, const char* path,
                      EngineContext* context);

// Sets or replaces a key; an empty or null value removes the key, an empty key the whole
// section. Rewrites the whole file; 1 on success, 0 when section or key is null, memory
// runs out or the file cannot be written.
int PRF_WriteProfileString(const char* section, const char* key, const char* value,
                           const char* path, EngineContext* context);

// Writes the number as decimal text; returns the number.
int PRF_WriteProfileInt(const char* section, const char* key, int number, const char* path,
                        EngineContext* context);

// Frees the cached text (unless borrowed) and empties the cache.
void PRF_DropCache(ProfileCache& cache);

// Append one line, ending in CR LF, to a file: a number, a number between a prefix
// and a suffix, or a text. 1 when the line was written.
int appendNumberLine(const char* path, int number);
int appendLabelledNumberLine(const char* path, const char* prefix, int number, const char* suffix);
int appendTextLine(const char* path, const char* text);

}  // namespace qx
