#include "controls/SystemIconUnit.h"
#include "platform/core/Components.h"
#include "platform/testing/ModalTestHooks.h"
#include "platform/widgets/Forms.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>

namespace {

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
    if (!WinQueryPointerInfo(pointer, &info)
        || !GpiQueryBitmapParameters(info.hbmColor ? info.hbmColor : info.hbmPointer, &header))
        return { -1, -1 };
    return { header.cx, header.cy };
}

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
    std::int32_t ID;
    std::int32_t SystemPointer;
};

void PrintTo(const TIdRow& row, std::ostream* out) { *out << "ID " << row.ID; }

class SystemIconIdTest : public ::testing::TestWithParam<TIdRow> { };

TEST_P(SystemIconIdTest, EachIdShowsItsSystemPointerAtItsSize)
{
    const TIdRow& row = GetParam();
    EXPECT_EQ(SystemPointerTable[static_cast<std::size_t>(row.ID)], row.SystemPointer);
    std::unique_ptr<TSystemIcon> icon(Create<TSystemIcon>(nullptr));
    icon->SetID(row.ID);
    EXPECT_EQ(icon->ID(), row.ID);
    EXPECT_EQ(icon->PointerHandle(), WinQuerySysPointer(HWND_DESKTOP, row.SystemPointer, false));
    auto [width, height] = BitmapSize(row.SystemPointer);
    EXPECT_EQ(icon->Width(), width);
    EXPECT_EQ(icon->Height(), height);
}

INSTANTIATE_TEST_SUITE_P(Table, SystemIconIdTest,
    ::testing::Values(TIdRow { 0, SPTR_ARROW }, TIdRow { 1, SPTR_TEXT }, TIdRow { 2, SPTR_WAIT }, TIdRow { 3, SPTR_SIZE },
        TIdRow { 4, SPTR_MOVE }, TIdRow { 5, SPTR_SIZENWSE }, TIdRow { 6, SPTR_SIZENESW }, TIdRow { 7, SPTR_SIZEWE },
        TIdRow { 8, SPTR_SIZENS }, TIdRow { 9, SPTR_APPICON }, TIdRow { 10, SPTR_ICONINFORMATION },
        TIdRow { 11, SPTR_ICONQUESTION }, TIdRow { 12, SPTR_ICONERROR }, TIdRow { 13, SPTR_ICONWARNING },
        TIdRow { 14, SPTR_ILLEGAL }, TIdRow { 15, SPTR_FILE }, TIdRow { 16, 21 }, TIdRow { 17, 20 },
        TIdRow { 18, SPTR_PROGRAM }),
    [](const auto& info) { return std::to_string(info.index); });

TEST(SystemIconTest, ABlackAndWhitePointerTakesItsMaskAsItStands)
{
    std::unique_ptr<TSystemIcon> icon(Create<TSystemIcon>(nullptr));
    icon->SetID(0);
    EXPECT_EQ(icon->Width(), 32);
    EXPECT_EQ(icon->Height(), 64) << "AND and XOR halves";
}

TEST(SystemIconTest, SettingTheCurrentIdChangesNothing)
{
    std::unique_ptr<TForm> form(Create<TForm>(nullptr));
    form->SetBounds(0, 0, 200, 200);
    PaintCountingIcon* icon = Create<PaintCountingIcon>(form.get());
    icon->SetParent(form.get());
    form->Show();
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
    for (std::int32_t bad : { -1, 19, 1000 }) {
        icon->SetID(bad);
        EXPECT_EQ(icon->ID(), 13) << bad;
        EXPECT_EQ(icon->PointerHandle(), WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONWARNING, false));
    }
}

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
    SystemIconUnitInitialization();
    const TComponentClass* iconClass = GetClass("tsystemicon");
    ASSERT_NE(iconClass, nullptr);
    std::unique_ptr<TComponent> made(CreateComponent(*iconClass, nullptr));
    auto* icon = dynamic_cast<TSystemIcon*>(made.get());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->ID(), 10);
}

} // namespace
