/*
 * Tests the TMultiColumnListBox composite, which puts a header control on top and an owner-drawn
 * list under it whose rows hold tab-separated cells drawn under the header's sections. The tests
 * cover defaults and layout, forwarding of properties and events to the two children, 16-bit item
 * indexes, image lists, the rnHeaders resource, registration, and the row painter. The painter is
 * checked pixel by pixel in rendered pictures with FindInk. ListBoxFixture gives a handled box
 * with a known background, ink and row height, and its RowPixels and InComposite turn a row's
 * rectangle into the composite picture's coordinates, where y counts up from the bottom.
 */
#include "ControlTestSupport.h"
#include "TestSupport.h"
#include "controls/MultiColumnListBox.h"
#include "platform/core/Components.h"
#include "platform/core/SysUtils.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Memo.h"
#include "platform/widgets/Menus.h"
#include "platform/widgets/StdCtrls.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Back and Ink differ, so each pixel of an unselected row is either background or text.
constexpr TColor Back = 0xFFFFE0;
constexpr TColor Ink = 0x000080;
constexpr int RowHeight = 18;

// Collects what leaves an event handler or a paint, for the life of the object; a report
// comes once the event or paint it left is over.
class ExceptionCatcher {
public:
    ExceptionCatcher()
    {
        // Keeps the handler it replaces so the destructor can put it back.
        FOld = SetEventExceptionHandler([this](std::exception_ptr error) {
            try {
                // Rethrows so the type can be told apart: an Exception gives its message, and
                // anything else gives "?".
                std::rethrow_exception(error);
            } catch (const Exception& e) {
                Messages.push_back(e.Message());
            } catch (...) {
                Messages.push_back("?");
            }
        });
    }
    // Restoring on destruction limits the capture to one test; nested catchers must end in reverse
    // order.
    ~ExceptionCatcher() { SetEventExceptionHandler(FOld); }
    std::vector<std::string> Messages;

private:
    TEventExceptionHandler FOld;
};

// Every pixel has the one colour, so any probe inside the drawn image reads it; no mask is given.
void AddSolidImage(TImageList& images, int size, TColor color)
{
    TBitmap bitmap(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            bitmap.SetPixels(x, y, color);
    images.Add(bitmap, nullptr);
}

class ListBoxFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Box.reset(Create<TMultiColumnListBox>(nullptr));
        // Background, ink and row height are fixed so the painter tests can look for exact colours
        // and rows.
        Box->SetColor(Back);
        Box->SetListPenColor(Ink);
        Box->SetItemHeight(RowHeight);
        // No tab stop, so the shown list does not take the focus and its pictures are
        // only what the row painter drew; the focused list's frame has its own test.
        Box->SetTabStop(false);
        // The window must exist before bounds and rendering give a laid-out picture.
        Box->HandleNeeded();
    }

    // A control tall enough for Rows rows under its header.
    void Size(int width, int rows) { Box->SetBounds(0, 0, width, 22 - 2 + rows * RowHeight + 4); }

    // Column i is the header section of the same index.
    TCustomHeaderSection* Column(int i) { return Box->HeaderColumns()->Items(i); }
    // The row's own pixels: the list hands over one extra column left and one extra
    // column and line at the right and top.
    TRect RowPixels(int index)
    {
        TRect r = Box->ListBox()->ItemRect(index);
        // Example: for an item rect from Left 0 to Right 199, the row's own pixels run from x 1 to
        // 198, and the top line is dropped.
        return { r.Left + 1, r.Bottom, r.Right - 1, r.Top - 1 };
    }
    // The list's rectangle in the composite's picture; the list sits at its origin.
    TRect InComposite(const TRect& r) { return { r.Left + Box->ListBox()->Left(), r.Bottom + Box->ListBox()->Bottom(), r.Right + Box->ListBox()->Left(), r.Top + Box->ListBox()->Bottom() }; }

    // Owned by the fixture and destroyed after each test.
    std::unique_ptr<TMultiColumnListBox> Box;
};

} // namespace

// ---------------------------------------------------------------------------------
// Set-up and layout

