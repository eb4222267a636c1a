#include "platform/testing/TestHooks.h"
#include "platform/widgets/ExtCtrls.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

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
    TestWaitUntil([] { return false; }, 60);
    EXPECT_EQ(ticks, 0) << "stopped timers do not tick";
    timer->Start();
    EXPECT_TRUE(TestWaitUntil([&] { return ticks >= 2; }, 2000));
    EXPECT_EQ(thread, std::this_thread::get_id());
    timer->Stop();
    int stoppedAt = ticks;
    TestWaitUntil([] { return false; }, 60);
    EXPECT_EQ(ticks, stoppedAt);
}

TEST(Timer, StartingARunningTimerStartsItsCountAgain)
{
    std::unique_ptr<TTimer> timer(Create<TTimer>(nullptr));
    timer->SetInterval(500);
    int ticks = 0;
    timer->OnTimer = [&](TObject*) { ++ticks; };
    timer->Start();
    // Restarted every 50 ms, a 500 ms timer never comes round.
    for (int i = 0; i < 6; ++i) {
        TestWaitUntil([] { return false; }, 50);
        timer->Start();
    }
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(TestWaitUntil([&] { return ticks == 1; }, 2000));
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
    TestWaitUntil([] { return false; }, 30);
    EXPECT_EQ(ticks, 0);
}
