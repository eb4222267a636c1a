#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Classes.h"
#include "platform/graphics/Graphics.h"

#include <cstdint>
#include <memory>
#include <vector>

class TControl;

// Pointer ids: 0 is the default pointer; negative ids are the built-in pointers.
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSize = -5;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
// The horizontal sizing pointer: a vertical bar with arrows to the left and right.
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;

// The screen: its size, its fonts and the mouse pointer.
class TScreen : public TObject {
public:
    TScreen();
    ~TScreen() override;

    int Width() const;
    int Height() const;

    // The pointer's position in screen coordinates (origin bottom-left).
    TPoint CursorPos() const;
    // The control whose window lies under the screen point, innermost first; nullptr
    // over no window of the program.
    TControl* ControlAtPos(const TPoint& position) const;

    // The face names the desktop offers.
    const TStrings& Fonts();
    // The font of that face (one of Fonts, any case) and point size; the same object
    // for the same request. Nothing for a face the desktop does not have, nor for a
    // size of 0 or less, which the toolkit refuses.
    TFont* GetFontFromPointSize(const BoundedString& faceName, int pointSize);
    TFont* DefaultFont();

    // The pointer shown over every window of the program while not crDefault.
    TCursor Cursor() const noexcept { return FCursor; }
    void SetCursor(TCursor cursor);
    // Puts up a pointer at once, without changing any control's Cursor property; the
    // next pointer a control asks for replaces it.
    void SetPointer(TCursor cursor);
    TCursor Pointer() const noexcept { return FPointer; }
    // The control that entered the focus last, while it lives.
    TControl* ActiveControl() const noexcept;
    // How often SetPointer was called, so tests can tell a pointer was put up once.
    int PointerChanges() const noexcept { return FPointerChanges; }

    // Makes a pointer handle (platform/Pointers.h) known as a further cursor and
    // answers its id, a positive number. Handles stay valid for the whole run, so the
    // cursor outlives the pointer object it came from.
    TCursor AddCursor(std::uint32_t pointerHandle);
    // The handle behind a cursor id from AddCursor; 0 for any other id.
    std::uint32_t CursorHandle(TCursor cursor) const noexcept;

private:
    std::unique_ptr<TStringList> FFaces;
    TCursor FCursor = crDefault;
    TCursor FPointer = crDefault;
    int FPointerChanges = 0;
    std::vector<std::uint32_t> FCursorHandles;
};

// The program's one screen object, made on first use (the toolkit must be up).
TScreen& Screen();
