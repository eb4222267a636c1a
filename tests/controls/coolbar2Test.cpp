/*
 * Tests TCoolBar2, a header bar whose TCoolSections2 collection holds sections with an image, a
 * hot image, a disabled image, a disabled flag and a hint. The tests cover the sections' defaults,
 * change notices and copying, and the bar's defaults and what it owns. They also cover painting,
 * hot tracking, the mouse, and the "rnCoolHeaders" resource block: a 4-byte count followed by
 * 13-byte records. CoolBlock and ReadBlock build and feed such blocks, and TLoggingCoolBar logs
 * draws, invalidations and its destruction, so tests whose handlers delete a section or the bar
 * can show nothing touches it afterwards. Pictures count y upward from the bottom row.
 */
#include "ControlTestSupport.h"
#include "TestSupport.h"
#include "controls/coolbar2.h"
#include "platform/core/Components.h"
#include "platform/core/FormReader.h"
#include "platform/core/SysUtils.h"
#include "platform/testing/TestHooks.h"
#include "platform/widgets/Controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Face and Ink become the fixture bar's colour and pen colour. The others are image, hot-caption
// and disabled-caption colours, all distinct so FindInk can tell which one drew a pixel.
constexpr TColor Face = 0xC0E0C0;
constexpr TColor Ink = 0x000080;
constexpr TColor Green = 0x00FF00;
constexpr TColor Magenta = 0xFF00FF;
constexpr TColor Yellow = 0xFFFF00;
constexpr TColor HotInk = 0x00A000;
constexpr TColor DisabledGrey = 0x808080;

// Appends the value lowest byte first: 4 gives 04 00 00 00, and -1 gives FF FF FF FF.
void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value)
{
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// One section's record as the block stores it: three 4-byte image indexes and one byte for
// Disabled, 13 bytes in all.
struct CoolRecord {
    std::int32_t Image, HotImage, DisabledImage;
    std::uint8_t Disabled;
};

// The count is written from its own argument, not from the records, so a test can give a count
// that disagrees with them. Three records make 4 + 3 × 13 = 43 bytes.
std::vector<std::uint8_t> CoolBlock(std::uint32_t count, const std::vector<CoolRecord>& records)
{
    std::vector<std::uint8_t> out;
    PutInt32(out, static_cast<std::int32_t>(count));
    for (const CoolRecord& r : records) {
        PutInt32(out, r.Image);
        PutInt32(out, r.HotImage);
        PutInt32(out, r.DisabledImage);
        out.push_back(r.Disabled);
    }
    return out;
}

// Hands the reader a heap copy of exactly the block's bytes, so that reading one byte
// too far is caught by the address sanitizer.
void ReadBlock(TControl& control, const std::vector<std::uint8_t>& block, std::size_t size, const char* name)
{
    // A size of 0 still allocates one byte, so the pointer is not null; the reader is told the
    // size is 0.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(copy.get(), block.data(), size);
    control.ReadPropertyResource(name, copy.get(), size);
}

// Counts the change notices a cool-bar collection receives, without a bar.
class RecordingCoolSections : public TCoolSections2 {
public:
    using TCoolSections2::TCoolSections2;
    // The item of each Update call, in order. The expectations show nullptr where the collection
    // reports without an item, and the section itself for a change of one section.
    std::vector<TCollectionItem*> Notices;

protected:
    // Records the item and does not call the base Update.
    void Update(TCollectionItem* item) override { Notices.push_back(item); }
};

// The colours of a 3 x 3 tile, each pixel its own, so that a shift by one in either
// direction, or an offset, shows.
TColor TileColour(int x, int y)
{
    // Adding 3 before the second % keeps the residue in 0..2 for negative coordinates, which the
    // pressed test needs at x - 1 = -1: (-1 % 3 + 3) % 3 = 2. Example: (1, 2) gives 0x402010 +
    // 0x300000 + 0x006000 + 0x000040 = 0x708050.
    int sx = ((x % 3) + 3) % 3;
    int sy = ((y % 3) + 3) % 3;
    return static_cast<TColor>(0x402010 + 0x300000 * sx + 0x003000 * sy + 0x000020 * sx * sy);
}

std::unique_ptr<TBitmap> PatternTile()
{
    // Each pixel gets TileColour of its own coordinates, so tiling the bitmap from the origin
    // reproduces TileColour(x, y) everywhere.
    auto tile = std::make_unique<TBitmap>(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            tile->SetPixels(x, y, TileColour(x, y));
    return tile;
}

// A bar that writes what it draws and repaints, and its end, into a log that outlives
// it; a call after "destroyed" is a call on a dead bar.
class TLoggingCoolBar : public TCoolBar2 {
public:
    using TCoolBar2::TCoolBar2;
    ~TLoggingCoolBar() override
    {
        // Checked because a bar whose test never sets Log records nothing.
        if (Log)
            Log->push_back("destroyed");
    }
    void InvalidateSection(THeaderSection* section) override
    {
        if (Log)
            Log->push_back("invalidate");
        TCoolBar2::InvalidateSection(section);
    }
    // The log must outlive the bar, since the destructor writes to it; it stays null until a test
    // wants the record.
    std::vector<std::string>* Log = nullptr;

protected:
    void DrawCoolSection(TCoolSection2* section, const TRect& rect, bool pressed, bool hot, bool enabled) override
    {
        if (Log)
            Log->push_back("draw");
        TCoolBar2::DrawCoolSection(section, rect, pressed, hot, enabled);
    }
};

// An image list that keeps the removal notices it is given.
class TRecordingImageList : public TImageList {
public:
    using TImageList::TImageList;
    std::vector<TComponent*> Removed;
    // Calls the base first, so the list handles the removal before the component is recorded.
    void Notification(TComponent* component, TOperation operation) override
    {
        TImageList::Notification(component, operation);
        if (operation == opRemove)
            Removed.push_back(component);
    }
};

// A bitmap of one colour, and a mask that is black (opaque) everywhere.
std::unique_ptr<TBitmap> Solid(int w, int h, TColor color)
{
    auto bitmap = std::make_unique<TBitmap>(w, h);
    // The corners are inclusive, so (w - 1, h - 1) reaches the last column and row.
    bitmap->Canvas().FillRect({ 0, 0, w - 1, h - 1 }, color);
    return bitmap;
}

// A top-level bar 50 pixels high with known colours and sections of the given widths.
class CoolBarFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The bar has no owner; the unique_ptr destroys it after the test unless a test releases
        // it.
        Bar.reset(Create<TLoggingCoolBar>(nullptr));
        Bar->SetColor(Face);
        Bar->SetPenColor(Ink);
        Images.reset(Create<TImageList>(nullptr));
    }

    // Sections lie side by side. Each covers its width plus one column, with a one-column gap
    // after it, so widths {60, 60} give columns 0..60, gap 61, and 62..122.
    void Build(int width, const std::vector<int>& widths)
    {
        Bar->SetBounds(0, 0, width, 50);
        for (int w : widths)
            Bar->Sections()->Items(Bar->Sections()->Add()->Index())->SetWidth(w);
    }

    // For tests of what a move does, not of the hot-tracking timer: the real pointer
    // rests away from the bar, so a tick would take the hot look away whenever a slow
    // run lets 50 ms pass between two steps.
    void WithoutTicks() { Bar->HotTrackTimer()->OnTimer = nullptr; }

    // Items raises EListError for an index outside the collection.
    TCoolSection2* Section(int i) { return Bar->Sections()->Items(i); }

    // Image 0: green 16 x 16, 1: magenta, 2: yellow, each with an opaque mask.
    void AddImages()
    {
        // One all-black mask serves all three images, so each is drawn fully opaque, 256 pixels of
        // its colour.
        auto mask = Solid(16, 16, clBlack);
        Images->Add(*Solid(16, 16, Green), mask.get());
        Images->Add(*Solid(16, 16, Magenta), mask.get());
        Images->Add(*Solid(16, 16, Yellow), mask.get());
        // ShowImages is off by default, so images are drawn only once it is set.
        Bar->SetImages(Images.get());
        Bar->SetShowImages(true);
    }

    // Declared before Bar, so Bar is destroyed first and lets go of the list while the list still
    // exists.
    std::unique_ptr<TImageList> Images;
    std::unique_ptr<TLoggingCoolBar> Bar;
};

} // namespace

