#include "platform/graphics/PointersQt.h"
#include "platform/widgets/Controls.h"

#include "platform/core/SysUtils.h"
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Menus.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QStyleHints>

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

// The mouse message being dispatched, so a handler can mark it handled and the screen
// knows which window a pointer change is for.
struct TMouseMessage {
    TControl* Target = nullptr;
    bool Handled = false;
};
TMouseMessage* GCurrentMouse = nullptr;

// The control holding the mouse: messages of the other custom-painted controls go to
// it. The toolkit's own grab is used as well where the platform offers one.
TControl* GCapture = nullptr;
// The screen's active control: the one that entered the focus last.
TControl* GActiveControl = nullptr;

class TMouseMessageScope {
public:
    explicit TMouseMessageScope(TMouseMessage& message)
        : FPrevious(GCurrentMouse)
    {
        GCurrentMouse = &message;
    }
    ~TMouseMessageScope() { GCurrentMouse = FPrevious; }
    TMouseMessageScope(const TMouseMessageScope&) = delete;
    TMouseMessageScope& operator=(const TMouseMessageScope&) = delete;

private:
    TMouseMessage* FPrevious;
};

int ScreenHeight()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

// The widget of a custom-painted control: it shows the persistent surface and hands
// mouse messages to the control.
//
// The window system this layer stands in for delivers a double click as press,
// release, double click, release; the toolkit sends a second press before its double
// click. A press that may be such a second press is held back until the next message
// shows whether a double click stands for it.
class TControlWidget : public QWidget {
public:
    TControlWidget()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
    }

    // The widget is made with the control's toolkit side, before the control exists.
    void Attach(TControl* control) { FControl = TGuardPtr<TControl>(control); }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        TControl* control = FControl.Get();
        if (!control)
            return;
        TControlPrivate& impl = control->Private();
        impl.FlushPaint();
        if (!FControl)
            return;
        // Each rectangle of the region is copied on its own under a rectangular clip,
        // which the toolkit does as a plain copy. Under a clip of several rectangles it
        // blends the picture span by span on helper threads instead, and waits for them
        // for ever where no thread can be started (a limit on the user's processes).
        QPainter painter(this);
        for (const QRect& part : event->region()) {
            QRect rect = part & impl.Surface.rect();
            if (rect.isEmpty())
                continue;
            painter.setClipRect(rect);
            painter.drawImage(rect, impl.Surface, rect);
        }
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        if (!FControl || !DeliverHeld())
            return;
        const QStyleHints* hints = QGuiApplication::styleHints();
        bool second = FHaveLastPress && event->button() == FLastPress.Button
            && event->timestamp() - FLastPressTime < static_cast<quint64>(hints->mouseDoubleClickInterval())
            && (event->position().toPoint() - FLastPress.Position).manhattanLength() <= hints->mouseDoubleClickDistance();
        THeldPress press { event->button(), event->buttons(), event->modifiers(), event->position().toPoint() };
        if (second) {
            FHaveLastPress = false;
            FHeld = press;
            FHolding = true;
            return;
        }
        FHaveLastPress = true;
        FLastPress = press;
        FLastPressTime = event->timestamp();
        Mouse(mkDown, event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        if (FControl && DeliverHeld())
            Mouse(mkUp, event);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        event->accept();
        if (FControl && DeliverHeld())
            Mouse(mkMove, event);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        event->accept();
        FHolding = false;
        if (FControl)
            Mouse(mkDblClick, event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        TControl* control = FControl.Get();
        if (control && isWindow())
            EnterFromToolkit(control, [control] { control->Private().HandleWindowResize(); });
    }

private:
    struct THeldPress {
        Qt::MouseButton Button = Qt::NoButton;
        Qt::MouseButtons Buttons;
        Qt::KeyboardModifiers Modifiers;
        QPoint Position;
    };

    void Mouse(int kind, QMouseEvent* event)
    {
        Deliver(kind, event->button(), event->buttons(), event->modifiers(), event->position().toPoint());
    }

    // Answers false when the control went away meanwhile.
    bool Deliver(int kind, Qt::MouseButton button, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
        const QPoint& position)
    {
        TControl* control = FControl.Get();
        if (!control)
            return false;
        return EnterFromToolkit(
            control, [&] { control->Private().HandleMouse(kind, button, buttons, modifiers, position); });
    }

    // Answers false when the control went away meanwhile.
    bool DeliverHeld()
    {
        if (!FHolding)
            return true;
        FHolding = false;
        return Deliver(mkDown, FHeld.Button, FHeld.Buttons, FHeld.Modifiers, FHeld.Position);
    }

    TGuardPtr<TControl> FControl;
    bool FHaveLastPress = false;
    THeldPress FLastPress;
    quint64 FLastPressTime = 0;
    bool FHolding = false;
    THeldPress FHeld;
};

