#include "solver/transport.h"

#include <cstring>

constinit thread_local PosList Fixed{};
constinit thread_local PosList TileWay{};
constinit thread_local PosList BlankWay{};
constinit thread_local CellPos Places[3]{};

void ResetTransport() {
    std::memset(&Fixed, 0, sizeof(Fixed));
    std::memset(&TileWay, 0, sizeof(TileWay));
    std::memset(&BlankWay, 0, sizeof(BlankWay));
    std::memset(Places, 0, sizeof(Places));
}

bool MoveBlank(const CellPos& target, const CellPos& avoid) {
    Places[0] = FindBlank(Turn);
    if (Places[0] == target) return true;

    // The blank's walls: the fixed cells and the one cell to keep off.
    BlankWay = Fixed;
    BlankWay.Count = static_cast<uint8_t>(Fixed.Count + 1);
    BlankWay.Items[BlankWay.Count] = avoid;

    BlankWay = FindWay(Places[0], target, BlankWay);
    if (!WayEndsAt(BlankWay, target)) return false;

    // Each move slides the next tile of the way back into the blank.
    for (int i = 1; i <= BlankWay.Count; ++i)
        if (!MakeTurn(BlankWay.Items[i])) return false;
    return true;
}

bool MoveTile(const CellPos& from, const CellPos& to) {
    CellPos current = from;
    if (current == to) return true;

    TileWay = FindWay(current, to, Fixed);
    if (!WayEndsAt(TileWay, to)) return false;

    const int steps = TileWay.Count;
    for (int i = 1; i <= steps; ++i) {
        // The blank goes ahead of the tile without crossing it, then the tile follows.
        if (!MoveBlank(TileWay.Items[i], TileWay.Items[i - 1])) return false;
        if (!MakeTurn(current)) return false;
        current = TileWay.Items[i];
    }
    return true;
}
