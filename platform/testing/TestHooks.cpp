/*
 * Implements the test hooks over Qt: pictures of controls kept as RGB32 QImages behind TTestImage,
 * mouse events built by hand and sent to the top-level window, event pumping, a scoped log of
 * event exceptions, and a wrapper around RegisterClass that tells an observer. The window system's
 * y axis starts at the bottom while Qt's starts at the top, so pixel reads, pointer positions and
 * mouse points are all flipped with height - 1 - y. The mouse helpers share GButtons and GClock,
 * so the pressed buttons and the time stamps carry over from one call to the next. EnsureShown
 * turns text antialiasing off and shows the top-level window before any grab or mouse event.
 */
#include "platform/testing/TestHooks.h"

#include "platform/core/Components.h"
#include "platform/widgets/ApplicationPrivate.h"
#include "platform/widgets/ControlsPrivate.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QScreen>
#include <QMouseEvent>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

struct TTestImagePrivate {
    QImage Image;
};

TTestImage::TTestImage()
    : FPrivate(std::make_unique<TTestImagePrivate>())
{
}

TTestImage::~TTestImage() = default;
TTestImage::TTestImage(TTestImage&&) noexcept = default;
TTestImage& TTestImage::operator=(TTestImage&&) noexcept = default;

int TTestImage::Width() const { return FPrivate->Image.width(); }
int TTestImage::Height() const { return FPrivate->Image.height(); }

TColor TTestImage::Pixel(int x, int y) const
{
    const QImage& image = FPrivate->Image;
    // Flips the row: in an image 100 pixels high, y 0 becomes Qt row 99, the bottom row.
    int qy = image.height() - 1 - y;
    if (x < 0 || x >= image.width() || qy < 0 || qy >= image.height())
        return 0xFFFFFFFFu;
    // Masking drops the alpha byte, so a pixel inside the image is always 0x00RRGGBB and can never
    // equal the 0xFFFFFFFF given for a point outside it.
    return image.pixel(x, qy) & 0xFFFFFFu;
}

bool TTestImage::SavePng(const std::string& path) const { return FPrivate->Image.save(ToQString(path), "PNG"); }

void TestSetPointerPosition(int x, int y)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    int height = screen ? screen->geometry().height() : 0;
    // Converts from the bottom-left origin using the primary screen's height; with no primary
    // screen the height is taken as 0.
    QCursor::setPos(x, height - 1 - y);
}

