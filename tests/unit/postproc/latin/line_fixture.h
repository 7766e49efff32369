// Fixtures of the Latin correction tests: small word tries laid out by hand from word
// lists, an entry over them, and recognised lines drawn box by box (x-height letters
// stand lower than capitals, ascenders and digits, as on a page).
#pragma once

#include <iconv.h>

#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "block/block_object.h"
#include "postproc/opp_entry.h"

namespace latintest {

// The text in a single-byte code page, converted by iconv.
inline std::string codePage(std::u8string_view utf8, const char* page) {
    iconv_t cd = iconv_open(page, "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
    std::string out(utf8.size() + 4, '\0');
    char* in = const_cast<char*>(reinterpret_cast<const char*>(utf8.data()));
    size_t inLeft = utf8.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1)) throw std::runtime_error("iconv");
    out.resize(static_cast<size_t>(outPtr - out.data()));
    return out;
}
inline std::string western(std::u8string_view utf8) { return codePage(utf8, "CP1252"); }
inline std::string central(std::u8string_view utf8) { return codePage(utf8, "CP1250"); }

// A letter trie in the node-word layout of the dictionary files: letter, sibling bit,
// child bit, word-end flags, index; a node with both a child and a sibling has its first
// child at the index and its sibling right after.
class TrieBuilder {
public:
    // Flags are word-end values as the look-ups return them (multiples of 4, 4..252).
    void add(std::string_view word, uint8_t flags = 4) {
        Node* n = &root_;
        for (char c : word) n = &n->children[static_cast<uint8_t>(c)];
        n->flags = flags;
    }
    std::vector<uint8_t> bytes() const {
        std::vector<uint32_t> words;
        std::vector<Pending> work;
        const std::vector<const Node*> first = listOf(root_);
        if (first.empty()) return {};
        words.resize(1);
        work.push_back({first, 0});
        for (size_t w = 0; w < work.size(); ++w) {
            const Pending pending = work[w];  // the work list grows as it is laid
            layList(pending, words, work);
        }
        std::vector<uint8_t> out;
        for (uint32_t v : words)
            for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
        return out;
    }

private:
    struct Node {
        std::map<uint8_t, Node> children;
        uint8_t flags = 0;
        uint8_t letter = 0;
    };
    struct Pending {
        std::vector<const Node*> list;
        uint32_t firstIndex;
        std::vector<uint8_t> letters;
    };
    static std::vector<const Node*> listOf(const Node& n) {
        std::vector<const Node*> list;
        for (const auto& [letter, child] : n.children) list.push_back(&child);
        return list;
    }
    static std::vector<uint8_t> lettersOf(const Node& n) {
        std::vector<uint8_t> letters;
        for (const auto& [letter, child] : n.children) letters.push_back(letter);
        return letters;
    }
    void layList(const Pending& p, std::vector<uint32_t>& words, std::vector<Pending>& work) const {
        std::vector<uint8_t> letters = p.letters.empty() ? lettersOf(root_) : p.letters;
        uint32_t at = p.firstIndex;
        for (size_t i = 0; i < p.list.size(); ++i) {
            const Node& n = *p.list[i];
            const bool sibling = i + 1 < p.list.size();
            const bool child = !n.children.empty();
            uint32_t index = 0, next = 0;
            if (child) {
                index = static_cast<uint32_t>(words.size());
                words.resize(words.size() + (sibling ? 2 : 1));
                next = index + 1;
                work.push_back({listOf(n), index, lettersOf(n)});
            } else if (sibling) {
                index = next = static_cast<uint32_t>(words.size());
                words.resize(words.size() + 1);
            }
            words[at] = letters[i] | (sibling ? 1u << 8 : 0) | (child ? 1u << 9 : 0) |
                        (static_cast<uint32_t>(n.flags) << 8 & 0xFC00) | index << 16;
            at = next;
        }
    }
    Node root_;
};

