#include "platform/widgets/Controls.h"

#include "platform/core/SysUtils.h"
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Menus.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <thread>

TControl::TControl(TComponent* owner)
    : TControl(owner, std::make_unique<TControlPrivate>())
{
}

TControl::TControl(TComponent* owner, std::unique_ptr<TControlPrivate> impl)
    : TComponent(owner)
    , FPrivate(std::move(impl))
{
    RequireTakenOutScheduler();
    FPrivate->Control = this;
    if (!FPrivate->Widget)
        FPrivate->CreateCustomWidget();
    FPrivate->CreateCanvas();
    FPrivate->AttachWidget();
    FPrivate->Widget->hide();
    ApplyFocusPolicy();
    PlaceWindow();
    FShownFont = Font();
    AddLiveControl(this, FPrivate->Widget);
}

TControl::~TControl()
{
    IncludeState(csDestroying);
    LeaveScreen();
    // The owned children go first, while this control is whole: their widgets leave
    // ours before ours is deleted.
    DestroyComponents();
    while (!FControls.empty())
        FControls.back()->SetParent(nullptr);
    if (FParent)
        FParent->RemoveControl(this);
    QWidget* widget = FPrivate->Widget;
    FPrivate->Widget = nullptr;
    RemoveLiveControl(widget);
    // Deleting the widget deletes the widgets within it; those of controls taken out
    // during an event and not destroyed yet leave it first, for their controls to delete.
    for (QObject* child : QObjectList(widget->children()))
        if (auto* childWidget = qobject_cast<QWidget*>(child); childWidget && LiveControlOf(childWidget))
            childWidget->setParent(nullptr);
    // A parent being destroyed deletes its widget next, and ours with all our siblings'
    // in one go; deleted one by one, each would be searched for in the parent's list.
    // Whatever the widget still gets until then is dropped: its guard of the control
    // answers nothing.
    if (FParent && FParent->Stage() == TObjectStage::Destroying && widget->parentWidget() == FParent->FPrivate->Widget)
        return;
    // The widget goes while the rest of the control is whole: deleting it can send
    // focus and selection messages, which the toolkit's objects drop once their guard of
    // the control answers nothing.
    delete widget;
}

bool TControl::TakeOut()
{
    TComponent::TakeOut();
    LeaveScreen();
    // A parent that is going too keeps it in its list, for its destructor, and is hidden
    // itself; any other parent lets go of it at once.
    if (FParent && FParent->Released())
        return true;
    if (FParent) {
        FParent->RemoveControl(this);
        FParent = nullptr;
    }
    // The widget stays where it is, only hidden: the toolkit may be painting its parent
    // or moving the focus through it right now.
    FPrivate->Widget->hide();
    return true;
}

void TControl::LeaveScreen()
{
    ForgetControl(this);
    if (CaptureControl() == this)
        SetMouseCapture(false);
}

void TControl::SetupDefaults()
{
    TComponent::SetupDefaults();
}

void TControl::SetParent(TControl* parent)
{
    if (parent == FParent)
        return;
    for (TControl* p = parent; p; p = p->FParent)
        if (p == this)
            return;
    if (FParent)
        FParent->RemoveControl(this);
    FParent = parent;
    if (parent) {
        parent->InsertControl(this);
        FPrivate->Widget->setParent(parent->FPrivate->Widget);
    } else {
        FPrivate->Widget->setParent(nullptr);
    }
    PlaceWindow();
    ApplyFocusPolicy();
    if (parent)
        FPrivate->Widget->setVisible(FVisible);
    PropagateColor();
    PropagateFont();
    PropagateShowHint();
    if (parent && parent->FHandleAllocated)
        HandleNeeded();
    if (parent && FAlign != alNone)
        parent->Realign();
}

TModalHost* GetParentModalHost(const TControl* control)
{
    for (const TControl* c = control; c; c = c->Parent())
        if (auto* host = dynamic_cast<const TModalHost*>(c))
            return const_cast<TModalHost*>(host);
    return nullptr;
}

TControl* GetTopParent(const TControl* control)
{
    while (control && control->Parent())
        control = control->Parent();
    return const_cast<TControl*>(control);
}

void TControl::SetParentComponent(TComponent* parent)
{
    if (auto* control = dynamic_cast<TControl*>(parent))
        SetParent(control);
}

