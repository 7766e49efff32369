// The configuration file's common reading: the redirect to another configuration file,
// the language prefix of resource names and the paths of configured data files.
#include "config/config_file.h"

#include <iterator>

#include "base/log.h"

namespace qx {
namespace {

// Two-letter prefixes of the language codes 1 to 9; an empty entry empties the name.
constexpr const char* kLanguagePrefixes[] = {"EN", "CH", "EU", "RS", "", "JP", "CE", "KR", "TR"};
constexpr int kLanguageCodeMax = 17;

bool hasDirectoryPart(std::string_view value) { return value.find_first_of("/\\") != std::string_view::npos; }

}  // namespace

int CFG_SetLanguagePrefix(char* name, int language) {
    if (!name || language < 1 || language > kLanguageCodeMax) return 1;
    const char* prefix = language <= static_cast<int>(std::size(kLanguagePrefixes)) ? kLanguagePrefixes[language - 1] : "";
    if (!prefix[0]) {
        if (name[0]) name[1] = 0;
        name[0] = 0;
        return 1;
    }
    for (int i = 0; i < 2 && name[i]; ++i) name[i] = prefix[i];
    return 1;
}

std::string CFG_ResolveDataPath(std::string_view value, const char* dataDir) {
    std::string path = hasDirectoryPart(value) || !dataDir ? std::string(value) : std::string(dataDir) + std::string(value);
    // A path cut to fit would name another file.
    if (path.size() >= static_cast<size_t>(kPathLength)) path.clear();
    return path;
}

void CFG_ReviseConfigPath(EngineContext* context) {
    if (!context || !context->configPath) return;
    const ConfigReader config(*context);
    const std::string redirect = config.text(kResourceSection, "OCRCFG", "", kPathLength);
    if (redirect.empty()) return;
    std::string revised = redirect;
    if (!hasDirectoryPart(redirect)) {
        const std::string_view current(context->configPath);
        const size_t separator = current.find_last_of("/\\");
        revised = separator == std::string_view::npos ? redirect : std::string(current.substr(0, separator + 1)) + redirect;
    }
    if (revised.size() >= static_cast<size_t>(kPathLength)) return;
    STR_Copy(context->configPath, revised.c_str());
    LOG_Printf("\r\nCFG file : %s, REVISED\r\n", context->configPath);
}

}  // namespace qx
