// SPDX-License-Identifier: MIT
// The game's icon: a small picture of the solved board in its own colours.
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QString>

#include <array>

// The sizes in pixels of the window's own icon; the desktop's files come in more sizes.
inline constexpr std::array<int, 3> WindowIconSizes = {16, 32, 48};

// One filled box of the icon's picture, in pixels from the top-left corner.
struct IconBox {
    int x, y, width, height;
    QColor color;
};

// The boxes of the icon at size by size pixels, painted in order; together they cover
// the whole square.
std::array<IconBox, 19> IconBoxes(int size);

// The icon at size by size pixels.
QImage DrawIconImage(int size);

// The icon as a scalable SVG document, laid out as at size pixels.
QString IconSvg(int size);

// The icon with an image of each of WindowIconSizes.
QIcon GameIcon();
