// SPDX-License-Identifier: MIT
// A board line read into a board, each fault refused with its message, and a board
// written back as a line.
#include "core/board_text.h"

#include "tests/support/board_text_cases.h"

#include <gtest/gtest.h>

namespace {

using namespace board_text_cases;

// Feeds tables of lines to ParseBoardLine and checks the kind, cells and message that come back,
// then writes a board with AppendCells and parses the result again. The failure text carries the
// line itself, because a loop over a table would not otherwise show which entry failed.
TEST(ParseBoardLine, AcceptsBoardsInEverySeparatorForm) {
    for (const Accepted& c : AcceptedLines) {
        const ParsedLine parsed = ParseBoardLine(c.Line);
        ASSERT_EQ(parsed.Kind, LineKind::Board) << c.Line << ": " << parsed.Message;
        EXPECT_EQ(parsed.Cells, c.Cells) << c.Line;
    }
}

TEST(ParseBoardLine, SkipsBlankLinesAndComments) {
    for (const std::string& line : SkippedLines)
        EXPECT_EQ(ParseBoardLine(line).Kind, LineKind::Skip) << '"' << line << '"';
}

TEST(ParseBoardLine, RejectsEachFaultWithItsMessage) {
    for (const Refused& c : RefusedLines) {
        const ParsedLine parsed = ParseBoardLine(c.Line);
        EXPECT_EQ(parsed.Kind, LineKind::Error) << c.Line;
        EXPECT_EQ(parsed.Message, c.Message) << c.Line;
    }
}

// This kind carries cells as well as a message: the line was read as a whole board and failed on
// solvability.
TEST(ParseBoardLine, TellsAnUnsolvableBoardFromOtherFaults) {
    for (const Unsolvable& c : UnsolvableLines) {
        const ParsedLine parsed = ParseBoardLine(c.Line);
        EXPECT_EQ(parsed.Kind, LineKind::Unsolvable) << c.Line;
        EXPECT_EQ(parsed.Cells, c.Cells) << c.Line;
        EXPECT_EQ(parsed.Message, UnsolvableMessage) << c.Line;
    }
}

TEST(AppendCells, WritesALineThatReadsBackToTheSameBoard) {
    // The leading mark shows that AppendCells adds to the string instead of replacing it;
    // substr(1) drops it before parsing.
    std::string line = ">";
    AppendCells(BlankFirst, line);
    EXPECT_EQ(line, ">0,1,2,3,4,5,6,7,8,9,10,11,12,13,15,14");
    EXPECT_EQ(ParseBoardLine(line.substr(1)).Cells, BlankFirst);
}

} // namespace
