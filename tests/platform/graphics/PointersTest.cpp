/*
 * Tests the decoders that turn stored colour pointers and bitmap files into TDecodedImage pixels,
 * the true-colour bitmap encoder, and the TPointer handles built on registered resource blocks.
 * Each decoder test builds a known file, from pixel art or by hand, and often spoils one header
 * field with PutWord or PutDWord. It then decodes through DecodeExact, so any read past the data
 * shows up under AddressSanitizer. Pixel() counts rows from the bottom while Pixels is stored top
 * row first, and many expectations depend on that flip. Each TPointer test registers the link
 * pointer block itself, and registering it again is accepted.
 */
#include "platform/graphics/Pointers.h"
#include "platform/graphics/PointersQt.h"
#include "platform/graphics/ResourceBlocks.h"
#include "resources/LinkPointerResource.h"
#include "resources/MessageBitmapsResource.h"
#include "resources/PixelArtEncoder.h"
#include "resources/ProgramIconResource.h"

#include "TestSupport.h"

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Colours are 0xAARRGGBB with alpha in the top byte, so Transparent is the only one here with
// alpha 0.
constexpr std::uint32_t Transparent = 0x00000000;
constexpr std::uint32_t Black = 0xFF000000;
constexpr std::uint32_t White = 0xFFFFFFFF;
constexpr std::uint32_t LightGrey = 0xFFCCCCCC;
constexpr std::uint32_t Red = 0xFFFF0000;
constexpr std::uint32_t Blue = 0xFF0000FF;

// Offsets inside an 874-byte colour pointer.
constexpr std::size_t ColourHeader = 32;
// XorMask is 32 bytes of mask header and two-colour palette, plus a 26-byte colour header, plus
// sixteen 3-byte palette entries (48). The 32 x 64 one-bit mask takes 4 bytes a row: 128 for the
// XOR half, then 128 for the AND half. The 32 x 32 four-bit colour bits add 512, so 106 + 256 +
// 512 = 874.
constexpr std::size_t XorMask = 106;
constexpr std::size_t AndMask = XorMask + 128;

// A small test picture: the corner pixels tell the row order apart, "." is
// transparent and the rest is colour 9.
constexpr TPixelArt CornerArt = {
    "C..............................F",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "..............................99",
    "A.............................90",
};

// Encodes CornerArt as a 32 x 32 sixteen-colour pointer with hotspot (2, 3) in the standard
// palette, giving the 874-byte layout the offsets above assume. Every test that spoils bytes
// starts from a fresh copy.
Bytes CornerPointer()
{
    return EncodeColourPointer(TPointerKind::Pointer, CornerArt, 2, 3, StandardPalette16);
}

// Parses a whole resource block and returns a copy of the named entry's bytes. A parse error or a
// missing name is a non-fatal failure that returns an empty vector, so the caller's decode then
// fails too.
Bytes EntryData(std::span<const std::uint8_t> block, const char* name)
{
    std::vector<TResourceEntry> entries;
    EXPECT_EQ(ParseResourceBlock(block.data(), block.size(), entries), TResourceBlockError::None);
    for (const TResourceEntry& entry : entries)
        if (entry.Name == name)
            return Bytes(entry.Data.begin(), entry.Data.end());
    ADD_FAILURE() << "no entry " << name;
    return {};
}

// Writes 16 bits little-endian, low byte first; at + 1 must lie inside bytes, since operator[]
// does no bounds check.
void PutWord(Bytes& bytes, std::size_t at, std::uint16_t value)
{
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Writes the low word at at and the high word at at + 2, so 874 - 255 = 619 becomes the bytes 6B
// 02 00 00.
void PutDWord(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    PutWord(bytes, at, static_cast<std::uint16_t>(value));
    PutWord(bytes, at + 2, static_cast<std::uint16_t>(value >> 16));
}

// Decodes from a heap block of exactly the data's size, so that AddressSanitizer
// catches a read past its end.
template<class Decoder>
TImageError DecodeExact(Decoder decode, const Bytes& data, TDecodedImage& image)
{
    // Uses a fresh array of exactly data.size() bytes rather than the vector's storage, whose
    // capacity may run past its size and hide an overread. For an empty vector, new[0] still gives
    // a pointer with nothing readable behind it.
    std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[data.size()]);
    std::copy(data.begin(), data.end(), copy.get());
    return decode(std::span<const std::uint8_t>(copy.get(), data.size()), image);
}

