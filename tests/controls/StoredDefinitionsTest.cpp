// Every published property and event of the system's own controls, read from a stored
// definition, seen on the object that acts on it, and written back to the same text.
#include "ControlTestSupport.h"
#include "controls/CustomHeaderControl.h"
#include "controls/CustomMemo.h"
#include "controls/MultiColumnListBox.h"
#include "controls/SystemIconUnit.h"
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

    std::map<std::string, std::vector<TObject*>> Calls;
    int Count(const std::string& handler) const
    {
        auto it = Calls.find(handler);
        return it == Calls.end() ? 0 : static_cast<int>(it->second.size());
    }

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
};

void RegisterHolder()
{
    CustomHeaderControlInitialization();
    MultiColumnListBoxInitialization();
    CustomMemoInitialization();
    SystemIconUnitInitialization();
    RegisterClasses<TDefinitionHolder, TPopupMenu, TImageList>();
    RegisterPublished<TDefinitionHolder, TControl>({});
    using H = TDefinitionHolder;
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
}

// One property (or a pair that the writer keeps together) of one class.
struct TPublishedRow {
    const char* Class;
    std::string Lines;
    std::function<void(TControl& probe, TDefinitionHolder& holder)> Check;
};

TMultiColumnListBox& Box(TControl& probe) { return dynamic_cast<TMultiColumnListBox&>(probe); }
TCustomHeaderControl& Header(TControl& probe) { return dynamic_cast<TCustomHeaderControl&>(probe); }

// Shows the holder with the probe filling it, and gives the list two rows.
void ShowBox(TControl& probe, TDefinitionHolder& holder)
{
    holder.SetBounds(0, 0, 300, 200);
    probe.SetBounds(0, 0, 300, 200);
    Box(probe).Items().Add("a\tb");
    Box(probe).Items().Add("c\td");
    Box(probe).SetItemHeight(16);
    holder.Show();
    TestProcessEvents();
}

void ClickRow(TMultiColumnListBox& box, int row)
{
    TRect rect = box.ListBox()->ItemRect(row);
    TestMousePress(*box.ListBox(), mbLeft, 0, rect.Left + 20, rect.Bottom + 5);
    TestMouseRelease(*box.ListBox(), mbLeft, 0, rect.Left + 20, rect.Bottom + 5);
}

// Shows the holder with a header of two sections across it.
void ShowHeader(TControl& probe, TDefinitionHolder& holder)
{
    holder.SetBounds(0, 0, 300, 100);
    probe.SetBounds(0, 78, 300, 22);
    Header(probe).Sections()->Add()->SetText("A");
    Header(probe).Sections()->Add()->SetText("B");
    holder.Show();
    TestProcessEvents();
}

// Button 1 pressed at FromX, moved to ToX and released there, across the middle.
void Drag(TControl& control, int fromX, int toX)
{
    TestMousePress(control, mbLeft, 0, fromX, 10);
    TestMouseMove(control, 0, toX, 10);
    TestMouseRelease(control, mbLeft, 0, toX, 10);
}

// The handler ran exactly as often as expected, each time with the object that acts.
void ExpectCalls(const TDefinitionHolder& holder, const std::string& handler, int times, TObject* sender)
{
    EXPECT_EQ(holder.Count(handler), times) << handler;
    auto it = holder.Calls.find(handler);
    if (it == holder.Calls.end())
        return;
    for (TObject* seen : it->second)
        EXPECT_EQ(seen, sender) << handler;
}

// The main window's columns as a block of a definition, in hexadecimal.
std::string HeadersHex()
{
    static const char* const Digits = "0123456789ABCDEF";
    std::string hex;
    for (std::uint8_t byte : MainWindowBlock) {
        hex += Digits[byte >> 4];
        hex += Digits[byte & 15];
    }
    return hex;
}

std::string FontText(const TFont* font) { return std::to_string(font->PointSize()) + "." + font->FaceName().Str(); }

