// SPDX-License-Identifier: MIT
// Loaded into a Qt program with LD_PRELOAD, ends it once its first window has been painted,
// so that a run measures start-up to the first shown frame and nothing after.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

class QuitAfterFirstFrame : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && widget->isWindow() && !Seen) {
            Seen = true;
            // The rest of the frame (the children, the flush to the screen) runs in the same
            // event, before the posted quit.
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool Seen = false;
};

void Install() {
    qApp->installEventFilter(new QuitAfterFirstFrame);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
