// A zeroed handle block with its engine context as a start leaves it before any data
// file is read: the options, the four path strings and the data folder. Everything the
// context holds is released with it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "base/memory.h"
#include "config/data_package.h"
#include "config/profile.h"
#include "engine/engine_records.h"
#include "engine/options.h"
#include "qxbcr.h"

namespace qxtest {

class ContextBlock {
public:
    // dataDir ends in "/"; a longer one than a path string holds is cut.
    ContextBlock(const std::string& dataDir, int language) {
        context_ = qx::ENG_InitContext(&handle()->context);
        paths_ = static_cast<char*>(qx::MEM_Alloc(4 * kPathLength));
        context_->configPath = paths_;
        context_->dataDir = paths_ + kPathLength;
        context_->imageFile = paths_ + 2 * kPathLength;
        context_->packageName = paths_ + 3 * kPathLength;
        std::strncpy(context_->dataDir, dataDir.c_str(), kPathLength - 1);
        context_->options = qx::CFG_CreateOptions();
        context_->options->language = static_cast<uint16_t>(language);
    }
    ~ContextBlock() {
        qx::PRF_DropCache(context_->profileCache);
        qx::PKG_CloseAll(context_);
        qx::CFG_FreeOptions(&context_->options);
        qx::MEM_Free(paths_);
    }
    ContextBlock(const ContextBlock&) = delete;
    ContextBlock& operator=(const ContextBlock&) = delete;

    EngineContext* context() const { return context_; }
    EngineHandle* handle() { return reinterpret_cast<EngineHandle*>(block_); }

private:
    alignas(EngineHandle) unsigned char block_[QX_HANDLE_BLOCK_SIZE] = {};
    EngineContext* context_;
    char* paths_;
};

}  // namespace qxtest
