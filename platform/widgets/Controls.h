#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Classes.h"
#include "platform/core/Components.h"
#include "platform/graphics/Graphics.h"
#include "platform/widgets/Screen.h"
#include "platform/widgets/ToolkitEntry.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TPopupMenu;
class TControl;
struct TControlPrivate;

// How a control places itself in its parent when the parent realigns.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// mbLeft is button 1, the primary button.
enum TMouseButton { mbLeft, mbRight, mbMiddle };

using TShiftState = unsigned;
enum : TShiftState {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};

// Flags of how a control behaves, beside its component state.
using TControlStyle = unsigned;
enum : TControlStyle {
    // At design time the control gets the mouse itself before the form designer does.
    csDesignInteractive = 1u << 0,
    // The control's window does not paint over its child windows.
    csClipChildren = 1u << 1,
};

// A message sent to a control with Perform. Handled is set by the handler that answered.
struct TMessage {
    std::uint32_t Msg = 0;
    std::intptr_t Param1 = 0;
    std::intptr_t Param2 = 0;
    std::intptr_t Result = 0;
    bool Handled = false;
};

// Sent before a control is focused; a control answering with another control (as
// Result, a TControl pointer) hands the focus to that one.
constexpr std::uint32_t msgQueryFocusControl = 0x1003;

using TNotifyEvent = std::function<void(TObject* sender)>;
using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;

