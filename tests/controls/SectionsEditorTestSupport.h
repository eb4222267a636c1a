#pragma once

#include "platform/core/Collections.h"
#include "platform/core/PropertyEditors.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/CheckControls.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Labels.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// Helpers for driving the section editors' dialogs as a designer and a user do.

inline std::vector<std::string> Rows(TListBox& list)
{
    std::vector<std::string> rows;
    for (int i = 0; i < list.Items().Count(); ++i)
        rows.push_back(list.Items().Strings(i));
    return rows;
}

// Every section of the collection, described one by one.
template <class Collection, class Describe>
std::vector<std::string> DescribeAll(const Collection& sections, Describe describe)
{
    std::vector<std::string> all;
    for (int i = 0; i < sections.Count(); ++i)
        all.push_back(describe(sections.Items(i)));
    return all;
}

// Clicks the middle of a control with the primary button.
inline void Click(TControl& control)
{
    TestMousePress(control, mbLeft, 0, control.Width() / 2, control.Height() / 2);
    TestMouseRelease(control, mbLeft, 0, control.Width() / 2, control.Height() / 2);
    ModalProcessEvents();
}

// Clicks a check box on its box, at its left end.
inline void Tick(TControl& box)
{
    TestMousePress(box, mbLeft, 0, 6, box.Height() / 2);
    TestMouseRelease(box, mbLeft, 0, 6, box.Height() / 2);
    ModalProcessEvents();
}

// Clicks row Index of a list, counted from its top edge.
inline void ClickRow(TListBox& list, int index)
{
    int y = list.Height() - 1 - index * list.ItemHeight() - list.ItemHeight() / 2;
    TestMousePress(list, mbLeft, 0, 20, y);
    TestMouseRelease(list, mbLeft, 0, 20, y);
    ModalProcessEvents();
}

// Selects the whole text of an edit with the keyboard and types over it.
inline void TypeOver(TEdit& edit, const std::string& text)
{
    Click(edit);
    TestVirtualKey(edit, VK_HOME, 0);
    TestVirtualKey(edit, VK_END, ssShift);
    TestTypeText(edit, text);
}

// The dialog's button with that caption.
inline TButton* FindButton(TForm& form, const std::string& caption)
{
    for (int i = 0; i < form.ControlCount(); ++i)
        if (auto* button = dynamic_cast<TButton*>(form.Controls(i)); button && button->Caption() == caption)
            return button;
    ADD_FAILURE() << "no button " << caption;
    return nullptr;
}

// Looks the editor of Value up as a designer does and runs its Edit; Inside runs while
// the dialog is up, then Answer ends it (unless Inside did).
template <class Dialog>
std::int32_t RunEditor(TObject* value, std::function<void(Dialog&)> inside, TModalAnswer answer)
{
    const TComponentClass* editorClass = FindPropertyEditor(value);
    if (!editorClass) {
        ADD_FAILURE() << "no editor registered";
        return -1;
    }
    std::unique_ptr<TComponent> component(CreateComponent(*editorClass, nullptr));
    auto* editor = dynamic_cast<TClassPropertyEditor*>(component.get());
    answer.Inspect = [inside](TForm& form) {
        auto* dialog = dynamic_cast<Dialog*>(&form);
        ASSERT_NE(dialog, nullptr);
        inside(*dialog);
    };
    AnswerNextModal(answer);
    TObject* before = value;
    std::int32_t result = editor->Edit(value);
    EXPECT_EQ(value, before) << "Edit never replaces the object";
    return result;
}

// What a run of a dialog left: its list's rows and what its controls showed just before
// it ended, and Edit's result.
struct TEditorOutcome {
    std::vector<std::string> Rows;
    std::string Shown;
    std::int32_t Result = -1;
};

