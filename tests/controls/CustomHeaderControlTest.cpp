/*
 * Tests the custom header control and its section collection. The tests cover the width limits and
 * change notices of single sections, copying between sections and collections, and reading and
 * writing the "rnHeaders" property block. They also check the painted bevels and captions pixel by
 * pixel, and the mouse handling that sizes sections by dragging their edges and clicks them. Block
 * builds property blocks from Record values and ReadBlock hands them to the control.
 * RecordingSections and OwnedSections observe a collection that has no header, EventLog captures
 * the header's events, and HeaderFixture owns one header of known colours and sends it mouse
 * events. Image rows count upward: in a 22-pixel header, y 0 is the bottom line and y 21 the top.
 */
#include "ControlTestSupport.h"
#include "HeaderOwnerDraw.h"
#include "TestSupport.h"
#include "controls/CustomHeaderControl.h"
#include "controls/coolbar2.h"
#include "platform/core/Components.h"
#include "platform/core/SysUtils.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Controls.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// SetUp makes Face the header's colour and Ink its pen, so caption pixels can be found by Ink.
// Light and Dark are the colours the tests expect on a raised bevel: Light on the top and left
// lines, Dark on the bottom and right.
constexpr TColor Face = 0xC0E0C0;
constexpr TColor Ink = 0x000080;
constexpr TColor Light = 0xFFFFFF;
constexpr TColor Dark = 0x808080;

// Appends the value low byte first. The cast to unsigned keeps a negative value's two's complement
// bits, so -1 writes four 0xFF bytes.
void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// One section as the block stores it, with the fields in the order Block writes them. A brace list
// such as { "abc", 1, 120, 30, 400, 1, 0, 2 } therefore fills Text, Style, Width, MinWidth,
// MaxWidth, AllowClick, AllowSize and Alignment. The defaults equal those of a new section.
struct Record {
    std::string Text;
    std::int32_t Style = 0, Width = 100, MinWidth = 0, MaxWidth = 10000;
    std::uint8_t AllowClick = 1, AllowSize = 1;
    std::int32_t Alignment = 0;
};

// Writes the count, then each record. The count is given apart from the records, so a test can
// claim more or fewer records than it supplies. A record is one length byte, the text, four
// int32s, two flag bytes and one more int32, which is 23 bytes plus the text. The single length
// byte limits a text to 255 bytes.
std::vector<std::uint8_t> Block(std::int32_t count, const std::vector<Record>& records)
{
    std::vector<std::uint8_t> out;
    PutInt32(out, count);
    for (const Record& r : records) {
        out.push_back(static_cast<std::uint8_t>(r.Text.size()));
        out.insert(out.end(), r.Text.begin(), r.Text.end());
        PutInt32(out, r.Style);
        PutInt32(out, r.Width);
        PutInt32(out, r.MinWidth);
        PutInt32(out, r.MaxWidth);
        out.push_back(r.AllowClick);
        out.push_back(r.AllowSize);
        PutInt32(out, r.Alignment);
    }
    return out;
}

// Hands the reader a heap copy of exactly the block's bytes, so that reading one byte
// too far is caught by the address sanitizer.
void ReadBlock(TControl& control, const std::uint8_t* data, std::size_t size, const char* name = "rnHeaders")
{
    // An empty block still gets one byte to point at, while size 0 is passed on, so that byte lies
    // outside the given length.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), data, size);
    control.ReadPropertyResource(name, copy.get(), size);
}

void ReadBlock(TControl& control, const std::vector<std::uint8_t>& block)
{
    ReadBlock(control, block.data(), block.size());
}

// Counts the change notices a collection receives, without a header.
class RecordingSections : public TCustomHeaderSections {
public:
    using TCustomHeaderSections::TCustomHeaderSections;
    std::vector<TCollectionItem*> Notices;

protected:
    // Records each notice before passing it on. A null item is a notice about all sections; a
    // section pointer is a notice about that section alone.
    void Update(TCollectionItem* item) override
    {
        Notices.push_back(item);
        TCustomHeaderSections::Update(item);
    }
};

struct OwnedSections {
    // Made with no header, as Header() returning null in DefaultsOfANewSection shows.
    std::unique_ptr<RecordingSections> Sections { Create<RecordingSections>(nullptr) };
    // Adds a section and forgets the notice that the add itself sends, so a test sees only the
    // notices of the change it makes next.
    TCustomHeaderSection* Add()
    {
        TCustomHeaderSection* s = Sections->Add();
        Sections->Notices.clear();
        return s;
    }
};

// What the header's events reported, in order.
struct EventLog {
    // Width and State carry the arguments of OnSectionTrack. Click and resize entries leave both
    // at 0, so whole entries compare with the defaulted equality.
    struct Entry {
        std::string Kind;
        TCustomHeaderSection* Section;
        int Width;
        int State;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    std::vector<Entry> Entries;

    // Each handler also checks that the sender is the header it was attached to.
    void Attach(TCustomHeaderControl& header)
    {
        header.OnSectionTrack = [this, &header](TObject* sender, TCustomHeaderSection* s, int w, int state) {
            EXPECT_EQ(sender, &header);
            Entries.push_back({ "track", s, w, state });
        };
        header.OnSectionResize = [this, &header](TObject* sender, TCustomHeaderSection* s) {
            EXPECT_EQ(sender, &header);
            Entries.push_back({ "resize", s, 0, 0 });
        };
        header.OnSectionClick = [this, &header](TObject* sender, TCustomHeaderSection* s) {
            EXPECT_EQ(sender, &header);
            Entries.push_back({ "click", s, 0, 0 });
        };
    }
    int Count(const std::string& kind) const
    {
        int n = 0;
        for (const Entry& e : Entries)
            n += e.Kind == kind;
        return n;
    }
};

// A top-level header of known colours with sections of the given widths.
class HeaderFixture : public ::testing::Test {
protected:
    // Tests that loop call SetUp again to get a fresh header; replacing the pointer destroys the
    // previous one.
    void SetUp() override
    {
        Header.reset(Create<TCustomHeaderControl>(nullptr));
        Header->SetColor(Face);
        Header->SetPenColor(Ink);
    }

    // Sets the bounds before adding the sections. Each new section starts at width 100 and is then
    // set to the given width, so the sections lie side by side from x 0.
    void Build(int width, int height, const std::vector<int>& widths)
    {
        Header->SetBounds(0, 0, width, height);
        for (int w : widths) {
            TCustomHeaderSection* s = Header->Sections()->Add();
            s->SetWidth(w);
        }
    }

    TCustomHeaderSection* Section(int i) { return Header->Sections()->Items(i); }

    void Press(int x, int y, TMouseButton button = mbLeft) { TestMousePress(*Header, button, 0, x, y); }
    // The shift state reports the left button held only while the member button is mbLeft. Setting
    // button to anything else moves the pointer with no button down, as the hover test does.
    void Move(int x, int y) { TestMouseMove(*Header, button == mbLeft ? TShiftState(ssLeft) : TShiftState(0), x, y); }
    void Release(int x, int y, TMouseButton which = mbLeft) { TestMouseRelease(*Header, which, 0, x, y); }

    std::unique_ptr<TCustomHeaderControl> Header;
    TMouseButton button = mbLeft;
};

} // namespace

// ---------------------------------------------------------------------------------
// Sections: limits, notices, geometry

struct WidthCase {
    // Starting limits, which setter to call with Value, and the width and limits expected after
    // that call.
    const char* What;
    int MinWidth, MaxWidth;
    const char* Setter;
    int Value;
    int ExpectWidth, ExpectMin, ExpectMax;
};

// Names the case in test output.
void PrintTo(const WidthCase& c, std::ostream* out) { *out << c.What; }

class SectionLimits : public ::testing::TestWithParam<WidthCase> { };

TEST_P(SectionLimits, ClampInTheGivenOrder)
{
    const WidthCase& c = GetParam();
    OwnedSections owned;
    TCustomHeaderSection* s = owned.Add();
    // MaxWidth is set first, then MinWidth, then the setter under test. Each setter clamps against
    // the limits already there, so the order decides the result.
    s->SetMaxWidth(c.MaxWidth);
    s->SetMinWidth(c.MinWidth);
    std::string setter = c.Setter;
    if (setter == "Width")
        s->SetWidth(c.Value);
    else if (setter == "MinWidth")
        s->SetMinWidth(c.Value);
    else
        s->SetMaxWidth(c.Value);
    EXPECT_EQ(s->Width(), c.ExpectWidth) << c.What;
    EXPECT_EQ(s->MinWidth(), c.ExpectMin) << c.What;
    EXPECT_EQ(s->MaxWidth(), c.ExpectMax) << c.What;
}