TControl* TControl::Controls(int index) const
{
    if (index < 0 || index >= ControlCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FControls[static_cast<std::size_t>(index)];
}

void TControl::InsertControl(TControl* control)
{
    if (FTabOrderGaps)
        CloseTabOrderGaps();
    FControls.push_back(control);
    // A control that joins at the end of the tab order needs no new chain: its window,
    // joining the parent's next, is put at the end of the toolkit's chain as well.
    if (control->FTabOrder < 0 || control->FTabOrder >= ControlCount()) {
        control->FTabOrder = ControlCount() - 1;
        return;
    }
    for (TControl* other : FControls)
        if (other != control && other->FTabOrder >= control->FTabOrder)
            ++other->FTabOrder;
    ApplyTabOrder();
}

void TControl::RemoveControl(TControl* control)
{
    if (!EraseFromEitherEnd(FControls, control))
        return;
    FTabOrderGaps = !FControls.empty();
    control->FTabOrder = -1;
}

void TControl::PlaceWindow()
{
    int parentHeight = FParent ? FParent->FHeight : ScreenHeight();
    FPrivate->Widget->setGeometry(FLeft, parentHeight - FBottom - FHeight, FWidth, FHeight);
}

void TControl::PlaceChildren()
{
    for (TControl* control : FControls)
        control->PlaceWindow();
}

void TControl::SetBounds(int left, int bottom, int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == FLeft && bottom == FBottom && width == FWidth && height == FHeight)
        return;
    bool sized = width != FWidth || height != FHeight;
    bool heightChanged = height != FHeight;
    FLeft = left;
    FBottom = bottom;
    FWidth = width;
    FHeight = height;
    PlaceWindow();
    // Children keep their distance from the bottom edge, as the window system's
    // coordinates say, so a new height moves them in the toolkit's.
    if (heightChanged)
        PlaceChildren();
    if (!sized)
        return;
    Invalidate();
    if (FAlign != alNone && FParent && !FParent->FAligning)
        FParent->Realign();
    // The window system's size message, also when the program sized the window; before
    // the window exists none arrives, and the children are still kept aligned.
    if (FHandleAllocated)
        EnterFromToolkit(this, [this] { Resize(); });
    else
        Realign();
}

void TControl::SetAlign(TAlign align)
{
    FAlign = align;
    if (FParent)
        FParent->Realign();
}

void TControl::Realign()
{
    if (FAligning)
        return;
    struct TGuard {
        bool& Flag;
        ~TGuard() { Flag = false; }
    } guard { FAligning };
    FAligning = true;
    const TRect client = ClientRect();
    int left = client.Left;
    int bottom = client.Bottom;
    int right = client.Right + 1;
    int top = client.Top + 1;
    // A resize handler may take children out; they leave the list and their places.
    const std::vector<TControl*> children(FControls.begin(), FControls.end());
    for (TAlign kind : { alTop, alBottom, alLeft, alRight, alClient }) {
        for (TControl* c : children) {
            if (c->FParent != this || c->FAlign != kind || !c->FVisible)
                continue;
            switch (kind) {
            case alTop:
                c->SetBounds(left, top - c->FHeight, right - left, c->FHeight);
                top -= c->FHeight;
                break;
            case alBottom:
                c->SetBounds(left, bottom, right - left, c->FHeight);
                bottom += c->FHeight;
                break;
            case alLeft:
                c->SetBounds(left, bottom, c->FWidth, top - bottom);
                left += c->FWidth;
                break;
            case alRight:
                c->SetBounds(right - c->FWidth, bottom, c->FWidth, top - bottom);
                right -= c->FWidth;
                break;
            default:
                c->SetBounds(left, bottom, right - left, top - bottom);
                break;
            }
        }
    }
}

TColor TControl::Color() const noexcept { return FParentColor && FParent ? FParent->Color() : FColor; }

void TControl::SetColor(TColor color)
{
    if (!FParentColor && color == FColor)
        return;
    FColor = color;
    FParentColor = false;
    PropagateColor();
}

void TControl::SetParentColor(bool parentColor)
{
    if (parentColor == FParentColor)
        return;
    if (!parentColor)
        FColor = Color();
    FParentColor = parentColor;
    PropagateColor();
}

TColor TControl::PenColor() const noexcept
{
    return FParentPenColor && FParent ? FParent->PenColor() : FPenColor;
}

void TControl::SetPenColor(TColor color)
{
    if (!FParentPenColor && color == FPenColor)
        return;
    FPenColor = color;
    FParentPenColor = false;
    PropagateColor();
}

void TControl::SetParentPenColor(bool parentPenColor)
{
    if (parentPenColor == FParentPenColor)
        return;
    if (!parentPenColor)
        FPenColor = PenColor();
    FParentPenColor = parentPenColor;
    PropagateColor();
}

