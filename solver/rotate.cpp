// SPDX-License-Identifier: MIT
// The two trials around the ring and the choice between them.
#include "solver/rotate.h"

namespace {

// Most ring steps one trial may make: after 56 steps the ring is back where it
// started, having passed through every combination of blank place and turning.
constexpr int MaxRingSteps = 55;

// Position in column 0 of the tile each candidate moves, and of the tile it must follow.
constexpr uint8_t MovingPosition[14] = {1, 2, 3, 4, 5, 6, 7, 1, 2, 3, 4, 5, 6, 7};
constexpr uint8_t AnchorPosition[14] = {3, 4, 5, 1, 2, 3, 4, 5, 6, 7, 6, 7, 1, 2};

// The eight cells of rows 2 and 3, numbered i = (Y - 2) * 4 + X. For each as the
// blank's cell: the cell whose tile slides in for a ring step forward (+1) and
// backward (-1), the cell across the blank and the place just before it in ring order.
struct RingCells {
    CellPos Forward[8];
    CellPos Backward[8];
    CellPos Across[8];
    CellPos Before[8];
    constexpr RingCells() : Forward(), Backward(), Across(), Before() {
        for (int i = 0; i < 8; ++i) {
            const int x = i % 4;
            const int y = 2 + i / 4;
            if (y == 2) {
                Forward[i] = x < 3 ? MakePos(x + 1, 2) : MakePos(3, 3);
                Backward[i] = x > 0 ? MakePos(x - 1, 2) : MakePos(0, 3);
                Before[i] = MakePos(x - 1, 2);
            } else {
                Forward[i] = x > 0 ? MakePos(x - 1, 3) : MakePos(0, 2);
                Backward[i] = x < 3 ? MakePos(x + 1, 3) : MakePos(3, 2);
                Before[i] = MakePos(x + 1, 3);
            }
            Across[i] = MakePos(x, 5 - y);
        }
    }
};
constexpr RingCells Cells;

// The number of the blank's cell in rows 2 and 3 of board Turn, searching row 2 and
// then row 3, each from the left; -1 when neither row holds the blank.
int FindRingBlank(const History& history) {
    for (int i = 0; i < 8; ++i)
        if (history.Table(i % 4, 2 + i / 4, history.Turn()) == 0) return i;
    return -1;
}

// One trial from the current board: ring steps in the given sense until Ready, then
// the end move. Counts the ring steps; false when never Ready or a move is refused.
bool RunTrial(History& history, int sense, RotateMode mode, uint8_t movingTile, uint8_t anchorTile,
              int& stepCount) {
    const CellPos* step = sense > 0 ? Cells.Forward : Cells.Backward;
    stepCount = 0;
    for (;;) {
        const int blank = FindRingBlank(history);
        const int16_t Turn = history.Turn();
        if (blank < 0) return false;
        const int x = blank % 4;

        bool ready;
        if (x == 1 || x == 2) {
            // The tile across the blank is the one to move, and its anchor stands just
            // before the blank.
            ready = history.Table(Cells.Across[blank], Turn) == movingTile &&
                    history.Table(Cells.Before[blank], Turn) == anchorTile;
        } else {
            ready =
                mode == RotateMode::FinalTurning && blank == 7 && history.Table(3, 2, Turn) == 12;
        }

        if (ready) {
            if (mode == RotateMode::CarryOut) return history.MakeTurn(Cells.Across[blank]);
            return true;
        }
        if (stepCount == MaxRingSteps) return false;
        ++stepCount;
        if (!history.MakeTurn(step[blank])) return false;
    }
}

} // namespace

bool RotateRing(History& history, const BottomRing& ring, uint8_t Candidate, RotateMode Mode) {
    uint8_t movingTile = 0;
    uint8_t anchorTile = 0;
    if (Mode == RotateMode::CarryOut) {
        if (Candidate > 13) return false;
        movingTile = ring.At(MovingPosition[Candidate], 0);
        anchorTile = ring.At(AnchorPosition[Candidate], 0);
    }

    const int16_t startTurn = history.Turn();
    int stepCount = 0;

    // Forward trial, counted and discarded.
    if (!RunTrial(history, +1, Mode, movingTile, anchorTile, stepCount)) {
        history.CutTo(startTurn);
        return false;
    }
    const int forwardCount = stepCount;

    // Backward trial from the same board; kept unless it took more steps.
    history.CutTo(startTurn);
    if (!RunTrial(history, -1, Mode, movingTile, anchorTile, stepCount)) {
        history.CutTo(startTurn);
        return false;
    }
    if (stepCount <= forwardCount) return true;

    // The forward trial was shorter: make it again as the result.
    history.CutTo(startTurn);
    if (!RunTrial(history, +1, Mode, movingTile, anchorTile, stepCount)) {
        history.CutTo(startTurn);
        return false;
    }
    return true;
}
