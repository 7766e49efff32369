// The configuration file's common reading: the redirect key that names another
// configuration file, the two-letter language prefix of resource names, the paths that
// configured data-file values stand for, and the reads of one configuration file.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "base/strings.h"
#include "config/profile.h"
#include "engine/engine_records.h"

namespace qx {

// The section that names the recogniser's data files and the redirect key.
constexpr const char* kResourceSection = "OCR Resource";

// Follows the configuration's redirect key "OCRCFG" to another configuration file.
void CFG_ReviseConfigPath(EngineContext* context);
// Overwrites the first two characters of name with the language's prefix ("EN", "CH",
// ...), or empties it for languages without one; 1.
int CFG_SetLanguagePrefix(char* name, int language);
// The path a configured file value stands for: a bare file name is taken inside the data
// directory, a value with a directory part as it stands; empty when the result would
// not fit a 256-character path.
std::string CFG_ResolveDataPath(std::string_view value, const char* dataDir);

constexpr int kConfigNameBuffer = 64;

// A name of the configuration with its language prefix: a key, or the section
// "Resource XX" whose word after "Resource " takes it.
class PrefixedName {
public:
    PrefixedName(const char* name, int language) {
        STR_CopyN(text_, name, kConfigNameBuffer - 1);
        CFG_SetLanguagePrefix(text_, language);
    }
    static PrefixedName section(const char* word, int language) {
        PrefixedName name("", 0);
        constexpr std::string_view kResource = "Resource ";
        STR_Copy(name.text_, kResource.data());
        STR_CopyN(name.text_ + kResource.size(), word, 2);
        CFG_SetLanguagePrefix(name.text_ + kResource.size(), language);
        return name;
    }
    const char* c_str() const { return text_; }

private:
    char text_[kConfigNameBuffer] = {};
};

// The reads of one configuration file.
class ConfigReader {
public:
    explicit ConfigReader(EngineContext& context) : context_(context), path_(context.configPath) {}

    int integer(const char* section, const char* key, int defaultValue) const {
        return PRF_GetProfileInt(section, key, defaultValue, path_, &context_);
    }
    std::string text(const char* section, const char* key, const char* defaultValue, int size = kPathLength) const {
        std::string value(size, '\0');
        const int length = PRF_GetProfileString(section, key, defaultValue, value.data(), size, path_, &context_);
        value.resize(std::min(length, size - 1));
        return value;
    }
    // A data file named in the configuration, as a path inside the data directory.
    std::string file(const char* section, const char* key, const char* defaultValue) const {
        const std::string value = text(section, key, defaultValue);
        return value.empty() ? value : CFG_ResolveDataPath(value, context_.dataDir);
    }
    // Whether the profile reader could load the configuration at all.
    bool readable() const {
        const ProfileCache& cache = context_.profileCache;
        return cache.text && cache.path && path_ && STR_Cmp(cache.path, path_) == 0;
    }

private:
    EngineContext& context_;
    const char* path_;
};

}  // namespace qx
