// The game's icon: a small picture of the solved board in its own colours.
#pragma once

#include <QIcon>
#include <QImage>

#include <array>

// The sizes in pixels the icon is drawn and installed at.
inline constexpr std::array<int, 3> IconSizes = {16, 32, 48};

// The icon at size by size pixels.
QImage DrawIconImage(int size);

// The icon with an image of each of IconSizes.
QIcon GameIcon();
