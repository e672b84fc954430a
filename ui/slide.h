// One frame of the slide of a tile between two boards that differ by one move.
#pragma once

#include <cstdint>

class Surface;

// Draws frame s (1 to 6) of the slide from board FromTurn to board ToTurn: the tile
// box, the outline of its square and the uncovered strip of the old cell. Frame 6
// leaves exactly what DrawTable draws of these two cells for board ToTurn.
void DrawSlideFrame(Surface& surface, int16_t FromTurn, int16_t ToTurn, int s);
