#pragma once
// What the destroy tables and their program on a display share: a control whose Paint
// runs a handler, and the binding of every event of a control's common table.
#include "platform/widgets/Controls.h"

#include <functional>

// A custom-painted control whose Paint runs a handler after painting its colour.
class TPaintProbe : public TControl {
public:
    using TControl::TControl;
    std::function<void()> OnPaint;

protected:
    void Paint(const TRect& updateRect) override
    {
        TControl::Paint(updateRect);
        if (std::function<void()> paint = OnPaint)
            paint();
    }
};

// Binds every event of the control's common table to Told, which gets the event's name.
inline void BindCommonEvents(TControl& control, const std::function<void(const char* event)>& told)
{
    control.OnClick = [told](TObject*) { told("OnClick"); };
    control.OnDblClick = [told](TObject*) { told("OnDblClick"); };
    control.OnMouseDblClick = [told](TObject*, TMouseButton, TShiftState, int, int) { told("OnMouseDblClick"); };
    control.OnMouseDown = [told](TObject*, TMouseButton, TShiftState, int, int) { told("OnMouseDown"); };
    control.OnMouseUp = [told](TObject*, TMouseButton, TShiftState, int, int) { told("OnMouseUp"); };
    control.OnMouseMove = [told](TObject*, TShiftState, int, int) { told("OnMouseMove"); };
    control.OnEnter = [told](TObject*) { told("OnEnter"); };
    control.OnExit = [told](TObject*) { told("OnExit"); };
    control.OnResize = [told](TObject*) { told("OnResize"); };
    control.OnFontChange = [told](TObject*) { told("OnFontChange"); };
}