// ---------------------------------------------------------------------------------
// Sections

TEST(CoolSections, ANewSectionHasTheCoolDefaults)
{
    std::unique_ptr<TCoolBar2> bar(Create<TCoolBar2>(nullptr));
    TCoolSection2* s = bar->Sections()->Items(bar->Sections()->Add()->Index());
    // -1 in each index means no image.
    EXPECT_EQ(s->Image(), -1);
    EXPECT_EQ(s->HotImage(), -1);
    EXPECT_EQ(s->DisabledImage(), -1);
    EXPECT_FALSE(s->Disabled());
    EXPECT_EQ(s->Hint(), "");
    EXPECT_FALSE(s->AllowSize());
    EXPECT_TRUE(s->AllowClick());
    EXPECT_EQ(s->Width(), 60);
    EXPECT_EQ(s->Alignment(), 2);
    EXPECT_EQ(s->MinWidth(), 0);
    EXPECT_EQ(s->MaxWidth(), 10000);
    EXPECT_EQ(s->Style(), 0);
    EXPECT_EQ(bar->Sections()->Name(), "CoolSections");
}

TEST(CoolSections, EachFieldReportsOnlyAChangeOfItsOwnSection)
{
    std::unique_ptr<RecordingCoolSections> sections(Create<RecordingCoolSections>(nullptr));
    auto* s = dynamic_cast<TCoolSection2*>(sections->Add());
    ASSERT_NE(s, nullptr);
    // Joining, the width and the alignment of the new section.
    EXPECT_EQ(sections->Notices, (std::vector<TCollectionItem*> { nullptr, nullptr, s }));
    struct Case {
        const char* What;
        std::function<void()> Write;
        bool Reports;
    } cases[] = {
        { "Image to its own value", [&] { s->SetImage(-1); }, false },
        { "Image changed", [&] { s->SetImage(3); }, true },
        { "HotImage changed", [&] { s->SetHotImage(4); }, true },
        { "HotImage unchanged", [&] { s->SetHotImage(4); }, false },
        { "DisabledImage changed", [&] { s->SetDisabledImage(0); }, true },
        { "Disabled changed", [&] { s->SetDisabled(true); }, true },
        { "Disabled unchanged", [&] { s->SetDisabled(true); }, false },
        { "Hint", [&] { s->SetHint("tip"); }, false },
    };
    // Notices are cleared before each write, so each case sees only what its own write sent.
    // Writing a field's current value sends nothing, and SetHint sends nothing even for a new
    // hint.
    for (const Case& c : cases) {
        sections->Notices.clear();
        c.Write();
        EXPECT_EQ(sections->Notices, c.Reports ? std::vector<TCollectionItem*> { s } : std::vector<TCollectionItem*> {})
            << c.What;
    }
    // Inside an update bracket nothing is forwarded until its end.
    sections->Notices.clear();
    // Between BeginUpdate and EndUpdate the section's change is held back. EndUpdate then sends a
    // single notice with nullptr instead of the section.
    sections->BeginUpdate();
    s->SetImage(7);
    EXPECT_TRUE(sections->Notices.empty());
    sections->EndUpdate();
    EXPECT_EQ(sections->Notices, (std::vector<TCollectionItem*> { nullptr }));
}

TEST(CoolSections, AssignCopiesTheImageFieldsOfCoolSectionsOnly)
{
    std::unique_ptr<TCoolBar2> bar(Create<TCoolBar2>(nullptr));
    TCoolSections2* sections = bar->Sections();
    sections->Add();
    sections->Add();
    TCoolSection2* source = sections->Items(0);
    TCoolSection2* target = sections->Items(1);
    source->SetText("Go");
    source->SetWidth(80);
    source->SetImage(1);
    source->SetHotImage(2);
    source->SetDisabledImage(3);
    source->SetDisabled(true);
    source->SetHint("source hint");
    target->SetHint("kept");
    // Assigning from another cool section copies the header settings and the image fields, but not
    // the hint, which stays "kept".
    target->Assign(source);
    EXPECT_EQ(target->Text(), "Go");
    EXPECT_EQ(target->Width(), 80);
    EXPECT_EQ(target->Image(), 1);
    EXPECT_EQ(target->HotImage(), 2);
    EXPECT_EQ(target->DisabledImage(), 3);
    EXPECT_TRUE(target->Disabled());
    EXPECT_EQ(target->Hint(), "kept");

    // A plain header section brings only the header settings.
    std::unique_ptr<THeaderControl> header(Create<THeaderControl>(nullptr));
    THeaderSection* plain = header->Sections()->Add();
    plain->SetText("Plain");
    plain->SetWidth(33);
    // From a plain header section, the header settings are copied, AllowSize included. The image
    // fields and Disabled keep what the cool source gave them.
    target->Assign(plain);
    EXPECT_EQ(target->Text(), "Plain");
    EXPECT_EQ(target->Width(), 33);
    EXPECT_EQ(target->Image(), 1);
    EXPECT_EQ(target->HotImage(), 2);
    EXPECT_EQ(target->DisabledImage(), 3);
    EXPECT_TRUE(target->Disabled());
    EXPECT_TRUE(target->AllowSize()) << "the plain section's default";

    // What is no header section at all changes nothing.
    target->Assign(sections);
    target->Assign(bar.get());
    EXPECT_EQ(target->Text(), "Plain");
    EXPECT_EQ(target->Width(), 33);
    EXPECT_EQ(target->Image(), 1);
}

TEST(CoolSections, WritingSectionsCopiesEverySectionWithItsImages)
{
    std::unique_ptr<TCoolBar2> source(Create<TCoolBar2>(nullptr));
    std::unique_ptr<TCoolBar2> target(Create<TCoolBar2>(nullptr));
    for (int i = 0; i < 2; ++i)
        source->Sections()->Add();
    source->Sections()->Items(1)->SetImage(5);
    source->Sections()->Items(1)->SetDisabled(true);
    target->Sections()->Add();
    // SetSections replaces the target's one section with copies of the source's two, image fields
    // included; the copies are new objects.
    target->SetSections(source->Sections());
    ASSERT_EQ(target->Sections()->Count(), 2);
    EXPECT_EQ(target->Sections()->Items(1)->Image(), 5);
    EXPECT_TRUE(target->Sections()->Items(1)->Disabled());
    EXPECT_NE(target->Sections()->Items(1), source->Sections()->Items(1));
}

TEST(CoolSections, ItemsOutsideTheRangeRaiseTheListError)
{
    std::unique_ptr<TCoolBar2> bar(Create<TCoolBar2>(nullptr));
    bar->Sections()->Add();
    // Valid indexes run from 0 to Count - 1, so 1 and -1 both fall outside a one-section
    // collection.
    EXPECT_THROW(bar->Sections()->Items(1), EListError);
    EXPECT_THROW(bar->Sections()->Items(-1), EListError);
}

// ---------------------------------------------------------------------------------
// The bar's set-up and fields

TEST(CoolBar, DefaultsOfANewBar)
{
    std::unique_ptr<TCoolBar2> bar(Create<TCoolBar2>(nullptr));
    EXPECT_EQ(bar->Name(), "CoolBar");
    EXPECT_EQ(bar->Align(), alTop);
    EXPECT_EQ(bar->Height(), 50);
    EXPECT_EQ(bar->Spacing(), 1);
    EXPECT_EQ(bar->BevelWidth(), 1);
    EXPECT_EQ(bar->Color(), clDlgWindow);
    EXPECT_TRUE(bar->Flat());
    EXPECT_FALSE(bar->ShowText());
    EXPECT_FALSE(bar->ShowImages());
    EXPECT_EQ(bar->HotColor(), 0x0000FFu);
    EXPECT_EQ(bar->BackgroundOffset(), 0);
    EXPECT_EQ(bar->BackgroundBitmap(), nullptr);
    EXPECT_EQ(bar->Images(), nullptr);
    EXPECT_EQ(bar->HotSection(), nullptr);
    // The hot-tracking timer belongs to the bar as a detail component, ticks every 50 ms, and
    // stays off until something becomes hot.
    ASSERT_NE(bar->HotTrackTimer(), nullptr);
    EXPECT_EQ(bar->HotTrackTimer()->Interval(), 50u);
    EXPECT_FALSE(bar->HotTrackTimer()->Enabled());
    EXPECT_EQ(bar->HotTrackTimer()->Owner(), bar.get());
    EXPECT_TRUE(bar->HotTrackTimer()->ComponentState() & csDetail);
    EXPECT_NE(dynamic_cast<TCoolSections2*>(bar->Sections()), nullptr);
}

