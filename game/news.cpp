// SPDX-License-Identifier: MIT
// The Russian words for what happened in the game.
#include "game/news.h"

namespace {

// The words of a direction: a tile's way that way, and the refusal of an arrow whose tile
// would stand on that side of the blank.
struct DirectionWords {
    const char* Way;
    // Looked up by the side of the blank where the tile is missing, not by the arrow's own way, so
    // Why goes through Back to reach it.
    const char* NoTileThere;
};

// Indexed by Direction.
constexpr DirectionWords Words[5] = {
    {"", ""},
    {"вправо", "Справа от пустой клетки нет плитки"},
    {"вверх", "Над пустой клеткой нет плитки"},
    {"влево", "Слева от пустой клетки нет плитки"},
    {"вниз", "Под пустой клеткой нет плитки"},
};

// "1 ход", "2 хода", "5 ходов", "11 ходов", "21 ход".
std::string MovesCount(int n) {
    // The last digit picks the form unless the last two digits are 11 to 14, which keep "ходов":
    // 21 has last 1 and gives "ход", while 111 has lastTwo 11 and stays "ходов".
    const int last = n % 10, lastTwo = n % 100;
    const char* word = "ходов";
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1) word = "ход";
        if (last >= 2 && last <= 4) word = "хода";
    }
    return std::to_string(n) + " " + word;
}

// Went must be one of the four directions; entry 0 of Words is empty and would leave the tile's
// number with a bare space after it.
std::string Move(const News& news) {
    return std::to_string(news.Tile) + " " + Words[news.Went].Way;
}

std::string Counter(const News& news) {
    return CounterText(news.Turn);
}

const char* Why(const News& news) {
    switch (news.Why) {
    case Refusal::NoTile:
        // Went is the way the tile would have slid, so the empty side is the opposite one: for a
        // slide to the right, Back is left and the text says "Слева".
        return Words[Directions[news.Went].Back].NoTileThere;
    case Refusal::BoardSolved:
        return "Поле собрано: Назад или Новая игра";
    case Refusal::SolutionPlaying:
        return "Идёт решение, Escape — остановить";
    case Refusal::NothingBack:
        return "Назад некуда: это начало игры";
    case Refusal::NothingToRedo:
        return "Вперёд некуда: это последний ход";
    case Refusal::HistoryFull:
        return "История полна: больше ходов нельзя";
    case Refusal::NotAPosition:
        return "Не позиция: нужны 16 чисел от 0 до 15";
    case Refusal::Unsolvable:
        return "Эту позицию не собрать";
    case Refusal::GoalPasted:
        return "Это уже собранная позиция";
    case Refusal::NoShortest:
        return "Кратчайшее решение недоступно: таблицы не прочитать и не построить";
    case Refusal::None:
        break;
    }
    return "";
}

} // namespace

// What decides which other fields are read: a move needs Tile, Went and Turn, a solution its move
// counts, a refusal Why. A refusal whose Why is None gives an empty string, just as Nothing does.
std::string Message(const News& news) {
    switch (news.What) {
    case Happened::Moved:
        return Move(news) + ". " + Counter(news);
    case Happened::MovedBack:
        return "Назад: " + Move(news) + ". " + Counter(news);
    case Happened::Won:
        // The turn reached serves as the number of moves here, whereas a finished playback counts
        // by SolutionMoves.
        return Move(news) + ". Собрано за " + MovesCount(news.Turn);
    case Happened::Dealt:
        return "Новая игра. " + Counter(news);
    case Happened::SolutionStarted:
        return "Решение: " + MovesCount(news.SolutionMoves);
    case Happened::ShortestStarted:
        return "Кратчайшее решение: " + MovesCount(news.SolutionMoves);
    case Happened::SolutionStopped:
        return "Остановлено на ходу " + std::to_string(news.SolutionShown) + " из " +
               std::to_string(news.SolutionMoves);
    case Happened::SolutionDone:
        return "Собрано за " + MovesCount(news.SolutionMoves);
    case Happened::Refused:
        return Why(news);
    case Happened::Nothing:
        break;
    }
    return "";
}

std::string TileWord(uint8_t tile) {
    // std::to_string promotes the uint8_t to int, so tile 12 becomes the text "12" and not a
    // character with that code.
    return tile == 0 ? "пусто" : std::to_string(tile);
}

std::string CounterText(int turn) {
    return "Ход " + std::to_string(turn);
}

std::string CounterText(int shown, int last) {
    return CounterText(shown) + "/" + std::to_string(last);
}

std::string ModeDescription(WindowMode mode) {
    switch (mode) {
    case WindowMode::Solved:
        return "Собрано, поле заблокировано";
    case WindowMode::Playback:
        return "Идёт автоматическое решение";
    case WindowMode::Playing:
        break;
    }
    return "";
}

std::string BoardSpeech(const Board& board, const std::string& counter) {
    std::string text = BoardName;
    for (int y = 0; y < 4; ++y) {
        // The full stop comes before each row, closing the board's name or the row above; the last
        // row gets its own after the loop.
        text += ".";
        for (int x = 0; x < 4; ++x) text += " " + TileWord(board[MakePos(x, y)]);
    }
    // The counter is added as given, so the caller chooses between the plain form and the one with
    // the last turn.
    return text + ". " + counter;
}

std::string CellPlace(int i) {
    // With four cells to a row, i = 6 gives 6 / 4 + 1 = 2 for the row and 6 % 4 + 1 = 3 for the
    // column.
    return "строка " + std::to_string(i / 4 + 1) + ", столбец " + std::to_string(i % 4 + 1);
}
