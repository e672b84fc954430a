// SPDX-License-Identifier: MIT
// The game's rules, apart from the window: the history and the solver, the mode, the turn
// shown, Redo and the playback. Each action returns what the window must show for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/history.h"
#include "game/keys.h"
#include "game/mode.h"
#include "game/news.h"
#include "game/playback.h"
#include "game/slide.h"
#include "solver/solve.h"

// What the window must do after an action, in this order: stop the playback's timer, uncheck
// or check the box, draw the picture anew from the slide with the counter, start the
// playback's timer, ask for a shortest solution, and tell of the change. An action that
// changes nothing leaves every field false; Told may still say why.
struct Shown {
    bool StopAutoPlay = false;
    bool UncheckBox = false;
    // The shortest solution's playback shows the box checked.
    bool CheckBox = false;
    // Draw the picture anew from CurrentSlide(), which the action has set to a board at rest
    // or to a slide just started, and print the counter: "Ход CounterTurn", and
    // "/CounterLast" after it when WithLast. Every change of what is shown draws, so this
    // also asks for the repaint and tells the accessible objects.
    bool Draw = false;
    int16_t CounterTurn = 0;
    bool WithLast = false;
    int16_t CounterLast = 0;
    bool StartAutoPlay = false;
    // Search a shortest solution of board Turn, off the event loop, and hand it to
    // ShortestFound with this request number; 0 asks for nothing.
    int32_t AskShortest = 0;
    // What the action did, or why it did nothing, for the player who does not see it.
    News Told;
};

// The outcome of a paste: what the window must show; a refused paste's Shows.Told says why.
struct Pasted {
    Shown Shows;
    // What the reading of the text found wrong with it, for standard error.
    std::string Message;
};

// The longest text a paste reads: a position with room for white space. A longer text is
// refused unread, so that the window need keep no more of the clipboard than one byte past it.
inline constexpr std::size_t PasteLimit = 4096;

class Game {
public:
    // New game: deals a solvable board 0 and shows it; refused during the playback.
    Shown NewGame();
    // Back: one turn back, sliding the tile back; refused at turn 0 and during the playback.
    Shown Back();
    // Slides the tile in cell into the blank next to it; refused (nothing changes) when the
    // board takes no moves or the tile cannot move.
    Shown SlideCell(CellPos cell);
    // Steps forward again to board Turn + 1 when it continues the game, sliding and counting
    // as a click does: after Back, the boards it stepped over; after the player stopped a
    // playback, the rest of the solution.
    Shown Redo();
    // Starts a game from the position in text as NewGame starts from a dealt one. The text
    // holds one line of 16 numbers as the command-line solver reads it, or four lines of
    // four, with white space around it, in PasteLimit bytes at most; refused during the
    // playback.
    Pasted Paste(std::string_view text);
    // A paste whose text could not be read from the clipboard, for the reason why: refused
    // as text that is no position, and during the playback as any paste.
    Pasted PasteUnread(std::string why);
    // The player's check or uncheck of the automatic solution.
    Shown CheckAuto(bool checked);
    // One tick of the playback: the next move of the solution slides in.
    Shown AutoPlayTick();
    // H: one tile slides along a shortest solution of the board, as the player's move, once
    // the solution is found; refused as a move is, and during the playback.
    Shown Hint();
    // Shift+H: a shortest solution of the board plays back as the box's does, once it is
    // found; refused as Hint is.
    Shown ShortestPlayback();
    // The shortest solution asked for by request, as the blank's moves U, D, L and R; an
    // answer to a request no longer pending (the board changed meanwhile) does nothing.
    Shown ShortestFound(int32_t request, std::string_view letters);
    // No shortest solution can be had for request: the key that asked is refused.
    Shown ShortestFailed(int32_t request);
    // A shortest solution is asked for and has not come: H and Shift+H do nothing, and any
    // change of the board cancels it.
    bool SearchPending() const { return Asked != ShortestUse::None; }
    // One tick of the slide: the frame to draw now, 1 to SlideFrames; 0 when no slide runs.
    int SlideTick() { return Move.Advance(); }
    // What a key asks for, by the rules of the mode; a refused key tells why. PressFocused
    // and None are the window's and do nothing here.
    Shown Key(KeyAction key);

    WindowMode Mode() const { return CurrentMode; }
    // The board takes no clicks.
    bool BoardLocked() const { return CurrentMode != WindowMode::Playing; }
    // The turn the playback showed last, or the turn at which the player solved the puzzle.
    int16_t ShownTurn() const { return Play.Shown(); }
    // The game's history.
    const History& Boards() const { return Moves; }
    // What the board shows: the board at rest or the slide started last.
    const Slide& CurrentSlide() const { return Move; }

private:
    // The tests write the history and resume play on it.
    friend struct TestSeam;

    // What the pending shortest solution is for.
    enum class ShortestUse : uint8_t { None, Hint, Playback };

    // Asks for a shortest solution of the board shown, for use.
    Shown AskShortest(ShortestUse use);
    // Starts a game from board 0 as the history now holds it, as a new deal does: nothing to
    // redo, nothing asked for, the board unlocked and shown whole.
    Shown StartFromBoardZero();
    // Shows the solution just appended, or its refusal when it did not fit.
    Shown ShowSolution(bool fits, Happened started);
    // The player's check of the box on a board in play: the solution is appended and shown.
    Shown StartPlayback();
    // The player's uncheck during the playback: it stops at the turn shown.
    Shown StopPlayback();
    // Board t at rest, drawn whole with the counter "Ход counterTurn".
    Shown DrawBoard(int16_t t, int16_t counterTurn);
    // Board t drawn whole with its counter, then the slide from it to board to.
    Shown DrawAndSlide(int16_t t, int16_t to, int16_t counterTurn);
    // An arrow: the tile on the far side of the blank slides into it.
    Shown Arrow(KeyAction arrow);
    // The move from board from to board to: its tile, where it went, and the count turn.
    News MoveNews(Happened what, int16_t from, int16_t to, int16_t turn) const;
    // Shows board t whole, ready for play there: Turn becomes t, the counter reads "Ход t"
    // and the mode is Playing. For tests that wrote the history themselves.
    Shown ResumeAt(int16_t t);

    // Every board of the game, and the solver of the automatic solution.
    History Moves;
    Solver Solution;
    WindowMode CurrentMode = WindowMode::Playing;
    // The highest turn Redo steps forward to; boards Turn + 1 to RedoLimit continue the game.
    // Each of them is one move from the one before, which a new move, a deal or a solution
    // would overwrite, so those end the line.
    int16_t RedoLimit = 0;
    Playback Play;
    // The turn the solution played last started from.
    int16_t SolutionFrom = 0;
    // What the board shows: the board drawn whole last, or the slide started from it.
    Slide Move;
    // The pending shortest solution's use and the number of its request.
    ShortestUse Asked = ShortestUse::None;
    int32_t Request = 0;
};
