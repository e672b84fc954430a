#include "solver/rotate.h"

#include "core/history.h"
#include "solver/ring.h"

namespace {

// Position in column 0 of the tile each candidate moves, and of the tile it must follow.
constexpr uint8_t MovingPosition[14] = {1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7};
constexpr uint8_t AnchorPosition[14] = {3, 4, 5, 1, 2, 3, 4, 5, 6, 7, 6, 7, 1, 2};

// The blank on board Turn, searched in row 2 and then row 3.
CellPos FindRingBlank() {
    for (int16_t y = 2; y <= 3; ++y)
        for (int16_t x = 0; x <= 3; ++x)
            if (Table(x, y, Turn) == 0) return MakePos(x, y);
    return MakePos(-1, -1);
}

// The cell whose tile slides into the blank for one ring step in the given sense.
CellPos RingStepCell(const CellPos& blank, int16_t sense) {
    const int16_t x = blank.X;
    if (sense > 0) {
        if (blank.Y == 2) return x < 3 ? MakePos(x + 1, 2) : MakePos(3, 3);
        return x > 0 ? MakePos(x - 1, 3) : MakePos(0, 2);
    }
    if (blank.Y == 2) return x > 0 ? MakePos(x - 1, 2) : MakePos(0, 3);
    return x < 3 ? MakePos(x + 1, 3) : MakePos(3, 2);
}

// One trial from the current board: ring steps in the given sense until Ready, then
// the end move. Counts the ring steps; false when never Ready or a move is refused.
bool RunTrial(int16_t sense, const int16_t& mode, uint8_t movingTile, uint8_t anchorTile,
              int16_t& stepCount) {
    stepCount = 0;
    for (;;) {
        const CellPos blank = FindRingBlank();
        if (blank.Y < 0) return false;
        const int16_t x = blank.X;
        const int16_t y = blank.Y;

        bool ready;
        if (x == 1 || x == 2) {
            // The tile across the blank is the one to move, and its anchor is just behind the
            // blank.
            const CellPos before = y == 2 ? MakePos(x - 1, 2) : MakePos(x + 1, 3);
            ready = Table(x, 5 - y, Turn) == movingTile && Table(before, Turn) == anchorTile;
        } else {
            ready = mode != 0 && x == 3 && y == 3 && Table(3, 2, Turn) == 12;
        }

        if (ready) {
            if (mode == 0) return MakeTurn(MakePos(x, static_cast<int16_t>(5 - y)));
            return true;
        }
        if (stepCount == MaxRingSteps) return false;
        ++stepCount;
        if (!MakeTurn(RingStepCell(blank, sense))) return false;
    }
}

} // namespace

bool RotateRing(uint8_t Candidate, const int16_t& Mode) {
    uint8_t movingTile = 0;
    uint8_t anchorTile = 0;
    if (Mode == 0) {
        if (Candidate > 13) return false;
        movingTile = Ring[MovingPosition[Candidate]][0];
        anchorTile = Ring[AnchorPosition[Candidate]][0];
    }

    const int16_t startTurn = Turn;
    int16_t stepCount = 0;

    // Forward trial, counted and discarded.
    if (!RunTrial(+1, Mode, movingTile, anchorTile, stepCount)) {
        Turn = startTurn;
        return false;
    }
    const int16_t forwardCount = stepCount;

    // Backward trial from the same board; kept unless it took more steps.
    Turn = startTurn;
    if (!RunTrial(-1, Mode, movingTile, anchorTile, stepCount)) {
        Turn = startTurn;
        return false;
    }
    if (stepCount <= forwardCount) return true;

    // The forward trial was shorter: make it again as the result.
    Turn = startTurn;
    if (!RunTrial(+1, Mode, movingTile, anchorTile, stepCount)) {
        Turn = startTurn;
        return false;
    }
    return true;
}
