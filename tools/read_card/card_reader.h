// Reading card pictures the way a host does: start an engine, hand it each picture,
// print the field list it returns as JSON (or as text) in UTF-8.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace qxtools {

enum class CardOutput { Json, Text };

// Reads each file and writes one document per picture to out; a file that cannot be
// read or recognised gets a message on standard error. The number of such files, or
// -1 when the engine does not start.
int readCardFiles(const std::string& dataDir, const std::vector<std::string>& files, CardOutput output,
                  std::FILE* out);

// GBK text in UTF-8; a byte sequence GBK does not hold becomes "?".
std::string utf8OfText(const std::string& gbk);

}  // namespace qxtools
