// SPDX-License-Identifier: MIT
// The window, its controls and manual play: clicks, Back and New game.
#include "core/history.h"
#include "core/shuffle.h"
#include "core/solvability.h"
#include "draws.h"
#include "fixture.h"
#include "ui/game_window.h"
#include "window_support.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleOptionButton>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace {

using WindowTest = GameWindowTest;

TEST_F(WindowTest, LayoutAndStart) {
    GameWindow& w = *window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Сдвигайка"));
    EXPECT_EQ(w.minimumSize(), QSize(273, 273));
    EXPECT_EQ(w.maximumSize(), QSize(273, 273));
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    const QList<QSize> sizes = w.windowIcon().availableSizes();
    for (int side : {16, 32, 48}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;

    QPushButton* newGame = NewGameButton(w);
    QCheckBox* box = AutoBox(w);
    QPushButton* back = BackButton(w);
    ASSERT_TRUE(newGame && box && back);
    // Each control in its place and in the Tab order, the first one focused.
    const struct {
        QWidget* Control;
        QRect Place;
        QWidget* Next;
    } controls[] = {
        {newGame, QRect(8, 8, 97, 25), box},
        {box, QRect(112, 12, 153, 17), back},
        {back, QRect(56, 240, 97, 25), w.BoardStop()},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(qPrintable(c.Control->objectName()));
        EXPECT_EQ(c.Control->geometry(), c.Place);
        EXPECT_EQ(c.Control->nextInFocusChain(), c.Next);
    }
    EXPECT_EQ(w.focusWidget(), newGame);
    EXPECT_FALSE(box->isChecked());

    const struct {
        QTimer* Timer;
        int Interval;
    } timers[] = {{MoveTimer(w), 30}, {AutoPlayTimer(w), 500}};
    for (const auto& c : timers) {
        ASSERT_TRUE(c.Timer);
        SCOPED_TRACE(qPrintable(c.Timer->objectName()));
        EXPECT_EQ(c.Timer->interval(), c.Interval);
        EXPECT_EQ(c.Timer->timerType(), Qt::PreciseTimer);
        EXPECT_FALSE(c.Timer->isActive());
    }

    // Start-up dealt a solvable board 0 and drew it with "Ход 0".
    EXPECT_EQ(Moves().Turn(), 0);
    EXPECT_EQ(w.Mode(), WindowMode::Playing);
    EXPECT_TRUE(IsSolvable(Moves().BoardAt(0)));
    EXPECT_EQ(w.CounterText(), QStringLiteral("Ход 0"));
    EXPECT_EQ(w.Picture().Image(), Reference(Moves(), 0, QStringLiteral("Ход 0")));
}

// Asks the style how much room each control leaves for its caption and measures the text against
// that, so a longer caption or a smaller control fails here instead of being cut off on screen.
TEST_F(WindowTest, CaptionsFitTheirControls) {
    QAbstractButton* box = AutoBox(*window);
    // The casts give the braced list one element type, without which the loop does not compile.
    for (QAbstractButton* control : {static_cast<QAbstractButton*>(NewGameButton(*window)), box,
                                     static_cast<QAbstractButton*>(BackButton(*window))}) {
        QStyleOptionButton option;
        option.initFrom(control);
        // initFrom copies the control's general state, such as its rectangle and font metrics, but
        // not the caption, which a style may use to work out the contents.
        option.text = control->text();
        const bool isBox = control == box;
        // For the check box this is the part beside the indicator, so the square itself does not
        // count as room for text.
        const QRect contents = control->style()->subElementRect(
            isBox ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, control);
        const QFontMetrics metrics(control->font());
        SCOPED_TRACE(qPrintable(control->text()));
        // Fixes the line height in pixels, so that a changed font shows up here and not just as a
        // puzzling width.
        EXPECT_EQ(metrics.height(), 12);
        EXPECT_LE(metrics.horizontalAdvance(control->text()), contents.width());
        EXPECT_LE(metrics.height(), contents.height());
        EXPECT_TRUE(control->rect().contains(contents));
    }
}

// One action of a sequence.
enum class Act { Click, ClickAt, Back, NewGame };
// What x and y mean depends on act: a column and row for Click, window twips for ClickAt, and
// nothing for Back and NewGame, which leave them at 0.
struct Action {
    Act act;
    int x = 0;
    int y = 0;
};

struct SequenceCase {
    const char* name;
    int blankCell;               // the start: an ordered board with the blank here
    std::vector<Action> actions; // what happens
    // What follows.
    int16_t turn;
    WindowMode mode;
    const char* counter; // the counter text printed last
    int blankAt;         // the blank's cell in board Moves().Turn()
    int drawnTurn;       // the board drawn last, or NotDrawn
    bool sliding;        // a slide from drawnTurn to Moves().Turn() is running
    int16_t startTurn = 0;
};

// No board was drawn after the start: the picture stays as it was.
constexpr int NotDrawn = -1;

// Names the case in test output.
void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes the window fixture as it is and adds only the parameter, which is why it does not derive
// from TestWithParam.
class SequenceTest : public WindowTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceTest, EndsAsExpected) {
    const SequenceCase& c = GetParam();
    // Every new deal is 0, 1, ..., 13, 15, 14: the blank in cell 0.
    const ScopedDrawSource zeros(Moves(), [] { return 0.0; });
    Start(c.blankCell, c.startTurn);
    const QImage before = window->Picture().Image();
    for (const Action& a : c.actions) {
        switch (a.act) {
        case Act::Click:
            Click(a.x, a.y);
            break;
        case Act::ClickAt:
            TestSeam::Form_MouseUp(*window, static_cast<float>(a.x), static_cast<float>(a.y));
            break;
        case Act::Back:
            TestSeam::cmdBack_Click(*window);
            break;
        case Act::NewGame:
            TestSeam::cmdNewGame_Click(*window);
            break;
        }
    }
    EXPECT_EQ(Moves().Turn(), c.turn);
    EXPECT_EQ(window->Mode(), c.mode);
    EXPECT_EQ(window->BoardLocked(), c.mode != WindowMode::Playing);
    EXPECT_EQ(window->CounterText(), QString::fromUtf8(c.counter));
    const CellPos blank = Moves().FindBlank(Moves().Turn());
    EXPECT_EQ(blank.X + 4 * blank.Y, c.blankAt);
    if (c.drawnTurn != NotDrawn) {
        EXPECT_EQ(window->Picture().Image(),
                  Reference(Moves(), c.drawnTurn, QString::fromUtf8(c.counter)));
    } else {
        EXPECT_EQ(window->Picture().Image(), before);
    }
    EXPECT_EQ(window->Sliding(), c.sliding);
    EXPECT_EQ(window->BoardTurn(), Moves().Turn());
    if (c.sliding) {
        EXPECT_EQ(window->CurrentSlide().From(), c.drawnTurn);
        EXPECT_EQ(window->CurrentSlide().To(), Moves().Turn());
        EXPECT_EQ(window->CurrentSlide().Step(), 0);
    }
}

