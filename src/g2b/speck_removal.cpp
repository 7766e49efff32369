// Speck and thin-line removal after local thresholding.
#include "g2b/speck_removal.h"

namespace qx {
namespace {

// A pixel survives only with ink on two opposite sides, or as the top of a stroke that
// continues below; one-pixel lines across and down therefore vanish.
bool hasStrokeSupport(unsigned char** rows, int x, int y, uint8_t ink) {
    auto on = [&](int dx, int dy) { return rows[y + dy][x + dx] == ink; };
    const bool w = on(-1, 0), e = on(1, 0), n = on(0, -1), s = on(0, 1);
    const bool nw = on(-1, -1), ne = on(1, -1), sw = on(-1, 1), se = on(1, 1);
    return ((w || nw) && (e || se)) || ((w || sw) && (e || ne)) || ((n || nw) && (s || se)) ||
           ((n || ne) && (s || sw)) || (s && (sw || se) && !w && !n && !nw);
}

bool isolatedIn5x5(unsigned char** rows, int x, int y, uint8_t ink) {
    for (int i = -2; i <= 2; ++i) {
        if (rows[y - 2][x + i] == ink || rows[y + 2][x + i] == ink) return false;
        if (rows[y + i][x - 2] == ink || rows[y + i][x + 2] == ink) return false;
    }
    return true;
}

}  // namespace

void removeSpecks(TMastImage& image, const ClipRect& rect, PixelValues values) {
    unsigned char** rows = image.rows;
    for (int y = rect.top + 2; y <= rect.bottom - 2; ++y) {
        for (int x = rect.left + 2; x <= rect.right - 2; ++x) {
            if (rows[y][x] != values.ink) continue;
            if (isolatedIn5x5(rows, x, y, values.ink))
                for (int i = -1; i <= 1; ++i)
                    for (int j = -1; j <= 1; ++j) rows[y + i][x + j] = values.background;
            if (rows[y][x] == values.ink && !hasStrokeSupport(rows, x, y, values.ink))
                rows[y][x] = values.background;
        }
    }
}

}  // namespace qx