// Runs the editor on Sections with Act inside the dialog, then ends it with OK or Esc.
template <class Dialog>
TEditorOutcome RunEditorCase(TObject* sections, const std::function<void(Dialog&)>& act, TModalAnswerKind end,
    std::string (*shown)(Dialog&))
{
    TEditorOutcome outcome;
    TModalAnswer answer = end == TModalAnswerKind::Escape ? PressEscape() : PressModalResult(mrOK);
    outcome.Result = RunEditor<Dialog>(
        sections,
        [&](Dialog& d) {
            act(d);
            outcome.Rows = Rows(*d.SectionsListBox);
            outcome.Shown = shown(d);
        },
        answer);
    return outcome;
}

// Edit on sections that no control owns answers 3 without a dialog and leaves them be.
inline void ExpectNoEditWithoutOwner(TCollection& loose)
{
    loose.Add();
    std::size_t dialogs = ModalCaptures().size();
    TObject* value = &loose;
    const TComponentClass* editorClass = FindPropertyEditor(value);
    ASSERT_NE(editorClass, nullptr);
    std::unique_ptr<TComponent> editor(CreateComponent(*editorClass, nullptr));
    EXPECT_EQ(dynamic_cast<TClassPropertyEditor*>(editor.get())->Edit(value), 3);
    EXPECT_EQ(ModalCaptures().size(), dialogs) << "no dialog was shown";
    EXPECT_EQ(loose.Count(), 1);
}

// One control of a dialog: its class, place and size, caption and hint.
struct TPlacedControl {
    const char* Class;
    int Left, Bottom, Width, Height;
    const char* Caption;
    const char* Hint;
};

inline BoundedString CaptionOf(TControl* control)
{
    if (auto* c = dynamic_cast<TButton*>(control))
        return c->Caption();
    if (auto* c = dynamic_cast<TButtonControl*>(control))
        return c->Caption();
    if (auto* c = dynamic_cast<TGroupBox*>(control))
        return c->Caption();
    if (auto* c = dynamic_cast<TLabel*>(control))
        return c->Caption();
    return {};
}

// Every control of the dialog, in creation order, as the table gives it: owned by the
// dialog, its direct child (the group boxes hold nothing), inside the client area.
inline void ExpectLayout(TForm& dialog, const std::vector<TPlacedControl>& layout)
{
    ASSERT_EQ(dialog.ControlCount(), static_cast<int>(layout.size()));
    for (int i = 0; i < dialog.ControlCount(); ++i) {
        const TPlacedControl& want = layout[static_cast<std::size_t>(i)];
        TControl* control = dialog.Controls(i);
        SCOPED_TRACE(std::to_string(i) + " " + want.Class + " " + want.Caption);
        EXPECT_EQ(control->ClassName(), want.Class);
        EXPECT_EQ(control->Owner(), &dialog);
        EXPECT_EQ(control->ControlCount(), 0);
        EXPECT_EQ((std::vector<int> { control->Left(), control->Bottom(), control->Width(), control->Height() }),
            (std::vector<int> { want.Left, want.Bottom, want.Width, want.Height }));
        EXPECT_EQ(CaptionOf(control), want.Caption);
        EXPECT_EQ(control->Hint(), want.Hint);
        EXPECT_LE(control->Left() + control->Width(), dialog.ClientWidth());
        EXPECT_LE(control->Bottom() + control->Height(), dialog.ClientHeight());
    }
}

// The three bit buttons at the end of the table: OK (default), Cancel (Esc), Help.
inline void ExpectBitButtons(TForm& dialog)
{
    int count = dialog.ControlCount();
    ASSERT_GE(count, 3);
    auto* ok = dynamic_cast<TBitBtn*>(dialog.Controls(count - 3));
    auto* cancel = dynamic_cast<TBitBtn*>(dialog.Controls(count - 2));
    auto* help = dynamic_cast<TBitBtn*>(dialog.Controls(count - 1));
    ASSERT_TRUE(ok && cancel && help);
    EXPECT_EQ((std::vector<int> { ok->Kind(), cancel->Kind(), help->Kind() }), (std::vector<int> { 1, 2, 3 }));
    EXPECT_TRUE(ok->Default());
    EXPECT_TRUE(cancel->Cancel());
    EXPECT_EQ(help->ModalResult(), mrNone);
}
