// SPDX-License-Identifier: MIT
// The game's rules without a window: the mode, Back, Redo, the playback and what each
// action asks the window to show.
#include "game/game.h"
#include "tests/game/test_seam.h"

#include "core/solvability.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Board t: tiles 1 to 15 in reading order with the blank in cell blankCell.
Board OrderedBoard(int blankCell) {
    Board cells{};
    uint8_t tile = 1;
    for (int i = 0; i < 16; ++i) cells[i] = i == blankCell ? 0 : tile++;
    return cells;
}

// Carries out one action, written as one character: '<', '>', '^' and 'v' slide the tile
// left of, right of, above or below the blank into it; B is Back, R Redo, C and U check
// and uncheck the box, T is a tick of the playback and N a new game; 'l', 'r', 'u' and 'd'
// are the arrow keys, E is Escape.
Shown Act(Game& game, char action) {
    const History& boards = game.Boards();
    const CellPos blank = boards.FindBlank(boards.Turn());
    switch (action) {
    case '<':
        return game.SlideCell(Neighbour(blank, DirLeft));
    case '>':
        return game.SlideCell(Neighbour(blank, DirRight));
    case '^':
        return game.SlideCell(Neighbour(blank, DirUp));
    case 'v':
        return game.SlideCell(Neighbour(blank, DirDown));
    case 'B':
        return game.Back();
    case 'R':
        return game.Redo();
    case 'C':
        return game.CheckAuto(true);
    case 'U':
        return game.CheckAuto(false);
    case 'T':
        return game.AutoPlayTick();
    case 'N':
        return game.NewGame();
    case 'l':
        return game.Key(KeyAction::SlideLeft);
    case 'r':
        return game.Key(KeyAction::SlideRight);
    case 'u':
        return game.Key(KeyAction::SlideUp);
    case 'd':
        return game.Key(KeyAction::SlideDown);
    case 'E':
        return game.Key(KeyAction::StopPlayback);
    default:
        ADD_FAILURE() << "no action " << action;
        return {};
    }
}

// The counter text a Shown asks for.
std::string Counter(const Shown& shown) {
    std::string text = std::to_string(shown.CounterTurn);
    if (shown.WithLast) text += "/" + std::to_string(shown.CounterLast);
    return text;
}

class GameTest : public ::testing::Test {
protected:
    // Starts at turn t on the ordered board with the blank in blankCell.
    void Start(int16_t t, int blankCell) {
        TestSeam::Boards(*game).SetBoard(t, OrderedBoard(blankCell));
        TestSeam::ResumeAt(*game, t);
    }
    Shown Play(const std::string& actions) {
        Shown last;
        for (const char action : actions) last = Act(*game, action);
        return last;
    }

    std::unique_ptr<Game> game = std::make_unique<Game>();
};

struct RuleCase {
    const char* Name;
    int16_t StartTurn;
    int BlankCell;
    const char* Actions;
    WindowMode Mode;
    int16_t Turn;
    // The counter of the last action that drew a board; "" when it drew none.
    const char* Counter;
};

constexpr int16_t NearlyFull = MaxTurn - 3;

