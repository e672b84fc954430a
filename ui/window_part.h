// SPDX-License-Identifier: MIT
// What every accessible object of the game window that is no widget of its own shares.
#pragma once

#include <QAccessible>
#include <QPointer>
#include <QWidget>
#include <QWindow>

// A read-only part of the window's accessible tree without a widget: valid while the window
// lives, on the window's native window, with no text to set.
class WindowPart : public QAccessibleInterface {
public:
    explicit WindowPart(QWidget* window) : Window(window) {}

    bool isValid() const override { return !Window.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return Window ? Window->windowHandle() : nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        return state;
    }

protected:
    QPointer<QWidget> Window;
};
