// SPDX-License-Identifier: MIT
// Where the board lies on the window, in twips on both axes: its two frames, the grey
// ring between them, the cells and their tile boxes, the tile numbers, the move counter
// and the step of a slide. Drawing, the slide, the click test and the tests all take the
// board's measures from here.
#pragma once

#include "game/slide.h"

// The outer frame's corners.
inline constexpr int OuterFrameLow = 600;
inline constexpr int OuterFrameHigh = 3480;

// The cells: the inner frame runs along CellsLow and CellsHigh, the grid lines between.
inline constexpr int CellsLow = 840;
inline constexpr int CellTwips = 600;
inline constexpr int CellsHigh = CellsLow + 4 * CellTwips;

// Boxes keep one pixel clear of the lines around them.
inline constexpr int LineGap = 15;

// The grey ring fills the space between the frames, LineGap inside each.
inline constexpr int RingLow = OuterFrameLow + LineGap;
inline constexpr int RingHigh = OuterFrameHigh - LineGap;
inline constexpr int RingInnerLow = CellsLow - LineGap;
inline constexpr int RingInnerHigh = CellsHigh + LineGap;

// A tile box fills its cell between the lines.
inline constexpr int TileTwips = CellTwips - 2 * LineGap;

// A tile's number, from the tile box's top-left corner: one-digit numbers sit further in
// so that both kinds look centred.
inline constexpr int OneDigitLeft = 180;
inline constexpr int TwoDigitLeft = 60;
inline constexpr int NumberTop = 45;

// The top-left corner of the move counter's text.
inline constexpr int CounterX = 2400;
inline constexpr int CounterY = 3690;

// A slide moves its tile one cell in SlideFrames frames of SlideStepTwips each.
inline constexpr int SlideStepTwips = CellTwips / SlideFrames;

// The line at the left (or top) of column (or row) i, 0 to 3; i = 4 gives the far line.
constexpr int CellOrigin(int i) {
    return CellsLow + CellTwips * i;
}

// The left (or top) edge of the tile box in column (or row) i.
constexpr int TileOrigin(int i) {
    return CellOrigin(i) + LineGap;
}