// Blank in cell 14: '>' solves the board, '<' moves away from the goal.
const RuleCase RuleCases[] = {
    {"MoveCounts", 0, 14, "<", WindowMode::Playing, 1, "1"},
    {"MoveIntoTheGoalSolves", 0, 14, ">", WindowMode::Solved, 1, "1/1"},
    {"SolvedBoardTakesNoMove", 0, 14, "><", WindowMode::Solved, 1, ""},
    {"BackUnlocksTheSolvedBoard", 0, 14, ">B", WindowMode::Playing, 0, "0"},
    {"BackAtTurnZeroIsRefused", 0, 14, "B", WindowMode::Playing, 0, ""},
    {"NoTileOffTheBoardMoves", 0, 5, "^^^", WindowMode::Playing, 1, ""},
    {"RedoStepsOverTheBoardsBackSteppedOver", 0, 14, "<<BBRR", WindowMode::Playing, 2, "2"},
    {"RedoStopsAtTheLastBoardOfTheLine", 0, 14, "<<BRR", WindowMode::Playing, 2, ""},
    {"AMoveEndsTheLineToRedo", 0, 14, "<<B^R", WindowMode::Playing, 2, ""},
    {"RedoIntoTheGoalSolves", 0, 14, ">BR", WindowMode::Solved, 1, "1/1"},
    {"CheckPlaysTheSolution", 0, 14, "<C", WindowMode::Playback, 3, "1/3"},
    {"TicksShowTheSolution", 0, 14, "<CT", WindowMode::Playback, 3, "2/3"},
    {"PlaybackEndsSolved", 0, 14, "<CTT", WindowMode::Solved, 3, "3/3"},
    {"TickAfterTheGoalDoesNothing", 0, 14, "<CTTT", WindowMode::Solved, 3, ""},
    {"UncheckStopsAtTheTurnShown", 0, 14, "<CTU", WindowMode::Playing, 2, "2"},
    {"RedoAfterAStoppedPlaybackShowsTheRest", 0, 14, "<CURR", WindowMode::Solved, 3, "3/3"},
    {"PlaybackRefusesNewGame", 0, 14, "<CN", WindowMode::Playback, 3, ""},
    {"PlaybackRefusesBack", 0, 14, "<CB", WindowMode::Playback, 3, ""},
    {"PlaybackRefusesMoves", 0, 14, "<C>", WindowMode::Playback, 3, ""},
    {"CheckOnTheGoalIsSolvedAtOnce", 0, 15, "C", WindowMode::Solved, 0, "0/0"},
    {"CheckOnASolvedBoardPlaysNothing", 0, 14, ">C", WindowMode::Solved, 1, ""},
    {"UncheckWhilePlayingDoesNothing", 0, 14, "<U", WindowMode::Playing, 1, ""},
    {"NewGameDealsBoardZero", 0, 14, "<<N", WindowMode::Playing, 0, "0"},
    {"NoRoomForTheSolutionChangesNothing", NearlyFull, 13, "<C", WindowMode::Playing,
     NearlyFull + 1, ""},
    {"FullHistoryRefusesMoves", MaxTurn, 14, "<", WindowMode::Playing, MaxTurn, ""},
};

TEST_F(GameTest, RulesOfEachAction) {
    for (const RuleCase& c : RuleCases) {
        SCOPED_TRACE(c.Name);
        game = std::make_unique<Game>();
        Start(c.StartTurn, c.BlankCell);
        const Shown last = Play(c.Actions);
        EXPECT_EQ(game->Mode(), c.Mode);
        EXPECT_EQ(game->Boards().Turn(), c.Turn);
        EXPECT_EQ(last.Draw ? Counter(last) : "", c.Counter);
        EXPECT_EQ(game->BoardLocked(), c.Mode != WindowMode::Playing);
    }
}

TEST_F(GameTest, MovesAndBackSlideFromTheBoardDrawn) {
    Start(0, 14);
    Shown shown = Play("<");
    const Slide& slide = game->CurrentSlide();
    EXPECT_TRUE(shown.Draw && slide.Running());
    EXPECT_EQ(slide.From(), 0);
    EXPECT_EQ(slide.To(), 1);
    shown = Play("B");
    EXPECT_EQ(slide.From(), 1);
    EXPECT_EQ(slide.To(), 0);
    EXPECT_EQ(Counter(shown), "0");
}

TEST_F(GameTest, TheSlideCountsItsFramesFromTheBoardDrawn) {
    Start(0, 14);
    Play("<B");
    EXPECT_EQ(game->CurrentSlide().From(), 1);
    EXPECT_EQ(game->CurrentSlide().To(), 0);
    for (int frame = 1; frame <= SlideFrames; ++frame) EXPECT_EQ(game->SlideTick(), frame);
    EXPECT_FALSE(game->CurrentSlide().Running());
    EXPECT_EQ(game->SlideTick(), 0);
    // A new move starts a new slide.
    Play("R");
    EXPECT_EQ(game->CurrentSlide().Step(), 0);
    EXPECT_EQ(game->SlideTick(), 1);
}

TEST_F(GameTest, RefusedActionsAskForNothing) {
    Start(0, 14);
    // A slide runs, and no refused action touches it.
    Play("<");
    Play("B");
    for (const char* actions : {"B", "U", "T", "v"}) {
        SCOPED_TRACE(actions);
        const Shown shown = Play(actions);
        EXPECT_FALSE(shown.Draw || shown.UncheckBox || shown.StartAutoPlay || shown.StopAutoPlay);
        EXPECT_TRUE(game->CurrentSlide().Running());
        EXPECT_EQ(game->CurrentSlide().From(), 1);
    }
    Start(0, 14);
    const Shown shown = Play("R");
    EXPECT_FALSE(shown.Draw || shown.UncheckBox || shown.StartAutoPlay || shown.StopAutoPlay);
}

