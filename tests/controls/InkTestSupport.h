#pragma once

#include "platform/Graphics.h"
#include "platform/TestHooks.h"

#include <algorithm>
#include <climits>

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
