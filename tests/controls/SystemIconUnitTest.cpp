/*
 * Tests TSystemIcon, a control that shows the system pointer its ID selects through
 * SystemPointerTable. Each test makes an icon, alone or on a form, and checks its ID, pointer
 * handle and size against what the window manager reports for that pointer. Other tests cover
 * setting the current ID again, IDs outside the table, painting over the parent's colour, and
 * creation through the registered class. PaintCountingIcon counts Paint calls, so a test can show
 * that a repaint happened or did not.
 */
#include "controls/SystemIconUnit.h"
#include "platform/core/Components.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/widgets/Forms.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>

namespace {

// Counts each Paint call and then paints as the base does, so the drawing is unchanged.
class PaintCountingIcon : public TSystemIcon {
public:
    using TSystemIcon::TSystemIcon;
    int Paints = 0;

protected:
    void Paint(const TRect& updateRect) override
    {
        ++Paints;
        TSystemIcon::Paint(updateRect);
    }
};

// The size WinQueryPointerInfo and GpiQueryBitmapParameters give a system pointer: its
// colour bitmap, else its mask as it stands.
std::pair<int, int> BitmapSize(std::int32_t systemPointer)
{
    POINTERINFO info;
    BITMAPINFOHEADER header;
    HPOINTER pointer = WinQuerySysPointer(HWND_DESKTOP, systemPointer, false);
    // If either query fails, the result is (-1, -1) rather than an exception, and the size checks
    // that use it report the mismatch.
    if (!WinQueryPointerInfo(pointer, &info)
        || !GpiQueryBitmapParameters(info.hbmColor ? info.hbmColor : info.hbmPointer, &header))
        return { -1, -1 };
    return { header.cx, header.cy };
}

// Without SetID the icon starts at ID 10, the information icon, sized to that pointer's bitmap,
// named "SystemIcon" and taking its parent's colour.
TEST(SystemIconTest, SetUpShowsTheInformationIconAtItsBitmapSize)
{
    std::unique_ptr<TSystemIcon> icon(Create<TSystemIcon>(nullptr));
    EXPECT_EQ(icon->ID(), 10);
    EXPECT_EQ(icon->PointerHandle(), WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONINFORMATION, false));
    auto [width, height] = BitmapSize(SPTR_ICONINFORMATION);
    EXPECT_EQ(icon->Width(), width);
    EXPECT_EQ(icon->Height(), height);
    EXPECT_EQ(icon->Name(), "SystemIcon");
    EXPECT_TRUE(icon->ParentColor());
}

struct TIdRow {
    const char* What;
    std::int32_t ID;
    std::int32_t SystemPointer;
};

void PrintTo(const TIdRow& row, std::ostream* out) { *out << row.What; }

class SystemIconIdTest : public ::testing::TestWithParam<TIdRow> { };

TEST_P(SystemIconIdTest, EachIdShowsItsSystemPointerAtItsSize)
{
    const TIdRow& row = GetParam();
    // Checking the table entry first tells a wrong entry in SystemPointerTable apart from a SetID
    // that reads it wrongly.
    EXPECT_EQ(SystemPointerTable[static_cast<std::size_t>(row.ID)], row.SystemPointer);
    std::unique_ptr<TSystemIcon> icon(Create<TSystemIcon>(nullptr));
    icon->SetID(row.ID);
    EXPECT_EQ(icon->ID(), row.ID);
    EXPECT_EQ(icon->PointerHandle(), WinQuerySysPointer(HWND_DESKTOP, row.SystemPointer, false));
    auto [width, height] = BitmapSize(row.SystemPointer);
    EXPECT_EQ(icon->Width(), width);
    EXPECT_EQ(icon->Height(), height);
}

// Nineteen rows cover IDs 0 to 18; IDs 16 and 17 give their pointers as the plain numbers 21 and
// 20. The last argument makes each label the test's name.
INSTANTIATE_TEST_SUITE_P(Table, SystemIconIdTest,
    ::testing::Values(TIdRow { "ID 0 the arrow", 0, SPTR_ARROW }, TIdRow { "ID 1 the text cursor", 1, SPTR_TEXT },
        TIdRow { "ID 2 the wait pointer", 2, SPTR_WAIT }, TIdRow { "ID 3 the size pointer", 3, SPTR_SIZE },
        TIdRow { "ID 4 the move pointer", 4, SPTR_MOVE }, TIdRow { "ID 5 sizing NW to SE", 5, SPTR_SIZENWSE },
        TIdRow { "ID 6 sizing NE to SW", 6, SPTR_SIZENESW }, TIdRow { "ID 7 sizing W to E", 7, SPTR_SIZEWE },
        TIdRow { "ID 8 sizing N to S", 8, SPTR_SIZENS }, TIdRow { "ID 9 the application icon", 9, SPTR_APPICON },
        TIdRow { "ID 10 the information icon", 10, SPTR_ICONINFORMATION },
        TIdRow { "ID 11 the question icon", 11, SPTR_ICONQUESTION }, TIdRow { "ID 12 the error icon", 12, SPTR_ICONERROR },
        TIdRow { "ID 13 the warning icon", 13, SPTR_ICONWARNING }, TIdRow { "ID 14 the illegal sign", 14, SPTR_ILLEGAL },
        TIdRow { "ID 15 the file icon", 15, SPTR_FILE },
        TIdRow { "ID 16 pointer 21, the multiple files icon", 16, 21 },
        TIdRow { "ID 17 pointer 20, the folder icon", 17, 20 }, TIdRow { "ID 18 the program icon", 18, SPTR_PROGRAM }),
    [](const auto& info) { return TestNameOf(info.param.What); });

