// SPDX-License-Identifier: MIT
// Letters played on a board and read from the history.
#include "core/moves.h"

#include "core/history.h"

#include <utility>

namespace {

int IndexOf(CellPos cell) {
    // Row by row: X 2, Y 1 gives 6. The cell must be on the board, as nothing is checked here.
    return cell.Y * 4 + cell.X;
}

} // namespace

CellPos BlankOf(const BoardCells& cells) {
    for (int i = 0; i < 16; ++i)
        if (cells[i] == 0) return CellOfIndex(i);
    return MakePos(-1, -1);
}

uint8_t PlayLetter(BoardCells& cells, CellPos& blank, char letter) {
    const CellPos next = CellAfter(blank, letter);
    // An unknown letter gives blank itself back. The board test must precede the indexing: X 4, Y
    // 0 would become index 4, the next row's first cell.
    if (next == blank || !OnBoard(next)) return 0;
    // Read before the swap, which puts the blank's 0 here.
    const uint8_t tile = cells[IndexOf(next)];
    std::swap(cells[IndexOf(blank)], cells[IndexOf(next)]);
    blank = next;
    return tile;
}

bool PlayLetters(BoardCells& cells, std::string_view letters) {
    CellPos blank = BlankOf(cells);
    if (!OnBoard(blank)) return false;
    for (const char letter : letters)
        if (PlayLetter(cells, blank, letter) == 0) return false;
    return true;
}

bool MovesToLetters(const History& history, int start, int end, std::string& letters) {
    for (int t = start + 1; t <= end; ++t) {
        // Only the blanks are compared, not the tiles; on failure the letters already appended
        // stay.
        const char letter = LetterOf(history.FindBlank(t - 1), history.FindBlank(t));
        if (letter == 0) return false;
        letters += letter;
    }
    return true;
}