// Scaled up eight times over a checkerboard, so that transparent pixels show.
void SaveEnlarged(const TDecodedImage& image, const std::string& name)
{
    const int scale = 8;
    QImage canvas(image.Width * scale, image.Height * scale, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    // Steps of 4 make 4 x 4 cells. (x + y) / 4 alternates odd and even from cell to cell, giving
    // pale blue and pale pink, so transparent parts of the drawn picture show the pattern.
    for (int y = 0; y < canvas.height(); y += 4)
        for (int x = 0; x < canvas.width(); x += 4)
            painter.fillRect(x, y, 4, 4, ((x + y) / 4) % 2 ? QColor(0xE0, 0xE0, 0xFF) : QColor(0xFF, 0xE0, 0xE0));
    painter.drawImage(QRect(0, 0, canvas.width(), canvas.height()), ToQImage(image));
    painter.end();
    // ArtifactDir comes from TestSupport. A failed save ends only this helper, since ASSERT in a
    // void function just returns from it; the test itself goes on.
    ASSERT_TRUE(canvas.save(QString::fromStdString((ArtifactDir() / name).string())));
}

// The art's first string is the top row, so 'C' lands at Pixel(0, 31) and 'A' at Pixel(0, 0).
// Reads outside 0..31 on either axis give Transparent rather than failing.
TEST(DecodeColourPointer, RowsAndMaskAsTheLayoutSays)
{
    TDecodedImage image;
    ASSERT_EQ(DecodeExact(DecodeColourPointer, CornerPointer(), image), TImageError::None);
    EXPECT_EQ(image.Width, 32);
    EXPECT_EQ(image.Height, 32);
    EXPECT_EQ(image.HotspotX, 2);
    EXPECT_EQ(image.HotspotY, 3);
    // Pixel() counts from the bottom-left corner.
    EXPECT_EQ(image.Pixel(0, 0), 0xFF00FF00u) << "colour 10 at the bottom left";
    EXPECT_EQ(image.Pixel(0, 31), Red) << "colour 12 at the top left";
    EXPECT_EQ(image.Pixel(31, 31), White) << "colour 15 at the top right";
    EXPECT_EQ(image.Pixel(31, 0), Black) << "colour 0 drawn opaque where AND is 0";
    EXPECT_EQ(image.Pixel(30, 0), Blue);
    EXPECT_EQ(image.Pixel(1, 0), Transparent);
    EXPECT_EQ(image.Pixel(16, 16), Transparent);
    EXPECT_EQ(image.Pixel(-1, 0), Transparent) << "outside the picture";
    EXPECT_EQ(image.Pixel(0, 32), Transparent) << "outside the picture";
}

TEST(DecodeColourPointer, InvertedPixelsAreDrawnBlack)
{
    Bytes data = CornerPointer();
    ASSERT_EQ(data[AndMask], 0x7F) << "bottom row: pixel 0 opaque, the seven after it transparent";
    // Bottom row, leftmost byte of the XOR mask: pixel 1 is transparent (AND 1) and
    // becomes an inverting pixel; pixel 0 shows its colour (AND 0) whatever XOR says.
    data[XorMask] = 0xC0;
    TDecodedImage image;
    ASSERT_EQ(DecodeExact(DecodeColourPointer, data, image), TImageError::None);
    EXPECT_EQ(image.Pixel(1, 0), Black);
    EXPECT_EQ(image.Pixel(0, 0), 0xFF00FF00u);
    // Pixel 2 has AND 1 and XOR 0, so it stays transparent. Only AND 1 with XOR 1 gives the black
    // inverting pixel.
    EXPECT_EQ(image.Pixel(2, 0), Transparent);
}

TEST(DecodeColourPointer, IconTypeDecodesLikeAPointer)
{
    // TPointerKind::Icon writes the type bytes 'C', 'I' in place of the pointer's. The decoder
    // accepts either, and the two images must compare equal, hotspot included.
    const Bytes icon = EncodeColourPointer(TPointerKind::Icon, CornerArt, 2, 3, StandardPalette16);
    ASSERT_EQ(icon[0], 'C');
    ASSERT_EQ(icon[1], 'I');
    TDecodedImage fromIcon, fromPointer;
    ASSERT_EQ(DecodeExact(DecodeColourPointer, icon, fromIcon), TImageError::None);
    ASSERT_EQ(DecodeExact(DecodeColourPointer, CornerPointer(), fromPointer), TImageError::None);
    EXPECT_EQ(fromIcon, fromPointer);
}

// Spoil edits a valid file in place, and Error is the exact refusal the decoder must give. What is
// printed in output and also becomes the instance name, so it must be a valid identifier.
struct HostileCase {
    const char* What;
    std::function<void(Bytes&)> Spoil;
    TImageError Error;
};

// Lets gtest print a case by its name instead of dumping the std::function's bytes.
void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.What;
}

