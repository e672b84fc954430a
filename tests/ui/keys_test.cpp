// SPDX-License-Identifier: MIT
// Playing from the keyboard: the key map, the keys in each state of the window, and Redo.
#include "core/history.h"
#include "fixture.h"
#include "ui/game_window.h"
#include "ui/keys.h"
#include "window_support.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <memory>
#include <ostream>
#include <vector>

namespace {

void SendKey(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             bool autoRepeat = false) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(target, &release);
}

struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    KeyAction action;
};

TEST(KeyMap, EachKeyAsksForItsAction) {
    const KeyCase cases[] = {
        {Qt::Key_Left, Qt::NoModifier, false, KeyAction::SlideLeft},
        {Qt::Key_Right, Qt::NoModifier, true, KeyAction::SlideRight},
        {Qt::Key_Up, Qt::KeypadModifier, false, KeyAction::SlideUp},
        {Qt::Key_Down, Qt::NoModifier, false, KeyAction::SlideDown},
        {Qt::Key_Left, Qt::ShiftModifier, false, KeyAction::None},
        {Qt::Key_Down, Qt::ControlModifier, false, KeyAction::None},
        {Qt::Key_N, Qt::ControlModifier, false, KeyAction::NewGame},
        {Qt::Key_F2, Qt::NoModifier, false, KeyAction::NewGame},
        {Qt::Key_N, Qt::NoModifier, false, KeyAction::None},
        {Qt::Key_Z, Qt::ControlModifier, false, KeyAction::Back},
        {Qt::Key_Backspace, Qt::NoModifier, true, KeyAction::Back},
        {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, false, KeyAction::Redo},
        {Qt::Key_Y, Qt::ControlModifier, false, KeyAction::Redo},
        {Qt::Key_V, Qt::ControlModifier, false, KeyAction::Paste},
        {Qt::Key_Insert, Qt::ShiftModifier, false, KeyAction::Paste},
        {Qt::Key_C, Qt::ControlModifier, false, KeyAction::Copy},
        {Qt::Key_Insert, Qt::ControlModifier, false, KeyAction::Copy},
        {Qt::Key_Insert, Qt::NoModifier, false, KeyAction::None},
        {Qt::Key_Escape, Qt::NoModifier, false, KeyAction::StopPlayback},
        {Qt::Key_Return, Qt::NoModifier, false, KeyAction::PressFocused},
        {Qt::Key_Enter, Qt::KeypadModifier, false, KeyAction::PressFocused},
        // Space does not press again while held, and neither does Return.
        {Qt::Key_Return, Qt::NoModifier, true, KeyAction::None},
        {Qt::Key_Space, Qt::NoModifier, false, KeyAction::None},
        {Qt::Key_Tab, Qt::NoModifier, false, KeyAction::None},
        // The key marked H, also as the Cyrillic Р it types under a Russian layout.
        {Qt::Key_H, Qt::NoModifier, false, KeyAction::Hint},
        {0x0420, Qt::NoModifier, false, KeyAction::Hint},
        {Qt::Key_H, Qt::ShiftModifier, false, KeyAction::ShortestPlayback},
        {0x0420, Qt::ShiftModifier, false, KeyAction::ShortestPlayback},
        {Qt::Key_H, Qt::ControlModifier, false, KeyAction::None},
        // The Ctrl keys by the keys marked Z, Y, N, V and C, as they type Я, Н, Т, М and С
        // under a Russian-only layout.
        {0x042F, Qt::ControlModifier, false, KeyAction::Back},
        {0x042F, Qt::ControlModifier | Qt::ShiftModifier, false, KeyAction::Redo},
        {0x041D, Qt::ControlModifier, false, KeyAction::Redo},
        {0x0422, Qt::ControlModifier, false, KeyAction::NewGame},
        {0x041C, Qt::ControlModifier, false, KeyAction::Paste},
        {0x0421, Qt::ControlModifier, false, KeyAction::Copy},
        {0x042F, Qt::NoModifier, false, KeyAction::None},
        {0x0421, Qt::ControlModifier | Qt::AltModifier, false, KeyAction::None},
    };
    for (const KeyCase& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers, QString(), c.autoRepeat);
        EXPECT_EQ(ActionForKey(event), c.action)
            << QKeySequence(c.key | c.modifiers).toString().toStdString()
            << (c.autoRepeat ? " repeated" : "");
    }
}