// Focus changes of any control's widget, custom-painted or native.
class TFocusFilter : public QObject {
public:
    TFocusFilter(TControl* control, QObject* parent)
        : QObject(parent)
        , FControl(control)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        bool focusIn = event->type() == QEvent::FocusIn;
        TControl* control = FControl.Get();
        if (control && (focusIn || event->type() == QEvent::FocusOut))
            EnterFromToolkit(control, [control, focusIn] { control->Private().HandleFocus(focusIn); });
        return QObject::eventFilter(watched, event);
    }

private:
    TGuardPtr<TControl> FControl;
};

} // namespace

bool ToMouseButton(Qt::MouseButton button, TMouseButton& result)
{
    switch (button) {
    case Qt::LeftButton:
        result = mbLeft;
        return true;
    case Qt::RightButton:
        result = mbRight;
        return true;
    case Qt::MiddleButton:
        result = mbMiddle;
        return true;
    default:
        return false;
    }
}

TShiftState ToShiftState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (buttons & Qt::RightButton)
        shift |= ssRight;
    if (buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

Qt::CursorShape CursorShape(TCursor cursor)
{
    switch (cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSize:
        return Qt::SizeAllCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
        return Qt::WaitCursor;
    case crDrag:
        return Qt::DragCopyCursor;
    case crNoDrop:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    default:
        return Qt::ArrowCursor;
    }
}

void DrawDottedFrame(QPainter& painter, const QRect& rect)
{
    // One small rectangle a dot: a dotted line stroked as a whole is a run of many spans,
    // which the toolkit blends on helper threads and waits for for ever where no thread
    // can be started (a limit on the user's processes).
    QVector<QRect> dots;
    auto dot = [&](int x, int y) {
        if (((x - rect.left()) + (y - rect.top())) % 2 == 0)
            dots.append(QRect(x, y, 1, 1));
    };
    for (int x = rect.left(); x <= rect.right(); ++x) {
        dot(x, rect.top());
        if (rect.bottom() != rect.top())
            dot(x, rect.bottom());
    }
    for (int y = rect.top() + 1; y < rect.bottom(); ++y) {
        dot(rect.left(), y);
        if (rect.right() != rect.left())
            dot(rect.right(), y);
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.drawRects(dots);
    painter.restore();
}

QCursor CursorFor(TCursor cursor)
{
    if (cursor > 0) {
        std::uint32_t handle = Screen().CursorHandle(cursor);
        if (handle != 0)
            return PointerHandleCursor(handle);
    }
    return QCursor(CursorShape(cursor));
}

namespace {

// Every control while it lives, so that a window under the pointer can be traced back to
// its control.
std::vector<TControl*>& LiveControls()
{
    static std::vector<TControl*> controls;
    return controls;
}

// The controls taken out during an event and not destroyed yet, whose hidden widgets
// still stand where they stood.
std::vector<TControl*>& TakenOutControls()
{
    static std::vector<TControl*> controls;
    return controls;
}

} // namespace

TControlPrivate::TControlPrivate() = default;

TControlPrivate::~TControlPrivate() { delete Widget; }

void TControlPrivate::CreateCustomWidget()
{
    CustomPainted = true;
    Widget = new TControlWidget();
}

void TControlPrivate::FlushPaint()
{
    if (!CustomPainted || !Control)
        return;
    QSize size(Control->Width(), Control->Height());
    TCanvasPrivate& canvas = Canvas->Private();
    if (Surface.size() != size) {
        Surface = QImage(size, QImage::Format_RGB32);
        Surface.fill(Qt::black);
        Invalid = QRegion(Surface.rect());
        canvas.Image = &Surface;
        canvas.Width = size.width();
        canvas.Height = size.height();
    }
    QRegion region = Invalid & Surface.rect();
    Invalid = QRegion();
    if (region.isEmpty() || canvas.InPaint)
        return;
    canvas.Clip = region;
    canvas.HasClip = true;
    canvas.InPaint = true;
    TRect update = QtToPm(region.boundingRect(), size.height());
    // A repaint is the window system's message even when the program asks for it now.
    // A paint that destroys the control leaves it taken out, not gone, until the event
    // is over.
    TControl* control = Control;
    EnterFromToolkit(control, [control, &update] { control->Paint(update); });
    canvas.InPaint = false;
    canvas.Clip = QRegion();
    canvas.HasClip = false;
}

void TControlPrivate::InvalidateQt(const QRect& rect)
{
    QRect bounded = rect & QRect(0, 0, Control->Width(), Control->Height());
    if (bounded.isEmpty())
        return;
    if (CustomPainted)
        Invalid += bounded;
    PaintWidget()->update(bounded);
}

void TControlPrivate::UpdateNow()
{
    // A control that is not on the screen keeps what is invalid for its first paint, as
    // the window system does: painting it now would only be painted over, and a window
    // being built would paint each of its changes.
    if (!PaintWidget()->isVisible())
        return;
    FlushPaint();
    PaintWidget()->repaint();
}

void TControlPrivate::HandleMouse(int kind, Qt::MouseButton qbutton, Qt::MouseButtons buttons,
    Qt::KeyboardModifiers modifiers, const QPoint& position)
{
    TMouseButton button = mbLeft;
    if (kind != mkMove && !ToMouseButton(qbutton, button))
        return;
    TShiftState shift = ToShiftState(modifiers, buttons);
    if (kind == mkDblClick)
        shift |= ssDouble;
    TControl* target = Control;
    QPoint point = position;
    if (GCapture && GCapture != Control) {
        target = GCapture;
        point = target->Private().Widget->mapFromGlobal(Widget->mapToGlobal(position));
    }
    target->DeliverMouse(kind, button, shift, point.x(), target->Height() - 1 - point.y());
}

void TControlPrivate::HandleFocus(bool focusIn)
{
    TControl* control = Control;
    if (focusIn) {
        auto answer = reinterpret_cast<TControl*>(control->Perform(msgQueryFocusControl));
        if (answer && answer != control) {
            answer->SetFocus();
            return;
        }
        if (!EnteringFocus)
            control->FocusEntered();
    } else {
        FireEvent(control, control->OnExit, control);
    }
}

void TControlPrivate::HandleWindowResize()
{
    QRect geometry = Widget->geometry();
    if (geometry.width() == Control->Width() && geometry.height() == Control->Height())
        return;
    Control->SetBounds(geometry.x(), ScreenHeight() - geometry.y() - geometry.height(), geometry.width(), geometry.height());
}

TControl::TControl(TComponent* owner)
    : TControl(owner, std::make_unique<TControlPrivate>())
{
}

TControl::TControl(TComponent* owner, std::unique_ptr<TControlPrivate> impl)
    : TComponent(owner)
    , FPrivate(std::move(impl))
{
    FPrivate->Control = this;
    if (!FPrivate->Widget)
        FPrivate->CreateCustomWidget();
    if (FPrivate->CustomPainted)
        static_cast<TControlWidget*>(FPrivate->Widget)->Attach(this);
    if (!FPrivate->Canvas)
        FPrivate->Canvas = std::make_unique<TCanvas>();
    if (FPrivate->CustomPainted) {
        TCanvasPrivate& canvas = FPrivate->Canvas->Private();
        TControlPrivate* impl = FPrivate.get();
        canvas.BeforeDirect = [impl] { impl->FlushPaint(); };
        canvas.AfterDirect = [impl](const QRect& rect) { impl->Widget->update(rect); };
    }
    FPrivate->Widget->installEventFilter(new TFocusFilter(this, FPrivate->Widget));
    FPrivate->Widget->hide();
    ApplyFocusPolicy();
    PlaceWindow();
    FShownFont = Font();
    LiveControls().push_back(this);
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
    // Deleting the widget deletes the widgets within it; those of controls taken out
    // during an event and not destroyed yet leave it first, for their controls to delete.
    QWidget* widget = FPrivate->Widget;
    std::erase(TakenOutControls(), this);
    for (TControl* control : TakenOutControls())
        if (widget->isAncestorOf(control->FPrivate->Widget))
            control->FPrivate->Widget->setParent(nullptr);
    // The widget goes while the rest of the control is whole: deleting it can send
    // focus and selection messages, which the toolkit's objects drop once their guard of
    // the control answers nothing.
    FPrivate->Widget = nullptr;
    delete widget;
}

bool TControl::TakeOut()
{
    TComponent::TakeOut();
    TakenOutControls().push_back(this);
    LeaveScreen();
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
    std::erase(LiveControls(), this);
    if (GCurrentMouse && GCurrentMouse->Target == this)
        GCurrentMouse->Target = nullptr;
    if (GCapture == this)
        SetMouseCapture(false);
    if (GActiveControl == this)
        GActiveControl = nullptr;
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
    FControls.push_back(control);
    if (control->FTabOrder < 0 || control->FTabOrder >= ControlCount())
        control->FTabOrder = ControlCount() - 1;
    else
        for (TControl* other : FControls)
            if (other != control && other->FTabOrder >= control->FTabOrder)
                ++other->FTabOrder;
    ApplyTabOrder();
}

void TControl::RemoveControl(TControl* control)
{
    auto it = std::find(FControls.begin(), FControls.end(), control);
    if (it == FControls.end())
        return;
    FControls.erase(it);
    for (TControl* other : FControls)
        if (other->FTabOrder > control->FTabOrder)
            --other->FTabOrder;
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
    // Before the window exists no size message arrives; the children are still kept
    // aligned.
    if (FHandleAllocated)
        Resize();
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
    const std::vector<TControl*> children = FControls;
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
        if (!FireEvent(this, OnFontChange, this))
            return;
    }
    // A handler told below may destroy any control of the tree; one taken out has left
    // this list and its parent.
    std::vector<TControl*> children = FControls;
    for (TControl* control : children)
        if (control->FParent == this && control->FParentFont)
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

// The values kept while loading may have gaps, repeats or lie beyond the last place;
// ties keep the order in which the children joined.
void TControl::RenumberTabOrder()
{
    std::vector<TControl*> ordered = FControls;
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const TControl* a, const TControl* b) { return a->FTabOrder < b->FTabOrder; });
    for (std::size_t i = 0; i < ordered.size(); ++i)
        ordered[i]->FTabOrder = static_cast<int>(i);
    ApplyTabOrder();
}