class HostilePointerTest : public ::testing::TestWithParam<HostileCase> { };

TEST_P(HostilePointerTest, RefusedWithoutReadingOutside)
{
    // Each case changes one thing in a fresh 874-byte pointer, so the expected error shows which
    // check refuses it.
    Bytes data = CornerPointer();
    GetParam().Spoil(data);
    TDecodedImage image;
    image.Width = 5; // must be emptied on a refusal
    EXPECT_EQ(DecodeExact(DecodeColourPointer, data, image), GetParam().Error);
    EXPECT_TRUE(image.Empty());
    EXPECT_TRUE(image.Pixels.empty());
}

// A 26-byte cut ends at the mask header; ColourHeader + 25 = 57 stops one byte short of the colour
// header; 105 stops one short of the colour palette's end at 106. A cut inside a header is
// Truncated, and any shortfall from the palettes on is BitsOutside. The fields poked are the type
// at 0, header size 2, bits offset 10, info size 14, width 18, height 20, planes 22 and bits a
// pixel 24, each repeated at ColourHeader plus the same offset.
INSTANTIATE_TEST_SUITE_P(Pointers, HostilePointerTest,
    ::testing::Values(
        HostileCase { "Empty", [](Bytes& d) { d.clear(); }, TImageError::Truncated },
        HostileCase { "OnlyTheMaskHeader", [](Bytes& d) { d.resize(26); }, TImageError::Truncated },
        HostileCase { "ColourHeaderCut", [](Bytes& d) { d.resize(ColourHeader + 25); }, TImageError::Truncated },
        HostileCase { "PaletteCut", [](Bytes& d) { d.resize(ColourHeader + 26 + 47); }, TImageError::BitsOutside },
        HostileCase { "ColourBitsCutByOneByte", [](Bytes& d) { d.pop_back(); }, TImageError::BitsOutside },
        HostileCase { "BitmapType", [](Bytes& d) { d[0] = 'B'; d[1] = 'M'; }, TImageError::WrongType },
        HostileCase { "MixedPointerAndIcon", [](Bytes& d) { d[ColourHeader + 1] = 'I'; }, TImageError::WrongType },
        HostileCase { "HeaderSizeNot26", [](Bytes& d) { PutDWord(d, 2, 27); }, TImageError::BadHeader },
        HostileCase { "InfoSizeOfALaterLayout", [](Bytes& d) { PutDWord(d, ColourHeader + 14, 64); }, TImageError::BadHeader },
        HostileCase { "TwoPlanes", [](Bytes& d) { PutWord(d, 22, 2); }, TImageError::BadHeader },
        HostileCase { "MaskOfFourBits", [](Bytes& d) { PutWord(d, 24, 4); }, TImageError::BadHeader },
        HostileCase { "ColourOfTwoBits", [](Bytes& d) { PutWord(d, ColourHeader + 24, 2); }, TImageError::BadHeader },
        HostileCase { "OddMaskHeight", [](Bytes& d) { PutWord(d, 20, 63); }, TImageError::BadHeader },
        HostileCase { "ZeroWidth", [](Bytes& d) { PutWord(d, 18, 0); PutWord(d, ColourHeader + 18, 0); }, TImageError::BadHeader },
        HostileCase { "WidthsDisagree", [](Bytes& d) { PutWord(d, ColourHeader + 18, 31); }, TImageError::BadHeader },
        HostileCase { "HugePicture", [](Bytes& d) {
            // These sizes pass the shape checks but need far more than 874 bytes. A 65535 x 32767
            // colour plane at four bits alone is 32768 row bytes times 32767 rows, about a
            // gigabyte, so the size check must refuse it before any allocation or read.
            PutWord(d, 18, 0xFFFF); PutWord(d, 20, 0xFFFE); PutWord(d, ColourHeader + 18, 0xFFFF); PutWord(d, ColourHeader + 20, 0x7FFF); },
            TImageError::BitsOutside },
        HostileCase { "MaskBitsPastTheEnd", [](Bytes& d) { PutDWord(d, 10, 874 - 255); }, TImageError::BitsOutside },
        HostileCase { "ColourBitsOffsetWraps", [](Bytes& d) { PutDWord(d, ColourHeader + 10, 0xFFFFFFF0u); }, TImageError::BitsOutside }),
    [](const auto& info) { return std::string(info.param.What); });

