// Connected components by breadth-first flood fill. The point array doubles as the
// fill's queue: every pixel is appended once, when it is first reached, and read once.
#include "g2b/components.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "base/errors.h"

namespace qx {
namespace {

// Ink waiting for its component during extraction; 1 marks ink already taken.
constexpr unsigned char kUnvisited = 2;
constexpr unsigned char kVisited = 1;

struct Offset {
    int dx, dy;
};

// Edge neighbours first, corners after them for 8-connectivity.
constexpr Offset kNeighbours[] = {{0, -1}, {-1, 0}, {0, 1}, {1, 0}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
constexpr int kEdgeNeighbours = 4;

struct Raster {
    unsigned char** rows;
    int width, height;

    bool unvisited(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height && rows[y][x] == kUnvisited;
    }
};

// 0x01 in every byte of the word that is not 0, 0x00 elsewhere.
uint64_t nonZeroBytes(uint64_t word) {
    constexpr uint64_t kLow7 = 0x7f7f7f7f7f7f7f7fULL;
    return (((word & kLow7) + kLow7) | word) >> 7 & 0x0101010101010101ULL;
}

// Eight pixels a word at a time, then the rest of the row one by one: these passes over
// the whole page are a large part of a request.
long markInk(const Raster& raster) {
    static_assert(kUnvisited == 2, "a marked byte is its ink bit shifted once");
    constexpr int kWord = sizeof(uint64_t);
    long ink = 0;
    for (int y = 0; y < raster.height; ++y) {
        unsigned char* row = raster.rows[y];
        int x = 0;
        for (; x + kWord <= raster.width; x += kWord) {
            uint64_t word;
            std::memcpy(&word, row + x, kWord);
            const uint64_t ones = nonZeroBytes(word);
            const uint64_t marked = ones << 1;
            std::memcpy(row + x, &marked, kWord);
            ink += static_cast<long>((ones * 0x0101010101010101ULL) >> 56);  // the sum of its bytes
        }
        for (; x < raster.width; ++x) {
            const bool isInk = row[x] != 0;
            row[x] = isInk ? kUnvisited : 0;
            ink += isInk;
        }
    }
    return ink;
}

void releaseUnvisited(const Raster& raster) {
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x)
            if (raster.rows[y][x] == kUnvisited) raster.rows[y][x] = kVisited;
}

void widen(ComponentEntry& entry, int x, int y) {
    if (x < entry.x0) entry.x0 = static_cast<uint16_t>(x);
    if (x > entry.x1) entry.x1 = static_cast<uint16_t>(x);
    if (y < entry.y0) entry.y0 = static_cast<uint16_t>(y);
    if (y > entry.y1) entry.y1 = static_cast<uint16_t>(y);
}

struct Extraction {
    const Raster& raster;
    int neighbourCount;
    std::vector<ComponentPoint>& points;
    std::size_t appended = 0;

