#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Collections.h"
#include "platform/core/Components.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/HeaderLogic.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class THeaderControl;

// One section of the platform's header control: a caption with a width and its limits,
// an alignment, a drawing style and the switches for clicking and sizing.
class THeaderSection : public TCollectionItem {
public:
    static constexpr std::int32_t MaxSectionWidth = 10000;

    explicit THeaderSection(TCollection* collection);
    ~THeaderSection() override;

    // Copies any other header section: the limits and switches first, then the width
    // (clamped by the limits just copied) and the text through their setters.
    void Assign(const TPersistent* source) override;

    BoundedString Text() const;
    void SetText(const BoundedString& text);
    std::int32_t Width() const noexcept { return FWidth; }
    // Clamped to MinWidth..MaxWidth; a change is reported for all sections.
    void SetWidth(std::int32_t width);
    std::int32_t MinWidth() const noexcept { return FMinWidth; }
    void SetMinWidth(std::int32_t minWidth);
    std::int32_t MaxWidth() const noexcept { return FMaxWidth; }
    void SetMaxWidth(std::int32_t maxWidth);
    // 0 left, 1 right, 2 centre.
    std::int32_t Alignment() const noexcept { return FAlignment; }
    void SetAlignment(std::int32_t alignment);
    // 1 is drawn by the header's OnDrawSection.
    std::int32_t Style() const noexcept { return FStyle; }
    void SetStyle(std::int32_t style);
    bool AllowClick() const noexcept { return FAllowClick; }
    void SetAllowClick(bool allowClick) noexcept { FAllowClick = allowClick; }
    bool AllowSize() const noexcept { return FAllowSize; }
    void SetAllowSize(bool allowSize) noexcept { FAllowSize = allowSize; }

    // The section's first column in header coordinates: the sum of Width + 1 + Spacing
    // over the sections before it (the header's border column and spacing; nothing
    // without a header).
    std::int32_t Left() const;
    // Left + Width: the section's last column, or for a header without border columns
    // the first column after it.
    std::int32_t Right() const { return Left() + FWidth; }

    // The header of the collection holding this section, or nullptr.
    THeaderControl* HeaderControl() const;

protected:
    bool TakeOut() override;

private:
    std::optional<BoundedString> FText;
    std::int32_t FWidth = 100;
    std::int32_t FMinWidth = 0;
    std::int32_t FMaxWidth = MaxSectionWidth;
    std::int32_t FAlignment = 0;
    std::int32_t FStyle = 0;
    bool FAllowClick = true;
    bool FAllowSize = true;
};

// The sections of one header control; owns them and tells its header about changes.
class THeaderSections : public TCollection {
public:
    explicit THeaderSections(TComponent* owner);

    void SetupDefaults() override;

    THeaderSection* Add();
    // Raises EListError for an index outside 0..Count-1.
    THeaderSection* Items(int index) const;

    // The header owning this collection; nullptr when the owner is no header control.
    THeaderControl* HeaderControl() const noexcept { return FHeaderControl; }

protected:
    void Update(TCollectionItem* item) override;

private:
    friend class THeaderControl;
    THeaderControl* FHeaderControl = nullptr;
};

// The collection class a header control creates on first use.
using THeaderSectionsClass = THeaderSections* (*)(TComponent* owner);

template <class T>
THeaderSectionsClass SectionsClassOf()
{
    return [](TComponent* owner) -> THeaderSections* { return Create<T>(owner); };
}

using THeaderDrawSectionEvent = std::function<void(TObject* sender, THeaderSection* section, const TRect& rect, bool pressed)>;
using THeaderSectionNotifyEvent = std::function<void(TObject* sender, THeaderSection* section)>;
// State 0: the drag begins; 1: the edge moved; 2: the drag ended.
using THeaderSectionTrackEvent = std::function<void(TObject* sender, THeaderSection* section, std::int32_t width, std::int32_t state)>;

// A 3D frame inside Rect, Width pixels wide: raised (white top and left, grey bottom and
// right) or sunken (the other way round). Wider than 1 it is two filled bands meeting on
// the diagonals; the canvas's pen colour is kept.
void DrawBevel(TCanvas& canvas, const TRect& rect, std::int32_t width, bool sunken);

// The platform's header control: a strip of sections at the top of its parent, with
// one pixel between them, whose right edges can be dragged and which can be pressed
// like buttons.
class THeaderControl : public TControl {
public:
    static constexpr TCursor SizingCursor = crHSplit;

    explicit THeaderControl(TComponent* owner);
    ~THeaderControl() override;