void TControl::ApplyTabOrder()
{
    std::vector<TControl*> ordered = FControls;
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

bool TControl::MouseCapture() const noexcept { return GCapture == this; }

void TControl::SetMouseCapture(bool capture)
{
    QWidget* widget = FPrivate->Widget;
    bool toolkitGrab = QGuiApplication::platformName() != QLatin1String("offscreen");
    // A control taken out by a handler gets no more mouse messages.
    if (capture && (ComponentState() & csDestroying))
        return;
    if (capture) {
        GCapture = this;
        if (toolkitGrab && widget->isVisible())
            widget->grabMouse();
        return;
    }
    if (GCapture != this)
        return;
    GCapture = nullptr;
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
    if (ComponentState() & csDestroying)
        return;
    for (TControl* control = this; control; control = control->FParent)
        if (auto* host = dynamic_cast<TModalHost*>(control))
            host->ControlEntered(this);
    GActiveControl = this;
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
    std::vector<TControl*> children = FControls;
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
    std::vector<TControl*> children = FControls;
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

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    FireEvent(this, OnMouseDown, this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    FireEvent(this, OnMouseUp, this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    FireEvent(this, OnMouseMove, this, shift, x, y);
}

void TControl::MouseDblClick(TMouseButton button, TShiftState shift, int x, int y)
{
    if (FireEvent(this, OnMouseDblClick, this, button, shift, x, y) && button == mbLeft)
        FireEvent(this, OnDblClick, this);
}

void TControl::MarkMessageHandled() noexcept
{
    if (GCurrentMouse)
        GCurrentMouse->Handled = true;
}

void TControl::DeliverMouse(int kind, TMouseButton button, TShiftState shift, int x, int y)
{
    TMouseMessage message { this, false };
    {
        TMouseMessageScope scope(message);
        switch (kind) {
        case mkDown:
            MouseDown(button, shift, x, y);
            break;
        case mkUp:
            MouseUp(button, shift, x, y);
            break;
        case mkMove:
            MouseMove(shift, x, y);
            break;
        default:
            MouseDblClick(button, shift, x, y);
            break;
        }
    }
    if (message.Handled)
        return;
    // An internal part leaves what it does not handle to its composite; one taken out
    // by a handler has none any more.
    if ((ComponentState() & csDetail) && FParent)
        FParent->DeliverMouse(kind, button, shift, x + FLeft, y + FBottom);
}

TScreen::TScreen() = default;

TScreen::~TScreen() = default;

int TScreen::Width() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

int TScreen::Height() const { return ScreenHeight(); }

TPoint TScreen::CursorPos() const
{
    QPoint position = QCursor::pos();
    return { position.x(), ScreenHeight() - 1 - position.y() };
}

TControl* TScreen::ControlAtPos(const TPoint& position) const
{
    QWidget* widget = QApplication::widgetAt(QPoint(position.X, ScreenHeight() - 1 - position.Y));
    // The innermost control wins: a native control's inner views belong to it.
    for (; widget; widget = widget->parentWidget())
        for (TControl* control : LiveControls())
            if (control->Private().Widget == widget)
                return control;
    return nullptr;
}

const TStrings& TScreen::Fonts()
{
    if (!FFaces) {
        FFaces = std::make_unique<TStringList>();
        for (const QString& family : QFontDatabase::families())
            FFaces->Add(FromQString(family));
    }
    return *FFaces;
}

TFont* TScreen::GetFontFromPointSize(const BoundedString& faceName, int pointSize)
{
    // The toolkit keeps its previous size when asked for one of 0 or less, so the
    // font would not be the one asked for; callers fall through to their next choice.
    if (pointSize <= 0 || Fonts().IndexOf(faceName.View()) < 0)
        return nullptr;
    return SharedFont(faceName, pointSize);
}

TFont* TScreen::DefaultFont() { return ::DefaultFont(); }

void TScreen::SetCursor(TCursor cursor)
{
    if (cursor == FCursor)
        return;
    if (FCursor != crDefault)
        QGuiApplication::restoreOverrideCursor();
    FCursor = cursor;
    if (cursor != crDefault)
        QGuiApplication::setOverrideCursor(CursorFor(cursor));
}

TControl* TScreen::ActiveControl() const noexcept { return GActiveControl; }

void TScreen::SetPointer(TCursor cursor)
{
    FPointer = cursor;
    ++FPointerChanges;
    TControl* target = GCurrentMouse ? GCurrentMouse->Target : nullptr;
    if (!target)
        return;
    QWidget* widget = target->Private().Widget;
    // The default pointer gives the window back the pointer its Cursor asks for.
    TCursor shown = cursor == crDefault ? target->Cursor() : cursor;
    if (shown == crDefault)
        widget->unsetCursor();
    else
        widget->setCursor(CursorFor(shown));
}

TCursor TScreen::AddCursor(std::uint32_t pointerHandle)
{
    FCursorHandles.push_back(pointerHandle);
    return static_cast<TCursor>(FCursorHandles.size());
}

std::uint32_t TScreen::CursorHandle(TCursor cursor) const noexcept
{
    if (cursor <= 0 || static_cast<std::size_t>(cursor) > FCursorHandles.size())
        return 0;
    return FCursorHandles[static_cast<std::size_t>(cursor) - 1];
}

TScreen& Screen()
{
    // Made on first use and kept for the whole run: fonts must not outlive the toolkit
    // in a destructor that runs after it.
    static TScreen* screen = new TScreen();
    return *screen;
}

void DosSleep(std::uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
