/*
 * Decodes OS/2 1.x colour pointers, icons and bitmap files from byte spans into top-down ARGB
 * TDecodedImage pictures, and encodes a picture back into a 24-bit bitmap file. Each decoder reads
 * the 26-byte headers, checks type, sizes and depth, and then checks that the palette and every
 * pixel row lie inside the data before it reads any pixel. Finish empties the image on any error.
 * Decoded pointers go into a handle table that lasts the whole run (a handle is an index plus
 * one), and icons go into a map by resource number. PointerHandleCursor turns a handle into a Qt
 * cursor through ToQImage.
 */
#include "platform/graphics/Pointers.h"

#include "platform/graphics/PointersQt.h"
#include "platform/graphics/ResourceBlocks.h"

#include <QCursor>
#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <map>

namespace {

constexpr std::size_t FileHeaderSize = 14;
constexpr std::size_t InfoHeaderSize = 12;
// 26 bytes: the value a valid 1.x file holds in its Size field, the offset where the first palette
// starts, and the bits offset this file's encoder writes.
constexpr std::size_t HeaderSize = FileHeaderSize + InfoHeaderSize;
constexpr std::size_t PaletteEntrySize = 3;

// Little-endian: bytes 0x1A, 0x00 give 26.
std::uint16_t Word(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

std::uint32_t DWord(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(Word(at)) | static_cast<std::uint32_t>(Word(at + 2)) << 16;
}

// The two 1.x headers as they stand in the data.
struct THeader {
    char Type[2];
    std::uint32_t Size;
    // Signed, so a stored 0xFFFF reads as -1; PointerHandleCursor clamps the hotspot into the
    // picture later.
    std::int16_t HotspotX;
    std::int16_t HotspotY;
    std::uint32_t BitsOffset;
    std::uint32_t InfoSize;
    // Read as unsigned 16-bit words, so these are 0..65535 and never negative; HeaderSizesValid
    // refuses zero.
    int Width;
    int Height;
    int Planes;
    int BitCount;
};

// The caller has made sure that the 26 header bytes are there.
THeader ReadHeader(const std::uint8_t* at)
{
    // Offsets 0..13 are the file header, 14..25 the information header.
    THeader h;
    h.Type[0] = static_cast<char>(at[0]);
    h.Type[1] = static_cast<char>(at[1]);
    h.Size = DWord(at + 2);
    h.HotspotX = static_cast<std::int16_t>(Word(at + 6));
    h.HotspotY = static_cast<std::int16_t>(Word(at + 8));
    h.BitsOffset = DWord(at + 10);
    h.InfoSize = DWord(at + 14);
    h.Width = Word(at + 18);
    h.Height = Word(at + 20);
    h.Planes = Word(at + 22);
    h.BitCount = Word(at + 24);
    return h;
}

bool HasType(const THeader& h, const char* type)
{
    return h.Type[0] == type[0] && h.Type[1] == type[1];
}

bool IsPaletteDepth(int bitCount)
{
    return bitCount == 1 || bitCount == 4 || bitCount == 8;
}

// The 1.x layout fixes both header sizes; anything else is a later layout this
// decoder does not read.
bool HeaderSizesValid(const THeader& h)
{
    // The type is not checked here; each decoder checks it before calling this.
    return h.Size == HeaderSize && h.InfoSize == InfoHeaderSize && h.Planes == 1 && h.Width > 0 && h.Height > 0;
}

std::size_t RowBytes(int width, int bitCount)
{
    // Bits per row rounded up to a multiple of 32, then turned into bytes: width 10 at 24 bits is
    // 240 bits, (240+31)/32 = 8, so 32 bytes (30 of pixels, 2 of padding); width 10 at 1 bit is 4
    // bytes.
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bitCount) + 31) / 32 * 4;
}

// True when Count bytes starting at Offset lie inside Size bytes.
bool Inside(std::uint64_t offset, std::uint64_t count, std::size_t size)
{
    // Offset is compared first so that size - offset cannot wrap; offset 100, count 0, size 100
    // counts as inside.
    return offset <= size && count <= size - offset;
}

// A bottom-up pixel array inside the data; every access has been checked by Fits().
class TBitRows {
public:
    TBitRows(const std::uint8_t* data, std::uint32_t offset, int width, int height, int bitCount)
        : FData(data), FOffset(offset), FRowBytes(RowBytes(width, bitCount)), FHeight(height), FBitCount(bitCount)
    {
    }

