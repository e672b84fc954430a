// SPDX-License-Identifier: MIT
// What the screen reader says on its own, without the focus moving: a notification in a
// status bar of the window's accessible tree, neither drawn, that shows each message anew.
#pragma once

#include <QString>
#include <QTimer>

class QAccessibleInterface;
class QWidget;
class StatusAccessible;

class Announcer {
public:
    // The announcer of window; parent is the window's accessible object, which lists
    // Interface(), the status bar, among its children.
    Announcer(QWidget* window, QAccessibleInterface* parent);
    ~Announcer();
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    QAccessibleInterface* Interface() const;
    // Has the screen reader speak text, even when it is the text said last. It is sent once
    // the events at hand are handled, after what the controls tell of them (a check box of
    // its new state, say), so that the screen reader does not cut it short with that; a
    // later text replaces one not sent yet, which would be stale.
    void Say(const QString& text);

private:
    void Send();

    StatusAccessible* Status;
    QString Pending;
    QTimer Sender;
};
