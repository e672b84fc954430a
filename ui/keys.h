// SPDX-License-Identifier: MIT
// The game's keys on the keyboard: which key press asks for which action, whichever control
// has the focus. What each action may do is the game's.
#pragma once

#include "game/keys.h"

class QKeyEvent;

// The action a key press asks for; None for every key the game leaves to the controls.
KeyAction ActionForKey(const QKeyEvent& event);
