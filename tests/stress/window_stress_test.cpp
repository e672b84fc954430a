// SPDX-License-Identifier: MIT
// Seeded random sequences of everything the player and the two timers can do to the
// window, in any interleaving, with the window's invariants checked after every event.
// A failure names its seed and the shortest failing sequence found by deleting events.
//
// The fixed seeds below run in CI. Longer runs, from the build folder:
//   SLIDE15_STRESS_SEEDS=500 SLIDE15_STRESS_EVENTS=20000 tests/stress/stress_tests
// runs seeds 1 to 500 with 20000 events each, and
//   SLIDE15_STRESS_SEED=17 tests/stress/stress_tests
// runs seed 17 alone (with SLIDE15_STRESS_EVENTS events when set), to replay a failure.
#include "core/history.h"
#include "core/shuffle.h"
#include "draws.h"
#include "solver/solve.h"
#include "ui/game_window.h"
#include "ui/slide.h"
#include "window_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Seeds and events per seed of the CI run.
constexpr uint32_t CiSeeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr int CiEvents = 1500;

// Every fourth seed starts from a history filled almost to its end.
constexpr int FullStartSeedStep = 4;

// Below this turn there is room for any solution, so checking the box must not be refused.
constexpr int RoomyTurn = 25000;

// Events that shrinking one failing sequence may replay in all, which bounds its time.
constexpr long ShrinkBudget = 60000;

enum class Kind : uint8_t {
    Release,      // Form_MouseUp with twip coordinates
    PressRelease, // a real press and then a release of one button, both as mouse events
    PressOnly,    // a real press whose release comes later or never
    ReleaseOnly,  // a real release without a press of its own
    Back,         // the Back button clicked
    NewGame,      // the New game button clicked
    BoxClick,     // the check box clicked
    BoxCheck,     // the check box set by the program
    BoxUncheck,   // the check box cleared by the program
    MoveTick,     // a tick of tmrMove while it runs
    MoveTickIdle, // a tick of tmrMove whether a slide runs or not (a stopped timer never
                  // ticks, but the handler must shrug off a late tick of a finished slide)
    AutoTick,     // a tick of tmrAutoPlay while it runs
    ScreenMove,   // the window moved to the other screen, of the other pixel ratio
    Key,          // a game key pressed and released on one control, which takes the focus
};

// The keys of the game, and Space, as the player presses them.
struct GameKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool autoRepeat;
    const char* name;
    bool redo = false;
};

constexpr GameKey GameKeys[] = {
    {Qt::Key_Left, Qt::NoModifier, false, "Left"},
    {Qt::Key_Right, Qt::NoModifier, false, "Right"},
    {Qt::Key_Up, Qt::NoModifier, false, "Up"},
    {Qt::Key_Down, Qt::NoModifier, true, "Down, repeated"},
    {Qt::Key_Z, Qt::ControlModifier, false, "Ctrl+Z"},
    {Qt::Key_Backspace, Qt::NoModifier, false, "Backspace"},
    {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, false, "Ctrl+Shift+Z", true},
    {Qt::Key_Y, Qt::ControlModifier, false, "Ctrl+Y", true},
    {Qt::Key_Escape, Qt::NoModifier, false, "Escape"},
    {Qt::Key_Return, Qt::NoModifier, false, "Return"},
    {Qt::Key_Enter, Qt::KeypadModifier, false, "Enter"},
    {Qt::Key_Space, Qt::NoModifier, false, "Space"},
    {Qt::Key_N, Qt::ControlModifier, false, "Ctrl+N"},
    {Qt::Key_F2, Qt::NoModifier, false, "F2"},
};
// The keys from here on deal a new game.
constexpr int FirstDealKey = 12;

// The controls a key may go to, by the index of an event.
constexpr const char* ControlNames[] = {"cmdNewGame", "chkAuto", "cmdBack"};

