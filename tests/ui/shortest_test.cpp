// SPDX-License-Identifier: MIT
// H and Shift+H on the window with the real search in its thread and the real tables, on
// positions of known distance: a hint lowers the distance by one, the playback after it
// takes the distance left and ends at the goal, and a move meanwhile cancels the search.
#include "fixture.h"
#include "ui/game_window.h"
#include "window_support.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace {

struct KnownDistance {
    BoardCells Cells;
    int Distance;
};

// Two of Korf's 100 positions, with their shortest solutions' lengths.
const KnownDistance Positions[] = {
    {{5, 10, 14, 4, 6, 12, 11, 1, 9, 0, 15, 7, 13, 2, 8, 3}, 41},
    {{0, 9, 12, 4, 5, 3, 2, 8, 10, 1, 7, 6, 11, 14, 13, 15}, 42},
};

class ShortestWindowTest : public GameWindowTest {
protected:
    // The cache folder the window reads its tables from holds the prebuilt ones.
    static void SetUpTestSuite() {
        Cache = new QTemporaryDir();
        const QString folder = Cache->path() + QStringLiteral("/slide15");
        ASSERT_TRUE(QDir().mkdir(folder));
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
        for (const char* name : {"tiles-1-8-v3.table", "tiles-9-15-v3.table"}) {
            const QString from = QStringLiteral(SLIDE15_TEST_TABLES "/") + QLatin1String(name);
            ASSERT_TRUE(QFile::copy(from, folder + QLatin1Char('/') + QLatin1String(name)));
        }
        qputenv("XDG_CACHE_HOME", Cache->path().toUtf8());
    }
    static void TearDownTestSuite() { delete Cache; }

    // Runs the event loop until done holds; false after milliseconds without.
    static bool Await(const std::function<bool()>& done, int milliseconds = 60000) {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < milliseconds)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    void StartAt(const BoardCells& cells) {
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

} // namespace
