/*
 * Implements a cool bar, a header control whose sections paint as buttons with an image, a caption
 * and, when not flat or while hot, a frame, over a colour or a tiled bitmap. Paint walks the
 * sections through PaintHeaderSections with one running rectangle and hands each one to
 * OnDrawSection or to DrawCoolSection. DrawCoolSection picks a picture with ChooseImage, places it
 * with PlaceSection and frames it with DrawFrame. MouseMove and a 50 ms timer keep FHotSection on
 * the enabled section under the pointer, and InvalidateSection repaints the old and the new one.
 * The image indexes and disabled flags of the sections are read and written in their own resource
 * block.
 */
#include "controls/coolbar2.h"

#include "platform/core/FormReader.h"
#include "platform/core/SysUtils.h"
#include "platform/widgets/HeaderLogic.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr TColor BottomLineGrey = 0x808080;
constexpr TColor DisabledText = 0x808080;
// Three 4-byte little-endian indexes (image, hot, disabled) and one flag byte.
constexpr std::size_t CoolRecordSize = 13;

// Rectangles are inclusive and Bottom is the lower row, so Left == Right is one column wide and
// still not empty.
bool IsEmpty(const TRect& r) { return r.Left > r.Right || r.Bottom > r.Top; }

// The remainder of a division that truncates, raised into 0..Divisor-1.
int Wrapped(int value, int divisor)
{
    int rest = value % divisor;
    // For example, Wrapped(-3, 10) gives -3 % 10 = -3, raised to 7. This keeps the tile offsets in
    // range left of or below the origin.
    return rest < 0 ? rest + divisor : rest;
}

// Dots the disabled look into an image: every pixel with x + y even turns black in the
// picture and in its mask alike, over the mask's size.
void DotImage(TBitmap& bitmap, TBitmap& mask)
{
    // The loops run over the mask's size, so the bitmap must be at least that large.
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x)
            if ((x + y) % 2 == 0) {
                mask.SetPixels(x, y, clBlack);
                bitmap.SetPixels(x, y, clBlack);
            }
}

} // namespace

// ---------------------------------------------------------------------------------
// TCoolSection2

TCoolSection2::TCoolSection2(TCollection* collection)
    : THeaderSection(collection)
{
    SetAllowSize(false);
    // The section has joined its collection already, so these two repaint the bar.
    SetWidth(60);
    // Alignment 2 is PlaceSection's stacked layout, with the image above the caption.
    SetAlignment(2);
}

template <class T>
void TCoolSection2::Store(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    Changed(false);
}

void TCoolSection2::SetImage(std::int32_t image) { Store(FImage, image); }
void TCoolSection2::SetHotImage(std::int32_t image) { Store(FHotImage, image); }
void TCoolSection2::SetDisabledImage(std::int32_t image) { Store(FDisabledImage, image); }
void TCoolSection2::SetDisabled(bool disabled) { Store(FDisabled, disabled); }

void TCoolSection2::Assign(const TPersistent* source)
{
    THeaderSection::Assign(source);
    auto* other = dynamic_cast<const TCoolSection2*>(source);
    // A source that is not a cool section has had only its header settings copied. Assigning a
    // section to itself copies nothing more.
    if (!other || other == this)
        return;
    FImage = other->FImage;
    FHotImage = other->FHotImage;
    FDisabledImage = other->FDisabledImage;
    FDisabled = other->FDisabled;
}

// ---------------------------------------------------------------------------------
// TCoolSections2

TCoolSections2::TCoolSections2(TComponent* owner)
    : THeaderSections(owner)
{
}

void TCoolSections2::SetupDefaults()
{
    THeaderSections::SetupDefaults();
    SetName("CoolSections");
    SetItemClass(ItemClassOf<TCoolSection2>());
}

TCoolSection2* TCoolSections2::Items(int index) const
{
    auto* section = dynamic_cast<TCoolSection2*>(THeaderSections::Items(index));
    // An item of another class raises here, not only an index out of range.
    if (!section)
        throw Exception("Invalid class typecast");
    return section;
}

// ---------------------------------------------------------------------------------
// TCoolBar2

