/*
 * Checks the fixed table of system pointer numbers. Each number must give one shared handle whose
 * mask and colour bitmaps, as WinQueryPointerInfo and GpiQueryBitmapParameters report them, agree
 * in size with the decoded picture. Message pictures must match the desktop style's icons pixel
 * for pixel. Later tests cover numbers and handles that are refused, pointers made from an image
 * with CreatePointerHandle, and drawing with WinDrawPointer into a bitmap canvas.
 */
#include "platform/graphics/Graphics.h"
#include "platform/graphics/SystemPointers.h"

#include "TestSupport.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QStyle>

#include <gtest/gtest.h>

#include <ostream>

#include <set>
#include <string>

namespace {

// Colour says whether the pointer has a colour bitmap. StyleIcon names the QStyle picture it must
// equal, or NoStyleIcon when no picture is compared.
struct TPointerRow {
    const char* What;
    std::int32_t Id;
    bool Colour;
    QStyle::StandardPixmap StyleIcon;
};

void PrintTo(const TPointerRow& row, std::ostream* out) { *out << row.What; }

// Rows holding SP_CustomBase skip the pixel comparison with the style.
constexpr auto NoStyleIcon = QStyle::SP_CustomBase;

const TPointerRow PointerRows[] = {
    { "arrow", SPTR_ARROW, false, NoStyleIcon },
    { "text", SPTR_TEXT, false, NoStyleIcon },
    { "wait", SPTR_WAIT, false, NoStyleIcon },
    { "size", SPTR_SIZE, false, NoStyleIcon },
    { "move", SPTR_MOVE, false, NoStyleIcon },
    { "size NW-SE", SPTR_SIZENWSE, false, NoStyleIcon },
    { "size NE-SW", SPTR_SIZENESW, false, NoStyleIcon },
    { "size W-E", SPTR_SIZEWE, false, NoStyleIcon },
    { "size N-S", SPTR_SIZENS, false, NoStyleIcon },
    { "application icon", SPTR_APPICON, true, NoStyleIcon },
    { "information", SPTR_ICONINFORMATION, true, QStyle::SP_MessageBoxInformation },
    { "question", SPTR_ICONQUESTION, true, QStyle::SP_MessageBoxQuestion },
    { "error", SPTR_ICONERROR, true, QStyle::SP_MessageBoxCritical },
    { "warning", SPTR_ICONWARNING, true, QStyle::SP_MessageBoxWarning },
    { "illegal", SPTR_ILLEGAL, true, NoStyleIcon },
    { "file", SPTR_FILE, true, NoStyleIcon },
    { "folder", SPTR_FOLDER, true, NoStyleIcon },
    { "multiple files", SPTR_MULTFILE, true, NoStyleIcon },
    { "program", SPTR_PROGRAM, true, NoStyleIcon },
};

class SystemPointerTest : public ::testing::TestWithParam<TPointerRow> { };

TEST_P(SystemPointerTest, EveryNumberOfTheTableHasASharedPointerWithItsBitmaps)
{
    const TPointerRow& row = GetParam();
    // A nonzero handle means the number is in the table; the third argument must not change which
    // handle comes back.
    HPOINTER pointer = WinQuerySysPointer(HWND_DESKTOP, row.Id, false);
    ASSERT_NE(pointer, 0u);
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, row.Id, true), pointer) << "always the shared pointer";

    POINTERINFO info;
    ASSERT_TRUE(WinQueryPointerInfo(pointer, &info));
    TDecodedImage image;
    ASSERT_TRUE(QueryPointerHandle(pointer, image));
    BITMAPINFOHEADER mask;
    ASSERT_TRUE(GpiQueryBitmapParameters(info.hbmPointer, &mask));
    EXPECT_EQ(mask.cx, image.Width);
    // The one-bit mask stacks the AND and XOR halves, so a 32-row pointer has a 64-row mask.
    EXPECT_EQ(mask.cy, image.Height * 2) << "AND above XOR";
    EXPECT_EQ(mask.cBitCount, 1);
    // Black-and-white pointers end here: no colour bitmap, and all are 32 x 32.
    if (!row.Colour) {
        EXPECT_EQ(info.hbmColor, 0u) << "a black-and-white pointer";
        EXPECT_EQ(image.Width, 32);
        EXPECT_EQ(image.Height, 32);
        return;
    }
    BITMAPINFOHEADER colour;
    ASSERT_TRUE(GpiQueryBitmapParameters(info.hbmColor, &colour));
    EXPECT_EQ(colour.cx, image.Width);
    EXPECT_EQ(colour.cy, image.Height);
    EXPECT_EQ(colour.cPlanes, 1);
    if (row.StyleIcon == NoStyleIcon) {
        EXPECT_EQ(image.Width, 32);
        return;
    }
    // The desktop's own picture, at the size its style gives message icons.
    QStyle* style = QApplication::style();
    int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
    // Renders at the message box size with a pixel ratio of 1 and converts to ARGB32, so pixel()
    // returns 0xAARRGGBB like Pixel(). The row index is flipped because Pixel counts from the
    // bottom and QImage from the top.
    QImage expected = style->standardIcon(row.StyleIcon).pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.Width, expected.width());
    ASSERT_EQ(image.Height, expected.height());
    for (int y = 0; y < image.Height; ++y)
        for (int x = 0; x < image.Width; ++x)
            ASSERT_EQ(image.Pixel(x, y), expected.pixel(x, image.Height - 1 - y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Table, SystemPointerTest, ::testing::ValuesIn(PointerRows),
    [](const auto& info) { return TestNameOf(info.param.What); });

TEST(SystemPointersTest, ThePicturesAreAllDifferent)
{
    std::set<HPOINTER> handles;
    // Nineteen rows must give nineteen distinct handles; two numbers sharing a handle would shrink
    // the set.
    for (const TPointerRow& row : PointerRows)
        handles.insert(WinQuerySysPointer(HWND_DESKTOP, row.Id, false));
    EXPECT_EQ(handles.size(), std::size(PointerRows));
}

TEST(SystemPointersTest, NumbersOutsideTheTableNameNoPointer)
{
    // Each of these numbers lies outside the table and gives handle 0.
    for (std::int32_t id : { 0, 15, 16, 17, 23, -1, 1000 })
        EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, id, false), 0u) << id;
    POINTERINFO info;
    // The 77 set beforehand shows that a failed query leaves info as it was.
    info.hbmPointer = 77;
    EXPECT_FALSE(WinQueryPointerInfo(0, &info));
    EXPECT_FALSE(WinQueryPointerInfo(0xFFFFFF, &info));
    EXPECT_EQ(info.hbmPointer, 77u) << "untouched";
    BITMAPINFOHEADER header;
    EXPECT_FALSE(GpiQueryBitmapParameters(0, &header));
    EXPECT_FALSE(GpiQueryBitmapParameters(0xFFFFFF, &header));
    // A valid handle with a null output pointer is still refused.
    EXPECT_FALSE(WinQueryPointerInfo(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, false), nullptr));
}

