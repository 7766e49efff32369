// The box test that asks whether ink lies in a band below a small box (or above it),
// shared by non-text removal and block recognition.
#pragma once

namespace qx {

// Modes of LYT_TestInkBandBelow.
enum InkBandMode : int {
    kInkBandBeside = 0,  // a dark band below counts only when the bands beside it are light
    kInkBandAbove = 1,   // a dark band below counts; a light one when ink lies above the box
};

// On a byte image of W x H cells: 1 when the band from 2 to 12 box heights below the box
// (x, y, w, h) is more than half ink, as the mode qualifies it, else 0.
int LYT_TestInkBandBelow(int x, int y, int w, int h, unsigned char** rows, int W, int H, int mode);

}  // namespace qx
