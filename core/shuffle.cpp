#include "core/shuffle.h"

#include <chrono>
#include <cmath>
#include <random>

#include "core/history.h"

uint8_t ShuffleList[17];

namespace {

std::mt19937_64 Generator;
DrawSource Source = nullptr;

// The snake: row 0 left to right, row 1 right to left, row 2 left to right, row 3 right to left.
constexpr int SnakeX[16] = {0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3, 3, 2, 1, 0};
constexpr int SnakeY[16] = {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3};

// The next draw in [0, 1): from the tests' source when one is set.
double Draw() {
    return Source ? Source() : UnitDraw(Generator());
}

// Every deal starts the generator afresh from the high-resolution clock, whose ticks are
// far finer than a second, so that each deal depends on the moment it is asked for.
void Reseed() {
    Generator.seed(static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

// Reads board t in snake order into slots 0 to 14, the blank dropped;
// slot 16 ends with the blank's snake position.
void ReadSnakeTiles(int t) {
    for (int k = 0; k < 16; ++k) ShuffleList[k] = Table(SnakeX[k], SnakeY[k], t);
    for (int k = 0; k < 16; ++k)
        if (ShuffleList[k] == 0) ShuffleList[16] = static_cast<uint8_t>(k);
    for (int k = ShuffleList[16]; k <= 14; ++k) ShuffleList[k] = ShuffleList[k + 1];
}

// Counts inversions among slots 0 to 14 into slot 16; at most 105, so it fits.
void CountInversions() {
    uint8_t count = 0;
    for (int a = 0; a <= 13; ++a)
        for (int b = a + 1; b <= 14; ++b)
            if (ShuffleList[a] > ShuffleList[b]) ++count;
    ShuffleList[16] = count;
}

// Swaps two cells of board 0.
void Exchange(int x1, int y1, int x2, int y2) {
    const uint8_t kept = Table(x1, y1, 0);
    Table(x1, y1, 0) = Table(x2, y2, 0);
    Table(x2, y2, 0) = kept;
}

} // namespace

void SetDrawSource(DrawSource source) {
    Source = source;
}

void ShuffleTable(const bool& FixParity) {
    Reseed();
    for (int i = 0; i < 16; ++i) ShuffleList[i] = static_cast<uint8_t>(i);

    for (int i = 0; i <= 14; ++i) {
        const int n = 16 - i;
        ShuffleList[16] = static_cast<uint8_t>(std::floor(Draw() * n));
        const int p = ShuffleList[16];
        Table(i % 4, i / 4, 0) = ShuffleList[p];
        for (int j = p; j <= 14 - i; ++j) ShuffleList[j] = ShuffleList[j + 1];
    }
    Table(3, 3, 0) = ShuffleList[0];

    if (!FixParity) return;

    if (IsSolvable(0)) return;

    // An even count: exchanging two tiles, never the blank, makes it odd.
    if (Table(0, 0, 0) == 0 || Table(1, 0, 0) == 0)
        Exchange(2, 3, 3, 3);
    else
        Exchange(0, 0, 1, 0);
}

int SnakeInversions(int t) {
    ReadSnakeTiles(t);
    CountInversions();
    return ShuffleList[16];
}

bool IsSolvable(int t) {
    return SnakeInversions(t) % 2 == 1;
}
