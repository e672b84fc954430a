// SPDX-License-Identifier: MIT
// Drawing the board on the surface, in the order the picture is built up.
#include "ui/render.h"

#include "ui/surface.h"

#include <QPainter>
#include <QString>

QColor TileColor(uint8_t Num) {
    switch (Num) {
    case 0:
        return BlankGrey;
    case 1:
    case 3:
    case 5:
    case 7:
        return QColor(255, 0, 0);
    case 2:
    case 4:
    case 6:
    case 8:
        return QColor(255, 192, 192);
    case 9:
    case 11:
    case 13:
    case 15:
        return QColor(0, 176, 144);
    case 10:
    case 12:
    case 14:
        return QColor(255, 255, 255);
    default:
        return QColor(0, 0, 0);
    }
}

void DrawTable(Surface& surface, const Board& board) {
    surface.Cls();

    // Outer frame.
    constexpr int lo = OuterFrameLow, hi = OuterFrameHigh;
    surface.Line(lo, lo, hi, lo);
    surface.Line(hi, lo, hi, hi);
    surface.Line(hi, hi, lo, hi);
    surface.Line(lo, hi, lo, lo);

    // Inner frame around the cells.
    surface.Line(CellsLow, CellsLow, CellsHigh, CellsLow);
    surface.Line(CellsHigh, CellsLow, CellsHigh, CellsHigh);
    surface.Line(CellsHigh, CellsHigh, CellsLow, CellsHigh);
    surface.Line(CellsLow, CellsHigh, CellsLow, CellsLow);

    // Grid: each vertical line, then the horizontal one at the same offset.
    for (int i = 1; i <= 3; ++i) {
        surface.Line(CellOrigin(i), CellsLow, CellOrigin(i), CellsHigh);
        surface.Line(CellsLow, CellOrigin(i), CellsHigh, CellOrigin(i));
    }

    // Grey ring between the frames: top, bottom, left, right.
    surface.FillBox(RingLow, RingLow, RingHigh, RingInnerLow, BlankGrey);
    surface.FillBox(RingLow, RingInnerHigh, RingHigh, RingHigh, BlankGrey);
    surface.FillBox(RingLow, CellsLow, RingInnerLow, CellsHigh, BlankGrey);
    surface.FillBox(RingInnerHigh, CellsLow, RingHigh, CellsHigh, BlankGrey);

    // Tiles row by row, each row left to right.
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 3; ++x)
            DrawNum(surface, static_cast<int16_t>(TileOrigin(x)),
                    static_cast<int16_t>(TileOrigin(y)), board[MakePos(x, y)]);
}

void DrawNum(Surface& surface, int16_t LeftNum, int16_t TopNum, uint8_t Num) {
    surface.FillBox(LeftNum, TopNum, LeftNum + TileTwips, TopNum + TileTwips, TileColor(Num));

    if (Num != 0)
        surface.Print(LeftNum + (Num < 10 ? OneDigitLeft : TwoDigitLeft), TopNum + NumberTop,
                      TileFont, QString::number(Num));
}

void PrintCounter(Surface& surface, const QString& text) {
    surface.Print(CounterX, CounterY, WindowFont, text);
}

void DrawFocusFrame(QPainter& painter, const QColor& colour) {
    // The ring's innermost pixels on each side.
    const int low = TwipsToPixels(RingInnerLow), high = TwipsToPixels(RingInnerHigh);
    for (int i = low; i <= high; ++i)
        for (const QPoint p : {QPoint(i, low), QPoint(i, high), QPoint(low, i), QPoint(high, i)})
            if ((p.x() + p.y()) % 2 == 0) painter.fillRect(p.x(), p.y(), 1, 1, colour);
}
