// Every published property and event of the system's own controls, read from a stored
// definition, seen on the object that acts on it, and written back to the same text.
#include "ControlTestSupport.h"
#include "TestSupport.h"
#include "controls/CustomHeaderControl.h"
#include "controls/CustomMemo.h"
#include "controls/MultiColumnListBox.h"
#include "controls/SystemIconUnit.h"
#include "controls/coolbar2.h"
#include "platform/core/FormDefinition.h"
#include "platform/core/FormReader.h"
#include "platform/core/SysUtils.h"
#include "platform/graphics/SystemPointers.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Menus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The form of the definitions: every handler counts its own calls and keeps its senders.
class TDefinitionHolder : public TControl {
public:
    using TControl::TControl;

    // Keyed by handler name; each vector holds the sender of every call in call order, so its size
    // is the call count and its entries show which object raised the event.
    std::map<std::string, std::vector<TObject*>> Calls;
    // Uses find rather than operator[] so asking about a handler that never ran returns 0 without
    // adding an empty entry to Calls.
    int Count(const std::string& handler) const
    {
        auto it = Calls.find(handler);
        return it == Calls.end() ? 0 : static_cast<int>(it->second.size());
    }

    // Each Probe handler ignores its event arguments and records only the sender, so one holder
    // can serve every row whatever the event's signature.
    void ProbeClick(TObject* sender) { Calls["ProbeClick"].push_back(sender); }
    void ProbeDblClick(TObject* sender) { Calls["ProbeDblClick"].push_back(sender); }
    void ProbeEnter(TObject* sender) { Calls["ProbeEnter"].push_back(sender); }
    void ProbeExit(TObject* sender) { Calls["ProbeExit"].push_back(sender); }
    void ProbeItemFocus(TObject* sender, int) { Calls["ProbeItemFocus"].push_back(sender); }
    void ProbeItemSelect(TObject* sender, int) { Calls["ProbeItemSelect"].push_back(sender); }
    void ProbeMouseDown(TObject* sender, TMouseButton, TShiftState, int, int) { Calls["ProbeMouseDown"].push_back(sender); }
    void ProbeMouseUp(TObject* sender, TMouseButton, TShiftState, int, int) { Calls["ProbeMouseUp"].push_back(sender); }
    void ProbeMouseMove(TObject* sender, TShiftState, int, int) { Calls["ProbeMouseMove"].push_back(sender); }
    void ProbeSectionClick(TObject* sender, TCustomHeaderSection*) { Calls["ProbeSectionClick"].push_back(sender); }
    void ProbeSectionResize(TObject* sender, TCustomHeaderSection*) { Calls["ProbeSectionResize"].push_back(sender); }
    void ProbeSectionTrack(TObject* sender, TCustomHeaderSection*, std::int32_t, std::int32_t)
    {
        Calls["ProbeSectionTrack"].push_back(sender);
    }
    void ProbeDrawSection(TObject* sender, TCustomHeaderSection*, const TRect&, bool)
    {
        Calls["ProbeDrawSection"].push_back(sender);
    }
    void ProbeMouseDblClick(TObject* sender, TMouseButton, TShiftState, int, int)
    {
        Calls["ProbeMouseDblClick"].push_back(sender);
    }
    void ProbeFontChange(TObject* sender) { Calls["ProbeFontChange"].push_back(sender); }
    // The cool bar's events, with the platform header's sections.
    void ProbeCoolSectionClick(TObject* sender, THeaderSection*) { Calls["ProbeCoolSectionClick"].push_back(sender); }
    void ProbeCoolSectionResize(TObject* sender, THeaderSection*) { Calls["ProbeCoolSectionResize"].push_back(sender); }
    void ProbeCoolSectionTrack(TObject* sender, THeaderSection*, std::int32_t, std::int32_t)
    {
        Calls["ProbeCoolSectionTrack"].push_back(sender);
    }
    // Draws the section's rectangle in magenta and moves the gap after it 10 columns
    // to the left.
    void ProbeCoolDrawSection(TObject* sender, TCoolSection2*, TRect& rect, bool, bool, bool)
    {
        Calls["ProbeCoolDrawSection"].push_back(sender);
        // The cast relies on the sender being the cool bar itself; the draw row checks this
        // through ExpectCalls against the probe.
        auto* bar = static_cast<TCoolBar2*>(sender);
        bar->Canvas().FillRect(rect, 0xFF00FF);
        // The rectangle comes by reference, so shrinking Right here changes the area the bar goes
        // on to use after the handler returns; the draw row checks the resulting columns.
        rect.Right -= 10;
    }
};

