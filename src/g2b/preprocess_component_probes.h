// Neighbourhood probes on single components of a page and cuts through a component list.
#pragma once

#include "g2b/components.h"
#include "g2b/preprocess_cells.h"
#include "image/image_record.h"

namespace qx {

// Scores a component against its neighbourhood, a window around its box widened by 5
// times its smaller side (3 times for an elongated component): 1 when the window holds
// more than 3 (2) times the component's ink, plus 1 for every other live component of
// at least 4 pixels inside the window that is wider or taller than a sixtieth of the page.
int PRE_ComponentWindowTest(const ComponentList& list, const ComponentEntry& c, const CellPage& page);
// For a component smaller than a twentieth of the page both ways: 1 when none of the four
// bands beside its box widened by one (a tenth of the page wide to the left and right,
// a tenth of it high above and below) holds more than 20 ink pixels; else 0.
int PRE_IsSmallIsolated(const ComponentEntry& c, const CellPage& page);
// Steps every second row from `from` towards `to` and returns the row at which the run
// of consecutive stepped rows crossed by no live component of at least minHeight rows
// reaches `length`; 0 when none does.
int SEG_FindFreeCut(const ComponentList& list, int from, int to, int length, int minHeight);
// For each column x0 .. x1-1 of the component, the steps of 2 or more between the sorted
// rows of its pixels in that column; their total.
int SEG_CountColumnBreaks(const ComponentEntry& c, int x0, int x1);
// Erases every live component lying wholly inside the rectangle; the number erased.
int SEG_EraseComponentsInRect(ComponentList& list, unsigned char** rows, const ImageRect& rect);

}  // namespace qx
