// SPDX-License-Identifier: MIT
// The slide animation: each frame moves the tile one step and greys what it uncovers.
#include "ui/slide.h"

#include "ui/render.h"
#include "ui/surface.h"

#include <cstdlib>

void DrawSlideFrame(Surface& surface, const Board& From, const Board& To, int s) {
    // The blank of the first board is where the tile ends; the blank of the second,
    // where it starts.
    const CellPos N = FindBlank(From);
    const CellPos O = FindBlank(To);
    const int DX = N.X - O.X, DY = N.Y - O.Y;
    const uint8_t num = From[O];

    // Corner of the moving square, one step further on each frame.
    const int CX = CellOrigin(O.X) + SlideStepTwips * s * DX;
    const int CY = CellOrigin(O.Y) + SlideStepTwips * s * DY;

    DrawNum(surface, static_cast<int16_t>(CX + LineGap), static_cast<int16_t>(CY + LineGap), num);

    // Outline of the moving square.
    surface.Line(CX, CY, CX + CellTwips, CY);
    surface.Line(CX + CellTwips, CY, CX + CellTwips, CY + CellTwips);
    surface.Line(CX + CellTwips, CY + CellTwips, CX, CY + CellTwips);
    surface.Line(CX, CY + CellTwips, CX, CY);

    // The part of the old tile box that the tile has uncovered turns blank: the old box
    // cut short, on the side the tile moves towards, by the way it still has to go.
    const int EX = DX * (SlideFrames - s) * SlideStepTwips / 2;
    const int EY = DY * (SlideFrames - s) * SlideStepTwips / 2;
    const int left = TileOrigin(O.X), top = TileOrigin(O.Y);
    surface.FillBox(left + std::abs(EX) - EX, top + std::abs(EY) - EY,
                    left + TileTwips - std::abs(EX) - EX, top + TileTwips - std::abs(EY) - EY,
                    BlankGrey);
}

void DrawSlideFrames(Surface& surface, const Slide& slide, int first, int last) {
    for (int s = first; s <= last; ++s)
        DrawSlideFrame(surface, slide.FromBoard(), slide.ToBoard(), s);
}
