/*
 * Tests the list box through its public calls and simulated input. The fixture gives each test a
 * fresh owner-drawn list, 120 wide and ten 10-pixel rows high. TEventRecorder turns the list's
 * events into strings in the order they fire, so a test compares a whole sequence at once.
 * Coordinates grow upward: with the fixture's height of 100, row i spans y from 100 - 10*(i+1) up
 * to 100 - 10*i, so a point at height - 15 falls in row 1. The tests cover Items, ItemIndex and
 * multiple selection, when events fire or are held back, owner drawing, input, handlers that
 * destroy the list, and LockUpdate nesting.
 */
#include "platform/core/Components.h"
#include "platform/core/SysUtils.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Buttons.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/ControlsPrivate.h"
#include "platform/widgets/Forms.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// A bare object to attach to rows; the tests compare it only by address.
class TRow : public TObject { };

// Records the list's events as text, in order.
struct TEventRecorder {
    std::vector<std::string> Events;

    // Replaces the list's six handlers with ones that each append one string; the focus handler
    // also checks that the sender is this list.
    void Attach(TListBox& list)
    {
        list.OnItemFocus = [this, &list](TObject* sender, int index) {
            EXPECT_EQ(sender, &list);
            Events.push_back("focus " + std::to_string(index));
        };
        list.OnItemSelect = [this](TObject*, int index) { Events.push_back("select " + std::to_string(index)); };
        list.OnClick = [this](TObject*) { Events.push_back("click"); };
        list.OnDblClick = [this](TObject*) { Events.push_back("dblclick"); };
        list.OnEnter = [this](TObject*) { Events.push_back("enter"); };
        list.OnExit = [this](TObject*) { Events.push_back("exit"); };
    }
};

class ListBoxTest : public ::testing::Test {
protected:
    // The owner-drawn fixed style hands each row to OnDrawItem when one is set, and the item
    // height is set so exactly ten rows fill the 100-pixel height.
    void SetUp() override
    {
        List.reset(Create<TListBox>(nullptr));
        List->SetBounds(0, 0, 120, 10 * RowHeight);
        List->SetItemHeight(RowHeight);
        List->SetStyle(lbOwnerDrawFixed);
    }

    // Appends rows named "row 0" onward after any rows already there.
    void AddRows(int count)
    {
        for (int i = 0; i < count; ++i)
            List->Items().Add("row " + std::to_string(i));
    }

    static constexpr int RowHeight = 10;
    std::unique_ptr<TListBox> List;
};

TEST_F(ListBoxTest, ItemsKeepTextsAndObjects)
{
    TRow first;
    TRow second;
    TStrings& items = List->Items();
    // AddObject and Add return the new row's index; InsertObject at 0 then shifts both down,
    // leaving z, a\tb, c.
    EXPECT_EQ(items.AddObject("a\tb", &first), 0);
    EXPECT_EQ(items.Add("c"), 1);
    items.InsertObject(0, "z", &second);
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.Strings(0), "z");
    EXPECT_EQ(items.Objects(0), &second);
    EXPECT_EQ(items.Strings(1), "a\tb");
    EXPECT_EQ(items.Objects(1), &first);
    EXPECT_EQ(items.Objects(2), nullptr);
    items.SetStrings(2, std::string(300, 'x'));
    EXPECT_EQ(items.Strings(2).size(), 255u) << "a row is cut like every text";
    // After the swap the rows are c, a\tb, z; deleting row 0 leaves two, so index 2 is out of
    // range in the bad cases below.
    items.Exchange(0, 2);
    EXPECT_EQ(items.Objects(2), &second);
    items.Delete(0);
    EXPECT_EQ(items.Count(), 2);

    struct Case {
        const char* what;
        std::function<void()> call;
    } bad[] = {
        { "read below 0", [&] { items.Strings(-1); } },
        { "read at Count", [&] { items.Strings(2); } },
        { "object at Count", [&] { items.Objects(2); } },
        { "insert beyond Count", [&] { items.Insert(3, "x"); } },
        { "delete at Count", [&] { items.Delete(2); } },
    };
    for (const Case& c : bad)
        EXPECT_THROW(c.call(), EListError) << c.what;
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
}

