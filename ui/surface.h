// SPDX-License-Identifier: MIT
// The persistent drawing surface of the game window: an image of the client area
// with drawing operations in twips. This is the one place that turns twips into
// pixels.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <array>

// Twips in one logical pixel (1440 twips per inch at 96 pixels per inch).
inline constexpr int TwipsPerPixel = 15;

// Width and height of the window's client area in twips.
inline constexpr int ClientTwips = 4095;

// The logical pixel that holds twip coordinate t; used for control geometry too.
int TwipsToPixels(int twips);

// The twip where the logical pixel holding a window position starts.
float PixelsToTwips(qreal pixels);

// A regular font of the picture: the face it is measured for, then installed faces made to
// the same metrics or close to them in width, each taken when the ones before it are
// missing; and its size in points (1 point = 20 twips).
struct TextFont {
    std::array<const char*, 5> Faces;
    int Points;
};

// The tile numbers' font.
inline constexpr TextFont TileFont{{"Times New Roman", "Liberation Serif", "Nimbus Roman", "serif"},
                                   22};
// The window's own font: the move counter's, and the controls' captions.
inline constexpr TextFont WindowFont{{"MS Sans Serif", "Liberation Sans Narrow",
                                      "Nimbus Sans Narrow", "DejaVu Sans Condensed", "sans-serif"},
                                     8};

// The font at ratio device pixels per logical pixel, its size rounded to the nearest pixel
// as the system fonts are sized.
QFont StandInFont(const TextFont& font, qreal ratio);

class Surface {
public:
    // A surface for the whole client area, drawn at ratio device pixels per logical pixel.
    Surface(qreal ratio, const QColor& backColor, const QColor& foreColor);

    // Fills everything with the background colour.
    void Cls();
    // A one-pixel line in the foreground colour covering both end points.
    void Line(int x1, int y1, int x2, int y2);
    // A box in colour covering both corner points, outline and interior alike.
    void FillBox(int x1, int y1, int x2, int y2, const QColor& color);
    // Prints text in font with its top-left corner at (x, y), in the foreground colour; only
    // the glyphs are painted.
    void Print(int x, int y, const TextFont& font, const QString& text);

    // The logical pixels changed since the last call, then forgets them.
    QRect TakeDirty();

    const QImage& Image() const { return Pixels; }
    qreal Ratio() const { return DeviceRatio; }
    // The device pixels covered from the pixel of twip a to the pixel of twip b, both included.
    QRect DeviceSpan(int xa, int ya, int xb, int yb) const;

private:
    // The first device pixel of the logical pixel that holds twip coordinate t.
    int Device(int twips) const;
    void MarkDirty(const QRect& deviceRect);

    qreal DeviceRatio;
    QColor BackColor;
    QColor ForeColor;
    QImage Pixels;
    QRect Dirty;
};
