// SPDX-License-Identifier: MIT
// The objects behind Announcer: a status bar holding one notification. A screen reader
// speaks a notification when it becomes showing, and leaves its role unsaid when it sits in
// a status bar; so each message names the notification and shows it again. No hide comes in
// between: the screen reader drops a show that a newer one has made stale, which a hide in
// between would defeat, and it would then speak the newest name once for each stale show.
// Neither object has a place on the window: their rectangles are empty, and neither takes
// the focus.
#include "ui/announcer.h"

#include "ui/window_part.h"

#include <QAccessible>

namespace {

// An object of the window with no widget and no rectangle.
class Unseen : public WindowPart {
public:
    Unseen(QWidget* window, QAccessibleInterface* parent) : WindowPart(window), Parent(parent) {}

    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return Parent; }
    QRect rect() const override { return QRect(); }

private:
    QAccessibleInterface* Parent;
};

class NotificationAccessible : public Unseen {
public:
    using Unseen::Unseen;

    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? Message : QString();
    }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State state = Unseen::state();
        state.invisible = !Shown;
        return state;
    }

    // Sends what the screen reader needs to speak message.
    void Show(const QString& message) {
        if (message != Message) {
            Message = message;
            QAccessibleEvent named(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&named);
        }
        Shown = true;
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

private:
    QString Message;
    // Showing since the first message.
    bool Shown = false;
};

} // namespace

// The status bar holding the notification, which it makes.
class StatusAccessible : public Unseen {
public:
    StatusAccessible(QWidget* window, QAccessibleInterface* parent)
        : Unseen(window, parent), Note(new NotificationAccessible(window, this)) {
        QAccessible::registerAccessibleInterface(Note);
    }
    ~StatusAccessible() override {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Note));
    }

    NotificationAccessible* Notification() const { return Note; }
    QAccessibleInterface* child(int index) const override { return index == 0 ? Note : nullptr; }
    int childCount() const override { return 1; }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == Note ? 0 : -1;
    }
    QString text(QAccessible::Text) const override { return QString(); }
    QAccessible::Role role() const override { return QAccessible::StatusBar; }

private:
    NotificationAccessible* Note;
};

Announcer::Announcer(QWidget* window, QAccessibleInterface* parent)
    : Status(new StatusAccessible(window, parent)) {
    QAccessible::registerAccessibleInterface(Status);
    Sender.setSingleShot(true);
    Sender.setInterval(0);
    QObject::connect(&Sender, &QTimer::timeout, [this] { Send(); });
}

Announcer::~Announcer() {
    // Deleting the status bar's interface deletes it, and it the notification's.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(Status));
}

QAccessibleInterface* Announcer::Interface() const {
    return Status;
}

void Announcer::Say(const QString& text) {
    // Nobody listens: nothing to send.
    if (!QAccessible::isActive()) return;
    Pending = text;
    Sender.start();
}

void Announcer::Send() {
    Status->Notification()->Show(Pending);
}
