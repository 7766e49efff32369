/*
 * Converts test texts between GBK and UTF-8 through one iconv helper, and finds sample photographs
 * on disk. A conversion that fails throws std::runtime_error. Absent samples are no error: they
 * give an empty string or list, which a test can check to skip itself.
 */
#include "gbk.h"

#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace qxtest {

namespace {

std::string convert(const char* to, const char* from, std::string_view input) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    // Four output bytes per input byte leave room in both directions, so one iconv call is enough:
    // a two-byte GBK character becomes three bytes in UTF-8. The extra 16 keep the buffer
    // non-empty for empty input.
    std::vector<char> out(input.size() * 4 + 16);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) throw std::runtime_error("iconv");
    return std::string(out.data(), outPtr);
}

}  // namespace

std::string gbk(std::u8string_view utf8) {
    return convert("GBK", "UTF-8", std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

std::string utf8FromGbk(std::string_view gbkText) { return convert("UTF-8", "GBK", gbkText); }

std::string sharedDir() {
    const std::string dir = QX_SHARED_DIR;
    struct stat info {};
    return stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? dir : std::string();
}

std::vector<std::string> samplePhotos(size_t count) {
    std::vector<std::string> files;
    const std::string folder = sharedDir().empty() ? std::string() : sharedDir() + "/cards/photo";
    std::error_code error;
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".jpg") files.push_back(entry.path().string());
    // Directory order is unspecified, so sorting before the cut makes repeated runs take the same
    // files.
    std::sort(files.begin(), files.end());
    if (files.size() > count) files.resize(count);
    return files;
}

}  // namespace qxtest
