// Small fixed rules of the Latin correction on single bytes of code pages 1252 and 1250:
// look-alike glyphs, the letters of each language code, letters whose two cases differ
// only in size, sentence starts, and when one recognition candidate beats another clearly
// enough to ignore it; with the slot and box candidate look-ups built on them.
#pragma once

#include <cstdint>

namespace qx {

struct BlockObject;
struct CharBoxRecord;
struct CharSlot;
struct OppEntry;

// Language codes of the post-processor that some rules name.
constexpr uint16_t kOppEnglish = 0;
constexpr uint16_t kOppAllWestern = 254;   // English and every code-page 1252 language
constexpr uint16_t kOppAllCentral = 255;   // English and every code-page 1250 language

// True when the byte is a letter of the language code (ASCII letters are of every code).
bool OPP_IsLetterOfLanguage(uint8_t letter, uint16_t language);
// True when a and b are glyphs of one look-alike family (B 8, o O 0, l 1 I, ...).
bool OPP_SameGlyphFamily(uint8_t a, uint8_t b);
// True when b is a letter recognition often reads for a (same case, same shape group).
bool OPP_SimilarLetters(uint8_t a, uint8_t b);
// True for glyphs whose two cases differ only in size: c o p s u v w x y z, 5 2 0.
bool OPP_IsCaseAmbiguousGlyph(uint8_t c);
// The same for accented letters, by the letters the language code has.
bool OPP_IsCaseAmbiguousAccent(uint8_t c, uint16_t language);
// True for glyphs that read as a digit or a letter alike (1 l I, 5 s S, 0 o O, ...).
bool OPP_IsDigitLike(uint8_t c);
// ASCII letters and the letters from 192 up (not the multiplication and division signs).
bool OPP_IsAlpha(uint8_t c);

// Index of the slot's first candidate containing the letter; 255 when none.
uint8_t OPP_SlotLetterIndex(uint8_t letter, const CharSlot& slot);
// Score of the slot's first candidate containing the letter; 0 when none.
uint16_t OPP_SlotLetterScore(uint8_t letter, const CharSlot& slot);
// Index of the box's first Latin candidate containing the letter; -1 when none.
int8_t OPP_BoxLetterIndex(uint8_t letter, const CharBoxRecord& box);
// Score of the box's first Latin candidate containing the letter; 0 when none.
uint16_t OPP_BoxLetterScore(uint8_t letter, const CharBoxRecord& box);
// Appends a one-letter candidate to a slot; a full slot has its last candidate replaced.
void OPP_AddSlotCandidate(OppEntry* entry, int slot, uint8_t letter, uint16_t score);
// Adds 'i' as a candidate to a slot that reads l or 1 with a weak score; returns the
// slot's candidate count.
int OPP_AddIForL(OppEntry* entry, int slot);
// True when candidate a of the slot beats candidate b clearly enough to drop b.
bool OPP_IsClearWinner(int a, int b, const OppEntry* entry, int slot);
// True when the text position starts a sentence (capitals are expected there).
bool OPP_IsSentenceStart(const char* text, int position);
// Rewrites the first character of a candidate to fit a letter class (0 for o, C for c,
// ...); true when a rule applied or the string is empty.
bool OPP_FitGlyphToClass(char* glyph, uint16_t charClass);
// Compares two strings lower-cased with 0 read as o: 0 equal, 1 s after t, 255 s before.
uint8_t OPP_CompareFolded(const char* s, const char* t);
// True when two strings are equal with 0 5 2 read as o s z and case-alike capitals lowered.
bool OPP_FoldedEqual(const char* s, const char* t);
// True when a equals b or their lower-case forms are equal.
bool OPP_SameLetterIgnoringCase(uint8_t a, uint8_t b);
// Marks in a slot each box candidate that reads like an earlier one with that one's index.
void OPP_MarkDuplicateCandidates(const CharBoxRecord* boxes, int boxIndex, OppEntry* entry, int slot);
// Inserts a space into the text where two neighbouring characters lie on different lines.
void OPP_SplitAtLineChange(BlockObject* block);
// Stores as the line averages the mean width and height of the boxes from first up to
// the first change of text line (or end).
void OPP_BoxRunAverages(const CharBoxRecord* boxes, int first, int end, OppEntry* entry);
// How many of a box's Latin candidates deserve attention; 1 means only the first.
int OPP_KeepCandidateCount(const CharBoxRecord* boxes, int boxIndex, int boxCount, const OppEntry* entry);
// Moves the punctuation readings of a low box to the front of its candidates and keeps
// only them; returns the box's candidate count.
int OPP_PreferPunctuation(CharBoxRecord* boxes, int boxIndex, int referenceHeight);

}  // namespace qx
