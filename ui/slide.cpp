#include "ui/slide.h"
#include "core/history.h"
#include "ui/game_window.h"
#include "ui/render.h"

#include <cstdlib>

void DrawSlideFrame(Surface& surface, int16_t FromTurn, int16_t ToTurn, int s) {
    // The blank of the first board is where the tile ends; the blank of the second,
    // where it starts.
    const CellPos N = FindBlank(FromTurn);
    const CellPos O = FindBlank(ToTurn);
    const int DX = N.X - O.X, DY = N.Y - O.Y;
    const uint8_t num = Table(O, FromTurn);

    // Corner of the moving square, 100 twips further on each frame.
    const int CX = 840 + 600 * O.X + 100 * s * DX;
    const int CY = 840 + 600 * O.Y + 100 * s * DY;

    DrawNum(surface, static_cast<int16_t>(CX + 15), static_cast<int16_t>(CY + 15), num);

    // Outline of the moving square.
    surface.Line(CX, CY, CX + 600, CY);
    surface.Line(CX + 600, CY, CX + 600, CY + 600);
    surface.Line(CX + 600, CY + 600, CX, CY + 600);
    surface.Line(CX, CY + 600, CX, CY);

    // The part of the old tile box that the tile has uncovered turns blank.
    const int EX = DX * (6 - s) * 50, EY = DY * (6 - s) * 50;
    surface.FillBox(600 * O.X + 855 + std::abs(EX) - EX, 600 * O.Y + 855 + std::abs(EY) - EY,
                    600 * O.X + 1425 - std::abs(EX) - EX, 600 * O.Y + 1425 - std::abs(EY) - EY,
                    BlankGrey);
}

void GameWindow::tmrMove_Timer() {
    // A finished slide draws nothing more.
    if (SlideStep >= 6) {
        tmrMove.stop();
        return;
    }
    ++SlideStep;
    DrawSlideFrame(Surf, SlideTurns[1], SlideTurns[2], SlideStep);
    if (SlideStep == 6) tmrMove.stop();
    ShowChanges();
}
