#include "ui/render.h"

#include "core/history.h"
#include "ui/surface.h"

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

void DrawTable(Surface& surface, int16_t TurnInfo) {
    surface.Cls();

    // Outer frame.
    surface.Line(600, 600, 3480, 600);
    surface.Line(3480, 600, 3480, 3480);
    surface.Line(3480, 3480, 600, 3480);
    surface.Line(600, 3480, 600, 600);

    // Inner frame around the cells.
    surface.Line(840, 840, 3240, 840);
    surface.Line(3240, 840, 3240, 3240);
    surface.Line(3240, 3240, 840, 3240);
    surface.Line(840, 3240, 840, 840);

    // Grid: each vertical line, then the horizontal one at the same offset.
    for (int i = 1; i <= 3; ++i) {
        surface.Line(840 + 600 * i, 840, 840 + 600 * i, 3240);
        surface.Line(840, 840 + 600 * i, 3240, 840 + 600 * i);
    }

    // Grey ring between the frames: top, bottom, left, right.
    surface.FillBox(615, 615, 3465, 825, BlankGrey);
    surface.FillBox(615, 3255, 3465, 3465, BlankGrey);
    surface.FillBox(615, 840, 825, 3240, BlankGrey);
    surface.FillBox(3255, 840, 3465, 3240, BlankGrey);

    // Tiles row by row, each row left to right.
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 3; ++x)
            DrawNum(surface, static_cast<int16_t>(855 + 600 * x),
                    static_cast<int16_t>(855 + 600 * y), Table(x, y, TurnInfo));
}

void DrawNum(Surface& surface, int16_t LeftNum, int16_t TopNum, uint8_t Num) {
    surface.FillBox(LeftNum, TopNum, LeftNum + 570, TopNum + 570, TileColor(Num));

    surface.SetFontName(QStringLiteral("Times New Roman"));
    surface.SetFontSize(22);
    // One-digit numbers sit further in so that both kinds look centred.
    if (Num != 0) {
        surface.SetPrintPos(LeftNum + (Num < 10 ? 180 : 60), TopNum + 45);
        surface.Print(QString::number(Num));
    }

    // Back to the counter's font and place.
    surface.SetFontName(QStringLiteral("MS Sans Serif"));
    surface.SetFontSize(8);
    surface.SetPrintPos(CounterX, CounterY);
}
