// SPDX-License-Identifier: MIT
// The game's keys apart from the keyboard that sends them: which action a key asks for,
// and which tile an arrow moves. The window maps its key presses to these.
#pragma once

#include "core/board.h"

enum class KeyAction {
    None,
    // An arrow: the tile on the far side of the blank slides into it in the arrow's direction.
    SlideLeft,
    SlideRight,
    SlideUp,
    SlideDown,
    NewGame,
    Back,
    Redo,
    // Stops a running playback, as unchecking the box does.
    StopPlayback,
    // Presses the focused button or toggles the box, as Space does; the window's own.
    PressFocused,
    // Starts a game from the position on the clipboard, and puts the board shown on it;
    // the window reads and writes the clipboard.
    Paste,
    Copy,
    // Slides one tile along a shortest solution of the board, as the player's move.
    Hint,
    // Plays a shortest solution of the board back, as the box does with the game's own.
    ShortestPlayback,
};

// The arrow of each direction, indexed by Direction: it slides a tile that way.
inline constexpr KeyAction Arrows[5] = {KeyAction::None, KeyAction::SlideRight, KeyAction::SlideUp,
                                        KeyAction::SlideLeft, KeyAction::SlideDown};

// The direction in which arrow slides its tile, 1 to 4; 0 for an action that is no arrow.
int ArrowWay(KeyAction arrow);

// The cell whose tile an arrow slides into the blank at blank: the one on the side the tile
// comes from, so Left takes the tile right of the blank. The cell lies off the board when no
// tile stands on that side, or when the action is no arrow.
CellPos TileForArrow(CellPos blank, KeyAction arrow);
