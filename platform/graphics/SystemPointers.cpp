/*
 * Builds the window system's stock pointers and icons on first request and answers the same handle
 * every time after. Most pictures are drawn here into transparent 32 x 32 ARGB images; the four
 * message icons come from the desktop style when it has them. Each picture becomes a pointer
 * handle through CreatePointerHandle, and a table of bitmap descriptions, numbered from 1,
 * supplies the mask and colour bitmaps that WinQueryPointerInfo reports and
 * GpiQueryBitmapParameters reads back. WinDrawPointer decodes a handle into pixels again and
 * paints them on a canvas, changing the caller's bottom-up Y into the toolkit's top-down Y.
 */
#include "platform/graphics/SystemPointers.h"

#include "platform/graphics/GraphicsPrivate.h"
#include "platform/graphics/PointersQt.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QStyle>

#include <array>
#include <map>
#include <optional>

namespace {

// The side of every picture drawn here, and the icon size used when the style reports none.
constexpr int PictureSize = 32;

// Only the fields a BITMAPINFOHEADER reports; GpiQueryBitmapParameters narrows them to 16 bits.
struct TBitmapInfo {
    int Width = 0;
    int Height = 0;
    int BitCount = 0;
};

// Mask and Color are handles into Bitmaps(); Color 0 means the pointer has no colour bitmap.
struct TPointerEntry {
    HBITMAP Mask = 0;
    HBITMAP Color = 0;
    bool IsPointer = false;
};

// Bitmaps are descriptions only: nothing outside asks for their bits.
std::vector<TBitmapInfo>& Bitmaps()
{
    // Entries are only ever appended, so a handle's position stays fixed for the whole run.
    static std::vector<TBitmapInfo> bitmaps;
    return bitmaps;
}

// Handles are positions counted from 1, which leaves 0 free to mean "none". For example, the third
// call returns 3 and its description sits at Bitmaps()[2].
HBITMAP AddBitmap(int width, int height, int bitCount)
{
    Bitmaps().push_back(TBitmapInfo { width, height, bitCount });
    return static_cast<HBITMAP>(Bitmaps().size());
}

// One entry per pointer handle. EntryFor creates it, and nothing replaces it afterwards.
std::map<HPOINTER, TPointerEntry>& PointerEntries()
{
    static std::map<HPOINTER, TPointerEntry> entries;
    return entries;
}

// Keyed by system number, so each stock picture is drawn and registered only once.
std::map<std::int32_t, HPOINTER>& SystemPointers()
{
    static std::map<std::int32_t, HPOINTER> pointers;
    return pointers;
}

// The transparent fill matters: BlackAndWhite and the drawn shapes rely on alpha 0 everywhere
// outside the shape.
QImage NewPicture()
{
    QImage image(PictureSize, PictureSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Outlines in black over a white fill, as the window system's mouse pointers are.
void DrawOutlined(QPainter& painter, const QPolygon& shape)
{
    // Without antialiasing, a 1-pixel pen gives pure black edges, so the result can still pass
    // BlackAndWhite.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawPolygon(shape);
}

// A double-headed arrow from (X1, Y1) to (X2, Y2) in picture coordinates.
QPolygon DoubleArrow(QPointF a, QPointF b)
{
    // Points are laid out along the unit direction d and its normal n, and p(along, across) maps
    // those arrow coordinates to pixels. Each head is 6 deep and 12 wide, and the shaft is 4 wide.
    // For example, from (2,16) to (30,16): d=(1,0), n=(0,1), len=28, so p(6,-6) is (8,10) and
    // p(len,0) is (30,16).
    QLineF axis(a, b);
    QLineF unit = axis.unitVector();
    QPointF d(unit.dx(), unit.dy());
    QPointF n(-d.y(), d.x());
    auto p = [&](double along, double across) { return (a + d * along + n * across).toPoint(); };
    double len = axis.length();
    QPolygon shape;
    shape << p(0, 0) << p(6, -6) << p(6, -2) << p(len - 6, -2) << p(len - 6, -6) << p(len, 0) << p(len - 6, 6)
          << p(len - 6, 2) << p(6, 2) << p(6, 6);
    return shape;
}

// The tip is at (1,1), which is the hotspot MakeSystemPicture gives this arrow.
QImage DrawArrow()
{
    QImage image = NewPicture();
    QPainter painter(&image);
    QPolygon shape;
    shape << QPoint(1, 1) << QPoint(1, 22) << QPoint(6, 17) << QPoint(10, 26) << QPoint(13, 25) << QPoint(9, 16)
          << QPoint(16, 16);
    DrawOutlined(painter, shape);
    return image;
}

// The white bars are painted first and the black strokes over them, giving a black I-beam with a
// white border. The stem is at x 16 to match the hotspot (16,16).
QImage DrawText()
{
    QImage image = NewPicture();
    QPainter painter(&image);
    painter.fillRect(QRect(12, 5, 9, 3), Qt::white);
    painter.fillRect(QRect(12, 24, 9, 3), Qt::white);
    painter.fillRect(QRect(15, 7, 3, 18), Qt::white);
    painter.fillRect(QRect(13, 6, 7, 1), Qt::black);
    painter.fillRect(QRect(13, 25, 7, 1), Qt::black);
    painter.fillRect(QRect(16, 6, 1, 20), Qt::black);
    return image;
}

QImage DrawWait()
{
    QImage image = NewPicture();
    QPainter painter(&image);
    QPolygon glass;
    glass << QPoint(8, 3) << QPoint(24, 3) << QPoint(24, 6) << QPoint(17, 15) << QPoint(17, 17) << QPoint(24, 26)
          << QPoint(24, 29) << QPoint(8, 29) << QPoint(8, 26) << QPoint(15, 17) << QPoint(15, 15) << QPoint(8, 6);
    // Drawing the glass leaves the pen black, and the sand below keeps that pen.
    DrawOutlined(painter, glass);
    QPolygon sand;
    sand << QPoint(11, 27) << QPoint(21, 27) << QPoint(16, 20);
    painter.setBrush(Qt::black);
    painter.drawPolygon(sand);
    return image;
}

// Each pair gives one arrow's two ends. Later arrows are drawn over earlier ones.
QImage DrawDoubleArrows(std::initializer_list<std::pair<QPointF, QPointF>> arrows)
{
    QImage image = NewPicture();
    QPainter painter(&image);
    for (const auto& arrow : arrows)
        DrawOutlined(painter, DoubleArrow(arrow.first, arrow.second));
    return image;
}

QImage DrawMove()
{
    // These are the same two arrows as SPTR_SIZE. The square drawn below covers the point where
    // they cross.
    QImage image = DrawDoubleArrows({ { { 2, 16 }, { 30, 16 } }, { { 16, 2 }, { 16, 30 } } });
    QPainter painter(&image);
    painter.fillRect(QRect(14, 14, 5, 5), Qt::white);
    painter.setPen(Qt::black);
    painter.drawRect(QRect(13, 13, 6, 6));
    return image;
}

// A window with a title bar: the program pictures.
QImage DrawWindowPicture(QColor title, QColor body)
{
    QImage image = NewPicture();
    QPainter painter(&image);
    // The title strip is painted over the top 6 rows of the body.
    painter.fillRect(QRect(2, 4, 28, 24), body);
    painter.fillRect(QRect(2, 4, 28, 6), title);
    painter.setPen(Qt::black);
    // With a 1-pixel pen the outline covers the rectangle's size plus one, so 27 x 23 frames the
    // 28 x 24 fill exactly.
    painter.drawRect(QRect(2, 4, 27, 23));
    painter.fillRect(QRect(4, 6, 3, 2), Qt::white);
    return image;
}

QImage DrawIllegal()
{
    QImage image = NewPicture();
    QPainter painter(&image);
    // Antialiasing leaves partly transparent edge pixels. BlackAndWhite rejects these, so this
    // pointer gets a colour bitmap.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(204, 0, 0), 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(4, 4, 24, 24));
    painter.drawLine(QPointF(8.5, 8.5), QPointF(23.5, 23.5));
    return image;
}

// Draws a page 19 wide and 24 high whose top-right corner is cut by a 6-pixel fold. The ruled
// lines start at top+10 and repeat every 3 pixels while below top+22, giving four lines.
void DrawPage(QPainter& painter, int left, int top)
{
    QPolygon page;
    page << QPoint(left, top) << QPoint(left + 13, top) << QPoint(left + 19, top + 6) << QPoint(left + 19, top + 24)
         << QPoint(left, top + 24);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawPolygon(page);
    QPolygon fold;
    fold << QPoint(left + 13, top) << QPoint(left + 13, top + 6) << QPoint(left + 19, top + 6);
    painter.setBrush(QColor(204, 204, 204));
    painter.drawPolygon(fold);
    for (int line = top + 10; line < top + 22; line += 3)
        painter.drawLine(left + 4, line, left + 15, line);
}

QImage DrawFile()
{
    QImage image = NewPicture();
    QPainter painter(&image);
    DrawPage(painter, 6, 3);
    return image;
}

QImage DrawMultipleFiles()
{
    QImage image = NewPicture();
    QPainter painter(&image);
    // Each page is shifted by (5,3) and drawn over the one before it, so the last page drawn is in
    // front.
    DrawPage(painter, 2, 1);
    DrawPage(painter, 7, 4);
    DrawPage(painter, 12, 7);
    return image;
}

QImage DrawFolder()
{
    QImage image = NewPicture();
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(204, 170, 0));
    painter.drawRect(QRect(2, 8, 27, 19));
    QPolygon tab;
    tab << QPoint(2, 8) << QPoint(4, 5) << QPoint(12, 5) << QPoint(14, 8);
    painter.drawPolygon(tab);
    painter.setBrush(QColor(255, 221, 68));
    // The lighter front panel covers the lower part of the back panel, so only the back's top
    // strip and the tab stay dark.
    painter.drawRect(QRect(2, 11, 27, 16));
    return image;
}

QImage DrawProgram()
{
    QImage image = DrawWindowPicture(QColor(0, 0, 128), QColor(192, 192, 192));
    QPainter painter(&image);
    painter.fillRect(QRect(6, 14, 20, 10), Qt::black);
    painter.fillRect(QRect(8, 16, 2, 2), QColor(0, 204, 0));
    painter.fillRect(QRect(11, 16, 6, 2), QColor(0, 204, 0));
    return image;
}

// The desktop's own message icon, or nothing when the style has none.
std::optional<QImage> StyleIcon(QStyle::StandardPixmap which)
{
    QStyle* style = QApplication::style();
    if (!style)
        return std::nullopt;
    // A metric of 0 or less falls back to the drawn pictures' size.
    int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
    if (size <= 0)
        size = PictureSize;
    // The device pixel ratio is fixed at 1.0, so the image is exactly size x size pixels.
    QPixmap pixmap = style->standardIcon(which).pixmap(QSize(size, size), 1.0);
    if (pixmap.isNull())
        return std::nullopt;
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage MessageIcon(QStyle::StandardPixmap which, QColor fallback, const char* mark)
{
    // The style's icon, at the style's size, wins; the drawn circle is used only when the style
    // gives none.
    if (std::optional<QImage> icon = StyleIcon(which))
        return *icon;
    QImage image = NewPicture();
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(fallback);
    painter.drawEllipse(QRect(2, 2, 27, 27));
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRect(2, 2, 28, 28), Qt::AlignCenter, QString::fromLatin1(mark));
    return image;
}

TDecodedImage ToDecoded(const QImage& source, int hotspotX, int hotspotY)
{
    // Converting first guarantees that every scan line holds one 32-bit ARGB value per pixel.
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    TDecodedImage decoded;
    decoded.Width = image.width();
    decoded.Height = image.height();
    decoded.HotspotX = hotspotX;
    decoded.HotspotY = hotspotY;
    decoded.Pixels.reserve(static_cast<std::size_t>(decoded.Width) * static_cast<std::size_t>(decoded.Height));
    for (int row = 0; row < image.height(); ++row) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(row));
        // Exactly Width values are copied per row, top row first, so Pixels ends up with Width x
        // Height values.
        decoded.Pixels.insert(decoded.Pixels.end(), line, line + image.width());
    }
    return decoded;
}

