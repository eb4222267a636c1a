/*
 * Checks THeaderControl's defaults, the width limits of its sections, where sections lie and which
 * one a point hits, how a press turns into a drag that resizes or into a click, and what happens
 * when sections or the header go away mid-gesture. HeaderLog turns the track, resize and click
 * events into strings, so a test can compare the whole sequence in order. The fixture builds a
 * 300x50 header with two 60-wide sections. The "rnHeaders" test reads a section block, writes it
 * back byte for byte, and reads cut copies of it.
 */
#include "HeaderOwnerDraw.h"
#include "platform/core/FormReader.h"
#include "platform/core/SysUtils.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/ComCtrls.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Each handler appends a line such as "track <index> <width> <state>", "resize <index>" or "click
// <index>"; the state is 0 when a drag starts, 1 while it moves and 2 when it ends, as the drag
// test shows.
struct HeaderLog {
    std::vector<std::string> Entries;
    void Attach(THeaderControl& header)
    {
        header.OnSectionTrack = [this](TObject*, THeaderSection* s, std::int32_t w, std::int32_t state) {
            Entries.push_back("track " + std::to_string(s->Index()) + " " + std::to_string(w) + " " + std::to_string(state));
        };
        header.OnSectionResize = [this](TObject*, THeaderSection* s) { Entries.push_back("resize " + std::to_string(s->Index())); };
        header.OnSectionClick = [this](TObject*, THeaderSection* s) { Entries.push_back("click " + std::to_string(s->Index())); };
    }
};

// A header that logs the sections it draws itself, and its end, into a log that outlives
// it; an entry after "destroyed" is a call on a dead header.
class HeaderControlFixture : public ::testing::Test {
protected:
    // The sections are added before Attach, so setting their widths logs nothing.
    void SetUp() override
    {
        Header.reset(Create<THeaderControl>(nullptr));
        Header->SetBounds(0, 0, 300, 50);
        for (int w : { 60, 60 })
            Header->Sections()->Add()->SetWidth(w);
        Log.Attach(*Header);
    }
    // Gives the section at index i of the live header; used both for lookups and as the value a
    // test expects.
    THeaderSection* Section(int i) { return Header->Sections()->Items(i); }

    std::unique_ptr<THeaderControl> Header;
    HeaderLog Log;
};

} // namespace

TEST(THeaderControl, DefaultsDifferFromTheProjectsOwnHeader)
{
    std::unique_ptr<THeaderControl> header(Create<THeaderControl>(nullptr));
    EXPECT_EQ(header->Name(), "HeaderControl");
    EXPECT_EQ(header->Spacing(), 1);
    EXPECT_EQ(header->BevelWidth(), 1);
    EXPECT_EQ(header->Height(), 50);
    EXPECT_EQ(header->Align(), alTop);
    EXPECT_EQ(header->Color(), clDlgWindow);
    EXPECT_FALSE(header->HasSections());
    THeaderSection* s = header->Sections()->Add();
    EXPECT_EQ(header->Sections()->Name(), "HeaderSections");
    // A new section starts at width 100, clickable and sizable, with MaxWidth 10000.
    EXPECT_EQ(s->Width(), 100);
    EXPECT_EQ(s->Alignment(), 0);
    EXPECT_TRUE(s->AllowClick());
    EXPECT_TRUE(s->AllowSize());
    EXPECT_EQ(s->MaxWidth(), 10000);
}

TEST(THeaderControl, TheSectionsClassMakesTheCollection)
{
    class TOwnSections : public THeaderSections {
    public:
        using THeaderSections::THeaderSections;
    };
    std::unique_ptr<THeaderControl> header(Create<THeaderControl>(nullptr));
    header->SetSectionsClass(SectionsClassOf<TOwnSections>());
    EXPECT_NE(dynamic_cast<TOwnSections*>(header->Sections()), nullptr);
    EXPECT_EQ(header->Sections()->HeaderControl(), header.get());
}

TEST(THeaderControl, WidthAndLimitsClampInOrder)
{
    std::unique_ptr<THeaderControl> header(Create<THeaderControl>(nullptr));
    THeaderSection* s = header->Sections()->Add();
    s->SetMinWidth(10);
    s->SetWidth(5);
    // Width is clamped to [MinWidth, MaxWidth]: 5 becomes 10 and 20000 becomes 10000.
    EXPECT_EQ(s->Width(), 10);
    s->SetWidth(20000);
    EXPECT_EQ(s->Width(), 10000);
    s->SetMaxWidth(50);
    EXPECT_EQ(s->Width(), 50);
    // A MinWidth above MaxWidth (80 > 50) is capped at MaxWidth, so MinWidth reads 50 and Width
    // stays 50.
    s->SetMinWidth(80);
    EXPECT_EQ(s->MinWidth(), 50);
    EXPECT_EQ(s->Width(), 50);
}