TEST(SystemPointersTest, APointerFromAnotherSourceIsDescribedInColour)
{
    TDecodedImage image;
    image.Width = 16;
    image.Height = 24;
    image.Pixels.assign(16 * 24, 0xFF112233u);
    image.HotspotX = 3;
    image.HotspotY = 20;
    // The handle reports the hotspot just as the image gave it, and a colour bitmap of the image's
    // 16 x 24 size.
    HPOINTER pointer = CreatePointerHandle(image);
    POINTERINFO info;
    ASSERT_TRUE(WinQueryPointerInfo(pointer, &info));
    EXPECT_EQ(info.xHotspot, 3);
    EXPECT_EQ(info.yHotspot, 20);
    BITMAPINFOHEADER colour;
    ASSERT_TRUE(GpiQueryBitmapParameters(info.hbmColor, &colour));
    EXPECT_EQ(colour.cx, 16);
    EXPECT_EQ(colour.cy, 24);
}

TEST(SystemPointersTest, DrawPointerPutsTheLowerLeftCornerAtTheGivenPoint)
{
    TDecodedImage image;
    image.Width = 2;
    image.Height = 2;
    // Top row first: a transparent pixel at the top left.
    image.Pixels = { 0x00000000u, 0xFF00FF00u, 0xFFFF0000u, 0xFF0000FFu };
    // Drawn at (3, 4), the bottom-left red pixel lands on (3, 4) and the top row on y 5, so y runs
    // upward on this canvas. The transparent top-left pixel leaves (3, 5) white.
    HPOINTER pointer = CreatePointerHandle(image);
    TBitmap bitmap(10, 10);
    bitmap.Canvas().FillRect(TRect { 0, 0, 9, 9 }, clWhite);
    ASSERT_TRUE(WinDrawPointer(&bitmap.Canvas(), 3, 4, pointer, DP_NORMAL));
    EXPECT_EQ(bitmap.Pixels(3, 4), 0xFF0000u);
    EXPECT_EQ(bitmap.Pixels(4, 4), 0x0000FFu);
    EXPECT_EQ(bitmap.Pixels(4, 5), 0x00FF00u);
    EXPECT_EQ(bitmap.Pixels(3, 5), 0xFFFFFFu) << "transparent";
    EXPECT_EQ(bitmap.Pixels(2, 4), 0xFFFFFFu);

    // With the clip covering x 0 to 3, a pointer drawn from x 4 changes nothing, though the call
    // still returns true.
    bitmap.Canvas().SetClipRect(TRect { 0, 0, 3, 9 });
    ASSERT_TRUE(WinDrawPointer(&bitmap.Canvas(), 4, 0, pointer, DP_NORMAL));
    EXPECT_EQ(bitmap.Pixels(4, 0), 0xFFFFFFu) << "outside the clip";
    // A null canvas or handle 0 makes the draw return false.
    EXPECT_FALSE(WinDrawPointer(nullptr, 0, 0, pointer, DP_NORMAL));
    EXPECT_FALSE(WinDrawPointer(&bitmap.Canvas(), 0, 0, 0, DP_NORMAL));
}

} // namespace