class KeysTest : public GameWindowTest {
protected:
    // A key pressed and released on the control that has the focus.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool autoRepeat = false) {
        SendKey(window->focusWidget(), key, modifiers, autoRepeat);
    }
    // Turn 0 holds a board many moves from the goal.
    void StartFar() {
        WalkedBoard(Moves(), 0);
        TestSeam::ResumeAt(*window, 0);
    }
    void Redo() { Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void Back() { Key(Qt::Key_Backspace); }
    // The blank walks from cell 15 up the right column and left along the row above.
    void ThreeMoves() {
        Start(15);
        Key(Qt::Key_Down);
        Key(Qt::Key_Down);
        Key(Qt::Key_Right);
        ASSERT_EQ(Moves().Turn(), 3);
    }
    void Check() { AutoBox(*window)->setChecked(true); }
    // Board t of the history as 16 values in reading order.
    std::vector<int> BoardAt(int t) {
        std::vector<int> cells;
        for (int i = 0; i < 16; ++i) cells.push_back(Moves().Table(i % 4, i / 4, t));
        return cells;
    }
};

struct ArrowCase {
    int key;
    int blankCell;
    int tileCell; // the cell whose tile slides into the blank; -1 when nothing moves
};

void PrintTo(const ArrowCase& c, std::ostream* os) {
    *os << QKeySequence(c.key).toString().toStdString() << " with the blank in cell "
        << c.blankCell;
}

class ArrowTest : public KeysTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowTest, SlidesTheTileOnTheFarSideOfTheBlank) {
    const ArrowCase& c = GetParam();
    Start(c.blankCell);
    const std::vector<int> before = BoardAt(0);
    // A held key repeats, and each repeat moves as a quick click does.
    Key(c.key, Qt::NoModifier, true);
    if (c.tileCell < 0) {
        EXPECT_EQ(Moves().Turn(), 0);
        EXPECT_EQ(window->CounterText(), QStringLiteral("Ход 0"));
        EXPECT_FALSE(window->Sliding());
        return;
    }
    ASSERT_EQ(Moves().Turn(), 1);
    std::vector<int> expected = before;
    std::swap(expected[c.blankCell], expected[c.tileCell]);
    EXPECT_EQ(BoardAt(1), expected);
    EXPECT_EQ(window->CounterText(), QStringLiteral("Ход 1"));
    EXPECT_TRUE(window->Sliding());
}

INSTANTIATE_TEST_SUITE_P(
    Arrows, ArrowTest,
    ::testing::Values(ArrowCase{Qt::Key_Left, 5, 6}, ArrowCase{Qt::Key_Right, 5, 4},
                      ArrowCase{Qt::Key_Up, 5, 9}, ArrowCase{Qt::Key_Down, 5, 1},
                      ArrowCase{Qt::Key_Left, 15, -1}, ArrowCase{Qt::Key_Up, 15, -1},
                      ArrowCase{Qt::Key_Right, 0, -1}, ArrowCase{Qt::Key_Down, 0, -1}));