void TControl::PropagateColor()
{
    ColorChanged();
    for (TControl* control : FControls)
        if (control->FParentColor || control->FParentPenColor)
            control->PropagateColor();
}

TFont* TControl::Font() const
{
    if (FParentFont && FParent)
        return FParent->Font();
    return FFont ? FFont : ::DefaultFont();
}

void TControl::SetFont(TFont* font)
{
    if (!FParentFont && font == FFont)
        return;
    FFont = font;
    FParentFont = false;
    PropagateFont();
}

void TControl::SetParentFont(bool parentFont)
{
    if (parentFont == FParentFont)
        return;
    if (!parentFont)
        FFont = Font();
    FParentFont = parentFont;
    PropagateFont();
}

void TControl::PropagateFont()
{
    FontChanged();
    // Joining a parent or following one runs this as well; only a font that differs
    // from the one shown before is news to the handler.
    TFont* font = Font();
    if (font != FShownFont) {
        FShownFont = font;
        // The window system's notice of the new font, also when the program set it.
        if (!EnterFromToolkit(this, [this] { FireEvent(this, OnFontChange, this); }))
            return;
    }
    // A handler told below may destroy any control of the tree; a control taken out
    // is told nothing more.
    std::vector<TControl*> children(FControls.begin(), FControls.end());
    for (TControl* control : children)
        if (control->FParent == this && control->FParentFont && !control->Released())
            control->PropagateFont();
}

void TControl::ColorChanged() { Invalidate(); }

void TControl::FontChanged()
{
    FPrivate->Widget->setFont(ToQFont(Font()));
    Invalidate();
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    FPrivate->Widget->setEnabled(enabled);
}

void TControl::SetVisible(bool visible)
{
    FVisible = visible;
    if (FParent) {
        FPrivate->Widget->setVisible(visible);
        if (FAlign != alNone)
            FParent->Realign();
        return;
    }
    if (!visible) {
        FPrivate->Widget->hide();
        return;
    }
    HandleNeeded();
    FPrivate->Widget->show();
    FPrivate->Widget->activateWindow();
}

void TControl::Show()
{
    SetVisible(true);
    if (FParent && FParent->FHandleAllocated)
        HandleNeeded();
}

bool TControl::Showing() const { return FPrivate->Widget->isVisible(); }

void TControl::ApplyFocusPolicy()
{
    Qt::FocusPolicy policy = FTabStop ? Qt::StrongFocus : FPrivate->ClickFocus ? Qt::ClickFocus : Qt::NoFocus;
    FPrivate->Widget->setFocusPolicy(policy);
}

void TControl::SetTabStop(bool tabStop)
{
    FTabStop = tabStop;
    ApplyFocusPolicy();
}

void TControl::SetTabOrder(int tabOrder)
{
    if (!FParent || (ComponentState() & csLoading)) {
        FTabOrder = tabOrder;
        return;
    }
    if (FParent->FTabOrderGaps)
        FParent->CloseTabOrderGaps();
    int last = FParent->ControlCount() - 1;
    tabOrder = std::clamp(tabOrder, 0, last);
    int old = FTabOrder;
    if (tabOrder == old)
        return;
    for (TControl* other : FParent->FControls) {
        if (other == this)
            continue;
        if (old < tabOrder && other->FTabOrder > old && other->FTabOrder <= tabOrder)
            --other->FTabOrder;
        else if (tabOrder < old && other->FTabOrder >= tabOrder && other->FTabOrder < old)
            ++other->FTabOrder;
    }
    FTabOrder = tabOrder;
    FParent->ApplyTabOrder();
}

void TControl::Loaded()
{
    TComponent::Loaded();
    RenumberTabOrder();
}

int TControl::TabOrder() const
{
    if (FParent && FParent->FTabOrderGaps)
        FParent->CloseTabOrderGaps();
    return FTabOrder;
}

void TControl::RenumberTabOrder()
{
    CloseTabOrderGaps();
    ApplyTabOrder();
}

// The values kept while loading may have gaps, repeats or lie beyond the last place, and
// a child that left leaves a gap; ties keep the order in which the children joined.
void TControl::CloseTabOrderGaps()
{
    FTabOrderGaps = false;
    std::vector<TControl*> ordered(FControls.begin(), FControls.end());
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const TControl* a, const TControl* b) { return a->FTabOrder < b->FTabOrder; });
    for (std::size_t i = 0; i < ordered.size(); ++i)
        ordered[i]->FTabOrder = static_cast<int>(i);
}

