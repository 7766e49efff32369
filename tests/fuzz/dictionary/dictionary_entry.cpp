// The dictionary loader, for both language filters.
#include <string>

#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "ocr/dictionary.h"

namespace qxfuzz {

int fuzzDictionary(const uint8_t* data, size_t size) {
    const std::string path = writeInput("words.dic", data, size);
    Context context;
    // The file is written once and loaded afresh for each filter; each record is released before
    // the next load, so the passes share only the context.
    for (int language : {1, 2}) {
        qx::DictionaryRecord* record = qx::BIN_LoadDic(path.c_str(), language, context.get());
        if (record) qx::BIN_ReleaseDic(&record);
    }
    return 0;
}

}  // namespace qxfuzz
