#include "platform/widgets/ToolkitEntry.h"

#include "platform/widgets/ToolkitEntryPrivate.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <cstdlib>
#include <deque>

namespace {

TEventExceptionHandler& EventExceptionHandler()
{
    static TEventExceptionHandler handler;
    return handler;
}

std::deque<std::exception_ptr>& Pending()
{
    static std::deque<std::exception_ptr> pending;
    return pending;
}

// A report is posted to the toolkit's queue and not run yet.
bool GScheduled = false;
// A report is being shown; what comes meanwhile waits for it to end.
bool GReporting = false;

void ReportPending()
{
    GScheduled = false;
    if (GReporting)
        return;
    GReporting = true;
    struct TDone {
        ~TDone() { GReporting = false; }
    } done;
    while (!Pending().empty()) {
        std::exception_ptr error = Pending().front();
        Pending().pop_front();
        HandleEventException(error);
    }
}

} // namespace

namespace {

// Set while a toolkit scope has the message loop destroy what was taken out.
bool GScheduling = false;

// A posted call runs from whichever message loop turns next; it destroys nothing while
// an event is still being handled below that loop, and the end of that event asks again.
void PostDestroyTakenOut()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), &TDestruction::DestroyTakenOut, Qt::QueuedConnection);
}

} // namespace

bool ScheduleTakenOutOnMessageLoop()
{
    if (GScheduling)
        return false;
    GScheduling = true;
    TDestruction::SetScheduler(&PostDestroyTakenOut);
    return true;
}

void StopSchedulingTakenOut()
{
    TDestruction::DestroyTakenOut();
    TDestruction::SetScheduler(nullptr);
    GScheduling = false;
}

void RequireTakenOutScheduler()
{
    if (GScheduling)
        return;
    std::fputs("The toolkit is not up: a ToolkitScope must be open while controls exist.\n", stderr);
    std::abort();
}

void PostEventException(std::exception_ptr error)
{
    Pending().push_back(std::move(error));
    if (GScheduled || GReporting)
        return;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        ReportPending();
        return;
    }
    GScheduled = true;
    QMetaObject::invokeMethod(application, &ReportPending, Qt::QueuedConnection);
}

void ReportPendingEventExceptions() { ReportPending(); }

TEventExceptionHandler SetEventExceptionHandler(TEventExceptionHandler handler)
{
    TEventExceptionHandler previous = std::move(EventExceptionHandler());
    EventExceptionHandler() = std::move(handler);
    return previous;
}

void HandleEventException(std::exception_ptr error)
{
    if (EventExceptionHandler()) {
        EventExceptionHandler()(error);
        return;
    }
    std::fprintf(stderr, "Critical Error: %s\n", MessageOf(error).c_str());
}

std::string MessageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}
