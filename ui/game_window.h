// The game window: the board, two buttons, the check box, two timers and the
// handlers that run the game.
#pragma once

#include "ui/keys.h"
#include "ui/surface.h"

#include <QString>
#include <QTimer>
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QPushButton;

class GameWindow : public QWidget {
    Q_OBJECT

public:
    explicit GameWindow(QWidget* parent = nullptr);

    // Controls and timers.
    QPushButton* cmdNewGame;
    QCheckBox* chkAuto;
    QPushButton* cmdBack;
    QTimer tmrMove;
    QTimer tmrAutoPlay;

    // Window state. SlideTurns is indexed 1 (turn shown when the slide starts) and 2
    // (turn it ends at); slot 0 is unused.
    int16_t SlideTurns[3] = {0, 0, 0};
    int16_t ShownTurn = 0;
    bool BoardLocked = false;
    uint8_t SlideStep = 0;

    // What the window shows; it repaints itself from here.
    Surface Surf;
    // The move counter text printed last.
    QString CounterText;

    // Event handlers: manual play in game_window.cpp, the slide in slide.cpp, the
    // solution playback in playback.cpp.
    void Form_Load();
    void cmdNewGame_Click();
    void cmdBack_Click();
    void Form_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void tmrMove_Timer();
    void chkAuto_Click();
    void tmrAutoPlay_Timer();

    // The highest turn that Redo steps forward to: the boards above Turn up to it continue
    // the game (those a step back left, or the rest of a stopped playback).
    int16_t RedoLimit = 0;
    // Steps forward to board Turn + 1 when it continues the game, as a click would.
    void Redo();
    // A key's action, whichever control has the focus.
    void Form_KeyDown(KeyAction action);

    // Prints the move counter at the print position and remembers its text.
    void PrintCounter(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The controls' key presses come here first, so the game's keys work on each of them.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Slides the tile in cell into the blank as a click does; false when refused.
    bool SlideTile(CellPos cell);
    // Starts the slide from the board just drawn (turn from) to the board of turn to.
    void StartSlide(int16_t from, int16_t to);
    // Draws the remaining frames of a running slide at once.
    void FinishSlide();
    // Asks for a repaint of what the surface changed.
    void ShowChanges();

    // A mouse button went down on the client area itself and has not all come up again.
    bool PressOnClient = false;
};

// "Ход " and a turn.
QString CounterFor(int turn);
// "Ход " and two turns joined by "/".
QString CounterFor(int shown, int last);
