// SPDX-License-Identifier: MIT
// Helpers shared by the window tests: a fresh window over the start state, known boards,
// the window's controls, clicks and pixel checks.
#pragma once

#include "core/history.h"
#include "tests/game/test_seam.h"
#include "ui/game_window.h"
#include "ui/geometry.h"
#include "ui/render.h"
#include "ui/surface.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

// The window's part of the tests' seam.
inline History& TestSeam::Boards(GameWindow& w) {
    return Boards(w.Rules);
}
inline void TestSeam::ResumeAt(GameWindow& w, int16_t t) {
    w.Show(ResumeAt(w.Rules, t));
}
inline void TestSeam::Form_Load(GameWindow& w) {
    w.Form_Load();
}
inline void TestSeam::cmdNewGame_Click(GameWindow& w) {
    w.cmdNewGame_Click();
}
inline void TestSeam::cmdBack_Click(GameWindow& w) {
    w.cmdBack_Click();
}
inline void TestSeam::Form_MouseUp(GameWindow& w, float X, float Y) {
    w.Form_MouseUp(X, Y);
}
inline void TestSeam::tmrMove_Timer(GameWindow& w) {
    w.tmrMove_Timer();
}
inline void TestSeam::chkAuto_Click(GameWindow& w) {
    w.chkAuto_Click();
}
inline void TestSeam::tmrAutoPlay_Timer(GameWindow& w) {
    w.tmrAutoPlay_Timer();
}

// Writes board t: tiles 1 to 15 in reading order with the blank in cell blankCell.
inline void SetOrderedBoard(History& history, int t, int blankCell) {
    int tile = 1;
    for (int i = 0; i < 16; ++i) history.Table(i % 4, i / 4, t) = i == blankCell ? 0 : tile++;
}

// Writes board t: the goal with the blank walked away along the right column, the top row
// and back into the middle, so that a solution takes many moves.
inline void WalkedBoard(History& history, int t) {
    SetOrderedBoard(history, t, 15);
    int blank = 15;
    for (int cell : {11, 7, 3, 2, 1, 0, 4, 5, 9, 10, 6}) {
        std::swap(history.Table(blank % 4, blank / 4, t), history.Table(cell % 4, cell / 4, t));
        blank = cell;
    }
}

// The window's controls and timers, found by their names.
inline QPushButton* NewGameButton(GameWindow& w) {
    return w.findChild<QPushButton*>(QStringLiteral("cmdNewGame"));
}
inline QPushButton* BackButton(GameWindow& w) {
    return w.findChild<QPushButton*>(QStringLiteral("cmdBack"));
}
inline QCheckBox* AutoBox(GameWindow& w) {
    return w.findChild<QCheckBox*>(QStringLiteral("chkAuto"));
}
inline QTimer* MoveTimer(GameWindow& w) {
    return w.findChild<QTimer*>(QStringLiteral("tmrMove"));
}
inline QTimer* AutoPlayTimer(GameWindow& w) {
    return w.findChild<QTimer*>(QStringLiteral("tmrAutoPlay"));
}

inline QColor Back() {
    return QApplication::palette().color(QPalette::Button);
}
inline QColor Fore() {
    return QApplication::palette().color(QPalette::ButtonText);
}

// A release at the middle of board cell (x, y), as the window's handler gets it.
inline void ClickCell(GameWindow& window, int x, int y) {
    TestSeam::Form_MouseUp(window, static_cast<float>(CellOrigin(x) + CellTwips / 2),
                           static_cast<float>(CellOrigin(y) + CellTwips / 2));
}

// A fresh window, with a history and a solver of its own.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override { window = std::make_unique<GameWindow>(); }
    // The window's history, to read and to write before ResumeAt.
    History& Moves() { return TestSeam::Boards(*window); }
    // Shows turn t holding tiles 1 to 15 in reading order with the blank in blankCell.
    void Start(int blankCell, int16_t t = 0) {
        SetOrderedBoard(Moves(), t, blankCell);
        TestSeam::ResumeAt(*window, t);
    }
    // A release at the middle of cell (x, y).
    void Click(int x, int y) { ClickCell(*window, x, y); }
    // Shows the window and waits until it is the active one, which keys and focus need.
    void ShowActive() {
        window->show();
        window->activateWindow();
        for (int i = 0; i < 100 && QApplication::activeWindow() != window.get(); ++i)
            QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), window.get());
    }

    std::unique_ptr<GameWindow> window;
};

// A surface at 100 % in the window's colours.
inline Surface PlainSurface() {
    return Surface(1.0, Back(), Fore());
}

// What the window shows after drawing board t of the history and printing the counter
// text, drawn at ratio device pixels per logical pixel.
inline QImage Reference(const History& history, int t, const QString& counter, qreal ratio = 1.0) {
    Surface surface(ratio, Back(), Fore());
    DrawTable(surface, history.BoardAt(t));
    PrintCounter(surface, counter);
    return surface.Image();
}

// The pixel that holds twip t at 100 %.
inline int Px(int twips) {
    return twips / TwipsPerPixel;
}

// A pixel rectangle from twip corners, both corner pixels included.
inline QRect PxBox(int x1, int y1, int x2, int y2) {
    return QRect(QPoint(Px(x1), Px(y1)), QPoint(Px(x2), Px(y2)));
}

inline QColor At(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

// Every pixel of box has colour.
inline ::testing::AssertionResult AllOf(const QImage& image, const QRect& box,
                                        const QColor& color) {
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (At(image, x, y) != color)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                     << qPrintable(At(image, x, y).name())
                                                     << ", expected " << qPrintable(color.name());
    return ::testing::AssertionSuccess();
}

// The pixels along the edge of box, one pixel wide, all have colour.
inline ::testing::AssertionResult EdgeOf(const QImage& image, const QRect& box,
                                         const QColor& color) {
    for (const QRect& edge : {QRect(box.left(), box.top(), box.width(), 1),
                              QRect(box.left(), box.bottom(), box.width(), 1),
                              QRect(box.left(), box.top(), 1, box.height()),
                              QRect(box.right(), box.top(), 1, box.height())}) {
        auto result = AllOf(image, edge, color);
        if (!result) return result;
    }
    return ::testing::AssertionSuccess();
}
