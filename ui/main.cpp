// SPDX-License-Identifier: MIT
// The game: one window, closed to end the program.
#include "core/escape.h"
#include "ui/accessible.h"
#include "ui/game_window.h"
#include "version.h"

#include <QApplication>
#include <QByteArray>
#include <QSocketNotifier>
#include <QString>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

constexpr const char* HelpText =
    "Usage: slide15 [OPTION]\n"
    "Play the sliding 15-tile puzzle in a window: click a tile next to the blank,\n"
    "or press an arrow key, to slide it into the gap, or check the box to watch\n"
    "the computer solve the board move by move. Ctrl+V starts a game from the\n"
    "position on the clipboard, 16 numbers as slide15-solve reads them; Ctrl+C\n"
    "copies the board shown. H slides one tile along a shortest solution and\n"
    "Shift+H plays a shortest solution back; their tables are read from, or built\n"
    "in, the folder of 'slide15-solve --optimal' the first time they are needed\n"
    "('slide15-solve --build-tables' builds them ahead). The manual page\n"
    "slide15(6) lists every key.\n"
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
        // Escaped, so that a control character in an argument cannot reach the terminal.
        std::fprintf(stderr, "slide15: %s '%s'\n",
                     argument[0] == '-' ? "unknown option" : "unexpected argument",
                     Escaped(argument).c_str());
        std::fprintf(stderr, "Try 'slide15 --help'.\n");
        return Request::Bad;
    }
    std::fprintf(stderr, "slide15: one option at most\nTry 'slide15 --help'.\n");
    return Request::Bad;
}

// Writes the answer to --help or --version; 1 after a message when it cannot be written
// (a full disk, a closed pipe), as the solver tool does.
int PrintAnswer(const char* text) {
    if (std::fputs(text, stdout) != EOF && std::fflush(stdout) == 0) return 0;
    std::fprintf(stderr, "slide15: write error: %s\n", std::strerror(errno));
    return 1;
}

// The first message of the platform plugin while the application starts; it says why
// no display could be opened.
QString PlatformReason;
// Whether the Wayland plugin was asked for but is not installed, and the Wayland
// client's own complaint when it found no compositor.
bool WaylandPluginMissing = false;
QString WaylandConnectFailure;

// Why the window could not be opened, in the words a user can act on.
QString StartupFailure(const QString& fatalMessage) {
    if (!WaylandConnectFailure.isEmpty())
        return QStringLiteral("cannot connect to the Wayland compositor (WAYLAND_DISPLAY=%1): %2")
            .arg(qEnvironmentVariable("WAYLAND_DISPLAY"), WaylandConnectFailure);
    if (WaylandPluginMissing)
        return QStringLiteral("Qt's Wayland platform plugin is missing: install the package "
                              "qt6-wayland, or use X11 with QT_QPA_PLATFORM=xcb");
    if (!PlatformReason.isEmpty()) return PlatformReason;
    return fatalMessage.section(QLatin1Char('\n'), 0, 0);
}

// While the application starts: the platform plugin's chatter is kept, and its fatal
// failure becomes one line on standard error and exit status 1.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "slide15: cannot open the game window: %s\n",
                     qPrintable(StartupFailure(message)));
        // Qt would abort on return. No thread of the game runs yet, so the ordinary exit,
        // with its handlers, is safe.
        std::exit(1);
    }
    // The Wayland client reports a missing compositor as a plain warning with the error.
    if (message.startsWith(QLatin1String("Failed to create wl_display"))) {
        WaylandConnectFailure = message;
        return;
    }
    if (category.startsWith(QLatin1String("qt.qpa"))) {
        if (message.contains(QLatin1String("Could not find the Qt platform plugin \"wayland\"")))
            WaylandPluginMissing = true;
        if (PlatformReason.isEmpty()) PlatformReason = message;
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(message));
}

// A termination request (SIGTERM at the end of a session, SIGINT from a terminal) is
// written to this pipe by the handler and read in the event loop, where it closes the
// window as its close box does, so that the program ends normally.
int TerminationPipe[2] = {-1, -1};

void OnTermination(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(TerminationPipe[1], &byte, 1);
}

// Closes window when the program is asked to terminate; false when that cannot be set up.
bool CloseOnTermination(QWidget& window) {
    if (pipe2(TerminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    auto* notifier = new QSocketNotifier(TerminationPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, &QWidget::close);
    struct sigaction action = {};
    action.sa_handler = OnTermination;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGTERM, &action, nullptr) == 0 && sigaction(SIGINT, &action, nullptr) == 0;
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
        return PrintAnswer(HelpText);
    case Request::Version:
        return PrintAnswer((std::string("slide15 ") + Slide15Version + "\n").c_str());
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
    QGuiApplication::setDesktopFileName(QStringLiteral(SLIDE15_APP_ID));

    GameWindow window;
    MakeAccessible(window);
    if (!CloseOnTermination(window)) std::perror("slide15: termination signals");
    window.show();
    return app.exec();
}