TCoolBar2::TCoolBar2(TComponent* owner)
    : THeaderControl(owner)
{
}

TCoolBar2::~TCoolBar2() = default;

void TCoolBar2::SetupDefaults()
{
    THeaderControl::SetupDefaults();
    FBackgroundBitmap.reset();
    FFlat = true;
    // The bar owns the timer. It runs only between MouseMove and the moment the pointer is found
    // off the bar.
    FHotTrackTimer = Create<TTimer>(this);
    FHotTrackTimer->IncludeState(csDetail);
    FHotTrackTimer->SetInterval(50);
    FHotTrackTimer->OnTimer = [this](TObject* sender) { HotTrackTimerTick(sender); };
    SetName("CoolBar");
    // The sections create TCoolSection2 items, which the static casts in Sections,
    // EnabledSectionAt and SectionTakesPress rely on.
    SetSectionsClass(SectionsClassOf<TCoolSections2>());
    FHotColor = clBlue;
}

void TCoolBar2::SetBackgroundBitmap(const TBitmap* bitmap)
{
    // Passing the bar's own copy back is a no-op. Any other bitmap is copied, so the caller keeps
    // its own.
    if (bitmap && bitmap == FBackgroundBitmap.get())
        return;
    FBackgroundBitmap = bitmap ? bitmap->Copy() : nullptr;
    Invalidate();
}

void TCoolBar2::SetBackgroundOffset(std::int32_t offset)
{
    if (offset == FBackgroundOffset)
        return;
    FBackgroundOffset = offset;
    Invalidate();
}

void TCoolBar2::SetImages(TImageList* images)
{
    if (images == FImages)
        return;
    if (FImages)
        FImages->Notification(this, opRemove);
    FImages = images;
    // Taken here while the list is whole, for Notification to compare against later.
    FImagesComponent = images;
    // The list then calls Notification with opRemove when it goes, and the bar drops both
    // pointers.
    if (FImages)
        FImages->FreeNotification(this);
    Invalidate();
}

void TCoolBar2::SetFlat(bool flat)
{
    if (flat == FFlat)
        return;
    FFlat = flat;
    Invalidate();
}

void TCoolBar2::SetShowText(bool showText)
{
    if (showText == FShowText)
        return;
    FShowText = showText;
    Invalidate();
}

void TCoolBar2::SetShowImages(bool showImages)
{
    if (showImages == FShowImages)
        return;
    FShowImages = showImages;
    Invalidate();
}

void TCoolBar2::Notification(TComponent* component, TOperation operation)
{
    THeaderControl::Notification(component, operation);
    if (operation == opRemove && component && component == FImagesComponent) {
        FImages = nullptr;
        FImagesComponent = nullptr;
    }
}

void TCoolBar2::ForgetSection(THeaderSection* section)
{
    // The removal repaints the whole bar, so the hot look needs no repaint of its own.
    if (FHotSection == section)
        FHotSection = nullptr;
    THeaderControl::ForgetSection(section);
}

// ---------------------------------------------------------------------------------
// Painting

