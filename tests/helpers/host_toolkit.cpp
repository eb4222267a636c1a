// A host that brings the toolkit up itself before the library joins it, as a program
// embedding the library would:
//   host_toolkit
// It makes its own application object, then opens the library's toolkit scope, shows a
// form with an edit whose OnChange deletes the edit, and types a key into the edit
// through the toolkit. It prints "in the key: gone" or "in the key: waits" for whether
// the edit was destroyed while the toolkit still handled the key, then "after the loop:
// gone" or "after the loop: waits" once the message loop has run, and ends with 0.
#include "platform/core/Components.h"
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/Toolkit.h"

#include <QApplication>
#include <QKeyEvent>

#include <cstdio>
#include <cstdlib>

namespace {

// Sets a flag when its owner is destroyed, not when it is only taken out.
class TEndFlag : public TComponent {
public:
    TEndFlag(TComponent* owner, bool& ended)
        : TComponent(owner)
        , FEnded(ended)
    {
    }
    ~TEndFlag() override { FEnded = true; }

private:
    bool& FEnded;
};

const char* State(bool ended) { return ended ? "gone" : "waits"; }

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication host(argc, argv);
    ToolkitScope toolkit(argc, argv);

    TForm* form = Create<TForm>(nullptr);
    form->SetBounds(100, 100, 200, 100);
    TEdit* edit = Create<TEdit>(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 120, 28);
    bool ended = false;
    new TEndFlag(edit, ended);
    edit->OnChange = [edit](TObject*) { delete edit; };
    form->Show();
    QApplication::processEvents();

    QWidget* line = edit->Private().Widget;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(line, &press);
    std::printf("in the key: %s\n", State(ended));
    QApplication::processEvents();
    std::printf("after the loop: %s\n", State(ended));
    delete form;
    return 0;
}
