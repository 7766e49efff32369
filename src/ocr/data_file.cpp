// Loading the recogniser's data files through the package layer.
#include "ocr/data_file.h"

#include "base/byte_reader.h"
#include "base/errors.h"
#include "config/data_package.h"

namespace qx {

DataFile loadDataFile(const char* path, EngineContext* context) {
    DataFile file;
    if (path) file.data = PKG_LoadMember(path, &file.size, context);
    if (!file.data) {
        // Keeps bytes() an empty span whatever the failed load left in size; a null path ends here
        // too.
        file.size = 0;
        ERR_Report(context, kErrReadFile, path, 0, nullptr, 0);
    }
    return file;
}

// Takes the pointer by reference, so the caller's own copy is nulled and a second call does
// nothing.
void releaseDataFile(uint8_t*& data, EngineContext* context) {
    if (data) PKG_ReleaseData(data, context);
    data = nullptr;
}

size_t leadingBlankCount(std::span<const uint8_t> bytes) { return ByteReader(bytes).leadingBlanks(); }

bool hasMagicAfterBlanks(std::span<const uint8_t> bytes, std::string_view magic, size_t maxBlanks) {
    const ByteReader reader(bytes);
    const size_t blanks = reader.leadingBlanks();
    // The limit itself is excluded: with maxBlanks 24, a magic after 23 blanks passes and one
    // after 24 fails.
    return blanks < maxBlanks && reader.startsWith(blanks, magic);
}

}  // namespace qx