void TCoolBar2::Paint(const TRect& updateRect)
{
    TCanvas& canvas = Canvas();
    // The bar's font is set before the sections draw, so DrawCoolSection measures captions in it.
    canvas.SetFont(Font());
    canvas.SetClipRect(updateRect);
    canvas.SetPenColor(BottomLineGrey);
    // Row 0, the bottom row, gets the grey line.
    canvas.Line(0, 0, Width() - 1, 0);
    canvas.SetPenColor(PenColor());
    // Sections never cover the bottom row.
    TRect r { 0, 1, Width() - 1, Height() - 1 };
    // A section running past the bar's right edge is cut at Width() - 1.
    auto place = [&](TCoolSection2* section, int) { r.Right = std::min(r.Left + section->Width(), Width() - 1); };
    auto paint = [&](TCoolSection2* section, bool ownerDrawn) {
        bool pressed = section == PressedSection();
        bool hot = section == FHotSection;
        bool enabled = !section->Disabled();
        if (ownerDrawn)
            return FireEvent(this, OnDrawSection, this, section, r, pressed, hot, enabled);
        DrawCoolSection(section, r, pressed, hot, enabled);
        return true;
    };
    auto next = [&](TCoolSection2* section) {
        // The gap spans columns Right + 1 to Right + Spacing(). For example, a section at 0 with
        // width 60 ends at 60. With Spacing() 4 the gap is 61..64 and the next section starts at 0
        // + 60 + 4 + 1 = 65. With Spacing() 0 the gap is empty.
        TRect gap { r.Right + 1, r.Bottom, r.Right + Spacing(), r.Top };
        TRect visible;
        if (!IsEmpty(gap) && IntersectRect(visible, gap, updateRect)) {
            canvas.SetClipRect(visible);
            FillBackground(visible, 0, 0);
        }
        // This stride must match InvalidateSection's, or a repaint would miss the section it is
        // meant for.
        r.Left += section->Width() + Spacing() + 1;
        return true;
    };
    if (!PaintHeaderSections(canvas, *Sections(), updateRect, r, OnDrawSection, place, paint, next))
        return;
    // r.Left now lies past the last section; widening r to the bar's edge covers the strip that no
    // section fills.
    r.Right = Width() - 1;
    TRect rest;
    if (!IsEmpty(r) && IntersectRect(rest, r, updateRect)) {
        canvas.SetClipRect(rest);
        FillBackground(rest, 0, 0);
    }
    canvas.DeleteClipRegion();
}

void TCoolBar2::DrawCoolSection(TCoolSection2* section, const TRect& rect, bool pressed, bool hot, bool enabled)
{
    TCanvas& canvas = Canvas();
    BoundedString text = section->Text();
    TCaption caption;
    if (FShowText && text.Length() > 0)
        caption = { true, canvas.TextWidth(text.View()), canvas.TextHeight(text.View()) };
    TSectionImage image = ChooseImage(*section, hot, enabled);
    TSectionPlaces places = PlaceSection(rect, section->Alignment(), caption, image.Bitmap.get(), pressed);

    // A flat bar frames only its hot enabled section; a bar that is not flat frames every section.
    bool framed = !FFlat || (hot && enabled);
    // The fill stops inside the one-pixel outline and the bevel, which DrawFrame paints
    // afterwards.
    TRect fill = framed ? Shrunk(rect, BevelWidth() + 1) : rect;
    if (pressed)
        FillBackground(fill, 1, -1);
    else
        FillBackground(fill, 0, 0);
    if (image.Bitmap) {
        canvas.SetPenColor(clBlack);
        DrawMaskedImage(canvas, places.ImageX, places.ImageY, *image.Bitmap, image.Mask.get());
        // Frees the image copies as soon as they are drawn.
        image = {};
    }
    if (caption.Shown) {
        canvas.SetBackMix(bmTransparent);
        // The grey of a disabled section wins over the hot colour.
        canvas.SetPenColor(!enabled ? DisabledText : hot ? FHotColor : PenColor());
        canvas.TextOut(places.CaptionX, places.CaptionY, text.View());
        canvas.SetBackMix(bmOpaque);
    }
    if (framed)
        DrawFrame(rect, pressed);
}

TCoolBar2::TSectionImage TCoolBar2::ChooseImage(const TCoolSection2& section, bool hot, bool enabled) const
{
    TSectionImage image;
    // An empty list, or images turned off, gives no picture at all.
    if (!FImages || !FShowImages || FImages->Count() == 0)
        return image;
    auto usable = [this](std::int32_t index) { return index >= 0 && index < FImages->Count(); };
    auto take = [&](std::int32_t index) {
        image.Bitmap = FImages->GetBitmap(index);
        image.Mask = FImages->GetMask(index);
    };
    auto dropEmpty = [&] {
        if (image.Bitmap && (image.Bitmap->Width() == 0 || image.Bitmap->Height() == 0))
            image.Bitmap.reset();
        if (image.Mask && (image.Mask->Width() == 0 || image.Mask->Height() == 0))
            image.Mask.reset();
    };
    // A disabled section with its own index takes that image undotted. A negative index falls to
    // the next branch, which dots the normal image.
    if (!enabled && section.DisabledImage() >= 0) {
        if (usable(section.DisabledImage()))
            take(section.DisabledImage());
    } else if (!enabled) {
        if (usable(section.Image())) {
            take(section.Image());
            // Without a mask the normal image is shown undotted.
            if (image.Mask)
                DotImage(*image.Bitmap, *image.Mask);
        }
    } else if (hot && usable(section.HotImage())) {
        take(section.HotImage());
    }
    // A zero-sized picture counts as no picture, which lets the fallback below replace it.
    dropEmpty();
    // A disabled index beyond the list, or no hot image, falls back to the normal one.
    if (!image.Bitmap && usable(section.Image())) {
        take(section.Image());
        dropEmpty();
    }
    return image;
}

