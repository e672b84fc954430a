#include "ui/icon.h"

#include "ui/render.h"

#include <QPainter>
#include <QPixmap>

QImage DrawIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);

    // Across the picture: two frame lines, the grey ring on both sides, five grid lines and
    // four tiles, with one pixel to spare. The tiles leave the ring about size / 16 - 1
    // pixels a side, so a 16-pixel icon has none and is all tiles.
    const int inner = size - 1;
    const int tile = (inner - 7 - 2 * (size / 16 - 1)) / 4;
    const int ring = (inner - 7 - 4 * tile) / 2;
    const int cells = 1 + 4 * (tile + 1);
    const int origin = (size - (2 + 2 * ring + cells)) / 2;

    QPainter painter(&image);
    const QColor ink(0, 0, 0);
    // Outer frame, grey ring, then the grid as a black square under the tiles.
    painter.fillRect(origin, origin, cells + 2 * ring + 2, cells + 2 * ring + 2, ink);
    painter.fillRect(origin + 1, origin + 1, cells + 2 * ring, cells + 2 * ring, BlankGrey);
    const int board = origin + 1 + ring;
    painter.fillRect(board, board, cells, cells, ink);
    for (int i = 0; i < 16; ++i) {
        // The solved position: tiles 1 to 15 in reading order, the blank last.
        const int num = i < 15 ? i + 1 : 0;
        painter.fillRect(board + 1 + (i % 4) * (tile + 1), board + 1 + (i / 4) * (tile + 1), tile,
                         tile, TileColor(static_cast<uint8_t>(num)));
    }
    return image;
}

QIcon GameIcon() {
    QIcon icon;
    for (int size : IconSizes) icon.addPixmap(QPixmap::fromImage(DrawIconImage(size)));
    return icon;
}