// IsPointer separates mouse pointers from icons. Only pointers are checked for a mask-only form,
// and only they report fPointer 1.
struct TSystemPicture {
    QImage Image;
    bool IsPointer = false;
    // The hotspot from the top-left corner, as the pictures are drawn.
    QPoint Hotspot;
};

std::optional<TSystemPicture> MakeSystemPicture(std::int32_t id)
{
    // Any number without a case gives nullopt, which WinQuerySysPointer answers as 0. Icons use
    // the hotspot (0,0).
    switch (id) {
    case SPTR_ARROW:
        return TSystemPicture { DrawArrow(), true, { 1, 1 } };
    case SPTR_TEXT:
        return TSystemPicture { DrawText(), true, { 16, 16 } };
    case SPTR_WAIT:
        return TSystemPicture { DrawWait(), true, { 16, 16 } };
    case SPTR_SIZE:
        return TSystemPicture { DrawDoubleArrows({ { { 2, 16 }, { 30, 16 } }, { { 16, 2 }, { 16, 30 } } }), true, { 16, 16 } };
    case SPTR_MOVE:
        return TSystemPicture { DrawMove(), true, { 16, 16 } };
    case SPTR_SIZENWSE:
        return TSystemPicture { DrawDoubleArrows({ { { 4, 4 }, { 28, 28 } } }), true, { 16, 16 } };
    case SPTR_SIZENESW:
        return TSystemPicture { DrawDoubleArrows({ { { 28, 4 }, { 4, 28 } } }), true, { 16, 16 } };
    case SPTR_SIZEWE:
        return TSystemPicture { DrawDoubleArrows({ { { 2, 16 }, { 30, 16 } } }), true, { 16, 16 } };
    case SPTR_SIZENS:
        return TSystemPicture { DrawDoubleArrows({ { { 16, 2 }, { 16, 30 } } }), true, { 16, 16 } };
    case SPTR_APPICON:
        return TSystemPicture { DrawWindowPicture(QColor(0, 0, 170), Qt::white), false, { 0, 0 } };
    case SPTR_ICONINFORMATION:
        return TSystemPicture { MessageIcon(QStyle::SP_MessageBoxInformation, QColor(0, 0, 204), "i"), false, {} };
    case SPTR_ICONQUESTION:
        return TSystemPicture { MessageIcon(QStyle::SP_MessageBoxQuestion, QColor(0, 0, 204), "?"), false, {} };
    case SPTR_ICONERROR:
        return TSystemPicture { MessageIcon(QStyle::SP_MessageBoxCritical, QColor(204, 0, 0), "!"), false, {} };
    case SPTR_ICONWARNING:
        return TSystemPicture { MessageIcon(QStyle::SP_MessageBoxWarning, QColor(204, 170, 0), "!"), false, {} };
    case SPTR_ILLEGAL:
        return TSystemPicture { DrawIllegal(), true, { 16, 16 } };
    case SPTR_FILE:
        return TSystemPicture { DrawFile(), false, {} };
    case SPTR_FOLDER:
        return TSystemPicture { DrawFolder(), false, {} };
    case SPTR_MULTFILE:
        return TSystemPicture { DrawMultipleFiles(), false, {} };
    case SPTR_PROGRAM:
        return TSystemPicture { DrawProgram(), false, {} };
    default:
        return std::nullopt;
    }
}

