// Recognised-line fixtures for the field-identification tests: a line as the recogniser
// hands it over (character records with codes, boxes, scores and further candidates) and
// the field entry that carries it.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "image/line_table.h"
#include "fid/field_entries.h"
#include "gbk.h"

namespace fidtest {

// One recognised character: its reading, box and score, and further candidates.
struct Char {
    std::u8string_view code;
    int x0, x1;
    int y0 = 0, y1 = 29;
    int score = 900;
    std::vector<std::pair<std::u8string_view, int>> others = {};
};

// A line and its entry; the entry's text starts as the codes of the characters joined.
class RecognisedLine {
public:
    explicit RecognisedLine(std::vector<Char> chars, int x = 0, int y = 0) {
        for (const Char& c : chars) {
            QX_CharRecord r{};
            r.slots = qx::kCharRecordSlots;
            put(r, 0, c.code, c.score);
            int n = 1;
            for (const auto& [code, score] : c.others) put(r, n++, code, score);
            r.count = static_cast<int16_t>(n);
            r.x0 = static_cast<int16_t>(c.x0);
            r.x1 = static_cast<int16_t>(c.x1);
            r.y0 = static_cast<int16_t>(c.y0);
            r.y1 = static_cast<int16_t>(c.y1);
            records_.push_back(r);
            lineText_ += qxtest::gbk(c.code);
        }
        line_.count = static_cast<int32_t>(records_.size());
        line_.records = records_.data();
        line_.text = lineText_.data();
        entry_.x = x;
        entry_.y = y;
        entry_.w = chars.empty() ? 0 : chars.back().x1 + 1;
        entry_.h = 30;
        entry_.line = &line_;
        entry_.text = text_.data();
        setText(lineText_);
    }
    RecognisedLine(const RecognisedLine&) = delete;
    RecognisedLine& operator=(const RecognisedLine&) = delete;

    void setText(const std::string& gbkText) {
        text_.fill(0);
        std::memcpy(text_.data(), gbkText.data(), std::min(gbkText.size(), text_.size() - 1));
    }
    std::string text() const { return text_.data(); }
    char* textBuffer() { return text_.data(); }
    qx::FieldEntry& entry() { return entry_; }
    QX_LineEntry& line() { return line_; }
    const QX_CharRecord& record(int i) const { return records_[static_cast<size_t>(i)]; }

private:
    static void put(QX_CharRecord& r, int slot, std::u8string_view code, int score) {
        const std::string g = qxtest::gbk(code);
        std::memcpy(r.codes[slot], g.data(), std::min<size_t>(g.size(), 3));
        r.scores[slot] = static_cast<uint16_t>(score);
    }

    std::vector<QX_CharRecord> records_;
    std::string lineText_;
    QX_LineEntry line_{};
    std::array<char, qx::kEntryTextSize> text_{};
    qx::FieldEntry entry_{};
};

// Characters laid out in cells of a fixed pitch, one per character of the text (UTF-8);
// a blank leaves its cell empty. Each character is width pixels wide.
inline std::vector<Char> charsInCells(std::u8string_view text, int pitch, int width, int left = 0) {
    std::vector<Char> chars;
    int cell = 0;
    for (size_t i = 0; i < text.size(); ++cell) {
        size_t n = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0) n = 4;
        else if (lead >= 0xE0) n = 3;
        else if (lead >= 0xC0) n = 2;
        const std::u8string_view code = text.substr(i, n);
        i += n;
        if (code == u8" ") continue;
        const int x0 = left + cell * pitch;
        chars.push_back({code, x0, x0 + width - 1});
    }
    return chars;
}

}  // namespace fidtest
