// SPDX-License-Identifier: MIT
// Pixels of the drawn board at 100 % and at 200 %.
#include "core/shuffle.h"
#include "draws.h"
#include "fixture.h"
#include "ui/render.h"
#include "ui/surface.h"
#include "window_support.h"

#include <QFontMetrics>
#include <QString>
#include <gtest/gtest.h>

namespace {

// Pixel coordinates of the inner frame and grid lines, and of the outer frame.
constexpr int CellLines[] = {56, 96, 136, 176, 216};
constexpr int FrameLines[] = {40, 232};

bool In(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}
bool OneOf(int v, const int* values, int count) {
    for (int i = 0; i < count; ++i)
        if (values[i] == v) return true;
    return false;
}

// A fresh history for each test.
class DrawTableTest : public StartStateTest {};
class SurfaceTest : public StartStateTest {};

// Checks every pixel of what DrawTable(t) and the counter text leave on the surface.
void ExpectBoardPixels(const History& history, const QImage& image, int t) {
    QRect ink[4][4];
    QRect counterInk;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = At(image, x, y);
            const bool frame = (OneOf(x, FrameLines, 2) && In(y, 40, 232)) ||
                               (OneOf(y, FrameLines, 2) && In(x, 40, 232));
            const bool grid = (OneOf(x, CellLines, 5) && In(y, 56, 216)) ||
                              (OneOf(y, CellLines, 5) && In(x, 56, 216));
            const bool cells = In(x, 56, 216) && In(y, 56, 216);
            if (frame || grid) {
                ASSERT_EQ(c, Fore()) << "line pixel " << x << ", " << y;
            } else if (In(x, 41, 231) && In(y, 41, 231) && !cells) {
                ASSERT_EQ(c, BlankGrey) << "ring pixel " << x << ", " << y;
            } else if (cells) {
                const int cx = (x - 56) / 40, cy = (y - 56) / 40;
                if (c != TileColor(history.Table(cx, cy, t))) ink[cy][cx] |= QRect(x, y, 1, 1);
            } else if (x >= Px(CounterX) && y >= Px(CounterY)) {
                if (c != Back()) counterInk |= QRect(x, y, 1, 1);
            } else {
                ASSERT_EQ(c, Back()) << "background pixel " << x << ", " << y;
            }
        }
    }
    for (int cy = 0; cy < 4; ++cy) {
        for (int cx = 0; cx < 4; ++cx) {
            const uint8_t num = history.Table(cx, cy, t);
            const QRect box(57 + 40 * cx, 57 + 40 * cy, 39, 39);
            SCOPED_TRACE(testing::Message()
                         << "tile " << int(num) << " in cell " << cx << ", " << cy);
            EXPECT_TRUE(EdgeOf(image, box, TileColor(num)));
            if (num == 0) {
                EXPECT_TRUE(ink[cy][cx].isEmpty());
                continue;
            }
            // The number's ink lies inside the box, from about its print position on.
            ASSERT_FALSE(ink[cy][cx].isEmpty());
            EXPECT_TRUE(box.adjusted(1, 1, -1, -1).contains(ink[cy][cx]));
            const int printX = Px(855 + 600 * cx + (num < 10 ? 180 : 60));
            const int printY = Px(855 + 600 * cy + 45);
            EXPECT_GE(ink[cy][cx].left(), printX - 1);
            EXPECT_LE(ink[cy][cx].left(), printX + 3);
            EXPECT_GE(ink[cy][cx].top(), printY);
        }
    }
    ASSERT_FALSE(counterInk.isEmpty());
    EXPECT_GE(counterInk.left(), Px(CounterX));
    EXPECT_LE(counterInk.left(), Px(CounterX) + 2);
    EXPECT_LE(counterInk.top(), Px(CounterY) + 4);
    EXPECT_LT(counterInk.bottom(), image.height());
}