TEST_F(ListBoxTest, ItemIndexSelectsOneRowOrNone)
{
    AddRows(5);
    EXPECT_EQ(List->ItemIndex(), -1);
    // Out-of-range values, 5 with five rows or any negative, clear the selection to -1 rather than
    // keep the last valid row.
    struct Case {
        int written;
        int expected;
    } cases[] = { { 3, 3 }, { 0, 0 }, { 4, 4 }, { 5, -1 }, { 2, 2 }, { -1, -1 }, { -7, -1 } };
    for (const Case& c : cases) {
        List->SetItemIndex(c.written);
        EXPECT_EQ(List->ItemIndex(), c.expected) << "written " << c.written;
    }
}

TEST_F(ListBoxTest, ItemFocusIsReportedOnceTheWindowExists)
{
    TEventRecorder recorder;
    recorder.Attach(*List);
    AddRows(5);
    // With no window yet the writes only store the index, and creating the window reports the last
    // one, 3, once. After that each change is reported, but writing the same index again is not.
    List->SetItemIndex(2);
    List->SetItemIndex(3);
    EXPECT_TRUE(recorder.Events.empty()) << "no window yet";
    List->HandleNeeded();
    EXPECT_EQ(recorder.Events, (std::vector<std::string> { "focus 3" })) << "reported when the window is created";
    recorder.Events.clear();
    List->SetItemIndex(1);
    List->SetItemIndex(1);
    List->SetItemIndex(-1);
    EXPECT_EQ(recorder.Events, (std::vector<std::string> { "focus 1", "focus -1" }));
}

TEST_F(ListBoxTest, ItemIndexWrittenBeforeTheWindowIsReportedEvenWhenUnchanged)
{
    TEventRecorder recorder;
    recorder.Attach(*List);
    AddRows(2);
    // Writing -1 to a list with nothing selected still counts as written and is reported on window
    // creation; the second list, where nothing was written, reports nothing.
    List->SetItemIndex(-1);
    List->HandleNeeded();
    EXPECT_EQ(recorder.Events, (std::vector<std::string> { "focus -1" }));
    std::unique_ptr<TListBox> quiet(Create<TListBox>(nullptr));
    TEventRecorder none;
    none.Attach(*quiet);
    quiet->HandleNeeded();
    EXPECT_TRUE(none.Events.empty()) << "nothing written, nothing reported";
}

TEST_F(ListBoxTest, MultiSelectAnswersTheFirstSelectedRow)
{
    AddRows(6);
    List->SetMultiSelect(true);
    List->SetSelected(4, true);
    List->SetSelected(2, true);
    EXPECT_TRUE(List->Selected(4));
    EXPECT_TRUE(List->Selected(2));
    // With several rows selected, ItemIndex is the lowest one: 2 while rows 2 and 4 are set, and 4
    // once 2 is cleared.
    EXPECT_EQ(List->ItemIndex(), 2);
    List->SetSelected(2, false);
    EXPECT_EQ(List->ItemIndex(), 4);
    // An index beyond the rows reads as not selected rather than throwing.
    EXPECT_FALSE(List->Selected(99));
}

TEST_F(ListBoxTest, BulkChangesKeepTheSelectionQuietly)
{
    AddRows(3);
    List->HandleNeeded();
    List->SetItemIndex(1);
    TEventRecorder recorder;
    // The recorder is attached after the window and index exist, so only events from the bulk
    // changes would show.
    recorder.Attach(*List);
    int changes = 0;
    List->Items().OnChange = [&](TStrings*) { ++changes; };
    // Inside BeginUpdate and EndUpdate the hundred appends raise OnChange once, and rows added
    // after the selected one leave ItemIndex at 1.
    List->Items().BeginUpdate();
    AddRows(100);
    List->Items().EndUpdate();
    EXPECT_EQ(List->Items().Count(), 103);
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(recorder.Events.empty());

    // Clearing inside an update drops the selection, even though three rows are back before
    // EndUpdate.
    List->Items().BeginUpdate();
    List->Items().Clear();
    AddRows(3);
    List->Items().EndUpdate();
    EXPECT_EQ(List->ItemIndex(), -1) << "replaced rows drop the selection";
}