struct Event {
    Kind kind;
    // The mouse events' button, and Shift, Ctrl and Alt held, as bits 1, 2 and 4.
    int16_t button = 1;
    int16_t shift = 0;
    // Twips for Release; window pixels for the mouse events (the press, or the lone release).
    float x = 0, y = 0;
    // Where a PressRelease releases, in window pixels.
    float x2 = 0, y2 = 0;
    // For Key: the key of GameKeys and the control of ControlNames it goes to.
    int key = 0, control = 0;
};

std::string Describe(const Event& e) {
    std::ostringstream out;
    switch (e.kind) {
    case Kind::Release:
        out << "Form_MouseUp(" << e.x << ", " << e.y << ")";
        break;
    case Kind::PressRelease:
        out << "press button " << e.button << " with modifiers " << e.shift << " at pixel (" << e.x
            << ", " << e.y << "), release at (" << e.x2 << ", " << e.y2 << ")";
        break;
    case Kind::PressOnly:
        out << "press button " << e.button << " at pixel (" << e.x << ", " << e.y << ")";
        break;
    case Kind::ReleaseOnly:
        out << "release button " << e.button << " at pixel (" << e.x << ", " << e.y << ")";
        break;
    case Kind::Back:
        out << "cmdBack click";
        break;
    case Kind::NewGame:
        out << "cmdNewGame click";
        break;
    case Kind::BoxClick:
        out << "chkAuto click";
        break;
    case Kind::BoxCheck:
        out << "chkAuto setChecked(true)";
        break;
    case Kind::BoxUncheck:
        out << "chkAuto setChecked(false)";
        break;
    case Kind::MoveTick:
        out << "tmrMove tick";
        break;
    case Kind::MoveTickIdle:
        out << "tmrMove tick, also after the slide ended";
        break;
    case Kind::AutoTick:
        out << "tmrAutoPlay tick";
        break;
    case Kind::ScreenMove:
        out << "window moved to the other screen";
        break;
    case Kind::Key:
        out << GameKeys[e.key].name << " on " << ControlNames[e.control];
        break;
    }
    return out.str();
}

// The deals come from the seeded generator, seeded per run, so a run can be replayed
// exactly. Draws taken since the run began; a deal takes 15, one per cell but the last.
int DealDraws = 0;
// The deal being drawn comes out as the goal.
bool GoalDeal = false;

// One deal in eight is the goal itself, which no other way of play reaches at turn 0:
// taking the second of the values left at every draw lays the tiles out in order.
double DealDraw() {
    const int k = DealDraws++ % 15;
    if (k == 0) GoalDeal = SeededNumber() % 8 == 0;
    if (GoalDeal) return 1.5 / (16 - k);
    return SeededDraw();
}

// Device pixels of the cell square (x, y), lines included, at the surface's ratio.
QRect CellSquare(const Surface& surface, const CellPos& cell) {
    const int left = CellOrigin(cell.X), top = CellOrigin(cell.Y);
    return surface.DeviceSpan(left, top, left + CellTwips, top + CellTwips);
}

// The first pixel that differs between two pictures outside both squares, or (-1, -1).
QPoint ChangeOutside(const QImage& before, const QImage& after, const QRect& a, const QRect& b) {
    for (int y = 0; y < before.height(); ++y) {
        const auto* was = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* now = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < before.width(); ++x)
            if (was[x] != now[x] && !a.contains(x, y) && !b.contains(x, y)) return QPoint(x, y);
    }
    return QPoint(-1, -1);
}

// The first screen of the test platform other than screen.
QScreen* OtherScreen(QScreen* screen) {
    for (QScreen* other : QGuiApplication::screens())
        if (other != screen) return other;
    return screen;
}

const char* ModeName(WindowMode mode) {
    switch (mode) {
    case WindowMode::Playing:
        return "Playing";
    case WindowMode::Solved:
        return "Solved";
    case WindowMode::Playback:
        return "Playback";
    }
    return "?";
}

// The turn whose board the mode calls for once no slide runs.
int ExpectedBoard(const GameWindow& w) {
    return w.Mode() == WindowMode::Playback ? w.ShownTurn() : w.Boards().Turn();
}

