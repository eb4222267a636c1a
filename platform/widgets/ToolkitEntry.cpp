#include "platform/widgets/ToolkitEntry.h"

#include "platform/widgets/ToolkitEntryPrivate.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdio>
#include <deque>

namespace {

TEventExceptionHandler& EventExceptionHandler()
{
    static TEventExceptionHandler handler;
    return handler;
}

// The innermost call from the toolkit under way.
TToolkitEntry* GInnermost = nullptr;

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

TToolkitEntry::TToolkitEntry(TObject* target)
    : FTarget(target)
    , FGuard(target)
    , FOuter(GInnermost)
{
    GInnermost = this;
}

TToolkitEntry::~TToolkitEntry()
{
    GInnermost = FOuter;
    for (const std::function<void()>& action : FAfter)
        action();
}

bool InEntryFor(const TObject* object) noexcept
{
    for (const TToolkitEntry* entry = GInnermost; entry; entry = entry->FOuter)
        if (entry->FTarget == object)
            return true;
    return false;
}

void AfterEntryFor(const TObject* object, std::function<void()> action)
{
    TToolkitEntry* outermost = nullptr;
    for (TToolkitEntry* entry = GInnermost; entry; entry = entry->FOuter)
        if (entry->FTarget == object)
            outermost = entry;
    if (outermost)
        outermost->FAfter.push_back(std::move(action));
    else
        action();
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
