// SPDX-License-Identifier: MIT
// The game's actions: manual play, Redo, Back, the deal and the solution playback.
#include "game/game.h"

#include <algorithm>

namespace {

// Board t drawn whole with the counter "Ход counterTurn", and the change told.
Shown DrawBoard(int16_t t, int16_t counterTurn) {
    Shown shown;
    shown.Draw = true;
    shown.DrawTurn = t;
    shown.CounterTurn = counterTurn;
    shown.Changed = true;
    return shown;
}

} // namespace

Shown Game::DrawAndSlide(int16_t t, int16_t to, int16_t counterTurn) {
    Shown shown = DrawBoard(t, counterTurn);
    shown.Slide = true;
    shown.SlideTo = to;
    SlideFrom = t;
    return shown;
}

Shown Game::NewGame() {
    if (CurrentMode == WindowMode::Playback) return {};
    Moves.CutTo(0);
    RedoLimit = 0;
    CurrentMode = WindowMode::Playing;
    Moves.ShuffleTable(true);
    Shown shown = DrawBoard(0, 0);
    // A slide of the previous game must not paint over the new board.
    shown.StopSlide = true;
    return shown;
}

Shown Game::Back() {
    if (Moves.Turn() <= 0 || CurrentMode == WindowMode::Playback) return {};
    RedoLimit = std::max(RedoLimit, Moves.Turn());
    Moves.StepBack();
    CurrentMode = WindowMode::Playing;
    const int16_t turn = Moves.Turn();
    return DrawAndSlide(static_cast<int16_t>(turn + 1), turn, turn);
}

Shown Game::SlideCell(CellPos cell) {
    if (BoardLocked()) return {};
    // Only a tile straight next to the blank moves: MakeTurn refuses the blank itself, any
    // other tile, and every move once the history is full.
    if (!Moves.MakeTurn(cell)) return {};
    const int16_t turn = Moves.Turn();
    RedoLimit = turn;
    Shown shown = DrawAndSlide(static_cast<int16_t>(turn - 1), turn, turn);
    if (Moves.IsSolved(turn)) {
        Play.SolvedAt(turn);
        CurrentMode = WindowMode::Solved;
        shown.WithLast = true;
        shown.CounterLast = turn;
    }
    return shown;
}

Shown Game::Redo() {
    if (Moves.Turn() >= RedoLimit) return {};
    const int16_t limit = RedoLimit;
    // The tile to move stands where the next board has its blank.
    Shown shown = SlideCell(Moves.FindBlank(Moves.Turn() + 1));
    if (shown.Changed) RedoLimit = limit;
    return shown;
}

Shown Game::CheckAuto(bool checked) {
    if (checked && CurrentMode == WindowMode::Playing) return StartPlayback();
    if (checked && CurrentMode == WindowMode::Solved) {
        // A solved board has nothing to play.
        Shown shown;
        shown.UncheckBox = true;
        return shown;
    }
    if (!checked && CurrentMode == WindowMode::Playback) return StopPlayback();
    return {};
}

Shown Game::AutoPlayTick() {
    if (CurrentMode != WindowMode::Playback) return {};
    const int16_t next = Play.Advance();
    Shown shown = DrawAndSlide(static_cast<int16_t>(next - 1), next, next);
    shown.WithLast = true;
    shown.CounterLast = Moves.Turn();
    // The goal is on the board: the window stays locked in the solved mode.
    if (Play.AtGoal(Moves)) {
        shown.StopAutoPlay = true;
        CurrentMode = WindowMode::Solved;
        shown.UncheckBox = true;
    }
    return shown;
}

Shown Game::StartPlayback() {
    Shown shown;
    // A step back's slide shows the board above Turn, which the solution overwrites with
    // its first move: its remaining frames come first.
    shown.FinishSlide = SlideFrom > Moves.Turn();
    const bool fits = Play.Begin(Moves, Solution);
    // The solution, or what was tried of it, overwrote the boards above the turn it started
    // from; once the player stops it, the rest of the solution is the line to step along.
    RedoLimit = Moves.Turn();
    if (!fits) {
        // No room for the solution: the box goes back and nothing else changes.
        shown.UncheckBox = true;
        return shown;
    }
    shown = DrawBoard(Play.Shown(), Play.Shown());
    // The frames of a slide still running would paint its tile over the board drawn now.
    shown.FinishSlide = true;
    shown.WithLast = true;
    shown.CounterLast = Moves.Turn();
    if (Play.AtGoal(Moves)) {
        // The position was the goal already: solved at once, nothing to play.
        CurrentMode = WindowMode::Solved;
        shown.UncheckBox = true;
    } else {
        CurrentMode = WindowMode::Playback;
        shown.StartAutoPlay = true;
    }
    return shown;
}

Shown Game::StopPlayback() {
    // The moves not yet shown leave the history; the slide of the move shown ends before
    // the board is drawn whole.
    Play.Cut(Moves);
    CurrentMode = WindowMode::Playing;
    Shown shown = DrawBoard(Moves.Turn(), Moves.Turn());
    shown.StopAutoPlay = true;
    shown.FinishSlide = true;
    return shown;
}

Shown Game::ResumeAt(int16_t t) {
    Moves.StartAt(t, Moves.CellsOf(t));
    RedoLimit = t;
    CurrentMode = WindowMode::Playing;
    Shown shown = DrawBoard(t, t);
    shown.StopSlide = true;
    shown.StopAutoPlay = true;
    shown.UncheckBox = true;
    return shown;
}