TEST_F(DrawTableTest, SolvedPositionPixels) {
    SetOrderedBoard(history, 0, 15);
    Surface surface = PlainSurface();
    DrawTable(surface, history.BoardAt(0));
    PrintCounter(surface, QStringLiteral("Ход 0"));
    ExpectBoardPixels(history, surface.Image(), 0);
    // Red and pink chequer above, teal and white below.
    EXPECT_EQ(At(surface.Image(), 60, 60), QColor(255, 0, 0));
    EXPECT_EQ(At(surface.Image(), 100, 60), QColor(255, 192, 192));
    EXPECT_EQ(At(surface.Image(), 60, 140), QColor(0, 176, 144));
    EXPECT_EQ(At(surface.Image(), 100, 140), QColor(255, 255, 255));
}

TEST_F(DrawTableTest, DealtPositionPixels) {
    // Every draw 0: the deal is 0, 1, ..., 13, 15, 14 with the blank top left.
    {
        const ScopedDrawSource zeros(history, [] { return 0.0; });
        history.ShuffleTable(true);
    }
    ASSERT_EQ(history.Table(0, 0, 0), 0);
    Surface surface = PlainSurface();
    DrawTable(surface, history.BoardAt(0));
    PrintCounter(surface, QStringLiteral("Ход 0"));
    ExpectBoardPixels(history, surface.Image(), 0);
}

TEST_F(DrawTableTest, CounterIsPrintedInTheWindowFontAndErasedByTheNextBoard) {
    SetOrderedBoard(history, 0, 5);
    Surface surface = PlainSurface();
    DrawTable(surface, history.BoardAt(0));
    const QImage plain = surface.Image();
    const QString counter = QStringLiteral("Ход 12");
    PrintCounter(surface, counter);
    // The ink is the text's in the window's font, its top-left corner at the counter's place.
    QRect ink;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (At(surface.Image(), x, y) != At(plain, x, y)) ink |= QRect(x, y, 1, 1);
    const QFontMetrics metrics(StandInFont(WindowFont, 1.0));
    const QRect text =
        metrics.boundingRect(counter).translated(Px(CounterX), Px(CounterY) + metrics.ascent());
    EXPECT_TRUE(text.adjusted(-1, -1, 1, 1).contains(ink));
    EXPECT_GE(ink.height(), text.height() - 2);
    EXPECT_GE(ink.width(), text.width() - 2);
    // Drawing again erases the counter printed in between.
    DrawTable(surface, history.BoardAt(0));
    EXPECT_EQ(surface.Image(), plain);
}

TEST_F(SurfaceTest, HighDensityKeepsLogicalPixels) {
    // At 200 % a logical pixel is two by two device pixels, drawn at full resolution.
    SetOrderedBoard(history, 0, 15);
    Surface surface(2.0, Back(), Fore());
    DrawTable(surface, history.BoardAt(0));
    const QImage& image = surface.Image();
    ASSERT_EQ(image.width(), 546);
    // The inner frame line at pixel 56 covers device pixels 112 and 113.
    EXPECT_EQ(At(image, 111, 150), BlankGrey);
    EXPECT_TRUE(AllOf(image, QRect(112, 150, 2, 1), Fore()));
    // Tile 1 fills device pixels 114 to 191.
    EXPECT_TRUE(EdgeOf(image, QRect(114, 114, 78, 78), QColor(255, 0, 0)));
    EXPECT_EQ(At(image, 192, 150), Fore());
}

TEST_F(SurfaceTest, DirtyRegionCoversWhatWasDrawn) {
    Surface surface = PlainSurface();
    surface.TakeDirty();
    EXPECT_TRUE(surface.TakeDirty().isEmpty());
    surface.FillBox(855, 855, 1425, 1425, BlankGrey);
    surface.Line(840, 840, 1440, 840);
    EXPECT_EQ(surface.TakeDirty(), QRect(56, 56, 41, 40));
    EXPECT_TRUE(surface.TakeDirty().isEmpty());
}

} // namespace