// The counter text the mode calls for.
QString ExpectedCounter(const GameWindow& w) {
    switch (w.Mode()) {
    case WindowMode::Solved:
        return CounterFor(w.Boards().Turn(), w.Boards().Turn());
    case WindowMode::Playback:
        return CounterFor(w.ShownTurn(), w.Boards().Turn());
    case WindowMode::Playing:
        break;
    }
    return CounterFor(w.Boards().Turn());
}

// One run from a fresh start: a fresh window with its own history and solver,
// the deals drawn from the seed.
class StressRun {
public:
    explicit StressRun(uint32_t seed)
        : window(std::make_unique<GameWindow>()), deals(Moves(), seed), goals(Moves(), DealDraw) {
        // The window's first deal drew from the clock; the run's first deal is the seed's.
        TestSeam::cmdNewGame_Click(*window);
        DealDraws = 0;
        // The native window, unshown, lets the window change screens.
        window->winId();
        if (seed % FullStartSeedStep == 0) FillHistory(seed);
    }

    GameWindow& Window() { return *window; }

    // Deals the given board, cells in reading order, in place of the seed's first deal.
    void Deal(const std::vector<uint8_t>& cells) {
        for (int i = 0; i < 16; ++i) Moves().Table(i % 4, i / 4, 0) = cells[i];
        TestSeam::ResumeAt(*window, 0);
    }

    // Applies one event and returns what it broke, or an empty text.
    std::string Step(const Event& e) {
        const WindowMode before = window->Mode();
        const bool sliding = window->Sliding();
        const QImage picture = window->Picture().Image();
        const int16_t turnBefore = Moves().Turn();
        const int drawsBefore = DealDraws;
        std::memcpy(history.data(), &Moves().BoardAt(0), (turnBefore + 1) * sizeof(Board));
        above = Moves().BoardAt(std::min<int>(turnBefore + 1, MaxTurn));
        Apply(e);
        std::string why = Check(e, before, sliding, picture);
        // Redo steps along the boards already above Turn, never to a board of its own.
        if (why.empty() && e.kind == Kind::Key && GameKeys[e.key].redo &&
            Moves().Turn() != turnBefore &&
            (Moves().Turn() != turnBefore + 1 || above != Moves().BoardAt(Moves().Turn())))
            why = "redo: turn " + std::to_string(turnBefore) + " went to turn " +
                  std::to_string(Moves().Turn()) + ", not to the board above it";
        // Only a deal rewrites a board of the game, and it draws.
        const int kept = std::min(turnBefore, Moves().Turn());
        if (why.empty() && DealDraws == drawsBefore &&
            std::memcmp(history.data(), &Moves().BoardAt(0), (kept + 1) * sizeof(Board)))
            why = "history: a board of turns 0 to " + std::to_string(kept) + " changed";
        return why;
    }

private:
    // Plays random moves straight through the history up to a turn near its end and shows
    // the board as a player would see it there.
    void FillHistory(uint32_t seed) {
        std::mt19937 moves(seed);
        const int last = MaxTurn - static_cast<int>(moves() % 250);
        while (Moves().Turn() < last) {
            const CellPos tile =
                Neighbour(Moves().FindBlank(Moves().Turn()), 1 + static_cast<int>(moves() % 4));
            // A move into the goal would have locked the board; take another.
            if (Moves().MakeTurn(tile) && Moves().IsSolved(Moves().Turn())) Moves().StepBack();
        }
        TestSeam::ResumeAt(*window, Moves().Turn());
    }

