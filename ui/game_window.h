// SPDX-License-Identifier: MIT
// The game window: the board, two buttons, the check box, two timers, and the handlers
// that run the game in one of three modes.
#pragma once

#include "core/history.h"
#include "game/game.h"
#include "ui/keys.h"
#include "ui/slide.h"
#include "ui/surface.h"

#include <QRect>
#include <QString>
#include <QWidget>
#include <cstdint>

class QCheckBox;
class ShortestWorker;
class QPushButton;
class QTimer;

// The board as a stop of the Tab order, after the three controls: it lies over the board,
// takes the focus by Tab alone, lets every mouse event through to the window beneath, and
// draws nothing but the focus rectangle while it has the focus.
class BoardFocus : public QWidget {
    Q_OBJECT

public:
    explicit BoardFocus(QWidget* window);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

class GameWindow : public QWidget {
    Q_OBJECT

public:
    explicit GameWindow(QWidget* parent = nullptr);

    // Slides the tile in cell into the blank next to it, as a click on it does; false,
    // changing nothing, when the board takes no moves or the tile cannot move.
    bool SlideCell(CellPos cell);
    // Steps forward again to board Turn + 1 when it continues the game, sliding and counting
    // as a click does: after Back, the boards it stepped over; after the player stopped a
    // playback, the rest of the solution.
    void Redo();
    // Starts a game from the position on the clipboard, as New game starts from a dealt
    // one; a refusal changes nothing, and its reason goes to the screen reader and what the
    // text's reading found wrong to standard error.
    void PasteFromClipboard();
    // Puts the board shown on the clipboard as one line of 16 numbers.
    void CopyToClipboard();
    // What a key asks for, whichever control has the focus.
    void Form_KeyDown(KeyAction action);

    // What the window shows, for tests and assistive code; none of it changes anything.
    WindowMode Mode() const { return Rules.Mode(); }
    // The board takes no clicks.
    bool BoardLocked() const { return Rules.BoardLocked(); }
    // The turn the playback showed last, or the turn at which the player solved the puzzle.
    int16_t ShownTurn() const { return Rules.ShownTurn(); }
    // The turn whose board is on the window once the running slide, if any, has ended.
    int16_t BoardTurn() const { return CurrentSlide().To(); }
    // The board of BoardTurn(), as the slide keeps it.
    const Board& ShownBoard() const { return CurrentSlide().ToBoard(); }
    // The game's history.
    const History& Boards() const { return Rules.Boards(); }
    // The tile box of a board cell in widget pixels; a release anywhere in it hits the cell.
    static QRect CellRect(CellPos cell);
    // The move counter text printed last.
    const QString& CounterText() const { return Counter; }
    // The picture the window repaints itself from.
    const Surface& Picture() const { return Surf; }
    // What the board shows: the board at rest or the slide started last.
    const Slide& CurrentSlide() const { return Rules.CurrentSlide(); }
    // A slide is running; tmrMove runs while it does.
    bool Sliding() const { return CurrentSlide().Running(); }
    // The board's stop in the Tab order.
    BoardFocus* BoardStop() const { return TabStop; }
    // What focusing the board tells: the name, the board shown row by row and the counter.
    QString BoardSpeech() const;

signals:
    // The shown position, the counter or the mode changed.
    void shownChanged();
    // What the screen reader should say of an action, or of the board on its focus.
    void told(const QString& text);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The controls' key presses come here first, so that the game's keys work on each of
    // them and the arrows no longer move the focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // The event handlers, run by the controls, the timers and the mouse.
    void Form_Load();
    void cmdNewGame_Click();
    void cmdBack_Click();
    // A mouse button came up at (X, Y) in twips; every button and modifier slides tiles alike.
    void Form_MouseUp(float X, float Y);
    void tmrMove_Timer();
    void chkAuto_Click();
    void tmrAutoPlay_Timer();
    // The worker's answers to a request for a shortest solution.
    void ShortestFound(int request, const QString& letters);
    void ShortestFailed(int request, const QString& error);
    // Shows or takes back the busy cursor, for a search that keeps the player waiting.
    void ShowBusyCursor(bool busy);

private:
    // The tests run the handlers as their events would, write the history and resume play.
    friend struct TestSeam;

    // Draws the picture of CurrentSlide() whole: the board it started from with the counter
    // and its frames so far; a slide that has ended has left exactly the board it ended at.
    void DrawPicture();
    // The program's own change of the box; see the definition for the nested handler run.
    void SetAutoBox(bool checked);
    // Carries out what an action of the game asks the window to show.
    void Show(const Shown& shown);
    // Repaints what the surface changed.
    void RepaintChanges();
    // Repaints what the surface changed and tells of the change of what is shown.
    void ShowChanges();
    // Makes the surface anew when the window's pixel ratio has changed.
    void MatchRatio();

    QPushButton* cmdNewGame;
    QCheckBox* chkAuto;
    QPushButton* cmdBack;
    BoardFocus* TabStop;
    QTimer* tmrMove;
    QTimer* tmrAutoPlay;
    // Searches the shortest solutions that H and Shift+H ask for.
    ShortestWorker* Shortest;
    // Runs out when a search has gone on long enough for the busy cursor.
    QTimer* SearchWait;
    bool BusyCursorShown = false;

    // The game's rules and state: the history, the mode, Redo and the playback.
    Game Rules;

    // What the window shows; it repaints itself from here.
    Surface Surf;
    QString Counter;

    // A mouse button went down on the client area itself and has not all come up again.
    bool PressOnClient = false;
};

// "Ход " and a turn.
QString CounterFor(int turn);
// "Ход " and two turns joined by "/".
QString CounterFor(int shown, int last);
