// The confusion-data loader.
#include <string>

#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "ocr/conf_data.h"

namespace qxfuzz {

int fuzzConfData(const uint8_t* data, size_t size) {
    const std::string path = writeInput("conf.dat", data, size);
    Context context;
    // Arbitrary bytes may be refused, which leaves a null record; a loaded one is freed here so
    // that runs do not pile up memory.
    qx::ConfRecord* record = qx::BIN_LoadConf(path.c_str(), context.get());
    if (record) qx::BIN_FreeConf(&record);
    return 0;
}

}  // namespace qxfuzz
