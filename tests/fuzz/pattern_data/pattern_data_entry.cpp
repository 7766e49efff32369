// The pattern-file loader, for both language filters.
#include <string>

#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "ocr/pattern_data.h"

namespace qxfuzz {

int fuzzPatternData(const uint8_t* data, size_t size) {
    const std::string path = writeInput("patterns.pat", data, size);
    Context context;
    for (int language : {1, 2}) {
        qx::PatternRecord* record = qx::BIN_LoadPattern(path.c_str(), language, context.get());
        // The release comes inside the loop, before the next pass overwrites the pointer, so no
        // more than one loaded record is held at a time.
        if (record) qx::BIN_ReleasePattern(&record);
    }
    return 0;
}

}  // namespace qxfuzz