void RegisterHolder()
{
    // The control units are initialized before any registration, so their classes are known when
    // the definition names them as the probe's class.
    CustomHeaderControlInitialization();
    MultiColumnListBoxInitialization();
    CustomMemoInitialization();
    SystemIconUnitInitialization();
    CoolBar2Initialization();
    // The reader creates Holder, Menu and Images by these class names, so every class named in the
    // test's definition text has to be registered here.
    RegisterClasses<TDefinitionHolder, TPopupMenu, TImageList>();
    // The holder publishes no properties of its own beyond those it takes from TControl.
    RegisterPublished<TDefinitionHolder, TControl>({});
    using H = TDefinitionHolder;
    // Each name registered here is the text a definition writes after an event property, as in
    // "OnClick = ProbeClick"; a row naming an unregistered handler would fail in the reader.
    RegisterPublishedMethod<H>("ProbeClick", &H::ProbeClick);
    RegisterPublishedMethod<H>("ProbeDblClick", &H::ProbeDblClick);
    RegisterPublishedMethod<H>("ProbeEnter", &H::ProbeEnter);
    RegisterPublishedMethod<H>("ProbeExit", &H::ProbeExit);
    RegisterPublishedMethod<H>("ProbeItemFocus", &H::ProbeItemFocus);
    RegisterPublishedMethod<H>("ProbeItemSelect", &H::ProbeItemSelect);
    RegisterPublishedMethod<H>("ProbeMouseDown", &H::ProbeMouseDown);
    RegisterPublishedMethod<H>("ProbeMouseUp", &H::ProbeMouseUp);
    RegisterPublishedMethod<H>("ProbeMouseMove", &H::ProbeMouseMove);
    RegisterPublishedMethod<H>("ProbeSectionClick", &H::ProbeSectionClick);
    RegisterPublishedMethod<H>("ProbeSectionResize", &H::ProbeSectionResize);
    RegisterPublishedMethod<H>("ProbeSectionTrack", &H::ProbeSectionTrack);
    RegisterPublishedMethod<H>("ProbeDrawSection", &H::ProbeDrawSection);
    RegisterPublishedMethod<H>("ProbeMouseDblClick", &H::ProbeMouseDblClick);
    RegisterPublishedMethod<H>("ProbeFontChange", &H::ProbeFontChange);
    RegisterPublishedMethod<H>("ProbeCoolSectionClick", &H::ProbeCoolSectionClick);
    RegisterPublishedMethod<H>("ProbeCoolSectionResize", &H::ProbeCoolSectionResize);
    RegisterPublishedMethod<H>("ProbeCoolSectionTrack", &H::ProbeCoolSectionTrack);
    RegisterPublishedMethod<H>("ProbeCoolDrawSection", &H::ProbeCoolDrawSection);
}

// One property (or a pair that the writer keeps together) of one class.
struct TPublishedRow {
    // The class name written after "object Probe:"; the main test also uses it to choose the
    // holder's height.
    const char* Class;
    // Property lines as they appear inside the probe's object, one per line and without
    // indentation; the test indents them and later compares them with what the writer produces.
    std::string Lines;
    // Runs only after the definition has been read, written and read again, and gets the probe and
    // the holder read from the first text.
    std::function<void(TControl& probe, TDefinitionHolder& holder)> Check;
};

// A dynamic_cast to a reference throws std::bad_cast when the probe is not of the named class, so
// a row paired with the wrong helper fails rather than reading the wrong object.
TMultiColumnListBox& Box(TControl& probe) { return dynamic_cast<TMultiColumnListBox&>(probe); }
TCustomHeaderControl& Header(TControl& probe) { return dynamic_cast<TCustomHeaderControl&>(probe); }
TCoolBar2& Bar(TControl& probe) { return dynamic_cast<TCoolBar2&>(probe); }

// Shows the holder with the probe filling it, and gives the list two rows.
void ShowBox(TControl& probe, TDefinitionHolder& holder)
{
    // The holder and the probe get the same 300 by 200 area, so the list fills the holder.
    holder.SetBounds(0, 0, 300, 200);
    probe.SetBounds(0, 0, 300, 200);
    // Each item is tab separated, as in the Items row, where the stored text #9 becomes the tab in
    // "a\tb".
    Box(probe).Items().Add("a\tb");
    Box(probe).Items().Add("c\td");
    // A fixed item height keeps ItemRect, and so the points ClickRow uses, independent of the
    // font.
    Box(probe).SetItemHeight(16);
    holder.Show();
    // Lets the show and layout finish before the row sends any mouse or key events.
    TestProcessEvents();
}

void ClickRow(TMultiColumnListBox& box, int row)
{
    // The row's rectangle is taken from the inner list box, and the press and release go to that
    // list box, not to the composite.
    TRect rect = box.ListBox()->ItemRect(row);
    // Press and release fall at the same point, 20 columns in from the row's left edge and 5 below
    // its bottom, so they make one click.
    TestMousePress(*box.ListBox(), mbLeft, 0, rect.Left + 20, rect.Bottom + 5);
    TestMouseRelease(*box.ListBox(), mbLeft, 0, rect.Left + 20, rect.Bottom + 5);
}

// Shows the holder with a header of two sections across it.
void ShowHeader(TControl& probe, TDefinitionHolder& holder)
{
    holder.SetBounds(0, 0, 300, 100);
    // A 22-high header at y 78 sits at the bottom of the 100-high holder.
    probe.SetBounds(0, 78, 300, 22);
    // Two sections are added, so the click and drag rows have a boundary between sections to work
    // with.
    Header(probe).Sections()->Add()->SetText("A");
    Header(probe).Sections()->Add()->SetText("B");
    holder.Show();
    TestProcessEvents();
}

