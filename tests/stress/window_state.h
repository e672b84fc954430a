// What the window must show in each of its three states, shared by the stress tests.
#pragma once

#include "core/history.h"
#include "tests/ui/ui_test_support.h"
#include "ui/game_window.h"
#include "ui/render.h"
#include "ui/surface.h"

#include <QCheckBox>
#include <QImage>
#include <QString>

enum class WindowState { Playing, Solved, Playback, None };

inline const char* StateName(WindowState state) {
    switch (state) {
    case WindowState::Playing:
        return "Playing";
    case WindowState::Solved:
        return "Solved";
    case WindowState::Playback:
        return "Playback";
    default:
        return "no state";
    }
}

// The state that the lock, the box and the playback timer give together.
inline WindowState StateOf(const GameWindow& w) {
    const bool locked = w.BoardLocked, checked = w.chkAuto->isChecked();
    const bool playing = w.tmrAutoPlay.isActive();
    if (!locked && !checked && !playing) return WindowState::Playing;
    if (locked && !checked && !playing) return WindowState::Solved;
    if (locked && checked && playing) return WindowState::Playback;
    return WindowState::None;
}

// The turn whose board the window shows once no slide runs.
inline int ShownBoard(const GameWindow& w, WindowState state) {
    return state == WindowState::Playback ? w.ShownTurn : Turn;
}

// The counter text the state calls for.
inline QString ExpectedCounter(const GameWindow& w, WindowState state) {
    switch (state) {
    case WindowState::Solved:
        return CounterFor(Turn, Turn);
    case WindowState::Playback:
        return CounterFor(w.ShownTurn, Turn);
    default:
        return CounterFor(Turn);
    }
}

// A fresh drawing of board t with the counter text, at the window's pixel ratio.
inline QImage FreshPicture(const GameWindow& w, int t, const QString& counter) {
    return Reference(t, counter, w.Surf.Ratio());
}
