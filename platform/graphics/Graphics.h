#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Components.h"
#include "platform/core/FormReader.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A colour: 0x00RRGGBB for a colour of its own, 0x80000000 + n for system colour n,
// whose value comes from the desktop's palette when it is drawn.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x800000;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x808000;
constexpr TColor clNavy = 0x000080;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x008080;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0xFF0000;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0xFFFF00;
constexpr TColor clBlue = 0x0000FF;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0x00FFFF;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clScrollbar = 0x80000000;
constexpr TColor clBackGround = 0x80000001;
constexpr TColor clActiveCaption = 0x80000002;
constexpr TColor clInactiveCaption = 0x80000003;
constexpr TColor clMenu = 0x80000004;
constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowFrame = 0x80000006;
constexpr TColor clMenuText = 0x80000007;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clCaptionText = 0x80000009;
constexpr TColor clActiveBorder = 0x8000000A;
constexpr TColor clInactiveBorder = 0x8000000B;
constexpr TColor clAppWorkSpace = 0x8000000C;
constexpr TColor clHighLight = 0x8000000D;
constexpr TColor clHighLightText = 0x8000000E;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clBtnShadow = 0x80000010;
constexpr TColor clGrayText = 0x80000011;
constexpr TColor clBtnText = 0x80000012;
constexpr TColor clInactiveCaptionText = 0x80000013;
constexpr TColor clBtnHighlight = 0x80000014;
constexpr TColor cl3DDkShadow = 0x80000015;
constexpr TColor cl3DLight = 0x80000016;
constexpr TColor clInfoText = 0x80000017;
constexpr TColor clInfo = 0x80000018;
constexpr TColor clEntryField = 0x80000019;
constexpr TColor clDlgWindow = 0x8000001A;

// The colour as 0x00RRGGBB: a system colour is looked up in the desktop's palette, an
// unknown system colour answers black.
TColor ColorToRGB(TColor color);

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle in the coordinates of the window system: origin bottom-left, y upwards.
// On a canvas Right and Top are the last pixels inside; a rectangle handed to
// InvalidateRect has exclusive Right and Top.
struct TRect {
    int Left = 0;
    int Bottom = 0;
    int Right = 0;
    int Top = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// The common part of two inclusive rectangles; False (and Result unchanged) when they
// do not meet.
bool IntersectRect(TRect& result, const TRect& a, const TRect& b);

// The rectangle moved inwards by By pixels on every side.
inline TRect Shrunk(const TRect& r, int by) { return { r.Left + by, r.Bottom + by, r.Right - by, r.Top - by }; }

struct TFontPrivate;

// A font of the screen: a face at a point size. Fonts are made and kept by SharedFont
// (Screen().GetFontFromPointSize checks the face first) and shared by every control.
class TFont : public TObject {
public:
    TFont(const BoundedString& faceName, int pointSize);
    ~TFont() override;

    const BoundedString& FaceName() const noexcept { return FFaceName; }
    int PointSize() const noexcept { return FPointSize; }
    // The height of the character box in pixels (ascent and descent).
    int Height() const noexcept { return FHeight; }
    int Ascent() const noexcept { return FAscent; }
    int Descent() const noexcept { return FHeight - FAscent; }
    int TextWidth(std::string_view text) const;

