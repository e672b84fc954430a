// SPDX-License-Identifier: MIT
// What a screen reader finds in the game window: the window a frame, the board a table of
// 4 by 4 cells named by their tiles, the move counter a label; and the announcements of
// their changes.
#pragma once

class GameWindow;

// Gives the window its accessible objects, and has each change of what it shows announced:
// the cells whose tile changed, the counter, and whether the board is solved or playing
// back. Call once for each window.
void MakeAccessible(GameWindow& window);