TEST(MultiColumnListBox, AFreshControl)
{
    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
    EXPECT_EQ(box->Name(), "MultiColumnListBox");
    EXPECT_EQ(box->Width(), 100);
    EXPECT_EQ(box->Height(), 100);
    EXPECT_TRUE(box->ParentColor());
    // The tab stop read through TControl is the composite's own; the one read through the box is
    // the list's.
    EXPECT_FALSE(static_cast<TControl&>(*box).TabStop()) << "the composite itself is never a tab stop";
    EXPECT_TRUE(box->TabStop()) << "the list's";
    EXPECT_EQ(box->ImageList(), nullptr);
    EXPECT_EQ(box->BorderStyle(), mcbsNone);

    TCustomHeaderControl* header = box->Header();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Owner(), box.get());
    EXPECT_EQ(header->Parent(), box.get());
    // Header height 22 is the default that every height worked out below starts from.
    EXPECT_EQ(header->Height(), 22);
    EXPECT_EQ(box->HeaderHeight(), 22);
    EXPECT_EQ(header->BevelWidth(), 1);
    EXPECT_FALSE(header->TabStop());
    EXPECT_TRUE(header->ComponentState() & csDetail);
    EXPECT_EQ(header->Color(), clDlgWindow);
    EXPECT_EQ(header->Align(), alTop);
    EXPECT_EQ(header->Width(), 100);

    TCustomHeaderSections* columns = box->HeaderColumns();
    ASSERT_EQ(columns->Count(), 2);
    EXPECT_EQ(columns->Items(0)->Text(), "Column 1");
    EXPECT_FALSE(columns->Items(0)->AllowClick());
    EXPECT_EQ(columns->Items(0)->Width(), 100);
    EXPECT_EQ(columns->Items(1)->Text(), "Column 2");
    EXPECT_TRUE(columns->Items(1)->AllowClick());
    EXPECT_EQ(columns->Items(1)->Width(), 100);

    TListBox* list = box->ListBox();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Owner(), box.get());
    EXPECT_EQ(list->Parent(), box.get());
    EXPECT_EQ(list->Style(), lbOwnerDrawFixed);
    EXPECT_TRUE(list->TabStop());
    EXPECT_TRUE(list->ParentColor());
    EXPECT_TRUE(list->ComponentState() & csDetail);
    EXPECT_TRUE(static_cast<bool>(list->OnDrawItem));
    EXPECT_EQ(list->Left(), 0);
    EXPECT_EQ(list->Bottom(), 0);
    EXPECT_EQ(list->Width(), 100);
    // 100 - 22 + 2 = 80: the list reaches two lines up under the header.
    EXPECT_EQ(list->Height(), 80);
    EXPECT_FALSE(box->MultiSelect());
    EXPECT_FALSE(box->ExtendedSelect());
}

// One layout case: the size to set, the last column's MinWidth, and the width that column should
// end with.
struct LayoutCase {
    const char* What;
    int Width, Height;
    int LastMinWidth;
    int LastWidth; // expected
};

// Names the case in test output.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.What; }

// Runs each LayoutCase through the layout test below.
class ListBoxLayout : public ::testing::TestWithParam<LayoutCase> { };

TEST_P(ListBoxLayout, HeaderOnTopListUnderItLastColumnStretched)
{
    const LayoutCase& c = GetParam();
    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
    box->HandleNeeded();
    // MinWidth is set before the bounds so that the layout sees it.
    box->HeaderColumns()->Items(1)->SetMinWidth(c.LastMinWidth);
    box->SetBounds(0, 0, c.Width, c.Height);
    EXPECT_EQ(box->HeaderColumns()->Items(1)->Width(), c.LastWidth) << c.What;
    EXPECT_EQ(box->HeaderColumns()->Items(0)->Width(), 100) << c.What;
    TListBox* list = box->ListBox();
    EXPECT_EQ(list->Left(), 0) << c.What;
    EXPECT_EQ(list->Bottom(), 0) << c.What;
    EXPECT_EQ(list->Width(), c.Width) << c.What;
    EXPECT_EQ(list->Height(), c.Height - 22 + 2) << c.What << ": two lines under the header";
    EXPECT_EQ(box->Header()->Width(), c.Width) << c.What;
    // The header sits at the top, so its bottom is the height minus its 22 lines.
    EXPECT_EQ(box->Header()->Bottom(), c.Height - 22) << c.What;
}