    void Send(QEvent::Type type, float x, float y, int16_t button, int16_t shift = 0) {
        const QPointF pos(x, y);
        const auto which = static_cast<Qt::MouseButton>(button);
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::MouseButtons(which) : Qt::NoButton;
        // As the toolkit does it: a press goes to the control under the pointer, which then
        // receives the release too; a release without a press goes to what lies under it.
        QWidget* target = grabber;
        if (!target) target = window->childAt(pos.toPoint());
        if (!target) target = window.get();
        const QPointF local = target->mapFrom(window.get(), pos);
        Qt::KeyboardModifiers modifiers;
        if (shift & 1) modifiers |= Qt::ShiftModifier;
        if (shift & 2) modifiers |= Qt::ControlModifier;
        if (shift & 4) modifiers |= Qt::AltModifier;
        QMouseEvent event(type, local, window->mapToGlobal(pos), which, held, modifiers);
        QApplication::sendEvent(target, &event);
        grabber = type == QEvent::MouseButtonPress ? target : nullptr;
    }

    void Apply(const Event& e) {
        GameWindow& w = *window;
        switch (e.kind) {
        case Kind::Release:
            TestSeam::Form_MouseUp(w, e.x, e.y);
            break;
        case Kind::PressRelease:
            Send(QEvent::MouseButtonPress, e.x, e.y, e.button, e.shift);
            Send(QEvent::MouseButtonRelease, e.x2, e.y2, e.button, e.shift);
            break;
        case Kind::PressOnly:
            Send(QEvent::MouseButtonPress, e.x, e.y, e.button);
            break;
        case Kind::ReleaseOnly:
            Send(QEvent::MouseButtonRelease, e.x, e.y, e.button);
            break;
        case Kind::Back:
            BackButton(w)->click();
            break;
        case Kind::NewGame:
            NewGameButton(w)->click();
            break;
        case Kind::BoxClick:
            AutoBox(w)->click();
            break;
        case Kind::BoxCheck:
            AutoBox(w)->setChecked(true);
            break;
        case Kind::BoxUncheck:
            AutoBox(w)->setChecked(false);
            break;
        case Kind::MoveTick:
            if (w.Sliding()) TestSeam::tmrMove_Timer(w);
            break;
        case Kind::MoveTickIdle:
            TestSeam::tmrMove_Timer(w);
            break;
        case Kind::AutoTick:
            if (AutoPlayTimer(w)->isActive()) TestSeam::tmrAutoPlay_Timer(w);
            break;
        case Kind::ScreenMove:
            w.windowHandle()->setScreen(OtherScreen(w.windowHandle()->screen()));
            break;
        case Kind::Key: {
            const GameKey& key = GameKeys[e.key];
            QWidget* control = w.findChild<QWidget*>(QLatin1String(ControlNames[e.control]));
            control->setFocus();
            const QString text = key.key == Qt::Key_Space ? QStringLiteral(" ") : QString();
            QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, text, key.autoRepeat);
            QApplication::sendEvent(control, &press);
            QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, text, key.autoRepeat);
            QApplication::sendEvent(control, &release);
            break;
        }
        }
    }

    std::string Check(const Event& e, WindowMode before, bool sliding, const QImage& picture) {
        GameWindow& w = *window;
        std::ostringstream why;
        if (Moves().Turn() < 0 || Moves().Turn() > MaxTurn) {
            why << "turn range: Turn is " << Moves().Turn();
            return why.str();
        }
        if (!IsValidBoard(Moves().BoardAt(Moves().Turn()))) {
            why << "board: board " << Moves().Turn() << " does not hold 0 to 15 once each";
            return why.str();
        }
        const WindowMode mode = w.Mode();
        // The controls agree with the mode: the box is checked and its timer runs during
        // the playback alone, and only the playing board takes clicks.
        if (w.Picture().Ratio() != w.devicePixelRatioF()) {
            why << "ratio: the surface is drawn at " << w.Picture().Ratio() << " on a screen of "
                << w.devicePixelRatioF();
            return why.str();
        }
        // tmrMove runs while the slide does, and only then.
        if (MoveTimer(w)->isActive() != w.Sliding()) {
            why << "slide timer: tmrMove running " << MoveTimer(w)->isActive() << ", slide running "
                << w.Sliding();
            return why.str();
        }
        const bool playback = mode == WindowMode::Playback;
        if (AutoBox(w)->isChecked() != playback || AutoPlayTimer(w)->isActive() != playback ||
            w.BoardLocked() != (mode != WindowMode::Playing)) {
            why << "state: mode " << ModeName(mode) << ", box checked " << AutoBox(w)->isChecked()
                << ", tmrAutoPlay running " << AutoPlayTimer(w)->isActive() << ", board locked "
                << w.BoardLocked();
            return why.str();
        }
        if (playback && !(w.ShownTurn() >= 0 && w.ShownTurn() < Moves().Turn())) {
            why << "playback turns: ShownTurn " << w.ShownTurn() << " with Turn " << Moves().Turn();
            return why.str();
        }
        if (mode == WindowMode::Solved && !Moves().IsSolved(Moves().Turn())) {
            why << "solved state: board " << Moves().Turn() << " is not the goal";
            return why.str();
        }
        const QString counter = ExpectedCounter(w);
        if (w.CounterText() != counter) {
            why << "counter: reads \"" << w.CounterText().toStdString() << "\" in state "
                << ModeName(mode) << ", expected \"" << counter.toStdString() << "\"";
            return why.str();
        }
        if (w.BoardTurn() != ExpectedBoard(w)) {
            why << "board shown: the window names turn " << w.BoardTurn() << " while turn "
                << ExpectedBoard(w) << " is shown";
            return why.str();
        }
        if (before == WindowMode::Playback && mode == WindowMode::Solved &&
            !(w.ShownTurn() == Moves().Turn() && Moves().IsSolved(w.ShownTurn()))) {
            why << "playback end: it stopped at turn " << w.ShownTurn() << " of " << Moves().Turn()
                << " without the goal";
            return why.str();
        }
        const bool asked = e.kind == Kind::BoxClick || e.kind == Kind::BoxCheck;
        if (asked && before == WindowMode::Playing && mode == WindowMode::Playing &&
            Moves().Turn() <= RoomyTurn) {
            why << "solution refused: at turn " << Moves().Turn() << " with room to spare";
            return why.str();
        }

        if (e.kind == Kind::MoveTick && sliding) {
            const Surface& surface = w.Picture();
            const QPoint changed =
                ChangeOutside(picture, surface.Image(), CellSquare(surface, slideFrom),
                              CellSquare(surface, slideTo));
            if (changed.x() >= 0) {
                why << "slide frame: frame " << int(w.CurrentSlide().Step())
                    << " of the move from cell (" << slideFrom.X << ", " << slideFrom.Y << ") to ("
                    << slideTo.X << ", " << slideTo.Y << ") changed pixel (" << changed.x() << ", "
                    << changed.y() << ")";
                return why.str();
            }
        }
        if (e.kind == Kind::ScreenMove && w.Sliding()) {
            // Drawn anew mid-slide: the board the slide started from, its counter and the
            // frames drawn so far, as if drawn at this ratio all along.
            const Slide& slide = w.CurrentSlide();
            Surface fresh(w.Picture().Ratio(), Back(), Fore());
            DrawTable(fresh, slide.FromBoard());
            PrintCounter(fresh, counter);
            for (int s = 1; s <= slide.Step(); ++s)
                DrawSlideFrame(fresh, slide.FromBoard(), slide.ToBoard(), s);
            if (w.Picture().Image() != fresh.Image()) {
                why << "ratio: the picture drawn anew at frame " << int(slide.Step())
                    << " of the slide from turn " << slide.From() << " is not the slide's";
                return why.str();
            }
        }
        if (w.Sliding()) {
            const Slide& slide = w.CurrentSlide();
            // A slide always leads to the board that the window shows.
            if (slide.To() != ExpectedBoard(w) || slide.ToBoard() != Moves().BoardAt(slide.To())) {
                why << "slide target: the slide leads to turn " << slide.To() << " while turn "
                    << ExpectedBoard(w) << " is shown";
                return why.str();
            }
            // A slide that has just started: remember the cells of its move.
            if (slide.Step() == 0) {
                slideFrom = FindBlank(slide.ToBoard());
                slideTo = FindBlank(slide.FromBoard());
            }
        } else if (w.Picture().Image() !=
                   Reference(Moves(), ExpectedBoard(w), counter, w.Picture().Ratio())) {
            why << "picture: the surface is not board " << ExpectedBoard(w) << " with \""
                << counter.toStdString() << "\"";
            return why.str();
        }
        return std::string();
    }

    History& Moves() { return TestSeam::Boards(*window); }

    // A fresh window, with its own history and solver.
    std::unique_ptr<GameWindow> window;
    // The seeded generator, seeded for the run, and the deals drawn from it.
    SeededDeals deals;
    ScopedDrawSource goals;
    // The boards of the game before the event, and the board above them.
    std::vector<uint8_t> history = std::vector<uint8_t>((MaxTurn + 1) * sizeof(Board));
    Board above{};
    // The control that took the last press and receives the next release.
    QPointer<QWidget> grabber;
    // The cells of the running slide's move as it started: the tile's cell and the blank's.
    CellPos slideFrom{0, 0}, slideTo{0, 0};
};

