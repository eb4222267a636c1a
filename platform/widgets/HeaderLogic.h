#pragma once

#include "platform/core/BoundedString.h"
#include "platform/widgets/Controls.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What header controls have in common, whatever their sections' geometry: the stored
// "rnHeaders" block and the state of a drag or a click.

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