// A window of the platform. Positions are those of the window system: Left and Bottom
// of the control's lower-left corner in its parent's client area, whose origin is the
// bottom-left corner, y upwards. A control without parent is a top-level window placed
// on the screen the same way.
//
// The window exists (HandleAllocated) from the first Show, from joining a parent whose
// window exists, or from HandleNeeded; SetupShow runs once right after that.
//
// A control made with the public constructor is custom-painted: it keeps a persistent
// surface that an invalidation repaints through Paint, and that direct drawing on its
// Canvas changes at once.
class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    void SetupDefaults() override;
    // Puts the children into the tab order their definition gave (see SetTabOrder).
    void Loaded() override;

    TControl* Parent() const noexcept { return FParent; }
    // Moves the control into Parent's client area (nullptr: a top-level window).
    virtual void SetParent(TControl* parent);
    bool HasParent() const override { return true; }
    TComponent* GetParentComponent() const override { return FParent; }
    void SetParentComponent(TComponent* parent) override;
    int ControlCount() const noexcept { return static_cast<int>(FControls.size()); }
    // Raises EListError for an index outside 0..ControlCount-1.
    TControl* Controls(int index) const;

    int Left() const noexcept { return FLeft; }
    int Bottom() const noexcept { return FBottom; }
    int Width() const noexcept { return FWidth; }
    int Height() const noexcept { return FHeight; }
    void SetLeft(int left) { SetBounds(left, FBottom, FWidth, FHeight); }
    void SetBottom(int bottom) { SetBounds(FLeft, bottom, FWidth, FHeight); }
    void SetWidth(int width) { SetBounds(FLeft, FBottom, width, FHeight); }
    virtual void SetHeight(int height) { SetBounds(FLeft, FBottom, FWidth, height); }
    // A negative size is taken as 0. A change of size runs Resize once the window
    // exists; before that only the aligned children are placed again.
    virtual void SetBounds(int left, int bottom, int width, int height);
    // The area the children are placed in: (0, 0, Width - 1, Height - 1), less a frame
    // where the control draws one.
    virtual TRect ClientRect() const noexcept { return { 0, 0, FWidth - 1, FHeight - 1 }; }

    TAlign Align() const noexcept { return FAlign; }
    // Stores the value and realigns the parent every time, even when unchanged.
    void SetAlign(TAlign align);
    // Places the aligned children within the client rectangle: top, bottom, left,
    // right, then client.
    void Realign();

    // The colour follows the parent's while ParentColor is True; setting a colour
    // switches ParentColor off.
    TColor Color() const noexcept;
    virtual void SetColor(TColor color);
    bool ParentColor() const noexcept { return FParentColor; }
    void SetParentColor(bool parentColor);
    TColor PenColor() const noexcept;
    virtual void SetPenColor(TColor color);
    bool ParentPenColor() const noexcept { return FParentPenColor; }
    void SetParentPenColor(bool parentPenColor);
    // The parent's font while ParentFont is True, else the font set (the screen's
    // default font when none was set).
    TFont* Font() const;
    virtual void SetFont(TFont* font);
    bool ParentFont() const noexcept { return FParentFont; }
    void SetParentFont(bool parentFont);

    bool Enabled() const noexcept { return FEnabled; }
    virtual void SetEnabled(bool enabled);
    bool Visible() const noexcept { return FVisible; }
    virtual void SetVisible(bool visible);
    // Makes the control visible; a top-level control gets its window and appears.
    void Show();
    void Hide() { SetVisible(false); }
    // Whether the control is on the screen: it and every parent visible and shown.
    bool Showing() const;

    bool TabStop() const noexcept { return FTabStop; }
    virtual void SetTabStop(bool tabStop);
    int TabOrder() const;
    // Moves the control to that place among its siblings (cut to 0..ControlCount-1),
    // shifting the others. While a definition is read, the value is only kept: the
    // siblings named later do not exist yet, so Loaded sorts them all at the end.
    void SetTabOrder(int tabOrder);

    const BoundedString& Hint() const noexcept { return FHint; }
    void SetHint(const BoundedString& hint);
    // While ParentShowHint is True the value follows the parent's.
    bool ShowHint() const noexcept;
    void SetShowHint(bool showHint);
    bool ParentShowHint() const noexcept { return FParentShowHint; }
    void SetParentShowHint(bool parentShowHint);

    TPopupMenu* PopupMenu() const noexcept { return FPopupMenu; }
    void SetPopupMenu(TPopupMenu* menu);

    TControlStyle ControlStyle() const noexcept { return FControlStyle; }
    void IncludeStyle(TControlStyle flags);

    // Z-order among the siblings.
    void BringToFront();
    void SendToBack();

    // Marks the whole control for repainting later.
    void Invalidate();
    // Marks a rectangle (Right and Top exclusive) for repainting later.
    void InvalidateRect(const TRect& rect);
    // Repaints what is invalid now, before returning.
    void Update();
    // The canvas of the control's surface.
    TCanvas& Canvas();

    TCursor Cursor() const noexcept { return FCursor; }
    void SetCursor(TCursor cursor);
    bool MouseCapture() const noexcept;
    void SetMouseCapture(bool capture);

    bool Focused() const;
    // Focuses the control, or the control it names in answer to the focus query.
    void SetFocus();
    // The control enters the focus: it gets the keyboard focus when it is on the
    // screen, becomes the active control of every form it stands on and of the screen,
    // and fires OnEnter. The toolkit's focus runs it too.
    void FocusEntered();

    bool HandleAllocated() const noexcept { return FHandleAllocated; }
    // Creates the window (and its children's) if it does not exist yet, then runs
    // SetupShow once.
    void HandleNeeded();

    // Sends a message to the control and answers its Result.
    std::intptr_t Perform(std::uint32_t msg, std::intptr_t param1 = 0, std::intptr_t param2 = 0);
    // Routes a message to its handler; the base answers the focus query with nothing.
    virtual void Dispatch(TMessage& message);

    void Notification(TComponent* component, TOperation operation) override;
    // The common block of controls, "rnFont", carries a font set on the control.
    void ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length) override;
    bool WritePropertyResources(TResourceWriter& writer) override;

    TNotifyEvent OnClick;
    // A double click of button 1; OnMouseDblClick comes first and is told of any button.
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TNotifyEvent OnResize;
    // The font the control shows has become another one: its own was set, or the one it
    // follows changed.
    TNotifyEvent OnFontChange;

    TControlPrivate& Private() const noexcept { return *FPrivate; }

