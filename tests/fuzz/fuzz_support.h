// What the fuzz entry points share: a zeroed handle block with its context (options,
// path strings, the data folder), and one scratch file per process that each input is
// written to, for the readers that take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "../support/context_block.h"

namespace qxfuzz {

// A scratch folder of this process, made on first use and removed at exit.
class ScratchFolder {
public:
    ScratchFolder() : path_(std::filesystem::temp_directory_path() / ("qxbcr-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(path_);
        dir_ = path_.string() + "/";
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& dir() const { return dir_; }

private:
    std::filesystem::path path_;
    std::string dir_;
};

inline const std::string& scratchDir() {
    static const ScratchFolder folder;
    return folder.dir();
}

// Writes the input to the scratch file of that name and returns its path.
inline std::string writeInput(const char* name, const uint8_t* data, size_t size) {
    const std::string path = scratchDir() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return path;
}

// A context as an engine start leaves it before any data file is read, on the scratch
// folder; everything it holds is released with it.
class Context : public qxtest::ContextBlock {
public:
    Context() : ContextBlock(scratchDir(), 2) {}
    EngineContext* get() { return context(); }
};

}  // namespace qxfuzz