bool TestWaitUntil(const std::function<bool()>& done, int timeoutMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // Once the time is up, Done is asked one last time, so a condition that came true during
        // the final pass of events still counts.
        if (clock.elapsed() > timeoutMilliseconds)
            return done();
        // Each pass runs events for at most 5 ms before Done is checked again.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void SetTextAntialiasing(bool on) { GTextAntialiasing = on; }

void TestProcessEvents()
{
    // Posted events are delivered first, so the events they post are handled in the same call.
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

bool TestInsidePaint()
{
    const QWidgetList widgets = QApplication::allWidgets();
    for (const QWidget* widget : widgets)
        if (widget->testAttribute(Qt::WA_WState_InPaintEvent) || widget->paintingActive())
            return true;
    return false;
}

TTestReportLog::TTestReportLog(std::vector<std::string>& log)
    : FPrevious(SetEventExceptionHandler([&log](std::exception_ptr error) {
        // The lambda holds Log by reference, so the vector must outlive this object.
        log.push_back(std::string(TestInsidePaint() ? "report inside a paint: " : "report: ") + MessageOf(error));
    }))
{
}

// Restores the handler that SetEventExceptionHandler gave back when this object was built.
TTestReportLog::~TTestReportLog() { SetEventExceptionHandler(std::move(FPrevious)); }

namespace {

TControl& TopLevel(TControl& control)
{
    TControl* top = &control;
    while (top->Parent())
        top = top->Parent();
    return *top;
}

void EnsureShown(TControl& control)
{
    // Set on every use, so a test that turned antialiasing back on loses that setting at its next
    // grab or mouse event.
    GTextAntialiasing = false;
    TControl& top = TopLevel(control);
    if (!top.Showing())
        top.Show();
    // Forces the control's own widget to exist even when its top-level window was already showing;
    // events then run so that pending layouts and paints finish before the picture is taken.
    control.HandleNeeded();
    TestProcessEvents();
}

void InvalidateTree(TControl& control)
{
    // Invalidates each child recursively, so RenderControl repaints the whole tree, not only what
    // was already invalid.
    control.Invalidate();
    for (int i = 0; i < control.ControlCount(); ++i)
        InvalidateTree(*control.Controls(i));
}

TTestImage Grab(TControl& control)
{
    TTestImage image;
    QWidget* widget = control.Private().Widget;
    // grab() draws the widget together with its children; converting to RGB32 gives Pixel and
    // SavePng a single format to work with.
    image.Private().Image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return image;
}

// Any button other than right or middle is sent as the left button.
Qt::MouseButton ToQtButton(TMouseButton button)
{
    switch (button) {
    case mbRight:
        return Qt::RightButton;
    case mbMiddle:
        return Qt::MiddleButton;
    default:
        return Qt::LeftButton;
    }
}

Qt::KeyboardModifiers ToModifiers(TShiftState shift)
{
    Qt::KeyboardModifiers modifiers;
    if (shift & ssShift)
        modifiers |= Qt::ShiftModifier;
    if (shift & ssAlt)
        modifiers |= Qt::AltModifier;
    if (shift & ssCtrl)
        modifiers |= Qt::ControlModifier;
    return modifiers;
}

Qt::MouseButtons GButtons;
// The time stamps of the messages: far apart between calls, so that two presses of
// separate calls never make a double click, and close within a double click.
quint64 GClock = 1000000;

// Hands the event to the top-level window, which finds the receiving widget the way
// the window system's input does: under the point, or the one holding the mouse. A
// handler of an earlier step of a gesture (or of the events run before this one) may
// have destroyed the control: the step then goes nowhere, as over a window that has
// gone, and the buttons still end up as the user left them.
void SendMouse(const TGuardPtr<TControl>& alive, QEvent::Type type, Qt::MouseButton button, TShiftState shift, int x,
    int y, quint64 time)
{
    // The button state is updated before the liveness check, so a press or release aimed at a
    // destroyed control still leaves GButtons as the user would.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        GButtons |= button;
    else if (type == QEvent::MouseButtonRelease)
        GButtons &= ~Qt::MouseButtons(button);
    if (!alive)
        return;
    // EnsureShown runs events, which may destroy the control, so the guard is read again before
    // the control is used.
    EnsureShown(*alive.Get());
    TControl* control = alive.Get();
    if (!control)
        return;
    QWidget* widget = control->Private().Widget;
    QWidget* window = widget->window();
    // For a control 50 pixels high, y 0 becomes Qt row 49.
    QPoint local(x, control->Height() - 1 - y);
    QPointF inWindow = widget->mapTo(window, local);
    QPointF global = window->mapToGlobal(inWindow);
    QMouseEvent event(type, inWindow, inWindow, global, button, GButtons, ToModifiers(shift));
    event.setTimestamp(time);
    // Sending to the QWindow lets Qt pick the receiving child widget, either the one under the
    // point or the one holding the mouse; a widget without a native window gets the event
    // directly.
    if (QWindow* handle = window->windowHandle())
        QApplication::sendEvent(handle, &event);
    else
        QApplication::sendEvent(widget, &event);
}

} // namespace

int TakenOutCount() { return TDestruction::QueuedCount(); }

TTestImage RenderControl(TControl& control)
{
    EnsureShown(control);
    InvalidateTree(control);
    return Grab(control);
}

TTestImage GrabControl(TControl& control)
{
    EnsureShown(control);
    return Grab(control);
}

TTestImage PeekControl(TControl& control)
{
    TTestImage image;
    image.Private().Image = control.Private().Surface.convertToFormat(QImage::Format_RGB32);
    return image;
}

TTestImage GrabScreen(TControl& control)
{
    TTestImage image;
    QWidget* widget = control.Private().Widget;
    QScreen* screen = widget->screen();
    if (!screen)
        return image;
    // grabWindow with window id 0 takes coordinates within the screen, so the widget's global
    // origin is made relative to the screen's top-left corner.
    QPoint origin = widget->mapToGlobal(QPoint(0, 0)) - screen->geometry().topLeft();
    image.Private().Image = screen->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    return image;
}

TTestImage LoadTestImage(const std::string& path)
{
    TTestImage image;
    QImage loaded;
    if (loaded.load(ToQString(path), "PNG"))
        image.Private().Image = loaded.convertToFormat(QImage::Format_RGB32);
    return image;
}

bool TestWindowExposed(TControl& control)
{
    QWindow* window = control.Private().Widget->window()->windowHandle();
    return window && window->isExposed();
}

static quint64 NextCall()
{
    // Qt time stamps are in milliseconds, so calls 100000 apart never fall within the double-click
    // interval.
    GClock += 100000;
    return GClock;
}

void TestMousePress(TControl& control, TMouseButton button, TShiftState shift, int x, int y)
{
    SendMouse(TGuardPtr<TControl>(&control), QEvent::MouseButtonPress, ToQtButton(button), shift, x, y, NextCall());
}

void TestMouseMove(TControl& control, TShiftState shift, int x, int y)
{
    SendMouse(TGuardPtr<TControl>(&control), QEvent::MouseMove, Qt::NoButton, shift, x, y, NextCall());
}

void TestMouseRelease(TControl& control, TMouseButton button, TShiftState shift, int x, int y)
{
    SendMouse(TGuardPtr<TControl>(&control), QEvent::MouseButtonRelease, ToQtButton(button), shift, x, y, NextCall());
}

void TestMouseDoubleClick(TControl& control, TMouseButton button, TShiftState shift, int x, int y)
{
    // As the toolkit's input sends it: the second press comes before its double click.
    Qt::MouseButton qbutton = ToQtButton(button);
    // A single time stamp serves the whole gesture: the steps at +10, +20 and +30 stay inside the
    // double-click interval.
    quint64 time = NextCall();
    TGuardPtr<TControl> alive(&control);
    SendMouse(alive, QEvent::MouseButtonPress, qbutton, shift, x, y, time);
    SendMouse(alive, QEvent::MouseButtonRelease, qbutton, shift, x, y, time + 10);
    SendMouse(alive, QEvent::MouseButtonPress, qbutton, shift, x, y, time + 20);
    SendMouse(alive, QEvent::MouseButtonDblClick, qbutton, shift, x, y, time + 20);
    SendMouse(alive, QEvent::MouseButtonRelease, qbutton, shift, x, y, time + 30);
}

void ClearAutoCreateForms() { AutoCreateForms().clear(); }

namespace {

std::function<void(const BoundedString&)>& RegistrationObserver()
{
    // As a function-local static, the observer is built on first use, so it already exists even
    // for RegisterClass calls made during static initialisation.
    static std::function<void(const BoundedString&)> observer;
    return observer;
}

} // namespace

// The linker binds every call of RegisterClass in a program that links these hooks to
// the first, and the second to RegisterClass itself (--wrap, in CMakeLists.txt).
void RegisterClassWrapped(const TComponentClass& componentClass) asm("__wrap__Z13RegisterClassRK15TComponentClass");
void RegisterClassReal(const TComponentClass& componentClass) asm("__real__Z13RegisterClassRK15TComponentClass");

void RegisterClassWrapped(const TComponentClass& componentClass)
{
    // Only classes that have a name and a Construct function are reported; the real registration
    // always runs afterwards, whether or not an observer is set.
    if (RegistrationObserver() && !componentClass.Name.Empty() && componentClass.Construct)
        RegistrationObserver()(componentClass.Name);
    RegisterClassReal(componentClass);
}

void SetClassRegistrationObserver(std::function<void(const BoundedString& name)> observer)
{
    RegistrationObserver() = std::move(observer);
}