TEST(CoolBar, TheImageListDestroyedElsewhereIsLetGo)
{
    std::unique_ptr<TCoolBar2> bar(Create<TCoolBar2>(nullptr));
    bar->SetBounds(0, 0, 200, 50);
    bar->Sections()->Add();
    bar->Sections()->Items(0)->SetImage(0);
    bar->SetShowImages(true);
    auto* images = Create<TImageList>(nullptr);
    images->Add(*Solid(16, 16, Green), nullptr);
    bar->SetImages(images);
    // Deleting the list notifies the bar, which clears Images, so the next paint draws no image.
    delete images;
    EXPECT_EQ(bar->Images(), nullptr);
    TTestImage picture = RenderControl(*bar);
    EXPECT_EQ(FindInk(picture, Green, { 0, 0, 199, 49 }).Count, 0);

    // The other way round: a bar gone first tells the list, which then has nothing left
    // to call when it goes itself.
    std::unique_ptr<TRecordingImageList> kept(Create<TRecordingImageList>(nullptr));
    std::unique_ptr<TCoolBar2> shortLived(Create<TCoolBar2>(nullptr));
    shortLived->SetImages(kept.get());
    TCoolBar2* gone = shortLived.get();
    shortLived.reset();
    // The pointer is compared only as an address, since the bar it named is gone.
    EXPECT_EQ(kept->Removed, std::vector<TComponent*> { gone });
    kept.reset();
}

TEST(CoolBar, TheBackgroundIsTheBarsOwnCopy)
{
    std::unique_ptr<TCoolBar2> bar(Create<TCoolBar2>(nullptr));
    bar->SetBounds(0, 0, 100, 50);
    bar->SetColor(Face);
    // Changing the tile after the call must not reach the bar, which holds its own copy.
    auto tile = PatternTile();
    bar->SetBackgroundBitmap(tile.get());
    ASSERT_NE(bar->BackgroundBitmap(), nullptr);
    EXPECT_NE(bar->BackgroundBitmap(), tile.get());
    tile->Canvas().FillRect({ 0, 0, 2, 2 }, Magenta);
    auto expectPattern = [](const TTestImage& picture, const char* what) {
        // Row 0 is the bar's grey bottom line, so the pattern is checked from row 1.
        for (int y = 1; y < 50; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(picture.Pixel(x, y), TileColour(x, y)) << what << " at " << x << "," << y;
    };
    expectPattern(RenderControl(*bar), "the copy, tiled from the bar's origin");
    // The offset is stored and repaints, but changes nothing drawn.
    bar->Canvas().FillRect({ 0, 0, 99, 49 }, Magenta);
    bar->SetBackgroundOffset(7);
    EXPECT_EQ(bar->BackgroundOffset(), 7);
    expectPattern(GrabControl(*bar), "after the offset's repaint");
    bar->SetBackgroundBitmap(nullptr);
    EXPECT_EQ(bar->BackgroundBitmap(), nullptr);
    // Without a bitmap the background is the bar's colour.
    EXPECT_EQ(RenderControl(*bar).Pixel(50, 20), Face);
}

// ---------------------------------------------------------------------------------
// Painting

TEST_F(CoolBarFixture, ANewBarPaintsTheBottomLineAndTheBackgroundsOnly)
{
    Build(200, { 60, 60 });
    TTestImage picture = RenderControl(*Bar);
    for (int x : { 0, 61, 150, 199 })
        EXPECT_EQ(picture.Pixel(x, 0), 0x808080u) << x;
    for (int x = 0; x < 200; ++x)
        for (int y : { 1, 25, 49 })
            ASSERT_EQ(picture.Pixel(x, y), Face) << x << "," << y;
}

TEST_F(CoolBarFixture, SectionsCoverWidthPlusOneColumnsWithAGapOfOne)
{
    Build(200, { 60, 60 });
    // A tiled background shows where the gaps are (0, 0) and sections are drawn
    // pressed (shifted by one), so their columns differ from the gap's.
    auto tile = std::make_unique<TBitmap>(2, 1);
    // The 2 x 1 tile puts green in even columns and magenta in odd ones across the whole bar.
    tile->SetPixels(0, 0, Green);
    tile->SetPixels(1, 0, Magenta);
    Bar->SetBackgroundBitmap(tile.get());
    TTestImage plain = RenderControl(*Bar);
    // Unpressed, the pattern runs on across sections, gaps and the rest.
    for (int x = 0; x < 200; ++x)
        ASSERT_EQ(plain.Pixel(x, 20), x % 2 == 0 ? Green : Magenta) << x;

    // Hot, flat: the first section's frame covers columns 0..60 and rows 1..49, but
    // the repaint of a hot change stops below the top row, which keeps the pattern.
    WithoutTicks();
    // The pointer over column 30 makes section 0 hot. WithoutTicks keeps a tick from taking the
    // hot look away before the picture is read.
    TestMouseMove(*Bar, 0, 30, 25);
    EXPECT_EQ(Bar->HotSection(), Section(0));
    TTestImage hot = PeekControl(*Bar);
    // Columns 0 and 60 and row 1 carry the black frame. Inside it, the top row 48 and the left
    // column 1 are white, and the right column 59 is grey.
    EXPECT_EQ(hot.Pixel(0, 25), clBlack);
    EXPECT_EQ(hot.Pixel(60, 25), clBlack);
    EXPECT_EQ(hot.Pixel(30, 1), clBlack);
    EXPECT_EQ(hot.Pixel(30, 48), 0xFFFFFFu);
    // Row 49, the frame's top, lies outside the hot change's repaint, so it still shows the tile's
    // green for the even column 30.
    EXPECT_EQ(hot.Pixel(30, 49), Green);
    EXPECT_EQ(RenderControl(*Bar).Pixel(30, 49), clBlack) << "a full repaint draws the top of the frame";
    EXPECT_EQ(hot.Pixel(1, 25), 0xFFFFFFu) << "white left line";
    EXPECT_EQ(hot.Pixel(59, 25), 0x808080u) << "grey right line";
    EXPECT_EQ(hot.Pixel(61, 25), Magenta) << "the gap keeps the pattern";
    EXPECT_EQ(hot.Pixel(62, 25), Green) << "the second section starts at 62";
}

TEST_F(CoolBarFixture, APressedSectionShiftsThePatternRightAndDown)
{
    Build(200, { 60 });
    // The temporary tile is destroyed at the end of this statement; the bar draws from its own
    // copy.
    Bar->SetBackgroundBitmap(PatternTile().get());
    TestMousePress(*Bar, mbLeft, 0, 30, 25);
    EXPECT_EQ(Bar->PressedSection(), Section(0));
    // Grabbed between press and release, while section 0 is drawn pressed.
    TTestImage pressed = GrabControl(*Bar);
    TestMouseRelease(*Bar, mbLeft, 0, 30, 25);
    // Pixel (x, y) of the section shows the tile's (x - 1, y + 1); the gap and the
    // rest stay unshifted. The press repaints the section below its top row only.
    for (int y = 1; y < 49; ++y) {
        // x starts at 0, where TileColour(-1, y + 1) needs the negative residue. Rows 0 and 49 are
        // left out: the bottom line, and the top row the press does not repaint.
        for (int x = 0; x <= 60; ++x)
            ASSERT_EQ(pressed.Pixel(x, y), TileColour(x - 1, y + 1)) << x << "," << y;
        for (int x = 61; x < 200; ++x)
            ASSERT_EQ(pressed.Pixel(x, y), TileColour(x, y)) << x << "," << y;
    }
}

// Alignment 0 puts the image on the left, 1 on the right, and 2 centres it, as the case names
// below use them.
struct PlacementCase {
    const char* What;
    std::int32_t Alignment;
    bool Image;
    bool Caption;
    bool Pressed;
    // The image's lower-left pixel; unused without an image.
    int ImageX, ImageY;
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.What; }

class CoolPlacement : public CoolBarFixture, public ::testing::WithParamInterface<PlacementCase> { };

// Section (0, 1, 60, 49). Caption positions depend on the font, so the image positions
// are checked exactly and the caption's ink against its box.
TEST_P(CoolPlacement, ImageAndCaptionWhereTheLayoutPutsThem)
{
    const PlacementCase& c = GetParam();
    Build(200, { 60 });
    Bar->SetFlat(true);
    TCoolSection2* s = Section(0);
    s->SetAlignment(c.Alignment);
    if (c.Image) {
        AddImages();
        s->SetImage(0);
    }
    if (c.Caption) {
        s->SetText("Ab");
        Bar->SetShowText(true);
    }
    TCanvas& canvas = Bar->Canvas();
    canvas.SetFont(Bar->Font());
    // The caption is measured with the bar's own font on its canvas, the same one the paint uses.
    int tw = c.Caption ? canvas.TextWidth("Ab") : 0;
    int th = c.Caption ? canvas.TextHeight("Ab") : 0;
    TTestImage unpressed = RenderControl(*Bar);
    // Row 45 lies inside section 0, which spans rows 1 to 49.
    if (c.Pressed)
        TestMousePress(*Bar, mbLeft, 0, 30, 45);
    TTestImage picture = c.Pressed ? GrabControl(*Bar) : RenderControl(*Bar);
    if (c.Pressed)
        TestMouseRelease(*Bar, mbLeft, 0, 30, 45);
    if (c.Pressed && c.Caption) {
        // The pressed caption is the released one moved exactly one column right and
        // one row down, pixel for pixel.
        for (int y = 2; y < 49; ++y)
            for (int x = 1; x < 60; ++x)
                ASSERT_EQ(picture.Pixel(x, y) == Ink, unpressed.Pixel(x - 1, y + 1) == Ink) << c.What << " " << x << "," << y;
    }
    if (c.Image) {
        InkBox box = FindInk(picture, Green, { 0, 0, 60, 49 });
        EXPECT_EQ(box.Count, 256) << c.What;
        EXPECT_EQ(box.Left, c.ImageX) << c.What;
        EXPECT_EQ(box.Bottom, c.ImageY) << c.What;
    }
    if (c.Caption) {
        // The caption's box, by the layout's own arithmetic.
        int w = tw + (c.Image && c.Alignment != 2 ? 16 + 3 : 0);
        int h = th + (c.Image && c.Alignment == 2 ? 16 + 3 : 0);
        // With made-up sizes tw = 14 and th = 12 for a centred caption alone: x = (60 - 14) / 2 =
        // 23 and y = max(1 + (48 - 12) / 2, 4) = 19. The lower bounds 3 and 4 are the least x and
        // y a caption starts at.
        int x = c.Alignment == 2 ? (60 - tw) / 2 : (60 - w) / 2 + (c.Alignment == 1 && c.Image ? 16 : 0);
        x = std::max(x, 3);
        int y = std::max(1 + (48 - h) / 2, 4);
        // Pressed, the box moves one column right and, with y counted upward, one row down.
        if (c.Pressed) {
            x += 1;
            y -= 1;
        }
        // Only the ink's bounds are checked against the box, since the glyphs depend on the font.
        InkBox ink = FindInk(picture, Ink, { 0, 1, 60, 49 });
        EXPECT_GT(ink.Count, 0) << c.What;
        EXPECT_GE(ink.Left, x) << c.What;
        EXPECT_LT(ink.Right, x + tw) << c.What;
        EXPECT_GE(ink.Bottom, y) << c.What;
        EXPECT_LT(ink.Top, y + th) << c.What;
    }
}

INSTANTIATE_TEST_SUITE_P(CoolPainting, CoolPlacement,
    ::testing::Values(PlacementCase { "CentredImageAlone", 2, true, false, false, 22, 17 },
        PlacementCase { "CentredImagePressedMovesRightAndDown", 2, true, false, true, 23, 16 },
        PlacementCase { "LeftImageInTheUpperHalfAfterNoCaption", 0, true, false, false, 24, 25 },
        PlacementCase { "RightImageFirst", 1, true, false, false, 19, 25 },
        PlacementCase { "CentredCaptionAlone", 2, false, true, false, 0, 0 },
        PlacementCase { "LeftCaptionPressedMovesRightAndDown", 0, false, true, true, 0, 0 }),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.What); });