    bool Fits(std::size_t size) const
    {
        // The product is taken in 64 bits, so even 65535-pixel rows times a doubled mask height
        // cannot overflow before the comparison.
        return Inside(FOffset, static_cast<std::uint64_t>(FRowBytes) * static_cast<std::uint64_t>(FHeight), size);
    }

    // The palette index (or, at 24 bits, the 0xRRGGBB colour) at X of the row Y counted
    // from the bottom.
    std::uint32_t Value(int x, int y) const
    {
        // No bounds check here: callers keep x below the width and y below the height given to
        // Fits.
        const std::uint8_t* row = FData + FOffset + static_cast<std::size_t>(y) * FRowBytes;
        const auto ux = static_cast<std::size_t>(x);
        switch (FBitCount) {
        case 1:
            // The leftmost pixel is the most significant bit: x = 9 reads byte 1, shifted right by
            // 6.
            return (row[ux / 8] >> (7 - ux % 8)) & 1u;
        case 4:
            // The even pixel is the high nibble.
            return ux % 2 == 0 ? row[ux / 2] >> 4 : row[ux / 2] & 0x0Fu;
        case 8:
            return row[ux];
        default: {
            // Stored blue, green, red; swapped here into 0xRRGGBB.
            const std::uint8_t* bgr = row + ux * 3;
            return static_cast<std::uint32_t>(bgr[2]) << 16 | static_cast<std::uint32_t>(bgr[1]) << 8 | bgr[0];
        }
        }
    }

private:
    const std::uint8_t* FData;
    std::uint32_t FOffset;
    std::size_t FRowBytes;
    int FHeight;
    int FBitCount;
};

// The palette that follows a header, as opaque ARGB colours. An index beyond a
// palette cannot occur: the palette always has 2^BitCount entries.
bool ReadPalette(std::span<const std::uint8_t> data, std::size_t offset, int bitCount, std::vector<std::uint32_t>& palette)
{
    // Cleared first, so a 24-bit depth leaves it empty, which Colour takes as the sign to use the
    // value itself.
    palette.clear();
    if (!IsPaletteDepth(bitCount))
        return true;
    // 8 bits gives 256 entries, 768 bytes.
    const std::size_t count = std::size_t { 1 } << bitCount;
    if (!Inside(offset, count * PaletteEntrySize, data.size()))
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* bgr = data.data() + offset + i * PaletteEntrySize;
        palette.push_back(0xFF000000u | static_cast<std::uint32_t>(bgr[2]) << 16 | static_cast<std::uint32_t>(bgr[1]) << 8 | bgr[0]);
    }
    return true;
}

std::uint32_t Colour(const TBitRows& rows, const std::vector<std::uint32_t>& palette, int x, int y)
{
    const std::uint32_t value = rows.Value(x, y);
    // With no palette the 24-bit value is made opaque; with a palette the index is at most
    // 2^BitCount - 1, the palette's last entry.
    return palette.empty() ? 0xFF000000u | value : palette[value];
}

// The pointer decoder passes the mask header, so the hotspot is taken from it. Pixels start as 0,
// transparent.
void StartImage(TDecodedImage& image, const THeader& h, int width, int height)
{
    image.Width = width;
    image.Height = height;
    image.HotspotX = h.HotspotX;
    image.HotspotY = h.HotspotY;
    image.Pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
}

std::size_t TopDownIndex(const TDecodedImage& image, int x, int yFromBottom)
{
    // Flips the row: with height 4, the bottom row (0) is stored as row 3.
    return static_cast<std::size_t>(image.Height - 1 - yFromBottom) * static_cast<std::size_t>(image.Width)
        + static_cast<std::size_t>(x);
}

