// SPDX-License-Identifier: MIT
// The game's key map: which key press asks for which action.
#include "ui/keys.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace {

// The keypad flag tells the keypad's arrows and Enter apart; they count as the others.
bool Plain(const QKeyEvent& event) {
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool Is(const QKeyEvent& event, QKeyCombination combination) {
    return event.keyCombination() == combination;
}

// Qt names a letter key by its capital's code point.
constexpr int CyrillicEr = 0x0420;

// The arrow key of each direction, indexed by Direction.
constexpr int ArrowKeys[5] = {Qt::Key_unknown, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left,
                              Qt::Key_Down};

} // namespace

KeyAction ActionForKey(const QKeyEvent& event) {
    // Ctrl+Y is the other common redo key, missing from some platforms' standard list.
    if (event.matches(QKeySequence::Redo) || Is(event, Qt::CTRL | Qt::Key_Y))
        return KeyAction::Redo;
    if (event.matches(QKeySequence::New)) return KeyAction::NewGame;
    if (event.matches(QKeySequence::Undo)) return KeyAction::Back;
    // Linux's standard lists hold Shift+Insert and Ctrl+Insert beside Ctrl+V and Ctrl+C.
    if (event.matches(QKeySequence::Paste)) return KeyAction::Paste;
    if (event.matches(QKeySequence::Copy)) return KeyAction::Copy;
    // The key marked H, also where a Cyrillic layout gives it the letter Р.
    if (event.key() == Qt::Key_H || event.key() == CyrillicEr) {
        if (Plain(event)) return KeyAction::Hint;
        if ((event.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier)
            return KeyAction::ShortestPlayback;
    }
    if (!Plain(event)) return KeyAction::None;
    for (int d = DirRight; d <= DirDown; ++d)
        if (event.key() == ArrowKeys[d]) return Arrows[d];
    switch (event.key()) {
    case Qt::Key_F2:
        return KeyAction::NewGame;
    case Qt::Key_Backspace:
        return KeyAction::Back;
    case Qt::Key_Escape:
        return KeyAction::StopPlayback;
    // Space does not repeat a press while held; neither do these.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return event.isAutoRepeat() ? KeyAction::None : KeyAction::PressFocused;
    default:
        return KeyAction::None;
    }
}
