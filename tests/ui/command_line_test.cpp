// SPDX-License-Identifier: MIT
// The game's command line, answered without a display.
#include "version.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// Runs the built game as a child process with one row's arguments, then compares its exit code and
// both output streams with that row. Standard output is matched by its beginning and standard
// error in full, so a row holds the first error line and the test adds the closing hint. A
// separate test covers output that cannot be written, which ends with 1, where a bad command line
// ends with 2.
struct CommandLineCase {
    const char* name;
    QStringList arguments;
    int exitCode;
    std::string out; // how standard output starts
    std::string err; // the first line of standard error, or empty
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, AnswersWithoutOpeningAWindow) {
    const CommandLineCase& c = GetParam();
    // No display at all: an answer that tried to open the window would fail with 1.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM goes too: a value such as offscreen, set for the test run, would let a
    // window open without a display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
    QProcess game;
    game.setProcessEnvironment(env);
    game.start(QStringLiteral(SLIDE15_BINARY), c.arguments);
    // False also when the binary could not be started, so the checks below see only a finished
    // process.
    ASSERT_TRUE(game.waitForFinished(30000));
    EXPECT_EQ(game.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(game.exitCode(), c.exitCode);
    const std::string out = game.readAllStandardOutput().toStdString();
    const std::string err = game.readAllStandardError().toStdString();
    EXPECT_TRUE(out.starts_with(c.out)) << out;
    // Any text starts with an empty string, so a row expecting silence needs this exact check.
    if (c.out.empty()) {
        EXPECT_EQ(out, "");
    }
    if (c.err.empty()) {
        EXPECT_EQ(err, "");
    } else {
        // c.err ends with its own newline, so the hint forms the second line.
        EXPECT_EQ(err, c.err + "Try 'slide15 --help'.\n");
    }
}

// The newline matters, as only the start is compared: without it a longer version number would
// match too.
const std::string VersionLine = std::string("slide15 ") + Slide15Version + "\n";

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"Version", {"--version"}, 0, VersionLine, ""},
        CommandLineCase{"Help", {"--help"}, 0, "Usage: slide15 [OPTION]\n", ""},
        CommandLineCase{"ShortHelp", {"-h"}, 0, "Usage: slide15 [OPTION]\n", ""},
        CommandLineCase{"UnknownOption", {"--solve"}, 2, "", "slide15: unknown option '--solve'\n"},
        CommandLineCase{
            "QtOption", {"-platform", "xcb"}, 2, "", "slide15: unknown option '-platform'\n"},
        CommandLineCase{
            "Argument", {"board.txt"}, 2, "", "slide15: unexpected argument 'board.txt'\n"},
        CommandLineCase{
            "EscapedArgument", {"-\x1b[2J\n"}, 2, "", "slide15: unknown option '-\\x1b[2J\\x0a'\n"},
        CommandLineCase{
            "TwoOptions", {"--help", "--version"}, 2, "", "slide15: one option at most\n"}),
    [](const ::testing::TestParamInfo<CommandLineCase>& info) {
        // Becomes the end of the test's name, so each row needs a distinct one of letters, digits
        // or underscores.
        return std::string(info.param.name);
    });

TEST(CommandLine, AnswerThatCannotBeWrittenFailsWithAMessage) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        QProcess game;
        // Every write to this device fails as if the disk were full.
        game.setStandardOutputFile(QStringLiteral("/dev/full"));
        game.start(QStringLiteral(SLIDE15_BINARY), {QString::fromLatin1(option)});
        ASSERT_TRUE(game.waitForFinished(30000));
        EXPECT_EQ(game.exitCode(), 1);
        EXPECT_EQ(game.readAllStandardError().toStdString(),
                  "slide15: write error: No space left on device\n");
    }
}

} // namespace
