// The window, its controls and manual play: clicks, Back and New game.
#include "core/history.h"
#include "core/shuffle.h"
#include "core/solvability.h"
#include "ui/game_window.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleOptionButton>
#include <memory>
#include <ostream>
#include <vector>

namespace {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHistory();
        window = std::make_unique<GameWindow>();
    }
    void TearDown() override { SetDrawSource(nullptr); }

    // Starts turn t on an ordered board with the blank in blankCell, as if just drawn.
    void Start(int blankCell, int16_t t = 0) {
        SetOrderedBoard(t, blankCell);
        Turn = t;
        DrawTable(window->Surf, t);
        window->PrintCounter(CounterFor(t));
        window->Surf.TakeDirty();
    }

    // A release at the middle of cell (x, y).
    void Click(int x, int y) { ClickCell(*window, x, y); }

    std::unique_ptr<GameWindow> window;
};

TEST_F(WindowTest, LayoutAndStart) {
    GameWindow& w = *window;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Сдвигайка"));
    EXPECT_EQ(w.minimumSize(), QSize(273, 273));
    EXPECT_EQ(w.maximumSize(), QSize(273, 273));
    EXPECT_FALSE(w.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowCloseButtonHint);
    const QList<QSize> sizes = w.windowIcon().availableSizes();
    for (int side : {16, 32, 48}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;

    EXPECT_EQ(w.cmdNewGame->geometry(), QRect(8, 8, 97, 25));
    EXPECT_EQ(w.chkAuto->geometry(), QRect(112, 12, 153, 17));
    EXPECT_EQ(w.cmdBack->geometry(), QRect(56, 240, 97, 25));
    EXPECT_EQ(w.cmdNewGame->nextInFocusChain(), w.chkAuto);
    EXPECT_EQ(w.chkAuto->nextInFocusChain(), w.cmdBack);
    EXPECT_EQ(w.focusWidget(), w.cmdNewGame);
    EXPECT_FALSE(w.chkAuto->isChecked());

    EXPECT_EQ(w.tmrMove.interval(), 30);
    EXPECT_EQ(w.tmrAutoPlay.interval(), 500);
    EXPECT_EQ(w.tmrMove.timerType(), Qt::PreciseTimer);
    EXPECT_EQ(w.tmrAutoPlay.timerType(), Qt::PreciseTimer);
    EXPECT_FALSE(w.tmrMove.isActive());
    EXPECT_FALSE(w.tmrAutoPlay.isActive());

    // Start-up dealt a solvable board 0 and drew it with "Ход 0".
    EXPECT_EQ(Turn, 0);
    EXPECT_FALSE(w.BoardLocked);
    EXPECT_TRUE(IsSolvable(0));
    EXPECT_EQ(w.CounterText, QStringLiteral("Ход 0"));
    EXPECT_EQ(w.Surf.Image(), Reference(0, QStringLiteral("Ход 0")));
}

TEST_F(WindowTest, CaptionsFitTheirControls) {
    for (QAbstractButton* control : {static_cast<QAbstractButton*>(window->cmdNewGame),
                                     static_cast<QAbstractButton*>(window->chkAuto),
                                     static_cast<QAbstractButton*>(window->cmdBack)}) {
        QStyleOptionButton option;
        option.initFrom(control);
        option.text = control->text();
        const bool box = control == window->chkAuto;
        const QRect contents = control->style()->subElementRect(
            box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, control);
        const QFontMetrics metrics(control->font());
        SCOPED_TRACE(qPrintable(control->text()));
        EXPECT_EQ(metrics.height(), 12);
        EXPECT_LE(metrics.horizontalAdvance(control->text()), contents.width());
        EXPECT_LE(metrics.height(), contents.height());
        EXPECT_TRUE(control->rect().contains(contents));
    }
}

// One action of a sequence.
enum class Act { Click, ClickAt, Back, NewGame };
struct Action {
    Act act;
    int x = 0;
    int y = 0;
};

struct SequenceCase {
    const char* name;
    int blankCell;               // the start: an ordered board with the blank here
    std::vector<Action> actions; // what happens
    int16_t turn;                // then: Turn
    bool locked;                 //       BoardLocked
    const char* counter;         //       the counter text printed last
    int blankAt;                 //       the blank's cell in board Turn
    int drawnTurn;               //       the board drawn last (-1: nothing was drawn)
    bool sliding;                //       a slide from drawnTurn to Turn is running
};

// Names the case in test output.
void PrintTo(const SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

class SequenceTest : public WindowTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(SequenceTest, EndsAsExpected) {
    const SequenceCase& c = GetParam();
    // Every new deal is 0, 1, ..., 13, 15, 14: the blank in cell 0.
    SetDrawSource([] { return 0.0; });
    Start(c.blankCell);
    const QImage before = window->Surf.Image();
    for (const Action& a : c.actions) {
        switch (a.act) {
        case Act::Click:
            Click(a.x, a.y);
            break;
        case Act::ClickAt:
            window->Form_MouseUp(1, 0, static_cast<float>(a.x), static_cast<float>(a.y));
            break;
        case Act::Back:
            window->cmdBack_Click();
            break;
        case Act::NewGame:
            window->cmdNewGame_Click();
            break;
        }
    }
    EXPECT_EQ(Turn, c.turn);
    EXPECT_EQ(window->BoardLocked, c.locked);
    EXPECT_EQ(window->CounterText, QString::fromUtf8(c.counter));
    const CellPos blank = FindBlank(Turn);
    EXPECT_EQ(blank.X + 4 * blank.Y, c.blankAt);
    if (c.drawnTurn < 0) {
        EXPECT_EQ(window->Surf.Image(), before);
    } else {
        EXPECT_EQ(window->Surf.Image(), Reference(c.drawnTurn, QString::fromUtf8(c.counter)));
    }
    EXPECT_EQ(window->tmrMove.isActive(), c.sliding);
    if (c.sliding) {
        EXPECT_EQ(window->SlideTurns[1], c.drawnTurn);
        EXPECT_EQ(window->SlideTurns[2], Turn);
        EXPECT_EQ(window->SlideStep, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ManualPlay, SequenceTest,
    ::testing::Values(
        // Click bounds: the inner frame line itself is outside; one twip inside counts.
        SequenceCase{"LeftLine", 4, {{Act::ClickAt, 840, 1140}}, 0, false, "Ход 0", 4, -1, false},
        SequenceCase{"LeftInside", 4, {{Act::ClickAt, 841, 1140}}, 1, false, "Ход 1", 0, 0, true},
        SequenceCase{"RightLine", 7, {{Act::ClickAt, 3240, 1140}}, 0, false, "Ход 0", 7, -1, false},
        SequenceCase{"RightInside", 7, {{Act::ClickAt, 3239, 1140}}, 1, false, "Ход 1", 3, 0, true},
        SequenceCase{"TopLine", 1, {{Act::ClickAt, 1140, 840}}, 0, false, "Ход 0", 1, -1, false},
        SequenceCase{"TopInside", 1, {{Act::ClickAt, 1140, 841}}, 1, false, "Ход 1", 0, 0, true},
        SequenceCase{
            "BottomLine", 13, {{Act::ClickAt, 1140, 3240}}, 0, false, "Ход 0", 13, -1, false},
        SequenceCase{
            "BottomInside", 13, {{Act::ClickAt, 1140, 3239}}, 1, false, "Ход 1", 12, 0, true},
        SequenceCase{
            "GridLineBelongsRight", 0, {{Act::ClickAt, 1440, 1140}}, 1, false, "Ход 1", 1, 0, true},
        SequenceCase{
            "OutsideBoard", 0, {{Act::ClickAt, 300, 300}}, 0, false, "Ход 0", 0, -1, false},
        // Only a tile straight next to the blank moves.
        SequenceCase{"Blank", 5, {{Act::Click, 1, 1}}, 0, false, "Ход 0", 5, -1, false},
        SequenceCase{"Diagonal", 5, {{Act::Click, 2, 2}}, 0, false, "Ход 0", 5, -1, false},
        SequenceCase{"TwoAway", 5, {{Act::Click, 3, 1}}, 0, false, "Ход 0", 5, -1, false},
        SequenceCase{"TwoMoves",
                     5,
                     {{Act::Click, 1, 2}, {Act::Click, 2, 2}},
                     2,
                     false,
                     "Ход 2",
                     10,
                     1,
                     true},
        // The solving move locks the board; a further click does nothing.
        SequenceCase{"Solving", 14, {{Act::Click, 3, 3}}, 1, true, "Ход 1/1", 15, 0, true},
        SequenceCase{"ClickWhenSolved",
                     14,
                     {{Act::Click, 3, 3}, {Act::Click, 3, 2}},
                     1,
                     true,
                     "Ход 1/1",
                     15,
                     0,
                     true},
        // Back: nothing at turn 0; from the solved board it unlocks and slides back.
        SequenceCase{"BackAtStart", 5, {{Act::Back}}, 0, false, "Ход 0", 5, -1, false},
        SequenceCase{"BackFromSolved",
                     14,
                     {{Act::Click, 3, 3}, {Act::Back}},
                     0,
                     false,
                     "Ход 0",
                     14,
                     1,
                     true},
        SequenceCase{"ClickAfterBack",
                     14,
                     {{Act::Click, 3, 3}, {Act::Back}, {Act::Click, 2, 2}},
                     1,
                     false,
                     "Ход 1",
                     10,
                     0,
                     true},
        // New game deals afresh and stops a running slide.
        SequenceCase{
            "NewGame", 14, {{Act::Click, 3, 3}, {Act::NewGame}}, 0, false, "Ход 0", 0, 0, false}),
    [](const ::testing::TestParamInfo<SequenceCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(WindowTest, ClickOnFullHistoryIsRefused) {
    Start(5, MaxTurn);
    const QImage before = window->Surf.Image();
    Click(1, 0);
    EXPECT_EQ(Turn, MaxTurn);
    EXPECT_EQ(FindBlank(Turn), MakePos(1, 1));
    EXPECT_EQ(window->CounterText, QStringLiteral("Ход 30000"));
    EXPECT_EQ(window->Surf.Image(), before);
    EXPECT_FALSE(window->tmrMove.isActive());
}

// Sends a mouse event with the left button to a widget at a window position.
void Send(QWidget* target, QEvent::Type type, const QPoint& windowPos) {
    const QPointF local = target->mapFrom(target->window(), QPointF(windowPos));
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QMouseEvent event(type, local, local, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST_F(WindowTest, OnlyAReleaseAfterAPressOnTheBoardCounts) {
    // Pixel (76, 116) is in cell (0, 1), next to the blank in cell 5.
    const QPoint tile(76, 116);
    struct Case {
        const char* name;
        bool pressOnWindow;
        bool pressOnButton;
        int16_t turn;
    } cases[] = {
        {"PressAndRelease", true, false, 1},
        {"ReleaseOnly", false, false, 0},
        {"PressOnButton", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(5);
        if (c.pressOnWindow) Send(window.get(), QEvent::MouseButtonPress, tile);
        if (c.pressOnButton) Send(window->cmdBack, QEvent::MouseButtonPress, QPoint(60, 250));
        Send(window.get(), QEvent::MouseButtonRelease, tile);
        EXPECT_EQ(Turn, c.turn);
        // A second release without a new press does nothing more.
        Send(window.get(), QEvent::MouseButtonRelease, QPoint(76, 76));
        EXPECT_EQ(Turn, c.turn);
        if (c.pressOnButton) Send(window->cmdBack, QEvent::MouseButtonRelease, QPoint(60, 250));
    }
}

} // namespace
