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

// What a row destroys: the form with everything on it, or what it holds one by one.
enum TSubject { sForm, sControls, sComponents };

// A shown form with a trigger, a control whose press runs the deletes in its handler,
// and N counted controls or components.
struct TScene {
    TForm* Form = nullptr;
    TControl* Trigger = nullptr;
    std::vector<TComponent*> Owned;

    TScene(TSubject subject, int count)
    {
        Form = Create<TForm>(nullptr);
        Form->SetBounds(0, 0, 640, 480);
        Trigger = Create<TControl>(Form);
        Trigger->SetBounds(0, 0, 20, 20);
        Trigger->SetParent(Form);
        Owned.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            if (subject == sComponents) {
                Owned.push_back(Create<TCountedComponent>(Form));
                continue;
            }
            TControl* control = Create<TCountedControl>(Form);
            control->SetBounds(20 + i % 600, 20 + (i / 600) % 400, 8, 8);
            control->SetParent(Form);
            Owned.push_back(control);
        }
        Form->Show();
        TestProcessEvents();
    }

    void Delete(TSubject subject)
    {
        if (subject == sForm) {
            delete Form;
            return;
        }
        for (TComponent* component : Owned)
            delete component;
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

void BM_Destroy(benchmark::State& state, TSubject subject)
{
    TPath path = static_cast<TPath>(state.range(0));
    int count = static_cast<int>(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        TScene scene(subject, count);
        GDestroyed = 0;
        state.ResumeTiming();
        RunDeletes(path, *scene.Trigger, [&scene, subject] { scene.Delete(subject); });
        state.PauseTiming();
        if (GDestroyed != count)
            state.SkipWithError("not everything was destroyed");
        if (subject != sForm)
            delete scene.Form;
        state.ResumeTiming();
    }
    state.SetLabel(path == pDirect ? "direct" : "queued");
}

BENCHMARK_CAPTURE(BM_Destroy, FormHoldingControls, sForm)
    ->ArgNames({ "queued", "n" })
    ->ArgsProduct({ { pDirect, pQueued }, { 1000, 5000, 20000 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Destroy, ControlsOneByOne, sControls)
    ->ArgNames({ "queued", "n" })
    ->ArgsProduct({ { pDirect, pQueued }, { 10000, 20000 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Destroy, ComponentsOneByOne, sComponents)
    ->ArgNames({ "queued", "n" })
    ->ArgsProduct({ { pDirect, pQueued }, { 100000 } })
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
