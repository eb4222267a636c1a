/*
 * Checks the label control on a small form, and each test builds a fresh LabelOnForm so nothing
 * carries over. The caption's "~" mark reaches the toolkit label as its "&" mark only while a
 * focus control is set. Alt with the marked letter then moves focus to that control, and deleting
 * the control clears it and the mark. Auto-size fits the box to the text while keeping its left
 * and bottom edges.
 */
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/Labels.h"

#include <QApplication>
#include <QLabel>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

// The toolkit's own entry for a key that may trigger a shortcut (as the input
// simulation of its test library uses it).
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
    const QString& text = QString(), bool autorep = false, ushort count = 1);

namespace {

// A form with two edits and a label between them: Second is the control the label gets to name,
// and First holds focus beforehand. SetBounds takes the bottom edge second, as Bottom() == 70 in
// the auto-size test shows.
struct LabelOnForm {
    LabelOnForm()
    {
        Form.reset(Create<TForm>(nullptr));
        Form->SetBounds(100, 100, 300, 200);
        First = Create<TEdit>(Form.get());
        First->SetParent(Form.get());
        First->SetBounds(5, 100, 200, 28);
        Second = Create<TEdit>(Form.get());
        Second->SetParent(Form.get());
        Second->SetBounds(5, 40, 200, 28);
        Label = Create<TLabel>(Form.get());
        Label->SetParent(Form.get());
        Label->SetBounds(5, 70, 120, 22);
    }
    std::unique_ptr<TForm> Form;
    TEdit* First = nullptr;
    TEdit* Second = nullptr;
    TLabel* Label = nullptr;
};

TEST(Label, MnemonicFocusesTheFocusControl)
{
    LabelOnForm f;
    f.Label->SetCaption("~Parameters:");
    f.Label->SetFocusControl(f.Second);
    f.Form->Show();
    // Focus starts on First, so Second can only gain it through the mnemonic.
    f.First->SetFocus();
    QApplication::processEvents();
    ASSERT_TRUE(f.First->Focused());
    QWidget* window = f.Label->Private().Widget->window();
    // Alt+P goes to the label's top-level window as a shortcut-override event; P is the letter
    // after "~" in the caption.
    qt_sendShortcutOverrideEvent(window, 0, Qt::Key_P, Qt::AltModifier, QStringLiteral("p"));
    QApplication::processEvents();
    EXPECT_TRUE(f.Second->Focused());
}

TEST(Label, CaptionShowsWithoutItsMark)
{
    LabelOnForm f;
    f.Label->SetCaption("Save & ~Close");
    auto* label = static_cast<QLabel*>(f.Label->Private().Widget);
    // The toolkit's label takes "&" as a mark only while it has a buddy.
    EXPECT_EQ(label->text(), QStringLiteral("Save & Close")) << "no focus control";
    f.Label->SetFocusControl(f.Second);
    // With a buddy the literal "&" is doubled so it stays text, and "~" becomes the single "&".
    EXPECT_EQ(label->text(), QStringLiteral("Save && &Close")) << "with a focus control";
    // Deleting the focus control takes the label back to its unmarked text.
    delete f.Second;
    EXPECT_EQ(label->text(), QStringLiteral("Save & Close")) << "its focus control gone";
    EXPECT_EQ(f.Label->Caption(), "Save & ~Close");
}

TEST(Label, AutoSizeFollowsTheTextAndKeepsTheCorner)
{
    LabelOnForm f;
    EXPECT_FALSE(f.Label->AutoSize());
    f.Label->SetCaption("~Working Directory:");
    EXPECT_EQ(f.Label->Width(), 120);
    f.Label->SetBounds(5, 70, 120, 4);
    f.Label->SetAutoSize(true);
    const TFont* font = f.Label->Font();
    ASSERT_GT(font->Height(), 4);
    // Width is the text's width without the "~", and the box, only 4 high, grows up from its kept
    // bottom edge at 70.
    EXPECT_EQ(f.Label->Width(), font->TextWidth("Working Directory:"));
    EXPECT_EQ(f.Label->Height(), font->Height()) << "a box lower than the text grows to it";
    EXPECT_EQ(f.Label->Left(), 5);
    EXPECT_EQ(f.Label->Bottom(), 70);
    f.Label->SetCaption("W");
    EXPECT_EQ(f.Label->Width(), font->TextWidth("W"));
    // SetBounds asks for width 120, but auto-size keeps the width at the text's.
    f.Label->SetBounds(5, 70, 120, font->Height() + 5);
    EXPECT_EQ(f.Label->Height(), font->Height() + 5) << "a box higher than the text keeps its height";
    EXPECT_EQ(f.Label->Width(), font->TextWidth("W"));
}

TEST(Label, AlignmentPlacesTheText)
{
    LabelOnForm f;
    auto* label = static_cast<QLabel*>(f.Label->Private().Widget);
    const struct {
        TAlignment Alignment;
        Qt::Alignment Expected;
    } rows[] = {
        { taLeftJustify, Qt::AlignLeft },
        { taRightJustify, Qt::AlignRight },
        { taCenter, Qt::AlignHCenter },
    };
    for (const auto& row : rows) {
        f.Label->SetAlignment(row.Alignment);
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, row.Expected);
    }
}

TEST(Label, FocusControlIsForgottenWhenItGoes)
{
    LabelOnForm f;
    f.Label->SetFocusControl(f.Second);
    delete f.Second;
    EXPECT_EQ(f.Label->FocusControl(), nullptr);
}

} // namespace
