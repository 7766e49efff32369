// Recognised-line fixtures for the field identification tests: a context whose entries
// hold the texts and character boxes a recogniser would give for the lines of a card,
// built the way the identification stage builds its own entries.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/line_table.h"
#include "fid/fid_context.h"
#include "fid/fid_results.h"
#include "fid/field_entries.h"
#include "base/memory.h"
#include "base/text_string.h"
#include "fid/card_side.h"
#include "gbk.h"

namespace fidtest {

// One recognised character: its code (GBK), its box relative to the line, the first
// score and an optional second candidate.
struct Char {
    std::string code;
    int x0, y0, x1, y1;
    int score = 800;
    std::string second = {};
};

// A recognised line: the node box and text, and its characters.
struct Line {
    int x, y, w, h;
    std::string text;
    std::vector<Char> chars = {};
};

// Characters of a GBK text laid out left to right in cells of the pitch, each w x h,
// starting at x0 (relative to the line); one double-byte character or byte per cell.
inline std::vector<Char> charsOf(const std::string& text, int x0, int pitch, int w, int h, int score = 800) {
    std::vector<Char> chars;
    int x = x0;
    for (size_t i = 0; i < text.size();) {
        const size_t n = static_cast<unsigned char>(text[i]) >= 0x81 && i + 1 < text.size() ? 2 : 1;
        chars.push_back({text.substr(i, n), x, 0, x + w - 1, h - 1, score});
        x += pitch;
        i += n;
    }
    return chars;
}

inline QX_CharRecord recordOf(const Char& c) {
    QX_CharRecord r{};
    r.slots = 10;
    r.count = c.second.empty() ? 1 : 2;
    std::strncpy(r.codes[0], c.code.c_str(), 3);
    if (!c.second.empty()) std::strncpy(r.codes[1], c.second.c_str(), 3);
    r.x0 = static_cast<int16_t>(c.x0);
    r.y0 = static_cast<int16_t>(c.y0);
    r.x1 = static_cast<int16_t>(c.x1);
    r.y1 = static_cast<int16_t>(c.y1);
    r.scores[0] = static_cast<uint16_t>(c.score);
    return r;
}

// A context over the lines, with its entries, work text and result set. The character
// records belong to the fixture, as the layout tree's records belong to the tree.
class Card {
public:
    explicit Card(const std::vector<Line>& lines, int kind = qx::kKindFront, int width = 856, int height = 540) {
        context_ = std::make_unique<qx::FidContext>();
        context_->kind = kind;
        context_->language = 2;
        context_->imageWidth = width;
        context_->imageHeight = height;
        context_->entryCount = static_cast<int>(lines.size());
        context_->entries = qx::IDC_AllocFieldEntries(static_cast<int>(lines.size()));
        context_->scratch = qx::IDC_CreateWorkText(2);
        context_->results = qx::FID_CreateResultSet();
        records_.resize(lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& line = lines[i];
            qx::FieldEntry& e = context_->entries[i];
            e.x = line.x;
            e.y = line.y;
            e.w = line.w;
            e.h = line.h;
            e.row = static_cast<int>(i);
            qx::IDC_PrepareEntryStorage(&e, 5, static_cast<int>(line.text.size()) + 2);
            std::strncpy(e.text, line.text.c_str(), qx::kEntryTextSize - 1);
            for (const Char& c : line.chars) records_[i].push_back(recordOf(c));
            e.line->count = static_cast<int32_t>(records_[i].size());
            e.line->records = records_[i].empty() ? nullptr : records_[i].data();
            e.line->text = e.text;
        }
    }
    ~Card() {
        qx::IDC_FreeFieldArray(&context_->entries, context_->entryCount);
        qx::IDC_FreeWorkText(&context_->scratch);
        qx::FID_FreeResultSet(context_->results);
    }
    Card(const Card&) = delete;
    Card& operator=(const Card&) = delete;

    qx::FidContext* context() { return context_.get(); }
    qx::FieldEntry& entry(int i) { return context_->entries[i]; }
    std::string text(int i) const { return context_->entries[i].text; }

    // The text the line carries for the field, or "" when it carries none.
    std::string field(int i, int id) const {
        const qx::FieldEntry& e = context_->entries[i];
        bool carried = false;
        for (int s = 0; s < qx::kFieldSlots; ++s)
            if (e.fieldIds[s] == id) carried = true;
        if (!carried || !e.fieldText[id] || !e.fieldText[id]->text) return "";
        return e.fieldText[id]->text;
    }

private:
    std::unique_ptr<qx::FidContext> context_;
    std::vector<std::vector<QX_CharRecord>> records_;
};

}  // namespace fidtest
