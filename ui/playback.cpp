#include "core/history.h"
#include "solver/solve.h"
#include "ui/game_window.h"
#include "ui/render.h"

#include <QCheckBox>

void GameWindow::chkAuto_Click() {
    if (chkAuto->isChecked()) {
        // A solved board has nothing to play; the nested run for the unchecked box
        // finds ShownTurn equal to Turn and does nothing.
        if (BoardLocked) {
            chkAuto->setChecked(false);
            return;
        }
        ShownTurn = Turn;
        // A step back's slide reads the board above Turn, which Solve overwrites with its
        // first move: draw its remaining frames now, while that board still holds the move
        // (the slide goes on running when Solve fails and nothing is redrawn).
        if (SlideTurns[1] > Turn) FinishSlide();
        // No room for the solution: the box goes back and nothing else changes.
        const bool solved = Solve();
        // The solution, or the trial boards of a failed one, overwrote what lay above Turn;
        // once stopped, the rest of the solution is what Redo steps through.
        RedoLimit = Turn;
        if (!solved) {
            chkAuto->setChecked(false);
            return;
        }
        // The frames of a slide still running would paint its tile over the board drawn now.
        FinishSlide();
        DrawTable(Surf, ShownTurn);
        PrintCounter(CounterFor(ShownTurn, Turn));
        BoardLocked = true;
        if (ShownTurn == Turn) {
            // The position was the goal already: solved at once, nothing to play.
            chkAuto->setChecked(false);
        } else {
            tmrAutoPlay.start();
        }
        ShowChanges();
        return;
    }

    // Unchecked after a playback ran to its end, or by the steps above.
    if (ShownTurn == Turn) return;
    // The player stops the playback: the moves not yet shown leave the history.
    tmrAutoPlay.stop();
    // The slide of the move shown ends before the board is drawn whole.
    FinishSlide();
    Turn = ShownTurn;
    DrawTable(Surf, Turn);
    PrintCounter(CounterFor(Turn));
    BoardLocked = false;
    ShowChanges();
}

void GameWindow::tmrAutoPlay_Timer() {
    ++ShownTurn;
    DrawTable(Surf, static_cast<int16_t>(ShownTurn - 1));
    PrintCounter(CounterFor(ShownTurn, Turn));
    StartSlide(static_cast<int16_t>(ShownTurn - 1), ShownTurn);
    // The goal is on the board: the window stays locked in the solved state.
    if (ShownTurn == Turn) {
        tmrAutoPlay.stop();
        chkAuto->setChecked(false);
    }
    ShowChanges();
}