// Trace of one case: with MinWidth 0, MaxWidth 300 and the default width 100, SetMinWidth(500)
// stops the minimum at 300 and lifts the width to it, giving 300/300/300. The ceiling is 10000 for
// both the width and MaxWidth, and negative values rise to the minimum or to 0.
INSTANTIATE_TEST_SUITE_P(Sections, SectionLimits,
    ::testing::Values(
        WidthCase { "width below MinWidth is raised", 10, 10000, "Width", 5, 10, 10, 10000 },
        WidthCase { "width above the ceiling is lowered", 0, 10000, "Width", 20000, 10000, 0, 10000 },
        WidthCase { "negative width becomes MinWidth", 0, 10000, "Width", -40, 0, 0, 10000 },
        WidthCase { "MaxWidth above 10000 becomes 10000", 0, 10000, "MaxWidth", 20000, 100, 0, 10000 },
        WidthCase { "negative MinWidth becomes 0", 0, 10000, "MinWidth", -5, 100, 0, 10000 },
        WidthCase { "MinWidth above MaxWidth stops at MaxWidth and lifts the width", 0, 300, "MinWidth", 500, 300, 300, 300 },
        WidthCase { "MaxWidth below MinWidth stops at MinWidth and drags the width", 80, 10000, "MaxWidth", 50, 80, 80, 80 },
        WidthCase { "MaxWidth below the width lowers the width", 0, 10000, "MaxWidth", 60, 60, 0, 60 }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(Sections, DefaultsOfANewSection)
{
    OwnedSections owned;
    TCustomHeaderSection* s = owned.Add();
    EXPECT_EQ(s->Text(), "");
    EXPECT_EQ(s->Width(), 100);
    EXPECT_EQ(s->MinWidth(), 0);
    EXPECT_EQ(s->MaxWidth(), 10000);
    EXPECT_EQ(s->Alignment(), 0);
    EXPECT_EQ(s->Style(), 0);
    EXPECT_TRUE(s->AllowClick());
    EXPECT_TRUE(s->AllowSize());
    EXPECT_EQ(owned.Sections->Name(), "HeaderSections");
    EXPECT_EQ(owned.Sections->Header(), nullptr);
}

// Each case applies one change to a fresh section. Expect asks for no notice, for one notice
// naming all sections (null), or for one naming the section, and at most one notice is allowed.
// Width changes name all sections, including a MaxWidth that cuts the width; text, style and
// alignment name the section. A write equal to the stored value is judged after clamping: 20000
// becomes 10000 with one notice, and 30000 clamps to the same 10000 and adds none. Setting the
// text still reports, even to empty on a new section.
TEST(Sections, ChangeNoticesNameTheSectionOrAll)
{
    struct Case {
        const char* What;
        std::function<void(TCustomHeaderSection*)> Change;
        int Expect; // -1 none, 0 all sections, 1 this section
    };
    const std::vector<Case> cases = {
        { "text set on a new section, even to empty", [](auto* s) { s->SetText(""); }, 1 },
        { "same text again", [](auto* s) { s->SetText("A"); s->SetText("A"); }, 1 },
        { "width changed", [](auto* s) { s->SetWidth(150); }, 0 },
        { "width written with its own value", [](auto* s) { s->SetWidth(100); }, -1 },
        { "width clamped to the same value", [](auto* s) { s->SetWidth(20000); s->SetWidth(30000); }, 0 },
        { "style changed", [](auto* s) { s->SetStyle(1); }, 1 },
        { "style unchanged", [](auto* s) { s->SetStyle(0); }, -1 },
        { "alignment changed, out of range too", [](auto* s) { s->SetAlignment(7); }, 1 },
        { "MinWidth that leaves the width", [](auto* s) { s->SetMinWidth(50); }, -1 },
        { "MaxWidth that cuts the width", [](auto* s) { s->SetMaxWidth(60); }, 0 },
        { "switches report nothing", [](auto* s) { s->SetAllowClick(false); s->SetAllowSize(false); }, -1 },
    };
    for (const Case& c : cases) {
        OwnedSections owned;
        TCustomHeaderSection* s = owned.Add();
        c.Change(s);
        auto& notices = owned.Sections->Notices;
        if (c.Expect < 0) {
            EXPECT_TRUE(notices.empty()) << c.What;
        } else {
            ASSERT_EQ(notices.size(), 1u) << c.What;
            EXPECT_EQ(notices[0], c.Expect == 1 ? s : nullptr) << c.What;
        }
    }
}

// Adding and clearing each send a notice about all sections: one per Add and one for the whole
// Clear.
TEST(Sections, AddAndClearReportAll)
{
    OwnedSections owned;
    owned.Sections->Add();
    owned.Sections->Add();
    EXPECT_EQ(owned.Sections->Notices, (std::vector<TCollectionItem*> { nullptr, nullptr }));
    owned.Sections->Notices.clear();
    owned.Sections->Clear();
    EXPECT_EQ(owned.Sections->Count(), 0);
    EXPECT_EQ(owned.Sections->Notices, (std::vector<TCollectionItem*> { nullptr }));
}

// Items checks its index, so both -1 and Count throw EListError.
TEST(Sections, ItemsOutsideTheRangeRaiseTheListError)
{
    OwnedSections owned;
    owned.Add();
    EXPECT_NO_THROW(owned.Sections->Items(0));
    EXPECT_THROW(owned.Sections->Items(-1), EListError);
    EXPECT_THROW(owned.Sections->Items(1), EListError);
}

// Worked trace: the source's MaxWidth of 80 cuts its width from 100 to 80 before MinWidth 50 is
// set, so the target copies width 80. AllowSize was never changed on the source, so it stays true
// on both.
TEST(Sections, AssignCopiesOnlySections)
{
    OwnedSections owned;
    TCustomHeaderSection* source = owned.Add();
    source->SetText("Path");
    source->SetMaxWidth(80);
    source->SetMinWidth(50);
    source->SetAlignment(2);
    source->SetStyle(1);
    source->SetAllowClick(false);
    TCustomHeaderSection* target = owned.Add();
    target->Assign(source);
    EXPECT_EQ(target->Text(), "Path");
    EXPECT_EQ(target->Width(), 80);
    EXPECT_EQ(target->MinWidth(), 50);
    EXPECT_EQ(target->MaxWidth(), 80);
    EXPECT_EQ(target->Alignment(), 2);
    EXPECT_EQ(target->Style(), 1);
    EXPECT_FALSE(target->AllowClick());
    EXPECT_TRUE(target->AllowSize());

    // Anything but a section, and the section itself, change nothing.
    TCustomHeaderSection* other = owned.Add();
    other->SetText("keep");
    other->Assign(owned.Sections.get());
    other->Assign(other);
    EXPECT_EQ(other->Text(), "keep");
    EXPECT_EQ(other->Width(), 100);
}

// The settings of a section, in the order of its published properties.
std::string Settings(const THeaderSection& s)
{
    return "Text=" + s.Text().Str() + " Width=" + std::to_string(s.Width()) + " MinWidth="
        + std::to_string(s.MinWidth()) + " MaxWidth=" + std::to_string(s.MaxWidth())
        + " Alignment=" + std::to_string(s.Alignment()) + " AllowClick=" + std::to_string(s.AllowClick())
        + " AllowSize=" + std::to_string(s.AllowSize()) + " Style=" + std::to_string(s.Style());
}

// A section of another kind of header, the platform's own or the cool bar's, is no
// section of this header: copying one changes nothing and reports nothing, and a
// collection copied from such sections holds as many sections with their defaults.
TEST(Sections, AssignFromAnotherKindOfHeaderSectionChangesNothing)
{
    // A platform header and a cool bar each supply a section collection of their own kind. Each
    // source section gets values unlike the target's, so that any copy would show.
    std::unique_ptr<THeaderControl> platformHeader(Create<THeaderControl>(nullptr));
    std::unique_ptr<TCoolBar2> bar(Create<TCoolBar2>(nullptr));
    const struct {
        const char* What;
        THeaderSections* Sections;
    } sources[] = {
        { "the platform header's section", platformHeader->Sections() },
        { "a cool-bar section", bar->Sections() },
    };
    const std::string defaults = "Text= Width=100 MinWidth=0 MaxWidth=10000 Alignment=0 AllowClick=1 AllowSize=1 Style=0";
    for (const auto& c : sources) {
        SCOPED_TRACE(c.What);
        THeaderSection* source = c.Sections->Add();
        source->SetText("Other");
        source->SetMaxWidth(300);
        source->SetMinWidth(200);
        source->SetWidth(250);
        source->SetAlignment(1);
        source->SetStyle(1);
        source->SetAllowClick(false);
        source->SetAllowSize(false);

        OwnedSections owned;
        TCustomHeaderSection* target = owned.Add();
        target->SetText("Path");
        target->SetMaxWidth(400);
        target->SetMinWidth(10);
        target->SetWidth(281);
        target->SetAlignment(2);
        // The settings and the notices are compared before and after Assign: nothing may be copied
        // and nothing reported.
        const std::string before = Settings(*target);
        owned.Sections->Notices.clear();
        target->Assign(source);
        EXPECT_EQ(Settings(*target), before);
        EXPECT_TRUE(owned.Sections->Notices.empty());

        // A header written through the platform's Sections.
        std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
        header->Sections()->Add()->SetText("Item");
        // Writing through the base class's SetSections replaces the one section "Item" with as
        // many sections as the other collection holds. That is one here, and it keeps every
        // default.
        static_cast<THeaderControl&>(*header).SetSections(c.Sections);
        ASSERT_EQ(header->Sections()->Count(), 1);
        EXPECT_EQ(Settings(*header->Sections()->Items(0)), defaults);
    }
}

TEST(Sections, CollectionAssignCopiesEverySection)
{
    OwnedSections from;
    from.Add()->SetText("a");
    from.Add()->SetWidth(33);
    OwnedSections to;
    to.Add();
    to.Add();
    to.Add();
    // After Assign the target holds exactly the source's sections: its three become two, carrying
    // the source's values.
    to.Sections->Assign(from.Sections.get());
    ASSERT_EQ(to.Sections->Count(), 2);
    EXPECT_EQ(to.Sections->Items(0)->Text(), "a");
    EXPECT_EQ(to.Sections->Items(1)->Width(), 33);
}

TEST(Sections, LeftAndRightUseTheStoredWidthsAndTheHeadersSpacing)
{
    std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
    header->SetBounds(0, 0, 200, 22);
    TCustomHeaderSection* first = header->Sections()->Add();
    TCustomHeaderSection* second = header->Sections()->Add();
    second->SetWidth(281);
    EXPECT_EQ(header->Sections()->Header(), header.get());
    // Left sums the stored widths of the sections before it and adds the header's spacing once for
    // each of them, so with spacing 4 it is 0 + 100 + 4 = 104. Right is Left plus the stored
    // width, 100 + 281 = 381, even though the 200-pixel header cuts the section when drawn.
    EXPECT_EQ(first->Left(), 0);
    EXPECT_EQ(second->Left(), 100);
    EXPECT_EQ(second->Right(), 381) << "a last section stretched or cut when drawn keeps its own Right";
    header->SetSpacing(4);
    EXPECT_EQ(second->Left(), 104);

    // A collection without a header still sums widths, and a section outside any collection starts
    // at 0.
    OwnedSections headless;
    headless.Add();
    EXPECT_EQ(headless.Add()->Left(), 100);

    TCustomHeaderSection loose(nullptr);
    EXPECT_EQ(loose.Left(), 0);
    EXPECT_EQ(loose.Right(), 100);
}

// ---------------------------------------------------------------------------------
// The header's defaults and properties

TEST(HeaderControl, Defaults)
{
    // A new header's defaults. Sections() builds the collection on its first call, so HasSections
    // turns true only after that read.
    std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
    EXPECT_EQ(header->Align(), alTop);
    EXPECT_EQ(header->Height(), 50);
    EXPECT_EQ(header->Color(), clDlgWindow);
    EXPECT_EQ(header->Spacing(), 0);
    EXPECT_EQ(header->BevelWidth(), 1);
    EXPECT_EQ(header->TrackState(), 2);
    EXPECT_EQ(header->ForcedCursor(), 0);
    EXPECT_EQ(header->Name(), "HeaderControl");
    EXPECT_TRUE(header->ControlStyle() & csDesignInteractive);
    EXPECT_TRUE(header->ControlStyle() & csClipChildren);
    EXPECT_FALSE(header->HasSections()) << "the collection comes with the first read";
    EXPECT_EQ(header->Sections()->Count(), 0);
    EXPECT_TRUE(header->HasSections());
}

TEST(HeaderControl, BevelWidthAndSpacingAreClamped)
{
    std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
    // Pairs of value written and value read back: the bevel width stays within 1 to 20, and the
    // spacing never goes below 0.
    const std::vector<std::pair<int, int>> bevels = { { 0, 1 }, { -7, 1 }, { 1, 1 }, { 5, 5 }, { 20, 20 }, { 25, 20 } };
    for (auto [in, out] : bevels) {
        header->SetBevelWidth(in);
        EXPECT_EQ(header->BevelWidth(), out) << in;
    }
    const std::vector<std::pair<int, int>> spacings = { { -3, 0 }, { 0, 0 }, { 4, 4 } };
    for (auto [in, out] : spacings) {
        header->SetSpacing(in);
        EXPECT_EQ(header->Spacing(), out) << in;
    }
}

TEST(HeaderControl, SectionsWriteCopiesTheSections)
{
    std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
    OwnedSections other;
    other.Add()->SetText("x");
    header->SetSections(other.Sections.get());
    ASSERT_EQ(header->Sections()->Count(), 1);
    EXPECT_EQ(header->Sections()->Items(0)->Text(), "x");
    // SetSections copies: the header's section is a different object that carries the same text.
    EXPECT_NE(header->Sections()->Items(0), other.Sections->Items(0));
}

TEST(HeaderControl, RegisteredByItsClassName)
{
    // Called twice, showing that a repeated call leaves the class registered. The factory then
    // builds the header through that class.
    CustomHeaderControlInitialization();
    CustomHeaderControlInitialization();
    const TComponentClass* cls = GetClass("TCustomHeaderControl");
    ASSERT_NE(cls, nullptr);
    std::unique_ptr<TComponent> made(CreateComponent(*cls, nullptr));
    auto* header = dynamic_cast<TCustomHeaderControl*>(made.get());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Height(), 50) << "made through the factory, so its defaults are set";
}

// ---------------------------------------------------------------------------------
// The "rnHeaders" block

TEST(HeaderBlock, TheMainWindowBlockReadsAndWritesByteForByte)
{
    std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
    // These two old sections are replaced by the block's two.
    header->Sections()->Add()->SetText("old 1");
    header->Sections()->Add()->SetText("old 2");
    ReadBlock(*header, MainWindowBlock);

    TCustomHeaderSections* sections = header->Sections();
    ASSERT_EQ(sections->Count(), 2);
    struct Expect {
        const char* Text;
        int Width;
        bool AllowClick;
    };
    const Expect expected[] = { { "Item", 100, false }, { "Path", 281, true } };
    for (int i = 0; i < 2; ++i) {
        TCustomHeaderSection* s = sections->Items(i);
        EXPECT_EQ(s->Text(), expected[i].Text);
        EXPECT_EQ(s->Style(), 0);
        EXPECT_EQ(s->Width(), expected[i].Width);
        EXPECT_EQ(s->MinWidth(), 0);
        EXPECT_EQ(s->MaxWidth(), 10000);
        EXPECT_EQ(s->AllowClick(), expected[i].AllowClick);
        EXPECT_TRUE(s->AllowSize());
        EXPECT_EQ(s->Alignment(), 0);
    }

    // Writing back must reproduce the block byte for byte.
    TResourceWriter writer;
    ASSERT_TRUE(header->WritePropertyResources(writer));
    const std::string* written = writer.Find("", "rnHeaders");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(written->begin(), written->end()), MainWindowBlock);
}