TEST_F(CoolBarFixture, CentredImageStandsThreeRowsAboveTheCaption)
{
    Build(200, { 60 });
    AddImages();
    Section(0)->SetImage(0);
    Section(0)->SetText("Ab");
    Bar->SetShowText(true);
    TCanvas& canvas = Bar->Canvas();
    canvas.SetFont(Bar->Font());
    int th = canvas.TextHeight("Ab");
    // With a centred image the block is th + 19 rows high. For example, th = 12 gives y = max(1 +
    // (48 - 31) / 2, 4) = 9, so the image's bottom is expected at 9 + 3 + 12 = 24.
    int y = std::max(1 + (48 - (th + 19)) / 2, 4);
    TTestImage picture = RenderControl(*Bar);
    InkBox box = FindInk(picture, Green, { 0, 0, 60, 49 });
    EXPECT_EQ(box.Left, 22);
    EXPECT_EQ(box.Bottom, y + 3 + th) << "three rows above the caption's top row";
}

TEST_F(CoolBarFixture, DisabledImagesAreDottedOrFallBack)
{
    Build(300, { 60, 60, 60, 60 });
    AddImages();
    // 0: dotted from image 2; 1: DisabledImage 5 beyond the list: image 2 undotted;
    // 2: a disabled image of its own; 3: image without a mask stays undotted.
    auto maskless = Solid(16, 16, Green);
    // Added without a mask, it becomes index 3, the list's last.
    int bare = Images->Add(*maskless, nullptr);
    struct Case {
        std::int32_t Image, DisabledImage;
        TColor Expected;
        bool Dotted;
    } cases[] = { { 2, -1, Yellow, true }, { 2, 5, Yellow, false }, { 2, 1, Magenta, false }, { bare, -1, Green, false } };
    for (int i = 0; i < 4; ++i) {
        Section(i)->SetImage(cases[i].Image);
        Section(i)->SetDisabledImage(cases[i].DisabledImage);
        Section(i)->SetDisabled(true);
    }
    TTestImage picture = RenderControl(*Bar);
    for (int i = 0; i < 4; ++i) {
        int left = i * 62;
        InkBox box = FindInk(picture, cases[i].Expected, { left, 1, left + 60, 49 });
        EXPECT_EQ(box.Count, cases[i].Dotted ? 128 : 256) << i;
        EXPECT_EQ(box.Left, left + 22) << i;
        // The dots count from the image's lower-left corner (left + 22, 17): black there, yellow
        // one column right, black one row above that.
        if (cases[i].Dotted) {
            // Pixels with x + y even (from the image's lower-left corner) are black.
            EXPECT_EQ(picture.Pixel(left + 22, 17), clBlack);
            EXPECT_EQ(picture.Pixel(left + 23, 17), Yellow);
            EXPECT_EQ(picture.Pixel(left + 23, 18), clBlack);
        }
    }
}

TEST_F(CoolBarFixture, HotImageAndDefaultIndexesDrawNoError)
{
    Build(200, { 60, 60 });
    AddImages();
    Section(0)->SetImage(0);
    Section(0)->SetHotImage(1);
    // Section 1 keeps the default -1 indexes over the assigned list.
    TTestImage before = RenderControl(*Bar);
    // Section 1's -1 indexes draw nothing in its columns, and nothing fails.
    EXPECT_EQ(FindInk(before, Green, { 0, 1, 60, 49 }).Count, 256);
    EXPECT_EQ(FindInk(before, Green, { 62, 1, 199, 49 }).Count, 0);
    TestMouseMove(*Bar, 0, 30, 25);
    TTestImage hot = PeekControl(*Bar);
    // While hot, section 0 draws HotImage 1 (magenta) in place of Image 0 (green).
    EXPECT_EQ(FindInk(hot, Magenta, { 0, 1, 60, 49 }).Count, 256);
    EXPECT_EQ(FindInk(hot, Green, { 0, 1, 60, 49 }).Count, 0);
}

