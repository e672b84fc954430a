// Writes the game's icon as PNG files for installation: <dir>/<size>.png.
#include "ui/icon.h"

#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: slide15_make_icons <output folder>\n");
        return 2;
    }
    for (int size : IconSizes) {
        const QString path = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/%1.png").arg(size);
        if (!DrawIconImage(size).save(path, "PNG")) {
            std::fprintf(stderr, "slide15_make_icons: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
