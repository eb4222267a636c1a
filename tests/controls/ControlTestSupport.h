#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/testing/TestHooks.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

// The pixels of one colour inside an area of a picture: their bounding box (in PM
// coordinates) and how many there are.
struct InkBox {
    int Left = INT_MAX, Bottom = INT_MAX, Right = INT_MIN, Top = INT_MIN, Count = 0;
};

inline InkBox FindInk(const TTestImage& image, TColor ink, const TRect& area)
{
    InkBox box;
    for (int y = area.Bottom; y <= area.Top; ++y)
        for (int x = area.Left; x <= area.Right; ++x)
            if (image.Pixel(x, y) == ink) {
                box.Left = std::min(box.Left, x);
                box.Right = std::max(box.Right, x);
                box.Bottom = std::min(box.Bottom, y);
                box.Top = std::max(box.Top, y);
                ++box.Count;
            }
    return box;
}

// The 58-byte "rnHeaders" block of the main window's list: "Item" (not clickable) and
// "Path".
inline const std::vector<std::uint8_t> MainWindowBlock = {
    0x02, 0x00, 0x00, 0x00,
    0x04, 'I', 't', 'e', 'm', 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x10, 0x27, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
    0x04, 'P', 'a', 't', 'h', 0x00, 0x00, 0x00, 0x00, 0x19, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x10, 0x27, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00,
};