// A Latin entry over hand-built tries; words not given to a table leave it empty.
struct LatinEntry {
    explicit LatinEntry(uint16_t language, std::vector<std::string> general = {},
                        std::vector<std::string> whole = {}, std::vector<std::string> endings = {},
                        std::vector<std::string> pieces = {})
        : entry(std::make_unique<qx::OppEntry>()) {
        entry->language = language;
        // Table order: 0 whole words, 1 endings, 2 pieces, 3 general.
        const std::vector<std::string>* lists[qx::kTrieTables] = {&whole, &endings, &pieces, &general};
        for (int t = 0; t < qx::kTrieTables; ++t) {
            TrieBuilder builder;
            for (const std::string& word : *lists[t]) builder.add(word);
            tables[t] = builder.bytes();
            entry->tables[t] = {tables[t].empty() ? nullptr : tables[t].data(),
                                static_cast<uint32_t>(tables[t].size() / 4)};
        }
    }
    qx::OppEntry* get() { return entry.get(); }
    std::unique_ptr<qx::OppEntry> entry;
    std::vector<uint8_t> tables[qx::kTrieTables];
};

// One box of a line: the text bytes it gave the line and its candidate readings, best
// first (its own text at the default score when none are given).
struct Reading {
    std::string text;
    int score;
};
struct Piece {
    std::string text;
    std::vector<Reading> readings = {};
};

constexpr int kBaseline = 30;
constexpr int kCapitalTop = 10;   // capitals, ascenders and digits
constexpr int kSmallTop = 16;     // x-height letters and those reaching below the base line
constexpr int kBoxPitch = 10;

inline bool isXHeight(uint8_t c) { return std::string_view("acegmnopqrsuvwxyz").find(static_cast<char>(c)) != std::string_view::npos; }

// A recognised line: one box per piece, spaces between words without a box.
struct Line {
    explicit Line(const std::vector<Piece>& pieces, int score = 900) : block(std::make_unique<qx::BlockObject>()) {
        int pos = 0;
        for (const Piece& piece : pieces) {
            if (piece.text == " ") {
                block->text[pos] = ' ';
                block->textMap[pos++] = qx::kMapNoBox;
                continue;
            }
            const int index = block->boxCount++;
            qx::CharBoxRecord& box = block->boxes[index];
            const uint8_t lead = static_cast<uint8_t>(piece.text[0]);
            box.x0 = static_cast<int16_t>(index * kBoxPitch);
            box.x1 = static_cast<int16_t>(box.x0 + 7);
            box.y0 = static_cast<int16_t>(isXHeight(lead) ? kSmallTop : kCapitalTop);
            box.y1 = kBaseline;
            box.w = static_cast<int16_t>(box.x1 - box.x0 + 1);
            box.h = static_cast<int16_t>(box.y1 - box.y0 + 1);
            std::vector<Reading> readings = piece.readings;
            if (readings.empty()) readings.push_back({piece.text, score});
            for (size_t r = 0; r < readings.size() && r < qx::kShortCands; ++r) {
                std::strncpy(box.cands.codes[r], readings[r].text.c_str(), qx::kCandCodeBytes - 1);
                box.cands.scores[r] = static_cast<uint16_t>(readings[r].score);
            }
            box.cands.count = static_cast<int32_t>(std::min<size_t>(readings.size(), qx::kShortCands));
            std::strncpy(box.code, piece.text.c_str(), qx::kBoxCodeBytes - 1);
            box.score = box.cands.scores[0];
            for (char c : piece.text) {
                block->text[pos] = c;
                block->textMap[pos++] = static_cast<uint8_t>(index);
            }
        }
        for (int p = pos; p < qx::kBlockTextBytes; ++p) block->textMap[p] = qx::kMapPastEnd;
    }
    // Each byte of the text its own box, spaces apart.
    static std::vector<Piece> letters(std::string_view text) {
        std::vector<Piece> pieces;
        for (char c : text) pieces.push_back({std::string(1, c)});
        return pieces;
    }
    qx::CharBoxRecord& box(int i) { return block->boxes[i]; }
    std::string text() const { return block->text; }
    std::unique_ptr<qx::BlockObject> block;
};

}  // namespace latintest
