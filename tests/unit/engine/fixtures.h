// Fixtures of the engine tests: a scratch folder, files written into it, and data
// packages built byte by byte, so that every header field is the one the test wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace enginetest {

// A fresh scratch folder of the engine tests.
class ScratchDir : public qxtest::ScratchDir {
public:
    ScratchDir() : qxtest::ScratchDir("engine") {}
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void putU16(std::string& out, uint32_t value) {
    out += static_cast<char>(value >> 8 & 0xff);
    out += static_cast<char>(value & 0xff);
}

inline void putU32(std::string& out, uint32_t value) {
    putU16(out, value >> 16);
    putU16(out, value & 0xffff);
}

inline void setU32(std::string& bytes, size_t at, uint32_t value) {
    std::string field;
    putU32(field, value);
    bytes.replace(at, 4, field);
}

struct PackageMember {
    std::string name;
    std::string data;
    bool longHeader = false;  // 40-byte record header, marked by a non-zero byte at +31
};

// A package: "ZW", two zero bytes, 8 unread bytes, the big-endian directory size, the
// directory entries {u16 length, 4 bytes, name, 0}, then the member records
// {u32 length, name, 0 ... up to the 32- or 40-byte header end, data}, each padded to
// a multiple of 4 bytes.
inline std::string buildPackage(const std::vector<std::string>& listed, const std::vector<PackageMember>& members) {
    std::string directory;
    for (const std::string& name : listed) {
        putU16(directory, static_cast<uint32_t>(6 + name.size() + 1));
        directory += std::string(4, '\0') + name + '\0';
    }
    std::string package = "ZW";
    package += std::string(10, '\0');
    putU32(package, static_cast<uint32_t>(directory.size()));
    package += directory;
    for (const PackageMember& member : members) {
        const size_t header = member.longHeader ? 40 : 32;
        std::string record;
        putU32(record, static_cast<uint32_t>(header + member.data.size()));
        record += member.name;
        record.resize(header, '\0');
        if (member.longHeader) record[31] = 1;
        record += member.data;
        record.resize((record.size() + 3) / 4 * 4, '\0');
        package += record;
    }
    return package;
}

// Offset of the first member record of a package built above.
inline size_t firstMemberOffset(const std::string& package) {
    return 16 + (static_cast<unsigned char>(package[14]) << 8 | static_cast<unsigned char>(package[15]));
}

}  // namespace enginetest
