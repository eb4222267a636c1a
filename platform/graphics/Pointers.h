#pragma once

#include "platform/core/BoundedString.h"
#include "platform/core/Classes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Mouse pointers, icons and bitmaps in the OS/2 1.x file layouts that the program
// carries in its data, decoded into plain ARGB pictures.
//
// Both layouts start with a 14-byte file header (type, a size field of 26, hotspot
// x and y, offset of the bits) and a 12-byte information header (12, width, height,
// planes, bits per pixel), followed by a palette of 3-byte entries (blue, green, red).
// Rows are stored bottom row first, each padded to 4 bytes.
//
// A colour pointer ("CP") or icon ("CI") holds two such headers: first the mask,
// twice as high as the picture (the XOR mask in the lower half, the AND mask in the
// upper half, 1 bit per pixel), then the colour bitmap. A pixel is drawn from the
// colour bits where AND is 0, is transparent where AND is 1 and XOR is 0, and where
// AND and XOR are both 1 (the screen inverted under the pointer, which an ARGB cursor
// cannot show) it is drawn opaque black, so that the pixel stays visible on the light
// backgrounds pointers mostly move over.

// A pointer handle: 0 is none. A handle stays valid for the life of the program, so a
// cursor made from it outlives the TPointer it came from.
using HPOINTER = std::uint32_t;

// A decoded picture. Pixels are 0xAARRGGBB, stored top row first; Pixel() and the
// hotspot use the platform's coordinates, counted from the left and bottom edges.
struct TDecodedImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
    int HotspotX = 0;
    int HotspotY = 0;

    // 0 (transparent) outside the picture.
    std::uint32_t Pixel(int x, int y) const;
    bool Empty() const { return Width == 0 || Height == 0; }
    friend bool operator==(const TDecodedImage&, const TDecodedImage&) = default;
};

enum class TImageError {
    None,
    Truncated,      // shorter than its headers
    WrongType,      // not "CP"/"CI" (pointer, icon) or "BM" (bitmap), or mixed types
    BadHeader,      // a size field, plane count or dimension that the 1.x layout forbids
    BitsOutside,    // the palette or the bits reach past the end of the data
};

// Never reads outside Data. On an error Image is left empty.
TImageError DecodeColourPointer(std::span<const std::uint8_t> data, TDecodedImage& image);
TImageError DecodeBitmapFile(std::span<const std::uint8_t> data, TDecodedImage& image);
// The picture as a 1.x bitmap file of 24 bits a pixel, which DecodeBitmapFile reads back
// pixel for pixel (opaque: alpha is not kept). Empty for an empty picture and for one
// wider or higher than the layout's 16-bit sizes can say.
std::vector<std::uint8_t> EncodeTrueColourBitmapFile(const TDecodedImage& image);

// A mouse-pointer graphic.
class TPointer : public TObject {
public:
    TPointer() = default;

    // Loads the entry of that name from the registered pointer blocks, the name in any
    // case. False when no block holds it or it does not decode; the pointer keeps what
    // it held before.
    [[nodiscard]] bool LoadFromResourceName(const BoundedString& name);

    HPOINTER Handle() const noexcept { return FHandle; }
    const TDecodedImage& Image() const noexcept { return FImage; }

private:
    HPOINTER FHandle = 0;
    TDecodedImage FImage;
};

// Makes a handle for a picture; the same picture answers the same handle, so loading
// one pointer again and again does not grow the table.
HPOINTER CreatePointerHandle(const TDecodedImage& image);
// The picture behind a handle; false for 0 or an unknown handle.
bool QueryPointerHandle(HPOINTER handle, TDecodedImage& image);

// Pointer resources by number, as the frame icon (resource 1, the program's icon)
// looks them up. The data is a colour pointer or icon; it is copied. A later
// registration of the same number replaces the earlier one. Nothing is registered when
// the data does not decode.
[[nodiscard]] TImageError RegisterIconResource(std::uint32_t id, const void* data, std::size_t size);
// The decoded picture of resource Id; false when none is registered.
bool QueryIconResource(std::uint32_t id, TDecodedImage& image);
