// SPDX-License-Identifier: MIT
// The tests' one way past what a player can do: writing the history, showing a board of it
// ready for play, and running the window's handlers as their events would. Game and
// GameWindow name it their friend; the window's part is defined beside the window tests'
// helpers.
#pragma once

#include "game/game.h"

#include <cstdint>

class GameWindow;

struct TestSeam {
    // The game's history, to write boards into before ResumeAt.
    static History& Boards(Game& game) { return game.Moves; }
    // Shows board t whole, ready for play there: Turn becomes t, the counter reads "Ход t"
    // and the mode is Playing.
    static Shown ResumeAt(Game& game, int16_t t) { return game.ResumeAt(t); }

    // The same for the window's game, shown on the window.
    static History& Boards(GameWindow& window);
    static void ResumeAt(GameWindow& window, int16_t t);
    // The window's event handlers.
    static void Form_Load(GameWindow& window);
    static void cmdNewGame_Click(GameWindow& window);
    static void cmdBack_Click(GameWindow& window);
    static void Form_MouseUp(GameWindow& window, float X, float Y);
    static void tmrMove_Timer(GameWindow& window);
    static void chkAuto_Click(GameWindow& window);
    static void tmrAutoPlay_Timer(GameWindow& window);
};