TEST_F(ListBoxTest, OwnerDrawGetsTheRowRectangleWidenedByOne)
{
    AddRows(3);
    struct TCall {
        int Index;
        TRect Rect;
        TRect Clip;
        TOwnerDrawState State;
    };
    std::vector<TCall> calls;
    List->OnDrawItem = [&](TObject* sender, int index, const TRect& rect, TOwnerDrawState state) {
        EXPECT_EQ(sender, List.get());
        TCanvas& canvas = List->Canvas();
        calls.push_back({ index, rect, canvas.ClipRect(), state });
        // TRect's brace order is Left, Bottom, Right, Top, so the fill takes one pixel off the
        // rectangle's left and top edges.
        TRect row { rect.Left + 1, rect.Bottom, rect.Right, rect.Top - 1 };
        canvas.FillRect(row, index == 0 ? clRed : index == 1 ? clGreen : clBlue);
    };
    List->SetItemIndex(1);
    List->Show();
    TestProcessEvents();
    // Without the focus, so the picture is only what the handler drew; the focused
    // list's frame has a test of its own.
    List->Private().Widget->clearFocus();
    TestProcessEvents();
    // Only the calls from the RenderControl below are counted, one per row.
    calls.clear();
    TTestImage image = RenderControl(*List);
    ASSERT_EQ(calls.size(), 3u);
    int height = List->Height();
    for (const TCall& call : calls) {
        // For row 1 at height 100, top is 90, so the handler gets {-1, 80, 120, 90}: one wider
        // than the clip {0, 80, 119, 89} at the left, right and top.
        int top = height - call.Index * RowHeight;
        EXPECT_EQ(call.Rect, (TRect { -1, top - RowHeight, 120, top })) << "row " << call.Index;
        EXPECT_EQ(call.Clip, (TRect { 0, top - RowHeight, 119, top - 1 })) << "row " << call.Index;
        EXPECT_EQ((call.State & odSelected) != 0, call.Index == 1) << "row " << call.Index;
    }
    // Row 0's pixels run from y = height - 10 to height - 1. Below the three rows the handler
    // draws nothing, and the list's own colour shows.
    struct PixelCase {
        const char* what;
        int x;
        int y;
        TColor expected;
    } pixels[] = {
        { "first row, top-left", 0, height - 1, clRed },
        { "first row, bottom-right", 119, height - RowHeight, clRed },
        { "second row, top", 0, height - RowHeight - 1, clGreen },
        { "third row, bottom", 60, height - 3 * RowHeight, clBlue },
        { "below the rows: the list's colour", 60, 0, ColorToRGB(List->Color()) },
    };
    for (const PixelCase& p : pixels)
        EXPECT_EQ(image.Pixel(p.x, p.y), p.expected) << p.what;
    // ItemRect answers the same widened rectangle the handler got.
    EXPECT_EQ(List->ItemRect(1), calls[1].Rect);
}

TEST_F(ListBoxTest, WithoutHandlerRowsShowTheirTextInTheListsColours)
{
    List->Items().Add("WWWW");
    List->Items().Add("WWWW");
    List->SetColor(clWhite);
    List->SetPenColor(clBlack);
    List->SetItemIndex(1);
    TTestImage image = RenderControl(*List);
    int height = List->Height();
    bool sawText = false;
    // Without an OnDrawItem handler the list draws the row text itself. The first 30 pixels of row
    // 0 must hold some black of "WWWW", x = 110 past the text shows the white background, and row
    // 1 shows the highlight colour.
    for (int x = 0; x < 30; ++x)
        for (int y = height - RowHeight; y < height; ++y)
            sawText |= image.Pixel(x, y) == clBlack;
    EXPECT_TRUE(sawText);
    EXPECT_EQ(image.Pixel(110, height - 5), clWhite);
    EXPECT_EQ(image.Pixel(110, height - RowHeight - 5), ColorToRGB(clHighLight)) << "the selected row";
}

