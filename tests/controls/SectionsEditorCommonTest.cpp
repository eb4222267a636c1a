/*
 * Runs one set of checks against both the header and the cool-bar sections editors, through a
 * typed suite whose type parameter supplies each editor's control, dialog, button captions, sample
 * sections and layout table. Each test puts sections on the fixture's control and opens the editor
 * as a designer does. It acts inside the dialog from a callback, and the queued modal answer then
 * ends the dialog unless the callback already has. The live collection, described as strings, is
 * compared before, during and after the dialog.
 */
#include "SectionsEditorTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// What the header's and the cool bar's sections editors do alike, run on each.

namespace {

using Editors = ::testing::Types<THeaderEditor, TCoolEditor>;

// Names each instantiation by the editor's Name, so test names read Header or CoolBar instead of
// an index.
struct EditorNames {
    template <class Editor>
    static std::string GetName(int) { return Editor::Name; }
};

template <class Editor>
using SectionsEditor = SectionsEditorTest<Editor>;

TYPED_TEST_SUITE(SectionsEditor, Editors, EditorNames);

TYPED_TEST(SectionsEditor, SectionsOfNoControlAreNotEdited)
{
    // The collection is created with no owning control, so Edit must answer 3 without a dialog and
    // keep its one added section.
    std::unique_ptr<typename TypeParam::Collection> loose(Create<typename TypeParam::Collection>(nullptr));
    ExpectNoEditWithoutOwner(*loose);
}

TYPED_TEST(SectionsEditor, ClosingTheFrameRestoresTheSections)
{
    this->AddSections(TypeParam::ThreeSections);
    std::vector<std::string> before = this->Sections();
    std::vector<std::string> changed;
    std::int32_t result = this->Edit(
        [&](typename TypeParam::Dialog& d) {
            Click(*FindButton(d, TypeParam::Delete));
            Click(*FindButton(d, TypeParam::New));
            TypeOver(*d.TextEdit, "gone");
            Click(*FindButton(d, TypeParam::Update));
            // Taken while the dialog is still up, to prove Update writes to the live sections
            // before anything is restored.
            changed = this->Sections();
            // The frame's close command, as its system menu sends it.
            d.Close();
        },
        PressModalResult(mrOK));
    // Without this check, the restore test would also pass if the dialog never changed anything.
    EXPECT_NE(changed, before) << "the dialog changed the live sections";
    EXPECT_EQ(result, 1);
    EXPECT_EQ(this->Sections(), before);
}

TYPED_TEST(SectionsEditor, ASectionDestroyedBehindTheDialogIsNotUsed)
{
    this->AddSections(TypeParam::ThreeSections);
    std::vector<std::string> before = this->Sections();
    std::vector<std::string> rows;
    std::int32_t result = this->Edit(
        [&](typename TypeParam::Dialog& d) {
            d.SectionsListBox->SetItemIndex(1);
            // Row 1 is selected, so the section deleted here is the dialog's current section;
            // Update must drop it rather than write into it.
            delete this->Control->Sections()->Items(1);
            d.TextEdit->SetText("typed");
            d.UpdateButtonOnClick(nullptr);
            EXPECT_EQ(d.CurrentSection.Get(), nullptr);
            rows = Rows(*d.SectionsListBox);
        },
        PressModalResult(mrOK));
    EXPECT_EQ(result, 0);
    // The list is not refreshed by the deletion, so it still shows three rows while the collection
    // holds only A and C.
    EXPECT_EQ(rows, (std::vector<std::string> { "0 - A", "1 - B", "2 - C" }));
    EXPECT_EQ(this->Sections(), (std::vector<std::string> { before[0], before[2] }));
}

// The control goes (a timer or another handler of the designer destroys it) while its
// sections' dialog is open, and its collection with it. The dialog forgets the
// collection and goes on without it; however it ends, nothing is stored into the
// collection or restored.
TYPED_TEST(SectionsEditor, AControlDestroyedWhileTheDialogIsOpenIsNotTouchedAgain)
{
    for (const char* end : { TypeParam::Ok, TypeParam::Cancel }) {
        SCOPED_TRACE(std::string("ended with ") + end);
        // The first pass deleted the control, so the second pass makes and parents a fresh one
        // before adding sections.
        if (!this->Control) {
            this->Control = Create<typename TypeParam::Control>(this->Form.get());
            this->Control->SetParent(this->Form.get());
        }
        this->AddSections(TypeParam::ThreeSections);
        std::int32_t result = this->Edit(
            [&](typename TypeParam::Dialog& d) {
                // Selecting a row first gives the dialog a current section, so the null checks
                // below test that it was cleared.
                ClickRow(*d.SectionsListBox, 1);
                delete this->Control;
                this->Control = nullptr;
                ASSERT_EQ(d.Sections, nullptr) << "the dialog lets go of the destroyed sections";
                ASSERT_EQ(d.CurrentSection.Get(), nullptr);
                // The user goes on in the dialog.
                TypeOver(*d.TextEdit, "x");
                // Every step after the deletion must work without the collection and change
                // nothing.
                TypeOver(*d.WidthEdit, "7");
                Click(*FindButton(d, TypeParam::Update));
                Click(*FindButton(d, TypeParam::New));
                ClickRow(*d.SectionsListBox, 0);
                Click(*FindButton(d, TypeParam::Delete));
            },
            PressButtonCaption(end));
        EXPECT_EQ(result, 1) << "nothing was kept";
    }
}

// Update repaints the whole control, also when the stored values change nothing.
TYPED_TEST(SectionsEditor, UpdateRepaintsTheWholeControl)
{
    this->AddSections(TypeParam::ThreeSections);
    // Style 1 is OwnerDraw in the style combo's items, so each section reaches OnDrawSection and
    // is recorded.
    for (int i = 0; i < 3; ++i)
        this->Control->Sections()->Items(i)->SetStyle(1);
    // Only a control on the screen paints at once.
    this->Form->Show();
    std::vector<std::string> drawn;
    TypeParam::RecordDraws(*this->Control, drawn);
    std::vector<std::string> afterUpdate;
    this->Edit(
        [&](typename TypeParam::Dialog& d) {
            ClickRow(*d.SectionsListBox, 1);
            // Flushes the paints the row click caused, so clearing drawn leaves only what the
            // Update button triggers.
            this->Control->Update();
            drawn.clear();
            Click(*FindButton(d, TypeParam::Update));
            this->Control->Update();
            afterUpdate = drawn;
        },
        PressEscape());
    // All three sections are drawn, not only B, the one that was updated.
    EXPECT_EQ(afterUpdate, (std::vector<std::string> { "A", "B", "C" }));
}

TYPED_TEST(SectionsEditor, TheDialogHoldsEveryControlWhereTheTablePutsIt)
{
    this->AddSections(TypeParam::ThreeSections);
    // The folder must exist before the rendered dialog can be saved as a PNG.
    std::filesystem::create_directories(ArtifactDir());
    std::filesystem::path png = ArtifactDir() / TypeParam::Picture;
    this->Edit(
        [&](typename TypeParam::Dialog& d) {
            EXPECT_EQ(d.Caption(), TypeParam::Caption);
            EXPECT_EQ(d.Width(), TypeParam::Width);
            EXPECT_EQ(d.Height(), TypeParam::Height);
            ExpectLayout(d, TypeParam::Layout);
            ExpectBitButtons(d);
            for (TEdit* edit : TypeParam::NumberEdits(d))
                EXPECT_TRUE(edit->NumbersOnly());
            EXPECT_FALSE(d.TextEdit->NumbersOnly());
            EXPECT_TRUE(SaveImagePng(RenderForm(d), png.string()));
        },
        PressEscape());
    EXPECT_TRUE(std::filesystem::exists(png));
}

} // namespace