TImageError DecodePointerInto(std::span<const std::uint8_t> data, TDecodedImage& image)
{
    // The mask header is followed by a 2-entry palette (6 bytes), so the colour header starts at
    // 32 and both headers need 58 bytes.
    const std::size_t maskPaletteSize = 2 * PaletteEntrySize;
    const std::size_t colourHeaderOffset = HeaderSize + maskPaletteSize;
    if (data.size() < colourHeaderOffset + HeaderSize)
        return TImageError::Truncated;
    const THeader mask = ReadHeader(data.data());
    const THeader colour = ReadHeader(data.data() + colourHeaderOffset);
    // The colour header must carry the same two type letters as the mask, so mixed CP and CI are
    // refused.
    if (!(HasType(mask, "CP") || HasType(mask, "CI")) || !HasType(colour, mask.Type))
        return TImageError::WrongType;
    // The mask must be 1 bit deep and exactly twice the picture's height; an odd mask height
    // cannot split into halves.
    if (!HeaderSizesValid(mask) || !HeaderSizesValid(colour) || mask.BitCount != 1 || mask.Height % 2 != 0
        || colour.Width != mask.Width || colour.Height != mask.Height / 2
        || !(IsPaletteDepth(colour.BitCount) || colour.BitCount == 24))
        return TImageError::BadHeader;

    const int width = colour.Width;
    const int height = colour.Height;
    std::vector<std::uint32_t> palette;
    // The whole mask is read as one array of 2*height rows: rows 0..height-1 are XOR, the rows
    // above them are AND.
    const TBitRows maskRows(data.data(), mask.BitsOffset, width, 2 * height, 1);
    const TBitRows colourRows(data.data(), colour.BitsOffset, width, height, colour.BitCount);
    // The colour palette follows the colour header at offset 58; the mask's own palette is never
    // read.
    if (!ReadPalette(data, colourHeaderOffset + HeaderSize, colour.BitCount, palette) || !maskRows.Fits(data.size())
        || !colourRows.Fits(data.size()))
        return TImageError::BitsOutside;

    StartImage(image, mask, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool xorBit = maskRows.Value(x, y) != 0;
            const bool andBit = maskRows.Value(x, y + height) != 0;
            std::uint32_t pixel;
            // AND 0 takes the colour bits; AND 1 with XOR 1 gives opaque black, and AND 1 with XOR
            // 0 gives fully transparent 0.
            if (!andBit)
                pixel = Colour(colourRows, palette, x, y);
            else
                pixel = xorBit ? 0xFF000000u : 0x00000000u;
            image.Pixels[TopDownIndex(image, x, y)] = pixel;
        }
    return TImageError::None;
}

TImageError DecodeBitmapInto(std::span<const std::uint8_t> data, TDecodedImage& image)
{
    if (data.size() < HeaderSize)
        return TImageError::Truncated;
    const THeader h = ReadHeader(data.data());
    if (!HasType(h, "BM"))
        return TImageError::WrongType;
    // A bitmap carries only one header, so its palette starts right after it at offset 26.
    if (!HeaderSizesValid(h) || !(IsPaletteDepth(h.BitCount) || h.BitCount == 24))
        return TImageError::BadHeader;
    std::vector<std::uint32_t> palette;
    const TBitRows rows(data.data(), h.BitsOffset, h.Width, h.Height, h.BitCount);
    if (!ReadPalette(data, HeaderSize, h.BitCount, palette) || !rows.Fits(data.size()))
        return TImageError::BitsOutside;

    StartImage(image, h, h.Width, h.Height);
    for (int y = 0; y < h.Height; ++y)
        for (int x = 0; x < h.Width; ++x)
            image.Pixels[TopDownIndex(image, x, y)] = Colour(rows, palette, x, y);
    return TImageError::None;
}

TImageError Finish(TImageError error, TDecodedImage& image)
{
    // Resets the image, so a caller never keeps a half-filled picture after an error.
    if (error != TImageError::None)
        image = TDecodedImage();
    return error;
}

std::vector<TDecodedImage>& HandleTable()
{
    // Function-local static: entries are only ever appended, which keeps every handle valid for
    // the whole run.
    static std::vector<TDecodedImage> table;
    return table;
}

std::map<std::uint32_t, TDecodedImage>& IconResources()
{
    static std::map<std::uint32_t, TDecodedImage> resources;
    return resources;
}

} // namespace

std::uint32_t TDecodedImage::Pixel(int x, int y) const
{
    // Coordinates count from the bottom edge; TopDownIndex maps them into the top-down storage.
    if (x < 0 || y < 0 || x >= Width || y >= Height)
        return 0;
    return Pixels[TopDownIndex(*this, x, y)];
}

TImageError DecodeColourPointer(std::span<const std::uint8_t> data, TDecodedImage& image)
{
    return Finish(DecodePointerInto(data, image), image);
}

TImageError DecodeBitmapFile(std::span<const std::uint8_t> data, TDecodedImage& image)
{
    return Finish(DecodeBitmapInto(data, image), image);
}