// Picks the next event from the window's state, mostly events that do something there.
class EventSource {
public:
    explicit EventSource(uint32_t seed) : random(seed), fullStart(seed % FullStartSeedStep == 0) {}

    Event Next(const GameWindow& w) {
        seen = &w;
        const WindowMode mode = w.Mode();
        if (mode == WindowMode::Playback && lastMode != WindowMode::Playback) {
            // A new playback: run it to its end, or cut it after some ticks.
            playbackStart = w.ShownTurn();
            cutAfter = Chance(50) ? -1 : Between(0, 150);
        }
        lastMode = mode;
        if (mode == WindowMode::Playback) {
            if (cutAfter >= 0 && w.ShownTurn() - playbackStart >= cutAfter && Chance(30))
                return Event{Chance(50) ? Kind::BoxClick : Kind::BoxUncheck};
            const int roll = Between(0, 99);
            if (roll < 35) return Event{Kind::AutoTick};
            if (roll < 85) return Event{Kind::MoveTick};
            return AnyEvent();
        }
        return AnyEvent();
    }

private:
    int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    float Real(float low, float high) {
        return std::uniform_real_distribution<float>(low, high)(random);
    }
    bool Chance(int percent) { return Between(0, 99) < percent; }

    // A twip position inside a tile next to the blank, or anywhere in a random cell.
    void NearBlank(float& x, float& y) {
        const History& boards = seen->Boards();
        CellPos cell = Neighbour(boards.FindBlank(boards.Turn()), Between(1, 4));
        if (!OnBoard(cell))
            cell =
                MakePos(static_cast<int16_t>(Between(0, 3)), static_cast<int16_t>(Between(0, 3)));
        x = CellOrigin(cell.X) + Real(1, CellTwips - 1);
        y = CellOrigin(cell.Y) + Real(1, CellTwips - 1);
    }