    TFontPrivate& Private() const noexcept { return *FPrivate; }

private:
    BoundedString FFaceName;
    int FPointSize;
    int FHeight = 0;
    int FAscent = 0;
    std::unique_ptr<TFontPrivate> FPrivate;
};

// The shared font of a face and point size (10 for a size of 0 or less): the same object
// for the same request (the face in any case), kept for the whole run. The face is not
// checked against the desktop's faces.
TFont* SharedFont(const BoundedString& faceName, int pointSize);
// The toolkit's default font, which a canvas and a control without a font of their own
// draw with.
TFont* DefaultFont();

// How lines and fills combine with the picture: pmCopy paints, pmNot inverts every
// pixel it touches, so the same drawing twice restores the picture.
enum TPenMode { pmCopy, pmNot };
// Whether text output fills its box with the brush colour first.
enum TBackMix { bmOpaque, bmTransparent };

class TBitmap;
struct TCanvasPrivate;

// Drawing in the window system's coordinates (origin bottom-left, y upwards; Right and
// Top of a rectangle are its last pixels). A control's canvas draws on the control's
// persistent surface: inside Paint it paints the invalid part, outside Paint (a
// tracking line) it changes the surface and the screen only.
class TCanvas : public TObject {
public:
    TCanvas();
    ~TCanvas() override;

    TColor PenColor() const noexcept { return FPenColor; }
    void SetPenColor(TColor color) noexcept { FPenColor = color; }
    TColor BrushColor() const noexcept { return FBrushColor; }
    void SetBrushColor(TColor color) noexcept { FBrushColor = color; }
    TPenMode Mode() const noexcept { return FMode; }
    void SetMode(TPenMode mode) noexcept { FMode = mode; }
    TBackMix BackMix() const noexcept { return FBackMix; }
    void SetBackMix(TBackMix mix) noexcept { FBackMix = mix; }
    // The font of text output; the screen's default font when none was set.
    TFont* Font() const;
    void SetFont(TFont* font) noexcept { FFont = font; }

    int Width() const noexcept;
    int Height() const noexcept;

    // The bounding rectangle of the clip region.
    TRect ClipRect() const;
    // Replaces the clip region by the rectangle.
    void SetClipRect(const TRect& rect);
    // Takes the rectangle out of the clip region.
    void ExcludeClipRect(const TRect& rect);
    // Removes the clip: the whole drawing area.
    void DeleteClipRegion();

    TPoint PenPos() const noexcept { return FPenPos; }
    void MoveTo(int x, int y) noexcept { FPenPos = { x, y }; }
    // A line from the pen position to (X, Y), both end points included.
    void LineTo(int x, int y);
    void Line(int x1, int y1, int x2, int y2);
    // A polygon filled in the pen colour, its boundary pixels included.
    void Polygon(const std::vector<TPoint>& points);
    void FillRect(const TRect& rect, TColor color);
    // Text in the pen colour with the lower-left corner of its box at (X, Y); with
    // bmOpaque the box is first filled with the brush colour.
    void TextOut(int x, int y, std::string_view text);
    int TextWidth(std::string_view text) const;
    int TextHeight(std::string_view text) const;
    // The bitmap with its lower-left corner at (X, Y).
    void Draw(int x, int y, const TBitmap& bitmap);
    // The W x H piece of the bitmap whose lower-left pixel is (SourceX, SourceY), with
    // its lower-left pixel at (X, Y).
    void DrawPart(int x, int y, const TBitmap& bitmap, int sourceX, int sourceY, int w, int h);
    // The bitmap where the mask is black; where it is white the picture stays.
    void DrawMasked(int x, int y, const TBitmap& bitmap, const TBitmap& mask);

    TCanvasPrivate& Private() const noexcept { return *FPrivate; }

private:
    TColor FPenColor = clWindowText;
    TColor FBrushColor = clWindow;
    TPenMode FMode = pmCopy;
    TBackMix FBackMix = bmOpaque;
    TFont* FFont = nullptr;
    TPoint FPenPos;
    std::unique_ptr<TCanvasPrivate> FPrivate;
};

struct TBitmapPrivate;

// A picture in memory, in the window system's coordinates; a new bitmap is black.
class TBitmap : public TObject {
public:
    TBitmap(int width, int height);
    ~TBitmap() override;

    int Width() const noexcept;
    int Height() const noexcept;
    // The colour at (X, Y) as 0x00RRGGBB; black outside the picture.
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor color);
    // A picture of its own with the same size and pixels.
    std::unique_ptr<TBitmap> Copy() const;
    // Draws on the bitmap.
    TCanvas& Canvas() noexcept { return *FCanvas; }

