#pragma once

#include "platform/core/BoundedString.h"
#include "platform/widgets/Controls.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// What header controls have in common, whatever their sections' geometry: the stored
// "rnHeaders" block, the state of a drag or a click, and the loop that paints the
// sections.

// The block name under which a header keeps its sections in a stored definition.
inline constexpr const char* HeaderBlockName = "rnHeaders";

// One section as the "rnHeaders" block stores it.
struct THeaderRecord {
    BoundedString Text;
    std::int32_t Style = 0;
    std::int32_t Width = 0;
    std::int32_t MinWidth = 0;
    std::int32_t MaxWidth = 0;
    bool AllowClick = false;
    bool AllowSize = false;
    std::int32_t Alignment = 0;
};

// The complete records of a block, never reading past Length: a block that ends inside
// a record keeps the records before it, whatever its Count promised. A Count of 0 or
// less, or a block shorter than its Count, gives no records.
std::vector<THeaderRecord> DecodeHeaderBlock(const void* data, std::size_t length);
std::string EncodeHeaderBlock(const std::vector<THeaderRecord>& records);

void PutLittleInt32(std::string& out, std::int32_t value);
std::int32_t GetLittleInt32(const std::uint8_t* at);

// The values of a header's TrackState.
inline constexpr std::int32_t hsDragBegun = 0;
inline constexpr std::int32_t hsDragMoving = 1;
inline constexpr std::int32_t hsNoDrag = 2;

// A header's mouse state: a drag of a section's right edge, or a click under way.
template <class Section>
struct THeaderMouseState {
    std::int32_t TrackState = hsNoDrag;
    Section* TrackSection = nullptr;
    std::int32_t TrackX = 0;
    Section* ClickSection = nullptr;
    Section* PressedSection = nullptr;
    TCursor ForcedCursor = crDefault;

    // Lets go of a section that is going away. Answers True when a drag or a click was
    // holding it, so the header releases the mouse and its pointer.
    bool Forget(const Section* section) noexcept
    {
        bool held = false;
        if (PressedSection == section)
            PressedSection = nullptr;
        if (ClickSection == section) {
            ClickSection = nullptr;
            held = true;
        }
        if (TrackSection == section) {
            TrackSection = nullptr;
            TrackState = hsNoDrag;
            ForcedCursor = crDefault;
            held = true;
        }
        return held;
    }
};

// Paints a header's sections from the first on. For each, Place(section, index) puts its
// rectangle into R, whose Left is where the section starts; the part of it within
// UpdateRect is clipped to and painted by Paint(section, ownerDrawn), where ownerDrawn
// says that the section (Style 1) goes to the header's OnDrawSection handler, which is
// set. Paint answers whether the header is still there. Then Next(section) moves R.Left
// past the section and answers whether the loop goes on.
//
// The handler may destroy the section it draws, or the header. Either removal repaints
// the whole header later; a section gone leaves its place to the one after it, and a
// header gone ends the paint at once: the answer is then False, and the caller touches
// nothing of it any more.
template <class Sections, class Handler, class Place, class Paint, class Next>
bool PaintHeaderSections(TCanvas& canvas, Sections& sections, const TRect& updateRect, const TRect& r,
    const Handler& onDrawSection, Place place, Paint paint, Next next)
{
    for (int i = 0; i < sections.Count();) {
        auto* section = sections.Items(i);
        place(section, i);
        TRect visible;
        if (IntersectRect(visible, r, updateRect)) {
            canvas.SetClipRect(visible);
            if (section->Style() == 1 && onDrawSection) {
                TGuardPtr<std::remove_pointer_t<decltype(section)>> drawn(section);
                if (!paint(section, true))
                    return false;
                if (!drawn)
                    continue;
            } else {
                paint(section, false);
            }
        }
        ++i;
        if (!next(section))
            break;
    }
    return true;
}