    void SetupDefaults() override;

    // Creates the collection from SectionsClass on first use.
    THeaderSections* Sections();
    // Replaces the sections by copies of Value's.
    void SetSections(const THeaderSections* value);
    bool HasSections() const noexcept { return FSections != nullptr; }

    std::int32_t Spacing() const noexcept { return FSpacing; }
    void SetSpacing(std::int32_t spacing);
    std::int32_t BevelWidth() const noexcept { return FBevelWidth; }
    void SetBevelWidth(std::int32_t bevelWidth);

    THeaderSectionsClass SectionsClass() const noexcept { return FSectionsClass; }
    void SetSectionsClass(THeaderSectionsClass sectionsClass) noexcept { FSectionsClass = sectionsClass; }

    THeaderSection* PressedSection() const noexcept { return FMouse.PressedSection; }
    THeaderSection* ClickSection() const noexcept { return FMouse.ClickSection; }
    THeaderSection* TrackSection() const noexcept { return FMouse.TrackSection; }
    std::int32_t TrackState() const noexcept { return FMouse.TrackState; }
    std::int32_t TrackX() const noexcept { return FMouse.TrackX; }
    // The pointer the header has put up itself: the sizing pointer, or crDefault.
    TCursor ForcedCursor() const noexcept { return FMouse.ForcedCursor; }
    // Columns a section covers beyond its Width: 1 here, 0 for a header whose sections
    // cover exactly their Width.
    std::int32_t SectionBorder() const noexcept { return FSectionBorder; }

    // The section whose click area (Left + 1 < X < Right - 1, 1 < Y < Height - 1) holds
    // the point, or nullptr.
    virtual THeaderSection* GetSectionAt(int x, int y);
    // The first section with AllowSize whose sizing zone (Right - 2 < X < Right + 2)
    // holds X, or nullptr.
    THeaderSection* GetSizingSectionAt(int x);
    // Repaints one section's columns before returning.
    virtual void InvalidateSection(THeaderSection* section);

    void ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length) override;
    bool WritePropertyResources(TResourceWriter& writer) override;

    THeaderDrawSectionEvent OnDrawSection;
    THeaderSectionNotifyEvent OnSectionClick;
    THeaderSectionNotifyEvent OnSectionResize;
    THeaderSectionTrackEvent OnSectionTrack;

protected:
    // For a descendant whose sections cover Width + SectionBorder columns.
    THeaderControl(TComponent* owner, std::int32_t sectionBorder);

    // Makes the collection on first use; the base through SectionsClass.
    virtual THeaderSections* CreateSections();
    // Appends the sections stored in an "rnHeaders" block, reading only its complete
    // records.
    void AddStoredSections(const void* data, std::size_t length);

    // Where the mouse handling reports; the bases fire OnSectionTrack, OnSectionResize
    // and OnSectionClick. Each answers whether the header still lives, as FireEvent does.
    virtual bool NotifySectionTrack(THeaderSection* section, std::int32_t width, std::int32_t state);
    virtual bool NotifySectionResize(THeaderSection* section);
    virtual bool NotifySectionClick(THeaderSection* section);

    void Paint(const TRect& updateRect) override;
    bool MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    bool MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool MouseMove(TShiftState shift, int x, int y) override;
    bool MouseDblClick(TMouseButton button, TShiftState shift, int x, int y) override;

    // The default look of one section: text, a one-pixel-per-BevelWidth frame, raised or
    // sunken.
    virtual void DrawSection(THeaderSection* section, const TRect& rect, bool pressed);

    // Whether a press or a double click on the section (nullptr: none) presses it; the
    // base asks its AllowClick.
    virtual bool SectionTakesPress(THeaderSection* section);

    // Told before a section leaves the collection, so no mouse or paint state keeps it.
    virtual void ForgetSection(THeaderSection* section);

private:
    friend class THeaderSection;
    void DrawTrackLine();
    bool BeginSizing(THeaderSection* section);
    void BeginClick(THeaderSection* section);
    // The double click's pressed flash and its click.
    bool FlashSection(THeaderSection* section);

    THeaderSections* FSections = nullptr;
    std::int32_t FSectionBorder = 1;
    std::int32_t FSpacing = 1;
    std::int32_t FBevelWidth = 1;
    THeaderSectionsClass FSectionsClass = nullptr;
    THeaderMouseState<THeaderSection> FMouse;
};

// The published properties of THeaderControl, after the control's table; a second call
// does nothing.
void RegisterHeaderControlPublished();
