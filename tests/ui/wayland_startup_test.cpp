// SPDX-License-Identifier: MIT
// The game started for Wayland where it cannot run there: one line that says why.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct WaylandCase {
    const char* name;
    bool withoutPlugins; // run a copy of the game whose qt.conf points at no plugins
    const char* message; // the line after "slide15: cannot open the game window: "
};

void PrintTo(const WaylandCase& c, std::ostream* os) {
    *os << c.name;
}

class WaylandStartupTest : public ::testing::TestWithParam<WaylandCase> {};

TEST_P(WaylandStartupTest, SaysWhatToDoOnOneLine) {
    const WaylandCase& c = GetParam();
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QString program = QStringLiteral(SLIDE15_BINARY);
    if (c.withoutPlugins) {
        // Qt reads qt.conf beside the program; its plugin folder here is empty.
        const QDir dir(scratch.path());
        ASSERT_TRUE(dir.mkdir(QStringLiteral("plugins")));
        QFile conf(dir.filePath(QStringLiteral("qt.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[Paths]\nPlugins=plugins\n");
        conf.close();
        const QString copy = dir.filePath(QStringLiteral("slide15"));
        ASSERT_TRUE(QFile::copy(program, copy));
        program = copy;
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // A socket name no compositor listens on, in a runtime folder of the test's own.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), scratch.path());
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-none"));

    QProcess game;
    game.setProcessEnvironment(env);
    game.start(program, {});
    ASSERT_TRUE(game.waitForFinished(30000));
    EXPECT_EQ(game.exitCode(), 1);
    const std::string err = game.readAllStandardError().toStdString();
    EXPECT_EQ(err, std::string("slide15: cannot open the game window: ") + c.message + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Startup, WaylandStartupTest,
    ::testing::Values(WaylandCase{"NoCompositor", false,
                                  "cannot connect to the Wayland compositor "
                                  "(WAYLAND_DISPLAY=wayland-none): Failed to create wl_display "
                                  "(No such file or directory)"},
                      WaylandCase{"NoPlugin", true,
                                  "Qt's Wayland platform plugin is missing: install the package "
                                  "qt6-wayland, or use X11 with QT_QPA_PLATFORM=xcb"}),
    [](const ::testing::TestParamInfo<WaylandCase>& info) { return std::string(info.param.name); });

} // namespace
