#pragma once

// The language codes of the Latin-script alphabets, as the options record carries them,
// and the two questions block recognition asks of a language.
namespace qx {

constexpr int kLatinLanguage = 1;
constexpr int kWesternLanguage = 3;
constexpr int kCyrillicLanguage = 4;
constexpr int kCentralLanguage = 7;

// Text of single-byte letters: no byte leads a two-byte Chinese code.
inline bool isLatinScript(int language) {
    return language == kLatinLanguage || language == kWesternLanguage || language == kCyrillicLanguage ||
           language == kCentralLanguage;
}

// Alphabets whose italics are straightened by shearing the other way.
inline bool shearsLeftward(int language) {
    return language == kWesternLanguage || language == kCyrillicLanguage || language == kCentralLanguage;
}

}  // namespace qx
