#include "platform/testing/TestHooks.h"
#include "platform/widgets/ExtCtrls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace {

// The guard on every wait for a tick; each wait ends as soon as its ticks have come.
constexpr int GuardMs = 60000;

// A second timer that the tests use as their clock: a timer that is due ticks before one
// whose time comes later, so a timer under test that should stay quiet has had its
// chance to tick once a clock started after it, with the same interval or a longer
// one, has ticked. Counting the clock's ticks, not milliseconds, keeps the test the same
// on a busy machine.
class TClock {
public:
    explicit TClock(std::uint32_t interval) : FTimer(Create<TTimer>(nullptr))
    {
        FTimer->SetInterval(interval);
        FTimer->OnTimer = [this](TObject*) {
            ++FTicks;
            if (OnTick)
                OnTick();
        };
        FTimer->Start();
    }

    // Waits until the clock has ticked Count more times; False when the guard passes first.
    bool WaitTicks(int count)
    {
        const int until = FTicks + count;
        return TestWaitUntil([&] { return FTicks >= until; }, GuardMs);
    }

    std::function<void()> OnTick;

private:
    std::unique_ptr<TTimer> FTimer;
    int FTicks = 0;
};

} // namespace

TEST(Timer, ANewTimerIsStoppedAndTicksOnTheUserInterfaceThreadOnceStarted)
{
    std::unique_ptr<TTimer> timer(Create<TTimer>(nullptr));
    EXPECT_FALSE(timer->Enabled());
    timer->SetInterval(20);
    int ticks = 0;
    std::thread::id thread;
    timer->OnTimer = [&](TObject* sender) {
        EXPECT_EQ(sender, timer.get());
        thread = std::this_thread::get_id();
        ++ticks;
    };
    {
        TClock clock(20);
        ASSERT_TRUE(clock.WaitTicks(2));
    }
    EXPECT_EQ(ticks, 0) << "stopped timers do not tick";
    timer->Start();
    EXPECT_TRUE(TestWaitUntil([&] { return ticks >= 2; }, GuardMs));
    EXPECT_EQ(thread, std::this_thread::get_id());
    timer->Stop();
    int stoppedAt = ticks;
    TClock clock(20);
    ASSERT_TRUE(clock.WaitTicks(2));
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(Timer, StartingARunningTimerStartsItsCountAgain)
{
    std::unique_ptr<TTimer> timer(Create<TTimer>(nullptr));
    timer->SetInterval(500);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    timer->Start();
    // Restarted every 50 ms for well over its interval, a 500 ms timer never comes round;
    // one that kept its first count would tick before the clock's tenth tick.
    TClock clock(50);
    clock.OnTick = [&] { timer->Start(); };
    ASSERT_TRUE(clock.WaitTicks(15));
    clock.OnTick = nullptr;
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(TestWaitUntil([&] { return ticks == 1; }, GuardMs));
}

TEST(Timer, ATimerDestroyedWithItsOwnerNeverTicks)
{
    auto* owner = new TComponent(nullptr);
    int ticks = 0;
    TTimer* timer = Create<TTimer>(owner);
    timer->SetInterval(1);
    timer->OnTimer = [&](TObject*) { ++ticks; };
    timer->Start();
    delete owner;
    TClock clock(1);
    ASSERT_TRUE(clock.WaitTicks(3));
    EXPECT_EQ(ticks, 0);
}
