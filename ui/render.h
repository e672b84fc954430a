// SPDX-License-Identifier: MIT
// Drawing the board: the whole board of one turn, and one tile anywhere.
#pragma once

#include "core/board.h"
#include "ui/geometry.h"

#include <QColor>
#include <cstdint>

class QPainter;
class QString;

class Surface;

// The grey of the blank and of the ring around the cells.
inline const QColor BlankGrey(128, 128, 128);

// The colour of tile Num; 0 is the blank.
QColor TileColor(uint8_t Num);

// Draws the complete board.
void DrawTable(Surface& surface, const Board& board);

// Paints one tile box with its top-left corner at (LeftNum, TopNum) and its number.
void DrawNum(Surface& surface, int16_t LeftNum, int16_t TopNum, uint8_t Num);

// Prints the move counter text under the board, in the window's font.
void PrintCounter(Surface& surface, const QString& text);

// The board's focus rectangle, drawn over the picture while the board has the keyboard
// focus: a dotted line one pixel wide in the grey ring, just outside the inner frame, every
// other pixel in colour. The painter draws in window pixels.
void DrawFocusFrame(QPainter& painter, const QColor& colour);
