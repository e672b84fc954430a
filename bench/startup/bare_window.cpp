// SPDX-License-Identifier: MIT
// The least a Qt Widgets program does to show a window: the yardstick of the game's start-up.
// With --button the window also shows one labelled push button, so that the fonts are
// loaded as the game loads them for its first frame.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    const bool button = argc == 2 && std::strcmp(argv[1], "--button") == 0;
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    // The game's client area: 4095 twips at 96 dots per inch.
    window.setFixedSize(273, 273);
    if (button) (new QPushButton(QStringLiteral("Новая игра"), &window))->move(8, 8);
    window.show();
    return app.exec();
}