TEST_F(KeysTest, KeysWorkOnEveryControlAndArrowsKeepTheFocus) {
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    Start(14);
    int turn = 0;
    for (QWidget* control :
         {static_cast<QWidget*>(NewGameButton(*window)), static_cast<QWidget*>(AutoBox(*window)),
          static_cast<QWidget*>(BackButton(*window))}) {
        control->setFocus();
        // Down then Up: the tile slides down and back, and each counts.
        for (int key : {Qt::Key_Down, Qt::Key_Up}) {
            SendKey(QApplication::focusWidget(), key);
            EXPECT_EQ(Moves().Turn(), ++turn) << control->metaObject()->className();
            EXPECT_EQ(QApplication::focusWidget(), control);
        }
    }
    // Tab still walks the controls, and then the board.
    NewGameButton(*window)->setFocus();
    const QWidget* order[] = {AutoBox(*window), BackButton(*window), window->BoardStop(),
                              NewGameButton(*window)};
    for (const QWidget* next : order) {
        SendKey(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }
}

// The board takes the focus by Tab and keeps the arrows; a click on a tile moves it and
// leaves the focus where it was. Only while the board has the focus is its dotted focus
// rectangle in the grey ring drawn over the picture.
TEST_F(KeysTest, TheBoardTakesTheFocusByTabAloneAndShowsIt) {
    ASSERT_NO_FATAL_FAILURE(ShowActive());
    Start(14);
    // The board with its ring, as the window shows it and as drawing it leaves it.
    const QRect board = PxBox(OuterFrameLow, OuterFrameLow, OuterFrameHigh, OuterFrameHigh);
    auto shown = [&] {
        return window->grab(board).toImage().convertToFormat(QImage::Format_RGB32);
    };
    auto drawn = [&](int t) {
        return Reference(Moves(), t, CounterFor(t))
            .copy(board)
            .convertToFormat(QImage::Format_RGB32);
    };
    const QImage unfocused = shown();
    EXPECT_EQ(unfocused, drawn(0));

    BackButton(*window)->setFocus();
    Key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), window->BoardStop());
    const QImage focused = shown();
    // The ring's innermost pixels, one outside the inner frame line, every other one dark.
    const int low = Px(RingInnerLow), high = Px(RingInnerHigh);
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x) {
            const int wx = x + board.left(), wy = y + board.top();
            const bool onFrame = (wx == low || wx == high || wy == low || wy == high) &&
                                 wx >= low && wx <= high && wy >= low && wy <= high;
            const QColor expected =
                onFrame && (wx + wy) % 2 == 0 ? Fore() : unfocused.pixelColor(x, y);
            ASSERT_EQ(focused.pixelColor(x, y), expected) << wx << ", " << wy;
        }

    Key(Qt::Key_Right);
    EXPECT_EQ(Moves().Turn(), 1);
    Click(2, 3);
    EXPECT_EQ(Moves().Turn(), 2);
    EXPECT_EQ(QApplication::focusWidget(), window->BoardStop());
    BackButton(*window)->setFocus();
    while (window->Sliding()) TestSeam::tmrMove_Timer(*window);
    EXPECT_EQ(shown(), drawn(2));
}

// What each key does in each state: the same as the mouse and the buttons.
struct StateCase {
    const char* name;
    WindowMode state;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool turnChanges;
    WindowMode after;
};