std::vector<std::uint8_t> EncodeTrueColourBitmapFile(const TDecodedImage& image)
{
    // Width and height must fit the header's 16-bit fields.
    if (image.Empty() || image.Width > 0xFFFF || image.Height > 0xFFFF)
        return {};
    const std::size_t rowBytes = RowBytes(image.Width, 24);
    std::vector<std::uint8_t> data;
    data.reserve(HeaderSize + rowBytes * static_cast<std::size_t>(image.Height));
    auto word = [&data](std::uint32_t value) {
        data.push_back(static_cast<std::uint8_t>(value));
        data.push_back(static_cast<std::uint8_t>(value >> 8));
    };
    auto dword = [&word](std::uint32_t value) {
        word(value & 0xFFFFu);
        word(value >> 16);
    };
    data.push_back('B');
    data.push_back('M');
    // The 1.x layout's size field holds the header size, not the file's.
    dword(HeaderSize);
    // Hotspot x and y, both 0 for a plain bitmap.
    word(0);
    word(0);
    // At 24 bits there is no palette, so the bits start directly after the headers at 26.
    dword(HeaderSize);
    dword(InfoHeaderSize);
    word(static_cast<std::uint32_t>(image.Width));
    word(static_cast<std::uint32_t>(image.Height));
    word(1);
    word(24);
    // Rows go out bottom row first because Pixel counts y from the bottom; each pixel is written
    // as blue, green, red, and alpha is dropped.
    for (int y = 0; y < image.Height; ++y) {
        const std::size_t rowStart = data.size();
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t pixel = image.Pixel(x, y);
            data.push_back(static_cast<std::uint8_t>(pixel));
            data.push_back(static_cast<std::uint8_t>(pixel >> 8));
            data.push_back(static_cast<std::uint8_t>(pixel >> 16));
        }
        // Pads each row with zero bytes up to RowBytes, matching what TBitRows expects on reading.
        data.resize(rowStart + rowBytes, 0);
    }
    return data;
}

bool TPointer::LoadFromResourceName(const BoundedString& name)
{
    // On either failure FHandle and FImage stay as they were.
    const std::span<const std::uint8_t> data = FindPointerResource(name);
    if (data.empty())
        return false;
    TDecodedImage image;
    if (DecodeColourPointer(data, image) != TImageError::None)
        return false;
    // The handle is made before the move, because CreatePointerHandle copies the image into the
    // table.
    FHandle = CreatePointerHandle(image);
    FImage = std::move(image);
    return true;
}

HPOINTER CreatePointerHandle(const TDecodedImage& image)
{
    std::vector<TDecodedImage>& table = HandleTable();
    // Linear search over whole images, so repeated loads of one picture reuse its entry.
    const auto found = std::find(table.begin(), table.end(), image);
    if (found == table.end()) {
        table.push_back(image);
        // Index plus one keeps 0 free to mean no pointer: the first picture gets handle 1.
        return static_cast<HPOINTER>(table.size());
    }
    return static_cast<HPOINTER>(found - table.begin() + 1);
}

bool QueryPointerHandle(HPOINTER handle, TDecodedImage& image)
{
    const std::vector<TDecodedImage>& table = HandleTable();
    // A handle past the table fails: handle 3 with 2 entries answers false.
    if (handle == 0 || handle > table.size())
        return false;
    image = table[handle - 1];
    return true;
}

TImageError RegisterIconResource(std::uint32_t id, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    TDecodedImage image;
    // A null pointer is read as zero bytes whatever Size says, so it fails as Truncated.
    const TImageError error = DecodeColourPointer(std::span<const std::uint8_t>(bytes, bytes ? size : 0), image);
    if (error == TImageError::None)
        IconResources()[id] = std::move(image);
    return error;
}

bool QueryIconResource(std::uint32_t id, TDecodedImage& image)
{
    const auto& resources = IconResources();
    const auto found = resources.find(id);
    if (found == resources.end())
        return false;
    image = found->second;
    return true;
}

QImage ToQImage(const TDecodedImage& image)
{
    // Format_ARGB32 stores native 32-bit 0xAARRGGBB values, the same form as Pixels, and both run
    // top row first, so rows copy unchanged.
    QImage result(image.Width, image.Height, QImage::Format_ARGB32);
    for (int row = 0; row < image.Height; ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(result.scanLine(row));
        std::copy_n(image.Pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(image.Width),
            image.Width, line);
    }
    return result;
}

QCursor PointerHandleCursor(HPOINTER handle)
{
    TDecodedImage image;
    // An unknown handle or an empty picture gives Qt's default cursor.
    if (!QueryPointerHandle(handle, image) || image.Empty())
        return QCursor();
    // Qt counts the hotspot from the top edge and wants it inside the picture.
    const int hotX = std::clamp(image.HotspotX, 0, image.Width - 1);
    // A bottom-counted hotspot is turned around: height 32 with HotspotY 0 gives hotY 31.
    const int hotY = std::clamp(image.Height - 1 - image.HotspotY, 0, image.Height - 1);
    return QCursor(QPixmap::fromImage(ToQImage(image)), hotX, hotY);
}
