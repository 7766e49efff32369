// How the recogniser's loaders get their files: through the package layer, which serves
// a member of an open data package or else the loose file, with zero bytes after the
// data so that text scans stop there.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

struct EngineContext;

namespace qx {

struct DataFile {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    std::span<const uint8_t> bytes() const { return {data, size}; }
};

// The file's bytes; empty (data null) when neither a package nor the disk has it, after
// recording error 21 ("read file") with the path.
DataFile loadDataFile(const char* path, EngineContext* context);
// Hands the bytes back to the package layer and nulls the pointer.
void releaseDataFile(uint8_t*& data, EngineContext* context);
// True when the magic follows fewer than maxBlanks leading blanks or tabs.
bool hasMagicAfterBlanks(std::span<const uint8_t> bytes, std::string_view magic, size_t maxBlanks);
// The number of leading blanks and tabs, and so where the magic starts.
size_t leadingBlankCount(std::span<const uint8_t> bytes);

}  // namespace qx
