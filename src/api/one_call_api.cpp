// The version, language-support, string-copy and one-call exports.
#include "api/guard.h"
#include "base/strings.h"
#include "pipeline/one_call.h"
#include "qxbcr.h"

using namespace qx;

// Passes version text, language support, string copying and the one-call reading of an image file
// on to their routines, with guarded turning an exception into each export's failure value.
QX_API int QX_GetVersionString(char* buffer, int size) {
    return guarded(0, [&] { return versionString(buffer, size); });
}

QX_API int QX_GetLanSupport(QX_HANDLE handle, const char* directory, int* flags) {
    return guarded(0, [&] { return languageSupport(handle, directory, flags); });
}

QX_API char* QX_STD_strdup(const char* text) {
    return guarded<char*>(nullptr, [&] { return STR_Dup(text); });
}

QX_API int IdentityDllMain(const char* dataDir, const char* configFile, const char* imageFile, char* out,
                           const char* imageJpeg, const char* cardJpeg, int) {
    // An exception gives kOneCallNoMemoryOrFile here instead of 0. The last int parameter is
    // unnamed and unused.
    return guarded(kOneCallNoMemoryOrFile,
                   [&] { return readIdentityFile(dataDir, configFile, imageFile, out, imageJpeg, cardJpeg); });
}