// Every prefix from 0 to 873 bytes must be refused. Through DecodeExact each cut ends exactly at
// its heap block, so any read beyond the cut is caught.
TEST(DecodeColourPointer, EveryCutOfAPointerIsRefused)
{
    const Bytes whole = CornerPointer();
    for (std::size_t size = 0; size < whole.size(); ++size) {
        TDecodedImage image;
        EXPECT_NE(DecodeExact(DecodeColourPointer, Bytes(whole.begin(), whole.begin() + static_cast<long>(size)), image),
            TImageError::None) << size;
    }
}

// A 3 x 2 bitmap of 1 bit per pixel: each row of 3 bits is padded to 4 bytes.
Bytes TinyBitmap()
{
    // 26 header bytes, two 3-byte palette entries, then two rows of 4 bytes: 40 in all.
    Bytes d(26 + 6 + 8, 0);
    d[0] = 'B';
    d[1] = 'M';
    // Header size 26, hotspot (1, 0), bits at offset 32 right after the palette, info size 12, 3 x
    // 2 pixels, one plane, one bit a pixel.
    PutDWord(d, 2, 26);
    PutWord(d, 6, 1);
    PutWord(d, 8, 0);
    PutDWord(d, 10, 32);
    PutDWord(d, 14, 12);
    PutWord(d, 18, 3);
    PutWord(d, 20, 2);
    PutWord(d, 22, 1);
    PutWord(d, 24, 1);
    // Colour 0 blue, colour 1 red (blue, green, red).
    d[26] = 0xFF;
    d[26 + 5] = 0xFF;
    d[32] = 0b1000'0000; // bottom row: red, blue, blue; the padding bits are set to
    d[33] = 0xFF;        // show that they are not read as pixels
    d[36] = 0b0110'0000; // top row: blue, red, red
    return d;
}

// Pixels holds the top row (byte 36: blue, red, red) before the bottom row (byte 32: red, blue,
// blue). The set padding in byte 33 must not show up as pixels.
TEST(DecodeBitmapFile, RowsArePaddedAndStoredBottomFirst)
{
    TDecodedImage image;
    ASSERT_EQ(DecodeExact(DecodeBitmapFile, TinyBitmap(), image), TImageError::None);
    ASSERT_EQ(image.Width, 3);
    ASSERT_EQ(image.Height, 2);
    EXPECT_EQ(image.HotspotX, 1);
    EXPECT_EQ(image.HotspotY, 0);
    const std::vector<std::uint32_t> topRowFirst = { Blue, Red, Red, Red, Blue, Blue };
    EXPECT_EQ(image.Pixels, topRowFirst);
}

class HostileBitmapTest : public ::testing::TestWithParam<HostileCase> { };

