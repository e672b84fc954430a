// SPDX-License-Identifier: MIT
// The command-line solver's input and output pieces: line reading and the answer formats.
#include "tools/answer.h"
#include "tools/line_reader.h"

#include "tests/support/board_text_cases.h"

#include <gtest/gtest.h>
#include <memory>

#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using board_text_cases::BlankFirst;
using board_text_cases::BlankLeft;

// Reads every line of text through ReadBoundedLine and records what came back.
std::string ReadAll(const std::string& text) {
    LineReader reader;
    // An in-memory file gives the reader a real descriptor with nothing on disk. The write leaves
    // the offset at the end of the text, so without the seek back to 0 the first read would find
    // no input.
    reader.Fd = memfd_create("lines", MFD_CLOEXEC);
    if (reader.Fd < 0 || write(reader.Fd, text.data(), text.size()) != ssize_t(text.size()) ||
        lseek(reader.Fd, 0, SEEK_SET) != 0) {
        ADD_FAILURE() << "cannot prepare the input";
        return {};
    }
    std::string record;
    char buffer[MaxLineLength + 1];
    std::size_t length = 0;
    ReadStatus status;
    long lines = 0;
    while ((status = ReadBoundedLine(reader, buffer, length)) != ReadStatus::End) {
        // The brackets tell an empty line from no line at all: "\n" records "[]", while empty
        // input records nothing. The append goes by length, so it needs no terminator in the
        // buffer.
        if (status == ReadStatus::Line) record.append("[").append(buffer, length).append("]");
        if (status == ReadStatus::TooLong) record += "<too long>";
        if (status == ReadStatus::Failed) break;
        // An overlong line counts as one line too, so the number keeps matching the input's own
        // lines after it.
        EXPECT_EQ(reader.LineNumber, ++lines);
    }
    close(reader.Fd);
    return record;
}

TEST(ReadBoundedLine, SplitsLinesAndBoundsTheirLength) {
    const std::string atBound(MaxLineLength, 'a');
    const std::string overBound(MaxLineLength + 1, 'b');
    // Long enough that the rest of the line must be dropped across many buffers' worth of input:
    // two such lines must give two marks, not a run of pieces.
    const std::string huge(100 * MaxLineLength, 'c');
    const std::string mark = "\xef\xbb\xbf";
    const struct {
        std::string Text;
        std::string Record;
    } cases[] = {
        {"", ""},
        {"\n", "[]"},
        {"one\ntwo", "[one][two]"},
        {"one\r\n\ntwo\r\n\r\n", "[one][][two][]"},
        {"one\r", "[one]"},
        {"o\rne\r\rtwo\n", "[o\rne\r\rtwo]"},
        {atBound + "\nnext\n", "[" + atBound + "][next]"},
        {atBound + "\r\nnext\r\n", "[" + atBound + "][next]"},
        {atBound + "\r", "[" + atBound + "]"},
        {overBound + "\nnext\n", "<too long>[next]"},
        {overBound + "\r\n", "<too long>"},
        {huge + "\n" + huge, "<too long><too long>"},
        // A byte-order mark opens the first line only, and does not count to the bound.
        {mark + "one\n" + mark + "two\n", "[one][" + mark + "two]"},
        {mark + "\n", "[]"},
        {mark + atBound + "\r\n", "[" + atBound + "]"},
        {"\xef\xbb\n", "[\xef\xbb]"},
    };
    // Only the first 20 characters label a failure, since some cases are many times the bound.
    for (const auto& c : cases) EXPECT_EQ(ReadAll(c.Text), c.Record) << c.Text.substr(0, 20);
}

// Goal with the blank moved up twice, as an answer's start: "DD" solves it.
constexpr Board TwoUp = {1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 8, 13, 14, 15, 12};

// Tiles names the tile each move slides, on the board as the earlier moves left it. In TwoUp the
// blank is at index 7, so "DD" slides 8 up from index 11, then 12 from index 15. "RDLU" circles
// back and slides tile 1 twice.
TEST(AppendAnswer, WritesEachFormat) {
    const struct {
        AnswerFormat Format;
        Board Cells;
        std::string Letters;
        std::string Line;
    } cases[] = {
        {AnswerFormat::Letters, TwoUp, "DD", ">DD"},
        {AnswerFormat::Length, TwoUp, "DD", ">2"},
        {AnswerFormat::Tiles, TwoUp, "DD", ">8 12"},
        {AnswerFormat::Tiles, BlankLeft, "R", ">15"},
        {AnswerFormat::Tiles, BlankFirst, "RDLU", ">1 5 4 1"},
        {AnswerFormat::Letters, GoalCells, "", ">"},
        {AnswerFormat::Length, GoalCells, "", ">0"},
        {AnswerFormat::Tiles, GoalCells, "", ">"},
    };
    for (const auto& c : cases) {
        // The text already there must survive, which shows that the answer is appended.
        std::string line = ">";
        EXPECT_TRUE(AppendAnswer(c.Format, c.Cells, c.Letters, line)) << c.Letters;
        EXPECT_EQ(line, c.Line) << c.Letters;
    }
}

TEST(AppendAnswer, RefusesTilesForMovesOffTheBoard) {
    // From index 7, "DDD" makes two good moves and leaves the board on the third; "RR" fails at
    // once, as the blank is in the last column; "x" is no direction.
    const std::string letters[] = {"DDD", "RR", "x"};
    for (const std::string& moves : letters) {
        std::string line = ">";
        EXPECT_FALSE(AppendAnswer(AnswerFormat::Tiles, TwoUp, moves, line)) << moves;
        // A refusal adds nothing, not even the 8 and 12 that the good start of "DDD" would give.
        EXPECT_EQ(line, ">") << moves;
    }
}

} // namespace
