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

// Twips in one logical pixel (1440 twips per inch at 96 pixels per inch).
inline constexpr int TwipsPerPixel = 15;

// Width and height of the window's client area in twips.
inline constexpr int ClientTwips = 4095;

// The logical pixel that holds twip coordinate t; used for control geometry too.
int TwipsToPixels(int twips);

// The twip where the logical pixel holding a window position starts.
float PixelsToTwips(qreal pixels);

// Pixel size of a font of the given point size (1 point = 20 twips), rounded to
// the nearest pixel as the system fonts are sized.
int PointsToPixels(int points, qreal ratio);

// A regular font of the named face at a pixel size, with an installed stand-in
// when the face itself is missing.
QFont StandInFont(const QString& name, int pixelSize);

class Surface {
public:
    // A surface for the whole client area, drawn at ratio device pixels per logical pixel.
    Surface(qreal ratio, const QColor& backColor, const QColor& foreColor);

    // Fills everything with the background colour; the print position returns to (0, 0).
    void Cls();
    // A one-pixel line in the foreground colour covering both end points.
    void Line(int x1, int y1, int x2, int y2);
    // A box in colour covering both corner points, outline and interior alike.
    void FillBox(int x1, int y1, int x2, int y2, const QColor& color);
    // The face used by the next Print.
    void SetFontName(const QString& name);
    // The size in points used by the next Print.
    void SetFontSize(int points);
    // Where the top-left corner of the next printed text goes.
    void SetPrintPos(int x, int y);
    // Prints text at the print position in the foreground colour; only the glyphs are painted.
    void Print(const QString& text);

    // The logical pixels changed since the last call, then forgets them.
    QRect TakeDirty();

    const QImage& Image() const { return Pixels; }
    qreal Ratio() const { return DeviceRatio; }
    const QString& FontName() const { return CurrentFontName; }
    int FontSize() const { return CurrentFontSize; }
    int CurrentX() const { return PrintX; }
    int CurrentY() const { return PrintY; }
    // The device pixels covered from the pixel of twip a to the pixel of twip b, both included.
    QRect DeviceSpan(int xa, int ya, int xb, int yb) const;

private:
    // The first device pixel of the logical pixel that holds twip coordinate t.
    int Device(int twips) const;
    // The current font at device resolution.
    QFont DeviceFont() const;
    void MarkDirty(const QRect& deviceRect);

    qreal DeviceRatio;
    QColor BackColor;
    QColor ForeColor;
    QImage Pixels;
    QString CurrentFontName;
    int CurrentFontSize = 8;
    int PrintX = 0;
    int PrintY = 0;
    QRect Dirty;
};
