#pragma once

// For the platform's own window code only: how a call from the toolkit enters the class
// library. Nothing above platform/ includes this.

#include "platform/core/Classes.h"
#include "platform/core/ClassesPrivate.h"
#include "platform/widgets/ToolkitEntry.h"

#include <exception>
#include <functional>
#include <string>
#include <utility>

// Makes the toolkit's message loop destroy the objects taken out during an event, once
// the event is over (see TEventScope), from the time a toolkit scope opens; False when
// an outer scope did so already.
bool ScheduleTakenOutOnMessageLoop();
// Destroys what still waits, while the toolkit is there, and stops.
void StopSchedulingTakenOut();
// Controls exist only while the message loop destroys what is taken out: destroyed as
// the last scope of an event closes, an object would go inside the toolkit's own
// dispatch. Ends the program with a message otherwise, as the toolkit does when it is
// used before it is up.
void RequireTakenOutScheduler();

// Has the exception reported once the current event is over: a modal error box opened
// inside a paint would run while the toolkit's painter is still active. Reports are
// shown one after the other, in the order they came.
void PostEventException(std::exception_ptr error);

// Every call from the toolkit into the library goes through here: events, paints,
// timers, model and selection notices, menu actions and the keys of modal loops, and
// the window system's notices the platform sends on the program's behalf (a repaint
// now, a focus or selection report). The call is handled as an event (TEventScope), so
// whatever it destroys stays in memory, taken out, until the toolkit's event is over;
// anything it throws is caught and posted. Answers whether the target (nullptr for
// none) is still there, neither destroyed nor taken out.
template <class F>
bool EnterFromToolkit(TObject* target, F&& call)
{
    TGuardPtr<TObject> alive(target);
    // A message for an object taken out is dropped.
    if (target && !alive)
        return false;
    TEventScope scope;
    try {
        std::forward<F>(call)();
    } catch (...) {
        PostEventException(std::current_exception());
    }
    return !target || alive;
}

// The text of an exception for the error reports: what() of a standard exception,
// "Unknown exception" for anything else.
std::string MessageOf(std::exception_ptr error);
