// SPDX-License-Identifier: MIT
// The game's actions: manual play, Redo, Back, the deal and the solution playback.
#include "game/game.h"

#include "core/board_text.h"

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

// The white space a paste ignores around the position, line ends included.
constexpr std::string_view Surrounding = " \t\r\n";

// The pasted text as the one line the parser reads: the text without the white space
// around it, its four lines joined by spaces when it has four. Empty, with message, when
// it has another number of lines.
std::string JoinedLines(std::string_view text, std::string& message) {
    const std::size_t first = text.find_first_not_of(Surrounding);
    if (first == std::string_view::npos) return {};
    text = text.substr(first, text.find_last_not_of(Surrounding) + 1 - first);
    std::string line;
    int lines = 0;
    while (true) {
        const std::size_t end = text.find('\n');
        std::string_view part = text.substr(0, end);
        if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
        if (lines++ > 0) line += ' ';
        line += part;
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    if (lines == 1 || lines == 4) return line;
    message = "expected one line or four lines, found " + std::to_string(lines);
    return {};
}

} // namespace

const char* RefusalText(PasteRefusal refusal) {
    switch (refusal) {
    case PasteRefusal::None:
        return "";
    case PasteRefusal::NotAPosition:
        return "Не позиция: нужны 16 чисел от 0 до 15";
    case PasteRefusal::Unsolvable:
        return "Эту позицию не собрать";
    case PasteRefusal::Playback:
        return "Идёт решение, Escape — остановить";
    case PasteRefusal::Solved:
        return "Это уже собранная позиция";
    }
    return "";
}

std::string PositionText(const Board& board) {
    std::string text;
    for (const uint8_t value : CellsOf(board)) {
        if (!text.empty()) text += ' ';
        text += std::to_string(value);
    }
    return text;
}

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

Pasted Game::Paste(std::string_view text) {
    Pasted pasted;
    if (CurrentMode == WindowMode::Playback) {
        pasted.Refusal = PasteRefusal::Playback;
        return pasted;
    }
    const std::string line = JoinedLines(text, pasted.Message);
    if (!pasted.Message.empty()) {
        pasted.Refusal = PasteRefusal::NotAPosition;
        return pasted;
    }
    ParsedLine parsed = ParseBoardLine(line);
    switch (parsed.Kind) {
    case LineKind::Board:
        break;
    case LineKind::Unsolvable:
        pasted.Refusal = PasteRefusal::Unsolvable;
        pasted.Message = std::move(parsed.Message);
        return pasted;
    case LineKind::Skip:
        pasted.Refusal = PasteRefusal::NotAPosition;
        pasted.Message =
            line.empty() ? "no text to paste" : "the text is a comment, not a position";
        return pasted;
    case LineKind::Error:
        pasted.Refusal = PasteRefusal::NotAPosition;
        pasted.Message = std::move(parsed.Message);
        return pasted;
    }
    Board board;
    SetBoard(board, parsed.Cells);
    if (IsSolved(board)) {
        pasted.Refusal = PasteRefusal::Solved;
        return pasted;
    }
    // From here on as NewGame, with the pasted position for the deal.
    Moves.StartAt(0, parsed.Cells);
    RedoLimit = 0;
    CurrentMode = WindowMode::Playing;
    pasted.Shows = DrawBoard(0, 0);
    pasted.Shows.StopSlide = true;
    return pasted;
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
