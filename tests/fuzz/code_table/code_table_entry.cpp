// The code-table loader, and a conversion through the table it loads.
#include <cstring>
#include <string>

#include "codes/code_convert.h"
#include "fuzz_entries.h"
#include "fuzz_support.h"

namespace qxfuzz {

int fuzzCodeTable(const uint8_t* data, size_t size) {
    const std::string path = writeInput("codes.tab", data, size);
    Context context;
    qx::CodeTable* table = nullptr;
    if (qx::CODEC_LoadTable(path.c_str(), &table, 2, context.get())) {
        // Two-byte codes across the lead-byte range, a single byte and the terminator.
        char text[] = "\xB0\xA1\xD6\xD0\xA1\xA1\xFE\xFEZ\x81\x40";
        const uint8_t hints[] = {0, 1, 2, 3, 4, 5};
        qx::CODEC_ConvertByTable(*table, text, hints);
        qx::CODEC_FreeTable(&table);
    }
    return 0;
}

}  // namespace qxfuzz