TEST_F(GameTest, TheBoxAndTheTimersFollowThePlayback) {
    // The slide running when the box changes ends: the board shown is drawn at rest.
    Start(0, 14);
    Shown shown = Play("<C");
    EXPECT_TRUE(shown.StartAutoPlay && shown.Draw && !shown.UncheckBox);
    EXPECT_FALSE(game->CurrentSlide().Running());
    shown = Play("TT");
    EXPECT_TRUE(shown.StopAutoPlay && shown.UncheckBox);

    Start(0, 14);
    shown = Play("<CT");
    ASSERT_TRUE(game->CurrentSlide().Running());
    shown = Play("U");
    EXPECT_TRUE(shown.StopAutoPlay && shown.Draw && !shown.UncheckBox);
    EXPECT_FALSE(game->CurrentSlide().Running());
    // A solved board unchecks the box and shows nothing new.
    Start(0, 14);
    shown = Play(">C");
    EXPECT_TRUE(shown.UncheckBox && !shown.Draw);
}

// The solution overwrites the board above Turn, which a step back's slide leaves; when the
// solution finds no room, nothing is drawn and the slide runs on to its end on the boards it
// keeps. With room, the board shown is drawn at rest.
TEST_F(GameTest, AStepBacksSlideKeepsItsBoardsThroughTheSolution) {
    const struct {
        int16_t StartTurn;
        const char* BeforeBox;
        bool Running;
    } cases[] = {
        {NearlyFull, "<>B", true},
        {0, "<B", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.BeforeBox);
        game = std::make_unique<Game>();
        Start(c.StartTurn, 13);
        Play(c.BeforeBox);
        const Board left = game->Boards().BoardAt(game->Boards().Turn() + 1);
        const Shown shown = Play("C");
        const Slide& slide = game->CurrentSlide();
        ASSERT_EQ(slide.Running(), c.Running);
        EXPECT_EQ(shown.Draw, !c.Running);
        if (!c.Running) continue;
        EXPECT_NE(game->Boards().BoardAt(slide.From()), left) << "the trial kept the board";
        EXPECT_EQ(slide.FromBoard(), left);
        EXPECT_EQ(slide.ToBoard(), game->Boards().BoardAt(game->Boards().Turn()));
    }
}

TEST_F(GameTest, NewGameStopsTheSlideAndDealsASolvableBoard) {
    Start(0, 14);
    const Shown shown = Play("<N");
    EXPECT_TRUE(shown.Draw);
    EXPECT_FALSE(game->CurrentSlide().Running());
    EXPECT_EQ(game->CurrentSlide().To(), 0);
    const History& boards = game->Boards();
    EXPECT_TRUE(IsValidBoard(boards.BoardAt(0)));
    EXPECT_TRUE(IsSolvable(boards.BoardAt(0)));
}

struct ToldCase {
    int16_t StartTurn;
    int BlankCell;
    const char* Actions;
    // What the last action tells; "" when it tells nothing.
    const char* Told;
};

// Row 2 reads 9 10 11 12, row 3 13 14 15 with the blank where BlankCell puts it.
const ToldCase ToldCases[] = {
    {0, 14, "<", "14 вправо. Ход 1"},
    {0, 14, "^", "11 вниз. Ход 1"},
    {0, 14, "d", "11 вниз. Ход 1"},
    {0, 14, "<B", "Назад: 14 влево. Ход 0"},
    {0, 14, "<BR", "14 вправо. Ход 1"},
    {0, 14, ">", "15 влево. Собрано за 1 ход"},
    {0, 14, "l", "15 влево. Собрано за 1 ход"},
    {0, 14, "<N", "Новая игра. Ход 0"},
    {0, 15, "l", "Справа от пустой клетки нет плитки"},
    {0, 12, "r", "Слева от пустой клетки нет плитки"},
    {0, 14, "u", "Под пустой клеткой нет плитки"},
    {0, 2, "d", "Над пустой клеткой нет плитки"},
    {0, 14, ">r", "Поле собрано: Назад или Новая игра"},
    {0, 14, ">R", "Поле собрано: Назад или Новая игра"},
    {0, 14, ">C", "Поле собрано: Назад или Новая игра"},
    {0, 14, "B", "Назад некуда: это начало игры"},
    {0, 14, "R", "Вперёд некуда: это последний ход"},
    {0, 14, "<C", "Решение: 2 хода"},
    {0, 14, "<Cl", "Идёт решение, Escape — остановить"},
    {0, 14, "<CB", "Идёт решение, Escape — остановить"},
    {0, 14, "<CR", "Идёт решение, Escape — остановить"},
    {0, 14, "<CN", "Идёт решение, Escape — остановить"},
    // The playback's moves go untold; its end and its stop are told.
    {0, 14, "<CT", ""},
    {0, 14, "<CTT", "Собрано за 2 хода"},
    {0, 14, "<CTU", "Остановлено на ходу 1 из 2"},
    {0, 14, "<CTE", "Остановлено на ходу 1 из 2"},
    {0, 14, "<E", ""},
    {0, 15, "C", "Собрано за 0 ходов"},
    {NearlyFull, 13, "<C", "История полна: больше ходов нельзя"},
    {MaxTurn, 14, "l", "История полна: больше ходов нельзя"},
    // A click that moves nothing stays silent.
    {0, 14, "v", ""},
    {0, 14, "><", ""},
};

