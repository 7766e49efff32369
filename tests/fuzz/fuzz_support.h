// What the fuzz entry points share: a zeroed handle block with its context (options,
// path strings, the data folder), and one scratch file per process that each input is
// written to, for the readers that take a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "base/memory.h"
#include "config/data_package.h"
#include "config/profile.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "qxbcr.h"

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
class Context {
public:
    Context() {
        context_ = qx::ENG_InitContext(&handle()->context);
        paths_ = static_cast<char*>(qx::MEM_Alloc(4 * kPathLength));
        context_->configPath = paths_;
        context_->dataDir = paths_ + kPathLength;
        context_->imageFile = paths_ + 2 * kPathLength;
        context_->packageName = paths_ + 3 * kPathLength;
        std::strncpy(context_->dataDir, scratchDir().c_str(), kPathLength - 1);
        context_->options = qx::CFG_CreateOptions();
        context_->options->language = 2;
    }
    ~Context() {
        qx::PRF_DropCache(context_->profileCache);
        qx::PKG_CloseAll(context_);
        qx::CFG_FreeOptions(&context_->options);
        qx::MEM_Free(paths_);
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    EngineContext* get() { return context_; }

private:
    EngineHandle* handle() { return reinterpret_cast<EngineHandle*>(block_); }

    alignas(EngineHandle) unsigned char block_[QX_HANDLE_BLOCK_SIZE] = {};
    EngineContext* context_;
    char* paths_;
};

}  // namespace qxfuzz