constexpr auto Playing = WindowMode::Playing;
constexpr auto Solved = WindowMode::Solved;
constexpr Action BackClick{Act::Back};
constexpr Action NewGameClick{Act::NewGame};

// A click on cell (x, y), and a release at twips (x, y).
constexpr Action OnCell(int x, int y) {
    return {Act::Click, x, y};
}
constexpr Action AtTwips(int x, int y) {
    return {Act::ClickAt, x, y};
}

// Each row: the name and the start's blank cell, the actions; then the turn, the mode, the
// counter, the blank's cell and the board drawn last after them, whether a slide runs, and
// the start's turn when it is not 0.
// clang-format off
const SequenceCase ManualPlayCases[] = {
    // Click bounds: the inner frame line itself is outside; one twip inside counts.
    {"LeftLine",             4,  {AtTwips(840, 1140)},  0, Playing, "Ход 0", 4,  NotDrawn, false},
    {"LeftInside",           4,  {AtTwips(841, 1140)},  1, Playing, "Ход 1", 0,  0,        true},
    {"RightLine",            7,  {AtTwips(3240, 1140)}, 0, Playing, "Ход 0", 7,  NotDrawn, false},
    {"RightInside",          7,  {AtTwips(3239, 1140)}, 1, Playing, "Ход 1", 3,  0,        true},
    {"TopLine",              1,  {AtTwips(1140, 840)},  0, Playing, "Ход 0", 1,  NotDrawn, false},
    {"TopInside",            1,  {AtTwips(1140, 841)},  1, Playing, "Ход 1", 0,  0,        true},
    {"BottomLine",           13, {AtTwips(1140, 3240)}, 0, Playing, "Ход 0", 13, NotDrawn, false},
    {"BottomInside",         13, {AtTwips(1140, 3239)}, 1, Playing, "Ход 1", 12, 0,        true},
    {"GridLineBelongsRight", 0,  {AtTwips(1440, 1140)}, 1, Playing, "Ход 1", 1,  0,        true},
    {"OutsideBoard",         0,  {AtTwips(300, 300)},   0, Playing, "Ход 0", 0,  NotDrawn, false},
    // Only a tile straight next to the blank moves, and none once the history is full.
    {"Blank",    5, {OnCell(1, 1)}, 0, Playing, "Ход 0", 5, NotDrawn, false},
    {"Diagonal", 5, {OnCell(2, 2)}, 0, Playing, "Ход 0", 5, NotDrawn, false},
    {"TwoAway",  5, {OnCell(3, 1)}, 0, Playing, "Ход 0", 5, NotDrawn, false},
    {"FullHistory", 5, {OnCell(1, 0)}, MaxTurn, Playing, "Ход 30000", 5, NotDrawn, false, MaxTurn},
    {"TwoMoves", 5, {OnCell(1, 2), OnCell(2, 2)}, 2, Playing, "Ход 2", 10, 1, true},
    // The solving move locks the board; a further click does nothing.
    {"Solving",         14, {OnCell(3, 3)},               1, Solved, "Ход 1/1", 15, 0, true},
    {"ClickWhenSolved", 14, {OnCell(3, 3), OnCell(3, 2)}, 1, Solved, "Ход 1/1", 15, 0, true},
    // Back: nothing at turn 0; from the solved board it unlocks and slides back.
    {"BackAtStart", 5, {BackClick}, 0, Playing, "Ход 0", 5, NotDrawn, false},
    {"BackFromSolved", 14, {OnCell(3, 3), BackClick}, 0, Playing, "Ход 0", 14, 1, true},
    {"ClickAfterBack", 14, {OnCell(3, 3), BackClick, OnCell(2, 2)},
     1, Playing, "Ход 1", 10, 0, true},
    // New game deals afresh and stops a running slide.
    {"NewGame", 14, {OnCell(3, 3), NewGameClick}, 0, Playing, "Ход 0", 0, 0, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(ManualPlay, SequenceTest, ::testing::ValuesIn(ManualPlayCases),
                         [](const ::testing::TestParamInfo<SequenceCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WindowTest, SlideCellMovesAsAClickDoes) {
    Start(5);
    // The blank and a diagonal tile stay; a tile next to the blank moves as if clicked.
    EXPECT_FALSE(window->SlideCell(MakePos(1, 1)));
    EXPECT_FALSE(window->SlideCell(MakePos(2, 2)));
    EXPECT_EQ(Moves().Turn(), 0);
    EXPECT_FALSE(window->Sliding());
    EXPECT_TRUE(window->SlideCell(MakePos(1, 0)));
    EXPECT_EQ(Moves().Turn(), 1);
    EXPECT_EQ(window->CounterText(), QStringLiteral("Ход 1"));
    EXPECT_EQ(window->Picture().Image(), Reference(Moves(), 0, QStringLiteral("Ход 1")));
    EXPECT_TRUE(window->Sliding());
    EXPECT_EQ(window->BoardTurn(), 1);
    EXPECT_EQ(window->ShownBoard(), Moves().BoardAt(1));

    // A locked board takes no moves this way either.
    Start(14);
    EXPECT_TRUE(window->SlideCell(MakePos(3, 3)));
    ASSERT_EQ(window->Mode(), WindowMode::Solved);
    EXPECT_FALSE(window->SlideCell(MakePos(3, 2)));
    EXPECT_EQ(Moves().Turn(), 1);
}

TEST_F(WindowTest, CellRectIsTheTileBoxAndEveryPixelOfItHitsTheCell) {
    EXPECT_EQ(GameWindow::CellRect(MakePos(0, 0)), QRect(57, 57, 39, 39));
    EXPECT_EQ(GameWindow::CellRect(MakePos(3, 2)), QRect(177, 137, 39, 39));
    // The corners of each tile next to the blank in cell 5, released on as a player does.
    for (const CellPos cell : {MakePos(1, 0), MakePos(0, 1), MakePos(2, 1), MakePos(1, 2)}) {
        const QRect box = GameWindow::CellRect(cell);
        for (const QPoint corner :
             {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
            SCOPED_TRACE(testing::Message() << "pixel " << corner.x() << ", " << corner.y());
            Start(5);
            TestSeam::Form_MouseUp(*window, PixelsToTwips(corner.x()), PixelsToTwips(corner.y()));
            EXPECT_EQ(Moves().Turn(), 1);
            EXPECT_EQ(Moves().FindBlank(1), cell);
        }
    }
}

TEST_F(WindowTest, ShownChangedTellsOfEachChangeOfWhatIsShown) {
    int told = 0;
    QObject::connect(window.get(), &GameWindow::shownChanged, [&told] { ++told; });
    struct Step {
        const char* what;
        std::function<void()> act;
        int told; // times shownChanged is emitted
    };
    const Step steps[] = {
        {"a move", [&] { Click(1, 0); }, 1},
        {"a slide frame", [&] { TestSeam::tmrMove_Timer(*window); }, 0},
        {"a refused click", [&] { Click(3, 3); }, 0},
        {"Back", [&] { TestSeam::cmdBack_Click(*window); }, 1},
        {"Back at turn 0", [&] { TestSeam::cmdBack_Click(*window); }, 0},
        {"the box checked", [&] { AutoBox(*window)->setChecked(true); }, 1},
        {"New game during the playback", [&] { TestSeam::cmdNewGame_Click(*window); }, 0},
        {"a playback tick", [&] { TestSeam::tmrAutoPlay_Timer(*window); }, 1},
        {"the box unchecked", [&] { AutoBox(*window)->setChecked(false); }, 1},
        {"New game", [&] { TestSeam::cmdNewGame_Click(*window); }, 1},
    };
    Start(5);
    for (const Step& step : steps) {
        told = 0;
        step.act();
        EXPECT_EQ(told, step.told) << step.what;
    }
}

// Sends a mouse event of button to a widget at a window position.
void Send(QWidget* target, QEvent::Type type, const QPoint& windowPos,
          Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {}) {
    const QPointF local = target->mapFrom(target->window(), QPointF(windowPos));
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, local, local, button, held, modifiers);
    QApplication::sendEvent(target, &event);
}

TEST_F(WindowTest, EveryButtonAndModifierSlidesATile) {
    const struct {
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Modifiers;
    } cases[] = {
        {Qt::LeftButton, {}},
        {Qt::RightButton, {}},
        {Qt::MiddleButton, {}},
        {Qt::LeftButton, Qt::ShiftModifier},
        {Qt::RightButton, Qt::ControlModifier | Qt::AltModifier},
    };
    // Pixel (76, 116) is in cell (0, 1), next to the blank in cell 5.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "button " << c.Button << ", modifiers " << c.Modifiers.toInt());
        Start(5);
        Send(window.get(), QEvent::MouseButtonPress, QPoint(76, 116), c.Button, c.Modifiers);
        Send(window.get(), QEvent::MouseButtonRelease, QPoint(76, 116), c.Button, c.Modifiers);
        EXPECT_EQ(Moves().Turn(), 1);
        EXPECT_EQ(Moves().FindBlank(1), MakePos(0, 1));
    }
}

// The cases share one window, so a press that was not used up by its release would make
// ReleaseOnly move a tile. In twips the pixel (76, 116) is (1140, 1740), the middle of cell (0,
// 1).
TEST_F(WindowTest, OnlyAReleaseAfterAPressOnTheBoardCounts) {
    // Pixel (76, 116) is in cell (0, 1), next to the blank in cell 5.
    const QPoint tile(76, 116);
    struct Case {
        const char* name;
        bool pressOnWindow;
        bool pressOnButton;
        int16_t turn;
    } cases[] = {
        {.name = "PressAndRelease", .pressOnWindow = true, .pressOnButton = false, .turn = 1},
        {.name = "ReleaseOnly", .pressOnWindow = false, .pressOnButton = false, .turn = 0},
        {.name = "PressOnButton", .pressOnWindow = false, .pressOnButton = true, .turn = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(5);
        if (c.pressOnWindow) Send(window.get(), QEvent::MouseButtonPress, tile);
        // Pixel (60, 250) lies inside the Back button, which covers 56 to 152 across and 240 to
        // 264 down.
        if (c.pressOnButton) Send(BackButton(*window), QEvent::MouseButtonPress, QPoint(60, 250));
        Send(window.get(), QEvent::MouseButtonRelease, tile);
        EXPECT_EQ(Moves().Turn(), c.turn);
        // A second release without a new press does nothing more.
        Send(window.get(), QEvent::MouseButtonRelease, QPoint(76, 76));
        // The second release is at cell (0, 0). After the move in the first case the blank is in
        // cell (0, 1), right below it, so a release that counted without a press would move a tile
        // and raise the turn to 2.
        EXPECT_EQ(Moves().Turn(), c.turn);
        // Lets go of the button so that it is not left held down. This may click Back, which does
        // nothing at turn 0.
        if (c.pressOnButton) Send(BackButton(*window), QEvent::MouseButtonRelease, QPoint(60, 250));
    }
}

} // namespace