TEST_F(CoolBarFixture, ACaptionWiderThanItsSectionStartsAtThreeAndIsCut)
{
    Build(200, { 20, 60 });
    Section(0)->SetText("A very long caption");
    Bar->SetShowText(true);
    TTestImage picture = RenderControl(*Bar);
    InkBox first = FindInk(picture, Ink, { 0, 1, 20, 49 });
    // A caption wider than its section starts no further left than column 3 and draws nothing past
    // column 20, the section's last.
    EXPECT_GE(first.Left, 3);
    EXPECT_EQ(FindInk(picture, Ink, { 21, 0, 199, 49 }).Count, 0) << "cut at the section's edge";
}

TEST_F(CoolBarFixture, OwnerDrawnSectionsGoToTheBarsEvent)
{
    Build(200, { 60, 60 });
    Section(1)->SetStyle(1);
    std::vector<TRect> rects;
    // Only section 1, the one with style 1, goes to OnDrawSection. TRect's fields run Left,
    // Bottom, Right, Top, so its rectangle is {62, 1, 122, 49}.
    Bar->OnDrawSection = [&](TObject* sender, TCoolSection2* s, TRect& r, bool pressed, bool hot, bool enabled) {
        EXPECT_EQ(sender, Bar.get());
        EXPECT_EQ(s, Section(1));
        EXPECT_FALSE(pressed);
        EXPECT_FALSE(hot);
        EXPECT_TRUE(enabled);
        rects.push_back(r);
        // Fills the whole bar, yet magenta lands only in columns 62 to 122, as the expectations
        // below require.
        Bar->Canvas().FillRect({ 0, 0, 199, 49 }, Magenta);
    };
    TTestImage picture = RenderControl(*Bar);
    ASSERT_FALSE(rects.empty());
    for (const TRect& r : rects)
        EXPECT_EQ(r, (TRect { 62, 1, 122, 49 }));
    InkBox box = FindInk(picture, Magenta, { 0, 0, 199, 49 });
    EXPECT_EQ(box.Left, 62) << "clipped to the section";
    EXPECT_EQ(box.Right, 122);
}

// The rectangle is the bar's own: the gap and the sections after an owner-drawn one are
// placed from what its handler leaves in it.
TEST_F(CoolBarFixture, WhatOnDrawSectionChangesInItsRectangleMovesWhatFollows)
{
    Build(200, { 60, 60 });
    Section(0)->SetStyle(1);
    Section(1)->SetStyle(1);
    RenderControl(*Bar);
    std::vector<TRect> rects;
    Bar->OnDrawSection = [&](TObject*, TCoolSection2* s, TRect& r, bool, bool, bool) {
        rects.push_back(r);
        if (s != Section(0))
            return;
        Bar->Canvas().FillRect({ 0, 0, 199, 49 }, Magenta);
        r.Left += 5;
        r.Right = r.Left + 20;
        r.Top -= 4;
    };
    TTestImage picture = RenderControl(*Bar);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (TRect { 0, 1, 60, 49 }));
    // 67 and 127 are the unchanged 62 and 122 moved right by the 5 the handler added to Left. Top
    // 45 is the handler's changed Top carried over.
    EXPECT_EQ(rects[1], (TRect { 67, 1, 127, 45 })) << "placed after the changed rectangle";
    // Column 26 is one past the changed Right 25.
    EXPECT_EQ(picture.Pixel(26, 20), Face) << "the gap after the changed right edge";
    EXPECT_EQ(picture.Pixel(27, 20), Magenta) << "the handler's drawing after it";
}

// A handler that deletes the section it draws leaves its place to the section after it
// in the same paint; one that deletes the bar ends the paint there.
TEST_F(CoolBarFixture, AnOwnerDrawHandlerMayDeleteItsSectionOrTheBar)
{
    Build(200, { 60, 60, 60 });
    AddImages();
    for (int i = 0; i < 3; ++i)
        Section(i)->SetImage(i);
    Section(0)->SetStyle(1);
    // armed stays false for the first paint, so the handler deletes nothing until the second.
    bool armed = false;
    Bar->OnDrawSection = [&](TObject*, TCoolSection2* s, TRect&, bool, bool, bool) {
        if (armed)
            delete s;
    };
    RenderControl(*Bar);
    armed = true;
    TTestImage picture = RenderControl(*Bar);
    armed = false;
    ASSERT_EQ(Bar->Sections()->Count(), 2);
    // With section 0 deleted during the paint, the former section 1 (image 1, magenta) is drawn at
    // 22 in the first place, and the former section 2 (yellow) at 62 + 22 = 84.
    EXPECT_EQ(FindInk(picture, Magenta, { 0, 1, 60, 49 }).Left, 22) << "the second section moved into the first place";
    EXPECT_EQ(FindInk(picture, Yellow, { 62, 1, 122, 49 }).Left, 84);
    EXPECT_EQ(FindInk(picture, Yellow, { 124, 1, 199, 49 }).Count, 0) << "nothing drawn where the last one was";

    std::vector<std::string> log;
    // Pending paints are handled before the log is attached, and the log is cleared again below,
    // so only the render is logged.
    TestProcessEvents();
    // Released from the fixture because the handler deletes the bar, which leaves the fixture
    // nothing to destroy.
    TLoggingCoolBar* bar = Bar.release();
    bar->Log = &log;
    // After the deletion above, index 0 is the former section 1, which still had style 0.
    bar->Sections()->Items(0)->SetStyle(1);
    TestProcessEvents();
    log.clear();
    bar->OnDrawSection = [&log, bar](TObject*, TCoolSection2*, TRect&, bool, bool, bool) {
        log.push_back("handler");
        delete bar;
    };
    RenderControl(*bar);
    TestProcessEvents();
    EXPECT_EQ(log, (std::vector<std::string> { "handler", "destroyed" })) << "nothing drawn on a dead bar";
}

// Which pixels a hot change repaints: the section's own columns and rows 0..Height-2,
// and for a bar that is not flat only the inside of its frame.
TEST_F(CoolBarFixture, InvalidateSectionRepaintsOnlyTheSectionsRectangle)
{
    struct Case {
        const char* What;
        bool Flat;
        TRect Repainted;
    } cases[] = {
        { "flat: the section's columns, all rows but the top one", true, { 62, 0, 122, 48 } },
        { "framed: only the inside of the frame", false, { 64, 2, 120, 46 } },
    };
    Build(200, { 60, 60, 60 });
    for (const Case& c : cases) {
        Bar->SetFlat(c.Flat);
        RenderControl(*Bar);
        // Paint over everything behind the bar's back, then let one section repaint. The
        // surface is read as the call left it: nothing pending is painted first.
        Bar->Canvas().FillRect({ 0, 0, 199, 49 }, Magenta);
        Bar->InvalidateSection(Section(1));
        TTestImage picture = PeekControl(*Bar);
        for (int x = 0; x < 200; ++x)
            for (int y = 0; y < 50; ++y) {
                // Each pixel is checked both ways: inside the rectangle it must have been
                // repainted, and outside it must still be magenta.
                bool inside = x >= c.Repainted.Left && x <= c.Repainted.Right && y >= c.Repainted.Bottom
                    && y <= c.Repainted.Top;
                ASSERT_EQ(picture.Pixel(x, y) != Magenta, inside) << c.What << " at " << x << "," << y;
            }
    }
}

// ---------------------------------------------------------------------------------
// Hot tracking and the mouse

// The hint changes before OnMouseMove runs; the old and the new hot section are
// repainted after it, before the move returns.
TEST_F(CoolBarFixture, MovingOverSectionsChangesTheHotSectionAndTheHint)
{
    Build(200, { 60, 60, 60 });
    Section(0)->SetHint("first");
    Section(1)->SetHint("second");
    Section(2)->SetDisabled(true);
    Section(2)->SetHint("never");
    Bar->SetShowHint(true);
    WithoutTicks();
    // The sections whose frame (a black left column) the surface shows.
    auto framed = [&] {
        TTestImage surface = PeekControl(*Bar);
        std::vector<int> sections;
        for (int i = 0; i < 3; ++i)
            if (surface.Pixel(62 * i, 25) == clBlack)
                sections.push_back(i);
        return sections;
    };
    int moves = 0;
    BoundedString hintInHandler;
    std::vector<int> framedInHandler;
    Bar->OnMouseMove = [&](TObject*, TShiftState, int, int) {
        ++moves;
        hintInHandler = Bar->Hint();
        framedInHandler = framed();
    };
    struct Step {
        int X, Y;
        int Hot;
        const char* Hint;
    } steps[] = { { 30, 25, 0, "first" }, { 90, 25, 1, "second" }, { 61, 25, -1, "" }, { 150, 25, -1, "" },
        { 90, 0, -1, "" }, { 90, 20, 1, "second" } };
    std::vector<int> before;
    for (const Step& s : steps) {
        TestMouseMove(*Bar, 0, s.X, s.Y);
        EXPECT_EQ(Bar->HotSection(), s.Hot < 0 ? nullptr : Section(s.Hot)) << s.X << "," << s.Y;
        EXPECT_EQ(Bar->Hint(), s.Hint) << s.X;
        EXPECT_EQ(hintInHandler, s.Hint) << "the hint is set before the handler runs, at " << s.X;
        // before holds the previous step's frames, so equality shows the repaint had not yet
        // happened when the handler ran.
        EXPECT_EQ(framedInHandler, before) << "the handler runs before the repaint, at " << s.X;
        std::vector<int> after = s.Hot < 0 ? std::vector<int> {} : std::vector<int> { s.Hot };
        EXPECT_EQ(framed(), after) << "repainted before the move returned, at " << s.X;
        // In this flat bar every step, hot or not, leaves the timer running.
        EXPECT_TRUE(Bar->HotTrackTimer()->Enabled());
        before = after;
    }
    EXPECT_EQ(moves, 6);
}

