#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Collections.h"
#include "platform/core/Components.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ExtCtrls.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class TCoolBar2;

// One button of a cool bar: a header section with a normal, a hot and a disabled image
// index, a disabled flag and a hint text.
class TCoolSection2 : public THeaderSection {
public:
    explicit TCoolSection2(TCollection* collection);

    // Copies any header section's settings, and the image indexes and the disabled flag
    // of another cool section; the hint stays.
    void Assign(const TPersistent* source) override;

    // An index outside the image list's 0..Count-1 shows no image.
    std::int32_t Image() const noexcept { return FImage; }
    void SetImage(std::int32_t image);
    std::int32_t HotImage() const noexcept { return FHotImage; }
    void SetHotImage(std::int32_t image);
    // A negative index lets the bar dot the normal image instead.
    std::int32_t DisabledImage() const noexcept { return FDisabledImage; }
    void SetDisabledImage(std::int32_t image);
    bool Disabled() const noexcept { return FDisabled; }
    void SetDisabled(bool disabled);
    // Taken over by the bar while the section is hot; never stored nor copied.
    const BoundedString& Hint() const noexcept { return FHint; }
    void SetHint(const BoundedString& hint) { FHint = hint; }

private:
    // Stores a changed value and reports this one section.
    template <class T>
    void Store(T& field, T value);

    std::int32_t FImage = -1;
    std::int32_t FHotImage = -1;
    std::int32_t FDisabledImage = -1;
    bool FDisabled = false;
    BoundedString FHint;
};

// The sections of a cool bar.
class TCoolSections2 : public THeaderSections {
public:
    explicit TCoolSections2(TComponent* owner);

    void SetupDefaults() override;

    // Raises EListError for an index outside 0..Count-1.
    TCoolSection2* Items(int index) const;
};

// Draws a section of Style 1 in place of the bar; the canvas is clipped to its visible
// part. Rect is the bar's own running rectangle: the gap and the sections after it are
// placed from what the handler leaves in it.
using TCoolDrawSectionEvent = std::function<void(TObject* sender, TCoolSection2* section, TRect& rect, bool pressed, bool hot, bool enabled)>;

// A header control whose sections are flat buttons with images over a background colour
// or a tiled bitmap; the section under the pointer is hot.
class TCoolBar2 : public THeaderControl {
public:
    explicit TCoolBar2(TComponent* owner);
    ~TCoolBar2() override;

    void SetupDefaults() override;

    TCoolSections2* Sections() { return static_cast<TCoolSections2*>(THeaderControl::Sections()); }

    // The bar's own copy, or nullptr.
    const TBitmap* BackgroundBitmap() const noexcept { return FBackgroundBitmap.get(); }
    // Keeps a copy of Bitmap (none for nullptr).
    void SetBackgroundBitmap(const TBitmap* bitmap);
    std::int32_t BackgroundOffset() const noexcept { return FBackgroundOffset; }
    void SetBackgroundOffset(std::int32_t offset);
    TImageList* Images() const noexcept { return FImages; }
    void SetImages(TImageList* images);
    bool Flat() const noexcept { return FFlat; }
    void SetFlat(bool flat);
    bool ShowText() const noexcept { return FShowText; }
    void SetShowText(bool showText);
    bool ShowImages() const noexcept { return FShowImages; }
    void SetShowImages(bool showImages);
    TColor HotColor() const noexcept { return FHotColor; }
    void SetHotColor(TColor color) noexcept { FHotColor = color; }

    TCoolSection2* HotSection() const noexcept { return FHotSection; }
    TTimer* HotTrackTimer() const noexcept { return FHotTrackTimer; }

    void Notification(TComponent* component, TOperation operation) override;
    void ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length) override;
    bool WritePropertyResources(TResourceWriter& writer) override;

    // Repaints the section's columns (and, when not flat, only inside its frame) before
    // returning.
    void InvalidateSection(THeaderSection* section) override;
    // Fills Rect with Color, or with the background bitmap tiled from the bar's origin
    // shifted by (DX, DY).
    void FillBackground(const TRect& rect, std::int32_t dx, std::int32_t dy);
    void HotTrackTimerTick(TObject* sender);

    TCoolDrawSectionEvent OnDrawSection;

protected:
    void Paint(const TRect& updateRect) override;
    bool MouseMove(TShiftState shift, int x, int y) override;
    bool MouseDblClick(TMouseButton button, TShiftState shift, int x, int y) override;
    void ForgetSection(THeaderSection* section) override;
    // A disabled section can be neither pressed nor clicked.
    bool SectionTakesPress(THeaderSection* section) override;

    virtual void DrawCoolSection(TCoolSection2* section, const TRect& rect, bool pressed, bool hot, bool enabled);

private:
    // A caption's size in the canvas font; nothing when it is not shown.
    struct TCaption {
        bool Shown = false;
        int Width = 0;
        int Height = 0;
    };
    // Temporary copies of the picture a section shows and of its mask.
    struct TSectionImage {
        std::unique_ptr<TBitmap> Bitmap;
        std::unique_ptr<TBitmap> Mask;
    };
    // The lower-left corners of a section's caption and image.
    struct TSectionPlaces {
        int CaptionX = 0;
        int CaptionY = 0;
        int ImageX = 0;
        int ImageY = 0;
    };
    // The hot, disabled (dotted when it has none of its own) or normal image; none
    // unless images are shown.
    TSectionImage ChooseImage(const TCoolSection2& section, bool hot, bool enabled) const;
    // The caption and the image as one block centred in Rect, the image above the
    // caption for Alignment 2 and beside it otherwise.
    static TSectionPlaces PlaceSection(
        const TRect& rect, std::int32_t alignment, const TCaption& caption, const TBitmap* bitmap, bool pressed);
    // The black outline with the bevel inside it, sunken when pressed.
    void DrawFrame(const TRect& rect, bool pressed);

    // The section under the point that may become hot: none over a disabled one.
    TCoolSection2* EnabledSectionAt(int x, int y);

    std::unique_ptr<TBitmap> FBackgroundBitmap;
    TCoolSection2* FHotSection = nullptr;
    TImageList* FImages = nullptr;
    // The image list as the component it is, taken while it was whole: its removal
    // notice comes from its base's destructor, when converting FImages to a component
    // pointer would be undefined.
    const TComponent* FImagesComponent = nullptr;
    bool FFlat = true;
    std::int32_t FBackgroundOffset = 0;
    TTimer* FHotTrackTimer = nullptr;
    TColor FHotColor = clBlue;
    bool FShowText = false;
    bool FShowImages = false;
};

// The block name of the image indexes and disabled flags of a bar's sections.
inline constexpr const char* CoolHeaderBlockName = "rnCoolHeaders";

// Registers TCoolBar2 and its published properties; run once at start-up.
void CoolBar2Initialization();
