// Every published event of the project's controls, raised through the toolkit on a
// control that stands on a shown form, with a handler that destroys the control or its
// form, at once or from inside a modal run (see tests/DestroyInHandler.h for the stage
// and what each row must leave behind). Where only the program resizes a window here,
// the rows under a real display (DestroyInHandlerXvfbTest.cpp) have the user do it.
#include "controls/CustomHeaderControl.h"
#include "controls/CustomMemo.h"
#include "controls/MultiColumnListBox.h"
#include "controls/SystemIconUnit.h"
#include "controls/coolbar2.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Edits.h"

#include "DestroyInHandler.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// The program makes the form wider and taller.
void ResizeForm(TDestroyStage& s) { s.Form->SetBounds(s.Form->Left(), s.Form->Bottom(), 360, 260); }

// A memo whose keyboard handling runs a handler first; a key the handler destroyed the
// memo for goes no further.
class TKeyCustomMemo : public TCustomMemo {
public:
    using TCustomMemo::TCustomMemo;
    std::function<bool()> OnKey;

    void CharMessage(TMessage& message) override
    {
        if (std::function<bool()> key = OnKey; key && !(CharMsgFlags(message) & KC_KEYUP) && key())
            return;
        TCustomMemo::CharMessage(message);
    }
};

// The cool bar stands at the top of the form with two owner-drawn sections of 100
// pixels.
TComponent* BuildCoolBar(TDestroyStage& s) { return AddOwnerDrawnHeader<TCoolBar2>(*s.Form); }

// A cool bar whose sections may be sized, which they are not by default.
TComponent* BuildSizableCoolBar(TDestroyStage& s)
{
    auto* bar = static_cast<TCoolBar2*>(BuildCoolBar(s));
    for (int i = 0; i < bar->Sections()->Count(); ++i)
        bar->Sections()->Items(i)->SetAllowSize(true);
    return bar;
}

// The first section's right edge dragged to the right, then hover and clicks.
void DragCoolBar(TDestroyStage& s)
{
    s.Press(100, 25);
    s.Move(130, 25);
    s.Release(130, 25);
    s.HoverAndClick(50, 25);
}

// A list of three columns under its header, 250 x 150, and a field to click into
// afterwards.
TComponent* BuildColumns(TDestroyStage& s)
{
    auto* box = s.Place(Create<TMultiColumnListBox>(s.Form), 10, 45, 250, 150);
    for (const char* title : { "Item", "Path" })
        box->HeaderColumns()->Add()->SetText(title);
    box->SetItemHeight(16);
    for (int i = 0; i < 5; ++i)
        box->Items().Add("row " + std::to_string(i) + "\tpath " + std::to_string(i));
    s.Second = s.Place(Create<TEdit>(s.Form), 10, 10, 120, 28);
    return box;
}

// The middle of a row of the list, in the composite's coordinates.
int ColumnsRowY(TDestroyStage& s, int row)
{
    TListBox* list = Subject<TMultiColumnListBox>(s)->ListBox();
    TRect rect = list->ItemRect(row);
    return list->Bottom() + (rect.Bottom + rect.Top) / 2;
}