    // A twip coordinate on or right beside a line of the board, or off it.
    float EdgeTwip() {
        static constexpr float Edges[] = {0,    599,  600,  839,  839.9f, 840,  840.1f,  841,
                                          1439, 1440, 1441, 2040, 2640,   3239, 3239.9f, 3240,
                                          3241, 3480, 4094, 4095, -1,     5000};
        return Edges[Between(0, std::size(Edges) - 1)];
    }

    // A window pixel on a tile next to the blank, near an edge, or anywhere.
    void Pixel(float& x, float& y) {
        const int roll = Between(0, 9);
        if (roll < 6) {
            NearBlank(x, y);
            x /= TwipsPerPixel;
            y /= TwipsPerPixel;
        } else if (roll < 8) {
            x = EdgeTwip() / TwipsPerPixel + Real(-1, 1);
            y = Real(50, 220);
        } else {
            x = Real(-5, 278);
            y = Real(-5, 278);
        }
    }

    int16_t Button() {
        static constexpr int16_t Buttons[] = {1, 1, 1, 2, 4};
        return Buttons[Between(0, 4)];
    }

    Event AnyEvent() {
        Event e{Kind::Release};
        const int roll = Between(0, 99);
        if (roll < 30) {
            NearBlank(e.x, e.y);
        } else if (roll < 35) {
            e.x = Real(-600, 4700);
            e.y = Real(-600, 4700);
        } else if (roll < 40) {
            e.x = EdgeTwip();
            e.y = Chance(50) ? EdgeTwip() : Real(841, 3239);
            if (Chance(50)) std::swap(e.x, e.y);
        } else if (roll < 48) {
            e.kind = Kind::PressRelease;
            e.button = Button();
            e.shift = static_cast<int16_t>(Between(0, 7));
            Pixel(e.x, e.y);
            if (Chance(80)) {
                e.x2 = e.x;
                e.y2 = e.y;
            } else {
                Pixel(e.x2, e.y2);
            }
        } else if (roll < 50) {
            e.kind = Kind::PressOnly;
            e.button = Button();
            Pixel(e.x, e.y);
        } else if (roll < 52) {
            e.kind = Kind::ReleaseOnly;
            e.button = Button();
            Pixel(e.x, e.y);
        } else if (roll < 59) {
            e.kind = Kind::Back;
        } else if (roll < 61) {
            // A new game would leave the full history at once; play on there instead.
            e.kind = fullStart && Chance(95) ? Kind::MoveTick : Kind::NewGame;
        } else if (roll < 63) {
            e.kind = Chance(50) ? Kind::BoxClick : Kind::BoxCheck;
        } else if (roll < 64) {
            e.kind = Kind::BoxUncheck;
        } else if (roll < 65) {
            e.kind = Kind::ScreenMove;
        } else if (roll < 75) {
            e.kind = Kind::Key;
            e.key = Between(0, static_cast<int>(std::size(GameKeys)) - 1);
            e.control = Between(0, static_cast<int>(std::size(ControlNames)) - 1);
            // As for the button: a new game would leave the full history at once.
            if (e.key >= FirstDealKey && fullStart && Chance(95)) e.kind = Kind::MoveTick;
        } else if (roll < 97) {
            e.kind = Kind::MoveTick;
        } else if (roll < 98) {
            e.kind = Kind::MoveTickIdle;
        } else {
            e.kind = Kind::AutoTick;
        }
        return e;
    }

