/*
 * Wraps a toolkit timer: SetEnabled and SetInterval store their values and call Apply, which
 * starts or stops the timer, and each timeout fires OnTimer.
 */
#include "platform/widgets/ExtCtrls.h"

#include "platform/widgets/ToolkitEntryPrivate.h"

#include <QTimer>

struct TTimerPrivate {
    QTimer Timer;
};

TTimer::TTimer(TComponent* owner)
    : TComponent(owner)
    , FPrivate(std::make_unique<TTimerPrivate>())
{
    FPrivate->Timer.setTimerType(Qt::PreciseTimer);
    ConnectToolkitSignal(&FPrivate->Timer, &QTimer::timeout, this, [](TTimer& timer, auto...) { FireEvent(&timer, timer.OnTimer, &timer); });
}

TTimer::~TTimer() = default;

void TTimer::SetInterval(std::uint32_t interval)
{
    FInterval = interval;
    // A stopped timer only keeps the new interval, which Apply uses once it is enabled.
    if (FEnabled)
        Apply();
}

void TTimer::SetEnabled(bool enabled)
{
    FEnabled = enabled;
    Apply();
}

void TTimer::Apply()
{
    // Start on a running timer begins its count again, which is how an interval change or a
    // repeated enable restarts it.
    if (FEnabled)
        FPrivate->Timer.start(static_cast<int>(FInterval));
    else
        FPrivate->Timer.stop();
}