protected:
    // A control over a native window of the toolkit: Impl holds it.
    TControl(TComponent* owner, std::unique_ptr<TControlPrivate> impl);

    // Also leaves the parent and the screen (mouse, capture, active control) and hides
    // the window, which stays until the control is destroyed.
    bool TakeOut() override;

    // Paints the part of the surface within UpdateRect (inclusive); the canvas is
    // clipped to it. The base fills it with Color.
    virtual void Paint(const TRect& updateRect);
    // After a change of size: the base realigns the children and fires OnResize.
    virtual void Resize();
    // Runs once, after the window and its children's windows exist and before the
    // first show.
    virtual void SetupShow();
    // Creates the window; overrides call the inherited one first.
    virtual void CreateWnd();

    // The mouse, in control coordinates. The bases fire OnMouseDown, OnMouseUp,
    // OnMouseMove, and OnMouseDblClick with OnDblClick after it for button 1. Each
    // answers whether the control still lives (a handler may have destroyed it), as
    // FireEvent does; an override goes on only when its base's answer is True.
    virtual bool MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual bool MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual bool MouseMove(TShiftState shift, int x, int y);
    virtual bool MouseDblClick(TMouseButton button, TShiftState shift, int x, int y);
    // Marks the mouse message being handled as dealt with: no default processing
    // follows, and a detail part does not pass it to its parent.
    void MarkMessageHandled() noexcept;

    // Told when the effective colour, pen colour or font changed (own or inherited).
    virtual void ColorChanged();
    virtual void FontChanged();

private:
    friend struct TControlPrivate;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    // Forgets the control wherever the screen remembers it.
    void LeaveScreen();
    void PlaceWindow();
    void PlaceChildren();
    void ApplyCursor();
    void ApplyHint();
    void ApplyFocusPolicy();
    void ApplyTabOrder();
    void RenumberTabOrder();
    // Numbers the children's places in the tab order 0, 1, ... again, in their order.
    void CloseTabOrderGaps();
    void PropagateColor();
    void PropagateFont();
    void PropagateShowHint();
    void DeliverMouse(int kind, TMouseButton button, TShiftState shift, int x, int y);
    void CreateWindowTree();
    void SetupShowTree();

    std::unique_ptr<TControlPrivate> FPrivate;
    TControl* FParent = nullptr;
    std::vector<TControl*> FControls;
    int FLeft = 0;
    int FBottom = 0;
    int FWidth = 0;
    int FHeight = 0;
    TAlign FAlign = alNone;
    TColor FColor = clDlgWindow;
    bool FParentColor = false;
    TColor FPenColor = clWindowText;
    bool FParentPenColor = false;
    TFont* FFont = nullptr;
    bool FParentFont = true;
    // The font OnFontChange last reported, so a notice says the font became another.
    TFont* FShownFont = nullptr;
    bool FEnabled = true;
    bool FVisible = true;
    bool FTabStop = false;
    int FTabOrder = -1;
    // A child left from within the tab order: the places after it move up when next
    // asked for, so that children leaving one after another cost nothing each.
    bool FTabOrderGaps = false;
    BoundedString FHint;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TPopupMenu* FPopupMenu = nullptr;
    TControlStyle FControlStyle = 0;
    TCursor FCursor = crDefault;
    bool FHandleAllocated = false;
    bool FSetupShowDone = false;
    bool FAligning = false;
};

// How a form ends its modal run: the window system's numbers. 0 keeps the form open.
using TModalResult = std::uint32_t;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOK = 0x8032;
constexpr TModalResult mrCancel = 0x8033;
constexpr TModalResult mrYes = 0x8035;
constexpr TModalResult mrNo = 0x8036;

// The window a control ends up in, as its buttons see it: a button gives it its modal
// result and its close command without knowing the form's class.
class TModalHost {
public:
    virtual void SetModalResult(TModalResult result) = 0;
    virtual void Close() = 0;
    // A control on the window entered the focus.
    virtual void ControlEntered(TControl*) { }

protected:
    ~TModalHost() = default;
};

// The control itself or its nearest parent that is a modal host (a form), or nullptr.
TModalHost* GetParentModalHost(const TControl* control);
// The outermost parent of the control (the control itself when it has none).
TControl* GetTopParent(const TControl* control);

// Blocks the thread for the given time.
void DosSleep(std::uint32_t milliseconds);

