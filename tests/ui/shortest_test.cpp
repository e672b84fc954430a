// SPDX-License-Identifier: MIT
// H and Shift+H on the window with the real search in its thread and the real tables, on
// positions of known distance: a hint lowers the distance by one, the playback after it
// takes the distance left and ends at the goal, and a move meanwhile cancels the search.
// Without the tables, while another process holds them, the quick tables answer and the
// window closes at once; a thread the system refuses refuses the request.
#include "core/moves.h"
#include "fixture.h"
#include "optimal/solver_tables.h"
#include "ui/game_window.h"
#include "ui/shortest_worker.h"
#include "window_support.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <functional>
#include <new>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct KnownDistance {
    Board Cells;
    int Distance;
};

// Two of Korf's 100 positions, with their shortest solutions' lengths.
const KnownDistance Positions[] = {
    {{5, 10, 14, 4, 6, 12, 11, 1, 9, 0, 15, 7, 13, 2, 8, 3}, 41},
    {{0, 9, 12, 4, 5, 3, 2, 8, 10, 1, 7, 6, 11, 14, 13, 15}, 42},
};

// Runs the event loop until done holds; false after milliseconds without.
bool Await(const std::function<bool()>& done, int milliseconds = 60000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// 80 moves from the goal: minutes with the quick tables, under a second with the solver's.
const Board Hardest = {0, 12, 9, 13, 15, 11, 10, 14, 3, 7, 2, 5, 4, 8, 6, 1};

// Copies the prebuilt tables into folder.
void CopyTables(const QString& folder) {
    for (const Pattern& pattern : SolverPatterns) {
        const QString name = QString::fromStdString(TableFileName(pattern));
        ASSERT_TRUE(QFile::copy(QStringLiteral(SLIDE15_TEST_TABLES "/") + name,
                                folder + QLatin1Char('/') + name));
    }
}

class ShortestWindowTest : public GameWindowTest {
protected:
    // The cache folder the window reads its tables from holds the prebuilt ones.
    static void SetUpTestSuite() {
        Cache = new QTemporaryDir();
        const QString folder = Cache->path() + QStringLiteral("/slide15");
        ASSERT_TRUE(QDir().mkdir(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        CopyTables(folder);
        qputenv("XDG_CACHE_HOME", Cache->path().toUtf8());
    }
    static void TearDownTestSuite() { delete Cache; }

    void StartAt(const Board& cells) {
        Moves().SetBoard(0, cells);
        TestSeam::ResumeAt(*window, 0);
    }
    QCheckBox* Box() const { return window->findChild<QCheckBox*>(QStringLiteral("chkAuto")); }

    static QTemporaryDir* Cache;
};

QTemporaryDir* ShortestWindowTest::Cache = nullptr;

TEST_F(ShortestWindowTest, AHintLowersTheDistanceByOneAndThePlaybackTakesTheRest) {
    for (const KnownDistance& position : Positions) {
        StartAt(position.Cells);
        window->Form_KeyDown(KeyAction::Hint);
        ASSERT_TRUE(Await([&] { return Moves().Turn() == 1; }));
        EXPECT_EQ(window->CounterText(), QStringLiteral("Ход 1"));

        window->Form_KeyDown(KeyAction::ShortestPlayback);
        ASSERT_TRUE(Await([&] { return window->Mode() == WindowMode::Playback; }));
        EXPECT_TRUE(Box()->isChecked());
        EXPECT_EQ(Moves().Turn(), position.Distance);
        EXPECT_EQ(window->CounterText(), CounterFor(1, position.Distance));
        // The ticks are the timer's; played at once they reach the goal.
        while (window->Mode() == WindowMode::Playback) TestSeam::tmrAutoPlay_Timer(*window);
        EXPECT_TRUE(Moves().IsSolved(Moves().Turn()));
        EXPECT_FALSE(Box()->isChecked());
        EXPECT_TRUE(window->BoardLocked());
    }
}

TEST_F(ShortestWindowTest, AMoveCancelsTheSearchAndItsAnswerIsNotApplied) {
    StartAt(Positions[1].Cells);
    window->Form_KeyDown(KeyAction::ShortestPlayback);
    // The blank is in the corner: Left slides the tile right of it.
    window->Form_KeyDown(KeyAction::SlideLeft);
    ASSERT_EQ(Moves().Turn(), 1);
    // Long enough for the search, had it gone on, to have answered.
    Await([] { return false; }, 2000);
    EXPECT_EQ(window->Mode(), WindowMode::Playing);
    EXPECT_FALSE(Box()->isChecked());
    EXPECT_EQ(Moves().Turn(), 1);
}

// A table folder that another process holds while it builds: the window cannot read the
// solver's tables and answers with the quick ones meanwhile.
class HeldTablesTest : public GameWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkdir(Folder));
        QFile::setPermissions(Folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        Held = ::open((Folder + QStringLiteral("/.lock")).toUtf8().constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(Held, 0);
        ASSERT_EQ(::flock(Held, LOCK_EX | LOCK_NB), 0);
        KeptCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", Cache.path().toUtf8());
        GameWindowTest::SetUp();
    }
    void TearDown() override {
        window.reset();
        qputenv("XDG_CACHE_HOME", KeptCache);
        if (Held >= 0) ::close(Held);
    }

    QByteArray KeptCache;
    QTemporaryDir Cache;
    const QString Folder = Cache.path() + QStringLiteral("/slide15");
    int Held = -1; // the other process's hold on the folder's lock
};

// Closing the window, while its worker waits for the folder, does not wait for the other
// process: the test ends.
TEST_F(HeldTablesTest, TheQuickTablesGiveTheHintAndTheWindowClosesWhileTheLockIsHeld) {
    // The first move of the solver tables' shortest solution.
    Board hinted = Positions[0].Cells;
    ASSERT_TRUE(PlayLetters(hinted, "U"));
    Moves().SetBoard(0, Positions[0].Cells);
    TestSeam::ResumeAt(*window, 0);
    window->Form_KeyDown(KeyAction::Hint);
    ASSERT_TRUE(Await([&] { return Moves().Turn() == 1; }));
    EXPECT_EQ(Moves().BoardAt(1), hinted);
    window.reset();
}

// Once the other process has written the solver's tables and let the lock go, they take
// over a search that would take the quick tables minutes, and give the same answer.
TEST_F(HeldTablesTest, TheSolverTablesTakeOverALongSearchWhenTheyAreWritten) {
    Board hinted = Hardest;
    ASSERT_TRUE(PlayLetters(hinted, "D"));
    Moves().SetBoard(0, Hardest);
    TestSeam::ResumeAt(*window, 0);
    window->Form_KeyDown(KeyAction::Hint);
    ASSERT_TRUE(Await([] { return QApplication::overrideCursor() != nullptr; }, 10000));
    CopyTables(Folder);
    ::close(Held);
    Held = -1;
    ASSERT_TRUE(Await([&] { return Moves().Turn() == 1; }));
    EXPECT_EQ(Moves().BoardAt(1), hinted);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A search that keeps the player waiting shows the busy cursor until it ends.
TEST_F(HeldTablesTest, ALongSearchShowsTheBusyCursorUntilItEnds) {
    Moves().SetBoard(0, Hardest);
    TestSeam::ResumeAt(*window, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    window->Form_KeyDown(KeyAction::Hint);
    ASSERT_TRUE(Await([] { return QApplication::overrideCursor() != nullptr; }, 10000));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // The blank is in the corner: Left slides the tile right of it, and cancels the search.
    window->Form_KeyDown(KeyAction::SlideLeft);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A thread the system refuses or that memory is lacking for, the searching one's or the
// preparing one's, refuses the request; the next request, with threads to be had, is
// answered.
TEST_F(ShortestWindowTest, ARefusedThreadRefusesTheRequestAndTheNextOneIsAnswered) {
    for (const bool outOfMemory : {false, true})
        for (const int refused : {1, 2}) {
            SCOPED_TRACE("start " + std::to_string(refused) + " refused" +
                         (outOfMemory ? " for memory" : ""));
            int starts = 0;
            ShortestWorker worker(
                nullptr, [&starts, refused, outOfMemory](std::function<void()> work) {
                    if (++starts == refused) {
                        if (outOfMemory) throw std::bad_alloc();
                        throw std::system_error(
                            std::make_error_code(std::errc::resource_unavailable_try_again));
                    }
                    return std::thread(std::move(work));
                });
            std::vector<std::pair<int, QString>> failed, found;
            QObject::connect(
                &worker, &ShortestWorker::failed,
                [&failed](int request, QString error) { failed.emplace_back(request, error); });
            QObject::connect(
                &worker, &ShortestWorker::found,
                [&found](int request, QString letters) { found.emplace_back(request, letters); });
            worker.Search(5, Positions[0].Cells);
            ASSERT_TRUE(Await([&] { return failed.size() == 1; }, 10000));
            EXPECT_EQ(failed[0].first, 5);
            EXPECT_TRUE(failed[0].second.startsWith(QStringLiteral("the system refused a thread")))
                << failed[0].second.toStdString();
            worker.Search(6, Positions[0].Cells);
            ASSERT_TRUE(Await([&] { return found.size() == 1; }));
            EXPECT_EQ(found[0].first, 6);
            EXPECT_EQ(found[0].second.size(), Positions[0].Distance);
            EXPECT_EQ(failed.size(), 1u);
        }
}

} // namespace