TEST_F(ListBoxTest, ItemHeightDefaultsToTheFontHeight)
{
    // This list, built here with no SetItemHeight, takes its row height from its font.
    std::unique_ptr<TListBox> list(Create<TListBox>(nullptr));
    EXPECT_EQ(list->ItemHeight(), list->Font()->Height());
    list->SetBounds(0, 0, 50, 100);
    list->Items().Add("a");
    list->Items().Add("b");
    list->HandleNeeded();
    TRect rect = list->ItemRect(1);
    EXPECT_EQ(rect.Top - rect.Bottom, list->Font()->Height());
    // Once the window exists, a font change no longer resizes rows, but SetItemHeight still does:
    // row 1 then spans 40 to 70, below row 0 at 70 to 100.
    list->SetFont(Screen().GetFontFromPointSize("DejaVu Sans", 24));
    EXPECT_NE(list->ItemHeight(), list->Font()->Height()) << "fixed once the window exists";
    list->SetItemHeight(30);
    TestProcessEvents();
    rect = list->ItemRect(1);
    EXPECT_EQ(rect.Top - rect.Bottom, 30);
    EXPECT_EQ(rect.Top, 100 - 30);
}

TEST_F(ListBoxTest, MouseSelectsClicksAndConfirmsRows)
{
    AddRows(4);
    TEventRecorder recorder;
    recorder.Attach(*List);
    int height = List->Height();
    // height - 15 is row 1 and height - 25 is row 2; y = 5 lies below the four rows, which end at
    // height - 40.
    TestMousePress(*List, mbLeft, 0, 20, height - 15);
    TestMouseRelease(*List, mbLeft, 0, 20, height - 15);
    EXPECT_EQ(List->ItemIndex(), 1);
    TestMouseDoubleClick(*List, mbLeft, 0, 20, height - 25);
    TestMouseDoubleClick(*List, mbLeft, 0, 20, 5);
    // The first press also enters the list. The first double click focuses its row, clicks, and
    // then confirms the row with select. The double click below the last row adds no event at all.
    std::vector<std::string> expected { "enter", "focus 1", "click", "focus 2", "click", "dblclick", "select 2" };
    EXPECT_EQ(recorder.Events, expected) << "no confirmation below the last row";
}

// Enter confirms the current row, and the key is the list's: it does not go on to press
// the form's default button, which in a dialog would end it as well.
TEST_F(ListBoxTest, EnterConfirmsTheRowAndPressesNoDefaultButton)
{
    AddRows(3);
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    form->SetBounds(0, 0, 200, 200);
    List->SetParent(form.get());
    auto* button = Create<TButton>(form.get());
    button->SetParent(form.get());
    button->SetBounds(130, 10, 60, 26);
    button->SetDefault(true);
    int pressed = 0;
    button->OnClick = [&](TObject*) { ++pressed; };
    TEventRecorder recorder;
    form->Show();
    List->SetFocus();
    List->SetItemIndex(1);
    TestProcessEvents();
    // The recorder is attached after the setup, so only the two keys' events are recorded; both
    // Enter keys confirm row 1.
    recorder.Attach(*List);
    TestVirtualKey(*List, VK_NEWLINE, 0);
    TestVirtualKey(*List, VK_ENTER, 0);
    EXPECT_EQ(recorder.Events, (std::vector<std::string> { "select 1", "select 1" }));
    EXPECT_EQ(pressed, 0);
    // The list is unparented before the form goes, since the fixture owns the list.
    List->SetParent(nullptr);
}

