// Line geometry of the field correction: neighbour searches over the field entries, the
// joining of the pieces of one printed row, the free-column search, the cut at a change
// of character spacing and the region estimated from the identity-number line.
#include "fid/field_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/memory.h"
#include "base/strings.h"
#include "image/line_table.h"
#include "fid/fid_context.h"
#include "fid/field_entries.h"

namespace qx {

namespace {

// The card kind whose lines are searched with the looser rules of its layout.
constexpr int kLooseRowKind = 65;
// Tops this far apart are never one row.
constexpr int kRowTopSpread = 20;
// A text this short is taken as a piece of a row on the top rule alone.
constexpr int kShortPiece = 10;

// Works out how lines lie in relation to each other and handles the character boxes inside them.
// The neighbour searches walk the entries in index order and return the first line that passes
// tests on box distances, many scaled by line heights. The joiner instead scores candidate pieces,
// chains them from left to right and copies them into a new entry that the caller frees with
// IDC_FreeEntry. The column search recurses line by line to find an x range free of ink, and the
// region estimate scales fixed factors by the digit height of the identity number.
struct Box {
    int left, top, right, bottom, width, height;  // right = left + width, bottom = top + height
};

Box boxOf(const FieldEntry& e) { return {e.x, e.y, e.x + e.w, e.y + e.h, e.w, e.h}; }
int centreY(const Box& b) { return b.top + b.height / 2; }

bool hasText(const FieldEntry& e) { return e.text && *e.text; }
bool isShortPiece(const FieldEntry& e) { return STR_Len(e.text) < kShortPiece; }

bool validLine(const FidContext* context, int i) {
    return context && context->entries && i >= 0 && i < context->entryCount && hasText(context->entries[i]);
}

bool sameBox(const Box& a, const Box& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

bool alignedInColumn(const Box& a, const Box& b, int heights) {
    const bool leftEnds = std::abs(a.left - b.left) <= heights;
    const bool rightEnds = std::abs(a.right - b.right) <= heights;
    const bool contains = (a.left <= b.left && a.right >= b.right) || (a.left >= b.left && a.right <= b.right);
    return leftEnds || rightEnds || contains;
}

// The gap rule and the centre rule of a right neighbour on an ordinary card.
bool continuesToTheRight(const Box& a, const Box& b, int heights) {
    // The gap has no lower limit, so overlapping pieces pass too. For a line from 100 to 140, a
    // piece's vertical centre has to lie between 100 and 160.
    const int gap = b.left - a.right;
    const bool closeGap = gap <= heights / 2 && b.top < a.bottom;
    const bool centred = centreY(b) > a.top && centreY(b) < a.bottom + a.height / 2;
    return closeGap && centred;
}

bool isPrevLine(const FidContext* context, int i, int k) {
    const FieldEntry& ea = context->entries[i];
    const FieldEntry& eb = context->entries[k];
    const Box a = boxOf(ea);
    const Box b = boxOf(eb);
    const int heights = a.height + b.height;
    const int gap = a.left - b.right;
    const int offset = std::abs(a.top - b.top);
    bool byKind;
    // With both heights 30, the loose kind admits a gap up to 90 and tops less than 30 apart;
    // other kinds admit a gap up to 30 and want the centre within line i's height.
    if (context->kind == kLooseRowKind)
        byKind = 2 * gap <= 3 * heights && 2 * offset < heights && centreY(b) < a.bottom;
    else
        byKind = gap <= heights / 2 && centreY(b) >= a.top && centreY(b) <= a.bottom;
    // Passing one of the five rules is enough. This one ignores horizontal distance altogether, so
    // a line i with a text under 10 bytes accepts an earlier line whose top is less than 20 away.
    const bool shortPiece = offset < kRowTopSpread && isShortPiece(ea);
    const bool sameBaseline = a.bottom == b.bottom && offset < 6 && std::abs(a.left - b.left) < 150;
    const bool touchingBefore = k == i - 1 && std::abs(a.height - b.height) <= 5 && offset <= 5 && b.right > a.left;
    const bool sameRow = eb.row >= 1 && eb.row == ea.row && std::abs(a.height - b.height) <= 15 && offset <= 6;
    return byKind || shortPiece || sameBaseline || touchingBefore || sameRow;
}

bool isNextLine(const FidContext* context, int i, int k) {
    const FieldEntry& ea = context->entries[i];
    const Box a = boxOf(ea);
    const Box b = boxOf(context->entries[k]);
    const int heights = a.height + b.height;
    const int offset = std::abs(a.top - b.top);
    // Lines of one layout node share the node's box, so an identical box can mean a line of the
    // same block and not a piece to the right.
    if (sameBox(a, b)) return false;
    // A piece of the same height on the row continues it in every layout.
    if (std::abs(a.height - b.height) <= 5) return true;
    const bool shortPiece = offset < kRowTopSpread && isShortPiece(ea);
    if (context->kind == kLooseRowKind) {
        // Heights 30 and 30 let the piece begin up to 20 before the end of line i and less than
        // 180 after it.
        const bool startsNearEnd = b.left >= a.right - heights / 3;
        const bool gapBelowLimit = b.left - a.right < 3 * heights;
        return (3 * offset <= 2 * heights && startsNearEnd && gapBelowLimit) ||
               (startsNearEnd && gapBelowLimit && shortPiece);
    }
    return continuesToTheRight(a, b, heights) || shortPiece;
}

bool isLineBelow(const FidContext* context, int i, int k, bool simple) {
    const FieldEntry& ea = context->entries[i];
    const FieldEntry& eb = context->entries[k];
    const Box a = boxOf(ea);
    const Box b = boxOf(eb);
    if (b.top <= a.top) return false;
    const int heights = a.height + b.height;
    if (eb.row == ea.row || alignedInColumn(a, b, heights)) return true;
    if (simple || context->kind == kLooseRowKind) return false;
    // On an ordinary card a line of about the same height, clearly below, is the next
    // line down even where it is indented or shifted.
    return b.top - a.bottom > heights / 3 && std::abs(a.height - b.height) <= heights / 6;
}

template <class Test>
int searchForward(const FidContext* context, int i, Test test) {
    if (!validLine(context, i)) return -1;
    // Yields the first match in index order, which need not be the nearest one, and steps over
    // entries without text.
    for (int k = i + 1; k < context->entryCount; ++k)
        if (hasText(context->entries[k]) && test(k)) return k;
    return -1;
}

// A character record with a code and a box.
bool isInk(const QX_CharRecord& c) {
    const bool noCode = c.codes[0][0] == 0 || (c.codes[0][0] == ' ' && c.codes[0][1] == 0);
    return !noCode && !(c.x0 == 0 && c.x1 == 0);
}

int charCount(const FieldEntry& e) { return e.line && e.line->records ? e.line->count : 0; }

// Edge e of a character at row t, both relative to the line, moved by the slant.
int shifted(const FieldEntry& line, int e, int t, int slant) { return line.x + e - ((line.y + t) * slant) / 128; }

}  // namespace

int IDC_FindPrevLine(const FidContext* context, int i) {
    if (!validLine(context, i)) return -1;
    for (int k = i - 1; k >= 0; --k) {
        // Unlike the forward searches, an entry without text ends this one.
        if (!hasText(context->entries[k])) return -1;
        if (isPrevLine(context, i, k)) return k;
    }
    return -1;
}

int IDC_FindNextLine(const FidContext* context, int i) {
    return searchForward(context, i, [&](int k) {
        if (std::abs(context->entries[i].y - context->entries[k].y) >= kRowTopSpread) return false;
        return isNextLine(context, i, k);
    });
}

int IDC_FindLineBelow(const FidContext* context, int i) {
    return searchForward(context, i, [&](int k) { return isLineBelow(context, i, k, false); });
}

int IDC_FindLineBelowSimple(const FidContext* context, int i) {
    return searchForward(context, i, [&](int k) { return isLineBelow(context, i, k, true); });
}

int IDC_FindNextLineSimple(const FidContext* context, int i) {
    return searchForward(context, i, [&](int k) {
        const FieldEntry& ea = context->entries[i];
        const Box a = boxOf(ea);
        const Box b = boxOf(context->entries[k]);
        const bool tops = std::abs(a.top - b.top) < kRowTopSpread;
        const bool heightsClose = std::abs(a.height - b.height) <= 5;
        // Unlike IDC_FindNextLine, the gap and centre rules apply even when the tops are 20 or
        // more apart, and neither the card kind nor an identical box is considered.
        return continuesToTheRight(a, b, a.height + b.height) || (tops && (isShortPiece(ea) || heightsClose));
    });
}

int IDC_FindOverlapBelow(const FidContext* context, int i) {
    return searchForward(context, i, [&](int k) {
        const Box a = boxOf(context->entries[i]);
        const Box b = boxOf(context->entries[k]);
        // Tested both ways because a tall box can hold the centre of a small one without the
        // reverse: 100 to 200 has centre 150, outside a box from 110 to 130 whose centre 120 lies
        // inside it. Horizontal position plays no part.
        const bool aCentreInB = centreY(a) >= b.top && centreY(a) <= b.bottom;
        const bool bCentreInA = centreY(b) >= a.top && centreY(b) <= a.bottom;
        return aCentreInB || bCentreInA;
    });
}

int IDC_OverlapScore(int a0, int a1, int ax, int b0, int b1, int bx) {
    // Vertical spans 100 to 139 and 110 to 149 give d = 40 and v = 1000 x 29 / 40 = 725. Edges at
    // 200 and 260 give t = 1, so the score is 725 / 3 = 241. The + 1 keeps d above 0, and an
    // accepted pair scores at least 300 / 14 = 21, so 0 means no match.
    const int d = std::abs(a1 - a0) + 1;
    const int v = 1000 * (std::min(a1, b1) - std::max(a0, b0)) / d;
    if (v < 300) return 0;
    const int t = std::abs(ax - bx) / d;
    if (t > 12) return 0;
    return v / (t + 2);
}

namespace {

// The best-scoring piece that continues line c to the left or the right, or -1.
int bestNeighbour(const FidContext* context, int c, int xFrom, int xTo, bool leftward, const std::vector<int>& chain) {
    const FieldEntry& line = context->entries[c];
    const int centre = line.x + line.w / 2;
    int best = -1;
    int bestScore = 0;
    for (int k = 0; k < context->entryCount; ++k) {
        const FieldEntry& piece = context->entries[k];
        if (!hasText(piece) || std::find(chain.begin(), chain.end(), k) != chain.end()) continue;
        const int pieceRight = piece.x + piece.w;
        const bool side = leftward ? pieceRight < centre : piece.x > centre;
        if (!side || piece.x >= xTo || pieceRight <= xFrom) continue;
        const int score = leftward
            ? IDC_OverlapScore(line.y, line.y + line.h - 1, line.x, piece.y, piece.y + piece.h - 1, pieceRight)
            : IDC_OverlapScore(line.y, line.y + line.h - 1, line.x + line.w, piece.y, piece.y + piece.h - 1, piece.x);
        if (score > bestScore) {
            bestScore = score;
            best = k;
        }
    }
    return best;
}

FieldEntry* newStandAloneEntry(int characters) {
    auto* entry = MEM_New<FieldEntry>();
    if (!entry) return nullptr;
    entry->text = static_cast<char*>(MEM_Alloc(kEntryTextSize));
    entry->line = MEM_New<QX_LineEntry>();
    if (entry->line) {
        entry->line->records = MEM_New<QX_CharRecord>(std::max(characters, 1));
        entry->line->text = static_cast<char*>(MEM_Alloc(kEntryTextSize));
    }
    if (!entry->text || !entry->line || !entry->line->records || !entry->line->text) {
        IDC_FreeEntry(&entry);
        return nullptr;
    }
    return entry;
}

// Appends up to n blanks and then text to the zero-terminated buffer of kEntryTextSize.
void appendBounded(char* buffer, int blanks, const char* text) {
    int length = STR_Len(buffer);
    const int room = kEntryTextSize - 1;
    while (blanks-- > 0 && length < room) buffer[length++] = ' ';
    buffer[length] = 0;
    STR_CatN(buffer, text, room - length);
}

}  // namespace

FieldEntry* IDC_JoinLineChain(int xFrom, int xTo, int start, const FidContext* context) {
    if (!validLine(context, start)) return nullptr;
    std::vector<int> chain{start};
    // Each step searches from the piece added last. Left-hand finds go to the front and right-hand
    // finds to the back, which keeps the chain in reading order for the copying below.
    for (int c = start; (c = bestNeighbour(context, c, xFrom, xTo, true, chain)) >= 0;) chain.insert(chain.begin(), c);
    for (int c = start; (c = bestNeighbour(context, c, xFrom, xTo, false, chain)) >= 0;) chain.push_back(c);

    int characters = 0;
    for (int k : chain) characters += charCount(context->entries[k]);
    FieldEntry* joined = newStandAloneEntry(characters);
    if (!joined) return nullptr;
    joined->row = context->entries[start].row;
    for (int k : chain) IDC_AppendLineToEntry(joined, &context->entries[k], std::max(characters, 1));
    STR_CopyN(joined->line->text, joined->text, kEntryTextSize - 1);
    return joined;
}

int IDC_AppendLineToEntry(FieldEntry* destination, const FieldEntry* source, int capacity) {
    if (!destination || !destination->line) return 0;
    if (!source || !source->line) return 1;
    QX_LineEntry& d = *destination->line;
    const QX_LineEntry& s = *source->line;
    const int sourceCount = s.records ? s.count : 0;
    const int combined = d.count + sourceCount;
    // capacity has to be the number of records really allocated, because the old size for the
    // reallocation is worked out from it. After growing, the array holds exactly combined records.
    if (combined > capacity) {
        const long oldBytes = static_cast<long>(std::max(capacity, 0)) * static_cast<long>(sizeof(QX_CharRecord));
        auto* grown = static_cast<QX_CharRecord*>(
            MEM_Realloc(d.records, combined * static_cast<long>(sizeof(QX_CharRecord)), d.records ? oldBytes : 0));
        d.records = grown;
        if (!grown) {
            d.count = 0;
            return 0;
        }
    }
    if (!destination->text) return 0;
    // Saved before the box grows, since the shift of the new records is measured from it; a first
    // piece is its own origin and gets a shift of 0.
    const int formerLeft = d.count > 0 ? destination->x : source->x;
    if (d.count > 0) {
        // Must be taken from the old box. With a box at x 100, width 100, height 30 and a piece of
        // equal height and top at x 260, the gap is 60 + 10 = 70, and 70 / 30 puts 2 blanks
        // between the texts; a negative gap puts none.
        const int gap = (source->x - (destination->x + destination->w)) +
                        std::min(destination->h, destination->w) / 3;
        const int right = std::max(destination->x + destination->w, source->x + source->w);
        const int bottom = std::max(destination->y + destination->h, source->y + source->h);
        destination->x = std::min(destination->x, source->x);
        destination->y = std::min(destination->y, source->y);
        destination->w = right - destination->x;
        destination->h = bottom - destination->y;
        const int blanks = destination->h >= 1 && gap >= 0 ? gap / destination->h : 0;
        appendBounded(destination->text, blanks, source->text ? source->text : "");
    } else {
        destination->x = source->x;
        destination->y = source->y;
        destination->w = source->w;
        destination->h = source->h;
        destination->text[0] = 0;
        appendBounded(destination->text, 0, source->text ? source->text : "");
    }
    const int shift = source->x - formerLeft;
    // Source positions count from the source's left edge: with lefts 100 and 260, a character at 5
    // to 25 lands at 165 to 185. Records already held are not moved, so pieces have to be appended
    // from left to right.
    for (int c = 0; c < sourceCount; ++c) {
        QX_CharRecord record = s.records[c];
        record.x0 = static_cast<int16_t>(record.x0 + shift);
        record.x1 = static_cast<int16_t>(record.x1 + shift);
        d.records[d.count + c] = record;
    }
    d.count = combined;
    return 1;
}

namespace {

struct GapSearch {
    const FidContext* context;
    int top, bottom, slant, minWidth, end;
};

int firstInk(const FieldEntry& line) {
    for (int c = 0; c < charCount(line); ++c)
        if (isInk(line.line->records[c])) return c;
    return -1;
}

bool meetsBand(const FieldEntry& line, const GapSearch& g) { return line.y <= g.bottom && line.y + line.h - 1 >= g.top; }

bool findGapFrom(const GapSearch& g, int first, int& left, int& right);

// Tries [l, r] on the lines after index; on success narrows left and right.
bool tryColumn(const GapSearch& g, int index, int l, int r, int& left, int& right) {
    // l and r are copies, so a column that fails on a later line leaves the caller's range whole
    // for the next attempt.
    if (!findGapFrom(g, index + 1, l, r)) return false;
    left = l;
    right = r;
    return true;
}

bool findGapFrom(const GapSearch& g, int first, int& left, int& right) {
    int index = -1;
    for (int k = std::max(first, 0); k < g.end; ++k) {
        const FieldEntry& line = g.context->entries[k];
        if (charCount(line) > 0 && meetsBand(line, g) && firstInk(line) >= 0) {
            index = k;
            break;
        }
    }
    // No further line with ink crosses the band, so the range reached so far stands. This ends the
    // recursion with success; it also accepts the given range as it is when the band is empty.
    if (index < 0) return true;
    const FieldEntry& line = g.context->entries[index];
    const QX_CharRecord* chars = line.line->records;
    const int count = charCount(line);
    const int c = firstInk(line);

    const int before = shifted(line, chars[c].x0, g.slant < 0 ? chars[c].y0 : chars[c].y1, g.slant);
    if (std::min(before, right) - left >= g.minWidth && tryColumn(g, index, left, std::min(before, right), left, right))
        return true;

    // Tries the space after each inked character in turn. With a range of 250 to 500 and minimum
    // width 60, a character ending at 300 and the next starting at 380 offer 300 to 380 when there
    // is no slant; if a later line blocks that, the loop moves to the next space.
    for (int a = c; a < count; ++a) {
        if (!isInk(chars[a])) continue;
        int b = a + 1;
        while (b < count && (!isInk(chars[b]) || STR_Cmp(chars[b].codes[0], ".") == 0)) ++b;
        const int g0 = std::max(shifted(line, chars[a].x1, g.slant < 1 ? chars[a].y0 : chars[a].y1, g.slant), left);
        if (b >= count) {
            if (right - g0 < g.minWidth) return false;
            return tryColumn(g, index, g0, right, left, right);
        }
        const int g1 = std::min(shifted(line, chars[b].x0, g.slant < 0 ? chars[b].y1 : chars[b].y0, g.slant), right);
        if (g1 - g0 >= g.minWidth && tryColumn(g, index, g0, g1, left, right)) return true;
    }
    return false;
}

}  // namespace

int IDC_FindGap(const FidContext* context, int& left, int& right, int top, int bottom, int slant, int minWidth,
                int first, int end) {
    if (!context || !context->entries) return 0;
    const GapSearch search{context, top, bottom, slant, minWidth, std::min(end, context->entryCount)};
    int l = left;
    int r = right;
    if (!findGapFrom(search, first, l, r)) return 0;
    left = l;
    right = r;
    return 1;
}

int IDC_FindGapSlanted(const FidContext* context, int& left, int& right, int top, int bottom, int minWidth,
                       int first, int end) {
    if (IDC_FindGap(context, left, right, top, bottom, 0, minWidth, first, end)) return 1;
    for (const int slant : {16, -16}) {
        // Moves the range to the slanted coordinates at row top and back afterwards: slant 16 and
        // top 400 give a shift of 50, so 300 to 500 is searched as 250 to 450. 16 / 128 is one
        // pixel sideways in eight rows.
        const int shift = (slant * top) / 128;
        int l = left - shift;
        int r = right - shift;
        if (IDC_FindGap(context, l, r, top, bottom, slant, minWidth, first, end)) {
            left = l + shift;
            right = r + shift;
            return 1;
        }
    }
    return 0;
}

int IDC_LineInkExtent(const FieldEntry* entry, int& left, int& right) {
    if (!entry || !entry->line) return 0;
    const int count = charCount(*entry);
    const QX_CharRecord* chars = entry->line->records;
    // A line without inked characters leaves left and right as the caller set them, while the
    // result is still 1.
    for (int c = 0; c < count; ++c) {
        if (isInk(chars[c])) {
            left = entry->x + chars[c].x0;
            break;
        }
    }
    for (int c = count - 1; c >= 0; --c) {
        if (isInk(chars[c])) {
            right = entry->x + chars[c].x1;
            break;
        }
    }
    return 1;
}

int IDC_TrimAtWideGap(const FieldEntry* entry, char* text) {
    if (!entry || !text) return 0;
    const int count = charCount(*entry);
    if (count < 3) return 1;
    const QX_CharRecord* chars = entry->line->records;
    constexpr int kLabelChars = 6;
    const int length = STR_Len(text);
    std::vector<int> match(static_cast<size_t>(count), -1);
    int from = 0;
    for (int c = 0; c < count; ++c) {
        const char* code = chars[c].codes[0];
        if (!*code) continue;
        const char* hit = STR_Find(text + from, code);
        if (!hit) continue;
        const int at = static_cast<int>(hit - text);
        // The text's last character ends the matching: nothing after it can be a label.
        if (at + STR_Len(code) >= length) break;
        match[static_cast<size_t>(c)] = at;
        from = at + STR_Len(code);
    }
    auto gapAfter = [&](int c) { return chars[c + 1].x0 - chars[c].x1; };
    for (int j = 1; j < kLabelChars && j + 1 < count; ++j) {
        // A gap less than a quarter of the one before it marks character j as the first after a
        // wide space. Gaps 4, 40 and 5 stop at j = 2, as 5 < 40 / 4; with one record per
        // character, "AB12345" then becomes "12345".
        if (!(gapAfter(j) < gapAfter(j - 1) / 4)) continue;
        // Gaps of nearly the same size on both sides of the wide one leave the text whole.
        if (j > 2 && std::abs(gapAfter(j - 2) - gapAfter(j)) < 7) return 1;
        if (!isInk(chars[j + 1]) || match[static_cast<size_t>(j)] < 0) return 1;
        if (j <= length / 2) std::memmove(text, text + match[static_cast<size_t>(j)], static_cast<size_t>(length - match[static_cast<size_t>(j)] + 1));
        else text[j + 1] = 0;
        return 1;
    }
    return 1;
}

namespace {

bool isDigitCode(const QX_CharRecord& c) { return c.codes[0][0] >= '0' && c.codes[0][0] <= '9'; }

// The first character of the number line that the text's first two bytes confirm.
int numberStart(const FieldEntry& line) {
    const char* text = line.text;
    if (!text || !text[0] || !text[1]) return -1;
    const QX_CharRecord* chars = line.line->records;
    const int count = charCount(line);
    for (int c = 0; c + 1 < count; ++c) {
        // The line may hold other characters before the number, so the start is where the first
        // two text bytes both agree; the second may match codes[0] or codes[1] of the next
        // character, or follow one blank.
        if (chars[c].codes[0][0] != text[0]) continue;
        const QX_CharRecord& next = chars[c + 1];
        const bool confirmed = next.codes[0][0] == text[1] || next.codes[1][0] == text[1] ||
                               (next.codes[0][0] == ' ' && c + 2 < count && chars[c + 2].codes[0][0] == text[1]);
        if (confirmed) return c;
    }
    return -1;
}

// Eight times the mean height of the digits from the start, or 0 without any.
int digitHeightTimes8(const FieldEntry& line, int start) {
    const QX_CharRecord* chars = line.line->records;
    const int count = charCount(line);
    int sum = 0;
    int contributions = 0;
    for (int c = start; c + 1 < count; ++c) {
        if (!isDigitCode(chars[c])) continue;
        const int h = chars[c].y1 - chars[c].y0;
        const int nextH = chars[c + 1].y1 - chars[c + 1].y0;
        // Digits off the running mean by more than 3, or followed by a character whose height
        // differs by more than 3, are left out so that a badly fitted box does not distort the
        // mean.
        const bool fits = contributions > 0 && std::abs(h - sum / contributions) <= 3 && std::abs(nextH - h) <= 3;
        if (contributions == 0 || fits) {
            sum += h;
            ++contributions;
        }
    }
    // Multiplying before dividing keeps eighths: heights 30, 31 and 31 give 8 x 92 / 3 = 245,
    // about 30.6.
    return contributions > 0 ? 8 * sum / contributions : 0;
}

}  // namespace

int IDC_EstimateRegion(FidContext* context, int mode) {
    if (!context) return 0;
    int right = 0;
    int top = 0;
    int e = 0;
    // Stays set when a number line was seen but its start was not found, and that case gives 0.
    // With no number line at all, right, top and e stay 0 and the region becomes 0, 0, 0, 0 with
    // result 1.
    bool numberLine = false;
    for (int i = 0; context->entries && i < context->entryCount; ++i) {
        const FieldEntry& line = context->entries[i];
        if (line.fieldIds[0] != kFieldIdNumber) continue;
        numberLine = true;
        if (charCount(line) == 0) return 0;
        const int start = numberStart(line);
        if (start < 0) continue;
        const QX_CharRecord& c = line.line->records[start];
        right = line.x + c.x1;
        top = line.y + c.y0;
        // A 1 is usually narrower than other digits, so half its width is added to the reference
        // edge.
        if (c.codes[0][0] == '1') right += (c.x1 - c.x0 + 1) / 2;
        e = digitHeightTimes8(line, start);
        if (e == 0) return 0;
        numberLine = false;
        break;
    }
    if (numberLine) return 0;
    const bool narrow = mode == 2;
    int16_t* region = context->region;
    // Factors are in 1/256 of e, and e is eight digit heights. For digits 30 high e is 240; with
    // right 400, top 600 and a mode other than 2, the offsets 233, 419, 521 and 60 give the region
    // 633, 181, 921, 540 before clamping.
    const int x0 = right + ((narrow ? 185 : 249) * e >> 8);
    const int y0 = top - (447 * e >> 8);
    const int x1 = right + ((narrow ? 492 : 556) * e >> 8);
    const int y1 = top - (65 * e >> 8);
    region[0] = static_cast<int16_t>(std::max(x0, 0));
    region[1] = static_cast<int16_t>(std::max(y0, 0));
    region[2] = static_cast<int16_t>(std::min(x1, context->imageWidth));
    region[3] = static_cast<int16_t>(std::min(y1, context->imageHeight));
    return 1;
}

}  // namespace qx