TEST(HeaderBlock, FieldsLandInTheirOwnPlaces)
{
    std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
    // Each value differs from its default, so every field shows where it landed; AllowSize 0 reads
    // as false.
    ReadBlock(*header, Block(1, { { "abc", 1, 120, 30, 400, 1, 0, 2 } }));
    ASSERT_EQ(header->Sections()->Count(), 1);
    TCustomHeaderSection* s = header->Sections()->Items(0);
    EXPECT_EQ(s->Text(), "abc");
    EXPECT_EQ(s->Style(), 1);
    EXPECT_EQ(s->Width(), 120);
    EXPECT_EQ(s->MinWidth(), 30);
    EXPECT_EQ(s->MaxWidth(), 400);
    EXPECT_TRUE(s->AllowClick());
    EXPECT_FALSE(s->AllowSize());
    EXPECT_EQ(s->Alignment(), 2);
}

TEST(HeaderBlock, StoredLimitsAreBroughtIntoRange)
{
    struct Case {
        const char* What;
        Record Stored;
        int Width, MinWidth, MaxWidth;
    };
    // The reader brings stored limits into range differently from the setters. With width 50,
    // MinWidth 500 and MaxWidth 300, the maximum is raised to 500 and the width lifted to it,
    // where SetMinWidth would stop at MaxWidth. Out-of-range values go to 0 and 10000, and a
    // MinWidth above the ceiling brings all three to 10000.
    const std::vector<Case> cases = {
        { "MinWidth above MaxWidth reads as MaxWidth = MinWidth", { "", 0, 50, 500, 300 }, 500, 500, 500 },
        { "width below the stored MinWidth", { "", 0, 10, 40, 10000 }, 40, 40, 10000 },
        { "width above the stored MaxWidth", { "", 0, 900, 0, 200 }, 200, 0, 200 },
        { "limits out of range", { "", 0, -7, -5, 20000 }, 0, 0, 10000 },
        { "MinWidth above the ceiling", { "", 0, 50, 20000, 30000 }, 10000, 10000, 10000 },
    };
    for (const Case& c : cases) {
        std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
        ReadBlock(*header, Block(1, { c.Stored }));
        ASSERT_EQ(header->Sections()->Count(), 1) << c.What;
        TCustomHeaderSection* s = header->Sections()->Items(0);
        EXPECT_EQ(s->Width(), c.Width) << c.What;
        EXPECT_EQ(s->MinWidth(), c.MinWidth) << c.What;
        EXPECT_EQ(s->MaxWidth(), c.MaxWidth) << c.What;
    }
}

