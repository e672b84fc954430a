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

// Qt names a letter key by its capital's code point. Under a Russian-only layout the key
// marked with a Latin letter gives the Cyrillic one, and Ctrl does not bring the Latin back:
// the game's keys are these keys whichever letter they type.
int MarkedKey(int key) {
    switch (key) {
    case 0x042F: // Я
        return Qt::Key_Z;
    case 0x041D: // Н
        return Qt::Key_Y;
    case 0x0422: // Т
        return Qt::Key_N;
    case 0x041C: // М
        return Qt::Key_V;
    case 0x0421: // С
        return Qt::Key_C;
    case 0x0420: // Р
        return Qt::Key_H;
    default:
        return key;
    }
}

// The key pressed, by the key marked on it, with the modifiers that tell keys apart; the
// keypad flag and the layout switch tell nothing, as for QKeyEvent::matches.
QKeyCombination Pressed(const QKeyEvent& event) {
    return QKeyCombination(event.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier),
                           static_cast<Qt::Key>(MarkedKey(event.key())));
}

bool Matches(QKeyCombination pressed, QKeySequence::StandardKey standard) {
    return QKeySequence::keyBindings(standard).contains(QKeySequence(pressed));
}

// The arrow key of each direction, indexed by Direction.
constexpr int ArrowKeys[5] = {Qt::Key_unknown, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left,
                              Qt::Key_Down};

} // namespace

KeyAction ActionForKey(const QKeyEvent& event) {
    const QKeyCombination pressed = Pressed(event);
    // Ctrl+Y is the other common redo key, missing from some platforms' standard list.
    if (Matches(pressed, QKeySequence::Redo) || pressed == (Qt::CTRL | Qt::Key_Y))
        return KeyAction::Redo;
    if (Matches(pressed, QKeySequence::New)) return KeyAction::NewGame;
    if (Matches(pressed, QKeySequence::Undo)) return KeyAction::Back;
    // Linux's standard lists hold Shift+Insert and Ctrl+Insert beside Ctrl+V and Ctrl+C.
    if (Matches(pressed, QKeySequence::Paste)) return KeyAction::Paste;
    if (Matches(pressed, QKeySequence::Copy)) return KeyAction::Copy;
    if (pressed == QKeyCombination(Qt::Key_H)) return KeyAction::Hint;
    if (pressed == (Qt::SHIFT | Qt::Key_H)) return KeyAction::ShortestPlayback;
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
