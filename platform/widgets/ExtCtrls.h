#pragma once

#include "platform/core/Components.h"
#include "platform/widgets/Controls.h"

#include <cstdint>
#include <memory>

struct TTimerPrivate;

// A timer whose ticks arrive as messages on the user-interface thread, so they never
// overlap a paint or a mouse handler. A new timer runs once enabled; the bar of a
// control usually creates it stopped.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    // Milliseconds between ticks; a change restarts the count of a running timer.
    std::uint32_t Interval() const noexcept { return FInterval; }
    void SetInterval(std::uint32_t interval);
    bool Enabled() const noexcept { return FEnabled; }
    // Starting a running timer starts its count again.
    void SetEnabled(bool enabled);
    void Start() { SetEnabled(true); }
    void Stop() { SetEnabled(false); }

    TNotifyEvent OnTimer;

private:
    void Apply();

    std::uint32_t FInterval = 1000;
    bool FEnabled = false;
    std::unique_ptr<TTimerPrivate> FPrivate;
};
