// SPDX-License-Identifier: MIT
// The slide animation: frames of a move in each direction, a step back, and a tick
// whose two boards keep the blank in place.
#include "core/history.h"
#include "fixture.h"
#include "ui/game_window.h"
#include "ui/slide.h"
#include "window_support.h"

#include <memory>
#include <ostream>

namespace {

// Advances the slide by calling the move timer's handler directly, so a test stops at an exact
// frame without waiting for the real interval. Start and Click from the base fixture must come
// first, since they set up the board and begin the slide that the ticks then draw.
class SlideTest : public GameWindowTest {
protected:
    void Frames(int count) {
        for (int i = 0; i < count; ++i) TestSeam::tmrMove_Timer(*window);
    }
};

// Twip rectangles of one frame: the tile box, the moving square's outline, the grey strip.
struct Frame {
    // Used only to label failures. The test ticks a fixed number of times, so changing this value
    // does not select another frame.
    int step;
    QRect tile;
    // One pixel (15 twips) outside the tile box on each side: a tile at 955 has its outline at
    // 940.
    QRect outline;
    // The part of the old cell already uncovered. Moving right, frame 1 bares twips 855 to 925,
    // pixels 57 to 61, right up to the outline at pixel 62; by frame 6 it is the whole tile box.
    QRect grey;
};

// One move, described by its start and by what its first and last frames must show. The expected
// positions differ by 500 twips between the two, five steps of 100; a whole move is six steps, or
// 600 twips, one cell.
struct DirectionCase {
    const char* name;
    // Counted in reading order, x + 4 * y: cell 10 is (2, 2), so a click on (2, 3) moves its tile
    // up.
    int blankCell;
    int clickX, clickY;
    Frame first, last;
};

// Names the case in test output.
void PrintTo(const DirectionCase& c, std::ostream* os) {
    *os << c.name;
}

// Twip corners to the pixels they cover.
QRect Box(const QRect& twips) {
    // Adds the width rather than using right(), which QRect defines as one less. For left 855 and
    // width 570 the far corner is 1425, pixel 95; right() would give 1424, pixel 94, and miss the
    // last column.
    return PxBox(twips.left(), twips.top(), twips.left() + twips.width(),
                 twips.top() + twips.height());
}

// Compares only the one-pixel edges of the tile and its outline, so what is drawn inside the tile
// is not checked here. The grey strip is checked in full.
void ExpectFrame(const QImage& image, const Frame& f, const QColor& tileColor) {
    SCOPED_TRACE(testing::Message() << "frame " << f.step);
    EXPECT_TRUE(EdgeOf(image, Box(f.tile), tileColor));
    EXPECT_TRUE(EdgeOf(image, Box(f.outline), Fore()));
    EXPECT_TRUE(AllOf(image, Box(f.grey), BlankGrey));
}

class DirectionTest : public SlideTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(DirectionTest, FramesOneAndSix) {
    const DirectionCase& c = GetParam();
    Start(c.blankCell);
    // Read from turn 0, where the moving tile is still in the clicked cell; in board 1 that cell
    // holds the blank. In the Up case this is tile 14.
    const QColor tileColor = TileColor(Moves().Table(c.clickX, c.clickY, 0));
    Click(c.clickX, c.clickY);
    // A refused click would start no slide and make every frame check below meaningless, so the
    // test stops here.
    ASSERT_EQ(Moves().Turn(), 1);
    Frames(1);
    ExpectFrame(window->Picture().Image(), c.first, tileColor);
    // Brings the count to five, the last moment at which the slide must still be running; the next
    // tick ends it.
    Frames(4);
    EXPECT_TRUE(window->Sliding());
    Frames(1);
    ExpectFrame(window->Picture().Image(), c.last, tileColor);
    EXPECT_EQ(window->CurrentSlide().Step(), SlideFrames);
    EXPECT_FALSE(window->Sliding());
    // The last frame leaves exactly the board of the new turn, counter untouched.
    EXPECT_EQ(window->Picture().Image(), Reference(Moves(), 1, QStringLiteral("Ход 1")));
}

// QRect(left, top, width, height) in twips; width and height reach the far corner.
INSTANTIATE_TEST_SUITE_P(
    Directions, DirectionTest,
    ::testing::Values(DirectionCase{.name = "Right",
                                    .blankCell = 1,
                                    .clickX = 0,
                                    .clickY = 0,
                                    .first = {.step = 1,
                                              .tile = QRect(955, 855, 570, 570),
                                              .outline = QRect(940, 840, 600, 600),
                                              .grey = QRect(855, 855, 70, 570)},
                                    .last = {.step = 6,
                                             .tile = QRect(1455, 855, 570, 570),
                                             .outline = QRect(1440, 840, 600, 600),
                                             .grey = QRect(855, 855, 570, 570)}},
                      DirectionCase{.name = "Left",
                                    .blankCell = 0,
                                    .clickX = 1,
                                    .clickY = 0,
                                    .first = {.step = 1,
                                              .tile = QRect(1355, 855, 570, 570),
                                              .outline = QRect(1340, 840, 600, 600),
                                              .grey = QRect(1955, 855, 70, 570)},
                                    .last = {.step = 6,
                                             .tile = QRect(855, 855, 570, 570),
                                             .outline = QRect(840, 840, 600, 600),
                                             .grey = QRect(1455, 855, 570, 570)}},
                      DirectionCase{.name = "Down",
                                    .blankCell = 4,
                                    .clickX = 0,
                                    .clickY = 0,
                                    .first = {.step = 1,
                                              .tile = QRect(855, 955, 570, 570),
                                              .outline = QRect(840, 940, 600, 600),
                                              .grey = QRect(855, 855, 570, 70)},
                                    .last = {.step = 6,
                                             .tile = QRect(855, 1455, 570, 570),
                                             .outline = QRect(840, 1440, 600, 600),
                                             .grey = QRect(855, 855, 570, 570)}},
                      DirectionCase{.name = "Up",
                                    .blankCell = 10,
                                    .clickX = 2,
                                    .clickY = 3,
                                    .first = {.step = 1,
                                              .tile = QRect(2055, 2555, 570, 570),
                                              .outline = QRect(2040, 2540, 600, 600),
                                              .grey = QRect(2055, 3155, 570, 70)},
                                    .last = {.step = 6,
                                             .tile = QRect(2055, 2055, 570, 570),
                                             .outline = QRect(2040, 2040, 600, 600),
                                             .grey = QRect(2055, 2655, 570, 570)}}),
    [](const ::testing::TestParamInfo<DirectionCase>& info) {
        // GoogleTest requires these names to be unique and made of letters and digits, so a new
        // case must not use spaces or dashes.
        return std::string(info.param.name);
    });

TEST_F(SlideTest, FrameTouchesOnlyItsTwoCells) {
    SetOrderedBoard(Moves(), 0, 1);
    Surface surface = PlainSurface();
    DrawTable(surface, Moves().BoardAt(0));
    // Creates board 1, which each frame needs as its target: tile 1 goes from cell (0, 0) into the
    // blank at (1, 0).
    ASSERT_TRUE(Moves().MakeTurn(MakePos(0, 0)));
    // Discards the area recorded while drawing the full table; otherwise it would count towards
    // frame 1 and exceed the two cells.
    surface.TakeDirty();
    for (int s = 1; s <= SlideFrames; ++s) {
        DrawSlideFrame(surface, Moves().BoardAt(0), Moves().BoardAt(1), s);
        const QRect changed = surface.TakeDirty();
        EXPECT_FALSE(changed.isEmpty());
        // Cells (0, 0) and (1, 0) with their lines.
        EXPECT_TRUE(QRect(QPoint(56, 56), QPoint(136, 96)).contains(changed)) << s;
    }
}

TEST_F(SlideTest, StepBackSlidesTheTileBack) {
    Start(1);
    Click(0, 0);
    Frames(6);
    TestSeam::cmdBack_Click(*window);
    // Back changes the counter at once, but the picture keeps board 1 until the first tick.
    EXPECT_EQ(window->Picture().Image(), Reference(Moves(), 1, QStringLiteral("Ход 0")));
    EXPECT_EQ(window->CurrentSlide().From(), 1);
    EXPECT_EQ(window->CurrentSlide().To(), 0);
    Frames(1);
    // Tile 1 heads left from cell (1, 0): square at 1340, strip 1955 to 2025 grey.
    ExpectFrame(
        window->Picture().Image(),
        {1, QRect(1355, 855, 570, 570), QRect(1340, 840, 600, 600), QRect(1955, 855, 70, 570)},
        TileColor(1));
    Frames(5);
    EXPECT_FALSE(window->Sliding());
    EXPECT_EQ(window->Picture().Image(), Reference(Moves(), 0, QStringLiteral("Ход 0")));
}

TEST_F(StartStateTest, SameBlankCellRepaintsTheBlankInPlace) {
    SetOrderedBoard(history, 0, 6);
    Surface surface = PlainSurface();
    DrawTable(surface, history.BoardAt(0));
    const QImage board = surface.Image();
    Slide slide;
    // Both ends are turn 0, so the blank is in cell (2, 1) before and after and no tile has a path
    // to follow. Every frame must then reproduce the full drawing exactly.
    slide.Start(0, 0, history);
    for (int s = 1; s <= SlideFrames; ++s) {
        ASSERT_EQ(slide.Advance(), s);
        DrawSlideFrames(surface, slide, s, s);
        EXPECT_EQ(surface.Image(), board) << s;
    }
    // Zero means that no frame is left, which callers can tell apart from the frame numbers 1 to
    // 6.
    EXPECT_EQ(slide.Advance(), 0);
}

TEST_F(SlideTest, TickAfterTheLastFrameDrawsNothing) {
    Start(1);
    Click(0, 0);
    Frames(6);
    const QImage done = window->Picture().Image();
    // Started by hand so that the final check proves the handler stops the timer, rather than
    // finding it already idle.
    MoveTimer(*window)->start();
    TestSeam::tmrMove_Timer(*window);
    EXPECT_EQ(window->Picture().Image(), done);
    EXPECT_EQ(window->CurrentSlide().Step(), SlideFrames);
    EXPECT_FALSE(window->Sliding());
    EXPECT_FALSE(MoveTimer(*window)->isActive());
}

TEST_F(SlideTest, NewGameStopsARunningSlide) {
    Start(1);
    Click(0, 0);
    // Leaves the tile a third of the way across, so any remnant of the old slide would show in the
    // comparison below.
    Frames(2);
    TestSeam::cmdNewGame_Click(*window);
    EXPECT_FALSE(window->Sliding());
    const QImage fresh = window->Picture().Image();
    // The deal is not fixed here, so the expected picture is built from whatever board the new
    // game put at turn 0.
    EXPECT_EQ(fresh, Reference(Moves(), 0, QStringLiteral("Ход 0")));
}

} // namespace
