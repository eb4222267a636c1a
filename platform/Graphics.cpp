/*
 * Implements the platform's drawing types on top of Qt. The platform counts y upward from the
 * bottom row, so every call flips y against the canvas height before handing coordinates to
 * QPainter. A canvas either has an active painter or draws straight into an image, with optional
 * hooks around each direct drawing. Paint chooses between these two paths and applies the clip and
 * the invert mode. TBitmap owns an image and a canvas that points into it, and TImageList keeps
 * its own copies of bitmaps and masks and draws them through a canvas. Every colour passes through
 * ColorToRGB, which maps system colours to roles of the desktop palette.
 */
#include "platform/Graphics.h"

#include "platform/Controls.h"
#include "platform/ControlsPrivate.h"
#include "platform/SysUtils.h"

#include <QApplication>
#include <QBitmap>
#include <QFontMetrics>
#include <QPalette>
#include <QPolygon>

#include <algorithm>

// When False, ToQFont asks Qt for fonts without antialiasing, for both drawing and measuring.
bool GTextAntialiasing = true;

// Platform texts are treated as UTF-8 bytes in both directions.
QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FromQString(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

namespace {

// Which role of the desktop's palette stands for each system colour.
struct TSystemColorRole {
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

// The row index is the system colour number, so rows must keep their positions.
const TSystemColorRole SystemColorRoles[] = {
    { QPalette::Active, QPalette::Button },          // scroll bar
    { QPalette::Active, QPalette::Window },          // desktop background
    { QPalette::Active, QPalette::Highlight },       // active caption
    { QPalette::Inactive, QPalette::Button },        // inactive caption
    { QPalette::Active, QPalette::Window },          // menu
    { QPalette::Active, QPalette::Base },            // window
    { QPalette::Active, QPalette::Shadow },          // window frame
    { QPalette::Active, QPalette::WindowText },      // menu text
    { QPalette::Active, QPalette::Text },            // window text
    { QPalette::Active, QPalette::HighlightedText }, // caption text
    { QPalette::Active, QPalette::Mid },             // active border
    { QPalette::Inactive, QPalette::Mid },           // inactive border
    { QPalette::Active, QPalette::Dark },            // application workspace
    { QPalette::Active, QPalette::Highlight },       // highlight
    { QPalette::Active, QPalette::HighlightedText }, // highlight text
    { QPalette::Active, QPalette::Button },          // button face
    { QPalette::Active, QPalette::Dark },            // button shadow
    { QPalette::Disabled, QPalette::Text },          // grey text
    { QPalette::Active, QPalette::ButtonText },      // button text
    { QPalette::Inactive, QPalette::WindowText },    // inactive caption text
    { QPalette::Active, QPalette::Light },           // button highlight
    { QPalette::Active, QPalette::Shadow },          // 3D dark shadow
    { QPalette::Active, QPalette::Midlight },        // 3D light
    { QPalette::Active, QPalette::ToolTipText },     // hint text
    { QPalette::Active, QPalette::ToolTipBase },     // hint background
    { QPalette::Active, QPalette::Base },            // entry field
    { QPalette::Active, QPalette::Window },          // dialog window
};

} // namespace

// A plain colour keeps its low 24 bits. A colour with the clSystemColor bit set looks up its row
// in the table, and a number past the table gives clBlack. The palette comes from the running
// application, or is a default palette when there is none.
TColor ColorToRGB(TColor color)
{
    if (!(color & clSystemColor))
        return color & 0xFFFFFFu;
    std::uint32_t index = color & ~clSystemColor;
    if (index >= std::size(SystemColorRoles))
        return clBlack;
    const TSystemColorRole& entry = SystemColorRoles[index];
    QPalette palette = QApplication::instance() ? QApplication::palette() : QPalette();
    return palette.color(entry.Group, entry.Role).rgb() & 0xFFFFFFu;
}

// Forces full opacity, because TColor carries no alpha.
QColor ToQColor(TColor color) { return QColor::fromRgb(ColorToRGB(color) | 0xFF000000u); }

// A null font gives the application's default font.
QFont ToQFont(const TFont* font)
{
    QFont result = font ? font->Private().Font : QApplication::font();
    if (!GTextAntialiasing)
        result.setStyleStrategy(QFont::NoAntialias);
    return result;
}

// Flips y and keeps both edges inclusive. With height 100, a rectangle with Left 0, Bottom 0,
// Right 9 and Top 9 becomes the Qt rectangle from (0,90) to (9,99). If Top is below Bottom, the
// result is an invalid QRect, which callers check for.
QRect PmToQt(const TRect& rect, int height)
{
    return QRect(QPoint(rect.Left, height - 1 - rect.Top), QPoint(rect.Right, height - 1 - rect.Bottom));
}

// The inverse of PmToQt. Qt's bottom() is inclusive, so both edges stay inclusive here too.
TRect QtToPm(const QRect& rect, int height)
{
    return TRect { rect.left(), height - 1 - rect.bottom(), rect.right(), height - 1 - rect.top() };
}

// Rectangles are inclusive, with Top at or above Bottom. For example, (L0,B0,R10,T10) and
// (L5,B5,R20,T20) give (L5,B5,R10,T10). Rectangles that merely touch still share one row or
// column. When they do not meet, Result is left unchanged and the answer is False.
bool IntersectRect(TRect& result, const TRect& a, const TRect& b)
{
    TRect r { std::max(a.Left, b.Left), std::max(a.Bottom, b.Bottom), std::min(a.Right, b.Right), std::min(a.Top, b.Top) };
    if (r.Left > r.Right || r.Bottom > r.Top)
        return false;
    result = r;
    return true;
}

// A point size of zero or below falls back to 10. Height and ascent are measured once, here.
TFont::TFont(const BoundedString& faceName, int pointSize)
    : FFaceName(faceName)
    , FPointSize(pointSize > 0 ? pointSize : 10)
    , FPrivate(std::make_unique<TFontPrivate>())
{
    FPrivate->Font = QFont(ToQString(faceName.View()));
    FPrivate->Font.setPointSize(FPointSize);
    QFontMetrics metrics(FPrivate->Font);
    FHeight = metrics.height();
    FAscent = metrics.ascent();
}

TFont::~TFont() = default;

// Measures through ToQFont, so the antialiasing switch applies just as it does when drawing.
int TFont::TextWidth(std::string_view text) const
{
    return QFontMetrics(ToQFont(this)).horizontalAdvance(ToQString(text));
}

namespace {

// Runs one drawing operation on whatever the canvas draws on, with its clip and mode.
template <class Draw>
void Paint(TCanvas& canvas, const QRect& bounds, Draw draw)
{
    // With a painter open, the drawing goes through it, with save and restore so the clip and the
    // mode do not carry over to later calls. Otherwise it draws straight into the image. Outside a
    // paint, BeforeDirect runs first, and AfterDirect runs last and receives the touched bounds.
    TCanvasPrivate& p = canvas.Private();
    if (p.Painter) {
        p.Painter->save();
        if (p.HasClip)
            p.Painter->setClipRegion(p.Clip);
        if (canvas.Mode() == pmNot)
            p.Painter->setCompositionMode(QPainter::RasterOp_NotDestination);
        draw(*p.Painter);
        p.Painter->restore();
        return;
    }
    if (!p.InPaint && p.BeforeDirect)
        p.BeforeDirect();
    // A canvas with no image, or an empty one, draws nothing, even though BeforeDirect has already
    // run.
    if (!p.Image || p.Image->isNull())
        return;
    {
        // The inner scope ends this painter before AfterDirect runs, so the image is finished when
        // the hook sees it.
        QPainter painter(p.Image);
        if (p.HasClip)
            painter.setClipRegion(p.Clip);
        if (canvas.Mode() == pmNot)
            painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        draw(painter);
    }
    if (!p.InPaint && p.AfterDirect)
        p.AfterDirect(bounds);
}

} // namespace

TCanvas::TCanvas()
    : FPrivate(std::make_unique<TCanvasPrivate>())
{
}

TCanvas::~TCanvas() = default;

// With no font set, the screen's default font is used.
TFont* TCanvas::Font() const { return FFont ? FFont : Screen().DefaultFont(); }

int TCanvas::Width() const noexcept { return FPrivate->Width; }
int TCanvas::Height() const noexcept { return FPrivate->Height; }

// The result is in platform coordinates. With no clip it is the whole canvas. With an empty clip
// it is (0,0,-1,-1), whose Right lies left of its Left, so it contains nothing.
TRect TCanvas::ClipRect() const
{
    if (!FPrivate->HasClip)
        return TRect { 0, 0, FPrivate->Width - 1, FPrivate->Height - 1 };
    if (FPrivate->Clip.isEmpty())
        return TRect { 0, 0, -1, -1 };
    return QtToPm(FPrivate->Clip.boundingRect(), FPrivate->Height);
}

void TCanvas::SetClipRect(const TRect& rect)
{
    QRect q = PmToQt(rect, FPrivate->Height);
    // An inverted rectangle gives an empty clip, so all later drawing is clipped away rather than
    // left unclipped.
    FPrivate->Clip = q.isValid() ? QRegion(q) : QRegion();
    FPrivate->HasClip = true;
}

void TCanvas::ExcludeClipRect(const TRect& rect)
{
    QRect q = PmToQt(rect, FPrivate->Height);
    // Excluding when no clip is set starts from the whole canvas.
    if (!FPrivate->HasClip) {
        FPrivate->Clip = QRegion(0, 0, FPrivate->Width, FPrivate->Height);
        FPrivate->HasClip = true;
    }
    if (q.isValid())
        FPrivate->Clip -= QRegion(q);
}

void TCanvas::DeleteClipRegion()
{
    FPrivate->Clip = QRegion();
    FPrivate->HasClip = false;
}

void TCanvas::LineTo(int x, int y)
{
    int x1 = FPenPos.X;
    int y1 = FPenPos.Y;
    // The pen moves to the end point before anything is drawn, so the next LineTo starts from
    // there.
    FPenPos = { x, y };
    int h = FPrivate->Height;
    QPoint a(x1, h - 1 - y1);
    QPoint b(x, h - 1 - y);
    // Built from the corners, not normalized(): that treats the corners as exclusive.
    QRect bounds(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    QColor color = ToQColor(FPenColor);
    ::Paint(*this, bounds, [&](QPainter& painter) {
        // Straight lines are filled spans: exact end points, and each pixel touched
        // once, which invert mode relies on.
        if (a.x() == b.x() || a.y() == b.y()) {
            painter.fillRect(bounds, color);
            return;
        }
        // Diagonal lines use a cosmetic one-pixel pen without antialiasing.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(color, 0));
        painter.drawLine(a, b);
    });
}

void TCanvas::Line(int x1, int y1, int x2, int y2)
{
    MoveTo(x1, y1);
    LineTo(x2, y2);
}

void TCanvas::Polygon(const std::vector<TPoint>& points)
{
    // An empty point list draws nothing and does not touch the canvas.
    if (points.empty())
        return;
    int h = FPrivate->Height;
    QPolygon polygon;
    for (const TPoint& point : points)
        polygon << QPoint(point.X, h - 1 - point.Y);
    QRect bounds = polygon.boundingRect();
    // The outline is drawn over the fill so that boundary pixels belong to the polygon;
    // a mask keeps every pixel touched once, so invert mode works as for lines.
    QImage mask(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.translate(-bounds.topLeft());
        painter.setPen(QPen(Qt::black, 0));
        painter.setBrush(Qt::black);
        painter.drawPolygon(polygon);
    }
    // The alpha mask of the shape becomes a region made of rectangles, which is then moved back to
    // canvas coordinates.
    QRegion region(QBitmap::fromImage(mask.createAlphaMask()));
    region.translate(bounds.topLeft());
    QColor color = ToQColor(FPenColor);
    ::Paint(*this, bounds, [&](QPainter& painter) {
        for (const QRect& part : region)
            painter.fillRect(part, color);
    });
}

// Both edges of Rect are included. An inverted rectangle is empty and is skipped, so the hooks
// never run for it.
void TCanvas::FillRect(const TRect& rect, TColor color)
{
    QRect q = PmToQt(rect, FPrivate->Height);
    if (!q.isValid())
        return;
    QColor qcolor = ToQColor(color);
    ::Paint(*this, q, [&](QPainter& painter) { painter.fillRect(q, qcolor); });
}

// (x, y) is the bottom-left corner of the text box in platform coordinates. With a canvas 100
// high, y 0 and a font 15 high, the box's Qt top is 85 and its baseline is at 85 plus the ascent.
void TCanvas::TextOut(int x, int y, std::string_view text)
{
    QFont font = ToQFont(Font());
    QFontMetrics metrics(font);
    QString qtext = ToQString(text);
    int width = metrics.horizontalAdvance(qtext);
    int height = metrics.height();
    int top = FPrivate->Height - y - height;
    QRect box(x, top, width, height);
    QColor pen = ToQColor(FPenColor);
    QColor brush = ToQColor(FBrushColor);
    // In opaque mode the box is filled with the brush colour first. An empty text has zero width,
    // so nothing is filled.
    bool opaque = FBackMix == bmOpaque;
    ::Paint(*this, box, [&](QPainter& painter) {
        if (opaque && width > 0)
            painter.fillRect(box, brush);
        painter.setFont(font);
        painter.setPen(pen);
        painter.drawText(QPoint(x, top + metrics.ascent()), qtext);
    });
}

int TCanvas::TextWidth(std::string_view text) const
{
    return QFontMetrics(ToQFont(Font())).horizontalAdvance(ToQString(text));
}

// Returns the font's line height, whatever the text.
int TCanvas::TextHeight(std::string_view) const { return QFontMetrics(ToQFont(Font())).height(); }

void TCanvas::Draw(int x, int y, const TBitmap& bitmap)
{
    const QImage& image = bitmap.Private().Image;
    // As in TextOut, (x, y) is the bitmap's bottom-left corner.
    QPoint topLeft(x, FPrivate->Height - y - image.height());
    ::Paint(*this, QRect(topLeft, image.size()), [&](QPainter& painter) { painter.drawImage(topLeft, image); });
}

// Where a mask pixel is pure white, the matching image pixel becomes fully transparent. Image
// pixels outside a smaller mask stay opaque.
void TCanvas::DrawMasked(int x, int y, const TBitmap& bitmap, const TBitmap& mask)
{
    const QImage& image = bitmap.Private().Image;
    const QImage& maskImage = mask.Private().Image;
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < masked.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
        for (int column = 0; column < masked.width(); ++column) {
            bool transparent = row < maskImage.height() && column < maskImage.width()
                && (maskImage.pixel(column, row) & 0xFFFFFFu) == 0xFFFFFFu;
            if (transparent)
                line[column] = 0;
        }
    }
    QPoint topLeft(x, FPrivate->Height - y - image.height());
    ::Paint(*this, QRect(topLeft, image.size()), [&](QPainter& painter) { painter.drawImage(topLeft, masked); });
}

// Negative sizes become 0, and a new bitmap starts black. The canvas draws into this bitmap's own
// image through a pointer, so that image must stay in place for as long as the canvas lives.
TBitmap::TBitmap(int width, int height)
    : FPrivate(std::make_unique<TBitmapPrivate>())
    , FCanvas(std::make_unique<TCanvas>())
{
    FPrivate->Image = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    FPrivate->Image.fill(Qt::black);
    TCanvasPrivate& canvas = FCanvas->Private();
    canvas.Image = &FPrivate->Image;
    canvas.Width = FPrivate->Image.width();
    canvas.Height = FPrivate->Image.height();
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const noexcept { return FPrivate->Image.width(); }
int TBitmap::Height() const noexcept { return FPrivate->Image.height(); }

// y counts from the bottom row, so in a bitmap 10 rows high, y 0 reads Qt row 9. Points outside
// the bitmap give clBlack.
TColor TBitmap::Pixels(int x, int y) const
{
    const QImage& image = FPrivate->Image;
    int qy = image.height() - 1 - y;
    if (x < 0 || x >= image.width() || qy < 0 || qy >= image.height())
        return clBlack;
    return image.pixel(x, qy) & 0xFFFFFFu;
}

// Points outside the bitmap are ignored. System colours are turned into RGB first.
void TBitmap::SetPixels(int x, int y, TColor color)
{
    QImage& image = FPrivate->Image;
    int qy = image.height() - 1 - y;
    if (x < 0 || x >= image.width() || qy < 0 || qy >= image.height())
        return;
    image.setPixel(x, qy, ColorToRGB(color) | 0xFF000000u);
}

TImageList::TImageList(TComponent* owner)
    : TComponent(owner)
{
}

TImageList::~TImageList() = default;

namespace {

// Gives the new bitmap its own copy of the pixels, so later changes to the source do not reach the
// list.
std::unique_ptr<TBitmap> CopyBitmap(const TBitmap& source)
{
    auto copy = std::make_unique<TBitmap>(source.Width(), source.Height());
    copy->Private().Image = source.Private().Image.copy();
    TCanvasPrivate& canvas = copy->Canvas().Private();
    canvas.Image = &copy->Private().Image;
    return copy;
}

} // namespace

// Both the image and the mask are copied. The result is the new entry's 0-based index.
int TImageList::Add(const TBitmap& image, const TBitmap* mask)
{
    FImages.push_back(TImage { CopyBitmap(image), mask ? CopyBitmap(*mask) : nullptr });
    return Count() - 1;
}

void TImageList::Clear() { FImages.clear(); }

// An index out of range throws EListError. An entry with a mask is drawn through DrawMasked, one
// without through Draw.
void TImageList::Draw(TCanvas& canvas, int x, int y, int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    const TImage& entry = FImages[static_cast<std::size_t>(index)];
    if (entry.Mask)
        canvas.DrawMasked(x, y, *entry.Image, *entry.Mask);
    else
        canvas.Draw(x, y, *entry.Image);
}
