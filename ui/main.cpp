// The game: one window, closed to end the program.
#include "ui/game_window.h"

#include <QApplication>
#include <QByteArray>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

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