// A block that ends inside a record keeps the complete records before it; nothing is
// read past its Length.
TEST(HeaderBlock, EveryCutOfTheExampleKeepsTheCompleteRecords)
{
    for (std::size_t length = 0; length <= MainWindowBlock.size(); ++length) {
        std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
        // A section added beforehand shows that even reading no bytes at all replaces the old
        // sections.
        header->Sections()->Add();
        ReadBlock(*header, MainWindowBlock.data(), length);
        // By Block's layout, a record is 23 bytes plus its text. The count and the "Item" record
        // end at 4 + 27 = 31 bytes, and the "Path" record ends at 58. A shorter prefix keeps only
        // the records it holds whole.
        int expected = length >= 58 ? 2 : length >= 31 ? 1 : 0;
        ASSERT_EQ(header->Sections()->Count(), expected) << "length " << length;
        if (expected >= 1) {
            EXPECT_EQ(header->Sections()->Items(0)->Text(), "Item");
        }
    }
}

TEST(HeaderBlock, HostileBlocksReadSafely)
{
    struct Case {
        const char* What;
        std::vector<std::uint8_t> Data;
        int Sections;
    };
    // A record with a 255-byte text, the longest the length byte allows, cut by its last byte so
    // that the record is incomplete.
    std::vector<std::uint8_t> longText = Block(1, { { std::string(255, 'x') } });
    longText.resize(longText.size() - 1);
    // A count of 0 or below reads no records. A count larger than the data reads only the whole
    // records present, so the huge count gives 1 and a count of 3 over two records gives 2.
    const std::vector<Case> cases = {
        { "count 0 leaves no section", Block(0, {}), 0 },
        { "a negative count leaves no section", Block(-5, { { "x" } }), 0 },
        { "the smallest negative count", Block(INT32_MIN, { { "x" } }), 0 },
        { "a huge count stops at the end of the data", Block(0x7FFFFFFF, { { "A" } }), 1 },
        { "a count larger than the records", Block(3, { { "A" }, { "B" } }), 2 },
        { "a text length reaching past the end", { 1, 0, 0, 0, 200, 'a', 'b' }, 0 },
        { "a 255-byte text one byte short", longText, 0 },
        { "too short for the count", { 1, 0 }, 0 },
        { "nothing at all", {}, 0 },
        { "trailing bytes after the records are ignored", [] { auto b = Block(1, { { "A" } }); b.push_back(9); return b; }(), 1 },
    };
    for (const Case& c : cases) {
        std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
        // Each case starts with two sections. The expected counts show that every read replaces
        // them, even one that finds no whole record.
        header->Sections()->Add();
        header->Sections()->Add();
        ReadBlock(*header, c.Data);
        EXPECT_EQ(header->Sections()->Count(), c.Sections) << c.What;
    }
}

// A null pointer with size 0 reads as an empty block, so the sections are cleared.
TEST(HeaderBlock, ANullBlockClearsTheSections)
{
    std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
    header->Sections()->Add();
    header->ReadPropertyResource("rnHeaders", nullptr, 0);
    EXPECT_EQ(header->Sections()->Count(), 0);
}

TEST(HeaderBlock, OtherNamesAreNotTheHeadersBlock)
{
    // The name must match exactly: another letter case, a trailing space, a shorter name or
    // another block's name leaves the sections untouched.
    for (const char* name : { "rnheaders", "RNHEADERS", "rnHeaders ", "rnHeader", "rnCoolHeaders" }) {
        std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
        header->Sections()->Add()->SetText("kept");
        ReadBlock(*header, MainWindowBlock.data(), MainWindowBlock.size(), name);
        ASSERT_EQ(header->Sections()->Count(), 1) << name;
        EXPECT_EQ(header->Sections()->Items(0)->Text(), "kept") << name;
    }
}

// Writing succeeds and adds no block when there is no collection. An empty collection, made by the
// Sections() read, adds none either.
TEST(HeaderBlock, NoSectionsWriteNoBlock)
{
    std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
    TResourceWriter neverRead;
    EXPECT_TRUE(header->WritePropertyResources(neverRead));
    EXPECT_EQ(neverRead.Find("", "rnHeaders"), nullptr);
    EXPECT_FALSE(header->HasSections()) << "writing does not create the collection";

    header->Sections();
    TResourceWriter empty;
    EXPECT_TRUE(header->WritePropertyResources(empty));
    EXPECT_EQ(empty.Find("", "rnHeaders"), nullptr);
}

TEST(HeaderBlock, AFailedWriteIsReported)
{
    // A writer that refuses every resource; the header must pass the refusal on as false.
    class RefusingWriter : public TResourceWriter {
    public:
        bool WriteResource(const BoundedString&, const void*, std::size_t) override { return false; }
    };
    std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
    header->Sections()->Add();
    RefusingWriter writer;
    EXPECT_FALSE(header->WritePropertyResources(writer));
}

// Two headers with the same block give the writer two blocks but only one stored copy of their
// bytes.
TEST(HeaderBlock, AnIdenticalBlockIsShared)
{
    std::unique_ptr<TCustomHeaderControl> a(Create<TCustomHeaderControl>(nullptr));
    std::unique_ptr<TCustomHeaderControl> b(Create<TCustomHeaderControl>(nullptr));
    ReadBlock(*a, MainWindowBlock);
    ReadBlock(*b, MainWindowBlock);
    TResourceWriter writer;
    ASSERT_TRUE(a->WritePropertyResources(writer));
    ASSERT_TRUE(b->WritePropertyResources(writer));
    EXPECT_EQ(writer.BlockCount(), 2);
    EXPECT_EQ(writer.DataCount(), 1);
}

// ---------------------------------------------------------------------------------
// Painting

namespace {

// A pixel of a section's bevel and its colour when the section is raised or sunken.
struct BevelProbe {
    const char* What;
    int X, Y;
    TColor Raised, Sunken;
};

// Compares every probe with its raised or sunken colour and labels a failure with the state and
// the probe's name.
void ExpectBevelLook(const TTestImage& image, const std::vector<BevelProbe>& probes, bool sunken, const char* label)
{
    for (const BevelProbe& p : probes)
        EXPECT_EQ(image.Pixel(p.X, p.Y), sunken ? p.Sunken : p.Raised) << label << ": " << p.What;
}

} // namespace

TEST_F(HeaderFixture, RaisedAndSunkenOnePixelBevels)
{
    Build(500, 22, { 100, 100 });
    TTestImage raised = RenderControl(*Header);
    // Section 0 spans x 0 to 99 and y 0 to 21. Raised, its top and left lines are Light and its
    // bottom and right lines Dark; sunken, they swap. The corners show which line wins:
    // bottom-left belongs to the left line and top-right to the right line.
    const std::vector<BevelProbe> probes = {
        { "top line", 50, 21, Light, Dark },
        { "bottom line", 50, 0, Dark, Light },
        { "left line", 0, 10, Light, Dark },
        { "right line", 99, 10, Dark, Light },
        { "bottom-left corner goes to the left line", 0, 0, Light, Dark },
        { "top-right corner goes to the right line", 99, 21, Dark, Light },
        { "inside", 50, 10, Face, Face },
    };
    ExpectBevelLook(raised, probes, false, "raised");

    // A press inside section 0 draws it sunken; the picture is grabbed while the button is still
    // down.
    Press(50, 10);
    ExpectBevelLook(GrabControl(*Header), probes, true, "sunken");
    Release(50, 10);
}