TEST_F(CoolBarFixture, CaptionColourIsHotDisabledGreyOrThePens)
{
    Build(200, { 60, 60 });
    Bar->SetHotColor(HotInk);
    Bar->SetShowText(true);
    Section(0)->SetText("Ab");
    WithoutTicks();
    struct Case {
        const char* What;
        bool Disabled;
        bool PointerOver;
        TColor Expected;
    } cases[] = {
        { "the bar's pen colour", false, false, Ink },
        { "the hot colour under the pointer", false, true, HotInk },
        { "grey when disabled", true, false, DisabledGrey },
        { "grey under the pointer too: a disabled section is never hot", true, true, DisabledGrey },
    };
    // Inside the frame and its bevel, where only the caption draws.
    const TRect inside { 3, 4, 57, 46 };
    for (const Case& c : cases) {
        Section(0)->SetDisabled(c.Disabled);
        // Column 150 is past section 1, so moving there leaves no section hot.
        TestMouseMove(*Bar, 0, c.PointerOver ? 30 : 150, 25);
        TTestImage picture = RenderControl(*Bar);
        EXPECT_GT(FindInk(picture, c.Expected, inside).Count, 0) << c.What;
        // Inside the rectangle, each case must show its own colour and neither of the other two.
        for (TColor other : { Ink, HotInk, DisabledGrey }) {
            if (other != c.Expected) {
                EXPECT_EQ(FindInk(picture, other, inside).Count, 0) << c.What << ": no " << std::hex << other;
            }
        }
    }
}

TEST_F(CoolBarFixture, FlatBarLosesTheHotLookSoonAfterThePointerLeft)
{
    Build(200, { 60, 60 });
    Section(0)->SetHint("first");
    RenderControl(*Bar);
    int ticks = 0;
    // Keeps the bar's own tick handler and wraps it, so ticks are counted without changing what a
    // tick does.
    TNotifyEvent tick = Bar->HotTrackTimer()->OnTimer;
    Bar->HotTrackTimer()->OnTimer = [&](TObject* sender) {
        ++ticks;
        tick(sender);
    };
    // Puts the real pointer at the bar's (30, 25), so the ticks find it over section 0.
    TestSetPointerPosition(Bar->Left() + 30, Bar->Bottom() + 25);
    TestMouseMove(*Bar, 0, 30, 25);
    ASSERT_EQ(Bar->HotSection(), Section(0));
    EXPECT_EQ(GrabControl(*Bar).Pixel(0, 25), clBlack);
    // While the pointer stays over the bar, every tick starts the timer again.
    ASSERT_TRUE(TestWaitUntil([&] { return ticks >= 2; }, 10000));
    EXPECT_EQ(Bar->HotSection(), Section(0));
    EXPECT_TRUE(Bar->HotTrackTimer()->Enabled());
    // Away from every window of the program.
    TestSetPointerPosition(Screen().Width() - 1, Screen().Height() - 1);
    // Once the pointer is off the program's windows, a tick clears the hot section, stops the
    // timer, leaves the hint unchanged and repaints the frame away.
    EXPECT_TRUE(TestWaitUntil([&] { return Bar->HotSection() == nullptr; }, 10000));
    EXPECT_FALSE(Bar->HotTrackTimer()->Enabled());
    EXPECT_EQ(Bar->Hint(), "first") << "the tick leaves the hint as it is";
    EXPECT_EQ(PeekControl(*Bar).Pixel(0, 25), Face) << "the frame is gone at the tick";
}

TEST_F(CoolBarFixture, ABarThatIsNotFlatKeepsItsHotSection)
{
    Build(200, { 60, 60 });
    Bar->SetFlat(false);
    TestMouseMove(*Bar, 0, 30, 25);
    EXPECT_EQ(Bar->HotSection(), Section(0));
    // With the timer stopped nothing takes the hot look away once the pointer is gone.
    EXPECT_FALSE(Bar->HotTrackTimer()->Enabled());
    TestSetPointerPosition(Screen().Width() - 1, Screen().Height() - 1);
    TestProcessEvents();
    EXPECT_FALSE(Bar->HotTrackTimer()->Enabled());
    EXPECT_EQ(Bar->HotSection(), Section(0));
    // A further move still changes the hot section directly.
    TestMouseMove(*Bar, 0, 90, 25);
    EXPECT_EQ(Bar->HotSection(), Section(1));
}