std::vector<TPublishedRow> Rows()
{
    const BoundedString face = DefaultFont()->FaceName();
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
                EXPECT_FALSE(p.TControl::TabStop()) << "the composite is never a tab stop";
            } },
        { "TMultiColumnListBox", "TabOrder = 0",
            [](TControl& p, TDefinitionHolder&) { EXPECT_EQ(p.TabOrder(), 0); } },
        { "TMultiColumnListBox", "ShowHint = True\nParentShowHint = False",
            [](TControl& p, TDefinitionHolder&) {
                EXPECT_TRUE(Box(p).ListBox()->ShowHint());
                EXPECT_TRUE(Box(p).Header()->ShowHint());
            } },
        { "TMultiColumnListBox", "PopupMenu = Menu",
            [](TControl& p, TDefinitionHolder& h) {
                EXPECT_EQ(Box(p).ListBox()->PopupMenu(), h.FindComponent("Menu"));
                EXPECT_EQ(Box(p).Header()->PopupMenu(), h.FindComponent("Menu"));
            } },
        { "TMultiColumnListBox", "Items = (\n  'a'#9'b'\n  'c')",
            [](TControl& p, TDefinitionHolder&) {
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
                ExpectCalls(h, "ProbeClick", 1, Box(p).ListBox());
            } },
        { "TMultiColumnListBox", "OnDblClick = ProbeDblClick",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBox(p, h);
                TRect rect = Box(p).ListBox()->ItemRect(0);
                TestMouseDoubleClick(*Box(p).ListBox(), mbLeft, 0, rect.Left + 20, rect.Bottom + 5);
                ExpectCalls(h, "ProbeDblClick", 1, Box(p).ListBox());
            } },
        { "TMultiColumnListBox", "OnItemFocus = ProbeItemFocus",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBox(p, h);
                int before = h.Count("ProbeItemFocus");
                ClickRow(Box(p), 1);
                EXPECT_EQ(h.Count("ProbeItemFocus"), before + 1);
                EXPECT_EQ(h.Calls["ProbeItemFocus"].back(), Box(p).ListBox());
            } },
        { "TMultiColumnListBox", "OnItemSelect = ProbeItemSelect",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBox(p, h);
                ClickRow(Box(p), 1);
                TestVirtualKey(*Box(p).ListBox(), VK_NEWLINE, 0);
                ExpectCalls(h, "ProbeItemSelect", 1, Box(p).ListBox());
            } },
        { "TMultiColumnListBox", "OnEnter = ProbeEnter\nOnExit = ProbeExit",
            [](TControl& p, TDefinitionHolder& h) {
                ShowBox(p, h);
                p.SetFocus();
                TestProcessEvents();
                ExpectCalls(h, "ProbeEnter", 1, Box(p).ListBox());
                EXPECT_EQ(h.Count("ProbeExit"), 0);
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
                EXPECT_EQ(Header(p).Sections()->Add()->Left(), 104) << "the gap after the first section";
            } },
        { "TCustomHeaderControl", "OnSectionClick = ProbeSectionClick",
            [](TControl& p, TDefinitionHolder& h) {
                ShowHeader(p, h);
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
                Drag(p, 100, 120);
                ExpectCalls(h, "ProbeMouseDown", 1, &p);
                ExpectCalls(h, "ProbeMouseUp", 1, &p);
                ExpectCalls(h, "ProbeMouseMove", 1, &p);
                ExpectCalls(h, "ProbeSectionTrack", 3, &p);
                ExpectCalls(h, "ProbeSectionResize", 1, &p);
            } },
        { "TCustomHeaderControl", "OnDrawSection = ProbeDrawSection",
            [](TControl& p, TDefinitionHolder& h) {
                ShowHeader(p, h);
                Header(p).Sections()->Items(1)->SetStyle(1);
                h.Calls.clear();
                RenderControl(p);
                ExpectCalls(h, "ProbeDrawSection", 1, &p);
            } },

        // The memo and the system icon.
        { "TCustomMemo", "StoreLines = False",
            [](TControl& p, TDefinitionHolder&) {
                auto& memo = dynamic_cast<TCustomMemo&>(p);
                EXPECT_FALSE(memo.StoreLines());
                memo.HandleNeeded();
                memo.Lines().Add("kept only with StoreLines");
                memo.DestroyWindow();
                EXPECT_EQ(memo.Lines().Count(), 0) << "the lines went with the window";
            } },
        { "TSystemIcon", "ID = 13",
            [](TControl& p, TDefinitionHolder&) {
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
    return "<no probe>";
}

std::string Indent(const std::string& lines, const std::string& by)
{
    std::string out;
    std::size_t start = 0;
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
    RegisterHolder();
    for (const TPublishedRow& row : Rows()) {
        SCOPED_TRACE(std::string(row.Class) + ": " + row.Lines);
        // A holder as high as a new list box, or as a new header, which fills its top.
        std::string height = std::string(row.Class) == "TCustomHeaderControl" ? "50" : "100";
        std::string text = "object Holder: TDefinitionHolder\n  Height = " + height + "\n"
                           "  object Menu: TPopupMenu\n  end\n"
                           "  object Images: TImageList\n  end\n"
                           "  object Probe: "
            + std::string(row.Class) + "\n" + Indent(row.Lines, "    ") + "  end\nend\n";
        std::unique_ptr<TDefinitionHolder> holder(Create<TDefinitionHolder>(nullptr));
        try {
            ReadFormDefinitionText(holder.get(), text, "Probe.def");
        } catch (const Exception& e) {
            ADD_FAILURE() << e.Message();
            continue;
        }
        std::string written = WriteFormDefinition(holder.get());
        auto* probe = dynamic_cast<TControl*>(holder->FindComponent("Probe"));
        if (!probe) {
            ADD_FAILURE() << "no probe";
            continue;
        }
        bool tabOrder = row.Lines.find("TabOrder") != std::string::npos;
        bool blocks = row.Lines.find("Resource") != std::string::npos;
        EXPECT_EQ(ProbeProperties(written, tabOrder, blocks), ProbeProperties(text, true, true)) << written;

        std::unique_ptr<TDefinitionHolder> again(Create<TDefinitionHolder>(nullptr));
        ReadFormDefinitionText(again.get(), written, "Written.def");
        EXPECT_EQ(WriteFormDefinition(again.get()), written) << "a written definition reads back the same";

        row.Check(*probe, *holder);
    }
}

} // namespace