void TControl::ApplyTabOrder()
{
    std::vector<TControl*> ordered(FControls.begin(), FControls.end());
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const TControl* a, const TControl* b) { return a->FTabOrder < b->FTabOrder; });
    // Only child windows take part; a control that is a window of its own keeps its
    // own chain.
    QWidget* previous = nullptr;
    for (TControl* control : ordered) {
        QWidget* widget = control->FPrivate->Widget;
        if (widget->isWindow())
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

void TControl::SetHint(const BoundedString& hint)
{
    FHint = hint;
    ApplyHint();
}

bool TControl::ShowHint() const noexcept { return FParentShowHint && FParent ? FParent->ShowHint() : FShowHint; }

void TControl::SetShowHint(bool showHint)
{
    FShowHint = showHint;
    FParentShowHint = false;
    PropagateShowHint();
}

void TControl::SetParentShowHint(bool parentShowHint)
{
    if (!parentShowHint)
        FShowHint = ShowHint();
    FParentShowHint = parentShowHint;
    PropagateShowHint();
}

void TControl::PropagateShowHint()
{
    ApplyHint();
    for (TControl* control : FControls)
        if (control->FParentShowHint)
            control->PropagateShowHint();
}

void TControl::ApplyHint()
{
    FPrivate->Widget->setToolTip(ShowHint() ? ToQString(FHint.View()) : QString());
}

void TControl::SetPopupMenu(TPopupMenu* menu)
{
    if (menu == FPopupMenu)
        return;
    FPopupMenu = menu;
    if (menu)
        menu->FreeNotification(this);
}

void TControl::IncludeStyle(TControlStyle flags) { FControlStyle |= flags; }

void TControl::BringToFront() { FPrivate->Widget->raise(); }

void TControl::SendToBack() { FPrivate->Widget->lower(); }

void TControl::Invalidate() { FPrivate->InvalidateQt(QRect(0, 0, FWidth, FHeight)); }

void TControl::InvalidateRect(const TRect& rect)
{
    // Right and Top are exclusive here, so the rectangle spans Right - Left columns.
    QRect q(rect.Left, FHeight - rect.Top, rect.Right - rect.Left, rect.Top - rect.Bottom);
    if (q.width() > 0 && q.height() > 0)
        FPrivate->InvalidateQt(q);
}

void TControl::Update() { FPrivate->UpdateNow(); }

TCanvas& TControl::Canvas()
{
    if (FPrivate->CustomPainted && !FPrivate->Canvas->Private().InPaint)
        FPrivate->FlushPaint();
    return *FPrivate->Canvas;
}

void TControl::SetCursor(TCursor cursor)
{
    FCursor = cursor;
    ApplyCursor();
}

void TControl::ApplyCursor()
{
    if (FCursor == crDefault)
        FPrivate->Widget->unsetCursor();
    else
        FPrivate->Widget->setCursor(CursorFor(FCursor));
}

bool TControl::MouseCapture() const noexcept { return CaptureControl() == this; }

void TControl::SetMouseCapture(bool capture)
{
    QWidget* widget = FPrivate->Widget;
    bool toolkitGrab = QGuiApplication::platformName() != QLatin1String("offscreen");
    // A control taken out by a handler gets no more mouse messages.
    if (capture && Released())
        return;
    if (capture) {
        SetCaptureControl(this);
        if (toolkitGrab && widget->isVisible())
            widget->grabMouse();
        return;
    }
    if (CaptureControl() != this)
        return;
    SetCaptureControl(nullptr);
    if (QWidget::mouseGrabber() == widget)
        widget->releaseMouse();
}

bool TControl::Focused() const { return FPrivate->Widget->hasFocus(); }

void TControl::SetFocus()
{
    TControl* target = this;
    // A short chain of redirects at most; a loop of answers ends at the last one asked.
    for (int hop = 0; hop < 8; ++hop) {
        auto answer = reinterpret_cast<TControl*>(target->Perform(msgQueryFocusControl));
        if (!answer || answer == target)
            break;
        target = answer;
    }
    target->FPrivate->Widget->setFocus(Qt::OtherFocusReason);
}

void TControl::FocusEntered()
{
    if (Showing() && !FPrivate->Widget->hasFocus()) {
        FPrivate->EnteringFocus = true;
        FPrivate->Widget->setFocus(Qt::OtherFocusReason);
        FPrivate->EnteringFocus = false;
    }
    // The focus moving away may have run a handler that took this control out; it is
    // then nobody's active control.
    if (Released())
        return;
    for (TControl* control = this; control; control = control->FParent)
        if (auto* host = dynamic_cast<TModalHost*>(control))
            host->ControlEntered(this);
    SetActiveControl(this);
    // The window system's notice of the entry, also when the program moved the focus.
    EnterFromToolkit(this, [this] { FireEvent(this, OnEnter, this); });
}

void TControl::HandleNeeded()
{
    if (FHandleAllocated)
        return;
    CreateWindowTree();
    SetupShowTree();
}

void TControl::CreateWindowTree()
{
    if (!FHandleAllocated)
        CreateWnd();
    // A handler run meanwhile may take children out; the others still get their windows.
    std::vector<TControl*> children(FControls.begin(), FControls.end());
    for (TControl* child : children)
        if (child->FParent == this)
            child->CreateWindowTree();
}

void TControl::SetupShowTree()
{
    if (!FSetupShowDone) {
        FSetupShowDone = true;
        SetupShow();
    }
    std::vector<TControl*> children(FControls.begin(), FControls.end());
    for (TControl* child : children)
        if (child->FParent == this)
            child->SetupShowTree();
}

void TControl::CreateWnd() { FHandleAllocated = true; }

void TControl::SetupShow() { }

std::intptr_t TControl::Perform(std::uint32_t msg, std::intptr_t param1, std::intptr_t param2)
{
    TMessage message;
    message.Msg = msg;
    message.Param1 = param1;
    message.Param2 = param2;
    Dispatch(message);
    return message.Result;
}

void TControl::Dispatch(TMessage&) { }

void TControl::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component && component == FPopupMenu)
        FPopupMenu = nullptr;
}