TCoolBar2::TSectionPlaces TCoolBar2::PlaceSection(
    const TRect& rect, std::int32_t alignment, const TCaption& caption, const TBitmap* bitmap, bool pressed)
{
    int bitmapWidth = bitmap ? bitmap->Width() : 0;
    int w = caption.Width;
    int h = caption.Height;
    // The gap of 3 between image and caption is counted only when a caption is shown.
    if (bitmap) {
        if (alignment == 2)
            h += bitmap->Height() + (caption.Shown ? 3 : 0);
        else
            w += bitmapWidth + (caption.Shown ? 3 : 0);
    }
    int rw = rect.Right - rect.Left;
    int x;
    switch (alignment) {
    case 0:
        // For example, with rect 0..100, a caption 40 wide and an image 16 wide, w = 40 + 16 + 3 =
        // 59. Then x = (100 - 59) / 2 = 20 and the image goes to 20 + 40 + 2 = 62.
        x = rect.Left + (rw - w) / 2;
        break;
    case 1:
        // Same numbers: x = 20 + 16 = 36, and the image goes left of the caption at 36 - 3 - 16 =
        // 17.
        x = rect.Left + (rw - w) / 2 + bitmapWidth;
        break;
    default:
        // The stacked layout centres the caption alone; the image is centred on its own below.
        x = rect.Left + (rw - caption.Width) / 2;
        break;
    }
    // Neither the block nor its vertical start comes closer than 3 pixels to the left or bottom
    // edge.
    x = std::max(x, rect.Left + 3);
    int y = std::max(rect.Bottom + ((rect.Top - rect.Bottom) - h) / 2, rect.Bottom + 3);

    TSectionPlaces places;
    places.CaptionX = pressed ? x + 1 : x;
    places.CaptionY = pressed ? y - 1 : y;
    places.ImageY = y;
    switch (alignment) {
    case 0:
        places.ImageX = x + caption.Width + 2;
        break;
    case 1:
        places.ImageX = x - 3 - bitmapWidth;
        break;
    default:
        places.ImageX = std::max(rect.Left + (rw - bitmapWidth) / 2, rect.Left + 3);
        // Only the stacked layout moves the image with the press.
        if (pressed) {
            places.ImageX += 1;
            places.ImageY -= 1;
        }
        if (caption.Shown)
            places.ImageY += 3;
        // The image sits above the caption, 3 pixels higher when a caption is shown.
        places.ImageY += caption.Height;
        break;
    }
    return places;
}

void TCoolBar2::DrawFrame(const TRect& rect, bool pressed)
{
    TCanvas& canvas = Canvas();
    canvas.SetPenColor(clBlack);
    canvas.Line(rect.Left, rect.Top, rect.Right, rect.Top);
    canvas.Line(rect.Left, rect.Bottom, rect.Right, rect.Bottom);
    canvas.Line(rect.Left, rect.Bottom, rect.Left, rect.Top);
    canvas.Line(rect.Right, rect.Bottom, rect.Right, rect.Top);
    // The bevel lies inside the black outline.
    DrawBevel(canvas, Shrunk(rect, 1), BevelWidth(), pressed);
    canvas.SetPenColor(PenColor());
}

