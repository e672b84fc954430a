// SPDX-License-Identifier: MIT
// The game: one window, closed to end the program.
#include "ui/game_window.h"
#include "version.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* HelpText =
    "Usage: slide15 [OPTION]\n"
    "Play the sliding 15-tile puzzle in a window: click a tile next to the blank\n"
    "to slide it into the gap, or check the box to watch the computer solve the\n"
    "board move by move.\n"
    "\n"
    "Options:\n"
    "  -h, --help  show this help and exit\n"
    "  --version   show the version and exit\n";

// What the command line asks for: the window, or an answer printed without one.
enum class Request { Play, Help, Version, Bad };

// Reads the command line before Qt does, so that no display is needed to answer it.
Request ReadArguments(int argc, char** argv) {
    if (argc == 1) return Request::Play;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const bool help = std::strcmp(argument, "-h") == 0 || std::strcmp(argument, "--help") == 0;
        const bool version = std::strcmp(argument, "--version") == 0;
        if ((help || version) && argc == 2) return help ? Request::Help : Request::Version;
        if (help || version) continue;
        if (argument[0] == '-')
            std::fprintf(stderr, "slide15: unknown option '%s'\n", argument);
        else
            std::fprintf(stderr, "slide15: unexpected argument '%s'\n", argument);
        std::fprintf(stderr, "Try 'slide15 --help'.\n");
        return Request::Bad;
    }
    std::fprintf(stderr, "slide15: one option at most\nTry 'slide15 --help'.\n");
    return Request::Bad;
}

// The first message of the platform plugin while the application starts; it says why
// no display could be opened.
QString PlatformReason;

// While the application starts: the platform plugin's chatter is kept, and its fatal
// failure becomes one line on standard error and exit status 1.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    if (type == QtFatalMsg) {
        const QString reason =
            PlatformReason.isEmpty() ? message.section(QLatin1Char('\n'), 0, 0) : PlatformReason;
        std::fprintf(stderr, "slide15: cannot open the game window: %s\n", qPrintable(reason));
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (category.startsWith(QLatin1String("qt.qpa"))) {
        if (PlatformReason.isEmpty()) PlatformReason = message;
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

// True when some display is named for the window to open on.
bool DisplayNamed() {
    return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
           !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char** argv) {
    switch (ReadArguments(argc, argv)) {
    case Request::Help:
        std::fputs(HelpText, stdout);
        return 0;
    case Request::Version:
        std::printf("slide15 %s\n", Slide15Version);
        return 0;
    case Request::Bad:
        return 2;
    case Request::Play:
        break;
    }
    if (!DisplayNamed()) {
        std::fprintf(stderr, "slide15: cannot open the game window: no display (DISPLAY and "
                             "WAYLAND_DISPLAY are not set)\n");
        return 1;
    }
    qInstallMessageHandler(StartupMessages);
    QApplication app(argc, argv);
    qInstallMessageHandler(nullptr);

    QApplication::setApplicationName(QStringLiteral("slide15"));
    QApplication::setApplicationDisplayName(QStringLiteral("Сдвигайка"));
    QGuiApplication::setDesktopFileName(QStringLiteral("slide15"));

    GameWindow window;
    window.show();
    return app.exec();
}
