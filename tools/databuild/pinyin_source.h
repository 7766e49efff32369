// The pinyin of each character from the Unicode Han database's readings file: the most
// customary reading, or, where that one is toneless, the most frequent toned reading.
#pragma once

#include <istream>
#include <map>
#include <string>

namespace qxdata {

struct PinyinReading {
    std::string spelling;  // small ASCII letters, "v" for u with diaeresis
    char tone = 0;         // '1' to '4', 0 when toneless
};

// Readings by code point from the lines of the readings file.
std::map<char32_t, PinyinReading> readUnihanReadings(std::istream& in);

// A reading written with tone marks ("liú") in letters and a tone digit.
PinyinReading parseMarkedPinyin(const std::string& marked);

}  // namespace qxdata
