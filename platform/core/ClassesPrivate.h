#pragma once

// For the platform's own code only: how the objects taken out during an event are
// destroyed later, and how an owner destroys what it owns. Nothing above platform/
// includes this.

#include "platform/core/Classes.h"

#include <cstddef>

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

// Removes Item from a list of owned or child objects, looking from both ends at once:
// objects leave in the order they were made or the reverse (an owner destroying what it
// owns, a handler deleting a row of controls), and either way it is found at once.
// Answers whether it was there.
template <class TListOf, class T>
bool EraseFromEitherEnd(TListOf& list, const T* item)
{
    std::size_t size = list.size();
    for (std::size_t front = 0, back = size; front < back;) {
        if (list[front] == item) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(front));
            return true;
        }
        --back;
        if (list[back] == item) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(back));
            return true;
        }
        ++front;
    }
    return false;
}
