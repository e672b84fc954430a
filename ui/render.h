// SPDX-License-Identifier: MIT
// Drawing the board: the whole board of one turn, and one tile anywhere.
#pragma once

#include "core/board.h"
#include "ui/geometry.h"

#include <QColor>
#include <cstdint>

class Surface;

// The grey of the blank and of the ring around the cells.
inline const QColor BlankGrey(128, 128, 128);

// The colour of tile Num; 0 is the blank.
QColor TileColor(uint8_t Num);

// Draws the complete board.
void DrawTable(Surface& surface, const Board& board);

// Paints one tile box with its top-left corner at (LeftNum, TopNum) and its number;
// leaves the counter font and print position behind.
void DrawNum(Surface& surface, int16_t LeftNum, int16_t TopNum, uint8_t Num);