TEST_F(GameTest, EachActionTellsWhatItDidOrWhyNot) {
    for (const ToldCase& c : ToldCases) {
        SCOPED_TRACE(c.Actions);
        game = std::make_unique<Game>();
        Start(c.StartTurn, c.BlankCell);
        EXPECT_EQ(Message(Play(c.Actions).Told), c.Told);
    }
}

TEST_F(GameTest, EscapeStopsThePlaybackAsTheBoxDoesAndUnchecksIt) {
    Start(0, 14);
    const Shown shown = Play("<CTE");
    EXPECT_TRUE(shown.UncheckBox && shown.StopAutoPlay && shown.Draw);
    EXPECT_EQ(game->Mode(), WindowMode::Playing);
    EXPECT_EQ(game->Boards().Turn(), 2);
}

TEST(News, TheCountTakesTheWordsCase) {
    const std::pair<int16_t, const char*> cases[] = {
        {1, "1 ход"},     {2, "2 хода"},    {4, "4 хода"},      {5, "5 ходов"},
        {11, "11 ходов"}, {12, "12 ходов"}, {14, "14 ходов"},   {21, "21 ход"},
        {22, "22 хода"},  {40, "40 ходов"}, {111, "111 ходов"}, {1004, "1004 хода"},
    };
    for (const auto& [turn, words] : cases) {
        News news;
        news.What = Happened::Won;
        news.Tile = 15;
        news.Went = DirRight;
        news.Turn = turn;
        EXPECT_EQ(Message(news), std::string("15 вправо. Собрано за ") + words);
    }
}

TEST(News, TheBoardIsSpokenRowByRowAndEachCellByItsPlace) {
    EXPECT_EQ(BoardSpeech(OrderedBoard(15), "Ход 40/40"),
              "Поле. 1 2 3 4. 5 6 7 8. 9 10 11 12. 13 14 15 пусто. Ход 40/40");
    EXPECT_EQ(BoardSpeech(OrderedBoard(0), "Ход 0"),
              "Поле. пусто 1 2 3. 4 5 6 7. 8 9 10 11. 12 13 14 15. Ход 0");
    EXPECT_EQ(CellPlace(0), "строка 1, столбец 1");
    EXPECT_EQ(CellPlace(6), "строка 2, столбец 3");
    EXPECT_EQ(CellPlace(15), "строка 4, столбец 4");
}

TEST(Keys, AnArrowTakesTheTileOnTheFarSideOfTheBlank) {
    const struct {
        KeyAction Arrow;
        CellPos Blank;
        CellPos Tile;
    } cases[] = {
        {KeyAction::SlideLeft, MakePos(1, 1), MakePos(2, 1)},
        {KeyAction::SlideRight, MakePos(1, 1), MakePos(0, 1)},
        {KeyAction::SlideUp, MakePos(1, 1), MakePos(1, 2)},
        {KeyAction::SlideDown, MakePos(1, 1), MakePos(1, 0)},
        {KeyAction::SlideLeft, MakePos(3, 0), MakePos(4, 0)},
        {KeyAction::NewGame, MakePos(1, 1), MakePos(-1, -1)},
    };
    for (const auto& c : cases) EXPECT_EQ(TileForArrow(c.Blank, c.Arrow), c.Tile);
}

} // namespace
