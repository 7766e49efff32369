// Exports of the profile reader and writer.
#include "api/guard.h"
#include "config/profile.h"
#include "qxbcr.h"

using namespace qx;

// Reads and writes profile settings by section, key and path. An exception gives the caller's
// default for the integer read and 0 for both string calls. Only QX_GetProfileString takes an
// engine context from the caller; the others pass null.
QX_API int QX_GetProfileInt(const char* section, const char* key, int defaultValue, const char* path) {
    return guarded(defaultValue, [&] { return PRF_GetProfileInt(section, key, defaultValue, path, nullptr); });
}

QX_API int QX_GetProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                               int outSize, const char* path, EngineContext* context) {
    return guarded(0, [&] {
        return PRF_GetProfileString(section, key, defaultValue, out, outSize, path, context);
    });
}

QX_API int QX_WriteProfileString(const char* section, const char* key, const char* value, const char* path) {
    return guarded(0, [&] { return PRF_WriteProfileString(section, key, value, path, nullptr); });
}
