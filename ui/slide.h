// SPDX-License-Identifier: MIT
// Drawing the slide of a tile between two boards that differ by one move, frame by frame.
#pragma once

#include "core/board.h"
#include "game/slide.h"

#include <cstdint>

class Surface;

// Draws frame s (1 to SlideFrames) of the slide from board From to board To: the tile
// box, the outline of its square and the uncovered strip of the old cell. The last frame
// leaves exactly what DrawTable draws of these two cells for board To.
void DrawSlideFrame(Surface& surface, const Board& From, const Board& To, int s);

// Draws frames first to last of slide.
void DrawSlideFrames(Surface& surface, const Slide& slide, int first, int last);