TEST_F(HeaderControlFixture, SectionsCoverWidthPlusOneColumnsWithTheSpacingBetween)
{
    EXPECT_EQ(Section(0)->Left(), 0);
    EXPECT_EQ(Section(0)->Right(), 60);
    // Section 0 spans columns 0..60, which is width 60 plus one. The next section starts after one
    // further column and the spacing: 60 + 1 + 1 = 62, and it ends at 62 + 60 = 122.
    EXPECT_EQ(Section(1)->Left(), 62);
    EXPECT_EQ(Section(1)->Right(), 122);
    Header->SetSpacing(4);
    // With spacing 4, section 1 starts at 60 + 1 + 4 = 65.
    EXPECT_EQ(Section(1)->Left(), 65);
    Header->SetSpacing(-3);
    EXPECT_EQ(Header->Spacing(), 0);
    // A negative spacing is clamped to 0, so section 1 starts right after section 0's last column,
    // at 61.
    EXPECT_EQ(Section(1)->Left(), 61);
}

TEST_F(HeaderControlFixture, GetSectionAtLeavesTheEdgesAndRowsOut)
{
    // Section 0 lies over 0..60, but only x 2..58 hits it; section 1 starts at 62 and its first
    // hit is x 64. Rows 2..48 of the 50-high header hit, while rows 1 and 49 miss.
    struct Case {
        int X, Y, Section;
    } cases[] = { { 1, 25, -1 }, { 2, 25, 0 }, { 58, 25, 0 }, { 59, 25, -1 }, { 61, 25, -1 }, { 63, 25, -1 },
        { 64, 25, 1 }, { 30, 1, -1 }, { 30, 2, 0 }, { 30, 48, 0 }, { 30, 49, -1 }, { 200, 25, -1 } };
    // Each case compares against nullptr for -1, or against the fixture's section of that index.
    for (const Case& c : cases)
        EXPECT_EQ(Header->GetSectionAt(c.X, c.Y), c.Section < 0 ? nullptr : Section(c.Section)) << c.X << "," << c.Y;
}

TEST_F(HeaderControlFixture, PressesNearARightEdgeDragAndElsewhereClick)
{
    // Presses at 59, 60 and 61 all lie near section 0's right edge, so each one starts a track
    // (state 0). A release without a move ends it with state 2.
    for (int x : { 59, 60, 61 }) {
        Log.Entries.clear();
        TestMousePress(*Header, mbLeft, 0, x, 25);
        EXPECT_EQ(Header->TrackState(), 0) << x;
        TestMouseRelease(*Header, mbLeft, 0, x, 25);
        EXPECT_EQ(Header->TrackState(), 2);
    }
    // The width is set back to 60 so that the drag below starts at a known right edge.
    Section(0)->SetWidth(60);
    Log.Entries.clear();
    TestMousePress(*Header, mbLeft, 0, 60, 25);
    TestMouseMove(*Header, ssLeft, 90, 25);
    TestMouseRelease(*Header, mbLeft, 0, 90, 25);
    EXPECT_EQ(Section(0)->Width(), 90);
    // A drag from 60 to 90 logs the start, the move and the end with the new width, then a resize,
    // and leaves the width at 90.
    EXPECT_EQ(Log.Entries, (std::vector<std::string> { "track 0 60 0", "track 0 90 1", "track 0 90 2", "resize 0" }));

    Log.Entries.clear();
    // At x 120 the press falls inside section 1, so it presses that section. Moving off the header
    // drops the pressed section, and moving back restores it; the release over it gives one click.
    TestMousePress(*Header, mbLeft, 0, 120, 25);
    EXPECT_EQ(Header->PressedSection(), Section(1));
    TestMouseMove(*Header, ssLeft, 250, 25);
    EXPECT_EQ(Header->PressedSection(), nullptr);
    TestMouseMove(*Header, ssLeft, 120, 25);
    EXPECT_EQ(Header->PressedSection(), Section(1));
    TestMouseRelease(*Header, mbLeft, 0, 120, 25);
    EXPECT_EQ(Log.Entries, (std::vector<std::string> { "click 1" }));
}

TEST_F(HeaderControlFixture, ADoubleClickFlashesAndClicks)
{
    int dbl = 0;
    Header->OnDblClick = [&](TObject*) { ++dbl; };
    // A double click fires OnDblClick once and logs two clicks on section 0; afterwards no section
    // stays pressed.
    TestMouseDoubleClick(*Header, mbLeft, 0, 30, 25);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(Log.Entries, (std::vector<std::string> { "click 0", "click 0" }));
    EXPECT_EQ(Header->PressedSection(), nullptr);
}

