#pragma once

#include "platform/graphics/Graphics.h"
#include "platform/widgets/Controls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Helpers for tests only: pictures of controls and mouse input through the toolkit's
// own event path. Using them switches text antialiasing off for the whole process, so
// that the colours of text pixels are exact.

struct TTestImagePrivate;

// A picture of a control, read in the window system's coordinates.
class TTestImage {
public:
    TTestImage();
    ~TTestImage();
    TTestImage(TTestImage&&) noexcept;
    TTestImage& operator=(TTestImage&&) noexcept;

    int Width() const;
    int Height() const;
    // The colour at (X, Y) (origin bottom-left) as 0x00RRGGBB; 0xFFFFFFFF outside.
    TColor Pixel(int x, int y) const;
    bool SavePng(const std::string& path) const;

    TTestImagePrivate& Private() const { return *FPrivate; }

private:
    std::unique_ptr<TTestImagePrivate> FPrivate;
};

// Shows the control's top-level window if it is not on the screen yet, repaints the
// whole control through Paint, and answers the picture with its children.
TTestImage RenderControl(TControl& control);
// The picture as it is on the screen now, direct drawings included; only what is
// invalid is repainted first.
TTestImage GrabControl(TControl& control);

// The control's own surface as it stands: nothing pending is repainted and no event of
// the toolkit runs first, so a picture taken right after a call shows only what that
// call painted itself. Only for custom-painted controls; empty for others.
TTestImage PeekControl(TControl& control);

// The control's area as the display shows it, read back from the window system (on a
// real display, what the user sees; its pointer is not part of it).
TTestImage GrabScreen(TControl& control);
// A picture saved with SavePng; empty when the file cannot be read.
TTestImage LoadTestImage(const std::string& path);
// Whether the control's top-level window is on the display and may be painted.
bool TestWindowExposed(TControl& control);

// Mouse input at (X, Y) in the control's coordinates. The control's top-level window is
// shown first if needed; the pressed buttons are remembered between the calls.
void TestMousePress(TControl& control, TMouseButton button, TShiftState shift, int x, int y);
void TestMouseMove(TControl& control, TShiftState shift, int x, int y);
void TestMouseRelease(TControl& control, TMouseButton button, TShiftState shift, int x, int y);
// A double click as the toolkit's input sends it; the control sees press, release,
// double click, release.
void TestMouseDoubleClick(TControl& control, TMouseButton button, TShiftState shift, int x, int y);

// Puts the screen's pointer at (X, Y) in screen coordinates (origin bottom-left), as a
// user moving the mouse does; the window under it gets the move once events run.
void TestSetPointerPosition(int x, int y);
// Runs pending events until Done answers True or the time is up; answers Done's last
// word. For waiting on timers without a fixed sleep.
bool TestWaitUntil(const std::function<bool()>& done, int timeoutMilliseconds);

// How many objects that were deleted during an event wait to be destroyed.
int TakenOutCount();

// Runs the toolkit's pending events (delayed layouts, posted repaints).
void TestProcessEvents();
// Whether a window of the program is being painted now: it is handling a paint event,
// or a painter is open on it.
bool TestInsidePaint();

// Stands in for the event-exception handler for its life: each report is added to Log as
// "report: <message>", or as "report inside a paint: <message>" when a window was being
// painted as it came. The handler before it is put back at the end.
class TTestReportLog {
public:
    explicit TTestReportLog(std::vector<std::string>& log);
    ~TTestReportLog();
    TTestReportLog(const TTestReportLog&) = delete;
    TTestReportLog& operator=(const TTestReportLog&) = delete;

private:
    TEventExceptionHandler FPrevious;
};
// Turns text antialiasing on or off for all drawing (off once a test hook is used).
void SetTextAntialiasing(bool on);

// Forgets every form registered with AddAutoCreateForm, for tests that build several
// programs in one process.
void ClearAutoCreateForms();

// Told of every call of RegisterClass, a name registered before included, so that a
// test can follow the start-up; nullptr for none. The calls reach it through the linker
// (every program that links these hooks has them bound to a wrapper here), so the
// program itself carries nothing of it.
void SetClassRegistrationObserver(std::function<void(const BoundedString& name)> observer);