    std::mt19937 random;
    const bool fullStart;
    WindowMode lastMode = WindowMode::Playing;
    // The window of the event asked for last.
    const GameWindow* seen = nullptr;
    int playbackStart = 0;
    int cutAfter = -1;
};

struct Failure {
    int index = -1; // the event that broke an invariant, -1 when none did
    std::string why;
};

// The name of the check in a failure text, the part before the colon.
std::string CheckName(const std::string& why) {
    return why.substr(0, why.find(':'));
}

// Replays events from a fresh start up to the first that breaks an invariant.
Failure Replay(uint32_t seed, const std::vector<Event>& events) {
    StressRun run(seed);
    for (size_t i = 0; i < events.size(); ++i) {
        std::string why = run.Step(events[i]);
        if (!why.empty()) return Failure{static_cast<int>(i), why};
    }
    return Failure{};
}

// Deletes ever smaller runs of events as long as the same check still fails.
std::vector<Event> Shrink(uint32_t seed, std::vector<Event> events, const std::string& why) {
    long replayed = 0;
    for (size_t chunk = events.size() / 2; chunk >= 1 && replayed < ShrinkBudget;) {
        bool shorter = false;
        for (size_t start = 0; start < events.size() && replayed < ShrinkBudget;) {
            std::vector<Event> candidate(events.begin(), events.begin() + start);
            candidate.insert(candidate.end(),
                             events.begin() + std::min(events.size(), start + chunk), events.end());
            const Failure f = Replay(seed, candidate);
            replayed += f.index >= 0 ? f.index + 1 : static_cast<long>(candidate.size());
            if (f.index >= 0 && CheckName(f.why) == CheckName(why)) {
                candidate.resize(f.index + 1);
                events = candidate;
                shorter = true;
            } else {
                start += chunk;
            }
        }
        if (!shorter) chunk /= 2;
    }
    return events;
}

