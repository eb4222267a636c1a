#pragma once

// For the platform's own window code only: how a call from the toolkit enters the class
// library. Nothing above platform/ includes this.

#include "platform/core/Classes.h"
#include "platform/widgets/ToolkitEntry.h"

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// One call from the toolkit into the library while it runs: it guards its target (the
// object the message is for; nullptr for none) and stands on the stack of the calls
// under way, so that an object destroyed inside a message of its own can tell.
class TToolkitEntry {
public:
    explicit TToolkitEntry(TObject* target);
    ~TToolkitEntry();
    TToolkitEntry(const TToolkitEntry&) = delete;
    TToolkitEntry& operator=(const TToolkitEntry&) = delete;

    // False once the target was destroyed.
    bool TargetAlive() const noexcept { return !FTarget || FGuard; }

private:
    friend bool InEntryFor(const TObject* object) noexcept;
    friend void AfterEntryFor(const TObject* object, std::function<void()> action);
    const TObject* FTarget;
    TGuardPtr<TObject> FGuard;
    TToolkitEntry* FOuter;
    // Run once the call is over.
    std::vector<std::function<void()>> FAfter;
};

// Whether a call from the toolkit for the object is under way, at any depth of nested
// message loops.
bool InEntryFor(const TObject* object) noexcept;

// Runs the action once the outermost call from the toolkit for the object is over (at
// once when none is under way). A control destroyed inside a message of its own hands
// over its widget this way: the toolkit is still handling that message there, perhaps
// with a message loop nested in it, so the widget may go only after the message, which
// a deletion posted at this point waits for.
void AfterEntryFor(const TObject* object, std::function<void()> action);

// Has the exception reported once the current event is over: a modal error box opened
// inside a paint would run while the toolkit's painter is still active. Reports are
// shown one after the other, in the order they came.
void PostEventException(std::exception_ptr error);

// Every call from the toolkit into the library goes through here: events, paints,
// timers, model and selection notices, menu actions and the keys of modal loops, and
// the window system's notices the platform sends on the program's behalf (a repaint
// now, a focus or selection report). Target is guarded for the call; anything the call
// throws is caught and posted. Answers whether the target outlived the call, so the
// caller knows whether it may touch it again.
template <class F>
bool EnterFromToolkit(TObject* target, F&& call)
{
    TToolkitEntry entry(target);
    try {
        std::forward<F>(call)();
    } catch (...) {
        PostEventException(std::current_exception());
    }
    return entry.TargetAlive();
}

// The text of an exception for the error reports: what() of a standard exception,
// "Unknown exception" for anything else.
std::string MessageOf(std::exception_ptr error);
