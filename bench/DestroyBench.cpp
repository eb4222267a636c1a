// Destruction at scale, on both of its paths: directly, outside any event, and queued,
// where a click's handler deletes and the message loop destroys once the click is over.
// A table over N: a shown form holding N controls, N controls of a shown form deleted one
// by one, and N plain components deleted one by one.
#include "platform/core/Components.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Forms.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

namespace {

long GDestroyed = 0;

class TCountedControl : public TControl {
public:
    using TControl::TControl;
    ~TCountedControl() override { ++GDestroyed; }
};

class TCountedComponent : public TComponent {
public:
    using TComponent::TComponent;
    ~TCountedComponent() override { ++GDestroyed; }
};

enum TPath { pDirect, pQueued };

// A shown form with a trigger, a control whose press runs the deletes in its handler,
// and N counted controls.
struct TScene {
    TForm* Form = nullptr;
    TControl* Trigger = nullptr;
    std::vector<TControl*> Controls;

    explicit TScene(int count)
    {
        Form = Create<TForm>(nullptr);
        Form->SetBounds(0, 0, 640, 480);
        Trigger = Create<TControl>(Form);
        Trigger->SetBounds(0, 0, 20, 20);
        Trigger->SetParent(Form);
        Controls.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            TControl* control = Create<TCountedControl>(Form);
            control->SetBounds(20 + i % 600, 20 + (i / 600) % 400, 8, 8);
            control->SetParent(Form);
            Controls.push_back(control);
        }
        Form->Show();
        TestProcessEvents();
    }
};

// Runs Deletes on the path asked for: directly, or from a press's handler followed by
// the message loop that destroys what the handler took out.
void RunDeletes(TPath path, TControl& trigger, const std::function<void()>& deletes)
{
    if (path == pDirect) {
        deletes();
        return;
    }
    trigger.OnMouseDown = [&deletes](TObject*, TMouseButton, TShiftState, int, int) { deletes(); };
    TestMousePress(trigger, mbLeft, 0, 5, 5);
    TestProcessEvents();
}

void Check(benchmark::State& state, long expected)
{
    if (GDestroyed != expected)
        state.SkipWithError("not everything was destroyed");
}

void BM_DestroyFormHoldingControls(benchmark::State& state)
{
    TPath path = static_cast<TPath>(state.range(0));
    int count = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        TScene scene(count);
        GDestroyed = 0;
        state.ResumeTiming();
        RunDeletes(path, *scene.Trigger, [&scene] { delete scene.Form; });
        state.PauseTiming();
        Check(state, count);
        state.ResumeTiming();
    }
    state.SetLabel(path == pDirect ? "direct" : "queued");
}

void BM_DestroyControlsOneByOne(benchmark::State& state)
{
    TPath path = static_cast<TPath>(state.range(0));
    int count = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        TScene scene(count);
        GDestroyed = 0;
        state.ResumeTiming();
        RunDeletes(path, *scene.Trigger, [&scene] {
            for (TControl* control : scene.Controls)
                delete control;
        });
        state.PauseTiming();
        Check(state, count);
        delete scene.Form;
        state.ResumeTiming();
    }
    state.SetLabel(path == pDirect ? "direct" : "queued");
}

void BM_DestroyComponentsOneByOne(benchmark::State& state)
{
    TPath path = static_cast<TPath>(state.range(0));
    int count = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        TScene scene(0);
        std::vector<TComponent*> components;
        components.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            components.push_back(Create<TCountedComponent>(scene.Form));
        GDestroyed = 0;
        state.ResumeTiming();
        RunDeletes(path, *scene.Trigger, [&components] {
            for (TComponent* component : components)
                delete component;
        });
        state.PauseTiming();
        Check(state, count);
        delete scene.Form;
        state.ResumeTiming();
    }
    state.SetLabel(path == pDirect ? "direct" : "queued");
}

BENCHMARK(BM_DestroyFormHoldingControls)
    ->ArgNames({ "queued", "n" })
    ->ArgsProduct({ { pDirect, pQueued }, { 1000, 5000, 20000 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_DestroyControlsOneByOne)
    ->ArgNames({ "queued", "n" })
    ->ArgsProduct({ { pDirect, pQueued }, { 10000, 20000 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_DestroyComponentsOneByOne)
    ->ArgNames({ "queued", "n" })
    ->ArgsProduct({ { pDirect, pQueued }, { 100000 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