void TCoolBar2::FillBackground(const TRect& rect, std::int32_t dx, std::int32_t dy)
{
    TCanvas& canvas = Canvas();
    // A missing or zero-sized bitmap falls back to the plain colour.
    if (!FBackgroundBitmap || FBackgroundBitmap->Width() == 0 || FBackgroundBitmap->Height() == 0) {
        canvas.FillRect(rect, Color());
        return;
    }
    const TBitmap& tile = *FBackgroundBitmap;
    int bw = tile.Width();
    int bh = tile.Height();
    // The pattern is anchored at the bar's origin, not at the rectangle, so sections,
    // gaps and the rest join into one.
    for (int y = rect.Bottom; y <= rect.Top;) {
        // Each step draws up to the next tile edge. For example, with bw 16 and a rect from x = 20
        // to 40 and dx 0: first sx 4, w 12; then sx 0, w 9; then x 41 ends the row.
        int sy = Wrapped(y - dy, bh);
        int h = std::min(bh - sy, rect.Top - y + 1);
        for (int x = rect.Left; x <= rect.Right;) {
            int sx = Wrapped(x - dx, bw);
            int w = std::min(bw - sx, rect.Right - x + 1);
            canvas.DrawPart(x, y, tile, sx, sy, w, h);
            x += w;
        }
        y += h;
    }
}

void TCoolBar2::InvalidateSection(THeaderSection* section)
{
    std::int32_t left = 0;
    TCoolSections2* sections = Sections();
    for (int i = 0; i < sections->Count(); ++i) {
        THeaderSection* other = sections->Items(i);
        if (other == section)
            break;
        // The same stride as Paint's next step: width plus Spacing() plus one.
        left += other->Width() + Spacing() + 1;
    }
    // Exclusive right and top: columns Left..Left + Width, rows 0..Height - 2.
    TRect r { left, 0, left + section->Width() + 1, Height() - 1 };
    // A bar that is not flat keeps its frames, so only the inside is redrawn.
    if (!FFlat)
        r = Shrunk(r, 2 * BevelWidth());
    InvalidateRect(r);
    // Repaints at once rather than waiting for the next paint cycle.
    Update();
}

// ---------------------------------------------------------------------------------
// Hot tracking and the mouse

TCoolSection2* TCoolBar2::EnabledSectionAt(int x, int y)
{
    auto* section = static_cast<TCoolSection2*>(GetSectionAt(x, y));
    return section && !section->Disabled() ? section : nullptr;
}

bool TCoolBar2::MouseMove(TShiftState shift, int x, int y)
{
    // Each move stops the timer, so it fires only 50 ms after the last move.
    FHotTrackTimer->Stop();
    TCoolSection2* old = FHotSection;
    FHotSection = EnabledSectionAt(x, y);
    bool changed = FHotSection != old;
    if (changed)
        SetHint(FHotSection ? FHotSection->Hint() : BoundedString());
    // A handler of the move (OnMouseMove) may remove either section, or the bar;
    // ForgetSection clears the hot one.
    TGuardPtr<TCoolSection2> leaving(old);
    if (!THeaderControl::MouseMove(shift, x, y))
        return false;
    // Only a change of hot section repaints, once for the old one and once for the new one.
    if (changed) {
        if (TCoolSection2* former = leaving.Get())
            InvalidateSection(former);
        if (FHotSection)
            InvalidateSection(FHotSection);
    }
    if (FFlat)
        FHotTrackTimer->Start();
    return true;
}

void TCoolBar2::HotTrackTimerTick(TObject*)
{
    FHotTrackTimer->Stop();
    // While the pointer is still over the bar, the check runs again on the next tick. Once it has
    // left, the hot section is cleared and repainted.
    if (Screen().ControlAtPos(Screen().CursorPos()) == this) {
        FHotTrackTimer->Start();
        return;
    }
    TCoolSection2* old = FHotSection;
    FHotSection = nullptr;
    if (old)
        InvalidateSection(old);
}

bool TCoolBar2::SectionTakesPress(THeaderSection* section)
{
    return THeaderControl::SectionTakesPress(section) && !static_cast<TCoolSection2*>(section)->Disabled();
}

