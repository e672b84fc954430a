// SPDX-License-Identifier: MIT
// What an action did, told to a player who does not see the board, and the words for it.
// The screen reader speaks them; the window itself shows none of them.
#pragma once

#include "core/board.h"
#include "game/mode.h"

#include <cstdint>
#include <string>

enum class Happened : uint8_t {
    Nothing,
    // A tile moved: by the player, by Redo, or back by Back.
    Moved,
    MovedBack,
    // The player's move that reached the goal.
    Won,
    Dealt,
    // The automatic solution: computed, stopped by the player, or played up to the goal.
    SolutionStarted,
    SolutionStopped,
    SolutionDone,
    // A shortest solution was found and its playback starts.
    ShortestStarted,
    // An action asked for by a key or a control changed nothing, for the reason Why.
    Refused,
};

enum class Refusal : uint8_t {
    None,
    // An arrow found no tile on the side of the blank it takes the tile from; Went is the
    // way the tile would have slid.
    NoTile,
    BoardSolved,
    SolutionPlaying,
    NothingBack,
    NothingToRedo,
    HistoryFull,
    // A paste: the text holds no position, the position cannot reach the goal, or it is
    // the goal already.
    NotAPosition,
    Unsolvable,
    GoalPasted,
    // No shortest solution can be had: its tables can be neither read nor built.
    NoShortest,
};

struct News {
    Happened What = Happened::Nothing;
    Refusal Why = Refusal::None;
    // A move: the tile and where it went; a refused arrow: where its tile would have gone.
    uint8_t Tile = 0;
    Direction Went = DirRight;
    // The move counter after the action.
    int16_t Turn = 0;
    // The solution's moves, and how many of them were shown when it stopped.
    int16_t SolutionMoves = 0;
    int16_t SolutionShown = 0;
};

// The words for news, UTF-8; empty when nothing happened.
std::string Message(const News& news);

// The board's accessible name.
inline constexpr const char* BoardName = "Поле";

// A cell's word: its tile's number, or "пусто" for the blank.
std::string TileWord(uint8_t tile);

// The move counter: "Ход 12", and "Ход 7/95" with the last turn.
std::string CounterText(int turn);
std::string CounterText(int shown, int last);

// What the board's description says in a mode: empty in play.
std::string ModeDescription(WindowMode mode);

// What focusing the board tells: its name, the board row by row (the tiles of a row between
// spaces, the rows after full stops, the blank "пусто") and the counter shown:
// "Поле. 1 2 3 4. 5 6 7 8. 9 10 11 12. 13 14 15 пусто. Ход 0".
std::string BoardSpeech(const Board& board, const std::string& counter);

// Where cell i (reading order) lies, counted from 1: "строка 2, столбец 3".
std::string CellPlace(int i);
