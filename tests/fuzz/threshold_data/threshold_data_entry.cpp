// The threshold-file loader, and the conversion the recognisers read its sets through.
#include <string>

#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "ocr/threshold_data.h"

namespace qxfuzz {

int fuzzThresholdData(const uint8_t* data, size_t size) {
    const std::string path = writeInput("thresholds.bin", data, size);
    Context context;
    qx::ThresholdRecord* record = qx::BIN_LoadThreshold(path.c_str(), context.get());
    if (record) {
        qx::BIN_ConvertThresholds(*record);
        qx::BIN_ReleaseThreshold(&record);
    }
    return 0;
}

}  // namespace qxfuzz
