// SPDX-License-Identifier: MIT
// Writes the game's icon files for installation: <folder>/<size>.png for each size
// given, and <folder>/scalable.svg.
#include "ui/icon.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace {

// The layout of the scalable icon is that of its largest raster size.
constexpr int SvgLayoutSize = 256;

int CannotWrite(const QString& path) {
    std::fprintf(stderr, "slide15_make_icons: cannot write %s\n", qPrintable(path));
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: slide15_make_icons <output folder> <size>...\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 16) {
            std::fprintf(stderr, "slide15_make_icons: bad size '%s'\n", argv[i]);
            return 2;
        }
        const QString path = folder + QStringLiteral("/%1.png").arg(size);
        if (!DrawIconImage(size).save(path, "PNG")) return CannotWrite(path);
    }
    const QString path = folder + QStringLiteral("/scalable.svg");
    QFile svg(path);
    if (!svg.open(QIODevice::WriteOnly) || svg.write(IconSvg(SvgLayoutSize).toUtf8()) < 0 ||
        !svg.flush())
        return CannotWrite(path);
    return 0;
}