// Black, white and transparent only, so a picture fits a mask of AND and XOR bits.
bool BlackAndWhite(const QImage& image)
{
    // Fully transparent pixels are skipped. A single pixel that is partly transparent, or that has
    // any colour other than pure black or white, fails the check (for example, an antialiased edge
    // with alpha 128).
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb pixel = image.pixel(x, y);
            int alpha = qAlpha(pixel);
            if (alpha == 0)
                continue;
            // The mask removes alpha and leaves only the colour for the check.
            QRgb rgb = pixel & 0xFFFFFFu;
            if (alpha != 255 || (rgb != 0 && rgb != 0xFFFFFFu))
                return false;
        }
    return true;
}

TPointerEntry& EntryFor(HPOINTER pointer, const TDecodedImage& image, bool blackAndWhite)
{
    // An existing entry is returned unchanged, so the image and the black-and-white flag count
    // only on the first call for a handle.
    auto found = PointerEntries().find(pointer);
    if (found != PointerEntries().end())
        return found->second;
    TPointerEntry entry;
    // The mask is described twice as high as the picture, at 1 bit, to hold the AND and XOR
    // halves.
    entry.Mask = AddBitmap(image.Width, image.Height * 2, 1);
    if (!blackAndWhite)
        entry.Color = AddBitmap(image.Width, image.Height, 32);
    // References into a std::map stay valid when later entries are inserted, so callers can keep
    // this one.
    return PointerEntries()[pointer] = entry;
}