    TBitmapPrivate& Private() const noexcept { return *FPrivate; }

private:
    std::unique_ptr<TBitmapPrivate> FPrivate;
    std::unique_ptr<TCanvas> FCanvas;
};

// Pictures with optional masks, drawn by index.
class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner);
    ~TImageList() override;

    int Count() const noexcept { return static_cast<int>(FImages.size()); }
    // Keeps copies of the picture and of its mask (nullptr: no mask); answers the index.
    int Add(const TBitmap& image, const TBitmap* mask);
    void Clear();
    // Draws image Index with its lower-left corner at (X, Y), through its mask when it
    // has one. Raises EListError for an index outside 0..Count-1.
    void Draw(TCanvas& canvas, int x, int y, int index) const;
    // Temporary copies of image Index and of its mask, for a caller to change and
    // release; nullptr for an index outside 0..Count-1 (and for a missing mask).
    std::unique_ptr<TBitmap> GetBitmap(int index) const;
    std::unique_ptr<TBitmap> GetMask(int index) const;

private:
    struct TImage {
        std::unique_ptr<TBitmap> Image;
        std::unique_ptr<TBitmap> Mask;
    };
    std::vector<TImage> FImages;
};

// A bitmap as a stored window definition keeps it: an OS/2 1.x bitmap file of 24 bits
// a pixel. Raises Exception for a picture larger than the file's 16-bit sizes; empty for
// an empty picture.
std::string BitmapFileData(const TBitmap& bitmap);
// The picture of a 1.x bitmap file of any depth that layout allows; nullptr when the
// data is not one. Never reads past Length bytes.
std::unique_ptr<TBitmap> BitmapFromFileData(const void* data, std::size_t length);

// Draws Bitmap with its lower-left pixel at (X, Y). With a mask the mask is combined
// into the canvas by AND first and the picture by OR after it, so the picture's pixels
// show where the mask is black and the canvas stays where it is white; without a mask
// the picture is copied.
void DrawMaskedImage(TCanvas& canvas, int x, int y, const TBitmap& bitmap, const TBitmap* mask);

namespace published {

// A colour property of a stored window definition: a colour name (clRed, clDlgWindow ...)
// or a number.
std::uint32_t ToColor(const TDefinitionValue& value);
TDefinitionValue FromColor(std::uint32_t color);

template <class T, class G, class S>
TPublishedProperty Color(const char* name, G get, S set)
{
    TPublishedProperty p;
    p.Name = name;
    p.Set = [set](TComponent* c, const TDefinitionValue& v) { std::invoke(set, static_cast<T*>(c), ToColor(v)); };
    p.Get = [get](const TComponent* c) { return FromColor(std::invoke(get, static_cast<const T*>(c))); };
    return p;
}

// A bitmap property (Get answers a const TBitmap*, nullptr for none; Set takes one),
// kept in a block of its own name holding a bitmap file. An empty bitmap is not stored.
template <class T, class G, class S>
TPublishedProperty Bitmap(const char* name, G get, S set)
{
    TPublishedProperty p;
    p.Name = name;
    p.Kind = TPublishedProperty::pkBlock;
    p.SetBlock = [set](TComponent* c, const void* data, std::size_t length) {
        std::unique_ptr<TBitmap> bitmap = BitmapFromFileData(data, length);
        if (!bitmap)
            throw EPropertyValueError("not a bitmap file");
        std::invoke(set, static_cast<T*>(c), static_cast<const TBitmap*>(bitmap.get()));
    };
    p.GetBlock = [get](const TComponent* c, std::string& data) {
        const TBitmap* bitmap = std::invoke(get, static_cast<const T*>(c));
        if (!bitmap)
            return false;
        data = BitmapFileData(*bitmap);
        return !data.empty();
    };
    return p;
}

} // namespace published