TEST_F(CoolBarFixture, APressOnADisabledSectionFiresOnlyOnMouseDown)
{
    Build(200, { 60, 60 });
    Section(0)->SetDisabled(true);
    int downs = 0, clicks = 0;
    // OnMouseDown fires on the disabled section, but no section is pressed and no OnSectionClick
    // follows.
    Bar->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    Bar->OnSectionClick = [&](TObject*, THeaderSection*) { ++clicks; };
    TestMousePress(*Bar, mbLeft, 0, 30, 25);
    EXPECT_EQ(Bar->PressedSection(), nullptr);
    TestMouseRelease(*Bar, mbLeft, 0, 30, 25);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(clicks, 0);
    // An enabled one presses and clicks.
    TestMousePress(*Bar, mbLeft, 0, 90, 25);
    EXPECT_EQ(Bar->PressedSection(), Section(1));
    TestMouseRelease(*Bar, mbLeft, 0, 90, 25);
    EXPECT_EQ(downs, 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CoolBarFixture, TheSizingEdgeDragsEvenOnADisabledSection)
{
    Build(200, { 60, 60 });
    Section(0)->SetAllowSize(true);
    Section(0)->SetDisabled(true);
    std::vector<std::pair<int, int>> track;
    Bar->OnSectionTrack = [&](TObject*, THeaderSection*, std::int32_t w, std::int32_t state) {
        track.emplace_back(w, state);
    };
    // Columns 58 and 62 lie off section 0's sizing edge, so the press starts no drag and
    // TrackState is 2.
    for (int x : { 58, 62 }) {
        TestMousePress(*Bar, mbLeft, 0, x, 25);
        EXPECT_EQ(Bar->TrackState(), 2) << "no drag at " << x;
        TestMouseRelease(*Bar, mbLeft, 0, x, 25);
    }
    // Column 61, the gap after section 0, is on its edge and starts a drag even though the section
    // is disabled.
    TestMousePress(*Bar, mbLeft, 0, 61, 25);
    EXPECT_EQ(Bar->TrackState(), 0);
    TestMouseMove(*Bar, ssLeft, 80, 25);
    TestMouseRelease(*Bar, mbLeft, 0, 80, 25);
    EXPECT_EQ(Section(0)->Width(), 80);
    // A start at the old width 60, one tracking step, and an end at 80, the release's column.
    EXPECT_EQ(track, (std::vector<std::pair<int, int>> { { 60, 0 }, { 80, 1 }, { 80, 2 } }));
}

TEST_F(CoolBarFixture, DoubleClicksOnDisabledSectionsAndGapsDoNothing)
{
    Build(200, { 60, 60 });
    Section(0)->SetDisabled(true);
    int dbl = 0, mouseDbl = 0, clicks = 0;
    Bar->OnDblClick = [&](TObject*) { ++dbl; };
    Bar->OnMouseDblClick = [&](TObject*, TMouseButton, TShiftState, int, int) { ++mouseDbl; };
    Bar->OnSectionClick = [&](TObject*, THeaderSection*) { ++clicks; };
    // Column 30 is the disabled section and column 61 the gap; a left double click on either fires
    // nothing.
    TestMouseDoubleClick(*Bar, mbLeft, 0, 30, 25);
    TestMouseDoubleClick(*Bar, mbLeft, 0, 61, 25);
    EXPECT_EQ(dbl, 0);
    EXPECT_EQ(mouseDbl, 0);
    EXPECT_EQ(clicks, 0);
    // Another button gets the general handling anywhere, which is OnMouseDblClick alone.
    TestMouseDoubleClick(*Bar, mbRight, 0, 30, 25);
    EXPECT_EQ(dbl, 0);
    EXPECT_EQ(mouseDbl, 1);
    EXPECT_EQ(clicks, 0);
    // On an enabled section: the release's click and the double click's flash.
    TestMouseDoubleClick(*Bar, mbLeft, 0, 90, 25);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(mouseDbl, 2);
    EXPECT_EQ(clicks, 2);
}

TEST_F(CoolBarFixture, ARemovedHotOrPressedSectionIsNeverUsedAgain)
{
    Build(200, { 60, 60 });
    TestMouseMove(*Bar, 0, 30, 25);
    ASSERT_EQ(Bar->HotSection(), Section(0));
    // Deleting the hot section clears HotSection at once.
    delete Section(0);
    EXPECT_EQ(Bar->HotSection(), nullptr);
    // The timer's tick, a repaint and the next move run over what is left.
    TestSetPointerPosition(Screen().Width() - 1, Screen().Height() - 1);
    TestWaitUntil([&] { return !Bar->HotTrackTimer()->Enabled(); }, 10000);
    RenderControl(*Bar);

    // Column 30 now lies in the former section 1, which became index 0.
    TestMousePress(*Bar, mbLeft, 0, 30, 25);
    ASSERT_EQ(Bar->PressedSection(), Section(0));
    // Clearing the collection drops both the pressed and the click section, so the move and
    // release that follow find neither.
    Bar->Sections()->Clear();
    EXPECT_EQ(Bar->PressedSection(), nullptr);
    EXPECT_EQ(Bar->ClickSection(), nullptr);
    TestMouseMove(*Bar, ssLeft, 35, 25);
    TestMouseRelease(*Bar, mbLeft, 0, 30, 25);
    RenderControl(*Bar);

    // A handler of the move removing the section that is losing the hot look.
    WithoutTicks();
    Bar->Sections()->Add();
    Bar->Sections()->Add();
    TestMouseMove(*Bar, 0, 30, 25);
    ASSERT_EQ(Bar->HotSection(), Section(0));
    // While the move to column 90 is handled, the handler deletes section 0, the one losing the
    // hot look; the move must end with one section left.
    Bar->OnMouseMove = [&](TObject*, TShiftState, int, int) {
        if (Bar->Sections()->Count() == 2)
            delete Bar->Sections()->Items(0);
    };
    TestMouseMove(*Bar, 0, 90, 25);
    EXPECT_EQ(Bar->Sections()->Count(), 1);
}

// ---------------------------------------------------------------------------------
// The "rnCoolHeaders" block

TEST(CoolBlock, ThreeSectionsWriteFortyThreeBytesAfterTheHeadersBlock)
{
    std::unique_ptr<TCoolBar2> bar(Create<TCoolBar2>(nullptr));
    bar->SetName("Bar");
    for (int i = 0; i < 3; ++i)
        bar->Sections()->Add();
    // -7 is written as it stands, so a negative index other than -1 reaches the block unchanged.
    bar->Sections()->Items(1)->SetImage(4);
    bar->Sections()->Items(1)->SetHotImage(-7);
    bar->Sections()->Items(2)->SetDisabled(true);
    TResourceWriter writer;
    writer.BeginComponent(bar.get());
    ASSERT_TRUE(bar->WritePropertyResources(writer));
    ASSERT_EQ(writer.BlockCount(), 2);
    // The plain headers block comes first, then the cool block.
    EXPECT_EQ(writer.Blocks(0).Name, "rnHeaders");
    EXPECT_EQ(writer.Blocks(1).Name, "rnCoolHeaders");
    const std::string& data = writer.BlockData(writer.Blocks(1));
    // Records follow section order; the third has its Disabled byte set to 1.
    std::vector<std::uint8_t> expected = CoolBlock(3, { { -1, -1, -1, 0 }, { 4, -7, -1, 0 }, { -1, -1, -1, 1 } });
    EXPECT_EQ(data.size(), 43u);
    EXPECT_EQ(std::vector<std::uint8_t>(data.begin(), data.end()), expected);
}

TEST(CoolBlock, NoSectionsWriteNeitherBlock)
{
    std::unique_ptr<TCoolBar2> bar(Create<TCoolBar2>(nullptr));
    TResourceWriter writer;
    writer.BeginComponent(bar.get());
    EXPECT_TRUE(bar->WritePropertyResources(writer));
    // With no sections there are no blocks, and the write still succeeds.
    EXPECT_EQ(writer.BlockCount(), 0);
}

TEST(CoolBlock, RecordsApplyToTheFirstCountSections)
{
    struct Case {
        const char* What;
        std::uint32_t Count;
        std::vector<CoolRecord> Records;
        std::vector<std::int32_t> Images;
    } cases[] = {
        { "count 0 changes nothing", 0, {}, { -1, -1, -1, -1, -1 } },
        { "count 2 into five", 2, { { 3, 4, 5, 1 }, { 6, 7, 8, 0 } }, { 3, 6, -1, -1, -1 } },
        { "all five", 5, { { 0, 0, 0, 0 }, { 1, 0, 0, 0 }, { 2, 0, 0, 0 }, { 3, 0, 0, 0 }, { 4, 0, 0, 0 } },
            { 0, 1, 2, 3, 4 } },
    };
    for (const Case& c : cases) {
        std::unique_ptr<TCoolBar2> bar(Create<TCoolBar2>(nullptr));
        for (int i = 0; i < 5; ++i)
            bar->Sections()->Add();
        // Each bar has five default sections. Records go to the first Count of them, and the rest
        // keep -1.
        std::vector<std::uint8_t> block = CoolBlock(c.Count, c.Records);
        ReadBlock(*bar, block, block.size(), "rnCoolHeaders");
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(bar->Sections()->Items(i)->Image(), c.Images[i]) << c.What << " section " << i;
        if (c.Count == 2) {
            EXPECT_EQ(bar->Sections()->Items(0)->HotImage(), 4);
            EXPECT_EQ(bar->Sections()->Items(0)->DisabledImage(), 5);
            EXPECT_TRUE(bar->Sections()->Items(0)->Disabled());
            EXPECT_FALSE(bar->Sections()->Items(1)->Disabled());
        }
    }
}

TEST(CoolBlock, MoreRecordsThanSectionsRaiseTheListErrorAfterTheFirst)
{
    std::unique_ptr<TCoolBar2> bar(Create<TCoolBar2>(nullptr));
    bar->Sections()->Add();
    std::vector<std::uint8_t> block = CoolBlock(2, { { 9, 9, 9, 1 }, { 8, 8, 8, 1 } });
    // The first record lands on section 0 before the second record's lookup of index 1 raises
    // EListError.
    EXPECT_THROW(ReadBlock(*bar, block, block.size(), "rnCoolHeaders"), EListError);
    EXPECT_EQ(bar->Sections()->Items(0)->Image(), 9);
}

TEST(CoolBlock, EveryCutLengthAppliesOnlyCompleteRecords)
{
    std::vector<std::uint8_t> block = CoolBlock(3, { { 1, 1, 1, 1 }, { 2, 2, 2, 1 }, { 3, 3, 3, 1 } });
    // Every length from 0 to the full 43 bytes is fed in.
    for (std::size_t cut = 0; cut <= block.size(); ++cut) {
        std::unique_ptr<TCoolBar2> bar(Create<TCoolBar2>(nullptr));
        for (int i = 0; i < 3; ++i)
            bar->Sections()->Add();
        ReadBlock(*bar, block, cut, "rnCoolHeaders");
        // A cut inside the count applies nothing; otherwise only whole 13-byte records apply. For
        // example, cut 20 gives (20 - 4) / 13 = 1, cut 42 gives 2, and 43 gives 3. A cut that
        // raised an error would fail the test.
        int complete = cut < 4 ? 0 : static_cast<int>((cut - 4) / 13);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(bar->Sections()->Items(i)->Image(), i < complete ? i + 1 : -1) << "cut " << cut;
            EXPECT_EQ(bar->Sections()->Items(i)->Disabled(), i < complete) << "cut " << cut;
        }
    }
}