TEST_P(HostileBitmapTest, RefusedWithoutReadingOutside)
{
    Bytes data = TinyBitmap();
    GetParam().Spoil(data);
    TDecodedImage image;
    EXPECT_EQ(DecodeExact(DecodeBitmapFile, data, image), GetParam().Error);
    EXPECT_TRUE(image.Empty());
}

// A 25-byte cut splits the header, and 31 stops one byte before the palette ends at 32. Popping
// the last byte leaves the top row with 3 of its 4 bytes. Eight bits a pixel needs 256 palette
// entries (768 bytes), far past 40. Height 3 needs 12 row bytes from 32, ending at 44. Offset
// 0xFFFFFFFC plus 8 row bytes wraps 32 bits.
INSTANTIATE_TEST_SUITE_P(Bitmaps, HostileBitmapTest,
    ::testing::Values(
        HostileCase { "Empty", [](Bytes& d) { d.clear(); }, TImageError::Truncated },
        HostileCase { "HeadersCut", [](Bytes& d) { d.resize(25); }, TImageError::Truncated },
        HostileCase { "PaletteCut", [](Bytes& d) { d.resize(31); }, TImageError::BitsOutside },
        HostileCase { "LastRowCut", [](Bytes& d) { d.pop_back(); }, TImageError::BitsOutside },
        HostileCase { "PointerType", [](Bytes& d) { d[0] = 'C'; d[1] = 'P'; }, TImageError::WrongType },
        HostileCase { "HeaderSizeOfTheWholeFile", [](Bytes& d) { PutDWord(d, 2, 40); }, TImageError::BadHeader },
        HostileCase { "ZeroHeight", [](Bytes& d) { PutWord(d, 20, 0); }, TImageError::BadHeader },
        HostileCase { "SixteenBits", [](Bytes& d) { PutWord(d, 24, 16); }, TImageError::BadHeader },
        HostileCase { "EightBitsNeedsALargerPalette", [](Bytes& d) { PutWord(d, 24, 8); }, TImageError::BitsOutside },
        HostileCase { "TallerThanItsBits", [](Bytes& d) { PutWord(d, 20, 3); }, TImageError::BitsOutside },
        HostileCase { "OffsetWraps", [](Bytes& d) { PutDWord(d, 10, 0xFFFFFFFCu); }, TImageError::BitsOutside }),
    [](const auto& info) { return std::string(info.param.What); });

// Widths of 1 to 4 pixels pad their rows to 4, 8, 12 and 12 bytes.
TEST(EncodeTrueColourBitmapFile, DecodesBackPixelForPixelWithPaddedRows)
{
    for (int width = 1; width <= 4; ++width) {
        TDecodedImage image;
        image.Width = width;
        image.Height = 3;
        for (int i = 0; i < width * 3; ++i)
            image.Pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(0x102030 * (i + 1)));
        Bytes data = EncodeTrueColourBitmapFile(image);
        // (3w + 3) / 4 * 4 rounds 3w up to a multiple of 4; for width 2 that is (6 + 3) / 4 * 4 =
        // 8. At 24 bits there is no palette, so the file is just the 26-byte header and the rows.
        const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        ASSERT_EQ(data.size(), 26 + 3 * rowBytes) << width;
        EXPECT_EQ(data[0], 'B');
        EXPECT_EQ(data[1], 'M');
        EXPECT_EQ(data[24], 24) << "bits a pixel";
        TDecodedImage back;
        ASSERT_EQ(DecodeExact(DecodeBitmapFile, data, back), TImageError::None) << width;
        EXPECT_EQ(back.Pixels, image.Pixels) << width;
        // The bottom row comes first, blue, green, red.
        std::uint32_t bottomLeft = image.Pixel(0, 0);
        EXPECT_EQ(data[26], static_cast<std::uint8_t>(bottomLeft)) << width;
        EXPECT_EQ(data[28], static_cast<std::uint8_t>(bottomLeft >> 16)) << width;
    }
    // An image with no pixels encodes to no bytes at all, not a header.
    TDecodedImage empty;
    EXPECT_TRUE(EncodeTrueColourBitmapFile(empty).empty());
    TDecodedImage tooWide;
    tooWide.Width = 0x10000;
    tooWide.Height = 1;
    tooWide.Pixels.assign(0x10000, Black);
    EXPECT_TRUE(EncodeTrueColourBitmapFile(tooWide).empty()) << "wider than the 16-bit size field";
}

