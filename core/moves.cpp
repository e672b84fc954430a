// SPDX-License-Identifier: MIT
// Letters played on a board and read from the history.
#include "core/moves.h"

#include "core/history.h"

#include <utility>

uint8_t PlayLetter(Board& board, CellPos& blank, char letter) {
    const CellPos next = CellAfter(blank, letter);
    // CellAfter hands back blank itself for an unknown letter, so both tests must pass before next
    // indexes the board.
    if (next == blank || !OnBoard(next)) return 0;
    const uint8_t tile = board[next];
    std::swap(board[blank], board[next]);
    blank = next;
    return tile;
}

bool PlayLetters(Board& board, std::string_view letters) {
    // Searched for once; PlayLetter then keeps blank current from letter to letter.
    CellPos blank = FindBlank(board);
    if (!OnBoard(blank)) return false;
    for (const char letter : letters)
        if (PlayLetter(board, blank, letter) == 0) return false;
    return true;
}

bool MovesToLetters(const History& history, int start, int end, std::string& letters) {
    // When end is not above start, nothing is appended and the result is true.
    for (int t = start + 1; t <= end; ++t) {
        const char letter = LetterOf(history.FindBlank(t - 1), history.FindBlank(t));
        // Letters appended for earlier pairs stay in letters.
        if (letter == 0) return false;
        letters += letter;
    }
    return true;
}
