#include "gbk.h"

#include <iconv.h>
#include <sys/stat.h>

#include <stdexcept>
#include <vector>

namespace qxtest {

namespace {

std::string convert(const char* to, const char* from, std::string_view input) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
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

}  // namespace qxtest