TEST_F(ListBoxTest, OnlyAMultipleSelectionListCanBeLeftWithoutASelectedRow)
{
    // The height is 100 whatever the rows, so it can be read before they are added.
    const int height = List->Height();
    struct Case {
        const char* What;
        bool MultiSelect;
        std::function<void()> Input;
        int Expected;
    } cases[] = {
        { "Ctrl+click on the selected row", false,
            [&] {
                TestMousePress(*List, mbLeft, ssCtrl, 20, height - 15);
                TestMouseRelease(*List, mbLeft, ssCtrl, 20, height - 15);
            },
            1 },
        { "Ctrl+Space on the selected row", false, [&] { TestVirtualKey(*List, VK_SPACE, ssCtrl); }, 1 },
        { "Ctrl+click on another row", false,
            [&] {
                TestMousePress(*List, mbLeft, ssCtrl, 20, height - 25);
                TestMouseRelease(*List, mbLeft, ssCtrl, 20, height - 25);
            },
            2 },
        { "Ctrl+click with several rows allowed", true,
            [&] {
                TestMousePress(*List, mbLeft, ssCtrl, 20, height - 15);
                TestMouseRelease(*List, mbLeft, ssCtrl, 20, height - 15);
            },
            -1 },
    };
    AddRows(4);
    // The cases share one list, so each first resets multi-select, selects row 1 and focuses the
    // list. Only the multiple-selection case may clear row 1 to -1; single selection keeps the row
    // or moves it.
    for (const Case& c : cases) {
        List->SetMultiSelect(c.MultiSelect);
        List->SetItemIndex(1);
        List->SetFocus();
        TestProcessEvents();
        c.Input();
        EXPECT_EQ(List->ItemIndex(), c.Expected) << c.What;
    }
}

TEST_F(ListBoxTest, ClickHandlerMayDestroyTheList)
{
    AddRows(2);
    List->OnClick = [this](TObject*) { List.reset(); };
    int height = List->Height();
    TestMousePress(*List, mbLeft, 0, 20, height - 5);
    // The release runs OnClick, which resets List. The pointer is therefore taken first, and List
    // itself cannot be used for the call.
    TControl* list = List.get();
    TestMouseRelease(*list, mbLeft, 0, 20, height - 5);
    EXPECT_EQ(List, nullptr);
    TestProcessEvents();
}

// An exception from OnDrawItem is reported once, after the list's paint has ended; the
// rows after the failing one are drawn all the same.
TEST_F(ListBoxTest, AnExceptionFromDrawItemIsReportedOnceAfterThePaint)
{
    AddRows(3);
    List->Show();
    TestProcessEvents();
    std::vector<std::string> log;
    // Draw calls and the report go into one log, so their order is checked together.
    TTestReportLog reports(log);
    List->OnDrawItem = [&](TObject*, int index, const TRect&, TOwnerDrawState) {
        log.push_back("draw " + std::to_string(index));
        if (index == 1)
            throw Exception("row 1 failed");
    };
    List->Invalidate();
    // The paint runs from the event loop after Invalidate, so the test waits until four entries
    // exist.
    TestWaitUntil([&] { return log.size() >= 4; }, 5000);
    TestProcessEvents();
    EXPECT_EQ(log, (std::vector<std::string> { "draw 0", "draw 1", "draw 2", "report: row 1 failed" }));
}

// A handler may run a message loop of its own (a modal dialog) in which its list is
// destroyed; the list's window, still handling the click, goes only once the click is
// done, not in that inner loop.
TEST_F(ListBoxTest, AListDestroyedInAModalRunOfItsHandlerGoesAfterTheClick)
{
    AddRows(2);
    std::unique_ptr<TDialog> dialog(Create<TDialog>(nullptr));
    List->OnClick = [&dialog](TObject*) { dialog->ShowModal(); };
    TModalAnswer answer = PressEscape();
    // Inspect runs inside the dialog's modal loop, so the list is destroyed while its click
    // handler is still running.
    answer.Inspect = [this](TForm& form) {
        List.reset();
        // The dialog's loop goes on running after the list is gone; then the user closes
        // the dialog, which has no button for Esc to press.
        ModalProcessEvents();
        form.Close();
    };
    AnswerNextModal(answer);
    int height = List->Height();
    TestMousePress(*List, mbLeft, 0, 20, height - 5);
    TControl* list = List.get();
    TestMouseRelease(*list, mbLeft, 0, 20, height - 5);
    EXPECT_EQ(List, nullptr);
    TestProcessEvents();
    ClearModalAnswers();
}