TEST_F(HeaderFixture, WideBevelsAreBands)
{
    Build(500, 22, { 100, 100 });
    // A bevel of width 2 is a band two pixels deep on each side: Light at x 0-1 and y 20-21, Dark
    // at x 98-99 and y 0-1, and the face colour inside.
    Header->SetBevelWidth(2);
    TTestImage image = RenderControl(*Header);
    EXPECT_EQ(image.Pixel(0, 10), Light);
    EXPECT_EQ(image.Pixel(1, 10), Light);
    EXPECT_EQ(image.Pixel(2, 10), Face);
    EXPECT_EQ(image.Pixel(98, 10), Dark);
    EXPECT_EQ(image.Pixel(99, 10), Dark);
    EXPECT_EQ(image.Pixel(97, 10), Face);
    EXPECT_EQ(image.Pixel(50, 20), Light);
    EXPECT_EQ(image.Pixel(50, 19), Face);
    EXPECT_EQ(image.Pixel(50, 1), Dark);
    EXPECT_EQ(image.Pixel(50, 2), Face);
}

struct GeometryCase {
    const char* What;
    int Width;
    std::vector<int> Widths;
    int Spacing;
    // The x of each drawn section's left (light) and right (dark) bevel line.
    std::vector<std::pair<int, int>> Drawn;
};

// Names the case in test output.
void PrintTo(const GeometryCase& c, std::ostream* out) { *out << c.What; }

class SectionGeometry : public HeaderFixture, public ::testing::WithParamInterface<GeometryCase> { };

TEST_P(SectionGeometry, SectionsCoverTheirColumns)
{
    const GeometryCase& c = GetParam();
    Build(c.Width, 22, c.Widths);
    Header->SetSpacing(c.Spacing);
    TTestImage image = RenderControl(*Header);
    // For each drawn section, the left line must be Light, the right line Dark and the middle the
    // face colour.
    for (auto [left, right] : c.Drawn) {
        EXPECT_EQ(image.Pixel(left, 10), Light) << c.What << ": left edge at " << left;
        EXPECT_EQ(image.Pixel(right, 10), Dark) << c.What << ": right edge at " << right;
        EXPECT_EQ(image.Pixel((left + right) / 2, 10), Face) << c.What;
    }
}

