// Drawn pictures for the card border tests: a light card with lines of dark
// character blocks lying on a darker table, at corners the test chooses.
#pragma once

#include <array>

#include "image/image_record.h"

namespace cardtest {

struct Point {
    double x, y;
};

// Corners in the order top-left, top-right, bottom-left, bottom-right.
using Quad = std::array<Point, 4>;

qx::ImagePtr grayImage(int width, int height, int level);
qx::ImagePtr colourImage(int width, int height, int r, int g, int b);

// Fills the convex quadrilateral with a gray level (every channel of a colour image).
void fillQuad(TMastImage& image, const Quad& quad, int level);

// The point at (u, v) of the card, u and v from 0 to 1, between its corners.
Point onCard(const Quad& card, double u, double v);

// A card of level `paper` with `lines` lines of ten dark blocks (level `ink`) in its
// left two thirds.
void drawCard(TMastImage& image, const Quad& card, int paper, int ink, int lines);

// The largest distance between a found corner (x, y pairs in quad order) and the truth.
double worstCornerDistance(const int (&found)[8], const Quad& truth);

}  // namespace cardtest