// The first column keeps 100, and the last column fills the rest: 400 - 100 = 300 and 150 - 100 =
// 50, unless MinWidth 80 is larger. At width 100 the last column starts on the edge and at 90
// beyond it, so both keep 100.
INSTANTIATE_TEST_SUITE_P(MultiColumnListBox, ListBoxLayout,
    ::testing::Values(
        LayoutCase { "wider: the last column reaches the right edge", 400, 200, 0, 300 },
        LayoutCase { "narrower: the last column shrinks", 150, 100, 0, 50 },
        LayoutCase { "narrower, but not below MinWidth", 150, 100, 80, 80 },
        LayoutCase { "the last column starting at the edge is left alone", 100, 100, 0, 100 },
        LayoutCase { "the last column starting beyond the edge is left alone", 90, 60, 0, 100 }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(MultiColumnListBox, HeaderHeightWaitsForTheNextLayout)
{
    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
    box->HandleNeeded();
    box->SetBounds(0, 0, 200, 200);
    box->SetHeaderHeight(30);
    EXPECT_EQ(box->Header()->Height(), 30);
    // 200 - 22 + 2 = 180: the list still uses the old header height.
    EXPECT_EQ(box->ListBox()->Height(), 180);
    box->SetBorderStyle(mcbsSingle);
    EXPECT_EQ(box->BorderStyle(), mcbsSingle);
    // The border change lays the control out again: 200 - 30 + 2 = 172.
    EXPECT_EQ(box->ListBox()->Height(), 172);
}

TEST(MultiColumnListBox, LayoutWithoutColumns)
{
    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
    box->HeaderColumns()->Clear();
    box->HandleNeeded();
    box->SetBounds(0, 0, 250, 120);
    EXPECT_EQ(box->Header()->Width(), 250);
    // 120 - 22 + 2 = 100, the same as with columns.
    EXPECT_EQ(box->ListBox()->Height(), 100);
    EXPECT_EQ(box->HeaderColumns()->Count(), 0);
}

TEST(MultiColumnListBox, DraggingTheLastEdgeEndsStretchedAgain)
{
    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
    box->SetBounds(0, 0, 300, 120);
    box->Show();
    TCustomHeaderControl& header = *box->Header();
    // 300 - 100 = 200 from the stretch.
    ASSERT_EQ(box->HeaderColumns()->Items(1)->Width(), 200);
    // Pressing at x 299 grabs the last column's right edge; dragging it in to 250 does not stick,
    // because the layout stretches the column back to 200.
    TestMousePress(header, mbLeft, 0, 299, 10);
    TestMouseMove(header, ssLeft, 250, 10);
    TestMouseRelease(header, mbLeft, 0, 250, 10);
    EXPECT_EQ(box->HeaderColumns()->Items(1)->Width(), 200);

    // Dragging the first edge from 100 to 140 widens column 0 to 140, and the stretch takes the
    // last column to 300 - 140 = 160.
    TestMousePress(header, mbLeft, 0, 100, 10);
    TestMouseMove(header, ssLeft, 140, 10);
    TestMouseRelease(header, mbLeft, 0, 140, 10);
    EXPECT_EQ(box->HeaderColumns()->Items(0)->Width(), 140);
    EXPECT_EQ(box->HeaderColumns()->Items(1)->Width(), 160);
}

// ---------------------------------------------------------------------------------
// Forwarding

TEST(MultiColumnListBox, PropertiesReachTheirChildren)
{
    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
    TListBox* list = box->ListBox();
    TCustomHeaderControl* header = box->Header();

    box->SetShowHint(true);
    EXPECT_TRUE(list->ShowHint());
    EXPECT_TRUE(header->ShowHint());
    EXPECT_TRUE(box->ShowHint());
    box->SetParentShowHint(false);
    EXPECT_FALSE(list->ParentShowHint());
    EXPECT_FALSE(header->ParentShowHint());

    std::unique_ptr<TPopupMenu> menu(Create<TPopupMenu>(nullptr));
    box->SetPopupMenu(menu.get());
    EXPECT_EQ(list->PopupMenu(), menu.get());
    EXPECT_EQ(header->PopupMenu(), menu.get());
    EXPECT_EQ(box->PopupMenu(), menu.get());
    box->SetPopupMenu(nullptr);

    box->SetListPenColor(0x123456);
    EXPECT_EQ(list->PenColor(), 0x123456u);
    // The list's pen colour leaves the header's untouched.
    EXPECT_NE(header->PenColor(), 0x123456u);
    box->SetHeaderPenColor(0x654321);
    EXPECT_EQ(header->PenColor(), 0x654321u);
    EXPECT_EQ(box->ListPenColor(), 0x123456u);

    TFont* font = Screen().GetFontFromPointSize("DejaVu Sans", 14);
    box->SetListFont(font);
    EXPECT_EQ(list->Font(), font);
    EXPECT_FALSE(box->ListParentFont());
    box->SetListParentFont(true);
    EXPECT_TRUE(list->ParentFont());
    box->SetHeaderFont(font);
    EXPECT_EQ(header->Font(), font);
    box->SetHeaderParentFont(true);
    EXPECT_TRUE(box->HeaderParentFont());

    box->SetItemHeight(23);
    EXPECT_EQ(list->ItemHeight(), 23);
    box->SetMultiSelect(true);
    EXPECT_TRUE(list->MultiSelect());
    box->SetExtendedSelect(true);
    EXPECT_TRUE(list->ExtendedSelect());
    box->SetTabStop(false);
    EXPECT_FALSE(list->TabStop());
    // After SetTabStop(false) neither the list nor the composite is a tab stop.
    EXPECT_FALSE(static_cast<TControl&>(*box).TabStop());

    box->SetColor(0x00FF00);
    EXPECT_EQ(list->Color(), 0x00FF00u) << "the list follows the composite's colour";
    EXPECT_EQ(header->Color(), clDlgWindow) << "the header keeps its own";
}

TEST(MultiColumnListBox, ItemsAndHeaderColumnsAreCopiedIn)
{
    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
    TObject tag;
    TStringList rows;
    rows.AddObject("a\tb", &tag);
    rows.Add("c");
    box->SetItems(rows);
    ASSERT_EQ(box->Items().Count(), 2);
    EXPECT_EQ(box->ListBox()->Items().Strings(0), "a\tb");
    EXPECT_EQ(box->Items().Objects(0), &tag);

    std::unique_ptr<TCustomHeaderControl> other(Create<TCustomHeaderControl>(nullptr));
    other->Sections()->Add()->SetText("Only");
    // Sections are copied from another header; the other control keeps its own.
    box->SetHeaderColumns(other->Sections());
    ASSERT_EQ(box->HeaderColumns()->Count(), 1);
    EXPECT_EQ(box->HeaderColumns()->Items(0)->Text(), "Only");
}

// Each event of the composite counted apart, with the Sender each call saw.
struct EventRecorder {
    // Each event name maps to the senders of its calls, in order, so the length is the call count.
    std::map<std::string, std::vector<TObject*>> Calls;
    TNotifyEvent Counter(const char* name)
    {
        return [this, name](TObject* sender) { Calls[name].push_back(sender); };
    }
    std::function<void(TObject*, int)> IndexCounter(const char* name)
    {
        return [this, name](TObject* sender, int) { Calls[name].push_back(sender); };
    }
    int Count(const char* name) const
    {
        auto it = Calls.find(name);
        return it == Calls.end() ? 0 : static_cast<int>(it->second.size());
    }
};

TEST(MultiColumnListBox, EventsSeeTheInnerListAsSender)
{
    std::unique_ptr<TControl> window(Create<TControl>(nullptr));
    window->SetBounds(0, 0, 300, 200);
    // Owned by the window, which frees it along with the other control.
    TMultiColumnListBox* box = Create<TMultiColumnListBox>(window.get());
    box->SetParent(window.get());
    TControl* other = Create<TControl>(window.get());
    other->SetParent(window.get());
    // The other control lies right of the box (x 210 against the box's width 200), so a click on
    // the list never reaches it.
    other->SetBounds(210, 0, 80, 80);
    other->SetTabStop(true);
    box->Items().Add("a");
    box->Items().Add("b");
    box->SetItemHeight(RowHeight);
    box->SetBounds(0, 0, 200, 100);
    EventRecorder events;
    box->SetOnClick(events.Counter("click"));
    box->SetOnDblClick(events.Counter("dblclick"));
    box->SetOnEnter(events.Counter("enter"));
    box->SetOnExit(events.Counter("exit"));
    box->SetOnItemFocus(events.IndexCounter("focus"));
    box->SetOnItemSelect(events.IndexCounter("select"));
    // The handlers go to the inner list, so the composite's own OnClick stays empty.
    EXPECT_FALSE(static_cast<bool>(static_cast<TControl&>(*box).OnClick)) << "nothing is kept on the composite";
    window->Show();
    TestProcessEvents();
    TListBox* list = box->ListBox();

    struct Step {
        const char* What;
        std::function<void()> Act;
        std::map<std::string, int> Counts;
    };
    // A point 20 pixels in and 5 up from the row's bottom edge.
    auto atRow = [&](int row) {
        TRect rect = list->ItemRect(row);
        return std::make_pair(rect.Left + 20, rect.Bottom + 5);
    };
    // The counts are cumulative: each step lists every event seen so far, and most steps add only
    // their own.
    const std::vector<Step> steps = {
        { "focusing the composite enters the list", [&] { box->SetFocus(); },
            { { "enter", 1 } } },
        { "a click on another row focuses it and clicks",
            [&] {
                auto [x, y] = atRow(1);
                TestMousePress(*list, mbLeft, 0, x, y);
                TestMouseRelease(*list, mbLeft, 0, x, y);
            },
            { { "enter", 1 }, { "focus", 1 }, { "click", 1 } } },
        { "Enter confirms the row", [&] { TestVirtualKey(*list, VK_NEWLINE, 0); },
            { { "enter", 1 }, { "focus", 1 }, { "click", 1 }, { "select", 1 } } },
        { "a double click confirms it again",
            [&] {
                auto [x, y] = atRow(1);
                TestMouseDoubleClick(*list, mbLeft, 0, x, y);
            },
            { { "enter", 1 }, { "focus", 1 }, { "click", 2 }, { "dblclick", 1 }, { "select", 2 } } },
        { "focusing another control leaves the list", [&] { other->SetFocus(); },
            { { "enter", 1 }, { "focus", 1 }, { "click", 2 }, { "dblclick", 1 }, { "select", 2 }, { "exit", 1 } } },
    };
    for (const Step& step : steps) {
        step.Act();
        TestProcessEvents();
        std::map<std::string, int> counts;
        for (const auto& [name, senders] : events.Calls) {
            counts[name] = static_cast<int>(senders.size());
            for (TObject* sender : senders)
                EXPECT_EQ(sender, list) << step.What << ": " << name;
        }
        EXPECT_EQ(counts, step.Counts) << step.What;
    }
}

TEST(MultiColumnListBox, ItemIndexIsSixteenBitsWide)
{
    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
    box->Items().BeginUpdate();
    // 0 to 40000 inclusive makes 40001 rows, so index 40000 exists.
    for (int i = 0; i <= 40000; ++i)
        box->Items().Add("row");
    box->Items().EndUpdate();
    struct Case {
        const char* What;
        int ListIndex;
        std::int16_t Reads;
    };
    const std::vector<Case> reads = {
        { "no row", -1, -1 },
        { "a small index", 7, 7 },
        { "the largest expressible", 32767, 32767 },
        { "beyond 32767 wraps negative", 40000, static_cast<std::int16_t>(40000 - 65536) },
    };
    for (const Case& c : reads) {
        box->ListBox()->SetItemIndex(c.ListIndex);
        EXPECT_EQ(box->ItemIndex(), c.Reads) << c.What;
    }
    box->SetItemIndex(12);
    EXPECT_EQ(box->ListBox()->ItemIndex(), 12);
    // 40000 cast to 16 bits is -25536, and the list treats that negative index as no row.
    box->SetItemIndex(static_cast<std::int16_t>(40000));
    EXPECT_EQ(box->ListBox()->ItemIndex(), -1) << "sign-extended, so no row";
    box->SetItemIndex(-1);
    EXPECT_EQ(box->ItemIndex(), -1);
}

TEST(MultiColumnListBox, FocusGoesToTheInnerList)
{
    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
    // The composite answers the focus query with the inner list's address as an integer.
    std::intptr_t answer = box->Perform(msgQueryFocusControl);
    EXPECT_EQ(answer, reinterpret_cast<std::intptr_t>(static_cast<TControl*>(box->ListBox())));
    box->Show();
    box->SetFocus();
    TestProcessEvents();
    EXPECT_TRUE(box->ListBox()->Focused());
}

TEST(MultiColumnListBox, AnImageListIsForgottenWhenItGoes)
{
    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
    auto* first = Create<TImageList>(nullptr);
    box->SetImageList(first);
    // Setting the same list twice must still leave it registered, since deleting it below has to
    // clear the field.
    box->SetImageList(first); // asked to forget, then asked again
    EXPECT_EQ(box->ImageList(), first);
    delete first;
    EXPECT_EQ(box->ImageList(), nullptr);

    auto* a = Create<TImageList>(nullptr);
    std::unique_ptr<TImageList> b(Create<TImageList>(nullptr));
    box->SetImageList(a);
    box->SetImageList(b.get());
    delete a;
    // Only the current list's destruction clears the field.
    EXPECT_EQ(box->ImageList(), b.get()) << "the replaced list no longer reports to the control";
    // The box goes before b, so b is still alive while the box lets go of it.
    box.reset();
    b.reset();
}

TEST(MultiColumnListBox, TheHeadersBlockGoesToTheHeader)
{
    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
    // MainWindowBlock comes from the test support; it is read here only as bytes.
    box->ReadPropertyResource("rnHeaders", MainWindowBlock.data(), MainWindowBlock.size());
    ASSERT_EQ(box->HeaderColumns()->Count(), 2);
    EXPECT_EQ(box->HeaderColumns()->Items(0)->Text(), "Item");
    EXPECT_EQ(box->HeaderColumns()->Items(1)->Text(), "Path");
    EXPECT_EQ(box->HeaderColumns()->Items(1)->Width(), 281);

    TResourceWriter writer;
    writer.BeginComponent(box.get());
    ASSERT_TRUE(box->WritePropertyResources(writer));
    const std::string* written = writer.Find("MultiColumnListBox", "rnHeaders");
    ASSERT_NE(written, nullptr);
    // The columns write back byte for byte as read.
    EXPECT_EQ(std::vector<std::uint8_t>(written->begin(), written->end()), MainWindowBlock);

    // A resource under any other name is ignored, and the columns stay as they were.
    box->ReadPropertyResource("rnOther", MainWindowBlock.data(), 4);
    EXPECT_EQ(box->HeaderColumns()->Count(), 2);
}

TEST(MultiColumnListBox, TheHeadersAnswerDoesNotChangeTheComposites)
{
    class RefusingWriter : public TResourceWriter {
    public:
        // Refuses every write, to see whether the composite passes the refusal on.
        bool WriteResource(const BoundedString&, const void*, std::size_t) override { return false; }
    };
    std::unique_ptr<TMultiColumnListBox> box(Create<TMultiColumnListBox>(nullptr));
    RefusingWriter writer;
    // The composite still reports success when the header's block was refused.
    EXPECT_TRUE(box->WritePropertyResources(writer));
}

TEST(MultiColumnListBox, RegisteredByItsClassName)
{
    MultiColumnListBoxInitialization();
    // A second initialization must be harmless.
    MultiColumnListBoxInitialization();
    const TComponentClass* cls = GetClass("TMultiColumnListBox");
    ASSERT_NE(cls, nullptr);
    std::unique_ptr<TComponent> made(CreateComponent(*cls, nullptr));
    auto* box = dynamic_cast<TMultiColumnListBox*>(made.get());
    ASSERT_NE(box, nullptr);
    // A box made through the registered class gets the two default columns.
    EXPECT_EQ(box->HeaderColumns()->Count(), 2);
}

// ---------------------------------------------------------------------------------
// The row painter

TEST_F(ListBoxFixture, AnEmptyRowIsOnlyBackground)
{
    Size(200, 3);
    Box->Items().Add("");
    // "" and "\t" both give only empty cells.
    Box->Items().Add("\t");
    TTestImage image = RenderControl(*Box);
    for (int i = 0; i < 2; ++i) {
        TRect row = InComposite(RowPixels(i));
        EXPECT_EQ(FindInk(image, Ink, row).Count, 0) << i;
        EXPECT_EQ(image.Pixel(row.Left, row.Bottom), Back) << i;
        // The row's corners read background, so the row's whole width is painted.
        EXPECT_EQ(image.Pixel(row.Right, row.Bottom), Back) << i;
    }
}

TEST_F(ListBoxFixture, ColumnsStartUnderTheirSections)
{
    Size(200, 3);
    Box->Items().Add("a\ta");
    TTestImage image = RenderControl(*Box);
    TRect row = InComposite(RowPixels(0));
    // The two halves split at 100, the first section's width.
    InkBox first = FindInk(image, Ink, { row.Left, row.Bottom, row.Left + 99, row.Top });
    InkBox second = FindInk(image, Ink, { row.Left + 100, row.Bottom, row.Right, row.Top });
    ASSERT_GT(first.Count, 0);
    ASSERT_EQ(second.Count, first.Count);
    // The same text in the second cell starts exactly 100 pixels to the right, under the second
    // section.
    EXPECT_EQ(second.Left, first.Left + 100);
    EXPECT_EQ(second.Bottom, first.Bottom);
    // Text starts at most two pixels in from the row's left edge.
    EXPECT_LE(first.Left, row.Left + 2);
    EXPECT_GE(first.Bottom, row.Bottom);
}

TEST_F(ListBoxFixture, TextIsCutAtTheColumnsLastPixelButOne)
{
    Size(300, 3);
    Column(1)->SetMaxWidth(100); // a third column then lies after both sections
    // Laying out again at 400 would stretch column 1 to 300, but its maximum holds it at 100, so
    // the third cell lies past both sections.
    Size(400, 3);
    ASSERT_EQ(Column(1)->Width(), 100);
    // Forty Ms are wider than any column, so every cell is cut.
    const std::string wide(40, 'M');
    Box->Items().Add(wide + "\t" + wide + "\t" + wide);
    TTestImage image = RenderControl(*Box);
    TRect row = InComposite(RowPixels(0));
    struct Cell {
        const char* What;
        int Left, Width;
    };
    const std::vector<Cell> cells = {
        { "first column", 0, 100 },
        { "second column", 100, 100 },
        { "a column beyond the sections is 50 wide", 200, 50 },
    };
    for (const Cell& c : cells) {
        // The last pixel with ink is the cell's width minus 2. For the first column that is
        // row.Left + 98.
        int last = row.Left + c.Left + c.Width - 2;
        InkBox ink = FindInk(image, Ink, { row.Left + c.Left, row.Bottom, last + 1, row.Top });
        ASSERT_GT(ink.Count, 0) << c.What;
        EXPECT_LE(ink.Right, last) << c.What;
        // Ink within 8 pixels of the cut shows the text was cut, not merely short.
        EXPECT_GE(ink.Right, last - 8) << c.What << ": the text runs up to the cut";
        EXPECT_EQ(FindInk(image, Ink, { last + 1, row.Bottom, last + 1, row.Top }).Count, 0) << c.What;
    }
    // Nothing is drawn past 250, where the 50-wide third cell ends.
    EXPECT_EQ(FindInk(image, Ink, { row.Left + 250, row.Bottom, row.Right, row.Top }).Count, 0);
}

TEST_F(ListBoxFixture, SelectedAndUnselectedColours)
{
    Size(200, 3);
    Box->Items().Add("a\tb");
    Box->Items().Add("a\tb");
    // Row 1 is selected and row 0 stays plain.
    Box->SetItemIndex(1);
    TTestImage image = RenderControl(*Box);
    TRect plain = InComposite(RowPixels(0));
    TRect selected = InComposite(RowPixels(1));
    TColor highlight = ColorToRGB(clHighLight);
    ASSERT_NE(highlight, Back);
    EXPECT_EQ(image.Pixel(plain.Right - 2, plain.Bottom), Back);
    EXPECT_GT(FindInk(image, Ink, plain).Count, 0);
    EXPECT_EQ(image.Pixel(selected.Right - 2, selected.Bottom), highlight);
    // Pixel 99 is the first column's last pixel, where the separator is drawn.
    EXPECT_EQ(image.Pixel(selected.Left + 99, selected.Bottom + 2), highlight) << "the column separator too";
    EXPECT_EQ(FindInk(image, Ink, selected).Count, 0);
    // The selected row's text is drawn in Back rather than Ink.
    EXPECT_GT(FindInk(image, Back, selected).Count, 0) << "selected text is in the control's own colour";
}

TEST_F(ListBoxFixture, ImageColumnsDrawTheirImage)
{
    Size(200, 4);
    std::unique_ptr<TImageList> images(Create<TImageList>(nullptr));
    // The images get indexes 0, 1 and 2 in this order; the cell text after the marker picks one.
    const TColor colours[] = { 0xFF0000, 0x00FF00, 0x0000FF };
    for (TColor c : colours)
        AddSolidImage(*images, 6, c);
    Box->SetImageList(images.get());
    // Row 0 asks for image 2 in its first cell and image 0 in its second.
    Box->Items().Add("\x0B" "2\t\x0B" "0");
    // 65538 = 65536 + 2, so the low 16 bits give image 2.
    Box->Items().Add("\x0B" "65538");
    // "+1" converts to 1.
    Box->Items().Add("\x0B" "+1");
    ExceptionCatcher catcher;
    TTestImage image = RenderControl(*Box);
    TestProcessEvents();
    // Nothing was raised while painting.
    EXPECT_TRUE(catcher.Messages.empty());
    struct Probe {
        const char* What;
        int Row, Column;
        TColor Colour;
    };
    const std::vector<Probe> probes = {
        { "index 2", 0, 0, 0x0000FF },
        { "index 0 in the second column", 0, 100, 0xFF0000 },
        { "65538 counts as its low 16 bits, 2", 1, 0, 0x0000FF },
        { "a sign is allowed", 2, 0, 0x00FF00 },
    };
    for (const Probe& p : probes) {
        TRect row = InComposite(RowPixels(p.Row));
        EXPECT_EQ(image.Pixel(row.Left + p.Column, row.Bottom), p.Colour) << p.What << ": lower-left corner";
        EXPECT_EQ(image.Pixel(row.Left + p.Column + 5, row.Bottom + 5), p.Colour) << p.What;
        // The images are 6 pixels wide, so x + 6 is background again.
        EXPECT_EQ(image.Pixel(row.Left + p.Column + 6, row.Bottom), Back) << p.What;
    }
}

// The row to paint, whether an image list is set, and the message the painter should raise.
struct PainterErrorCase {
    const char* What;
    const char* Row;
    bool WithImages;
    const char* Message;
};

// Names the case in test output.
void PrintTo(const PainterErrorCase& c, std::ostream* out) { *out << c.What; }

class PainterErrors : public ListBoxFixture, public ::testing::WithParamInterface<PainterErrorCase> { };

TEST_P(PainterErrors, ImageColumnsWithoutAUsableImageRaise)
{
    const PainterErrorCase& c = GetParam();
    Size(200, 3);
    std::unique_ptr<TImageList> images(Create<TImageList>(nullptr));
    // Three images, so index 3 equals the count and is out of range.
    for (int i = 0; i < 3; ++i)
        AddSolidImage(*images, 4, 0xFF0000);
    if (c.WithImages)
        Box->SetImageList(images.get());
    Box->Items().Add(c.Row);
    ExceptionCatcher catcher;
    TTestImage image = RenderControl(*Box);
    // Reported once the paint is over.
    TestWaitUntil([&catcher] { return !catcher.Messages.empty(); }, 5000);
    ASSERT_FALSE(catcher.Messages.empty()) << c.What;
    EXPECT_EQ(catcher.Messages.front(), c.Message) << c.What;
    // Detached before the image list is destroyed at the end of the test.
    Box->SetImageList(nullptr);
}

// Without an image list, the missing list is reported before the index is even converted. With a
// list, a bad or missing number counts as -1, and 40000 turns negative in 16 bits, so all of them
// report the index as out of range.
INSTANTIATE_TEST_SUITE_P(MultiColumnListBox, PainterErrors,
    ::testing::Values(
        PainterErrorCase { "no image list", "\x0B" "1", false, "No imagelist assigned in MultiColumnListBox" },
        PainterErrorCase { "no image list comes first, even for a bad number", "\x0B" "abc", false, "No imagelist assigned in MultiColumnListBox" },
        PainterErrorCase { "the marker alone", "\x0B", false, "No imagelist assigned in MultiColumnListBox" },
        PainterErrorCase { "index equal to the count", "\x0B" "3", true, "Bitmap index out of range in MultiColumnListBox" },
        PainterErrorCase { "negative index", "\x0B" "-1", true, "Bitmap index out of range in MultiColumnListBox" },
        PainterErrorCase { "a number that does not convert counts as -1", "\x0B" "abc", true, "Bitmap index out of range in MultiColumnListBox" },
        PainterErrorCase { "the marker alone, with images", "\x0B", true, "Bitmap index out of range in MultiColumnListBox" },
        PainterErrorCase { "32768 and up are negative in 16 bits", "\x0B" "40000", true, "Bitmap index out of range in MultiColumnListBox" },
        PainterErrorCase { "in a later column", "a\t\x0B" "9", true, "Bitmap index out of range in MultiColumnListBox" }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST_F(ListBoxFixture, ColumnsBeforeAFailingImageAreDrawn)
{
    Size(300, 3);
    // The second cell fails, so the third cell's text is never drawn.
    Box->Items().Add("abc\t\x0B" "1\tlater");
    ExceptionCatcher catcher;
    TTestImage image = RenderControl(*Box);
    TestWaitUntil([&catcher] { return !catcher.Messages.empty(); }, 5000);
    ASSERT_FALSE(catcher.Messages.empty());
    TRect row = InComposite(RowPixels(0));
    // The first cell's ink ends by pixel 98. Nothing from 100 on means that neither the failing
    // cell nor any later one drew.
    EXPECT_GT(FindInk(image, Ink, { row.Left, row.Bottom, row.Left + 98, row.Top }).Count, 0);
    EXPECT_EQ(FindInk(image, Ink, { row.Left + 100, row.Bottom, row.Right, row.Top }).Count, 0);
}

TEST_F(ListBoxFixture, RowObjectsAreNeverTouched)
{
    Size(200, 3);
    // Callers keep plain numbers in the object slot (the main window keeps kind
    // indexes there), so the painter must never look through it: this one would crash.
    auto* number = reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(3));
    Box->Items().AddObject("a\tb", nullptr);
    Box->Items().AddObject("a\tb", number);
    TTestImage image = RenderControl(*Box);
    TRect r0 = InComposite(RowPixels(0));
    TRect r1 = InComposite(RowPixels(1));
    InkBox a = FindInk(image, Ink, r0);
    InkBox b = FindInk(image, Ink, r1);
    // Both rows draw the same text in the same place, whatever their object slot holds.
    EXPECT_EQ(a.Count, b.Count);
    EXPECT_EQ(a.Left, b.Left);
}

// The focused row of a focused list shows a dotted frame along its edges; the list
// without the focus looks exactly as its painter drew it. The rows are empty, so the
// painter draws only their backgrounds and every other pixel is the frame's.
TEST(MultiColumnListBox, TheFocusedListFramesItsFocusedRowWithDots)
{
    std::unique_ptr<TControl> window(Create<TControl>(nullptr));
    window->SetBounds(0, 0, 300, 120);
    TMultiColumnListBox* box = Create<TMultiColumnListBox>(window.get());
    box->SetParent(window.get());
    box->SetBounds(0, 0, 200, 22 - 2 + 3 * RowHeight + 4);
    box->SetColor(Back);
    box->SetItemHeight(RowHeight);
    TControl* other = Create<TControl>(window.get());
    other->SetParent(window.get());
    other->SetBounds(210, 0, 80, 80);
    other->SetTabStop(true);
    // With the other control first in tab order, Tab from it reaches the box's list.
    other->SetTabOrder(0);
    box->SetTabOrder(1);
    for (int i = 0; i < 3; ++i)
        box->Items().Add("");
    // Row 1 becomes the focused row, and it is also selected, so it shows the highlight.
    box->SetItemIndex(1);
    window->Show();
    other->SetFocus();
    TestProcessEvents();
    TListBox* list = box->ListBox();
    ASSERT_FALSE(list->Focused());
    // The reference picture without focus.
    TTestImage unfocused = RenderControl(*box);

    TestVirtualKey(*other, VK_TAB, 0);
    TestProcessEvents();
    ASSERT_TRUE(list->Focused()) << "Tab reaches the list";
    TTestImage focused = RenderControl(*box);
    // The focused picture is saved to the artifact directory for inspection.
    std::string path = (ArtifactDir() / "multicolumn-listbox-focused.png").string();
    EXPECT_TRUE(focused.SavePng(path)) << path;

    // Shift+Tab moves the focus away again.
    TestVirtualKey(*list, VK_BACKTAB, ssShift);
    TestProcessEvents();
    ASSERT_FALSE(list->Focused());
    TTestImage left = RenderControl(*box);

    TRect r = list->ItemRect(1);
    // The same rectangle as RowPixels followed by InComposite, worked out here without the
    // fixture.
    TRect row { r.Left + 1 + list->Left(), r.Bottom + list->Bottom(), r.Right - 1 + list->Left(), r.Top - 1 + list->Bottom() };
    TColor highlight = ColorToRGB(clHighLight);
    auto onEdge = [&](int x, int y) { return x == row.Left || x == row.Right || y == row.Bottom || y == row.Top; };
    auto inRow = [&](int x, int y) { return x >= row.Left && x <= row.Right && y >= row.Bottom && y <= row.Top; };
    int edgePixels = 0;
    int framed = 0;
    for (int y = 0; y < box->Height(); ++y)
        for (int x = 0; x < box->Width(); ++x) {
            ASSERT_EQ(left.Pixel(x, y), unfocused.Pixel(x, y)) << "the frame goes with the focus, at " << x << "," << y;
            if (inRow(x, y)) {
                // Row 1 is selected, so unfocused it is all highlight.
                ASSERT_EQ(unfocused.Pixel(x, y), highlight) << "unfocused, the row is its background only";
            }
            if (!inRow(x, y) || !onEdge(x, y)) {
                ASSERT_EQ(focused.Pixel(x, y), unfocused.Pixel(x, y)) << "only the row's edges change, at " << x << "," << y;
                continue;
            }
            ++edgePixels;
            if (focused.Pixel(x, y) != highlight)
                ++framed;
        }
    // Between a quarter and three quarters of the edge pixels differ from the highlight.
    EXPECT_GT(framed, edgePixels / 4) << "a frame runs round the row";
    EXPECT_LT(framed, edgePixels * 3 / 4) << "dotted, not solid";
    // The frame inverts the row's colours, so it shows on the highlight as on any other.
    for (int x : { row.Left, row.Right })
        EXPECT_GT(FindInk(focused, highlight ^ 0xFFFFFFu, { x, row.Bottom, x, row.Top }).Count, 0) << x;
}

// The picture that shows the control: two columns over three rows.
TEST_F(ListBoxFixture, DemonstrationPicture)
{
    // 320 wide with room for 5 rows; three are filled.
    Size(320, 5);
    Column(0)->SetText("Item");
    Column(1)->SetText("Path");
    Box->Items().Add("Browser\t/usr/bin/web-browser");
    Box->Items().Add("Email\t/usr/bin/mail-client");
    Box->Items().Add("News\t/usr/bin/news-reader");
    Box->SetItemIndex(1);
    TTestImage image = RenderControl(*Box);
    std::string path = (ArtifactDir() / "multicolumn-listbox.png").string();
    // The picture is saved to the artifact directory as a lasting example.
    ASSERT_TRUE(image.SavePng(path)) << path;
    // The header occupies the top 22 lines of the composite.
    TRect header { 0, Box->Height() - 22, Box->Width() - 1, Box->Height() - 1 };
    EXPECT_EQ(image.Pixel(0, header.Top), 0xFFFFFFu) << "header bevel";
    // Column 0 ends at x 99, the last pixel of its 100 width.
    EXPECT_EQ(image.Pixel(99, header.Bottom + 10), 0x808080u) << "the first column's right edge";
    // The last column's edge is the control's last pixel, since it is stretched.
    EXPECT_EQ(image.Pixel(Box->Width() - 1, header.Bottom + 10), 0x808080u) << "the last column reaches the edge";
}