void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class StateKeyTest : public KeysTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateKeyTest, KeyObeysTheState) {
    const StateCase& c = GetParam();
    // One move back from the goal; the blank stands in cell 14.
    Start(15);
    Key(Qt::Key_Right);
    ASSERT_EQ(Moves().Turn(), 1);
    if (c.state == WindowMode::Solved) Key(Qt::Key_Left);
    if (c.state == WindowMode::Playback) Check();
    ASSERT_EQ(window->Mode(), c.state);
    const int16_t turn = Moves().Turn();
    const QString counter = window->CounterText();
    const std::vector<int> shown = BoardAt(Moves().Turn());

    Key(c.key, c.modifiers);
    EXPECT_EQ(window->Mode(), c.after);
    EXPECT_EQ(Moves().Turn() != turn || BoardAt(Moves().Turn()) != shown, c.turnChanges);
    if (!c.turnChanges && c.state == c.after) {
        EXPECT_EQ(window->CounterText(), counter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, StateKeyTest,
    ::testing::Values(
        StateCase{"PlayingArrow", WindowMode::Playing, Qt::Key_Left, {}, true, WindowMode::Solved},
        StateCase{
            "PlayingEscape", WindowMode::Playing, Qt::Key_Escape, {}, false, WindowMode::Playing},
        StateCase{"PlayingBack", WindowMode::Playing, Qt::Key_Z, Qt::ControlModifier, true,
                  WindowMode::Playing},
        StateCase{"SolvedArrow", WindowMode::Solved, Qt::Key_Right, {}, false, WindowMode::Solved},
        StateCase{"SolvedRedo", WindowMode::Solved, Qt::Key_Y, Qt::ControlModifier, false,
                  WindowMode::Solved},
        StateCase{
            "SolvedBack", WindowMode::Solved, Qt::Key_Backspace, {}, true, WindowMode::Playing},
        StateCase{"SolvedNewGame", WindowMode::Solved, Qt::Key_F2, {}, true, WindowMode::Playing},
        StateCase{
            "PlaybackArrow", WindowMode::Playback, Qt::Key_Left, {}, false, WindowMode::Playback},
        StateCase{"PlaybackBack",
                  WindowMode::Playback,
                  Qt::Key_Backspace,
                  {},
                  false,
                  WindowMode::Playback},
        StateCase{"PlaybackNewGame", WindowMode::Playback, Qt::Key_N, Qt::ControlModifier, false,
                  WindowMode::Playback},
        StateCase{"PlaybackRedo", WindowMode::Playback, Qt::Key_Y, Qt::ControlModifier, false,
                  WindowMode::Playback},
        // Escape drops the solution not yet shown, as unchecking the box does.
        StateCase{
            "PlaybackEscape", WindowMode::Playback, Qt::Key_Escape, {}, true, WindowMode::Playing}),
    [](const ::testing::TestParamInfo<StateCase>& info) { return std::string(info.param.name); });

TEST_F(KeysTest, EscapeStopsThePlaybackAtTheMoveShown) {
    StartFar();
    Check();
    TestSeam::tmrAutoPlay_Timer(*window);
    TestSeam::tmrAutoPlay_Timer(*window);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(AutoBox(*window)->isChecked());
    EXPECT_EQ(Moves().Turn(), 2);
    EXPECT_EQ(window->CounterText(), QStringLiteral("Ход 2"));
    EXPECT_EQ(window->Mode(), WindowMode::Playing);
}

TEST_F(KeysTest, EscapeCancelsAButtonHeldDownBySpace) {
    Start(15);
    Key(Qt::Key_Down);
    QPushButton* back = BackButton(*window);
    back->setFocus();
    QKeyEvent spaceDown(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(back, &spaceDown);
    ASSERT_TRUE(back->isDown());
    Key(Qt::Key_Escape);
    EXPECT_FALSE(back->isDown());
    QKeyEvent spaceUp(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(back, &spaceUp);
    EXPECT_EQ(Moves().Turn(), 1);
}

TEST_F(KeysTest, ReturnPressesTheFocusedControl) {
    Start(15);
    Key(Qt::Key_Down);
    BackButton(*window)->setFocus();
    Key(Qt::Key_Return);
    EXPECT_EQ(Moves().Turn(), 0);

    Key(Qt::Key_Down);
    NewGameButton(*window)->setFocus();
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(Moves().Turn(), 0);
    EXPECT_NE(BoardAt(0), BoardAt(1));

    AutoBox(*window)->setFocus();
    Key(Qt::Key_Return);
    EXPECT_TRUE(AutoBox(*window)->isChecked());
    // Held down, Return does not toggle the box again.
    Key(Qt::Key_Return, Qt::NoModifier, true);
    EXPECT_TRUE(AutoBox(*window)->isChecked());
    Key(Qt::Key_Return);
    EXPECT_FALSE(AutoBox(*window)->isChecked());
}

TEST_F(KeysTest, RedoStepsForwardThroughTheBoardsBackSteppedOver) {
    ThreeMoves();
    const std::vector<int> boards[] = {BoardAt(0), BoardAt(1), BoardAt(2), BoardAt(3)};
    Back();
    Back();
    Back();
    ASSERT_EQ(Moves().Turn(), 0);
    for (int t = 1; t <= 3; ++t) {
        Redo();
        ASSERT_EQ(Moves().Turn(), t);
        EXPECT_EQ(BoardAt(t), boards[t]);
        EXPECT_EQ(window->CounterText(), QStringLiteral("Ход %1").arg(t));
        EXPECT_TRUE(window->Sliding());
    }
    Redo();
    EXPECT_EQ(Moves().Turn(), 3);
    // Back and forth again: the line is kept as long as no other move is made.
    Back();
    Back();
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Moves().Turn(), 2);
    EXPECT_EQ(BoardAt(2), boards[2]);
}

struct BreakCase {
    const char* name;
    int key; // pressed after two steps back
};

void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.name;
}

class RedoBreakTest : public KeysTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(RedoBreakTest, LeavesNothingToRedo) {
    ThreeMoves();
    Back();
    Back();
    Key(GetParam().key);
    const int16_t turn = Moves().Turn();
    const QString counter = window->CounterText();
    Redo();
    EXPECT_EQ(Moves().Turn(), turn);
    EXPECT_EQ(window->CounterText(), counter);
}

INSTANTIATE_TEST_SUITE_P(Breaks, RedoBreakTest,
                         ::testing::Values(
                             // A move other than the next one of the line.
                             BreakCase{"AnotherMove", Qt::Key_Right},
                             // The very move Redo would make counts as a new move too.
                             BreakCase{"TheSameMoveByHand", Qt::Key_Down},
                             BreakCase{"NewGame", Qt::Key_F2}),
                         [](const ::testing::TestParamInfo<BreakCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(KeysTest, RedoAfterAStoppedPlaybackShowsTheRestOfTheSolution) {
    StartFar();
    Check();
    const int16_t last = Moves().Turn();
    const std::vector<int> goal = BoardAt(last);
    TestSeam::tmrAutoPlay_Timer(*window);
    AutoBox(*window)->setChecked(false);
    ASSERT_EQ(Moves().Turn(), 1);
    for (int t = 2; t < last; ++t) Redo();
    EXPECT_EQ(Moves().Turn(), last - 1);
    EXPECT_EQ(window->Mode(), WindowMode::Playing);
    // The last step reaches the goal and locks the board as a click would.
    Redo();
    EXPECT_EQ(Moves().Turn(), last);
    EXPECT_EQ(BoardAt(last), goal);
    EXPECT_EQ(window->CounterText(), QStringLiteral("Ход %1/%1").arg(last));
    EXPECT_EQ(window->Mode(), WindowMode::Solved);
}

TEST_F(KeysTest, APlaybackRunToItsEndLeavesNothingToRedo) {
    StartFar();
    Check();
    while ((window->Mode() == WindowMode::Playback)) TestSeam::tmrAutoPlay_Timer(*window);
    ASSERT_EQ(window->Mode(), WindowMode::Solved);
    const int16_t last = Moves().Turn();
    Redo();
    EXPECT_EQ(Moves().Turn(), last);
    // Stepping back through the solution makes its moves redoable, up to the goal.
    Back();
    Back();
    Redo();
    Redo();
    Redo();
    EXPECT_EQ(Moves().Turn(), last);
    EXPECT_EQ(window->Mode(), WindowMode::Solved);
}

TEST_F(KeysTest, ASolutionWithoutRoomLeavesNothingToRedo) {
    // Near the end of the history a solution finds no room, but its trials write the boards
    // above Turn.
    const int16_t start = MaxTurn - 10;
    WalkedBoard(Moves(), start);
    TestSeam::ResumeAt(*window, start);
    Key(Qt::Key_Up);
    Key(Qt::Key_Left);
    Back();
    Check();
    ASSERT_FALSE(AutoBox(*window)->isChecked());
    ASSERT_EQ(Moves().Turn(), start + 1);
    Redo();
    EXPECT_EQ(Moves().Turn(), start + 1);
}

} // namespace
