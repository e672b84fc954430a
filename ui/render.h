// Drawing the board: the whole board of one turn, and one tile anywhere.
#pragma once

#include <QColor>
#include <cstdint>

class Surface;

// The grey of the blank and of the ring around the cells.
inline const QColor BlankGrey(128, 128, 128);

// Where DrawNum leaves the print position: the move counter goes there.
inline constexpr int CounterX = 2400;
inline constexpr int CounterY = 3690;

// The colour of tile Num; 0 is the blank.
QColor TileColor(uint8_t Num);

// Draws the complete board of turn TurnInfo of the history.
void DrawTable(Surface& surface, int16_t TurnInfo);

// Paints one tile box with its top-left corner at (LeftNum, TopNum) and its number;
// leaves the counter font and print position behind.
void DrawNum(Surface& surface, int16_t LeftNum, int16_t TopNum, uint8_t Num);
