// SPDX-License-Identifier: MIT
// A position pasted as text: read by the command-line solver's parser, refused for each
// fault with nothing changed, and started as a new game; and the board copied out.
#include "game/game.h"
#include "tests/game/test_seam.h"

#include "core/board_text.h"

#include "tests/support/board_text_cases.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// Why a paste changed nothing; None when it was taken.
Refusal WhyRefused(const Pasted& pasted) {
    return pasted.Shows.Told.What == Happened::Refused ? pasted.Shows.Told.Why : Refusal::None;
}

// BlankLeft, one move from the goal, is the position pasted; BlankFirst the one played.
using namespace board_text_cases;

class PasteTest : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }

    // A game at turn 2 on BlankFirst with one move to redo: Back stepped over board 3.
    void Restart() {
        TestSeam::Boards(*game).SetBoard(0, BlankFirst);
        TestSeam::ResumeAt(*game, 0);
        for (const CellPos tile : {MakePos(1, 0), MakePos(1, 1), MakePos(0, 1)})
            ASSERT_TRUE(game->SlideCell(tile).Draw);
        ASSERT_TRUE(game->Back().Draw);
    }

    // A paste refused with refusal and message changes neither the history nor the mode,
    // and asks the window for nothing.
    void ExpectRefused(const std::string& text, Refusal refusal, const std::string& message) {
        SCOPED_TRACE(text.substr(0, 80));
        ExpectRefusedBy([&] { return game->Paste(text); }, refusal, message);
    }
    template <typename Paste>
    void ExpectRefusedBy(Paste paste, Refusal refusal, const std::string& message) {
        const WindowMode mode = game->Mode();
        const int16_t turn = game->Boards().Turn();
        const Board start = game->Boards().BoardAt(0);
        const Pasted pasted = paste();
        EXPECT_EQ(WhyRefused(pasted), refusal);
        EXPECT_EQ(pasted.Message, message);
        EXPECT_FALSE(pasted.Shows.Draw);
        EXPECT_EQ(game->Mode(), mode);
        EXPECT_EQ(game->Boards().Turn(), turn);
        EXPECT_EQ(game->Boards().BoardAt(0), start);
    }

    std::unique_ptr<Game> game = std::make_unique<Game>();
};

