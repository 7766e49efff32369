/*
 * Draws the pictures for the card tests and measures how far found corners lie from the drawn
 * ones. All shapes go through fillQuad, which tests each pixel near a quadrilateral and sets it to
 * one level. drawCard fills the paper first and then the blocks, whose corners onCard places
 * between the card's own, so the print follows a turned or slanted card.
 */
#include "drawn_card.h"

#include <algorithm>
#include <cmath>

namespace cardtest {
namespace {

// The sign tells on which side of the line from o to a the point b lies, and 0 means it is on the
// line.
double cross(Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Inside the quadrilateral tl, tr, br, bl (walked round in that order).
bool inside(const Quad& q, double x, double y) {
    // A Quad stores bottom-left before bottom-right. The last two are swapped here, as otherwise
    // the walk would cross the shape instead of following its outline.
    const Point ring[4] = {q[0], q[1], q[3], q[2]};
    bool negative = false, positive = false;
    for (int i = 0; i < 4; ++i) {
        const double c = cross(ring[i], ring[(i + 1) % 4], {x, y});
        negative |= c < 0;
        positive |= c > 0;
    }
    // A point is inside when it never lies on different sides of two edges. This holds for either
    // direction of walking and counts points on an edge as inside, but it needs a convex shape.
    return !(negative && positive);
}

// Writes without a range check, so the caller must keep x and y within the picture.
void setPixel(TMastImage& image, int x, int y, int level) {
    const int bytes = qx::IMG_IsColor(&image) ? 3 : 1;
    for (int b = 0; b < bytes; ++b) image.rows[y][x * bytes + b] = static_cast<unsigned char>(level);
}

Quad cardPart(const Quad& card, double u0, double v0, double u1, double v1) {
    return {onCard(card, u0, v0), onCard(card, u1, v0), onCard(card, u0, v1), onCard(card, u1, v1)};
}

}  // namespace

qx::ImagePtr grayImage(int width, int height, int level) {
    TMastImage* image = nullptr;
    qx::IMG_Create(&image, width, height, QX_IMAGE_GRAY, level, nullptr);
    return qx::ImagePtr(image);
}

qx::ImagePtr colourImage(int width, int height, int r, int g, int b) {
    TMastImage* image = nullptr;
    qx::IMG_Create(&image, width, height, QX_IMAGE_COLOR, 0, nullptr);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            image->rows[y][3 * x] = static_cast<unsigned char>(r);
            image->rows[y][3 * x + 1] = static_cast<unsigned char>(g);
            image->rows[y][3 * x + 2] = static_cast<unsigned char>(b);
        }
    return qx::ImagePtr(image);
}

void fillQuad(TMastImage& image, const Quad& quad, int level) {
    // The bounds start reversed, so the first corner sets all four of them.
    double x0 = image.width, y0 = image.height, x1 = 0, y1 = 0;
    for (const Point& p : quad) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // The loops are clipped to the picture, so corners may lie outside it. Pixels are tested at
    // their centres: a shape from 150 to 750 fills columns 150 to 749, since 750.5 is already
    // outside.
    for (int y = std::max(0, int(y0)); y <= std::min(image.height - 1, int(y1) + 1); ++y)
        for (int x = std::max(0, int(x0)); x <= std::min(image.width - 1, int(x1) + 1); ++x)
            if (inside(quad, x + 0.5, y + 0.5)) setPixel(image, x, y, level);
}

// Goes u of the way along the top and bottom edges, then v of the way from the one point to the
// other. The point (0.5, 0.5) is thus the mean of the four corners.
Point onCard(const Quad& c, double u, double v) {
    const Point top{c[0].x + (c[1].x - c[0].x) * u, c[0].y + (c[1].y - c[0].y) * u};
    const Point bottom{c[2].x + (c[3].x - c[2].x) * u, c[2].y + (c[3].y - c[2].y) * u};
    return {top.x + (bottom.x - top.x) * v, top.y + (bottom.y - top.y) * v};
}

void drawCard(TMastImage& image, const Quad& card, int paper, int ink, int lines) {
    fillQuad(image, card, paper);
    for (int line = 0; line < lines; ++line) {
        // With six lines the tops run from 0.15 to about 0.73 of the height, and the last line
        // ends near 0.79, clear of the card's bottom edge.
        const double v = 0.15 + 0.7 * line / std::max(lines, 1);
        for (int k = 0; k < 10; ++k) {
            // Blocks are 0.035 wide at steps of 0.055, which leaves gaps of 0.02. The tenth ends
            // at 0.08 + 0.495 + 0.035 = 0.61 of the width.
            const double u = 0.08 + 0.055 * k;
            fillQuad(image, cardPart(card, u, v, u + 0.035, v + 0.06), ink);
        }
    }
}

double worstCornerDistance(const int (&found)[8], const Quad& truth) {
    double worst = 0;
    for (int i = 0; i < 4; ++i)
        worst = std::max(worst, std::hypot(found[2 * i] - truth[i].x, found[2 * i + 1] - truth[i].y));
    return worst;
}

}  // namespace cardtest
