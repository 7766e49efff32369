// The profile reader on a configuration file: a text value, a number and a missing key.
#include <string>

#include "fuzz_entries.h"
#include "fuzz_support.h"

namespace qxfuzz {

int fuzzProfile(const uint8_t* data, size_t size) {
    const std::string path = writeInput("profile.cfg", data, size);
    Context context;
    char value[256];
    qx::PRF_GetProfileString("OCR Resource", "THR_DAT", "", value, sizeof value, path.c_str(), context.get());
    qx::PRF_GetProfileString("Resource CH", "CH_C01", "none", value, 8, path.c_str(), context.get());
    qx::PRF_GetProfileInt("OCR Switches", "OcrDefine", 3, path.c_str(), context.get());
    qx::PRF_GetProfileString("No Section", "", "", value, sizeof value, path.c_str(), context.get());
    return 0;
}

}  // namespace qxfuzz
