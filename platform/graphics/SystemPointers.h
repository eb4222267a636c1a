#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pointers.h"

#include <cstdint>

// The window system's own pointers and icons, by their system numbers, and the calls
// that describe and draw them.
//
// Where the desktop offers a picture (the information, question, error and warning
// icons of the style) that picture is used at the size the style gives; the other
// pictures are the platform's own, 32 x 32. The mouse pointers among them (arrow,
// text, wait, the sizing and moving pointers) are black-and-white pointers: like the
// window system's, they carry only a mask bitmap, twice as high as the picture (the
// AND and XOR halves), and no colour bitmap.

using HWND = std::uint32_t;
using HBITMAP = std::uint32_t;
// The presentation space a pointer is drawn into: a canvas of the platform.
using HPS = TCanvas*;

constexpr HWND HWND_DESKTOP = 1;

enum : std::int32_t {
    SPTR_ARROW = 1,
    SPTR_TEXT = 2,
    SPTR_WAIT = 3,
    SPTR_SIZE = 4,
    SPTR_MOVE = 5,
    SPTR_SIZENWSE = 6,
    SPTR_SIZENESW = 7,
    SPTR_SIZEWE = 8,
    SPTR_SIZENS = 9,
    SPTR_APPICON = 10,
    SPTR_ICONINFORMATION = 11,
    SPTR_ICONQUESTION = 12,
    SPTR_ICONERROR = 13,
    SPTR_ICONWARNING = 14,
    SPTR_ILLEGAL = 18,
    SPTR_FILE = 19,
    SPTR_FOLDER = 20,
    SPTR_MULTFILE = 21,
    SPTR_PROGRAM = 22,
};

// How WinDrawPointer draws; only the normal picture is drawn here.
constexpr std::uint32_t DP_NORMAL = 0x0000;

struct POINTERINFO {
    std::uint32_t fPointer = 0; // 1 for a pointer, 0 for an icon
    std::int32_t xHotspot = 0;
    std::int32_t yHotspot = 0;
    HBITMAP hbmPointer = 0;     // the mask, AND above XOR
    HBITMAP hbmColor = 0;       // 0 for a black-and-white pointer
    HBITMAP hbmMiniPointer = 0;
    HBITMAP hbmMiniColor = 0;
};

// The 1.x bitmap information header.
struct BITMAPINFOHEADER {
    std::uint32_t cbFix = 12;
    std::uint16_t cx = 0;
    std::uint16_t cy = 0;
    std::uint16_t cPlanes = 0;
    std::uint16_t cBitCount = 0;
};

// The shared system pointer of that number; 0 for a number that names none. Copy True
// would ask for a private copy, which the platform does not make: the shared pointer is
// answered either way, and the caller must not destroy it.
HPOINTER WinQuerySysPointer(HWND desktop, std::int32_t id, bool copy);
// The description of a pointer: its hotspot and its bitmaps. False (Info untouched) for
// 0 or an unknown handle. Pointers loaded from resources have a colour bitmap.
bool WinQueryPointerInfo(HPOINTER pointer, POINTERINFO* info);
// The size, planes and depth of a bitmap that WinQueryPointerInfo answered. False
// (Header untouched) for 0 or an unknown handle.
bool GpiQueryBitmapParameters(HBITMAP bitmap, BITMAPINFOHEADER* header);
// Draws the pointer with its lower-left corner at (X, Y) of the presentation space,
// through the canvas's clip. False for a null canvas or an unknown pointer.
bool WinDrawPointer(HPS ps, int x, int y, HPOINTER pointer, std::uint32_t flags);
