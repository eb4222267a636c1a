/*
 * Tests ParseResourceBlock and the pointer and bitmap registries built on it. Each entry in a
 * block is a 4-byte little-endian data length, a 1-byte name length, the name, then the data, and
 * four zero bytes end the block. Entry, EndMark, Join and Cut build such blocks byte by byte,
 * including broken ones. The parser keeps the entries it read before a fault, while the Register
 * functions refuse a faulty block whole and keep their own copy. The first registration of a name
 * wins, so each test uses names no other test registers.
 */
#include "platform/graphics/ResourceBlocks.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends value as 4 little-endian bytes; 3 gives 03 00 00 00.
void PutLength(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// One entry as the block stores it; Length may lie about the data that follows.
Bytes Entry(std::uint32_t length, const std::string& name, const std::string& data)
{
    Bytes out;
    PutLength(out, length);
    // The cast keeps only the low byte of the size, so names here must stay within 255 characters.
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Builds an entry with an honest length, the data's own size.
Bytes Entry(const std::string& name, const std::string& data)
{
    return Entry(static_cast<std::uint32_t>(data.size()), name, data);
}

Bytes EndMark()
{
    return Bytes(4, 0);
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Keeps the first size bytes, to end a block part way through an entry.
Bytes Cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

std::string Text(std::span<const std::uint8_t> data)
{
    return std::string(data.begin(), data.end());
}

struct ParseCase {
    const char* What;
    Bytes Block;
    TResourceBlockError Error;
    // Holds the names of the entries ParseResourceBlock returned; on a fault these are the entries
    // read before it.
    std::vector<std::string> Names; // the entries read, also on an error
};

void PrintTo(const ParseCase& c, std::ostream* out)
{
    *out << c.What;
}

class ParseResourceBlockTest : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ParseResourceBlockTest, ReadsEntriesAndStopsAtTheFault)
{
    const ParseCase& c = GetParam();
    std::vector<TResourceEntry> entries;
    // A copy of exactly the block's size, so that AddressSanitizer sees any read past it.
    auto* copy = new std::uint8_t[c.Block.size()];
    std::copy(c.Block.begin(), c.Block.end(), copy);
    // An empty block passes nullptr instead of the copy, so the parser also meets a null pointer
    // with size 0.
    EXPECT_EQ(ParseResourceBlock(c.Block.empty() ? nullptr : copy, c.Block.size(), entries), c.Error);
    std::vector<std::string> names;
    for (const TResourceEntry& entry : entries)
        names.push_back(entry.Name.Str());
    EXPECT_EQ(names, c.Names);
    delete[] copy;
}

// FIRST takes 4 + 1 + 5 + 3 = 13 bytes and Second takes 4 + 1 + 6 + 5 = 16, so with the end mark
// the block is 33 bytes.
const Bytes TwoEntries = Join({ Entry("FIRST", "abc"), Entry("Second", "defgh"), EndMark() });

// A cut at 4 leaves only the first length, 7 ends two bytes into FIRST, and 11 keeps one of abc's
// three bytes. A length or name that cannot be read is Truncated, while data the length promises
// but the block lacks is LengthPastEnd. Dropping the last byte leaves both entries read but a
// 3-byte end mark. A name of 255 characters, the most one byte can count, is accepted.
INSTANTIATE_TEST_SUITE_P(Blocks, ParseResourceBlockTest,
    ::testing::Values(
        ParseCase { "two entries and the end mark", TwoEntries, TResourceBlockError::None, { "FIRST", "Second" } },
        ParseCase { "only the end mark", EndMark(), TResourceBlockError::None, {} },
        ParseCase { "bytes after the end mark are not looked at", Join({ Entry("A", "x"), EndMark(), Bytes { 1, 2, 3 } }),
            TResourceBlockError::None, { "A" } },
        ParseCase { "nothing at all", {}, TResourceBlockError::Truncated, {} },
        ParseCase { "a length cut short", Bytes { 3, 0, 0 }, TResourceBlockError::Truncated, {} },
        ParseCase { "ends after the length", Cut(TwoEntries, 4), TResourceBlockError::Truncated, {} },
        ParseCase { "ends inside the name", Cut(TwoEntries, 7), TResourceBlockError::Truncated, {} },
        ParseCase { "ends inside the data", Cut(TwoEntries, 11), TResourceBlockError::LengthPastEnd, {} },
        ParseCase { "no end mark", Entry("A", "x"), TResourceBlockError::Truncated, { "A" } },
        ParseCase { "end mark cut short", Cut(TwoEntries, TwoEntries.size() - 1), TResourceBlockError::Truncated,
            { "FIRST", "Second" } },
        ParseCase { "length one past the end", Join({ Entry(4, "A", "xyz"), }), TResourceBlockError::LengthPastEnd, {} },
        ParseCase { "length that would wrap a position", Join({ Entry(0xFFFFFFFFu, "A", "xyz"), EndMark() }),
            TResourceBlockError::LengthPastEnd, {} },
        ParseCase { "second entry lies about its length", Join({ Entry("A", "x"), Entry(0x7FFFFFFFu, "B", "y"), EndMark() }),
            TResourceBlockError::LengthPastEnd, { "A" } },
        ParseCase { "zero-length name", Join({ Entry("", "x"), EndMark() }), TResourceBlockError::EmptyName, {} },
        ParseCase { "name of 255 characters", Join({ Entry(std::string(255, 'N'), "x"), EndMark() }),
            TResourceBlockError::None, { std::string(255, 'N') } }),
    [](const auto& info) { return TestNameOf(info.param.What); });

// Each entry's Data covers exactly its own bytes, without the length or name in front of it.
TEST(ResourceBlocks, EntryDataPointsAtItsBytes)
{
    std::vector<TResourceEntry> entries;
    ASSERT_EQ(ParseResourceBlock(TwoEntries.data(), TwoEntries.size(), entries), TResourceBlockError::None);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Text(entries[0].Data), "abc");
    EXPECT_EQ(Text(entries[1].Data), "defgh");
}

TEST(ResourceBlocks, PointerNamesMatchInAnyCase)
{
    // A name asked in any case is found. A shorter prefix or the empty name finds nothing rather
    // than a partial match.
    const Bytes block = Join({ Entry("CASEPOINTER", "hand"), Entry("OtherPointer", "arrow"), EndMark() });
    ASSERT_EQ(RegisterPointerResources(block.data(), block.size()), TResourceBlockError::None);
    for (const char* name : { "CASEPOINTER", "casepointer", "CasePointer", "cAsEpOiNtEr" })
        EXPECT_EQ(Text(FindPointerResource(name)), "hand") << name;
    // Stored names are made upper case too, so a mixed-case entry is found as well.
    EXPECT_EQ(Text(FindPointerResource("otherpointer")), "arrow");
    EXPECT_TRUE(FindPointerResource("CASEPOINTE").empty());
    EXPECT_TRUE(FindPointerResource("").empty());
}

TEST(ResourceBlocks, PointerAndBitmapRegistriesAreApart)
{
    // A name registered only as a bitmap is not found among the pointers.
    const Bytes block = Join({ Entry("APARTBITMAP", "pixels"), EndMark() });
    ASSERT_EQ(RegisterBitmapResources(block.data(), block.size()), TResourceBlockError::None);
    EXPECT_EQ(Text(FindBitmapResource("apartbitmap")), "pixels");
    EXPECT_TRUE(FindPointerResource("APARTBITMAP").empty());
}

TEST(ResourceBlocks, RegistryKeepsItsOwnCopy)
{
    Bytes block = Join({ Entry("COPIEDPOINTER", "before"), EndMark() });
    ASSERT_EQ(RegisterPointerResources(block.data(), block.size()), TResourceBlockError::None);
    // Overwrites and frees the source after registering, so a lookup that still answers must use
    // the registry's own copy.
    std::fill(block.begin(), block.end(), 0xEE);
    block.clear();
    block.shrink_to_fit();
    EXPECT_EQ(Text(FindPointerResource("COPIEDPOINTER")), "before");
}

TEST(ResourceBlocks, FaultyBlockRegistersNothing)
{
    // The first entry is sound, the second reaches past the end.
    const Bytes block = Join({ Entry("SOUNDBEFOREFAULT", "x"), Entry(99, "FAULTY", "y") });
    // SOUNDBEFOREFAULT parses, yet the whole block is refused and none of it is registered; a null
    // block of size 0 is refused as Truncated.
    EXPECT_EQ(RegisterBitmapResources(block.data(), block.size()), TResourceBlockError::LengthPastEnd);
    EXPECT_TRUE(FindBitmapResource("SOUNDBEFOREFAULT").empty());
    EXPECT_EQ(RegisterPointerResources(nullptr, 0), TResourceBlockError::Truncated);
}

TEST(ResourceBlocks, FirstRegisteredNameAnswers)
{
    const Bytes first = Join({ Entry("TWICEPOINTER", "first"), EndMark() });
    // Both names fold to the same upper-case key. The second registration still succeeds, but
    // lookups keep returning the first entry's data.
    const Bytes second = Join({ Entry("twicepointer", "second"), EndMark() });
    ASSERT_EQ(RegisterPointerResources(first.data(), first.size()), TResourceBlockError::None);
    ASSERT_EQ(RegisterPointerResources(second.data(), second.size()), TResourceBlockError::None);
    EXPECT_EQ(Text(FindPointerResource("TwicePointer")), "first");
}

} // namespace