bool TCoolBar2::MouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    // Not even the general double-click handling runs where no section takes the press.
    if (button == mbLeft && !SectionTakesPress(GetSectionAt(x, y)))
        return true;
    return THeaderControl::MouseDblClick(button, shift, x, y);
}

// ---------------------------------------------------------------------------------
// The "rnCoolHeaders" block

void TCoolBar2::ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length)
{
    if (name != CoolHeaderBlockName) {
        THeaderControl::ReadPropertyResource(name, data, length);
        return;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // A block shorter than the count field is ignored.
    if (!bytes || length < 4)
        return;
    auto count = static_cast<std::uint32_t>(GetLittleInt32(bytes));
    // A block cut short applies its complete records and nothing past its end.
    std::size_t complete = (length - 4) / CoolRecordSize;
    // For example, a block of 30 bytes holds (30 - 4) / 13 = 2 complete records. A count of 5 then
    // applies 2, and a negative count read as unsigned is capped the same way.
    std::size_t records = std::min<std::size_t>(count, complete);
    TCoolSections2* sections = Sections();
    for (std::size_t i = 0; i < records; ++i) {
        const std::uint8_t* record = bytes + 4 + CoolRecordSize * i;
        // More records than sections raise the list-index error here; the records
        // before stay applied.
        TCoolSection2* section = sections->Items(static_cast<int>(i));
        // Each setter repaints its section only when the value changes.
        section->SetImage(GetLittleInt32(record));
        section->SetHotImage(GetLittleInt32(record + 4));
        section->SetDisabledImage(GetLittleInt32(record + 8));
        section->SetDisabled(record[12] != 0);
    }
}

bool TCoolBar2::WritePropertyResources(TResourceWriter& writer)
{
    bool result = THeaderControl::WritePropertyResources(writer);
    // A failure of the header's own blocks stops here, and the cool block is not written.
    if (!result)
        return false;
    // A bar without sections writes no cool block, and reading then leaves the sections' defaults.
    if (!HasSections() || Sections()->Count() == 0)
        return result;
    TCoolSections2* sections = Sections();
    std::string block;
    // The layout matches ReadPropertyResource: the count, then one 13-byte record for each section
    // in order.
    PutLittleInt32(block, sections->Count());
    for (int i = 0; i < sections->Count(); ++i) {
        TCoolSection2* section = sections->Items(i);
        PutLittleInt32(block, section->Image());
        PutLittleInt32(block, section->HotImage());
        PutLittleInt32(block, section->DisabledImage());
        block.push_back(section->Disabled() ? 1 : 0);
    }
    return writer.WriteResource(CoolHeaderBlockName, block.data(), block.size());
}

void CoolBar2Initialization()
{
    using namespace published;
    RegisterClasses<TCoolBar2>();
    // The stored properties of a definition: the header's table is the base.
    RegisterHeaderControlPublished();
    // The sections are stored in the "rnHeaders" and "rnCoolHeaders" blocks.
    RegisterPublished<TCoolBar2, THeaderControl>({
        Bitmap<TCoolBar2>("BackgroundBitmap", &TCoolBar2::BackgroundBitmap, &TCoolBar2::SetBackgroundBitmap),
        Integer<TCoolBar2>("BackgroundOffset", &TCoolBar2::BackgroundOffset, &TCoolBar2::SetBackgroundOffset),
        Reference<TCoolBar2, TImageList>("Images", &TCoolBar2::Images, &TCoolBar2::SetImages),
        Boolean<TCoolBar2>("Flat", &TCoolBar2::Flat, &TCoolBar2::SetFlat),
        Color<TCoolBar2>("HotColor", &TCoolBar2::HotColor, &TCoolBar2::SetHotColor),
        Boolean<TCoolBar2>("ShowText", &TCoolBar2::ShowText, &TCoolBar2::SetShowText),
        Boolean<TCoolBar2>("ShowImages", &TCoolBar2::ShowImages, &TCoolBar2::SetShowImages),
        Event("OnDrawSection", &TCoolBar2::OnDrawSection),
        Event("OnFontChange", &TCoolBar2::OnFontChange),
    });
}
