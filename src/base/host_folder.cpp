// The folder of the host program: bare data-file names are looked up next to the
// executable that loaded the library, whatever the working folder is.
#include <unistd.h>

#include "base/files.h"
#include "base/strings.h"

namespace qx {

namespace {

// The executable's path is taken only when it fits this many bytes with its terminator.
constexpr int kExecutablePathBytes = 256;

}  // namespace

bool hostProgramFolder(char* out, int outSize) {
    if (!out || outSize < 1) return false;
    out[0] = '\0';
    char path[kExecutablePathBytes];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof path)) return false;
    path[length] = '\0';
    const char* lastSeparator = STR_RChr(path, '/');
    if (!lastSeparator) return false;
    const int folderLength = static_cast<int>(lastSeparator - path) + 1;
    if (folderLength >= outSize) return false;
    STR_CopyN(out, path, folderLength);
    return true;
}

}  // namespace qx
