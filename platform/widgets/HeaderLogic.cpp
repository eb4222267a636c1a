/*
 * Turns a header's sections into the stored block and back: a little-endian 32-bit record count,
 * then for each record one length byte, that many text bytes and a fixed tail of numbers and
 * flags. EncodeHeaderBlock writes exactly the layout that DecodeHeaderBlock walks.
 */
#include "platform/widgets/HeaderLogic.h"

namespace {

// The tail after each record's text: four 32-bit values (16 bytes), two flag bytes, then the
// 32-bit alignment, so 16 + 2 + 4 = 22.
constexpr std::size_t RecordFixedSize = 22;

} // namespace

void PutLittleInt32(std::string& out, std::int32_t value)
{
    // Shifting the unsigned copy keeps negative values well defined: -1 is written as FF FF FF FF.
    auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

std::int32_t GetLittleInt32(const std::uint8_t* at)
{
    // Each byte is widened to unsigned before its shift, so a high byte of 0x80 or more cannot
    // overflow a signed int.
    std::uint32_t bits = std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16
        | std::uint32_t(at[3]) << 24;
    return static_cast<std::int32_t>(bits);
}

std::vector<THeaderRecord> DecodeHeaderBlock(const void* data, std::size_t length)
{
    std::vector<THeaderRecord> records;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes || length < 4)
        return records;
    std::int32_t count = GetLittleInt32(bytes);
    std::size_t at = 4;
    for (std::int32_t i = 0; i < count; ++i) {
        if (at >= length)
            break;
        std::size_t textLength = bytes[at];
        // The whole record must fit in what is left: a record with a 2-byte text needs 1 + 2 + 22
        // = 25 bytes, or decoding stops here.
        if (length - at < 1 + textLength + RecordFixedSize)
            break;
        const std::uint8_t* text = bytes + at + 1;
        const std::uint8_t* fixed = text + textLength;
        THeaderRecord record;
        record.Text = BoundedString::FromBytes(text, textLength);
        record.Style = GetLittleInt32(fixed);
        record.Width = GetLittleInt32(fixed + 4);
        record.MinWidth = GetLittleInt32(fixed + 8);
        record.MaxWidth = GetLittleInt32(fixed + 12);
        record.AllowClick = fixed[16] != 0;
        record.AllowSize = fixed[17] != 0;
        record.Alignment = GetLittleInt32(fixed + 18);
        records.push_back(record);
        at += 1 + textLength + RecordFixedSize;
    }
    return records;
}

std::string EncodeHeaderBlock(const std::vector<THeaderRecord>& records)
{
    std::string block;
    PutLittleInt32(block, static_cast<std::int32_t>(records.size()));
    for (const THeaderRecord& record : records) {
        // The length byte is what lets the decoder find where the text ends and the fixed tail
        // begins.
        block.push_back(static_cast<char>(record.Text.Length()));
        block.append(record.Text.View());
        PutLittleInt32(block, record.Style);
        PutLittleInt32(block, record.Width);
        PutLittleInt32(block, record.MinWidth);
        PutLittleInt32(block, record.MaxWidth);
        block.push_back(record.AllowClick ? 1 : 0);
        block.push_back(record.AllowSize ? 1 : 0);
        PutLittleInt32(block, record.Alignment);
    }
    return block;
}
