#pragma once

// For the platform's own code only: how the objects taken out during an event are
// destroyed later, and how an owner destroys what it owns. Nothing above platform/
// includes this.

#include "platform/core/Classes.h"

struct TDestruction {
    using TScheduler = void (*)();
    // How the objects taken out get destroyed later: Schedule is asked, once, when the
    // last scope closes with objects waiting, and is expected to call DestroyTakenOut
    // from the message loop. Nullptr (the default) destroys them as the last scope
    // closes.
    // Answers the scheduler set before.
    static TScheduler SetScheduler(TScheduler schedule);
    // Destroys the objects taken out, in the order they were deleted, unless an event is
    // being handled (the end of its scope asks again).
    static void DestroyTakenOut();
    // Takes out what goes along with an object being taken out (a component it owns):
    // its guards empty and TakeOut, once. Its owner still destroys it.
    static void TakeOutAlong(TObject* object);
    // An owner's destruction of what it owns, at whatever stage that is (a queued object
    // leaves the queue). Answers False and destroys nothing for an object whose
    // destructor runs already: a removal notice it sent freed the owner, which leaves it
    // to that destructor.
    static bool DestroyOwned(TObject* object);
    // How many objects wait in the queue.
    static int QueuedCount() noexcept;

private:
    friend class TObject;
    static void DestroyNow(TObject* object);
    static void Enqueue(TObject* object);
    static void Unqueue(TObject* object);
};
