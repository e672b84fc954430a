// SPDX-License-Identifier: MIT
// The game's actions: manual play, Redo, Back, the deal, the keys and the solution playback.
#include "game/game.h"

#include "core/board_text.h"
#include "core/moves.h"

#include <algorithm>

namespace {

// Nothing changes, for the reason why.
Shown Refused(Refusal why) {
    Shown shown;
    shown.Told.What = Happened::Refused;
    shown.Told.Why = why;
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

Shown Game::DrawBoard(int16_t t, int16_t counterTurn) {
    // A slide still running would paint its tile over the board drawn now.
    Move.Rest(t, Moves);
    Shown shown;
    shown.Draw = true;
    shown.CounterTurn = counterTurn;
    return shown;
}

Shown Game::DrawAndSlide(int16_t t, int16_t to, int16_t counterTurn) {
    Shown shown = DrawBoard(t, counterTurn);
    Move.Start(t, to, Moves);
    return shown;
}

News Game::MoveNews(Happened what, int16_t from, int16_t to, int16_t turn) const {
    // The tile leaves the cell where board to has its blank for the blank of board from.
    const CellPos left = Moves.FindBlank(to), reached = Moves.FindBlank(from);
    News news;
    news.What = what;
    news.Tile = Moves.Table(left.X, left.Y, from);
    for (int d = DirRight; d <= DirDown; ++d)
        if (Neighbour(left, d) == reached) news.Went = static_cast<Direction>(d);
    news.Turn = turn;
    return news;
}

Shown Game::NewGame() {
    if (CurrentMode == WindowMode::Playback) return Refused(Refusal::SolutionPlaying);
    Moves.CutTo(0);
    Moves.ShuffleTable(true);
    return StartFromBoardZero();
}

Shown Game::StartFromBoardZero() {
    RedoLimit = 0;
    CurrentMode = WindowMode::Playing;
    Asked = ShortestUse::None;
    Shown shown = DrawBoard(0, 0);
    shown.Told.What = Happened::Dealt;
    return shown;
}

Shown Game::Back() {
    if (CurrentMode == WindowMode::Playback) return Refused(Refusal::SolutionPlaying);
    if (Moves.Turn() <= 0) return Refused(Refusal::NothingBack);
    RedoLimit = std::max(RedoLimit, Moves.Turn());
    Moves.StepBack();
    Asked = ShortestUse::None;
    CurrentMode = WindowMode::Playing;
    const int16_t turn = Moves.Turn();
    const auto left = static_cast<int16_t>(turn + 1);
    Shown shown = DrawAndSlide(left, turn, turn);
    shown.Told = MoveNews(Happened::MovedBack, left, turn, turn);
    return shown;
}

Shown Game::SlideCell(CellPos cell) {
    if (BoardLocked()) return {};
    // Only a tile straight next to the blank moves: MakeTurn refuses the blank itself, any
    // other tile, and every move once the history is full.
    if (!Moves.MakeTurn(cell)) return {};
    Asked = ShortestUse::None;
    const int16_t turn = Moves.Turn();
    const auto before = static_cast<int16_t>(turn - 1);
    RedoLimit = turn;
    Shown shown = DrawAndSlide(before, turn, turn);
    shown.Told = MoveNews(Happened::Moved, before, turn, turn);
    if (Moves.IsSolved(turn)) {
        Play.SolvedAt(turn);
        CurrentMode = WindowMode::Solved;
        shown.WithLast = true;
        shown.CounterLast = turn;
        shown.Told.What = Happened::Won;
    }
    return shown;
}

Shown Game::Redo() {
    if (CurrentMode == WindowMode::Playback) return Refused(Refusal::SolutionPlaying);
    if (CurrentMode == WindowMode::Solved) return Refused(Refusal::BoardSolved);
    if (Moves.Turn() >= RedoLimit) return Refused(Refusal::NothingToRedo);
    const int16_t limit = RedoLimit;
    // The tile to move stands where the next board has its blank.
    Shown shown = SlideCell(Moves.FindBlank(Moves.Turn() + 1));
    if (shown.Draw) RedoLimit = limit;
    return shown;
}

Shown Game::Arrow(KeyAction arrow) {
    if (CurrentMode == WindowMode::Playback) return Refused(Refusal::SolutionPlaying);
    if (CurrentMode == WindowMode::Solved) return Refused(Refusal::BoardSolved);
    const CellPos tile = TileForArrow(Moves.FindBlank(Moves.Turn()), arrow);
    if (!OnBoard(tile)) {
        Shown shown = Refused(Refusal::NoTile);
        shown.Told.Went = static_cast<Direction>(ArrowWay(arrow));
        return shown;
    }
    if (Moves.Turn() >= MaxTurn) return Refused(Refusal::HistoryFull);
    return SlideCell(tile);
}

Shown Game::Key(KeyAction key) {
    switch (key) {
    case KeyAction::SlideLeft:
    case KeyAction::SlideRight:
    case KeyAction::SlideUp:
    case KeyAction::SlideDown:
        return Arrow(key);
    case KeyAction::NewGame:
        return NewGame();
    case KeyAction::Back:
        return Back();
    case KeyAction::Redo:
        return Redo();
    case KeyAction::StopPlayback: {
        // As the player's uncheck, which the box then shows.
        if (CurrentMode != WindowMode::Playback) return {};
        Shown shown = StopPlayback();
        shown.UncheckBox = true;
        return shown;
    }
    case KeyAction::Hint:
        return Hint();
    case KeyAction::ShortestPlayback:
        return ShortestPlayback();
    case KeyAction::PressFocused:
    case KeyAction::Paste:
    case KeyAction::Copy:
    case KeyAction::None:
        break;
    }
    return {};
}

Pasted Game::Paste(std::string_view text) {
    // During the playback nothing of the text is read.
    if (CurrentMode == WindowMode::Playback) return PasteUnread({});
    if (text.size() > PasteLimit)
        return PasteUnread("the text is longer than " + std::to_string(PasteLimit) + " bytes");
    Pasted pasted;
    const std::string line = JoinedLines(text, pasted.Message);
    if (!pasted.Message.empty()) {
        pasted.Shows = Refused(Refusal::NotAPosition);
        return pasted;
    }
    ParsedLine parsed = ParseBoardLine(line);
    switch (parsed.Kind) {
    case LineKind::Board:
        break;
    case LineKind::Unsolvable:
        pasted.Shows = Refused(Refusal::Unsolvable);
        pasted.Message = std::move(parsed.Message);
        return pasted;
    case LineKind::Skip:
        pasted.Shows = Refused(Refusal::NotAPosition);
        pasted.Message =
            line.empty() ? "no text to paste" : "the text is a comment, not a position";
        return pasted;
    case LineKind::Error:
        pasted.Shows = Refused(Refusal::NotAPosition);
        pasted.Message = std::move(parsed.Message);
        return pasted;
    }
    if (IsSolved(parsed.Cells)) {
        pasted.Shows = Refused(Refusal::GoalPasted);
        pasted.Message = "the position is solved already";
        return pasted;
    }
    // From here on as NewGame, with the pasted position for the deal.
    Moves.StartAt(0, parsed.Cells);
    pasted.Shows = StartFromBoardZero();
    return pasted;
}

Pasted Game::PasteUnread(std::string why) {
    Pasted pasted;
    if (CurrentMode == WindowMode::Playback) {
        pasted.Shows = Refused(Refusal::SolutionPlaying);
        return pasted;
    }
    pasted.Shows = Refused(Refusal::NotAPosition);
    pasted.Message = std::move(why);
    return pasted;
}

Shown Game::CheckAuto(bool checked) {
    if (checked && CurrentMode == WindowMode::Playing) return StartPlayback();
    if (checked && CurrentMode == WindowMode::Solved) {
        // A solved board has nothing to play.
        Shown shown = Refused(Refusal::BoardSolved);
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
        shown.Told.What = Happened::SolutionDone;
        shown.Told.SolutionMoves = static_cast<int16_t>(Moves.Turn() - SolutionFrom);
    }
    return shown;
}

Shown Game::StartPlayback() {
    Asked = ShortestUse::None;
    return ShowSolution(Play.Begin(Moves, Solution), Happened::SolutionStarted);
}

Shown Game::ShowSolution(bool fits, Happened started) {
    Shown shown;
    // The solution, or what was tried of it, overwrote the boards above the turn it started
    // from; once the player stops it, the rest of the solution is the line to step along.
    SolutionFrom = Play.Shown();
    RedoLimit = Moves.Turn();
    if (!fits) {
        // No room for the solution: the box goes back and nothing else changes; a slide
        // still running goes on, on the boards it keeps.
        shown.UncheckBox = true;
        shown.Told = Refused(Refusal::HistoryFull).Told;
        return shown;
    }
    shown = DrawBoard(Play.Shown(), Play.Shown());
    shown.WithLast = true;
    shown.CounterLast = Moves.Turn();
    shown.Told.SolutionMoves = static_cast<int16_t>(Moves.Turn() - SolutionFrom);
    if (Play.AtGoal(Moves)) {
        // The position was the goal already: solved at once, nothing to play.
        CurrentMode = WindowMode::Solved;
        shown.UncheckBox = true;
        shown.Told.What = Happened::SolutionDone;
    } else {
        CurrentMode = WindowMode::Playback;
        shown.StartAutoPlay = true;
        shown.Told.What = started;
    }
    return shown;
}

Shown Game::Hint() {
    return AskShortest(ShortestUse::Hint);
}

Shown Game::ShortestPlayback() {
    return AskShortest(ShortestUse::Playback);
}

Shown Game::AskShortest(ShortestUse use) {
    if (CurrentMode == WindowMode::Playback) return Refused(Refusal::SolutionPlaying);
    if (CurrentMode == WindowMode::Solved) return Refused(Refusal::BoardSolved);
    if (SearchPending()) return {};
    if (Moves.Turn() >= MaxTurn) return Refused(Refusal::HistoryFull);
    Asked = use;
    Shown shown;
    shown.AskShortest = ++Request;
    return shown;
}

Shown Game::ShortestFound(int32_t request, std::string_view letters) {
    if (!SearchPending() || request != Request) return {};
    const ShortestUse use = Asked;
    Asked = ShortestUse::None;
    if (use == ShortestUse::Hint) {
        // The goal itself has no move to hint.
        if (letters.empty()) return {};
        return SlideCell(CellAfter(Moves.FindBlank(Moves.Turn()), letters[0]));
    }
    Shown shown = ShowSolution(Play.Begin(Moves, letters), Happened::ShortestStarted);
    shown.CheckBox = shown.StartAutoPlay;
    return shown;
}

Shown Game::ShortestFailed(int32_t request) {
    if (!SearchPending() || request != Request) return {};
    Asked = ShortestUse::None;
    return Refused(Refusal::NoShortest);
}

Shown Game::StopPlayback() {
    // The moves not yet shown leave the history; the board shown is drawn whole at rest.
    const int16_t last = Moves.Turn();
    Play.Cut(Moves);
    CurrentMode = WindowMode::Playing;
    Shown shown = DrawBoard(Moves.Turn(), Moves.Turn());
    shown.StopAutoPlay = true;
    shown.Told.What = Happened::SolutionStopped;
    shown.Told.Turn = Moves.Turn();
    shown.Told.SolutionMoves = static_cast<int16_t>(last - SolutionFrom);
    shown.Told.SolutionShown = static_cast<int16_t>(Moves.Turn() - SolutionFrom);
    return shown;
}

Shown Game::ResumeAt(int16_t t) {
    Moves.StartAt(t, Moves.BoardAt(t));
    Asked = ShortestUse::None;
    RedoLimit = t;
    CurrentMode = WindowMode::Playing;
    Shown shown = DrawBoard(t, t);
    shown.StopAutoPlay = true;
    shown.UncheckBox = true;
    return shown;
}
