// SPDX-License-Identifier: MIT
// The game's keys: which key press asks for which action, whichever control has the focus.
#pragma once

#include "core/history.h"

class QKeyEvent;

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
    // Presses the focused button or toggles the box, as Space does.
    PressFocused,
    // Starts a game from the position on the clipboard.
    Paste,
    // Puts the board shown on the clipboard.
    Copy,
};

// The action a key press asks for; None for every key the game leaves to the controls.
KeyAction ActionForKey(const QKeyEvent& event);

// The cell whose tile an arrow slides into the blank at blank: Left takes the tile right of
// the blank. The cell lies off the board when no tile stands on that side.
CellPos TileForArrow(CellPos blank, KeyAction arrow);
