#pragma once

#include "platform/graphics/SystemPointers.h"
#include "platform/widgets/Controls.h"

#include <array>
#include <cstdint>

// The system-pointer number that WinQuerySysPointer gets for each ID.
extern const std::array<std::int32_t, 19> SystemPointerTable;

// Shows one of the window system's pointers, chosen by ID (0 to 18, an index into
// SystemPointerTable), at that pointer's own size. The pointer is the system's shared
// one; the control never destroys it.
class TSystemIcon : public TControl {
public:
    using TControl::TControl;

    // 32 x 32 first, then ID 10 (the information icon) at its size, name "SystemIcon",
    // the parent's colour.
    void SetupDefaults() override;

    std::int32_t ID() const noexcept { return FID; }
    // Fetches the pointer, takes its bitmap's size and repaints at once. An ID outside
    // the table is ignored: there is no pointer to show for it.
    void SetID(std::int32_t id);

    HPOINTER PointerHandle() const noexcept { return FPointerHandle; }

protected:
    void Paint(const TRect& updateRect) override;

private:
    HPOINTER FPointerHandle = 0;
    std::int32_t FID = 0;
};

// The unit's start-up: registers TSystemIcon with the class registry.
void SystemIconUnitInitialization();
