// The cache of profile text that an engine context keeps, so that the profile reader
// can read many keys from one load of a settings file.
#pragma once

#include <cstdint>

namespace qx {

// The cached text of the last profile an engine read. It lives inside the zero-filled
// handle block, so it holds only plain values; all zero means empty.
struct ProfileCache {
    char* path;         // the path the text was loaded from, compared whole: keyed by
                        // the file-name part alone, a bare name read after a path with a
                        // folder would be given the other folder's file
    char* text;         // zero-terminated, zero-filled behind its end
    uint32_t borrowed;  // non-zero: the text belongs to someone else and is not freed here
    uint32_t length;    // characters of text
    uint32_t capacity;  // size of the text buffer
};

}  // namespace qx