// Draws a picture on whatever the canvas draws on, through its clip.
void DrawOnCanvas(TCanvas& canvas, const QPoint& topLeft, const QImage& image)
{
    TCanvasPrivate& p = canvas.Private();
    QRect bounds(topLeft, image.size());
    // The canvas's clip is applied on every path, whether painting inside a paint pass or
    // directly.
    auto draw = [&](QPainter& painter) {
        if (p.HasClip)
            painter.setClipRegion(p.Clip);
        painter.drawImage(topLeft, image);
    };
    if (p.Painter) {
        // Save and restore keep the clip and any state set here from leaking into the caller's
        // painter.
        p.Painter->save();
        draw(*p.Painter);
        p.Painter->restore();
        return;
    }
    // Outside a paint pass, the hooks run around a direct draw, and AfterDirect gets the changed
    // rectangle.
    if (!p.InPaint && p.BeforeDirect)
        p.BeforeDirect();
    if (!p.Image || p.Image->isNull())
        return;
    {
        // The painter must be destroyed, finishing its work on the image, before AfterDirect sees
        // the result.
        QPainter painter(p.Image);
        draw(painter);
    }
    if (!p.InPaint && p.AfterDirect)
        p.AfterDirect(bounds);
}

} // namespace

HPOINTER WinQuerySysPointer(HWND, std::int32_t id, bool)
{
    // Once a number has a handle, every later query answers that same handle; desktop and copy are
    // not used.
    auto known = SystemPointers().find(id);
    if (known != SystemPointers().end())
        return known->second;
    std::optional<TSystemPicture> picture = MakeSystemPicture(id);
    if (!picture)
        return 0;
    int height = picture->Image.height();
    // The hotspot is turned bottom-up using the picture's real height. For example, the arrow's
    // (1,1) in a 32-high picture becomes Y 30.
    TDecodedImage image = ToDecoded(picture->Image, picture->Hotspot.x(), height - 1 - picture->Hotspot.y());
    HPOINTER handle = CreatePointerHandle(image);
    // Icons are never checked, so they always get a colour bitmap.
    TPointerEntry& entry = EntryFor(handle, image, picture->IsPointer && BlackAndWhite(picture->Image));
    // EntryFor does not set the flag, so it is set here, after the entry exists.
    entry.IsPointer = picture->IsPointer;
    SystemPointers()[id] = handle;
    return handle;
}