TEST_F(ListBoxTest, LockUpdateHoldsPaintingBack)
{
    AddRows(3);
    int draws = 0;
    List->OnDrawItem = [&](TObject*, int, const TRect&, TOwnerDrawState) { ++draws; };
    List->Show();
    TestProcessEvents();
    draws = 0;
    // Two nested locks: the Invalidate and Update below draw nothing, and one unlock leaves the
    // list locked, so painting waits for the second.
    List->LockUpdate();
    List->LockUpdate();
    List->Invalidate();
    List->Update();
    List->UnlockUpdate();
    TestProcessEvents();
    EXPECT_EQ(draws, 0) << "still locked once";
    List->UnlockUpdate();
    TestProcessEvents();
    EXPECT_GT(draws, 0);
    List->UnlockUpdate();
}

TEST_F(ListBoxTest, LockUpdateHoldsFocusAndSelectEventsBack)
{
    AddRows(3);
    List->HandleNeeded();
    TEventRecorder recorder;
    recorder.Attach(*List);
    // Under the locks the rows are replaced and ItemIndex is set with no focus event.
    List->LockUpdate();
    List->LockUpdate();
    List->Items().Clear();
    List->Items().AddObject("0 - a", nullptr);
    List->Items().AddObject("1 - b", nullptr);
    List->SetItemIndex(1);
    List->UnlockUpdate();
    List->SetItemIndex(0);
    // The user's double click on row 1 would focus and confirm it.
    TestMouseDoubleClick(*List, mbLeft, 0, 20, List->Height() - 15);
    // The double click on row 1, at height - 15, moves ItemIndex while the list is still locked
    // once, yet only enter, click and dblclick reach the handlers.
    EXPECT_EQ(List->ItemIndex(), 1);
    EXPECT_EQ(recorder.Events, (std::vector<std::string> { "enter", "click", "dblclick" }))
        << "still locked once: no focus, no select";
    recorder.Events.clear();
    List->UnlockUpdate();
    EXPECT_TRUE(recorder.Events.empty()) << "what was held back is not delivered later";
    // Changes after the last unlock are reported again.
    List->SetItemIndex(0);
    EXPECT_EQ(recorder.Events, (std::vector<std::string> { "focus 0" }));
}

TEST_F(ListBoxTest, ItemIndexWrittenWhileLockedBeforeTheWindowIsNotReportedLater)
{
    TEventRecorder recorder;
    recorder.Attach(*List);
    AddRows(3);
    // An unlocked write before the window is reported on creation, but a write under the lock
    // keeps its value and is not reported.
    List->LockUpdate();
    List->SetItemIndex(2);
    List->UnlockUpdate();
    List->HandleNeeded();
    EXPECT_TRUE(recorder.Events.empty());
    EXPECT_EQ(List->ItemIndex(), 2);
}

TEST_F(ListBoxTest, AMillionRowsPaintOnlyTheVisiblePage)
{
    TStrings& items = List->Items();
    // The appends sit inside one update, as in the bulk test, where OnChange fires once for the
    // whole batch.
    items.BeginUpdate();
    for (int i = 0; i < 1000000; ++i)
        items.Add("Row " + std::to_string(i) + "\t/usr/local/share/data/file.txt");
    items.EndUpdate();
    std::vector<int> drawn;
    List->OnDrawItem = [&](TObject*, int index, const TRect&, TOwnerDrawState) { drawn.push_back(index); };
    List->SetTopIndex(500000);
    List->Show();
    TestProcessEvents();
    drawn.clear();
    RenderControl(*List);
    ASSERT_FALSE(drawn.empty());
    // The list shows ten 10-pixel rows, so a page draws at most eleven, allowing one partly shown,
    // starting at the top index.
    EXPECT_LE(drawn.size(), 11u);
    EXPECT_EQ(drawn.front(), 500000);
    EXPECT_EQ(items.Strings(999999), "Row 999999\t/usr/local/share/data/file.txt");
}

} // namespace