// Each name spelling must load the same picture, with its hotspot y of 30 counted from the bottom.
TEST(TPointer, LinkPointerLoadsInAnyCase)
{
    const std::span<const std::uint8_t> block = LinkPointerResource();
    ASSERT_EQ(RegisterPointerResources(block.data(), block.size()), TResourceBlockError::None);
    // Handle 0 here means no handle yet; a loaded TPointer never has handle 0, as the EXPECT_NE
    // checks.
    HPOINTER first = 0;
    for (const char* name : { "LinkPointer", "linkpointer", "LINKPOINTER", "lInKpOiNtEr" }) {
        TPointer pointer;
        ASSERT_TRUE(pointer.LoadFromResourceName(name)) << name;
        EXPECT_NE(pointer.Handle(), 0u);
        // The same picture gets the same handle, so loading again does not grow the table.
        if (first == 0)
            first = pointer.Handle();
        EXPECT_EQ(pointer.Handle(), first);
        EXPECT_EQ(pointer.Image().Width, 32);
        EXPECT_EQ(pointer.Image().Height, 32);
        EXPECT_EQ(pointer.Image().HotspotX, 4);
        EXPECT_EQ(pointer.Image().HotspotY, 30);
    }
}

TEST(TPointer, UnknownOrUndecodableNameKeepsThePointer)
{
    const std::span<const std::uint8_t> link = LinkPointerResource();
    ASSERT_EQ(RegisterPointerResources(link.data(), link.size()), TResourceBlockError::None);
    // A block with one entry: a 4-byte length of 4, a name length of 13, the name BROKENPOINTER, 4
    // data bytes starting with the pointer type, then the zero end mark. It registers fine, but
    // its data is far too short to decode.
    Bytes broken = { 4, 0, 0, 0, 13, 'B', 'R', 'O', 'K', 'E', 'N', 'P', 'O', 'I', 'N', 'T', 'E', 'R', 'C', 'P', 0, 0, 0, 0, 0, 0 };
    ASSERT_EQ(RegisterPointerResources(broken.data(), broken.size()), TResourceBlockError::None);

    TPointer pointer;
    ASSERT_TRUE(pointer.LoadFromResourceName("LINKPOINTER"));
    const HPOINTER handle = pointer.Handle();
    // A failed load returns false whether the name is unknown or its data does not decode. Either
    // way it keeps the handle and image from the earlier load.
    EXPECT_FALSE(pointer.LoadFromResourceName("NOSUCHPOINTER"));
    EXPECT_FALSE(pointer.LoadFromResourceName("BrokenPointer"));
    EXPECT_EQ(pointer.Handle(), handle);
    EXPECT_EQ(pointer.Image().Width, 32);

    // A default-built TPointer holds handle 0.
    TPointer empty;
    EXPECT_EQ(empty.Handle(), 0u);
}

TEST(TPointer, HandleOutlivesThePointerAndBecomesACursor)
{
    const std::span<const std::uint8_t> link = LinkPointerResource();
    ASSERT_EQ(RegisterPointerResources(link.data(), link.size()), TResourceBlockError::None);
    HPOINTER handle = 0;
    {
        TPointer pointer;
        ASSERT_TRUE(pointer.LoadFromResourceName("LinkPointer"));
        handle = pointer.Handle();
    }
    TDecodedImage image;
    ASSERT_TRUE(QueryPointerHandle(handle, image));
    EXPECT_EQ(image.HotspotY, 30);

    // PointerHandleCursor builds a bitmap cursor from the stored image and turns its bottom-based
    // hotspot into Qt's top-based one.
    const QCursor cursor = PointerHandleCursor(handle);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.pixmap().size(), QSize(32, 32));
    // 30 from the bottom of 32 rows is row 1 from the top.
    EXPECT_EQ(cursor.hotSpot(), QPoint(4, 1));

    // Handle 0 and a handle that was never issued both fall back to the standard arrow rather than
    // failing.
    EXPECT_EQ(PointerHandleCursor(0).shape(), Qt::ArrowCursor);
    EXPECT_EQ(PointerHandleCursor(0xFFFFFFu).shape(), Qt::ArrowCursor);
    EXPECT_FALSE(QueryPointerHandle(0, image));
}

