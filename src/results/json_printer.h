// The JSON rendering of an identity-card field list: one member per field, keyed by the
// field's key, in the card's print order. The text keeps the engine's code (GBK, or what
// a chosen conversion made of it); only what JSON requires is escaped.
#pragma once

#include <string>
#include <string_view>

#include "engine/engine_records.h"
#include "engine/options.h"
#include "qxbcr.h"

namespace qx {

// Appends one member line per printed field: the key padded to 19 characters, ":", the
// text as one JSON string, and ",\r\n". Members are appended whole or not at all, so a
// buffer that runs out cuts the list between members. Without slots every field with
// text is printed in list order under an empty key. 1, 0 for a null list.
int PRT_IdCardJson(const FieldKeySlot* slots, const BField* list, char* out, int size,
                   int language = kKindChinese);

// The text as the body of a JSON string, at most budget characters, cut only between
// characters. Double-byte codes stay whole, so a trail byte of 0x5C is never escaped;
// a byte that starts no character of the code becomes "?".
std::string jsonStringBody(std::string_view text, size_t budget, bool doubleByte);

// Turns the members in out into one object: "{" + members + "}" in place of the last
// member's comma, or "{}" without members. out must have one byte to spare beyond what
// the members took; a buffer of fewer than 3 bytes is left empty.
void finishJsonDocument(char* out, int size);

}  // namespace qx