// Runs one seed; returns an empty text when every invariant held throughout, else the
// failure, with the shortest failing sequence found when shrink is set.
std::string RunSeed(uint32_t seed, int count, bool shrink) {
    std::vector<Event> events;
    Failure failure;
    {
        StressRun run(seed);
        EventSource source(seed);
        for (int i = 0; i < count; ++i) {
            events.push_back(source.Next(run.Window()));
            failure.why = run.Step(events.back());
            if (!failure.why.empty()) {
                failure.index = i;
                break;
            }
        }
    }
    if (failure.index < 0) return std::string();

    std::ostringstream report;
    report << "seed " << seed << ", event " << failure.index << ": " << failure.why << "\n";
    if (!shrink) return report.str();
    const std::vector<Event> shortest = Shrink(seed, events, failure.why);
    const Failure last = Replay(seed, shortest);
    report << "shortest failing sequence (" << shortest.size() << " events): " << last.why << "\n";
    for (size_t i = 0; i < shortest.size(); ++i)
        report << "  " << i << ": " << Describe(shortest[i]) << "\n";
    return report.str();
}

// A count from the environment, or fallback when the variable is unset.
int FromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

TEST(WindowStressTest, RandomEventsKeepEveryInvariant) {
    const int count = FromEnvironment("SLIDE15_STRESS_EVENTS", CiEvents);
    std::vector<uint32_t> seeds(std::begin(CiSeeds), std::end(CiSeeds));
    if (const int one = FromEnvironment("SLIDE15_STRESS_SEED", 0); one > 0) {
        seeds = {static_cast<uint32_t>(one)};
    } else if (const int many = FromEnvironment("SLIDE15_STRESS_SEEDS", 0); many > 0) {
        seeds.clear();
        for (int s = 1; s <= many; ++s) seeds.push_back(static_cast<uint32_t>(s));
    }
    bool shrunk = false;
    for (uint32_t seed : seeds) {
        // Only the first failure is shrunk; the others name their seed and event.
        const std::string failure = RunSeed(seed, count, !shrunk);
        EXPECT_TRUE(failure.empty()) << failure;
        shrunk = shrunk || !failure.empty();
    }
}

// Sequences that the random runs found breaking an invariant, shortened, each from a board
// of its own so that it keeps doing so.
struct FoundCase {
    const char* name;
    std::vector<uint8_t> start;
    std::vector<Event> events;
};

TEST(WindowStressTest, FoundSequencesKeepEveryInvariant) {
    const FoundCase cases[] = {
        // The box checked during a step back's slide: Solve wrote its first move over the
        // board the slide was still reading, and the next frame slid another tile. The
        // step back takes back tile 8, which the solver never moves on this board.
        {.name = "BoxCheckedDuringBackSlide",
         .start = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 13, 14, 15, 12},
         .events = {{.kind = Kind::Release, .x = 2940, .y = 1740},
                    {Kind::MoveTick},
                    {Kind::MoveTick},
                    {Kind::MoveTick},
                    {Kind::MoveTick},
                    {Kind::MoveTick},
                    {Kind::MoveTick},
                    {Kind::Back},
                    {Kind::MoveTick},
                    {Kind::BoxCheck},
                    {Kind::MoveTick},
                    {Kind::MoveTick}}},
    };
    for (const FoundCase& c : cases) {
        StressRun run(1);
        run.Deal(c.start);
        for (size_t i = 0; i < c.events.size(); ++i) {
            const std::string why = run.Step(c.events[i]);
            ASSERT_TRUE(why.empty()) << c.name << ", event " << i << ": " << why;
        }
    }
}

} // namespace
