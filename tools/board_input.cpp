#include "tools/board_input.h"

#include "core/history.h"
#include "core/solvability.h"

#include <string>

namespace {

// Bytes of a token shown in a message before it is cut short.
constexpr std::size_t MaxShownToken = 20;

bool IsSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The token in quotes, cut short and with unprintable bytes written as \xNN,
// so that any input can be echoed safely.
std::string Quoted(std::string_view token) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string shown = "'";
    for (std::size_t i = 0; i < token.size() && i < MaxShownToken; ++i) {
        const auto byte = static_cast<unsigned char>(token[i]);
        if (byte >= 0x20 && byte < 0x7f && byte != '\'' && byte != '\\') {
            shown += static_cast<char>(byte);
        } else {
            shown += "\\x";
            shown += Hex[byte >> 4];
            shown += Hex[byte & 15];
        }
    }
    if (token.size() > MaxShownToken) shown += "...";
    shown += "'";
    return shown;
}

ParsedLine Rejected(std::string message) {
    return ParsedLine{LineKind::Error, {}, std::move(message)};
}

} // namespace

ParsedLine ParseBoardLine(std::string_view line) {
    // A Windows line end leaves a carriage return behind.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    // Blank lines and comments carry no board.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#')
        return ParsedLine{LineKind::Skip, {}, {}};

    ParsedLine parsed{LineKind::Board, {}, {}};
    bool seen[16] = {};
    int count = 0;
    std::size_t pos = 0;
    while (true) {
        // Skip the separators before the next token.
        while (pos < line.size() && IsSeparator(line[pos])) ++pos;
        if (pos == line.size()) break;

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
        parsed.Cells[count] = static_cast<uint8_t>(value);
        ++count;
    }
    if (count < 16) return Rejected("expected 16 numbers, found " + std::to_string(count));

    // Board 0 serves as scratch for the parity test; the solver overwrites it anyway.
    SetBoard(0, parsed.Cells);
    if (!IsSolvable(0))
        return Rejected("position is not solvable (two tiles would have to be exchanged)");
    return parsed;
}

ReadStatus ReadBoundedLine(std::FILE* file, char (&buffer)[MaxLineLength + 1],
                           std::size_t& length) {
    length = 0;
    bool tooLong = false;
    bool anyByte = false;
    int c;
    while ((c = std::getc(file)) != EOF) {
        anyByte = true;
        if (c == '\n') break;
        // Past the bound the rest of the line is consumed and dropped.
        if (length == MaxLineLength) {
            tooLong = true;
            continue;
        }
        buffer[length++] = static_cast<char>(c);
    }
    buffer[length] = '\0';
    if (c == EOF && std::ferror(file)) return ReadStatus::Failed;
    if (!anyByte) return ReadStatus::End;
    return tooLong ? ReadStatus::TooLong : ReadStatus::Line;
}

bool MovesToLetters(int start, int end, std::string& letters) {
    for (int t = start + 1; t <= end; ++t) {
        // The blank moves from where it stood before the move to where it stands after.
        const CellPos before = FindBlank(t - 1);
        const CellPos after = FindBlank(t);
        const int dx = after.X - before.X;
        const int dy = after.Y - before.Y;
        if (dx == 1 && dy == 0)
            letters += 'R';
        else if (dx == -1 && dy == 0)
            letters += 'L';
        else if (dx == 0 && dy == -1)
            letters += 'U';
        else if (dx == 0 && dy == 1)
            letters += 'D';
        else
            return false;
    }
    return true;
}