// The arrow has only a mask, so its size is 32 wide and 64 high, twice its width.
TEST(SystemIconTest, ABlackAndWhitePointerTakesItsMaskAsItStands)
{
    std::unique_ptr<TSystemIcon> icon(Create<TSystemIcon>(nullptr));
    icon->SetID(0);
    EXPECT_EQ(icon->Width(), 32);
    EXPECT_EQ(icon->Height(), 64) << "AND and XOR halves";
}

// On a shown form, SetID with the ID the icon already has (10) keeps a width set by hand and draws
// nothing. A different ID (13) repaints during the call.
TEST(SystemIconTest, SettingTheCurrentIdChangesNothing)
{
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    form->SetBounds(0, 0, 200, 200);
    PaintCountingIcon* icon = Create<PaintCountingIcon>(form.get());
    icon->SetParent(form.get());
    form->Show();
    // Lets the form's first paint happen now, so the count taken below starts after it.
    ModalProcessEvents();
    icon->SetWidth(50);
    int paints = icon->Paints;
    icon->SetID(10);
    EXPECT_EQ(icon->Width(), 50) << "no size change";
    EXPECT_EQ(icon->Paints, paints) << "no repaint";
    icon->SetID(13);
    EXPECT_GT(icon->Paints, paints) << "a new ID repaints at once";
    EXPECT_EQ(icon->PointerHandle(), WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONWARNING, false));
}

TEST(SystemIconTest, AnIdOutsideTheTableIsIgnored)
{
    std::unique_ptr<TSystemIcon> icon(Create<TSystemIcon>(nullptr));
    icon->SetID(13);
    // -1 lies below the table, and 19 and 1000 lie past its last index 18; each one leaves ID 13
    // and its pointer in place.
    for (std::int32_t bad : { -1, 19, 1000 }) {
        icon->SetID(bad);
        EXPECT_EQ(icon->ID(), 13) << bad;
        EXPECT_EQ(icon->PointerHandle(), WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONWARNING, false));
    }
}

// Each fully opaque pointer pixel (alpha 0xFF) must appear unchanged at (10 + x, 20 + y). Each
// fully transparent one (alpha 0) must show the form's 0x336699; pixels in between are not
// checked. The two counts make sure both kinds were seen.
TEST(SystemIconTest, PaintFillsWithTheParentsColourAndDrawsThePointerAtTheLowerLeft)
{
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 120, 120);
    form->SetColor(0x336699);
    TSystemIcon* icon = Create<TSystemIcon>(form.get());
    icon->SetParent(form.get());
    icon->SetID(17);
    icon->SetBounds(10, 20, 40, 40);
    TDecodedImage picture;
    ASSERT_TRUE(QueryPointerHandle(icon->PointerHandle(), picture));
    TDecodedImage shown = RenderFormClient(*form);
    int opaque = 0;
    int transparent = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            std::uint32_t expected = picture.Pixel(x, y);
            // The rendered pixel's top byte is dropped, so only the colour channels are compared.
            std::uint32_t actual = shown.Pixel(10 + x, 20 + y) & 0xFFFFFFu;
            if (expected >> 24 == 0xFF) {
                ++opaque;
                ASSERT_EQ(actual, expected & 0xFFFFFFu) << x << "," << y;
            } else if (expected >> 24 == 0) {
                ++transparent;
                ASSERT_EQ(actual, 0x336699u) << x << "," << y;
            }
        }
    EXPECT_GT(opaque, 0);
    EXPECT_GT(transparent, 0);
}

TEST(SystemIconTest, TheUnitRegistersItsClass)
{
    // The unit's initialization registers the class as "tsystemicon"; an object created from it
    // must be a TSystemIcon starting at ID 10.
    SystemIconUnitInitialization();
    const TComponentClass* iconClass = GetClass("tsystemicon");
    ASSERT_NE(iconClass, nullptr);
    std::unique_ptr<TComponent> made(CreateComponent(*iconClass, nullptr));
    auto* icon = dynamic_cast<TSystemIcon*>(made.get());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->ID(), 10);
}

} // namespace