TEST_F(PasteTest, StartsANewGameFromThePosition) {
    // The blank where the game before had it in board 1, so that a Redo left over from that
    // game would move.
    const Pasted pasted = game->Paste("0 2 1 3 4 5 6 7 8 9 10 11 12 13 14 15");
    EXPECT_EQ(pasted.Shows.Told.What, Happened::Dealt);
    EXPECT_EQ(pasted.Message, "");
    // Drawn as a new deal is: board 0 whole at rest, "Ход 0".
    const Shown& shown = pasted.Shows;
    EXPECT_TRUE(shown.Draw);
    EXPECT_FALSE(game->CurrentSlide().Running() || shown.WithLast || shown.UncheckBox ||
                 shown.StartAutoPlay);
    EXPECT_EQ(game->CurrentSlide().To(), 0);
    EXPECT_EQ(shown.CounterTurn, 0);
    EXPECT_EQ(game->Boards().Turn(), 0);
    const Board cells = {0, 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(game->Boards().BoardAt(0), cells);
    EXPECT_EQ(game->Mode(), WindowMode::Playing);
    // Nothing of the game before is left to step to.
    EXPECT_FALSE(game->Redo().Draw);
    EXPECT_FALSE(game->Back().Draw);
}

TEST_F(PasteTest, UnlocksASolvedBoard) {
    // The pasted board takes moves: the one left solves it.
    ASSERT_EQ(WhyRefused(game->Paste("1 2 3 4 5 6 7 8 9 10 11 12 13 14 0 15")), Refusal::None);
    ASSERT_TRUE(game->SlideCell(MakePos(3, 3)).Draw);
    ASSERT_EQ(game->Mode(), WindowMode::Solved);
    EXPECT_EQ(WhyRefused(game->Paste("0 1 2 3 4 5 6 7 8 9 10 11 12 13 15 14")), Refusal::None);
    EXPECT_FALSE(game->BoardLocked());
    EXPECT_EQ(game->Boards().BoardAt(0), BlankFirst);
}

// The game reads a line as the command-line solver does, with one refusal of its own.
TEST_F(PasteTest, ReadsTheSolversLinesAlike) {
    for (const Accepted& c : AcceptedLines) {
        SCOPED_TRACE(c.Line);
        if (c.Cells == GoalCells) {
            ExpectRefused(c.Line, Refusal::GoalPasted, "the position is solved already");
            continue;
        }
        EXPECT_EQ(WhyRefused(game->Paste(c.Line)), Refusal::None);
        EXPECT_EQ(game->Boards().BoardAt(0), c.Cells);
        Restart();
    }
    for (const Refused& c : RefusedLines) {
        // A carriage return closing the text ends its line, as in the solver's input files.
        if (c.Line.back() == '\r') continue;
        ExpectRefused(c.Line, Refusal::NotAPosition, c.Message);
    }
    for (const Unsolvable& c : UnsolvableLines)
        ExpectRefused(c.Line, Refusal::Unsolvable, UnsolvableMessage);
    for (const std::string& line : SkippedLines)
        ExpectRefused(line, Refusal::NotAPosition,
                      line.find('#') == std::string::npos
                          ? "no text to paste"
                          : "the text is a comment, not a position");
    // The refusals left the game as it was: Redo still steps over the board Back left.
    EXPECT_TRUE(game->Redo().Draw);
}

TEST_F(PasteTest, JoinsFourLinesAndIgnoresTheWhiteSpaceAround) {
    const std::string texts[] = {
        "1 2 3 4 5 6 7 8 9 10 11 12 13 14 0 15\n",
        "\r\n \t1 2 3 4 5 6 7 8 9 10 11 12 13 14 0 15\r\n\r\n",
        "1 2 3 4\n5 6 7 8\n9 10 11 12\n13 14 0 15\n",
        "  1  2  3  4\r\n  5  6  7  8\r\n  9 10 11 12\r\n 13 14  0 15\r\n",
        "1,2,3,4,\n5,6,7,8,\n9,10,11,12,\n13,14,0,15",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(WhyRefused(game->Paste(text)), Refusal::None);
        EXPECT_EQ(game->Boards().BoardAt(0), BlankLeft);
        Restart();
    }
    ExpectRefused("1 2 3 4 5 6 7 8\n9 10 11 12 13 14 0 15", Refusal::NotAPosition,
                  "expected one line or four lines, found 2");
    ExpectRefused("1 2 3 4\n5 6 7 8\n\n9 10 11 12\n13 14 0 15", Refusal::NotAPosition,
                  "expected one line or four lines, found 5");
    // The lines are joined before they are read, so faults are told as in one line.
    ExpectRefused("1 2 3 4\n5 6 7 8\n9 10 11 12\n13 14 15", Refusal::NotAPosition,
                  "expected 16 numbers, found 15");
    ExpectRefused("1 2 3 4\n5 6 7 8\n9 10 11 12\n13 15 14 0", Refusal::Unsolvable,
                  UnsolvableMessage);
}

TEST_F(PasteTest, RefusesALongerTextThanTheLimitUnread) {
    // A position with white space up to the limit is read; one byte more, and it is not.
    const std::string position = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 0 15";
    const std::string padded = position + std::string(PasteLimit - position.size(), ' ');
    ExpectRefused(padded + "\n", Refusal::NotAPosition, "the text is longer than 4096 bytes");
    ExpectRefused(std::string(PasteLimit + 1, '1'), Refusal::NotAPosition,
                  "the text is longer than 4096 bytes");
    EXPECT_EQ(WhyRefused(game->Paste(padded)), Refusal::None);
    EXPECT_EQ(game->Boards().BoardAt(0), BlankLeft);
}

TEST_F(PasteTest, AClipboardThatCouldNotBeReadIsRefusedForItsReason) {
    ExpectRefusedBy([&] { return game->PasteUnread("the clipboard's owner did not answer"); },
                    Refusal::NotAPosition, "the clipboard's owner did not answer");
    EXPECT_TRUE(game->Redo().Draw);
}

TEST_F(PasteTest, RefusedDuringThePlayback) {
    ASSERT_TRUE(game->CheckAuto(true).StartAutoPlay);
    ASSERT_TRUE(game->AutoPlayTick().Draw);
    const int16_t shownTurn = game->ShownTurn();
    ExpectRefused("1 2 3 4 5 6 7 8 9 10 11 12 13 14 0 15", Refusal::SolutionPlaying, "");
    ExpectRefused("not a position", Refusal::SolutionPlaying, "");
    ExpectRefused(std::string(PasteLimit + 1, ' '), Refusal::SolutionPlaying, "");
    ExpectRefusedBy([&] { return game->PasteUnread("not enough memory"); },
                    Refusal::SolutionPlaying, "");
    EXPECT_EQ(game->ShownTurn(), shownTurn);
    EXPECT_EQ(game->Mode(), WindowMode::Playback);
}

TEST(PasteRefusals, EachIsToldApart) {
    std::set<std::string> texts;
    for (const Refusal why : {Refusal::NotAPosition, Refusal::Unsolvable, Refusal::SolutionPlaying,
                              Refusal::GoalPasted})
        texts.insert(Message({Happened::Refused, why}));
    EXPECT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts.count(""), 0u);
}

TEST(PositionText, WritesALineThatPastesBackToTheSameBoard) {
    const auto game = std::make_unique<Game>();
    TestSeam::Boards(*game).SetBoard(0, BlankFirst);
    TestSeam::ResumeAt(*game, 0);
    const std::string text = PositionText(game->Boards().BoardAt(0));
    EXPECT_EQ(text, "0 1 2 3 4 5 6 7 8 9 10 11 12 13 15 14");
    ASSERT_TRUE(game->SlideCell(MakePos(1, 0)).Draw);
    EXPECT_EQ(WhyRefused(game->Paste(text)), Refusal::None);
    EXPECT_EQ(game->Boards().BoardAt(0), BlankFirst);
}

} // namespace
