// SPDX-License-Identifier: MIT
// The game started where no display can be opened.
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct NoDisplayCase {
    const char* name;
    const char* display;  // DISPLAY, or nullptr to leave it unset
    const char* platform; // QT_QPA_PLATFORM, or nullptr to leave it unset
};

// Names the case in test output.
void PrintTo(const NoDisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, SaysSoOnOneLineAndExitsWithOne) {
    const NoDisplayCase& c = GetParam();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    if (c.display) env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(c.display));
    if (c.platform) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));

    QProcess game;
    game.setProcessEnvironment(env);
    game.start(QStringLiteral(SLIDE15_BINARY), {});
    ASSERT_TRUE(game.waitForFinished(30000));
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(game.readAllStandardError());
    EXPECT_TRUE(err.startsWith(QStringLiteral("slide15: cannot open the game window: ")))
        << qPrintable(err);
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << qPrintable(err);
    EXPECT_TRUE(err.endsWith(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Startup, NoDisplayTest,
                         ::testing::Values(NoDisplayCase{"NothingSet", nullptr, nullptr},
                                           // A display name that no X server answers.
                                           NoDisplayCase{"DeadDisplay", ":4093", nullptr},
                                           NoDisplayCase{"DeadDisplayXcb", ":4093", "xcb"}),
                         [](const ::testing::TestParamInfo<NoDisplayCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
