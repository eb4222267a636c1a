#pragma once

#include "platform/widgets/Memo.h"

#include <cstdint>
#include <span>

// The platform memo with three additions: StoreLines decides whether the text is copied
// out when the window is destroyed; Ctrl with PageUp or PageDown jumps to the start or
// the end of the text and Shift extends the selection from the anchor held before the
// key; TextHeight is the pixel height of the whole formatted text.
class TCustomMemo : public TMemo {
public:
    using TMemo::TMemo;

    void SetupDefaults() override;

    bool StoreLines() const noexcept { return FStoreLines; }
    void SetStoreLines(bool storeLines) noexcept { FStoreLines = storeLines; }

    // Asks the entry field, so the window must exist.
    std::int32_t TextHeight();

    void CharMessage(TMessage& message) override;
    void DestroyWindow() override;

private:
    bool FStoreLines = false;
};

// The class's picture for a design environment's component palette: a 32-bit length
// (362), then an OS/2 1.x bitmap file of that length, 24 x 24 in 16 colours with the
// pixels at offset 74. The running program never shows it.
std::span<const std::uint8_t> CustomMemoPaletteBitmap();

// The unit's start-up: registers TCustomMemo with the class registry.
void CustomMemoInitialization();
