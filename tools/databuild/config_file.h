// The configuration file of the data folder, naming every file the builder writes.
#pragma once

#include <string>

namespace qxdata {

// The configuration text for a data folder with `chainFiles` Chinese pattern files and,
// when `punctuation` is set, the punctuation file.
std::string configText(int chainFiles, bool punctuation);

}  // namespace qxdata