// Shows the holder with a cool bar of two sections, captioned "Ab", across its top: the
// first covers columns 0..60, the second 62..122.
void ShowBar(TControl& probe, TDefinitionHolder& holder)
{
    holder.SetBounds(0, 0, 300, 50);
    // Both sections get the same two-letter caption, so the text and hot colour checks can search
    // inside the first one.
    for (int i = 0; i < 2; ++i)
        Bar(probe).Sections()->Add()->SetText("Ab");
    holder.Show();
    TestProcessEvents();
}

// Button 1 pressed at FromX, moved to ToX and released there, across the middle.
void Drag(TControl& control, int fromX, int toX)
{
    // Every event is sent at row 10 of the control, with no shift keys held.
    TestMousePress(control, mbLeft, 0, fromX, 10);
    TestMouseMove(control, 0, toX, 10);
    TestMouseRelease(control, mbLeft, 0, toX, 10);
}

// The handler ran exactly as often as expected, each time with the object that acts.
void ExpectCalls(const TDefinitionHolder& holder, const std::string& handler, int times, TObject* sender)
{
    // The count is checked first and reported with the handler's name; a handler that never ran
    // has no entry, so the sender loop below is skipped.
    EXPECT_EQ(holder.Count(handler), times) << handler;
    auto it = holder.Calls.find(handler);
    if (it == holder.Calls.end())
        return;
    // Each recorded call is compared with the expected sender, so one call from the wrong object
    // fails even when the count is right.
    for (TObject* seen : it->second)
        EXPECT_EQ(seen, sender) << handler;
}

// A drag of a section's edge from FromX to ToX, and the events it fired: the control's
// own mouse events once each, then the section events, whose handlers' names begin with
// Probe: its track event three times and its resize event once.
void ExpectEdgeDragEvents(TControl& probe, TDefinitionHolder& holder, int fromX, int toX, const std::string& sectionProbe)
{
    // The counts below assume this is the only mouse activity since the handlers' last clear; each
    // row that uses this starts from a freshly read holder.
    Drag(probe, fromX, toX);
    ExpectCalls(holder, "ProbeMouseDown", 1, &probe);
    ExpectCalls(holder, "ProbeMouseUp", 1, &probe);
    ExpectCalls(holder, "ProbeMouseMove", 1, &probe);
    // The section handlers' names are built from the prefix, e.g. "ProbeCoolSection" + "Track"
    // gives "ProbeCoolSectionTrack", so the header and the cool bar share this check.
    ExpectCalls(holder, sectionProbe + "Track", 3, &probe);
    ExpectCalls(holder, sectionProbe + "Resize", 1, &probe);
}

// The main window's columns as a block of a definition.
std::string HeadersHex() { return Hex(MainWindowBlock); }

// An "rnCoolHeaders" block for the main window's two columns: the second has the
// images 3, 4 and -1 and is disabled.
std::string CoolHeadersHex()
{
    // The first four bytes hold the column count, 2, lowest byte first, as put writes every value
    // after them.
    std::vector<std::uint8_t> block = { 2, 0, 0, 0 };
    // Writes a 32-bit value lowest byte first; -1 becomes FF FF FF FF and 3 becomes 03 00 00 00.
    auto put = [&block](std::int32_t value) {
        for (int i = 0; i < 4; ++i)
            block.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
    };
    for (std::int32_t value : { -1, -1, -1 })
        put(value);
    // Each column's three image values are followed by one flag byte: 0 for the first column and 1
    // for the second, which the cool bar row expects to read as Disabled.
    block.push_back(0);
    for (std::int32_t value : { 3, 4, -1 })
        put(value);
    block.push_back(1);
    return Hex(block);
}

