#pragma once

// For the platform's own window code only: how a call from the toolkit enters the class
// library. Nothing above platform/ includes this.

#include "platform/core/Classes.h"
#include "platform/core/ClassesPrivate.h"
#include "platform/widgets/ToolkitEntry.h"

#include <QObject>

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
// now, a focus or selection report, a change of size or font). The call is handled as
// an event (TEventScope), so whatever it destroys stays in memory, taken out, until the
// toolkit's event is over; anything it throws is caught and posted. A message for a
// target that was deleted, or whose destructors run, is dropped. Answers whether the
// target is still there, neither destroyed nor taken out.
template <class T, class F>
bool EnterFromToolkit(const TGuardPtr<T>& target, F&& call)
{
    if (!target)
        return false;
    TEventScope scope;
    try {
        std::forward<F>(call)();
    } catch (...) {
        PostEventException(std::current_exception());
    }
    return static_cast<bool>(target);
}

template <class T, class F>
bool EnterFromToolkit(T* target, F&& call)
{
    return EnterFromToolkit(TGuardPtr<T>(target), std::forward<F>(call));
}

// Connects a signal of a toolkit object to a library object: each emission enters the
// library as a message for Target (EnterFromToolkit), and Call gets the target and the
// signal's arguments. From the moment the target is deleted, its destructors included,
// emissions are dropped, so no destructor has to disconnect anything.
template <class TTarget, class TSender, class TSignal, class TCall>
void ConnectToolkitSignal(TSender* sender, TSignal signal, TTarget* target, TCall call)
{
    QObject::connect(sender, signal, sender, [guard = TGuardPtr<TTarget>(target), call](auto... args) {
        EnterFromToolkit(guard, [&] { call(*guard.Get(), args...); });
    });
}

// The text of an exception for the error reports: what() of a standard exception,
// "Unknown exception" for anything else.
std::string MessageOf(std::exception_ptr error);
