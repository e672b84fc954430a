// SPDX-License-Identifier: MIT
// What the screen reader says on its own, without the focus moving: a notification in a
// status bar of the window's accessible tree, neither drawn, that shows each message anew.
#pragma once

#include <QString>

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
    // Has the screen reader speak text now, even when it is the text said last.
    void Say(const QString& text);

private:
    StatusAccessible* Status;
};