// A 3 x 3 tile of nine colours, as a bitmap file, and the colour it shows at (X, Y) of a
// bar it is tiled across.
TColor TileColour(int x, int y) { return static_cast<TColor>(0x402010 + 0x300000 * (x % 3) + 0x003000 * (y % 3)); }
std::string TileHex()
{
    // Each of the nine pixels gets its own colour from TileColour, so a wrongly aligned or
    // stretched tile shows up as a mismatch.
    TBitmap tile(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            tile.SetPixels(x, y, TileColour(x, y));
    // The tile is stored as bitmap file data in hex, ready for a "Resource BackgroundBitmap"
    // block.
    return Hex(BitmapFileData(tile));
}

// A green 16 x 16 image in the holder's list.
void AddGreenImage(TDefinitionHolder& holder)
{
    // A 16 by 16 image is 256 pixels, the count the image rows look for in green.
    TBitmap image(16, 16);
    image.Canvas().FillRect({ 0, 0, 15, 15 }, 0x00FF00);
    // FindComponent returns the holder's "Images" list, which the definition always creates; the
    // cast throws if that object is not a TImageList.
    dynamic_cast<TImageList&>(*holder.FindComponent("Images")).Add(image, nullptr);
}

// Puts a font into "size.face" form, e.g. a 10 point font becomes "10." followed by its face name;
// the font rows compare in this form.
std::string FontText(const TFont* font) { return std::to_string(font->PointSize()) + "." + font->FaceName().Str(); }

std::vector<TPublishedRow> Rows()
{
    // Every row is built from the default font, so the expected text matches whatever font the
    // platform supplies.
    const BoundedString face = DefaultFont()->FaceName();
    // Six points above the default, e.g. 16.face for a 10 point default, so it can never equal a
    // font the control inherits.
    const std::string bigFont = std::to_string(DefaultFont()->PointSize() + 6) + "." + face.Str();
    return {
        // The multi-column list box: the composite's own properties first.
        { "TMultiColumnListBox", "Enabled = False",
            [](TControl& p, TDefinitionHolder&) { EXPECT_FALSE(p.Enabled()); } },
        { "TMultiColumnListBox", "Align = alLeft",
            [](TControl& p, TDefinitionHolder&) { EXPECT_EQ(p.Align(), alLeft); } },
        { "TMultiColumnListBox", "Color = clRed\nParentColor = False",
            [](TControl& p, TDefinitionHolder&) { EXPECT_EQ(Box(p).ListBox()->Color(), clRed) << "the list follows"; } },
        { "TMultiColumnListBox", "TabStop = False",
            [](TControl& p, TDefinitionHolder&) {
                EXPECT_FALSE(Box(p).ListBox()->TabStop());
                // The qualified call reads TControl's own TabStop rather than any override, so it
                // checks the composite's stored flag and not a value passed on from the list.
                EXPECT_FALSE(p.TControl::TabStop()) << "the composite is never a tab stop";
            } },
        { "TMultiColumnListBox", "TabOrder = 0",
            [](TControl& p, TDefinitionHolder&) { EXPECT_EQ(p.TabOrder(), 0); } },
        { "TMultiColumnListBox", "ShowHint = True\nParentShowHint = False",
            [](TControl& p, TDefinitionHolder&) {
                EXPECT_TRUE(Box(p).ListBox()->ShowHint());
                // One property on the composite is passed on to both inner controls, the list and
                // the header.
                EXPECT_TRUE(Box(p).Header()->ShowHint());
            } },
        { "TMultiColumnListBox", "PopupMenu = Menu",
            [](TControl& p, TDefinitionHolder& h) {
                EXPECT_EQ(Box(p).ListBox()->PopupMenu(), h.FindComponent("Menu"));
                EXPECT_EQ(Box(p).Header()->PopupMenu(), h.FindComponent("Menu"));
            } },
        { "TMultiColumnListBox", "Items = (\n  'a'#9'b'\n  'c')",
            [](TControl& p, TDefinitionHolder&) {
                // ASSERT stops this check when the count is wrong, so Strings(0) is never read
                // from a list that is too short.
                ASSERT_EQ(Box(p).ListBox()->Items().Count(), 2);
                EXPECT_EQ(Box(p).ListBox()->Items().Strings(0), "a\tb");
            } },
        { "TMultiColumnListBox", "ImageList = Images",
            [](TControl& p, TDefinitionHolder& h) { EXPECT_EQ(Box(p).ImageList(), h.FindComponent("Images")); } },
        { "TMultiColumnListBox", "BorderStyle = bsSingle",
            [](TControl& p, TDefinitionHolder&) { EXPECT_EQ(Box(p).BorderStyle(), mcbsSingle); } },
        { "TMultiColumnListBox", "ListPenColor = clRed",
            [](TControl& p, TDefinitionHolder&) { EXPECT_EQ(Box(p).ListBox()->PenColor(), clRed); } },
        { "TMultiColumnListBox", "HeaderPenColor = clBlue",
            [](TControl& p, TDefinitionHolder&) { EXPECT_EQ(Box(p).Header()->PenColor(), clBlue); } },
        { "TMultiColumnListBox", "ListFont = '" + bigFont + "'\nListParentFont = False\nItemHeight = 21",
            [bigFont](TControl& p, TDefinitionHolder&) {
                EXPECT_EQ(FontText(Box(p).ListBox()->Font()), bigFont);
                EXPECT_FALSE(Box(p).ListBox()->ParentFont());
                // Each font property goes only to its own inner control, so the header keeps its
                // font here, and the list keeps its font in the next row.
                EXPECT_NE(FontText(Box(p).Header()->Font()), bigFont);
            } },
        { "TMultiColumnListBox", "HeaderFont = '" + bigFont + "'\nHeaderParentFont = False",
            [bigFont](TControl& p, TDefinitionHolder&) {
                EXPECT_EQ(FontText(Box(p).Header()->Font()), bigFont);
                EXPECT_FALSE(Box(p).Header()->ParentFont());
                EXPECT_NE(FontText(Box(p).ListBox()->Font()), bigFont);
            } },
        { "TMultiColumnListBox", "HeaderHeight = 30",
            [](TControl& p, TDefinitionHolder&) { EXPECT_EQ(Box(p).Header()->Height(), 30); } },
        { "TMultiColumnListBox", "ItemHeight = 19",
            [](TControl& p, TDefinitionHolder&) { EXPECT_EQ(Box(p).ListBox()->ItemHeight(), 19); } },
        { "TMultiColumnListBox", "MultiSelect = True",
            [](TControl& p, TDefinitionHolder&) { EXPECT_TRUE(Box(p).ListBox()->MultiSelect()); } },
        { "TMultiColumnListBox", "ExtendedSelect = True",
            [](TControl& p, TDefinitionHolder&) { EXPECT_TRUE(Box(p).ListBox()->ExtendedSelect()); } },
        { "TMultiColumnListBox", "OnClick = ProbeClick",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBox(p, h);
                ClickRow(Box(p), 1);
                // The click is reported with the inner list box as sender, not the composite.
                ExpectCalls(h, "ProbeClick", 1, Box(p).ListBox());
            } },
        { "TMultiColumnListBox", "OnDblClick = ProbeDblClick",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBox(p, h);
                TRect rect = Box(p).ListBox()->ItemRect(0);
                // The double click falls on row 0, at the same point relative to the row as in
                // ClickRow.
                TestMouseDoubleClick(*Box(p).ListBox(), mbLeft, 0, rect.Left + 20, rect.Bottom + 5);
                ExpectCalls(h, "ProbeDblClick", 1, Box(p).ListBox());
            } },
        { "TMultiColumnListBox", "OnItemFocus = ProbeItemFocus",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBox(p, h);
                // Showing the list may already move focus; only the change caused by the click is
                // counted, and the last call's sender is checked.
                int before = h.Count("ProbeItemFocus");
                ClickRow(Box(p), 1);
                EXPECT_EQ(h.Count("ProbeItemFocus"), before + 1);
                EXPECT_EQ(h.Calls["ProbeItemFocus"].back(), Box(p).ListBox());
            } },
        { "TMultiColumnListBox", "OnItemSelect = ProbeItemSelect",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBox(p, h);
                ClickRow(Box(p), 1);
                // Exactly one call is expected over the click and the newline key together, so the
                // click alone must not count as a selection.
                TestVirtualKey(*Box(p).ListBox(), VK_NEWLINE, 0);
                ExpectCalls(h, "ProbeItemSelect", 1, Box(p).ListBox());
            } },
        { "TMultiColumnListBox", "OnEnter = ProbeEnter\nOnExit = ProbeExit",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBox(p, h);
                p.SetFocus();
                TestProcessEvents();
                ExpectCalls(h, "ProbeEnter", 1, Box(p).ListBox());
                // Focus has only arrived, so no exit may have fired yet.
                EXPECT_EQ(h.Count("ProbeExit"), 0);
                // A second tab stop in the holder gives focus somewhere to go, so the list box
                // loses it and reports its exit.
                TControl* other = Create<TControl>(&h);
                other->SetParent(&h);
                other->SetTabStop(true);
                other->SetFocus();
                TestProcessEvents();
                ExpectCalls(h, "ProbeExit", 1, Box(p).ListBox());
            } },

        { "TMultiColumnListBox", "Resource rnHeaders = {\n  " + HeadersHex() + "}",
            [](TControl& p, TDefinitionHolder&) {
                TCustomHeaderSections* columns = Box(p).HeaderColumns();
                // The header columns are replaced by the two stored in the block, as the count,
                // names, click flag and width show.
                ASSERT_EQ(columns->Count(), 2) << "the stored columns replace the two new ones";
                EXPECT_EQ(columns->Items(0)->Text(), "Item");
                EXPECT_FALSE(columns->Items(0)->AllowClick());
                EXPECT_EQ(columns->Items(1)->Text(), "Path");
                EXPECT_EQ(columns->Items(1)->Width(), 281);
            } },

        // The header control.
        { "TCustomHeaderControl", "Resource rnHeaders = {\n  " + HeadersHex() + "}",
            [](TControl& p, TDefinitionHolder&) {
                ASSERT_EQ(Header(p).Sections()->Count(), 2);
                EXPECT_EQ(Header(p).Sections()->Items(1)->Text(), "Path");
            } },
        { "TCustomHeaderControl", "Align = alBottom",
            [](TControl& p, TDefinitionHolder&) { EXPECT_EQ(p.Align(), alBottom); } },
        { "TCustomHeaderControl", "TabStop = True\nTabOrder = 0",
            [](TControl& p, TDefinitionHolder&) {
                EXPECT_TRUE(p.TabStop());
                EXPECT_EQ(p.TabOrder(), 0);
            } },
        { "TCustomHeaderControl", "Enabled = False",
            [](TControl& p, TDefinitionHolder&) { EXPECT_FALSE(p.Enabled()); } },
        { "TCustomHeaderControl", "ShowHint = True\nParentShowHint = False",
            [](TControl& p, TDefinitionHolder&) { EXPECT_TRUE(p.ShowHint()); } },
        { "TCustomHeaderControl", "ParentFont = False",
            [](TControl& p, TDefinitionHolder&) { EXPECT_FALSE(p.ParentFont()); } },
        { "TCustomHeaderControl", "PopupMenu = Menu",
            [](TControl& p, TDefinitionHolder& h) { EXPECT_EQ(p.PopupMenu(), h.FindComponent("Menu")); } },
        { "TCustomHeaderControl", "BevelWidth = 5",
            [](TControl& p, TDefinitionHolder&) { EXPECT_EQ(Header(p).BevelWidth(), 5); } },
        { "TCustomHeaderControl", "Spacing = 4",
            [](TControl& p, TDefinitionHolder&) {
                Header(p).Sections()->Add();
                // The second Add returns the third section; its Left is taken after two sections
                // and the spacing between them.
                EXPECT_EQ(Header(p).Sections()->Add()->Left(), 104) << "the gap after the first section";
            } },
        { "TCustomHeaderControl", "OnSectionClick = ProbeSectionClick",
            [](TControl& p, TDefinitionHolder& h) {
                ShowHeader(p, h);
                // Press and release fall at column 150 inside the header, so only the section
                // click is expected.
                TestMousePress(p, mbLeft, 0, 150, 10);
                TestMouseRelease(p, mbLeft, 0, 150, 10);
                ExpectCalls(h, "ProbeSectionClick", 1, &p);
            } },
        // A drag of an edge: the control's own mouse events and the header's.
        { "TCustomHeaderControl",
            "OnMouseDown = ProbeMouseDown\nOnMouseUp = ProbeMouseUp\nOnMouseMove = ProbeMouseMove\n"
            "OnSectionResize = ProbeSectionResize\nOnSectionTrack = ProbeSectionTrack",
            [](TControl& p, TDefinitionHolder& h) {
                ShowHeader(p, h);
                // The drag starts at column 100 and ends at 120, which the test treats as a
                // section edge.
                ExpectEdgeDragEvents(p, h, 100, 120, "ProbeSection");
            } },
        { "TCustomHeaderControl", "OnDrawSection = ProbeDrawSection",
            [](TControl& p, TDefinitionHolder& h) {
                ShowHeader(p, h);
                // Only the second section is set to style 1, and clearing the calls after that
                // removes draws done while showing, so the single render must draw that one
                // section through the handler.
                Header(p).Sections()->Items(1)->SetStyle(1);
                h.Calls.clear();
                RenderControl(p);
                ExpectCalls(h, "ProbeDrawSection", 1, &p);
            } },

        // The cool bar: the properties and events its unit publishes, then its base's.
        { "TCoolBar2", "Resource rnHeaders = {\n  " + HeadersHex() + "}\nResource rnCoolHeaders = {\n  " + CoolHeadersHex() + "}",
            [](TControl& p, TDefinitionHolder&) {
                TCoolSections2* sections = Bar(p).Sections();
                ASSERT_EQ(sections->Count(), 2);
                EXPECT_EQ(sections->Items(0)->Text(), "Item");
                EXPECT_EQ(sections->Items(0)->Image(), -1);
                EXPECT_EQ(sections->Items(1)->Width(), 281);
                EXPECT_EQ(sections->Items(1)->Image(), 3);
                EXPECT_EQ(sections->Items(1)->HotImage(), 4);
                EXPECT_TRUE(sections->Items(1)->Disabled());
            } },
        { "TCoolBar2", "Resource BackgroundBitmap = {\n  " + TileHex() + "}",
            [](TControl& p, TDefinitionHolder& h) {
                // The bitmap has to exist straight after reading, before the bar is shown.
                ASSERT_NE(Bar(p).BackgroundBitmap(), nullptr);
                ShowBar(p, h);
                TTestImage picture = RenderControl(p);
                // The sample starts at column 124, past both sections, which end at 122, and steps
                // 7 columns and 5 rows; at (124, 1) the tile's (1, 1) pixel, 0x705010, is
                // expected, so the tile has to start at the bar's own origin.
                for (int x = 124; x < 300; x += 7)
                    for (int y = 1; y < 50; y += 5)
                        ASSERT_EQ(picture.Pixel(x, y), TileColour(x, y)) << x << "," << y;
            } },
        { "TCoolBar2", "BackgroundOffset = 7",
            [](TControl& p, TDefinitionHolder&) { EXPECT_EQ(Bar(p).BackgroundOffset(), 7); } },
        { "TCoolBar2", "Images = Images",
            [](TControl& p, TDefinitionHolder& h) {
                EXPECT_EQ(Bar(p).Images(), h.FindComponent("Images"));
                AddGreenImage(h);
                ShowBar(p, h);
                Bar(p).SetShowImages(true);
                Bar(p).Sections()->Items(0)->SetImage(0);
                // Exactly 256 green pixels in the first section's area means the whole 16 by 16
                // image was drawn, unscaled and once.
                EXPECT_EQ(FindInk(RenderControl(p), 0x00FF00, { 0, 1, 60, 49 }).Count, 256);
            } },
        { "TCoolBar2", "Flat = False",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBar(p, h);
                // With Flat false the bar's first column, at mid-height, is expected in black.
                EXPECT_EQ(RenderControl(p).Pixel(0, 25), clBlack) << "every section framed";
            } },
        { "TCoolBar2", "HotColor = clLime",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBar(p, h);
                Bar(p).SetShowText(true);
                RenderControl(p);
                // The mouse moves onto the first section after a render, and PeekControl then
                // reads what the bar shows, so the lime has to come from the hover alone.
                TestMouseMove(p, 0, 30, 25);
                EXPECT_GT(FindInk(PeekControl(p), clLime, { 3, 4, 57, 46 }).Count, 0);
            } },
        { "TCoolBar2", "ShowText = True",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBar(p, h);
                // A dark red pen makes the caption's ink easy to find inside the first section,
                // away from its frame.
                p.SetPenColor(0x000080);
                EXPECT_GT(FindInk(RenderControl(p), 0x000080, { 3, 4, 57, 46 }).Count, 0);
            } },
        { "TCoolBar2", "ShowImages = True",
            [](TControl& p, TDefinitionHolder& h) {
                AddGreenImage(h);
                ShowBar(p, h);
                // The image list is set after reading, so the row tests ShowImages as read, with
                // the images supplied later.
                Bar(p).SetImages(dynamic_cast<TImageList*>(h.FindComponent("Images")));
                Bar(p).Sections()->Items(1)->SetImage(0);
                // The search covers only the second section, 62..122, the one given the image.
                EXPECT_EQ(FindInk(RenderControl(p), 0x00FF00, { 62, 1, 122, 49 }).Count, 256);
            } },
        { "TCoolBar2", "OnDrawSection = ProbeCoolDrawSection",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBar(p, h);
                Bar(p).Sections()->Items(0)->SetStyle(1);
                // Clearing after the style change means only this render's call to the handler is
                // counted.
                h.Calls.clear();
                TTestImage picture = RenderControl(p);
                ExpectCalls(h, "ProbeCoolDrawSection", 1, &p);
                EXPECT_EQ(picture.Pixel(50, 25), 0xFF00FFu);
                // Column 51 has to match a background column far to the right, where no section is
                // drawn.
                EXPECT_EQ(picture.Pixel(51, 25), picture.Pixel(250, 25)) << "the gap after the rectangle the handler left";
                EXPECT_EQ(picture.Pixel(52, 25), 0xFF00FFu);
            } },
        { "TCoolBar2", "OnFontChange = ProbeFontChange",
            [](TControl& p, TDefinitionHolder& h) {
                // Clearing first means the count covers only the SetFont call below, not any font
                // change made while reading.
                h.Calls.clear();
                // The new font is six points larger, the same size as bigFont, so the change is a
                // real one.
                p.SetFont(Screen().GetFontFromPointSize(DefaultFont()->FaceName(), DefaultFont()->PointSize() + 6));
                ExpectCalls(h, "ProbeFontChange", 1, &p);
            } },
        { "TCoolBar2", "ParentFont = False\nResource rnFont = {\n  " + Hex(bigFont) + "}",
            [bigFont](TControl& p, TDefinitionHolder&) { EXPECT_EQ(FontText(p.Font()), bigFont); } },
        { "TCoolBar2", "Align = alBottom",
            [](TControl& p, TDefinitionHolder&) { EXPECT_EQ(p.Align(), alBottom); } },
        { "TCoolBar2", "Enabled = False",
            [](TControl& p, TDefinitionHolder&) { EXPECT_FALSE(p.Enabled()); } },
        { "TCoolBar2", "ShowHint = True\nParentShowHint = False",
            [](TControl& p, TDefinitionHolder&) { EXPECT_TRUE(p.ShowHint()); } },
        { "TCoolBar2", "PopupMenu = Menu",
            [](TControl& p, TDefinitionHolder& h) { EXPECT_EQ(p.PopupMenu(), h.FindComponent("Menu")); } },
        { "TCoolBar2", "BevelWidth = 3",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBar(p, h);
                // Flat is turned off after reading, so the bevel from BevelWidth is drawn.
                Bar(p).SetFlat(false);
                TTestImage picture = RenderControl(p);
                for (int x : { 1, 2, 3 })
                    EXPECT_EQ(picture.Pixel(x, 25), 0xFFFFFFu) << "a bevel three columns wide, column " << x;
            } },
        { "TCoolBar2", "Spacing = 4",
            [](TControl& p, TDefinitionHolder&) {
                Bar(p).Sections()->Add();
                // The second Add returns the third section, after two 60-column sections, their
                // borders and the 4-column spacing.
                EXPECT_EQ(Bar(p).Sections()->Add()->Left(), 65) << "60 columns, the border and the gap";
            } },
        { "TCoolBar2", "OnSectionClick = ProbeCoolSectionClick",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBar(p, h);
                // Column 90 is inside the second section, 62..122, away from any edge.
                TestMousePress(p, mbLeft, 0, 90, 25);
                TestMouseRelease(p, mbLeft, 0, 90, 25);
                ExpectCalls(h, "ProbeCoolSectionClick", 1, &p);
            } },
        // A drag of the first section's edge: the control's own mouse events and the bar's.
        { "TCoolBar2",
            "OnMouseDown = ProbeMouseDown\nOnMouseUp = ProbeMouseUp\nOnMouseMove = ProbeMouseMove\n"
            "OnSectionResize = ProbeCoolSectionResize\nOnSectionTrack = ProbeCoolSectionTrack",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBar(p, h);
                // Sizing is switched on for the first section, so the drag from its right edge at
                // column 60 can resize it.
                Bar(p).Sections()->Items(0)->SetAllowSize(true);
                ExpectEdgeDragEvents(p, h, 60, 80, "ProbeCoolSection");
                // The edge dragged from 60 to 80 leaves the first section, which starts at column
                // 0, 80 columns wide.
                EXPECT_EQ(Bar(p).Sections()->Items(0)->Width(), 80);
            } },
        // OnDblClick is button 1's; OnMouseDblClick any button's.
        { "TCoolBar2", "OnDblClick = ProbeDblClick\nOnMouseDblClick = ProbeMouseDblClick",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBar(p, h);
                // A right-button double click must reach only the any-button handler; the left one
                // after it reaches both, making two and one calls.
                TestMouseDoubleClick(p, mbRight, 0, 90, 25);
                ExpectCalls(h, "ProbeMouseDblClick", 1, &p);
                EXPECT_EQ(h.Count("ProbeDblClick"), 0);
                TestMouseDoubleClick(p, mbLeft, 0, 90, 25);
                ExpectCalls(h, "ProbeMouseDblClick", 2, &p);
                ExpectCalls(h, "ProbeDblClick", 1, &p);
            } },

        // The memo and the system icon.
        { "TCustomMemo", "StoreLines = False",
            [](TControl& p, TDefinitionHolder&) {
                auto& memo = dynamic_cast<TCustomMemo&>(p);
                EXPECT_FALSE(memo.StoreLines());
                // The memo needs a window before lines can be added, so that destroying the window
                // is what removes them.
                memo.HandleNeeded();
                memo.Lines().Add("kept only with StoreLines");
                memo.DestroyWindow();
                EXPECT_EQ(memo.Lines().Count(), 0) << "the lines went with the window";
            } },
        { "TSystemIcon", "ID = 13",
            [](TControl& p, TDefinitionHolder&) {
                // The test expects ID 13 to give the same handle the system returns for its
                // warning icon pointer.
                EXPECT_EQ(dynamic_cast<TSystemIcon&>(p).PointerHandle(),
                    WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONWARNING, false));
            } },
    };
}

