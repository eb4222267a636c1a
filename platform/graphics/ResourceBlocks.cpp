#include "platform/graphics/ResourceBlocks.h"

#include "platform/core/SysUtils.h"

#include <memory>

namespace {

std::uint32_t ReadLength(const std::uint8_t* at)
{
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8
        | static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// A registered block: its own copy of the bytes, and its entries with the names in
// upper case, pointing into that copy.
struct TRegisteredBlock {
    std::vector<std::uint8_t> Bytes;
    std::vector<TResourceEntry> Entries;
};

// The blocks are held through pointers so that the spans handed out stay valid when
// the list grows.
using TBlockRegistry = std::vector<std::unique_ptr<TRegisteredBlock>>;

TBlockRegistry& PointerBlocks()
{
    static TBlockRegistry registry;
    return registry;
}

TBlockRegistry& BitmapBlocks()
{
    static TBlockRegistry registry;
    return registry;
}

TResourceBlockError Register(TBlockRegistry& registry, const void* data, std::size_t size)
{
    auto block = std::make_unique<TRegisteredBlock>();
    if (size > 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        block->Bytes.assign(bytes, bytes + size);
    }
    TResourceBlockError error = ParseResourceBlock(block->Bytes.data(), block->Bytes.size(), block->Entries);
    if (error != TResourceBlockError::None)
        return error;
    for (TResourceEntry& entry : block->Entries)
        entry.Name = UpperCase(entry.Name);
    registry.push_back(std::move(block));
    return TResourceBlockError::None;
}

std::span<const std::uint8_t> Find(const TBlockRegistry& registry, const BoundedString& name)
{
    const BoundedString key = UpperCase(name);
    for (const auto& block : registry)
        for (const TResourceEntry& entry : block->Entries)
            if (entry.Name == key)
                return entry.Data;
    return {};
}

} // namespace

TResourceBlockError ParseResourceBlock(const void* data, std::size_t size, std::vector<TResourceEntry>& entries)
{
    entries.clear();
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::size_t pos = 0;
    // Every comparison is written as "what is needed <= what is left", so that no sum
    // of a hostile length and a position can wrap around.
    for (;;) {
        if (size - pos < 4)
            return TResourceBlockError::Truncated;
        const std::uint32_t length = ReadLength(bytes + pos);
        pos += 4;
        if (length == 0)
            return TResourceBlockError::None;
        if (size - pos < 1)
            return TResourceBlockError::Truncated;
        const std::size_t nameLength = bytes[pos];
        pos += 1;
        if (nameLength == 0)
            return TResourceBlockError::EmptyName;
        if (size - pos < nameLength)
            return TResourceBlockError::Truncated;
        BoundedString name = BoundedString::FromBytes(bytes + pos, nameLength);
        pos += nameLength;
        if (size - pos < length)
            return TResourceBlockError::LengthPastEnd;
        entries.push_back({ name, std::span<const std::uint8_t>(bytes + pos, length) });
        pos += length;
    }
}

TResourceBlockError RegisterPointerResources(const void* data, std::size_t size)
{
    return Register(PointerBlocks(), data, size);
}

TResourceBlockError RegisterBitmapResources(const void* data, std::size_t size)
{
    return Register(BitmapBlocks(), data, size);
}

std::span<const std::uint8_t> FindPointerResource(const BoundedString& name)
{
    return Find(PointerBlocks(), name);
}

std::span<const std::uint8_t> FindBitmapResource(const BoundedString& name)
{
    return Find(BitmapBlocks(), name);
}
