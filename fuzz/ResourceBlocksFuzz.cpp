// Hostile named resource blocks and the pictures inside them: the parser and both
// decoders must stay inside the bytes they are given, whatever those hold.
#include "platform/graphics/Pointers.h"
#include "platform/graphics/ResourceBlocks.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void CheckPicture(TImageError error, const TDecodedImage& image)
{
    const bool sound = error == TImageError::None;
    if (sound != !image.Empty()
        || image.Pixels.size() != static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height))
        std::abort();
}

void DecodeBoth(std::span<const std::uint8_t> data)
{
    TDecodedImage image;
    CheckPicture(DecodeColourPointer(data, image), image);
    CheckPicture(DecodeBitmapFile(data, image), image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<TResourceEntry> entries;
    ParseResourceBlock(data, size, entries);
    for (const TResourceEntry& entry : entries) {
        if (entry.Name.Empty() || entry.Data.data() < data || entry.Data.data() + entry.Data.size() > data + size)
            std::abort();
        DecodeBoth(entry.Data);
    }
    DecodeBoth(std::span<const std::uint8_t>(data, size));
    return 0;
}
