/*
 * Bridges the platform's drawing types onto Qt. The platform counts y upward from the bottom row
 * and uses inclusive rectangle corners, so each operation flips rows with height - 1 - y or height
 * - y - size before handing them to Qt. TCanvas drawing goes through Paint, which draws either
 * through an active QPainter or straight onto a QImage that a TBitmap owns and points its canvas
 * at. Colours are plain RGB or system-colour indexes resolved from the application palette; fonts
 * are shared from a cache that lives for the whole run, and image lists hold their own copies of
 * bitmaps.
 */
#include "platform/graphics/Graphics.h"

#include "platform/core/SysUtils.h"
#include "platform/graphics/GraphicsPrivate.h"
#include "platform/graphics/Pointers.h"

#include <QApplication>
#include <QBitmap>
#include <QFontMetrics>
#include <QPalette>
#include <QPolygon>

#include <algorithm>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Read by ToQFont on each call, so changing it affects text drawn afterwards, including text in
// fonts already cached.
bool GTextAntialiasing = true;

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

// Indexed by the system colour number, that is, the colour with the clSystemColor bit cleared, so
// the order of entries is the mapping; several system colours share one role.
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

// A plain colour keeps its low 24 bits. A system colour is looked up in the table and then in the
// current palette, or in a default QPalette when there is no QApplication yet; an index past the
// table answers black. Example: system colour 2 reads the active Highlight role.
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

// The alpha byte is forced to opaque because TColor carries none.
QColor ToQColor(TColor color) { return QColor::fromRgb(ColorToRGB(color) | 0xFF000000u); }

QFont ToQFont(const TFont* font)
{
    QFont result = font ? font->Private().Font : QApplication::font();
    if (!GTextAntialiasing)
        result.setStyleStrategy(QFont::NoAntialias);
    return result;
}

// Flips rows for inclusive rectangles whose Top is the higher row: with height 100, Left 5, Top 9,
// Right 20, Bottom 0 become the Qt rectangle from (5, 90) to (20, 99).
QRect PmToQt(const TRect& rect, int height)
{
    return QRect(QPoint(rect.Left, height - 1 - rect.Top), QPoint(rect.Right, height - 1 - rect.Bottom));
}

// The inverse of PmToQt: Qt's bottom row becomes Bottom and its top row becomes Top.
TRect QtToPm(const QRect& rect, int height)
{
    return TRect { rect.left(), height - 1 - rect.bottom(), rect.right(), height - 1 - rect.top() };
}

// Bounds are inclusive, so rectangles sharing one edge row intersect in that row; Result is
// written only when the intersection is not empty.
bool IntersectRect(TRect& result, const TRect& a, const TRect& b)
{
    TRect r { std::max(a.Left, b.Left), std::max(a.Bottom, b.Bottom), std::min(a.Right, b.Right), std::min(a.Top, b.Top) };
    if (r.Left > r.Right || r.Bottom > r.Top)
        return false;
    result = r;
    return true;
}

// A point size of zero or less becomes 10, as in SharedFont; height and ascent are measured once
// here.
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

int TFont::TextWidth(std::string_view text) const
{
    return QFontMetrics(ToQFont(this)).horizontalAdvance(ToQString(text));
}

namespace {

// Kept for the whole run and never destroyed: fonts must not outlive the toolkit in a
// destructor that runs after it.
std::map<std::pair<std::string, int>, std::unique_ptr<TFont>>& FontCache()
{
    static auto* fonts = new std::map<std::pair<std::string, int>, std::unique_ptr<TFont>>();
    return *fonts;
}

} // namespace

TFont* SharedFont(const BoundedString& faceName, int pointSize)
{
    if (pointSize <= 0)
        pointSize = 10;
    // The face name is upper-cased for the key, so faces that differ only in ASCII case share one
    // TFont; entries are never erased, so a pointer returned here stays valid for the run.
    auto key = std::make_pair(UpperCase(faceName).Str(), pointSize);
    auto& fonts = FontCache();
    auto it = fonts.find(key);
    if (it != fonts.end())
        return it->second.get();
    auto font = std::make_unique<TFont>(faceName, pointSize);
    TFont* result = font.get();
    fonts.emplace(key, std::move(font));
    return result;
}