bool WinQueryPointerInfo(HPOINTER pointer, POINTERINFO* info)
{
    TDecodedImage image;
    if (!info || !QueryPointerHandle(pointer, image))
        return false;
    // A pointer loaded from a resource is described on first request, in colour.
    const TPointerEntry& entry = EntryFor(pointer, image, false);
    info->fPointer = entry.IsPointer ? 1 : 0;
    info->xHotspot = image.HotspotX;
    info->yHotspot = image.HotspotY;
    info->hbmPointer = entry.Mask;
    info->hbmColor = entry.Color;
    info->hbmMiniPointer = 0;
    info->hbmMiniColor = 0;
    return true;
}

bool GpiQueryBitmapParameters(HBITMAP bitmap, BITMAPINFOHEADER* header)
{
    // Valid handles run from 1 to the number of bitmaps, matching AddBitmap's numbering.
    if (!header || bitmap == 0 || bitmap > Bitmaps().size())
        return false;
    const TBitmapInfo& info = Bitmaps()[bitmap - 1];
    // 12 is the size of this header: one 32-bit field and four 16-bit fields. A 32 x 32 pointer's
    // mask reports cx 32, cy 64 and cBitCount 1.
    header->cbFix = 12;
    header->cx = static_cast<std::uint16_t>(info.Width);
    header->cy = static_cast<std::uint16_t>(info.Height);
    header->cPlanes = 1;
    header->cBitCount = static_cast<std::uint16_t>(info.BitCount);
    return true;
}

bool WinDrawPointer(HPS ps, int x, int y, HPOINTER pointer, std::uint32_t)
{
    TDecodedImage image;
    if (!ps || !QueryPointerHandle(pointer, image) || image.Empty())
        return false;
    // Y is the picture's bottom edge counted from the bottom. For example, with a canvas 100 high,
    // Y 10 and a picture 32 high, the top row is 58 and the bottom row is 89, which is 100-1-10.
    // The flags are not used.
    QPoint topLeft(x, ps->Height() - y - image.Height);
    DrawOnCanvas(*ps, topLeft, ToQImage(image));
    return true;
}
