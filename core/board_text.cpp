// SPDX-License-Identifier: MIT
// A board read from and written to one line of text.
#include "core/board_text.h"

#include "core/escape.h"
#include "core/solvability.h"

#include <string>

namespace {

// Bytes of a token shown in a message before it is cut short.
constexpr std::size_t MaxShownToken = 20;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsSeparator(char c) {
    return IsBlank(c) || c == ',';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The token in quotes, escaped and cut short.
std::string Quoted(std::string_view token) {
    std::string shown = "'" + Escaped(token.substr(0, MaxShownToken));
    if (token.size() > MaxShownToken) shown += "...";
    shown += "'";
    return shown;
}

ParsedLine Rejected(std::string message) {
    return ParsedLine{LineKind::Error, {}, std::move(message)};
}

} // namespace

ParsedLine ParseBoardLine(std::string_view line) {
    // Blank lines and comments carry no board.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#')
        return ParsedLine{LineKind::Skip, {}, {}};

    ParsedLine parsed{LineKind::Board, {}, {}};
    bool seen[16] = {};
    int count = 0;
    // Commas separate fields and each field must hold a number; blanks only pad.
    bool anyComma = false;
    bool numberSinceComma = false;
    std::size_t pos = 0;
    while (true) {
        while (pos < line.size() && IsBlank(line[pos])) ++pos;
        if (pos == line.size()) break;
        if (line[pos] == ',') {
            if (!numberSinceComma)
                return Rejected(anyComma ? "empty field between two commas"
                                         : "empty field before the first comma");
            anyComma = true;
            numberSinceComma = false;
            ++pos;
            continue;
        }

        // The token runs up to the next separator or the line's end.
        std::size_t end = pos;
        while (end < line.size() && !IsSeparator(line[end])) ++end;
        const std::string_view token = line.substr(pos, end - pos);
        pos = end;

        // A token is decimal digits, with a minus sign only to be told out of range.
        const bool negative = token[0] == '-';
        const std::string_view digits = negative ? token.substr(1) : token;
        bool allDigits = !digits.empty();
        int value = 0;
        for (const char c : digits) {
            if (!IsDigit(c)) {
                allDigits = false;
                break;
            }
            // Values past two digits are out of range anyway; stop growing them.
            if (value < 100) value = value * 10 + (c - '0');
        }
        if (!allDigits) return Rejected(Quoted(token) + " is not a number");
        if (negative || value > 15)
            return Rejected("number " + Quoted(token) + " is out of range 0 to 15");
        if (count == 16) return Rejected("more than 16 numbers");
        if (seen[value]) return Rejected("number " + std::to_string(value) + " appears twice");

        seen[value] = true;
        numberSinceComma = true;
        parsed.Cells[count] = static_cast<uint8_t>(value);
        ++count;
    }
    if (anyComma && !numberSinceComma) return Rejected("empty field after the last comma");
    if (count < 16) return Rejected("expected 16 numbers, found " + std::to_string(count));

    if (!IsSolvable(parsed.Cells))
        return ParsedLine{LineKind::Unsolvable, parsed.Cells,
                          "position is not solvable (two tiles would have to be exchanged)"};
    return parsed;
}

void AppendCells(const Board& cells, std::string& line, char separator) {
    for (int i = 0; i < 16; ++i) {
        if (i) line += separator;
        line += std::to_string(cells[i]);
    }
}

std::string PositionText(const Board& board) {
    std::string text;
    AppendCells(board, text, ' ');
    return text;
}