    void append(ComponentEntry& entry, int x, int y) {
        points[appended++] = {static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
        raster.rows[y][x] = kVisited;
        ++entry.count;
        widen(entry, x, y);
    }

    // A point off the raster's edge rows and columns: all its neighbours lie on it.
    bool inside(ComponentPoint at) const {
        return at.x >= 1 && at.y >= 1 && at.x + 1 < raster.width && at.y + 1 < raster.height;
    }

    // The neighbours of an inner point in the order of kNeighbours, without the edge
    // tests; the count is fixed so that the loop unrolls and the three rows stay at hand.
    template <int Neighbours>
    void visitInner(ComponentEntry& entry, ComponentPoint at) {
        unsigned char* const lines[3] = {raster.rows[at.y - 1], raster.rows[at.y], raster.rows[at.y + 1]};
        for (int i = 0; i < Neighbours; ++i) {
            const int nx = at.x + kNeighbours[i].dx;
            const int dy = kNeighbours[i].dy;
            if (lines[dy + 1][nx] == kUnvisited) append(entry, nx, at.y + dy);
        }
    }

    void visitInner(ComponentEntry& entry, ComponentPoint at) {
        if (neighbourCount == 8) visitInner<8>(entry, at);
        else visitInner<kEdgeNeighbours>(entry, at);
    }

    ComponentEntry fill(int x, int y) {
        ComponentEntry entry{};
        entry.x0 = entry.x1 = static_cast<uint16_t>(x);
        entry.y0 = entry.y1 = static_cast<uint16_t>(y);
        entry.points = &points[appended];
        const std::size_t seed = appended;
        append(entry, x, y);
        for (std::size_t next = seed; next < appended; ++next) {
            const ComponentPoint at = points[next];
            if (inside(at)) {
                visitInner(entry, at);
                continue;
            }
            for (int i = 0; i < neighbourCount; ++i) {
                const int nx = at.x + kNeighbours[i].dx;
                const int ny = at.y + kNeighbours[i].dy;
                if (raster.unvisited(nx, ny)) append(entry, nx, ny);
            }
        }
        entry.width = static_cast<uint16_t>(entry.x1 - entry.x0 + 1);
        entry.height = static_cast<uint16_t>(entry.y1 - entry.y0 + 1);
        return entry;
    }
};

// The first ink pixel from x on in row y that no component has taken yet; the width
// when there is none. Each fill may take pixels further along the row, so the search
// starts afresh after every seed.
int nextUnvisited(const Raster& raster, int x, int y) {
    if (x >= raster.width) return raster.width;
    const unsigned char* row = raster.rows[y];
    const void* found = std::memchr(row + x, kUnvisited, static_cast<std::size_t>(raster.width - x));
    return found ? static_cast<int>(static_cast<const unsigned char*>(found) - row) : raster.width;
}

// Entries in raster order of their seeds; false when the capacity is used up.
bool collectComponents(Extraction& extraction, std::vector<ComponentEntry>& entries, std::size_t capacity) {
    const Raster& raster = extraction.raster;
    for (int y = 0; y < raster.height; ++y)
        for (int x = nextUnvisited(raster, 0, y); x < raster.width; x = nextUnvisited(raster, x + 1, y)) {
            if (entries.size() == capacity) {
                ERR_Report(nullptr, kErrImageProcess, nullptr, 0, nullptr, 0);
                return false;
            }
            entries.push_back(extraction.fill(x, y));
        }
    return true;
}

}  // namespace

ComponentList* SEG_ExtractComponents(unsigned char** rows, int width, int height, int connectivity) {
    if (!rows || height < 1) return nullptr;
    const Raster raster{rows, width, height};
    const long ink = markInk(raster);
    if (ink == 0) return nullptr;
    // One entry per two ink pixels at most: a single pixel gives no list.
    const std::size_t capacity = static_cast<std::size_t>(ink / 2);
    ComponentList* list = nullptr;
    try {
        if (capacity == 0) throw std::bad_alloc();
        std::vector<ComponentPoint> points(static_cast<std::size_t>(ink));
        std::vector<ComponentEntry> entries;
        entries.reserve(capacity);
        Extraction extraction{raster, connectivity == 1 ? 8 : kEdgeNeighbours, points};
        if (!collectComponents(extraction, entries, capacity)) {
            releaseUnvisited(raster);
            return nullptr;
        }
        list = new ComponentList;
        list->entries = std::move(entries);
        list->points = std::move(points);
    } catch (const std::bad_alloc&) {
        releaseUnvisited(raster);
        delete list;
        return nullptr;
    }
    return list;
}

void SEG_FreeComponents(ComponentList* list) { delete list; }

void SEG_EraseComponent(ComponentEntry* entry, unsigned char** rows) {
    if (!entry || !rows || !entry->points) return;
    // The run and its length are read once: a cleared byte could otherwise be the entry's
    // own fields, read again for every point.
    const ComponentPoint* const points = entry->points;
    const uint32_t count = entry->count;
    for (uint32_t i = 0; i < count; ++i) rows[points[i].y][points[i].x] = 0;
    entry->removed = 1;
}

void SEG_RotateComponents180(ComponentList* list, int width, int height) {
    if (!list || list->count() < 1) return;
    const auto mirror = [](int last, int v) { return static_cast<uint16_t>(last - v); };
    for (ComponentEntry& entry : list->entries) {
        if (entry.removed) continue;
        const uint16_t x0 = entry.x0, y0 = entry.y0;
        entry.x0 = mirror(width - 1, entry.x1);
        entry.x1 = mirror(width - 1, x0);
        entry.y0 = mirror(height - 1, entry.y1);
        entry.y1 = mirror(height - 1, y0);
        for (uint32_t i = 0; i < entry.count; ++i) {
            entry.points[i].x = mirror(width - 1, entry.points[i].x);
            entry.points[i].y = mirror(height - 1, entry.points[i].y);
        }
    }
}

}  // namespace qx
