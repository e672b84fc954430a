// SPDX-License-Identifier: MIT
// The surface's primitives in device pixels: each twip lands in its logical pixel first, so
// every element covers whole logical pixels at any ratio; and the stand-in fonts.
#include "ui/surface.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <cmath>

int TwipsToPixels(int twips) {
    // Floor division, so that a twip always falls in the pixel that starts at or before it.
    return static_cast<int>(std::floor(static_cast<double>(twips) / TwipsPerPixel));
}

float PixelsToTwips(qreal pixels) {
    return static_cast<float>(std::floor(pixels) * TwipsPerPixel);
}

QFont StandInFont(const TextFont& font, qreal ratio) {
    QStringList faces;
    for (const char* face : font.Faces)
        if (face) faces << QString::fromLatin1(face);
    QFont standIn;
    standIn.setFamilies(faces);
    standIn.setPixelSize(static_cast<int>(std::lround(font.Points * 20 * ratio / TwipsPerPixel)));
    standIn.setBold(false);
    standIn.setItalic(false);
    return standIn;
}

Surface::Surface(qreal ratio, const QColor& backColor, const QColor& foreColor)
    : DeviceRatio(ratio), BackColor(backColor), ForeColor(foreColor) {
    const int side = static_cast<int>(std::ceil(ClientTwips * ratio / TwipsPerPixel - 1e-6));
    Pixels = QImage(side, side, QImage::Format_RGB32);
    Cls();
}

int Surface::Device(int twips) const {
    // Logical pixel first, then its first device pixel: every logical pixel spans the same
    // device pixels whichever element lands on it.
    const int logical = TwipsToPixels(twips);
    return static_cast<int>(std::floor(logical * DeviceRatio + 1e-6));
}

QRect Surface::DeviceSpan(int xa, int ya, int xb, int yb) const {
    const int left = std::min(xa, xb), right = std::max(xa, xb);
    const int top = std::min(ya, yb), bottom = std::max(ya, yb);
    // A pixel ends where the next logical pixel begins.
    return QRect(QPoint(Device(left), Device(top)),
                 QPoint(Device(right + TwipsPerPixel) - 1, Device(bottom + TwipsPerPixel) - 1));
}

void Surface::MarkDirty(const QRect& deviceRect) {
    Dirty |= deviceRect & Pixels.rect();
}

void Surface::Cls() {
    Pixels.fill(BackColor);
    MarkDirty(Pixels.rect());
}

void Surface::Line(int x1, int y1, int x2, int y2) {
    // A horizontal or vertical line is a box one pixel thick.
    if (x1 == x2 || y1 == y2) {
        FillBox(x1, y1, x2, y2, ForeColor);
        return;
    }
    // Any other line is drawn by the painter, still without antialiasing.
    QPainter painter(&Pixels);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ForeColor, std::max(1.0, std::round(DeviceRatio))));
    const QPoint from(Device(x1), Device(y1)), to(Device(x2), Device(y2));
    painter.drawLine(from, to);
    MarkDirty(QRect(from, to).normalized().adjusted(-2, -2, 2, 2));
}

void Surface::FillBox(int x1, int y1, int x2, int y2, const QColor& color) {
    const QRect box = DeviceSpan(x1, y1, x2, y2);
    QPainter painter(&Pixels);
    painter.fillRect(box, color);
    MarkDirty(box);
}

void Surface::Print(int x, int y, const TextFont& font, const QString& text) {
    const QFont deviceFont = StandInFont(font, DeviceRatio);
    const QFontMetrics metrics(deviceFont);
    // The text's top-left corner is (x, y), so the baseline lies one ascent below.
    const QPoint origin(Device(x), Device(y) + metrics.ascent());
    QPainter painter(&Pixels);
    painter.setFont(deviceFont);
    painter.setPen(ForeColor);
    painter.drawText(origin, text);
    const QRect cell(Device(x), Device(y), metrics.horizontalAdvance(text), metrics.height());
    MarkDirty(cell | metrics.boundingRect(text).translated(origin).adjusted(-1, -1, 1, 1));
}

QRect Surface::TakeDirty() {
    // Widen device pixels to the logical pixels that hold them.
    const QRect logical =
        QRectF(QPointF(Dirty.left() / DeviceRatio, Dirty.top() / DeviceRatio),
               QPointF((Dirty.right() + 1) / DeviceRatio, (Dirty.bottom() + 1) / DeviceRatio))
            .toAlignedRect();
    const bool empty = Dirty.isEmpty();
    Dirty = QRect();
    return empty ? QRect() : logical;
}