TEST(CoolBlock, TheHeadersBlockAddsToTheSectionsThere)
{
    std::unique_ptr<TCoolBar2> bar(Create<TCoolBar2>(nullptr));
    bar->Sections()->Add();
    // The block's sections are added after the existing one rather than replacing it, which gives
    // three.
    ReadBlock(*bar, MainWindowBlock, MainWindowBlock.size(), "rnHeaders");
    ASSERT_EQ(bar->Sections()->Count(), 3);
    EXPECT_EQ(bar->Sections()->Items(1)->Text(), "Item");
    EXPECT_EQ(bar->Sections()->Items(2)->Width(), 281);
    EXPECT_EQ(bar->Sections()->Items(2)->Image(), -1) << "a cool section with its defaults";
}

// A plain container as the root of a definition, as a form would hold the bar.
class TBarHolder : public TControl {
public:
    using TControl::TControl;
};

TEST(CoolBlock, AStoredDefinitionReadsAndWritesBackTheSameText)
{
    // Registration lets the definition reader create both classes by name.
    CoolBar2Initialization();
    RegisterClasses<TBarHolder>();
    RegisterPublished<TBarHolder, TControl>({});
    std::unique_ptr<TBarHolder> design(Create<TBarHolder>(nullptr));
    design->SetName("Holder");
    TCoolBar2* bar = Create<TCoolBar2>(design.get());
    bar->SetParent(design.get());
    bar->SetName("Tools");
    for (int i = 0; i < 2; ++i)
        bar->Sections()->Add();
    bar->Sections()->Items(0)->SetText("Open");
    bar->Sections()->Items(1)->SetImage(2);
    bar->Sections()->Items(1)->SetDisabled(true);
    bar->SetShowText(true);
    bar->SetFlat(false);
    std::string text = WriteFormDefinition(design.get());
    ASSERT_NE(text.find("rnCoolHeaders"), std::string::npos) << text;
    EXPECT_LT(text.find("rnHeaders"), text.find("rnCoolHeaders"));

    std::unique_ptr<TBarHolder> holder(Create<TBarHolder>(nullptr));
    ReadFormDefinitionText(holder.get(), text, "Tools.def");
    auto* read = dynamic_cast<TCoolBar2*>(holder->FindComponent("Tools"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->Sections()->Count(), 2);
    EXPECT_EQ(read->Sections()->Items(0)->Text(), "Open");
    EXPECT_EQ(read->Sections()->Items(1)->Image(), 2);
    EXPECT_TRUE(read->Sections()->Items(1)->Disabled());
    EXPECT_TRUE(read->ShowText());
    EXPECT_FALSE(read->Flat());
    // Writing the read-back holder must give the same text again.
    EXPECT_EQ(WriteFormDefinition(holder.get()), text);

    // A third record for two sections is reported with the file, the line and the block.
    std::string broken = text;
    std::size_t at = broken.find("rnCoolHeaders = {");
    ASSERT_NE(at, std::string::npos);
    // 17 is the length of "rnCoolHeaders = {", so the search starts just after the brace and finds
    // the count's first digit pair, its lowest byte.
    std::size_t digits = broken.find_first_of("0123456789ABCDEF", at + 17);
    // The count becomes 3 while the bar has only two sections.
    broken.replace(digits, 2, "03");
    // Adds one more 13-byte record, 26 hex digits, before the closing brace, so the third record
    // asks for a section that does not exist.
    broken.insert(broken.find('}', digits), " 01000000010000000100000000 ");
    std::unique_ptr<TBarHolder> failing(Create<TBarHolder>(nullptr));
    try {
        ReadFormDefinitionText(failing.get(), broken, "Tools.def");
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        std::string message = e.Message();
        EXPECT_NE(message.find("Tools.def, line"), std::string::npos) << message;
        EXPECT_NE(message.find("rnCoolHeaders"), std::string::npos) << message;
        // The message must name the definition file with a line, the block, and the list error.
        EXPECT_NE(message.find("List index"), std::string::npos) << message;
    }
}

// A double-click handler may destroy the bar, and so may the click of the double click's
// flash: nothing of the bar is drawn, repainted or fired after that. The clicks go to
// the window under the pointer, as a user's do, so that the last release finds the bar
// gone.
TEST(CoolBar, ABarDestroyedByADoubleClickHandlerIsNotTouchedAgain)
{
    struct Case {
        const char* What;
        const char* Destroyer;
        std::vector<std::string> Fired;
    } cases[] = {
        { "OnMouseDblClick", "OnMouseDblClick", { "OnSectionClick", "OnMouseDblClick" } },
        { "OnDblClick", "OnDblClick", { "OnSectionClick", "OnMouseDblClick", "OnDblClick" } },
        { "the flash's OnSectionClick", "OnSectionClick 2",
            { "OnSectionClick", "OnMouseDblClick", "OnDblClick", "OnSectionClick 2" } },
    };
    for (const Case& c : cases) {
        std::unique_ptr<TControl> window(Create<TControl>(nullptr));
        window->SetBounds(0, 0, 200, 80);
        TLoggingCoolBar* bar = Create<TLoggingCoolBar>(window.get());
        bar->SetParent(window.get());
        bar->SetAlign(alNone);
        bar->SetBounds(0, 0, 200, 50);
        bar->Sections()->Add();
        RenderControl(*window);
        std::vector<std::string> log;
        std::vector<std::string> fired;
        bar->Log = &log;
        // The second OnSectionClick is renamed "OnSectionClick 2", so a case can pick the flash's
        // click as the one that deletes the bar.
        auto fire = [&log, &fired, &c, bar](std::string name) {
            if (name == "OnSectionClick" && std::count(fired.begin(), fired.end(), name) == 1)
                name += " 2";
            fired.push_back(name);
            log.push_back(name);
            if (name == c.Destroyer)
                delete bar;
        };
        // Each handler holds its own copy of fire, which refers to log and fired and holds bar by
        // value.
        bar->OnMouseDblClick = [fire](TObject*, TMouseButton, TShiftState, int, int) { fire("OnMouseDblClick"); };
        bar->OnDblClick = [fire](TObject*) { fire("OnDblClick"); };
        bar->OnSectionClick = [fire](TObject*, THeaderSection*) { fire("OnSectionClick"); };
        // Sent to the window, which passes the clicks to the bar under the pointer.
        TestMouseDoubleClick(*window, mbLeft, 0, 30, 25);
        TestProcessEvents();
        // The handlers fire in order up to and including the destroying one, and none after it.
        EXPECT_EQ(fired, c.Fired) << c.What;
        ASSERT_FALSE(log.empty()) << c.What;
        EXPECT_EQ(log.back(), "destroyed") << c.What << ": the bar was used after it was destroyed";
        // Destroying the child bar removes it from the window's controls.
        EXPECT_EQ(window->ControlCount(), 0) << c.What;
    }
}

TEST(CoolBar, ABarDestroyedByAMoveHandlerIsNotTouchedAgain)
{
    std::vector<std::string> log;
    TLoggingCoolBar* bar = Create<TLoggingCoolBar>(nullptr);
    bar->SetBounds(0, 0, 200, 50);
    bar->Sections()->Add();
    bar->Sections()->Add();
    TestMouseMove(*bar, 0, 30, 25);
    // The first move makes section 0 hot; handling its events before the log is attached keeps
    // them out of it.
    TestProcessEvents();
    bar->Log = &log;
    // The move makes the second section hot, so a bar that went on would repaint both.
    bar->OnMouseMove = [&](TObject*, TShiftState, int, int) { delete bar; };
    TestMouseMove(*bar, 0, 90, 25);
    TestProcessEvents();
    // Only the destructor's entry appears: neither the old nor the new hot section is repainted
    // after the handler deleted the bar.
    EXPECT_EQ(log, std::vector<std::string> { "destroyed" });
}
