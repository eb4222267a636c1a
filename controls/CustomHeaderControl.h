#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Collections.h"
#include "platform/core/Components.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/ComCtrls.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/HeaderLogic.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

class TCustomHeaderControl;
class TCustomHeaderSections;

// One section of a header: a caption with a width, its limits, an alignment, a drawing
// style and the two switches for clicking and sizing. The fields, setters and change
// reports are the platform header section's.
class TCustomHeaderSection : public THeaderSection {
public:
    static constexpr std::int32_t MaxSectionWidth = THeaderSection::MaxSectionWidth;

    explicit TCustomHeaderSection(TCollection* collection);

    // Copies only another TCustomHeaderSection (or a descendant).
    void Assign(const TPersistent* source) override;

    // The header of the collection holding this section, or nullptr.
    TCustomHeaderControl* Header() const;
};

// The sections of one header; it owns them and tells its header about changes.
class TCustomHeaderSections : public THeaderSections {
public:
    explicit TCustomHeaderSections(TComponent* owner);

    void SetupDefaults() override;

    TCustomHeaderSection* Add();
    // Raises EListError for an index outside 0..Count-1.
    TCustomHeaderSection* Items(int index) const;

    // The header owning this collection; nullptr when the owner is no header.
    TCustomHeaderControl* Header() const;
};

// DrawBevel, the 3D frame of a section, comes with ComCtrls.h: the platform's own header
// paints with the same one.

// The collection class a header creates on first use.
using TCustomHeaderSectionsClass = TCustomHeaderSections* (*)(TComponent* owner);

using TDrawSectionEvent = std::function<void(TObject* sender, TCustomHeaderSection* section, const TRect& rect, bool pressed)>;
using TSectionNotifyEvent = std::function<void(TObject* sender, TCustomHeaderSection* section)>;
// State 0: the drag begins; 1: the edge moved; 2: the drag ended.
using TSectionTrackEvent = std::function<void(TObject* sender, TCustomHeaderSection* section, std::int32_t width, std::int32_t state)>;

// A strip of bevelled sections at the top of its parent, whose right edges can be
// dragged and which can be clicked like buttons. The mouse handling, the sizing zones,
// the click areas and the "rnHeaders" block are the platform header control's; this
// header's sections cover exactly their Width, with no spacing by default, and it
// paints and repaints them its own way.
class TCustomHeaderControl : public THeaderControl {
public:
    static constexpr TCursor SizingCursor = THeaderControl::SizingCursor;

    explicit TCustomHeaderControl(TComponent* owner);

    void SetupDefaults() override;

    // Creates the collection on first use.
    TCustomHeaderSections* Sections() { return static_cast<TCustomHeaderSections*>(THeaderControl::Sections()); }
    // Replaces the sections by copies of Value's.
    void SetSections(const TCustomHeaderSections* value) { THeaderControl::SetSections(value); }

    TCustomHeaderSectionsClass SectionsClass() const noexcept { return FSectionsClass; }
    void SetSectionsClass(TCustomHeaderSectionsClass sectionsClass) noexcept { FSectionsClass = sectionsClass; }

    // Mouse state, readable so a designer or a test can follow a drag or a click.
    TCustomHeaderSection* TrackSection() const noexcept { return Typed(THeaderControl::TrackSection()); }
    TCustomHeaderSection* ClickSection() const noexcept { return Typed(THeaderControl::ClickSection()); }
    TCustomHeaderSection* PressedSection() const noexcept { return Typed(THeaderControl::PressedSection()); }

    void ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length) override;

    // The section whose click area holds the point, or nullptr.
    TCustomHeaderSection* GetSectionAt(int x, int y) override { return Typed(THeaderControl::GetSectionAt(x, y)); }
    // Repaints one section's rectangle before returning.
    void InvalidateSection(THeaderSection* section) override;
    // The default drawing of one section of Style other than 1.
    void DrawSection(THeaderSection* section, const TRect& rect, bool pressed) override;
    virtual void SectionClick(TCustomHeaderSection* section);
    virtual void SectionResize(TCustomHeaderSection* section);
    virtual void SectionTrack(TCustomHeaderSection* section, std::int32_t width, std::int32_t state);

    // The section whose sizing zone (Right - 1 .. Right + 1) holds X, or nullptr.
    TCustomHeaderSection* GetSizingSectionAt(int x) { return Typed(THeaderControl::GetSizingSectionAt(x)); }

    TDrawSectionEvent OnDrawSection;
    TSectionNotifyEvent OnSectionClick;
    TSectionNotifyEvent OnSectionResize;
    TSectionTrackEvent OnSectionTrack;

protected:
    THeaderSections* CreateSections() override;
    void Paint(const TRect& updateRect) override;
    // The mouse handling fires this header's own events straight from their fields.
    bool NotifySectionTrack(THeaderSection* section, std::int32_t width, std::int32_t state) override;
    bool NotifySectionResize(THeaderSection* section) override;
    bool NotifySectionClick(THeaderSection* section) override;

private:
    static TCustomHeaderSection* Typed(THeaderSection* section) noexcept
    {
        return static_cast<TCustomHeaderSection*>(section);
    }

    TCustomHeaderSectionsClass FSectionsClass = nullptr;
};

// Registers TCustomHeaderControl with the class registry; run once at start-up.
void CustomHeaderControlInitialization();
