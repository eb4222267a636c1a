#pragma once

// For the platform's own drawing code only: the toolkit side of canvases, fonts and
// bitmaps. Nothing above platform/ includes this.

#include "platform/graphics/Graphics.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

// Cleared by the test hooks so text pixels have exact colours.
extern bool GTextAntialiasing;

// Texts of the system are UTF-8 bytes; the toolkit wants its own strings.
QString ToQString(std::string_view text);
std::string FromQString(const QString& text);

QColor ToQColor(TColor color);
// The font as the toolkit draws it, antialiased or not as the test hooks ask.
QFont ToQFont(const TFont* font);

// Inclusive rectangles between the window system's coordinates and the toolkit's, for
// an area Height pixels high.
QRect PmToQt(const TRect& rect, int height);
TRect QtToPm(const QRect& rect, int height);

struct TFontPrivate {
    QFont Font;
};

struct TBitmapPrivate {
    QImage Image;
};

// Where a canvas draws: an image it paints on itself, or a painter lent to it for one
// paint of a toolkit view.
struct TCanvasPrivate {
    QImage* Image = nullptr;
    QPainter* Painter = nullptr;
    int Width = 0;
    int Height = 0;
    QRegion Clip;
    bool HasClip = false;
    // True while a paint runs; drawing outside one goes through the two hooks, which
    // bring the surface up to date first and show the change afterwards.
    bool InPaint = false;
    std::function<void()> BeforeDirect;
    std::function<void(const QRect&)> AfterDirect;
};