// The stored form of a definition's probe: its properties as written, one a line, and
// its blocks. A probe that is a tab stop stores its place, 0 as the holder's only one,
// and a list box always stores its columns; these count only in the rows about them.
std::string ProbeProperties(const std::string& text, bool withTabOrder, bool withBlocks)
{
    // Used on both the hand-written and the written text, so they are compared in one normalized
    // form rather than as raw text.
    auto root = ParseFormDefinition(text, "Probe.def");
    for (const auto& child : root->Children)
        if (child->Name == "Probe") {
            std::string lines;
            for (const TDefinitionProperty& p : child->Properties)
                if (withTabOrder || p.Name != "TabOrder")
                    lines += p.Name + " = " + FormatDefinitionValue(p.Value, 0) + "\n";
            for (const TDefinitionBlock& block : child->Blocks)
                if (withBlocks)
                    lines += "Resource " + block.Name + " = " + std::to_string(block.Data.size()) + " bytes "
                        + std::to_string(std::hash<std::string> {}(block.Data)) + "\n";
            return lines;
        }
    // Returned when the text has no probe object, so the comparison fails with readable text.
    return "<no probe>";
}

std::string Indent(const std::string& lines, const std::string& by)
{
    std::string out;
    std::size_t start = 0;
    // A final newline adds no empty line, since the loop stops when start reaches the end; "a\nb"
    // with four spaces gives "    a\n    b\n", and an empty input gives an empty result.
    while (start < lines.size()) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        out += by + lines.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

TEST(StoredDefinitions, EveryPublishedPropertyReadsActsAndWritesBack)
{
    // Registration happens once, before any row is read.
    RegisterHolder();
    for (const TPublishedRow& row : Rows()) {
        SCOPED_TRACE(std::string(row.Class) + ": " + row.Lines);
        // A holder as high as a new list box, or as a new header or cool bar, which fills
        // its top.
        std::string height = std::string(row.Class) == "TCustomHeaderControl" || std::string(row.Class) == "TCoolBar2" ? "50" : "100";
        // Menu and Images are always created, so any row can name them, and the probe is the
        // holder's last child.
        std::string text = "object Holder: TDefinitionHolder\n  Height = " + height + "\n"
                           "  object Menu: TPopupMenu\n  end\n"
                           "  object Images: TImageList\n  end\n"
                           "  object Probe: "
            + std::string(row.Class) + "\n" + Indent(row.Lines, "    ") + "  end\nend\n";
        // Each row gets its own holder, owned here, so handler counts and added sections never
        // carry over between rows.
        std::unique_ptr<TDefinitionHolder> holder(Create<TDefinitionHolder>(nullptr));
        try {
            // A reader exception fails only this row; the loop moves on to the next one.
            ReadFormDefinitionText(holder.get(), text, "Probe.def");
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message();
            continue;
        }
        // The text is written before Check runs, so the showing, clicking and adding done by
        // checks cannot change it.
        std::string written = WriteFormDefinition(holder.get());
        auto* probe = dynamic_cast<TControl*>(holder->FindComponent("Probe"));
        if (!probe) {
            ADD_FAILURE() << "no probe";
            continue;
        }
        // A row's TabOrder or block lines are compared only when the row itself contains them;
        // otherwise the written probe may carry them and the comparison ignores them.
        bool tabOrder = row.Lines.find("TabOrder") != std::string::npos;
        bool blocks = row.Lines.find("Resource") != std::string::npos;
        // The written properties have to equal the stored ones exactly, in the same order and
        // format, and the full written text is printed when they differ.
        EXPECT_EQ(ProbeProperties(written, tabOrder, blocks), ProbeProperties(text, true, true)) << written;

        // Reading the written text into a fresh holder and writing it again has to give the same
        // text, so writing then reading loses nothing.
        std::unique_ptr<TDefinitionHolder> again(Create<TDefinitionHolder>(nullptr));
        ReadFormDefinitionText(again.get(), written, "Written.def");
        EXPECT_EQ(WriteFormDefinition(again.get()), written) << "a written definition reads back the same";

        // Check runs on the first holder, the one read from the hand-written text.
        row.Check(*probe, *holder);
    }
}

} // namespace
