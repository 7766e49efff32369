// Lengths, copies, appends and duplicates of zero-terminated strings.
#include "base/memory.h"
#include "base/strings.h"

namespace qx {

int STR_Len(const char* text) {
    if (!text) return 0;
    int n = 0;
    while (text[n]) ++n;
    return n;
}

int STR_LenN(const char* text, int n) {
    if (!text) return 0;
    int length = 0;
    while (length < n && text[length]) ++length;
    return length;
}

int STR_Copy(char* dst, const char* src) {
    if (!dst) return 0;
    if (!src) {
        dst[0] = '\0';
        return 0;
    }
    if (dst == src) return STR_Len(src);
    // Forward, byte by byte: a tail copied onto the front of its own buffer stays intact.
    int n = 0;
    while ((dst[n] = src[n]) != '\0') ++n;
    return n;
}

int STR_CopyN(char* dst, const char* src, int n) {
    if (!dst) return 0;
    int copied = 0;
    if (src)
        while (copied < n && src[copied]) {
            dst[copied] = src[copied];
            ++copied;
        }
    dst[copied] = '\0';
    return copied;
}

int STR_CopyCounted(char* dst, int* limit, const char* src) {
    if (!dst || !limit) return 0;
    *limit = STR_CopyN(dst, src, *limit);
    return *limit;
}

int STR_Cat(char* dst, const char* src) {
    if (!dst || !src) return 0;
    return STR_Copy(dst + STR_Len(dst), src);
}

int STR_CatN(char* dst, const char* src, int n) {
    if (!dst || !src) return 0;
    return STR_CopyN(dst + STR_Len(dst), src, n);
}

char* STR_Dup(const char* text) {
    const int length = STR_Len(text);
    if (length == 0) return nullptr;
    auto* copy = MEM_New<char>(length + 1L);
    if (copy) STR_Copy(copy, text);
    return copy;
}

int STR_CopyChar(char* target, const char* source) { return STR_CopyN(target, source, 3); }

int STR_CopyBytesZ(char* target, const char* source, int n) {
    if (!target) return 0;
    if (!source) {
        target[0] = '\0';
        return 0;
    }
    if (n == 0) return STR_Copy(target, source);
    if (n < 0) n = 0;
    for (int i = 0; i < n; ++i) target[i] = source[i];
    target[n] = '\0';
    return n;
}

}  // namespace qx
