#pragma once
// What the destroy tables and their program on a display share: a component told of
// the removals it watches, a control whose Paint runs a handler, the binding of every event of a control's common table, and a header on
// a form.
#include "platform/core/Components.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Forms.h"

#include <functional>

// Keeps references to other components the documented way, through FreeNotification,
// and runs OnRemove when it is told that one of them goes.
class TRemovalWatcher : public TComponent {
public:
    using TComponent::TComponent;
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == opRemove && OnRemove)
            OnRemove(component);
    }
    std::function<void(TComponent* gone)> OnRemove;
};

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

// A header (either header, or the cool bar) on the form, with two owner-drawn sections of
// 100 pixels.
template <class THeader>
THeader* AddOwnerDrawnHeader(TForm& form)
{
    auto* header = Create<THeader>(&form);
    header->SetParent(&form);
    for (const char* text : { "One", "Two" }) {
        auto* section = header->Sections()->Add();
        section->SetText(text);
        section->SetWidth(100);
        section->SetStyle(1);
    }
    return header;
}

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