// Widths 100 and 281 in a 200-pixel header: the second section is drawn from 100 only to the edge
// at 199. With 300, 300 and 100 in 500 pixels, the second is stretched to 499 and the third, which
// would start at 600, is not drawn. With spacing 4, the second section starts at 104.
INSTANTIATE_TEST_SUITE_P(HeaderPainting, SectionGeometry,
    ::testing::Values(
        GeometryCase { "last section stretched to the right edge", 500, { 100, 100 }, 0, { { 0, 99 }, { 100, 499 } } },
        GeometryCase { "last section cut at the right edge", 200, { 100, 281 }, 0, { { 0, 99 }, { 100, 199 } } },
        GeometryCase { "sections beyond the edge are not drawn", 500, { 300, 300, 100 }, 0, { { 0, 299 }, { 300, 499 } } },
        GeometryCase { "a narrow last section still reaches the edge", 500, { 100, 10 }, 0, { { 0, 99 }, { 100, 499 } } },
        GeometryCase { "spacing leaves a gap after each section", 500, { 100, 100 }, 4, { { 0, 99 }, { 104, 499 } } }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST_F(HeaderFixture, TheSpacingGapIsFilledWithTheColour)
{
    Build(500, 22, { 100, 100 });
    // The four pixels 100 to 103 between the sections hold the face colour on the bottom, middle
    // and top rows.
    Header->SetSpacing(4);
    TTestImage image = RenderControl(*Header);
    for (int x = 100; x <= 103; ++x)
        for (int y : { 0, 10, 21 })
            EXPECT_EQ(image.Pixel(x, y), Face) << x << "," << y;
}

TEST_F(HeaderFixture, WithoutSectionsOneBevelGoesRoundTheWholeControl)
{
    Header->SetBounds(0, 0, 300, 22);
    // Reading Sections() creates an empty collection, and with it the whole control gets one
    // bevel. Width 3 then makes bands of Light at x 0-2 and Dark at 297-299.
    Header->Sections();
    TTestImage image = RenderControl(*Header);
    EXPECT_EQ(image.Pixel(0, 10), Light);
    EXPECT_EQ(image.Pixel(150, 21), Light);
    EXPECT_EQ(image.Pixel(299, 10), Dark);
    EXPECT_EQ(image.Pixel(150, 0), Dark);
    EXPECT_EQ(image.Pixel(150, 10), Face);

    Header->SetBevelWidth(3);
    image = RenderControl(*Header);
    EXPECT_EQ(image.Pixel(2, 10), Light);
    EXPECT_EQ(image.Pixel(3, 10), Face);
    EXPECT_EQ(image.Pixel(297, 10), Dark);
    EXPECT_EQ(image.Pixel(296, 10), Face);
}

TEST_F(HeaderFixture, AHeaderWhoseSectionsWereNeverReadStaysWithoutThem)
{
    Header->SetBounds(0, 0, 300, 22);
    // Painting does not create the collection, so HasSections stays false.
    RenderControl(*Header);
    EXPECT_FALSE(Header->HasSections());
}

// Text boxes: where the ink of the caption lies for each alignment, measured against the
// left-aligned caption so that the glyphs' own side bearings drop out.
TEST_F(HeaderFixture, TextPositionsForTheAlignmentsAndThePressedShift)
{
    Build(300, 22, { 100, 100 });
    const char* text = "Item";
    Section(0)->SetText(text);
    Header->Canvas().SetFont(Header->Font());
    int tw = Header->Canvas().TextWidth(text);
    int th = Header->Canvas().TextHeight(text);
    ASSERT_GT(tw, 0);
    ASSERT_LT(tw, 90);
    // Section 0's inside, within its one-pixel bevel: x 1 to 98 and y 1 to 20.
    const TRect section0 { 1, 1, 98, 20 };

    TTestImage image = RenderControl(*Header);
    InkBox left = FindInk(image, Ink, section0);
    ASSERT_GT(left.Count, 0);
    // The caption's expected lowest row is centred in the 21-pixel height but never below y 3. The
    // left-aligned ink starts 3 to 5 pixels in: the margin plus up to two pixels of glyph bearing.
    int y = std::max(0 + (21 - th) / 2, 3);
    EXPECT_GE(left.Left, 3);
    EXPECT_LE(left.Left, 3 + 2);
    EXPECT_GE(left.Bottom, y);
    EXPECT_LE(left.Top, y + th - 1);

    struct Case {
        const char* What;
        int Alignment;
        int X;
    };
    // Expected text x for each alignment, in a 99-pixel section with a 3-pixel margin. For a
    // 30-pixel text, right gives 66 and centre 34. Shifts are measured against the left-aligned
    // ink at x 3, which removes the bearing, so right must move 63 pixels and centre 31. Alignment
    // 9 is centred too.
    const std::vector<Case> cases = {
        { "right", 1, 99 - 3 - tw },
        { "centre", 2, (99 - tw) / 2 },
        { "any other value is centred", 9, (99 - tw) / 2 },
    };
    for (const Case& c : cases) {
        Section(0)->SetAlignment(c.Alignment);
        InkBox box = FindInk(RenderControl(*Header), Ink, section0);
        EXPECT_EQ(box.Left - left.Left, c.X - 3) << c.What;
        EXPECT_EQ(box.Bottom, left.Bottom) << c.What;
    }

    Section(0)->SetAlignment(0);
    // Pressed, the caption moves one pixel right and, since y counts upward, one row lower.
    Press(50, 10);
    InkBox pressed = FindInk(GrabControl(*Header), Ink, section0);
    Release(50, 10);
    EXPECT_EQ(pressed.Left, left.Left + 1) << "one pixel right";
    EXPECT_EQ(pressed.Bottom, left.Bottom - 1) << "one pixel down";
}

TEST_F(HeaderFixture, TextStaysVisibleOverAWideBevel)
{
    Build(300, 22, { 100, 100 });
    Section(0)->SetText("Wg|");
    InkBox thin = FindInk(RenderControl(*Header), Ink, { 0, 0, 99, 21 });
    // A 5-pixel bevel reaches into the caption's rows, yet the ink keeps its pixel count and its
    // position.
    Header->SetBevelWidth(5);
    InkBox wide = FindInk(RenderControl(*Header), Ink, { 0, 0, 99, 21 });
    EXPECT_EQ(wide.Count, thin.Count);
    EXPECT_EQ(wide.Left, thin.Left);
    EXPECT_EQ(wide.Bottom, thin.Bottom);
}

TEST_F(HeaderFixture, TextWiderThanItsSectionStartsAtTheLeftAndIsCut)
{
    Build(300, 22, { 40, 100 });
    // A text far wider than the 40-pixel section: for left, right and centre alike the ink starts
    // at the same x. No ink lands beyond x 39, and x 40 keeps the next section's Light left line.
    Section(0)->SetText("MMMMMMMMMMMMMMMM");
    std::vector<int> lefts;
    for (int alignment : { 0, 1, 2 }) {
        Section(0)->SetAlignment(alignment);
        TTestImage image = RenderControl(*Header);
        lefts.push_back(FindInk(image, Ink, { 0, 1, 39, 20 }).Left);
        EXPECT_EQ(FindInk(image, Ink, { 40, 0, 299, 21 }).Count, 0) << "cut at the section's edge";
        EXPECT_EQ(image.Pixel(40, 10), Light);
    }
    EXPECT_EQ(lefts[1], lefts[0]);
    EXPECT_EQ(lefts[2], lefts[0]);
}

TEST_F(HeaderFixture, OwnerDrawnSectionsAreClippedAndGetNoBevel)
{
    Build(300, 22, { 100, 100 });
    std::vector<std::pair<TRect, bool>> calls;
    // The handler fills the whole control with one colour. The checks below show that only its own
    // section changes and that the header adds no bevel to it.
    Header->OnDrawSection = [&](TObject* sender, TCustomHeaderSection* s, const TRect& rect, bool pressed) {
        EXPECT_EQ(sender, Header.get());
        EXPECT_EQ(s, Section(1));
        calls.emplace_back(rect, pressed);
        Header->Canvas().FillRect({ 0, 0, 299, 21 }, 0xFF0000);
    };
    Section(1)->SetStyle(1);
    TTestImage image = RenderControl(*Header);
    ASSERT_FALSE(calls.empty());
    // The rectangle handed over is the full stretched last section, 100 to 299 by 0 to 21, bevel
    // lines included.
    EXPECT_EQ(calls.back().first, (TRect { 100, 0, 299, 21 }));
    EXPECT_FALSE(calls.back().second);
    EXPECT_EQ(image.Pixel(100, 10), 0xFF0000u) << "no bevel of the header's own";
    EXPECT_EQ(image.Pixel(299, 21), 0xFF0000u);
    EXPECT_EQ(image.Pixel(99, 10), Dark) << "the handler is clipped to its section";
    EXPECT_EQ(image.Pixel(50, 10), Face);

    // Pressing the owner-drawn section repaints it with pressed set to true.
    Press(150, 10);
    EXPECT_TRUE(calls.back().second) << "pressed";
    Release(150, 10);

    Header->OnDrawSection = nullptr;
    image = RenderControl(*Header);
    EXPECT_EQ(image.Pixel(100, 10), Light) << "without a handler it is a text section";
}

// ---------------------------------------------------------------------------------
// Mouse

// A header that logs the sections it draws itself, and its end, into a log that outlives
// it; an entry after "destroyed" is a call on a dead header.
TEST(HeaderControl, AnOwnerDrawHandlerMayDeleteItsSectionOrTheHeader)
{
    ExpectAnOwnerDrawHandlerMayDeleteItsSectionOrTheHeader<TCustomHeaderControl>(60);
}

TEST_F(HeaderFixture, GetSectionAtLeavesTheEdgesAndZonesOut)
{
    Build(500, 22, { 100, 100 });
    struct Case {
        int X, Y, Section;
    };
    // Section 0 answers at x 2 to 98 and section 1 at x 102 to 198, on rows y 2 to 20. Null comes
    // back for the bevel pixels, the sizing zone 99 to 101, the pixel 199 where the next zone
    // starts, the stretched part past 200, and anything outside the control.
    const std::vector<Case> cases = {
        { 1, 10, -1 }, { 2, 10, 0 }, { 98, 10, 0 }, { 99, 10, -1 }, { 100, 10, -1 }, { 101, 10, -1 },
        { 102, 10, 1 }, { 198, 10, 1 }, { 199, 10, -1 },
        { 300, 10, -1 }, // the stretched part of the last section
        { 50, 0, -1 }, { 50, 1, -1 }, { 50, 2, 0 }, { 50, 20, 0 }, { 50, 21, -1 }, { 50, -4, -1 }, { 50, 30, -1 },
    };
    for (const Case& c : cases) {
        TCustomHeaderSection* expected = c.Section < 0 ? nullptr : Section(c.Section);
        EXPECT_EQ(Header->GetSectionAt(c.X, c.Y), expected) << c.X << "," << c.Y;
    }
    // A header without sections finds none.
    std::unique_ptr<TCustomHeaderControl> bare(Create<TCustomHeaderControl>(nullptr));
    EXPECT_EQ(bare->GetSectionAt(50, 10), nullptr);
}

struct ZoneCase {
    const char* What;
    int X, Y;
    bool AllowSize;
    int Dragged; // section index, -1 none
    int Clicked; // section index, -1 none
};

// Names the case in test output.
void PrintTo(const ZoneCase& c, std::ostream* out) { *out << c.What; }

class SizingZones : public HeaderFixture, public ::testing::WithParamInterface<ZoneCase> { };

TEST_P(SizingZones, PressStartsADragOnlyInAZone)
{
    const ZoneCase& c = GetParam();
    Build(500, 22, { 100, 100 });
    Section(0)->SetAllowSize(c.AllowSize);
    EventLog log;
    log.Attach(*Header);
    // A press in a zone starts a drag of the section to the zone's left. The drag sets state 0,
    // the sizing pointer -14 as both Cursor and ForcedCursor, and TrackX at the section's Right.
    // Anywhere else the state stays 2, and the press can at most make a section pressed.
    Press(c.X, c.Y);
    if (c.Dragged < 0) {
        EXPECT_EQ(Header->TrackState(), 2) << c.What;
        EXPECT_EQ(Header->TrackSection(), nullptr) << c.What;
        EXPECT_EQ(Header->PressedSection(), c.Clicked < 0 ? nullptr : Section(c.Clicked)) << c.What;
    } else {
        EXPECT_EQ(Header->TrackState(), 0) << c.What;
        EXPECT_EQ(Header->TrackSection(), Section(c.Dragged)) << c.What;
        EXPECT_EQ(Header->Cursor(), -14) << c.What;
        EXPECT_EQ(Header->ForcedCursor(), -14) << c.What;
        EXPECT_EQ(Header->TrackX(), Section(c.Dragged)->Right()) << c.What;
    }
    // Releasing ends any drag and returns Cursor to 0. It clicks only when the press began in a
    // clickable area.
    Release(c.X, c.Y);
    EXPECT_EQ(Header->TrackState(), 2);
    EXPECT_EQ(Header->Cursor(), 0);
    EXPECT_EQ(log.Count("click"), c.Clicked < 0 ? 0 : 1) << c.What;
}

// The zone is three pixels wide around an edge, 99 to 101 for the edge at 100, and covers the full
// height. With AllowSize cleared there is no zone at all, and those three pixels do not click
// either.
INSTANTIATE_TEST_SUITE_P(HeaderMouse, SizingZones,
    ::testing::Values(
        ZoneCase { "left of the zone is the click area", 98, 10, true, -1, 0 },
        ZoneCase { "zone start", 99, 10, true, 0, -1 },
        ZoneCase { "the edge itself, owned by the left section", 100, 10, true, 0, -1 },
        ZoneCase { "zone end", 101, 10, true, 0, -1 },
        ZoneCase { "right of the zone is the next click area", 102, 10, true, -1, 1 },
        ZoneCase { "any height: bottom line", 100, 0, true, 0, -1 },
        ZoneCase { "any height: top line", 100, 21, true, 0, -1 },
        ZoneCase { "second section's edge", 200, 10, true, 1, -1 },
        ZoneCase { "AllowSize cleared: no zone and no click", 100, 10, false, -1, -1 },
        ZoneCase { "AllowSize cleared, zone start", 99, 10, false, -1, -1 },
        ZoneCase { "AllowSize cleared, zone end", 101, 10, false, -1, -1 }),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST_F(HeaderFixture, DragReportsTrackAndResizeWithClamping)
{
    struct Case {
        const char* What;
        int MinWidth, MaxWidth;
        int MoveTo;
        std::vector<EventLog::Entry> Expected; // Section filled in below
        int FinalWidth;
    };
    // Trace of the second case: MinWidth 20, pointer moved to -50. Track 0 reports the old width
    // 100 and track 1 the pointer stopped at the section's Left, 0. Track 2 reports the width
    // clamped by MinWidth, 20, which is also the final width. Moves are held only between Left and
    // the control's width of 500; MinWidth and MaxWidth apply at the release. Section 0 starts at
    // x 0, so position and width read alike.
    const std::vector<Case> cases = {
        { "drag from 100 to 160", 0, 10000, 160, { { "track", nullptr, 100, 0 }, { "track", nullptr, 160, 1 }, { "track", nullptr, 160, 2 }, { "resize", nullptr, 0, 0 } }, 160 },
        { "past the left edge stops at Left and lands on MinWidth", 20, 10000, -50, { { "track", nullptr, 100, 0 }, { "track", nullptr, 0, 1 }, { "track", nullptr, 20, 2 }, { "resize", nullptr, 0, 0 } }, 20 },
        { "past the control's right edge stops at its Width", 0, 10000, 900, { { "track", nullptr, 100, 0 }, { "track", nullptr, 500, 1 }, { "track", nullptr, 500, 2 }, { "resize", nullptr, 0, 0 } }, 500 },
        { "MaxWidth limits only the end", 0, 120, 160, { { "track", nullptr, 100, 0 }, { "track", nullptr, 160, 1 }, { "track", nullptr, 120, 2 }, { "resize", nullptr, 0, 0 } }, 120 },
    };
    for (const Case& c : cases) {
        // Each case builds a fresh header with three sections.
        SetUp();
        Build(500, 22, { 100, 100, 100 });
        Section(0)->SetMaxWidth(c.MaxWidth);
        Section(0)->SetMinWidth(c.MinWidth);
        EventLog log;
        log.Attach(*Header);
        Press(100, 10);
        Move(c.MoveTo, 10);
        EXPECT_EQ(Header->TrackState(), 1) << c.What;
        EXPECT_EQ(Section(0)->Width(), 100) << c.What << ": the width waits for the release";
        Release(c.MoveTo, 10);
        std::vector<EventLog::Entry> expected = c.Expected;
        for (auto& e : expected)
            e.Section = Section(0);
        EXPECT_EQ(log.Entries, expected) << c.What;
        EXPECT_EQ(Section(0)->Width(), c.FinalWidth) << c.What;
        EXPECT_EQ(Header->TrackState(), 2);
        EXPECT_EQ(Header->TrackSection(), nullptr);
        EXPECT_FALSE(Header->MouseCapture());
    }
}

// Without a move no track 1 is sent, but the release still reports track 2 with the width,
// followed by a resize.
TEST_F(HeaderFixture, PressAndReleaseWithoutMovingStillResizes)
{
    Build(500, 22, { 100, 100 });
    EventLog log;
    log.Attach(*Header);
    Press(100, 10);
    Release(100, 10);
    EXPECT_EQ(log.Entries, (std::vector<EventLog::Entry> { { "track", Section(0), 100, 0 }, { "track", Section(0), 100, 2 }, { "resize", Section(0), 0, 0 } }));
}

TEST_F(HeaderFixture, TheTrackingLineIsInvertedAndErased)
{
    Build(500, 22, { 100, 100, 100 });
    TTestImage before = RenderControl(*Header);
    Press(100, 10);
    TTestImage during = GrabControl(*Header);
    // The tracking line inverts the 24 colour bits of every pixel in column 100; the neighbouring
    // column 99 keeps its colour.
    for (int y : { 0, 10, 21 })
        EXPECT_EQ(during.Pixel(100, y), ~before.Pixel(100, y) & 0xFFFFFFu) << y;
    EXPECT_EQ(during.Pixel(99, 10), before.Pixel(99, 10));
    // Moving inverts column 100 again, which restores it, and inverts column 150.
    Move(150, 10);
    TTestImage moved = GrabControl(*Header);
    EXPECT_EQ(moved.Pixel(100, 10), before.Pixel(100, 10)) << "the old line is erased";
    EXPECT_EQ(moved.Pixel(150, 10), ~before.Pixel(150, 10) & 0xFFFFFFu);
    Release(150, 10);
    // The release leaves the repaint to the event run. Afterwards section 0 is 150 wide: its Dark
    // right line is at 149, the next section's Light left line at 150, and the face colour where
    // the old edge was.
    TestProcessEvents();
    TTestImage after = GrabControl(*Header);
    EXPECT_EQ(after.Pixel(149, 10), Dark) << "the whole header is repainted with the new width";
    EXPECT_EQ(after.Pixel(150, 10), Light);
    EXPECT_EQ(after.Pixel(100, 10), Face);
}

TEST_F(HeaderFixture, ClickPressedLookFollowsThePointer)
{
    Build(500, 22, { 100, 100, 100 });
    // The pictures are taken from the header's surface before the event loop runs
    // again: a repaint left for later would not show in them.
    EventLog log;
    log.Attach(*Header);
    // ClickSection holds the section pressed at the start for the whole press, while
    // PressedSection follows the pointer and is null whenever the pointer is off that section.
    // Column 100 is section 1's left line: Dark when sunken, Light when raised.
    Press(150, 10);
    EXPECT_EQ(Header->ClickSection(), Section(1));
    EXPECT_EQ(Header->PressedSection(), Section(1));
    EXPECT_TRUE(Header->MouseCapture());
    EXPECT_EQ(PeekControl(*Header).Pixel(100, 10), Dark) << "drawn sunken at once";

    Move(50, 10); // onto another section: the first is raised, the other never pressed
    EXPECT_EQ(Header->PressedSection(), nullptr);
    EXPECT_EQ(Header->ClickSection(), Section(1));
    EXPECT_EQ(PeekControl(*Header).Pixel(100, 10), Light);
    Move(250, 10);
    EXPECT_EQ(Header->PressedSection(), nullptr);
    Move(150, 10);
    EXPECT_EQ(Header->PressedSection(), Section(1));
    EXPECT_EQ(PeekControl(*Header).Pixel(100, 10), Dark);
    Release(150, 10);
    // A release over the pressed section clicks it once and clears both sections and the capture.
    EXPECT_EQ(log.Entries, (std::vector<EventLog::Entry> { { "click", Section(1), 0, 0 } }));
    EXPECT_EQ(Header->PressedSection(), nullptr);
    EXPECT_EQ(Header->ClickSection(), nullptr);
    EXPECT_FALSE(Header->MouseCapture());
    EXPECT_EQ(PeekControl(*Header).Pixel(100, 10), Light);
}

TEST_F(HeaderFixture, ReleaseAwayFromTheSectionClicksNothing)
{
    Build(500, 22, { 100, 100, 100 });
    EventLog log;
    log.Attach(*Header);
    // Releases on another section, on the bottom row, on the top row, outside the control and on
    // the sizing zone at the edge; none of them clicks.
    const std::vector<std::pair<int, int>> releases = { { 250, 10 }, { 150, 0 }, { 150, 21 }, { 600, 10 }, { 100, 10 } };
    for (auto [x, y] : releases) {
        Press(150, 10);
        Release(x, y);
        EXPECT_EQ(Header->PressedSection(), nullptr);
        EXPECT_EQ(Header->ClickSection(), nullptr);
    }
    EXPECT_TRUE(log.Entries.empty());
    EXPECT_EQ(GrabControl(*Header).Pixel(100, 10), Light);
}

TEST_F(HeaderFixture, AnotherSectionIsNeverDrawnPressed)
{
    Build(500, 22, { 100, 100, 100 });
    Section(2)->SetStyle(1);
    bool otherPressed = false;
    // Owner-drawn section 2 is repainted as the pointer moves over it, and its pressed flag must
    // stay false while section 1 holds the press.
    Header->OnDrawSection = [&](TObject*, TCustomHeaderSection*, const TRect&, bool pressed) { otherPressed |= pressed; };
    Press(150, 10);
    for (int x : { 250, 150, 250, 260 })
        Move(x, 10);
    Release(250, 10);
    EXPECT_FALSE(otherPressed);
}

TEST_F(HeaderFixture, DoubleClickReportsTheClickTwice)
{
    Build(500, 22, { 100, 100 });
    EventLog log;
    log.Attach(*Header);
    // One double click gives two click events and leaves no section pressed.
    TestMouseDoubleClick(*Header, mbLeft, 0, 150, 10);
    EXPECT_EQ(log.Entries, (std::vector<EventLog::Entry> { { "click", Section(1), 0, 0 }, { "click", Section(1), 0, 0 } }));
    EXPECT_EQ(Header->PressedSection(), nullptr);
    EXPECT_EQ(Header->ClickSection(), nullptr);
}

TEST_F(HeaderFixture, NotClickableSectionsAndEdgeRowsNeverClick)
{
    Build(500, 22, { 100, 100 });
    Section(0)->SetAllowClick(false);
    EventLog log;
    log.Attach(*Header);
    // A section with AllowClick false does not press. Neither do rows y 0, 1 and 21 of a clickable
    // section, double clicks included.
    Press(50, 10);
    EXPECT_EQ(Header->PressedSection(), nullptr);
    Release(50, 10);
    TestMouseDoubleClick(*Header, mbLeft, 0, 50, 10);
    for (int y : { 0, 1, 21 }) {
        Press(150, y);
        EXPECT_EQ(Header->PressedSection(), nullptr) << y;
        Release(150, y);
        TestMouseDoubleClick(*Header, mbLeft, 0, 150, y);
    }
    EXPECT_TRUE(log.Entries.empty());
}

TEST_F(HeaderFixture, TheSecondButtonNeitherDragsNorClicks)
{
    Build(500, 22, { 100, 100 });
    EventLog log;
    log.Attach(*Header);
    for (int x : { 100, 150 }) {
        // The right button, at an edge or inside a section, starts no drag and presses nothing.
        Press(x, 10, mbRight);
        EXPECT_EQ(Header->TrackState(), 2);
        EXPECT_EQ(Header->PressedSection(), nullptr);
        Release(x, 10, mbRight);
    }
    TestMouseDoubleClick(*Header, mbRight, 0, 150, 10);
    EXPECT_TRUE(log.Entries.empty());
}

TEST_F(HeaderFixture, AtDesignTimeEdgesDragButSectionsDoNotPress)
{
    Build(500, 22, { 100, 100 });
    // At design time a press inside a section does nothing, but dragging an edge still resizes and
    // a double click still clicks.
    Header->SetDesigning(true);
    EventLog log;
    log.Attach(*Header);
    Press(150, 10);
    EXPECT_EQ(Header->PressedSection(), nullptr);
    EXPECT_EQ(Header->ClickSection(), nullptr);
    Release(150, 10);
    EXPECT_EQ(log.Count("click"), 0);

    Press(100, 10);
    Move(130, 10);
    Release(130, 10);
    EXPECT_EQ(Section(0)->Width(), 130);
    EXPECT_EQ(log.Count("resize"), 1);

    TestMouseDoubleClick(*Header, mbLeft, 0, 180, 10);
    EXPECT_EQ(log.Count("click"), 1) << "the double click acts at design time too";
}

TEST_F(HeaderFixture, HoveringAZoneShowsTheSizingPointer)
{
    Build(500, 22, { 100, 100 });
    Screen().SetPointer(crDefault);
    // A move with no button held. Over the zone at 100, ForcedCursor and the screen pointer become
    // -14 while Cursor stays 0; off the zone, both go back to 0.
    button = mbRight; // no button held
    Move(100, 10);
    EXPECT_EQ(Header->ForcedCursor(), -14);
    EXPECT_EQ(Screen().Pointer(), -14);
    EXPECT_EQ(Header->Cursor(), 0) << "the control's own cursor stays";
    Move(50, 10);
    EXPECT_EQ(Header->ForcedCursor(), 0);
    EXPECT_EQ(Screen().Pointer(), 0);
    // Further moves off any zone must not set the pointer again.
    int changes = Screen().PointerChanges();
    Move(60, 10);
    Move(70, 10);
    EXPECT_EQ(Screen().PointerChanges(), changes) << "the default pointer is restored once";
}

TEST_F(HeaderFixture, SectionClickResizeAndTrackFireTheirEvents)
{
    Build(500, 22, { 100 });
    EventLog log;
    log.Attach(*Header);
    // Called directly, the event methods fire each handler once with the given arguments. A header
    // with no handlers accepts the same calls, null sections included.
    Header->SectionClick(Section(0));
    Header->SectionResize(Section(0));
    Header->SectionTrack(Section(0), 42, 1);
    EXPECT_EQ(log.Entries, (std::vector<EventLog::Entry> { { "click", Section(0), 0, 0 }, { "resize", Section(0), 0, 0 }, { "track", Section(0), 42, 1 } }));
    std::unique_ptr<TCustomHeaderControl> quiet(Create<TCustomHeaderControl>(nullptr));
    quiet->SectionClick(nullptr);
    quiet->SectionResize(nullptr);
    quiet->SectionTrack(nullptr, 0, 0);
}

TEST_F(HeaderFixture, ClearingTheSectionsDuringADragEndsIt)
{
    Build(500, 22, { 100, 100 });
    // The handler clears the sections as the drag starts. The press must then end the drag at
    // once, and the later move and release must find nothing to track.
    Header->OnSectionTrack = [this](TObject*, TCustomHeaderSection*, int, int state) {
        if (state == 0)
            Header->Sections()->Clear();
    };
    Press(100, 10);
    EXPECT_EQ(Header->TrackSection(), nullptr);
    EXPECT_EQ(Header->TrackState(), 2);
    Move(150, 10);
    Release(150, 10);
    EXPECT_EQ(Header->Sections()->Count(), 0);
}

// A handler that takes the header or its sections away while the release of a drag is
// still being handled: the rest of the release must leave them alone. Under the address
// sanitizer a use after free fails the test.
TEST_F(HeaderFixture, HandlersMayTakeTheHeaderOrItsSectionsAwayAtTheEndOfADrag)
{
    enum class Takes { Header, Sections };
    struct Case {
        const char* What;
        std::string At; // the event whose handler takes it away
        Takes Away;
        std::vector<std::string> Expected;
    };
    // Expected order: track 0 at the press and track 1 at the move. The release then runs the
    // general OnMouseUp before track 2 and resize. Once the header is freed or its sections are
    // cleared, no later event of that release is reported.
    const std::vector<Case> cases = {
        { "track handler frees the header", "track 2", Takes::Header, { "track 0", "track 1", "up", "track 2" } },
        { "track handler clears the sections", "track 2", Takes::Sections, { "track 0", "track 1", "up", "track 2" } },
        { "resize handler frees the header", "resize", Takes::Header, { "track 0", "track 1", "up", "track 2", "resize" } },
        { "resize handler clears the sections", "resize", Takes::Sections, { "track 0", "track 1", "up", "track 2", "resize" } },
        { "general release handler frees the header", "up", Takes::Header, { "track 0", "track 1", "up" } },
        { "general release handler clears the sections", "up", Takes::Sections, { "track 0", "track 1", "up" } },
    };
    for (const Case& c : cases) {
        // A fresh header for each case, since an earlier case may have freed the previous one.
        SetUp();
        Build(500, 22, { 100, 100 });
        std::vector<std::string> seen;
        auto saw = [&](const std::string& what) {
            seen.push_back(what);
            if (what != c.At)
                return;
            if (c.Away == Takes::Header)
                Header.reset();
            else
                Header->Sections()->Clear();
        };
        Header->OnSectionTrack = [&](TObject*, TCustomHeaderSection*, int, int state) { saw("track " + std::to_string(state)); };
        Header->OnSectionResize = [&](TObject*, TCustomHeaderSection*) { saw("resize"); };
        Header->OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int, int) { saw("up"); };
        TControl& target = *Header;
        Press(100, 10);
        Move(140, 10);
        TestMouseRelease(target, mbLeft, 0, 140, 10);
        EXPECT_EQ(seen, c.Expected) << c.What;
        // After a clear, the header is left idle: state 2, no track section, no capture. After a
        // free, the handler has reset the fixture's pointer to null.
        if (c.Away == Takes::Sections) {
            EXPECT_EQ(Header->TrackState(), 2) << c.What;
            EXPECT_EQ(Header->TrackSection(), nullptr) << c.What;
            EXPECT_FALSE(Header->MouseCapture()) << c.What;
        } else {
            EXPECT_EQ(Header, nullptr) << c.What;
        }
    }
}

// The last section is drawn out to the right edge, so pressing it must sink all of it,
// the part beyond its Width included, and releasing it must raise all of it.
TEST_F(HeaderFixture, AStretchedLastSectionIsPressedAndRaisedAsAWhole)
{
    Build(500, 22, { 100, 100 });
    RenderControl(*Header);
    const std::vector<BevelProbe> probes = {
        { "top line within the Width", 150, 21, Light, Dark },
        { "top line in the stretched part", 400, 21, Light, Dark },
        { "bottom line in the stretched part", 400, 0, Dark, Light },
        { "right line at the control's edge", 499, 10, Dark, Light },
    };
    Press(150, 10);
    ExpectBevelLook(GrabControl(*Header), probes, true, "pressed");
    Release(150, 10);
    ExpectBevelLook(GrabControl(*Header), probes, false, "released");
}
