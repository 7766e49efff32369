// The post-processing dictionary loaders. The first input byte picks the file the rest
// becomes (the English, European, central-European or Chinese succession file); the
// loaders of every language that reads it are run on it, the other files absent.
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "fuzz_entries.h"
#include "fuzz_support.h"
#include "postproc/dictionary_files.h"

namespace qxfuzz {
namespace {

struct FileLanguages {
    const char* file;
    std::initializer_list<uint16_t> languages;
};

const FileLanguages kFiles[] = {
    {qx::kEnglishDictionary, {0}},
    {qx::kEuropeanDictionary, {1, 10, 254}},
    {qx::kCentralDictionary, {11, 14, 255}},
    {qx::kChineseDictionary, {256}},
};

constexpr uint16_t kChinese = 256;

}  // namespace

int fuzzOppDictionary(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const FileLanguages& chosen = kFiles[data[0] % 4];
    for (const FileLanguages& other : kFiles) {
        std::error_code ignored;
        std::filesystem::remove(scratchDir() + other.file, ignored);
    }
    writeInput(chosen.file, data + 1, size - 1);
    Context context;
    for (uint16_t language : chosen.languages) {
        if (language == kChinese) {
            qx::OPP_FreeScnEntry(qx::OPP_LoadScnDictionary(language, scratchDir().c_str(), context.get()));
        } else {
            qx::OPP_FreeEntry(qx::OPP_LoadDictionary(language, scratchDir().c_str(), context.get()));
        }
    }
    return 0;
}

}  // namespace qxfuzz
