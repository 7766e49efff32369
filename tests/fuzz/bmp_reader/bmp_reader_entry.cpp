// The BMP reader on a file in memory.
#include <span>

#include "fuzz_entries.h"
#include "image/bmp_file.h"

namespace qxfuzz {

int fuzzBmpReader(const uint8_t* data, size_t size) {
    TMastImage* image = qx::BMP_ReadMemory(std::span<const unsigned char>(data, size), nullptr);
    if (image) qx::IMG_Free(&image);
    return 0;
}

}  // namespace qxfuzz
