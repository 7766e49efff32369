// Reading a picture of one text line the way the engine reads a layout node: binarised
// by the engine, handed to block recognition as one node over the whole picture.
#pragma once

#include <string>

#include "common/char_reader.h"
#include "qxbcr.h"

namespace qxtools {

// The recognised text of the picture's line in the engine's code (GBK), the texts of
// several block lines joined by a space; empty when nothing was read. The picture is
// binarised in place.
std::string readTextLine(StartedEngine& engine, TMastImage& picture);

}  // namespace qxtools
