// Letter classes, case mapping and letter shapes of the single-byte code pages the Latin
// post-processing reads (1252 and 1250 share one table: the accented letters that sit on
// different bytes in the two pages are all listed).
#pragma once

#include <cstdint>

namespace qx {

// OPP_CharClass results.
constexpr uint16_t kClassLower = 1;         // 'a'..'z'
constexpr uint16_t kClassUpper = 2;         // 'A'..'Z'
constexpr uint16_t kClassDigit = 8;         // '0'..'9'
constexpr uint16_t kClassLowerAccent = 16;  // accented and other non-ASCII lower-case letters
constexpr uint16_t kClassUpperAccent = 32;  // accented and other non-ASCII capitals
constexpr uint16_t kClassNone = 65535;      // not a letter or digit

// OPP_LetterShape results: where a letter's ink lies against the x-height.
constexpr uint8_t kShapeUnknown = 0;
constexpr uint8_t kShapeDescender = 1;  // g p q y, and c-cedilla
constexpr uint8_t kShapeXHeight = 2;    // a c e m n o r s u v w x z, and oe
constexpr uint8_t kShapeAscender = 3;   // b d f h i j k l t, and the other accented small letters

// The letter class of a code-page byte.
uint16_t OPP_CharClass(uint8_t c);
// The lower-case form of a letter; other bytes come back unchanged.
uint8_t OPP_ToLower(uint8_t c);
// The capital form of a letter; sharp s and y-diaeresis have none and stay.
uint8_t OPP_ToUpper(uint8_t c);
// Class 1 or 16.
bool OPP_IsLowerLetter(uint8_t c);
// Class 2 or 32.
bool OPP_IsUpperLetter(uint8_t c);
// a e i o u y in either case and the accented bytes from 192 up but the cedillas and tildes of c and n.
bool OPP_IsVowel(uint8_t c);
// An ASCII letter or c/n with cedilla or tilde that is not a vowel.
bool OPP_IsConsonant(uint8_t c);
// The shape code of a letter (kShape*).
uint8_t OPP_LetterShape(uint8_t c);

}  // namespace qx
