// Connected components: a drawn raster worked by hand, and rasters of every width from
// 1 to 20 holding all kinds of ink bytes, checked against a flood fill written out here
// the slow way (bounds tested at every step) for the entries, their boxes and the order
// of their points.
#include "g2b/components.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <random>
#include <vector>

namespace {

struct ListDeleter {
    void operator()(qx::ComponentList* list) const { qx::SEG_FreeComponents(list); }
};
using ListPtr = std::unique_ptr<qx::ComponentList, ListDeleter>;

struct Raster {
    int width, height;
    std::vector<unsigned char> bytes;
    std::vector<unsigned char*> rows;

    Raster(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h), rows(h) { point(); }
    Raster(const Raster& other) : width(other.width), height(other.height), bytes(other.bytes), rows(other.height) { point(); }

    void point() {
        for (int y = 0; y < height; ++y) rows[y] = bytes.data() + static_cast<size_t>(y) * width;
    }
};

ListPtr extract(Raster& raster, int connectivity) {
    return ListPtr(qx::SEG_ExtractComponents(raster.rows.data(), raster.width, raster.height, connectivity));
}

struct Found {
    int x0, y0, x1, y1;
    std::vector<std::pair<int, int>> points;
};

// Seeds in raster order, neighbours up, left, down, right, then the corners.
std::vector<Found> slowComponents(const Raster& raster, int connectivity) {
    const int dx[] = {0, -1, 0, 1, -1, 1, -1, 1}, dy[] = {-1, 0, 1, 0, -1, -1, 1, 1};
    const int neighbours = connectivity == 1 ? 8 : 4;
    std::vector<char> taken(raster.bytes.size(), 0);
    auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < raster.width && y < raster.height && raster.rows[y][x] != 0 &&
               !taken[static_cast<size_t>(y) * raster.width + x];
    };
    std::vector<Found> found;
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x) {
            if (!ink(x, y)) continue;
            Found f{x, y, x, y, {{x, y}}};
            taken[static_cast<size_t>(y) * raster.width + x] = 1;
            for (size_t next = 0; next < f.points.size(); ++next)
                for (int i = 0; i < neighbours; ++i) {
                    const int nx = f.points[next].first + dx[i], ny = f.points[next].second + dy[i];
                    if (!ink(nx, ny)) continue;
                    taken[static_cast<size_t>(ny) * raster.width + nx] = 1;
                    f.points.push_back({nx, ny});
                    f.x0 = std::min(f.x0, nx), f.x1 = std::max(f.x1, nx);
                    f.y0 = std::min(f.y0, ny), f.y1 = std::max(f.y1, ny);
                }
            found.push_back(f);
        }
    return found;
}

// . X X . . . X
// . . . X . . X
// . . . . . . X
TEST(Components, CornersJoinOnlyWithEightNeighbours) {
    Raster raster(7, 3);
    for (auto [x, y] : {std::pair{1, 0}, {2, 0}, {3, 1}, {6, 0}, {6, 1}, {6, 2}}) raster.rows[y][x] = 255;
    Raster four = raster;

    const ListPtr eight = extract(raster, 1);
    ASSERT_TRUE(eight);
    ASSERT_EQ(eight->count(), 2);
    EXPECT_EQ(eight->entries[0].count, 3u);
    EXPECT_EQ(eight->entries[0].x0, 1);
    EXPECT_EQ(eight->entries[0].x1, 3);
    EXPECT_EQ(eight->entries[0].height, 2);
    EXPECT_EQ(eight->entries[1].count, 3u);
    EXPECT_EQ(eight->entries[1].x0, 6);
    EXPECT_EQ(eight->entries[1].height, 3);

    const ListPtr edges = extract(four, 0);
    ASSERT_TRUE(edges);
    EXPECT_EQ(edges->count(), 3);
}

TEST(Components, EveryWidthAndInkByteMatchesTheSlowFill) {
    std::mt19937 random(7);
    const unsigned char inkBytes[] = {1, 2, 0x7f, 0x80, 0x81, 0xfe, 0xff};
    std::uniform_int_distribution<int> pick(0, 6), coin(0, 99);
    for (int connectivity : {1, 0})
        for (int width = 1; width <= 20; ++width) {
            Raster raster(width, 9);
            for (unsigned char& b : raster.bytes) b = coin(random) < 55 ? inkBytes[pick(random)] : 0;
            const Raster before = raster;
            const std::vector<Found> expected = slowComponents(before, connectivity);
            const ListPtr list = extract(raster, connectivity);
            size_t inkCount = 0;
            for (unsigned char b : before.bytes) inkCount += b != 0;
            if (inkCount < 2 || expected.size() > inkCount / 2) continue;
            ASSERT_TRUE(list) << "width " << width;
            ASSERT_EQ(list->count(), static_cast<int>(expected.size())) << "width " << width;
            for (size_t i = 0; i < expected.size(); ++i) {
                const qx::ComponentEntry& e = list->entries[i];
                const Found& f = expected[i];
                EXPECT_EQ(std::vector<int>({e.x0, e.y0, e.x1, e.y1}), std::vector<int>({f.x0, f.y0, f.x1, f.y1}));
                ASSERT_EQ(e.count, f.points.size());
                for (size_t p = 0; p < f.points.size(); ++p) {
                    const std::pair<int, int> point{e.points[p].x, e.points[p].y};
                    EXPECT_EQ(point, f.points[p]) << "width " << width;
                }
            }
            for (size_t b = 0; b < raster.bytes.size(); ++b) EXPECT_EQ(raster.bytes[b], before.bytes[b] ? 1 : 0);
        }
}

}  // namespace