// The toolkit's default family may be an alias ("Sans Serif") that is no face of its
// own, so the default font is made without asking the face list. It is asked for on
// every row painted with the default font, so it is looked up once.
TFont* DefaultFont()
{
    // Fixed at the first call: a later change of the application font is not seen.
    static TFont* font = nullptr;
    if (!font) {
        QFont qfont = QApplication::font();
        font = SharedFont(BoundedString(FromQString(qfont.family())), qfont.pointSize());
    }
    return font;
}

namespace {

// Runs one drawing operation on whatever the canvas draws on, with its clip and mode.
template <class Draw>
void Paint(TCanvas& canvas, const QRect& bounds, Draw draw)
{
    TCanvasPrivate& p = canvas.Private();
    // Inside a paint the shared painter is used; save and restore keep the clip and composition
    // mode set here from leaking into later calls on it.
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
    // Outside a paint, BeforeDirect runs before the image is touched, and AfterDirect afterwards
    // gets the changed bounds in Qt coordinates; without an image nothing is drawn.
    if (!p.InPaint && p.BeforeDirect)
        p.BeforeDirect();
    if (!p.Image || p.Image->isNull())
        return;
    {
        // Scoped so the painter finishes with the image before AfterDirect sees it.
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

TFont* TCanvas::Font() const { return FFont ? FFont : DefaultFont(); }

int TCanvas::Width() const noexcept { return FPrivate->Width; }
int TCanvas::Height() const noexcept { return FPrivate->Height; }

// Without a clip this is the whole canvas. With an empty clip it is {0, 0, -1, -1}, an inclusive
// rectangle holding no pixel. Otherwise it is the bounding box of the clip region, which may cover
// pixels outside the region.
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
    // An inverted rectangle makes the clip an empty region, so later drawing hits nothing; this
    // differs from DeleteClipRegion, which removes the clip.
    QRect q = PmToQt(rect, FPrivate->Height);
    FPrivate->Clip = q.isValid() ? QRegion(q) : QRegion();
    FPrivate->HasClip = true;
}

void TCanvas::ExcludeClipRect(const TRect& rect)
{
    QRect q = PmToQt(rect, FPrivate->Height);
    // The first exclusion starts from the whole canvas, so excluding from an unclipped canvas
    // leaves everything but Rect.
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
    // The pen moves to the end point before drawing, so consecutive LineTo calls chain.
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
        // With antialiasing off and a zero-width pen the line is one pixel wide, which invert mode
        // can toggle.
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

// Fills the polygon and its outline with the pen colour; an empty point list draws nothing.
void TCanvas::Polygon(const std::vector<TPoint>& points)
{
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
    // The alpha mask turns the drawn pixels into a bitmap, and the region built from it is moved
    // back to canvas coordinates. Its rectangles do not overlap, so each pixel is filled once.
    QRegion region(QBitmap::fromImage(mask.createAlphaMask()));
    region.translate(bounds.topLeft());
    QColor color = ToQColor(FPenColor);
    ::Paint(*this, bounds, [&](QPainter& painter) {
        for (const QRect& part : region)
            painter.fillRect(part, color);
    });
}

void TCanvas::FillRect(const TRect& rect, TColor color)
{
    QRect q = PmToQt(rect, FPrivate->Height);
    // A rectangle with Right < Left or Top < Bottom draws nothing.
    if (!q.isValid())
        return;
    QColor qcolor = ToQColor(color);
    ::Paint(*this, q, [&](QPainter& painter) { painter.fillRect(q, qcolor); });
}

void TCanvas::TextOut(int x, int y, std::string_view text)
{
    QFont font = ToQFont(Font());
    QFontMetrics metrics(font);
    QString qtext = ToQString(text);
    int width = metrics.horizontalAdvance(qtext);
    int height = metrics.height();
    // Y is the bottom row of the text box. Example: on a canvas 100 rows high, y 10 and a font 16
    // pixels high give top 74, so the box covers Qt rows 74 to 89 and the baseline sits ascent
    // pixels below its top.
    int top = FPrivate->Height - y - height;
    QRect box(x, top, width, height);
    QColor pen = ToQColor(FPenColor);
    QColor brush = ToQColor(FBrushColor);
    bool opaque = FBackMix == bmOpaque;
    ::Paint(*this, box, [&](QPainter& painter) {
        // An opaque background mix first fills the text's box with the brush colour; an empty text
        // fills nothing.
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

// The height depends on the font only, not on the text.
int TCanvas::TextHeight(std::string_view) const { return QFontMetrics(ToQFont(Font())).height(); }

void TCanvas::Draw(int x, int y, const TBitmap& bitmap)
{
    const QImage& image = bitmap.Private().Image;
    // Y is the bitmap's bottom row: on a canvas 100 high, a 20-row image at y 0 has its top at Qt
    // row 80.
    QPoint topLeft(x, FPrivate->Height - y - image.height());
    ::Paint(*this, QRect(topLeft, image.size()), [&](QPainter& painter) { painter.drawImage(topLeft, image); });
}

void TCanvas::DrawPart(int x, int y, const TBitmap& bitmap, int sourceX, int sourceY, int w, int h)
{
    const QImage& image = bitmap.Private().Image;
    // SourceY also counts from the image's bottom, so the top row of the source rectangle is image
    // height - sourceY - h.
    QRect source(sourceX, image.height() - sourceY - h, w, h);
    QPoint topLeft(x, FPrivate->Height - y - h);
    ::Paint(*this, QRect(topLeft, source.size()), [&](QPainter& painter) { painter.drawImage(topLeft, image, source); });
}

void TCanvas::DrawMasked(int x, int y, const TBitmap& bitmap, const TBitmap& mask)
{
    const QImage& image = bitmap.Private().Image;
    const QImage& maskImage = mask.Private().Image;
    QImage masked = image.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < masked.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(masked.scanLine(row));
        for (int column = 0; column < masked.width(); ++column) {
            // A mask pixel whose RGB is all ones makes the image pixel fully transparent; pixels
            // beyond the mask's size stay opaque. The image is converted to a fresh ARGB32 copy on
            // every call.
            bool transparent = row < maskImage.height() && column < maskImage.width()
                && (maskImage.pixel(column, row) & 0xFFFFFFu) == 0xFFFFFFu;
            if (transparent)
                line[column] = 0;
        }
    }
    QPoint topLeft(x, FPrivate->Height - y - image.height());
    ::Paint(*this, QRect(topLeft, image.size()), [&](QPainter& painter) { painter.drawImage(topLeft, masked); });
}

TBitmap::TBitmap(int width, int height)
    : FPrivate(std::make_unique<TBitmapPrivate>())
    , FCanvas(std::make_unique<TCanvas>())
{
    // Negative sizes become an empty image; a new bitmap is black.
    FPrivate->Image = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
    FPrivate->Image.fill(Qt::black);
    // The canvas draws through a pointer to this bitmap's own image and keeps its size, so both
    // must be updated whenever the image is replaced.
    TCanvasPrivate& canvas = FCanvas->Private();
    canvas.Image = &FPrivate->Image;
    canvas.Width = FPrivate->Image.width();
    canvas.Height = FPrivate->Image.height();
}

TBitmap::~TBitmap() = default;

int TBitmap::Width() const noexcept { return FPrivate->Image.width(); }
int TBitmap::Height() const noexcept { return FPrivate->Image.height(); }

TColor TBitmap::Pixels(int x, int y) const
{
    const QImage& image = FPrivate->Image;
    // Y counts from the bottom row; a point outside the image reads as black and is ignored on
    // write.
    int qy = image.height() - 1 - y;
    if (x < 0 || x >= image.width() || qy < 0 || qy >= image.height())
        return clBlack;
    return image.pixel(x, qy) & 0xFFFFFFu;
}

void TBitmap::SetPixels(int x, int y, TColor color)
{
    QImage& image = FPrivate->Image;
    int qy = image.height() - 1 - y;
    if (x < 0 || x >= image.width() || qy < 0 || qy >= image.height())
        return;
    // ColorToRGB resolves system colours, so the stored pixel is a fixed RGB value.
    image.setPixel(x, qy, ColorToRGB(color) | 0xFF000000u);
}

std::string BitmapFileData(const TBitmap& bitmap)
{
    // An empty bitmap gives no data; a side above 65535 raises an Exception instead of being
    // encoded.
    if (bitmap.Width() == 0 || bitmap.Height() == 0)
        return {};
    if (bitmap.Width() > 0xFFFF || bitmap.Height() > 0xFFFF)
        throw Exception("A bitmap of " + std::to_string(bitmap.Width()) + " x " + std::to_string(bitmap.Height())
            + " pixels is too large to store");
    TDecodedImage image;
    image.Width = bitmap.Width();
    image.Height = bitmap.Height();
    image.Pixels.reserve(static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height));
    // Rows go into Pixels starting at y = Height - 1, the top row, each pixel with an opaque alpha
    // byte.
    for (int y = image.Height - 1; y >= 0; --y)
        for (int x = 0; x < image.Width; ++x)
            image.Pixels.push_back(0xFF000000u | bitmap.Pixels(x, y));
    std::vector<std::uint8_t> data = EncodeTrueColourBitmapFile(image);
    return std::string(data.begin(), data.end());
}

std::unique_ptr<TBitmap> BitmapFromFileData(const void* data, std::size_t length)
{
    TDecodedImage image;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // A null pointer or any decode error answers nullptr; on success the alpha byte of each
    // decoded pixel is dropped.
    if (!bytes || DecodeBitmapFile(std::span<const std::uint8_t>(bytes, length), image) != TImageError::None)
        return nullptr;
    auto bitmap = std::make_unique<TBitmap>(image.Width, image.Height);
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            bitmap->SetPixels(x, y, image.Pixel(x, y) & 0xFFFFFFu);
    return bitmap;
}

std::unique_ptr<TBitmap> TBitmap::Copy() const
{
    // Starts from an empty bitmap and swaps in a deep copy of the image. It then points the copy's
    // canvas at that image and sets its size, which the 0 x 0 constructor had left at zero.
    auto copy = std::make_unique<TBitmap>(0, 0);
    copy->FPrivate->Image = FPrivate->Image.copy();
    TCanvasPrivate& canvas = copy->Canvas().Private();
    canvas.Image = &copy->FPrivate->Image;
    canvas.Width = copy->FPrivate->Image.width();
    canvas.Height = copy->FPrivate->Image.height();
    return copy;
}

void DrawMaskedImage(TCanvas& canvas, int x, int y, const TBitmap& bitmap, const TBitmap* mask)
{
    int height = canvas.Private().Height;
    // The composition mode set inside the drawing replaces the one Paint chose for pmNot.
    auto blit = [&](const QImage& image, QPainter::CompositionMode mode) {
        QPoint topLeft(x, height - y - image.height());
        Paint(canvas, QRect(topLeft, image.size()), [&](QPainter& painter) {
            painter.setCompositionMode(mode);
            painter.drawImage(topLeft, image);
        });
    };
    // With a mask, the destination is ANDed with the mask, which clears it where the mask is black
    // and keeps it where the mask is white, and then ORed with the bitmap. Without a mask the
    // bitmap is drawn over the destination.
    if (mask) {
        blit(mask->Private().Image, QPainter::RasterOp_SourceAndDestination);
        blit(bitmap.Private().Image, QPainter::RasterOp_SourceOrDestination);
    } else {
        blit(bitmap.Private().Image, QPainter::CompositionMode_SourceOver);
    }
}

TImageList::TImageList(TComponent* owner)
    : TComponent(owner)
{
}

TImageList::~TImageList() = default;

namespace {

std::unique_ptr<TBitmap> CopyBitmap(const TBitmap& source)
{
    // Made at the source's size so the canvas size is already right; only the image is replaced
    // and the canvas re-pointed at it.
    auto copy = std::make_unique<TBitmap>(source.Width(), source.Height());
    copy->Private().Image = source.Private().Image.copy();
    TCanvasPrivate& canvas = copy->Canvas().Private();
    canvas.Image = &copy->Private().Image;
    return copy;
}

} // namespace

int TImageList::Add(const TBitmap& image, const TBitmap* mask)
{
    // Stores deep copies, so later changes to the caller's bitmaps do not reach the list; answers
    // the index of the new entry.
    FImages.push_back(TImage { CopyBitmap(image), mask ? CopyBitmap(*mask) : nullptr });
    return Count() - 1;
}

void TImageList::Clear() { FImages.clear(); }

std::unique_ptr<TBitmap> TImageList::GetBitmap(int index) const
{
    // An index out of range answers nullptr; the caller receives its own copy.
    if (index < 0 || index >= Count())
        return nullptr;
    return FImages[static_cast<std::size_t>(index)].Image->Copy();
}

std::unique_ptr<TBitmap> TImageList::GetMask(int index) const
{
    if (index < 0 || index >= Count() || !FImages[static_cast<std::size_t>(index)].Mask)
        return nullptr;
    return FImages[static_cast<std::size_t>(index)].Mask->Copy();
}

void TImageList::Draw(TCanvas& canvas, int x, int y, int index) const
{
    // Unlike GetBitmap, an index out of range raises EListError here.
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    const TImage& entry = FImages[static_cast<std::size_t>(index)];
    if (entry.Mask)
        canvas.DrawMasked(x, y, *entry.Image, *entry.Mask);
    else
        canvas.Draw(x, y, *entry.Image);
}

namespace published {

namespace {

const TEnumNames& ColorNames()
{
    // FromColor answers the first name whose number matches, so the order decides which name a
    // colour is written back as.
    static const TEnumNames names = {
        { "clBlack", static_cast<int>(clBlack) },
        { "clMaroon", static_cast<int>(clMaroon) },
        { "clGreen", static_cast<int>(clGreen) },
        { "clOlive", static_cast<int>(clOlive) },
        { "clNavy", static_cast<int>(clNavy) },
        { "clPurple", static_cast<int>(clPurple) },
        { "clTeal", static_cast<int>(clTeal) },
        { "clGray", static_cast<int>(clGray) },
        { "clSilver", static_cast<int>(clSilver) },
        { "clRed", static_cast<int>(clRed) },
        { "clLime", static_cast<int>(clLime) },
        { "clYellow", static_cast<int>(clYellow) },
        { "clBlue", static_cast<int>(clBlue) },
        { "clFuchsia", static_cast<int>(clFuchsia) },
        { "clAqua", static_cast<int>(clAqua) },
        { "clWhite", static_cast<int>(clWhite) },
        { "clScrollbar", static_cast<int>(clScrollbar) },
        { "clBackGround", static_cast<int>(clBackGround) },
        { "clActiveCaption", static_cast<int>(clActiveCaption) },
        { "clInactiveCaption", static_cast<int>(clInactiveCaption) },
        { "clMenu", static_cast<int>(clMenu) },
        { "clWindow", static_cast<int>(clWindow) },
        { "clWindowFrame", static_cast<int>(clWindowFrame) },
        { "clMenuText", static_cast<int>(clMenuText) },
        { "clWindowText", static_cast<int>(clWindowText) },
        { "clCaptionText", static_cast<int>(clCaptionText) },
        { "clActiveBorder", static_cast<int>(clActiveBorder) },
        { "clInactiveBorder", static_cast<int>(clInactiveBorder) },
        { "clAppWorkSpace", static_cast<int>(clAppWorkSpace) },
        { "clHighLight", static_cast<int>(clHighLight) },
        { "clHighLightText", static_cast<int>(clHighLightText) },
        { "clBtnFace", static_cast<int>(clBtnFace) },
        { "clBtnShadow", static_cast<int>(clBtnShadow) },
        { "clGrayText", static_cast<int>(clGrayText) },
        { "clBtnText", static_cast<int>(clBtnText) },
        { "clInactiveCaptionText", static_cast<int>(clInactiveCaptionText) },
        { "clBtnHighlight", static_cast<int>(clBtnHighlight) },
        { "cl3DDkShadow", static_cast<int>(cl3DDkShadow) },
        { "cl3DLight", static_cast<int>(cl3DLight) },
        { "clInfoText", static_cast<int>(clInfoText) },
        { "clInfo", static_cast<int>(clInfo) },
        { "clEntryField", static_cast<int>(clEntryField) },
        { "clDlgWindow", static_cast<int>(clDlgWindow) },
    };
    return names;
}

} // namespace

std::uint32_t ToColor(const TDefinitionValue& value)
{
    if (value.Kind == TDefinitionValue::vkInteger) {
        // An integer must fit in 32 unsigned bits; any other kind goes through SetEnum with the
        // colour names.
        if (value.Integer < 0 || value.Integer > std::numeric_limits<std::uint32_t>::max())
            throw EPropertyValueError("colour out of range");
        return static_cast<std::uint32_t>(value.Integer);
    }
    int color = 0;
    SetEnum(ColorNames(), value, color);
    return static_cast<std::uint32_t>(color);
}

TDefinitionValue FromColor(std::uint32_t color)
{
    // A colour that has a name comes back as that identifier, and any other colour as a plain
    // integer.
    for (const auto& [name, number] : ColorNames())
        if (static_cast<std::uint32_t>(number) == color)
            return TDefinitionValue::MakeIdent(name);
    return TDefinitionValue::MakeInteger(color);
}

} // namespace published
