/*
 * Shows a system pointer as a control. SetID maps the ID through SystemPointerTable to a system
 * pointer handle and sizes the control to that pointer's bitmap. Paint fills the control's colour
 * and draws the handle at its origin. The initialization registers the class with ID as its one
 * published property.
 */
#include "controls/SystemIconUnit.h"

#include "platform/core/Components.h"
#include "platform/core/FormReader.h"
#include "platform/widgets/PublishedProperties.h"

const std::array<std::int32_t, 19> SystemPointerTable = {
    SPTR_ARROW,
    SPTR_TEXT,
    SPTR_WAIT,
    SPTR_SIZE,
    SPTR_MOVE,
    SPTR_SIZENWSE,
    SPTR_SIZENESW,
    SPTR_SIZEWE,
    SPTR_SIZENS,
    SPTR_APPICON,
    SPTR_ICONINFORMATION,
    SPTR_ICONQUESTION,
    SPTR_ICONERROR,
    SPTR_ICONWARNING,
    SPTR_ILLEGAL,
    SPTR_FILE,
    SPTR_MULTFILE,
    SPTR_FOLDER,
    SPTR_PROGRAM,
};

void TSystemIcon::SetupDefaults()
{
    TControl::SetupDefaults();
    // The 32 x 32 is kept only when the pointer's bitmap size cannot be read in SetID.
    SetWidth(32);
    SetHeight(32);
    SetID(10);
    SetName("SystemIcon");
    SetParentColor(true);
}

void TSystemIcon::SetID(std::int32_t id)
{
    if (id == FID)
        return;
    if (id < 0 || static_cast<std::size_t>(id) >= SystemPointerTable.size())
        return;
    FID = id;
    // The handle is kept only for Paint to draw.
    FPointerHandle = WinQuerySysPointer(HWND_DESKTOP, SystemPointerTable[static_cast<std::size_t>(id)], false);
    POINTERINFO info;
    BITMAPINFOHEADER header;
    if (WinQueryPointerInfo(FPointerHandle, &info)
        && GpiQueryBitmapParameters(info.hbmColor != 0 ? info.hbmColor : info.hbmPointer, &header)) {
        SetWidth(header.cx);
        SetHeight(header.cy);
    }
    Invalidate();
    Update();
}

void TSystemIcon::Paint(const TRect& updateRect)
{
    TCanvas& canvas = Canvas();
    canvas.SetClipRect(updateRect);
    // The fill comes first, so the pointer is drawn over the control's own colour.
    canvas.FillRect(updateRect, Color());
    WinDrawPointer(&canvas, 0, 0, FPointerHandle, DP_NORMAL);
}

void SystemIconUnitInitialization()
{
    RegisterClasses<TSystemIcon>();
    RegisterPlatformPublishedClasses();
    RegisterPublished<TSystemIcon, TControl>({
        published::Integer<TSystemIcon>("ID", &TSystemIcon::ID, &TSystemIcon::SetID),
    });
}
