#pragma once

#include "platform/core/BoundedString.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Pointers.h"

#include <functional>

// The font the windows of the system use, and the link pointer the unit carries.

// The font for the system's windows: the face named by RVK_OVERRIDE_FONT_NAME at the
// size of RVK_OVERRIDE_FONT_SIZE when the screen has that face, otherwise the first
// of "WarpSans Combined" 9 (double-byte systems only), "WarpSans" 9 and "Helv" 8 that
// the screen has, otherwise the screen's default font. The font belongs to the screen;
// callers never free it. Never raises.
TFont* GetDefaultDialogFont();

// Where the choice of GetDefaultDialogFont takes its inputs from, so that the order can
// be shown with faces that a test machine has.
struct TDialogFontSources {
    BoundedString OverrideName; // empty when not set
    BoundedString OverrideSize; // empty when not set
    bool DoubleByte = false;    // the application object's double-byte flag
    // The font of that face and size, or nullptr when there is no such face or the
    // size is one the screen refuses.
    std::function<TFont*(const BoundedString& faceName, int pointSize)> FindFont;
    std::function<TFont*()> DefaultFont;
};

// The choice itself.
TFont* ChooseDialogFont(const TDialogFontSources& sources);

// The size taken when RVK_OVERRIDE_FONT_NAME is set and RVK_OVERRIDE_FONT_SIZE is
// empty or not set: the size of the system's own dialog faces.
constexpr int DefaultOverridePointSize = 9;

// The link pointer, from the unit's initialisation to its exit procedure; nullptr
// outside that time.
extern TPointer* LinkPointerImage;
// The screen's cursor id of the link pointer; 0 until the unit has started.
extern int LinkPointerCursor;

// The unit's initialisation, called once at start-up: registers the pointer block,
// chains the exit procedure, loads "LinkPointer" and adds its handle to the screen's
// cursors.
void FontAndPointerUnitInitialization();
// The exit procedure that the initialisation chains into ExitProcedureChain.
void FontAndPointerUnitExitProcedure();
