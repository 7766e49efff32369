// The host's image loader (BMP, JPEG, PNG told apart by their first bytes) on a file.
#include <string>

#include "fuzz_entries.h"
#include "fuzz_support.h"

namespace qxfuzz {

int fuzzImageFile(const uint8_t* data, size_t size) {
    const std::string path = writeInput("image", data, size);
    TMastImage* image = QX_LoadImageFile(path.c_str());
    if (image) QX_freeImage(nullptr, &image);
    return 0;
}

}  // namespace qxfuzz