namespace {
constexpr std::string_view FontBlockName = "rnFont";
}

void TControl::ReadPropertyResource(const BoundedString& name, const void* data, std::size_t length)
{
    if (name != FontBlockName) {
        TComponent::ReadPropertyResource(name, data, length);
        return;
    }
    // "<point size>.<face>", the way the window system names a font.
    BoundedString text = BoundedString::FromBytes(data, length);
    std::size_t dot = text.Find('.');
    if (dot == BoundedString::npos)
        return;
    std::int32_t size = 0;
    int code = 0;
    Val(text.Sub(0, dot).View(), size, code);
    BoundedString face = text.Sub(dot + 1);
    if (code != 0 || size <= 0 || face.Empty())
        return;
    if (TFont* font = Screen().GetFontFromPointSize(face, size))
        SetFont(font);
}

bool TControl::WritePropertyResources(TResourceWriter& writer)
{
    if (!TComponent::WritePropertyResources(writer))
        return false;
    if (FParentFont || !FFont || (ComponentState() & csDetail))
        return true;
    BoundedString text = IntToStr(FFont->PointSize()) + "." + FFont->FaceName();
    return writer.WriteResource(BoundedString(FontBlockName), text.Data(), text.Length());
}

void TControl::Paint(const TRect& updateRect) { Canvas().FillRect(updateRect, Color()); }

void TControl::Resize()
{
    Realign();
    FireEvent(this, OnResize, this);
}

bool TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    return FireEvent(this, OnMouseDown, this, button, shift, x, y);
}

bool TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    return FireEvent(this, OnMouseUp, this, button, shift, x, y);
}

bool TControl::MouseMove(TShiftState shift, int x, int y)
{
    return FireEvent(this, OnMouseMove, this, shift, x, y);
}

bool TControl::MouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (!FireEvent(this, OnMouseDblClick, this, button, shift, x, y))
        return false;
    return button != mbLeft || FireEvent(this, OnDblClick, this);
}

void TControl::MarkMessageHandled() noexcept
{
    if (TMouseMessage* message = CurrentMouseMessage())
        message->Handled = true;
}

void TControl::DeliverMouse(int kind, TMouseButton button, TShiftState shift, int x, int y)
{
    TMouseMessage message { this, FPrivate->Widget, &FCursor, false };
    bool lives = true;
    {
        TMouseMessageScope scope(message);
        switch (kind) {
        case mkDown:
            lives = MouseDown(button, shift, x, y);
            break;
        case mkUp:
            lives = MouseUp(button, shift, x, y);
            break;
        case mkMove:
            lives = MouseMove(shift, x, y);
            break;
        default:
            lives = MouseDblClick(button, shift, x, y);
            break;
        }
    }
    // An internal part leaves what it does not handle to its composite, unless a
    // handler destroyed it (and perhaps the composite).
    if (message.Handled || !lives)
        return;
    if ((ComponentState() & csDetail) && FParent)
        FParent->DeliverMouse(kind, button, shift, x + FLeft, y + FBottom);
}

void DosSleep(std::uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