TEST(IconResources, ProgramIconIsResourceOne)
{
    // RegisterProgramIcon installs the built-in icon under ProgramIconId; the pixel checks below
    // count rows from the bottom.
    ASSERT_EQ(RegisterProgramIcon(), TImageError::None);
    TDecodedImage icon;
    ASSERT_TRUE(QueryIconResource(ProgramIconId, icon));
    EXPECT_EQ(icon.Width, 32);
    EXPECT_EQ(icon.Height, 32);
    EXPECT_EQ(icon.Pixel(31, 31), Transparent) << "top-right corner";
    EXPECT_EQ(icon.Pixel(20, 9), White) << "inside the window";

    // Data that does not decode leaves the registered icon alone.
    const Bytes garbage(874, 0x41);
    EXPECT_EQ(RegisterIconResource(ProgramIconId, garbage.data(), garbage.size()), TImageError::WrongType);
    // A null pointer with size 0 is refused as Truncated, the same result empty data gives the
    // decoders.
    EXPECT_EQ(RegisterIconResource(ProgramIconId, nullptr, 0), TImageError::Truncated);
    TDecodedImage again;
    ASSERT_TRUE(QueryIconResource(ProgramIconId, again));
    EXPECT_EQ(again, icon);
    // An id that was never registered gives false.
    EXPECT_FALSE(QueryIconResource(0xBADu, again));
}

// Decodes every picture the program carries and saves it, enlarged, for a person to
// look at.
TEST(ProgramPictures, DecodeAndSave)
{
    TDecodedImage image;
    // Decodes straight from the entry's copy rather than through DecodeExact.
    ASSERT_EQ(DecodeColourPointer(EntryData(LinkPointerResource(), "LINKPOINTER"), image), TImageError::None);
    EXPECT_EQ(image.Pixel(4, 30), White) << "the fingertip under the hotspot";
    EXPECT_EQ(image.Pixel(3, 30), Black) << "the finger's outline";
    EXPECT_EQ(image.Pixel(20, 10), Transparent) << "outside the upper-left 16 x 20";
    // Rows count from the bottom, so y < 12 is the lowest 12 rows. Together with x >= 16, only the
    // upper-left 16 x 20 is left for the finger.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (x >= 16 || y < 12) {
                ASSERT_EQ(image.Pixel(x, y), Transparent) << x << "," << y;
            }
    SaveEnlarged(image, "LinkPointer.png");

    // ProgramIconResource is a pointer file itself, not a resource block, so it goes to the
    // decoder without EntryData.
    ASSERT_EQ(DecodeColourPointer(ProgramIconResource(), image), TImageError::None);
    SaveEnlarged(image, "ProgramIcon.png");

    // Each message bitmap must be 32 wide with hotspot (16, 16), light grey in two opposite
    // corners, and hold at least one pixel of its mark colour.
    struct {
        const char* Name;
        std::uint32_t Mark;
    } const bitmaps[] = { { "ERRORBITMAP", Red }, { "QUESTIONBITMAP", Blue }, { "INFOBITMAP", Blue } };
    for (const auto& bitmap : bitmaps) {
        ASSERT_EQ(DecodeBitmapFile(EntryData(MessageBitmapsResource(), bitmap.Name), image), TImageError::None);
        EXPECT_EQ(image.Width, 32);
        EXPECT_EQ(image.HotspotX, 16);
        EXPECT_EQ(image.HotspotY, 16);
        EXPECT_EQ(image.Pixel(0, 0), LightGrey) << bitmap.Name;
        EXPECT_EQ(image.Pixel(31, 31), LightGrey) << bitmap.Name;
        EXPECT_NE(std::count(image.Pixels.begin(), image.Pixels.end(), bitmap.Mark), 0) << bitmap.Name;
        SaveEnlarged(image, std::string(bitmap.Name) + ".png");
    }
}

} // namespace
