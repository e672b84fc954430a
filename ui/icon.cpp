// SPDX-License-Identifier: MIT
#include "ui/icon.h"

#include "ui/render.h"

#include <QPainter>
#include <QPixmap>

std::array<IconBox, 19> IconBoxes(int size) {
    // Across the picture: the black frame, the grey ring, five black grid lines and four
    // tiles, filling the square exactly. Lines are a pixel wide up to 64 pixels. When the
    // rest does not split evenly into the two sides of the ring, the middle grid line
    // takes the odd pixel; where that would leave no ring (16 and 24 pixels) it gives up
    // its own instead, as the tiles either side of it differ in colour anyway.
    const int line = size < 128 ? 1 : size / 64;
    const int ringGoal = size / 16;
    const int tile = (size - 6 * line - 2 * ringGoal) / 4;
    int middle = line;
    int rest = size - 6 * line - middle - 4 * tile;
    if (rest % 2 != 0) {
        const int change = rest > 1 ? 1 : -1;
        middle += change;
        rest -= change;
    }
    const int ring = rest / 2;

    const QColor ink(0, 0, 0);
    std::array<IconBox, 19> boxes;
    // Frame and grid as black squares under the ring and the tiles.
    boxes[0] = {0, 0, size, size, ink};
    boxes[1] = {line, line, size - 2 * line, size - 2 * line, BlankGrey};
    const int board = line + ring;
    boxes[2] = {board, board, size - 2 * board, size - 2 * board, ink};
    for (int i = 0; i < 16; ++i) {
        // The solved position: tiles 1 to 15 in reading order, the blank last.
        const int num = i < 15 ? i + 1 : 0;
        const auto origin = [&](int column) {
            return board + line + column * (tile + line) - (column >= 2 ? line - middle : 0);
        };
        boxes[3 + i] = {origin(i % 4), origin(i / 4), tile, tile,
                        TileColor(static_cast<uint8_t>(num))};
    }
    return boxes;
}

QImage DrawIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const IconBox& box : IconBoxes(size))
        painter.fillRect(box.x, box.y, box.width, box.height, box.color);
    return image;
}

QString IconSvg(int size) {
    QString svg = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                                 "height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
                      .arg(size);
    for (const IconBox& box : IconBoxes(size)) {
        svg +=
            QStringLiteral("  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"/>\n")
                .arg(box.x)
                .arg(box.y)
                .arg(box.width)
                .arg(box.height)
                .arg(box.color.name());
    }
    return svg + QStringLiteral("</svg>\n");
}

QIcon GameIcon() {
    QIcon icon;
    for (int size : WindowIconSizes) icon.addPixmap(QPixmap::fromImage(DrawIconImage(size)));
    return icon;
}