std::vector<TDestroyRow> ControlRows()
{
    std::vector<TDestroyRow> rows = {
        // The cool bar: its owner-drawn sections painted hot under the pointer, pressed,
        // or on an ordinary repaint; the rest of the pointer comes over where it stood.
        { "a TCoolBar2's OnDrawSection, an ordinary repaint then hover and click", BuildCoolBar,
            [](TDestroyStage& s) { Subject<TCoolBar2>(s)->OnDrawSection = Handles(s); },
            [](TDestroyStage& s) {
                s.Repaint();
                s.HoverAndClick(50, 25);
            } },
        { "a TCoolBar2's OnDrawSection, the section hot under the pointer", BuildCoolBar,
            [](TDestroyStage& s) {
                Subject<TCoolBar2>(s)->OnDrawSection = [&s](TObject*, TCoolSection2*, TRect&, bool, bool hot, bool) {
                    if (hot)
                        s.Handler();
                };
            },
            [](TDestroyStage& s) { s.HoverAndClick(50, 25); } },
        { "a TCoolBar2's OnDrawSection, the section pressed", BuildCoolBar,
            [](TDestroyStage& s) {
                Subject<TCoolBar2>(s)->OnDrawSection = [&s](TObject*, TCoolSection2*, TRect&, bool pressed, bool, bool) {
                    if (pressed)
                        s.Handler();
                };
            },
            [](TDestroyStage& s) { s.HoverAndClick(50, 25); } },
        { "a TCoolBar2's OnMouseMove, hovered and clicked", BuildCoolBar,
            [](TDestroyStage& s) { Subject<TControl>(s)->OnMouseMove = Handles(s); },
            [](TDestroyStage& s) { s.HoverAndClick(50, 25); } },
        { "a TCoolBar2's OnSectionClick, a section clicked", BuildCoolBar,
            [](TDestroyStage& s) { Subject<TCoolBar2>(s)->OnSectionClick = Handles(s); },
            [](TDestroyStage& s) { s.HoverAndClick(50, 25); } },
        { "a TCoolBar2's OnSectionTrack, a drag begun", BuildSizableCoolBar,
            [](TDestroyStage& s) {
                Subject<TCoolBar2>(s)->OnSectionTrack = [&s](TObject*, THeaderSection*, std::int32_t, std::int32_t state) {
                    if (state == hsDragBegun)
                        s.Handler();
                };
            },
            DragCoolBar },
        { "a TCoolBar2's OnSectionResize, a drag ended", BuildSizableCoolBar,
            [](TDestroyStage& s) { Subject<TCoolBar2>(s)->OnSectionResize = Handles(s); }, DragCoolBar },

        // The list of columns: its events are its inner list's.
        { "a TMultiColumnListBox's OnClick, a row clicked", BuildColumns,
            [](TDestroyStage& s) { Subject<TMultiColumnListBox>(s)->SetOnClick(Handles(s)); },
            [](TDestroyStage& s) { s.HoverAndClick(30, ColumnsRowY(s, 1)); } },
        { "a TMultiColumnListBox's OnDblClick, a row double-clicked", BuildColumns,
            [](TDestroyStage& s) { Subject<TMultiColumnListBox>(s)->SetOnDblClick(Handles(s)); },
            [](TDestroyStage& s) { s.HoverAndClick(30, ColumnsRowY(s, 1)); } },
        { "a TMultiColumnListBox's OnItemFocus, a row clicked", BuildColumns,
            [](TDestroyStage& s) { Subject<TMultiColumnListBox>(s)->SetOnItemFocus(Handles(s)); },
            [](TDestroyStage& s) { s.HoverAndClick(30, ColumnsRowY(s, 1)); } },
        { "a TMultiColumnListBox's OnItemFocus, the program's SetItemIndex", BuildColumns,
            [](TDestroyStage& s) { Subject<TMultiColumnListBox>(s)->SetOnItemFocus(Handles(s)); },
            [](TDestroyStage& s) { Subject<TMultiColumnListBox>(s)->SetItemIndex(2); } },
        { "a TMultiColumnListBox's OnItemSelect, a row double-clicked", BuildColumns,
            [](TDestroyStage& s) { Subject<TMultiColumnListBox>(s)->SetOnItemSelect(Handles(s)); },
            [](TDestroyStage& s) { s.HoverAndClick(30, ColumnsRowY(s, 1)); } },
        { "a TMultiColumnListBox's OnEnter, clicked into", BuildColumns,
            [](TDestroyStage& s) { Subject<TMultiColumnListBox>(s)->SetOnEnter(Handles(s)); },
            [](TDestroyStage& s) {
                int y = ColumnsRowY(s, 1);
                s.ClickSecond();
                s.HoverAndClick(30, y);
                s.ClickSecond();
            } },
        { "a TMultiColumnListBox's OnExit, another field clicked into", BuildColumns,
            [](TDestroyStage& s) { Subject<TMultiColumnListBox>(s)->SetOnExit(Handles(s)); },
            [](TDestroyStage& s) {
                int y = ColumnsRowY(s, 1);
                s.Click(30, y);
                s.ClickSecond();
                s.HoverAndClick(30, y);
            } },
        // The rows are drawn by the composite; a handler put over its drawing destroys.
        { "a TMultiColumnListBox's rows drawn, the row selected by a click", BuildColumns,
            [](TDestroyStage& s) {
                TListBox* list = Subject<TMultiColumnListBox>(s)->ListBox();
                list->OnDrawItem = [&s, draw = list->OnDrawItem](
                                       TObject* sender, int index, const TRect& rect, TOwnerDrawState state) {
                    draw(sender, index, rect, state);
                    if (state & odSelected)
                        s.Handler();
                };
            },
            [](TDestroyStage& s) { s.HoverAndClick(30, ColumnsRowY(s, 1)); } },

        // The memo.
        { "a TCustomMemo's keys, a letter typed",
            [](TDestroyStage& s) -> TComponent* {
                return s.Place(Create<TKeyCustomMemo>(s.Form), 10, 60, 150, 100);
            },
            [](TDestroyStage& s) {
                Subject<TKeyCustomMemo>(s)->OnKey = [&s] {
                    s.Handler();
                    return s.Deleted;
                };
            },
            [](TDestroyStage& s) {
                s.Click(20, 50);
                TestTypeText(*Subject<TControl>(s), "a");
                s.HoverAndClick(20, 50);
            } },
        { "a TCustomMemo's OnResize, the program resizes its form",
            [](TDestroyStage& s) -> TComponent* {
                auto* memo = s.Place(Create<TCustomMemo>(s.Form), 0, 0, 100, 60);
                memo->Lines().Add(std::string_view("A line long enough to wrap when the memo is narrow"));
                memo->SetAlign(alTop);
                return memo;
            },
            [](TDestroyStage& s) { Subject<TControl>(s)->OnResize = Handles(s); }, ResizeForm },

        // The system icon takes the size of the pointer it is set to.
        { "a TSystemIcon's OnResize, the program sets another icon",
            [](TDestroyStage& s) -> TComponent* {
                return s.Place(Create<TSystemIcon>(s.Form), 10, 100, 10, 10);
            },
            [](TDestroyStage& s) { Subject<TControl>(s)->OnResize = Handles(s); },
            [](TDestroyStage& s) {
                Subject<TSystemIcon>(s)->SetID(3);
                s.HoverAndClick(5, 5);
            } },
    };
    auto makeBar = [](TDestroyStage& s) -> TControl* {
        auto* bar = Create<TCoolBar2>(s.Form);
        bar->Sections()->Add()->SetText("One");
        return bar;
    };
    for (TDestroyRow& row : FontChangeRows("a TCoolBar2's", makeBar, BuildCoolBar))
        rows.push_back(std::move(row));
    for (TDestroyRow& row : HeaderDestroyRows<TCustomHeaderControl>("a TCustomHeaderControl's", 100))
        rows.push_back(std::move(row));
    return rows;
}

const std::vector<TDestroyRow>& Rows()
{
    static const std::vector<TDestroyRow> rows = ControlRows();
    return rows;
}

class DestroyInHandlerOfControls : public ::testing::TestWithParam<TDestroyCase> { };

TEST_P(DestroyInHandlerOfControls, EndsOnLivingObjects) { PlayDestroyRow(*GetParam().Row, GetParam().Action); }

INSTANTIATE_TEST_SUITE_P(ProjectControls, DestroyInHandlerOfControls, ::testing::ValuesIn(DestroyCases(Rows())),
    [](const auto& info) { return TestNameOf(info.param.Name); });

} // namespace