TEST_F(HeaderControlFixture, ASectionRemovedDuringADragOrClickIsLetGo)
{
    // Pressing at x 60 starts a track on section 0. Deleting that section sets TrackSection to
    // nullptr and the state to 2, and the later move and release log nothing more.
    TestMousePress(*Header, mbLeft, 0, 60, 25);
    ASSERT_EQ(Header->TrackSection(), Section(0));
    delete Section(0);
    EXPECT_EQ(Header->TrackSection(), nullptr);
    EXPECT_EQ(Header->TrackState(), 2);
    TestMouseMove(*Header, ssLeft, 90, 25);
    TestMouseRelease(*Header, mbLeft, 0, 90, 25);
    EXPECT_TRUE(Log.Entries == std::vector<std::string> { "track 0 60 0" });

    TestMousePress(*Header, mbLeft, 0, 30, 25);
    ASSERT_EQ(Header->PressedSection(), Section(0));
    // Clearing all sections during a click drops both the pressed and the click section, so the
    // release that follows has nothing to click.
    Header->Sections()->Clear();
    EXPECT_EQ(Header->PressedSection(), nullptr);
    EXPECT_EQ(Header->ClickSection(), nullptr);
    TestMouseRelease(*Header, mbLeft, 0, 30, 25);
}

TEST(THeaderControl, TheHeadersBlockAddsSectionsAndWritesTheSameBytes)
{
    // "Item" (not clickable, width 100) and "Path" (width 281).
    const std::vector<std::uint8_t> block = {
        0x02, 0x00, 0x00, 0x00,
        0x04, 'I', 't', 'e', 'm', 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x10, 0x27, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,
        0x04, 'P', 'a', 't', 'h', 0x00, 0x00, 0x00, 0x00, 0x19, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x10, 0x27, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0x00,
    };
    // The block holds two section records. A header with the name "H" is needed, because the
    // writer files blocks under the component's name.
    std::unique_ptr<THeaderControl> header(Create<THeaderControl>(nullptr));
    header->SetName("H");
    header->ReadPropertyResource("rnHeaders", block.data(), block.size());
    ASSERT_EQ(header->Sections()->Count(), 2);
    EXPECT_EQ(header->Sections()->Items(0)->Text(), "Item");
    EXPECT_FALSE(header->Sections()->Items(0)->AllowClick());
    EXPECT_EQ(header->Sections()->Items(1)->Width(), 281);
    TResourceWriter writer;
    writer.BeginComponent(header.get());
    // Writing back must give the same bytes as the block that was read.
    ASSERT_TRUE(header->WritePropertyResources(writer));
    const std::string* written = writer.Find("H", "rnHeaders");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(written->begin(), written->end()), block);
    // Read again, the stored sections come after those there.
    header->ReadPropertyResource("rnHeaders", block.data(), block.size());
    // Reading "rnHeaders" again appends the stored sections to those already there: 2 + 2 = 4.
    EXPECT_EQ(header->Sections()->Count(), 4);
    // Every cut keeps the complete records only.
    for (std::size_t cut = 0; cut < block.size(); ++cut) {
        // A cut below 31 bytes yields no section, one of 31..57 yields one, and the full 58 yield
        // two; a partial record is never added.
        std::unique_ptr<THeaderControl> h(Create<THeaderControl>(nullptr));
        std::vector<std::uint8_t> part(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(cut));
        h->ReadPropertyResource("rnHeaders", part.data(), part.size());
        EXPECT_EQ(h->Sections()->Count(), cut >= 58 ? 2 : cut >= 31 ? 1 : 0) << cut;
    }
}

TEST(THeaderControl, AnOwnerDrawHandlerMayDeleteItsSectionOrTheHeader)
{
    ExpectAnOwnerDrawHandlerMayDeleteItsSectionOrTheHeader<THeaderControl>(62);
}

TEST(THeaderControl, AHeaderDestroyedByTheTrackHandlerAtTheDragsEndIsNotTouchedAgain)
{
    // A raw pointer is used because the track handler deletes the header; a unique_ptr would then
    // delete it a second time.
    THeaderControl* header = Create<THeaderControl>(nullptr);
    header->SetBounds(0, 0, 300, 50);
    header->Sections()->Add()->SetWidth(60);
    int resizes = 0;
    header->OnSectionResize = [&](TObject*, THeaderSection*) { ++resizes; };
    header->OnSectionTrack = [&](TObject*, THeaderSection*, std::int32_t, std::int32_t state) {
        // State 2 is the drag's end. Deleting the header there must keep the header from going on
        // to fire OnSectionResize, so resizes stays 0.
        if (state == 2)
            delete header;
    };
    TestMousePress(*header, mbLeft, 0, 60, 25);
    TestMouseMove(*header, ssLeft, 80, 25);
    TestMouseRelease(*header, mbLeft, 0, 80, 25);
    // Queued events are run here, so any later use of the deleted header would happen within the
    // test.
    TestProcessEvents();
    EXPECT_EQ(resizes, 0);
}
