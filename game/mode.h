// SPDX-License-Identifier: MIT
// The window's mode, which the rules keep and the words for the screen reader describe.
#pragma once

// What the window is doing, which decides what each event may do.
enum class WindowMode {
    Playing,  // the player moves tiles; the board takes clicks
    Solved,   // the goal is on the board, which takes no clicks until Back or New game
    Playback, // the box is checked and the solution plays; only unchecking it acts
};
