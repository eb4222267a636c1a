#pragma once

#include <exception>
#include <functional>

// Where an exception goes that leaves an event handler or a paint run by the window
// system. The application object installs its error box here; the default writes the
// message to the standard error stream. The platform hands an exception on only once
// the event it came from is over, never while a paint is running.
using TEventExceptionHandler = std::function<void(std::exception_ptr error)>;
TEventExceptionHandler SetEventExceptionHandler(TEventExceptionHandler handler);
// Hands the exception to the installed handler at once.
void HandleEventException(std::exception_ptr error);
// Hands over at once the exceptions still waiting for their event to end: the message
// loop calls it when it stops, after which nothing it posted would run.
void ReportPendingEventExceptions();
