// The game's icon: a small picture of the solved board in its own colours.
#pragma once

#include <QIcon>
#include <QImage>

// The icon at size by size pixels.
QImage DrawIconImage(int size);

// The icon with its 16, 32 and 48 pixel images.
QIcon GameIcon();
