// The "rnCoolHeaders" reader on arbitrary blocks. The first byte gives the number of
// sections the bar has (0 to 7); the rest is the block. The reader must stay within the
// block, raise the list-index error only when complete records outnumber the sections,
// apply exactly the complete records before that, and write back what it holds.
#include "controls/coolbar2.h"
#include "platform/core/Components.h"
#include "platform/core/SysUtils.h"
#include "platform/widgets/HeaderLogic.h"
#include "platform/widgets/Toolkit.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "CoolHeadersBlockFuzz";
    static char* argv[] = { name, nullptr };
    // The toolkit's invisible platform, unless the environment asks for another.
    [[maybe_unused]] static const int platform = ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static ToolkitScope toolkit(argc, argv);
    if (size == 0)
        return 0;
    int sectionCount = data[0] % 8;
    std::size_t length = size - 1;
    // A copy of exactly Length bytes, so that a read past the end is caught.
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[length ? length : 1]);
    if (length)
        std::memcpy(block.get(), data + 1, length);

    std::unique_ptr<TCoolBar2> bar(Create<TCoolBar2>(nullptr));
    for (int i = 0; i < sectionCount; ++i)
        bar->Sections()->Add();
    std::size_t count = length < 4 ? 0 : static_cast<std::uint32_t>(GetLittleInt32(block.get()));
    std::size_t records = length < 4 ? 0 : std::min<std::size_t>(count, (length - 4) / 13);
    bool raised = false;
    try {
        bar->ReadPropertyResource(CoolHeaderBlockName, block.get(), length);
    } catch (const EListError&) {
        raised = true;
    }
    Require(raised == (records > static_cast<std::size_t>(sectionCount)));
    std::size_t applied = std::min<std::size_t>(records, static_cast<std::size_t>(sectionCount));
    for (std::size_t i = 0; i < static_cast<std::size_t>(sectionCount); ++i) {
        TCoolSection2* s = bar->Sections()->Items(static_cast<int>(i));
        if (i < applied) {
            const std::uint8_t* record = block.get() + 4 + 13 * i;
            Require(s->Image() == GetLittleInt32(record) && s->HotImage() == GetLittleInt32(record + 4)
                && s->DisabledImage() == GetLittleInt32(record + 8) && s->Disabled() == (record[12] != 0));
        } else {
            Require(s->Image() == -1 && s->HotImage() == -1 && s->DisabledImage() == -1 && !s->Disabled());
        }
    }

    TResourceWriter writer;
    Require(bar->WritePropertyResources(writer));
    const std::string* written = writer.Find("", CoolHeaderBlockName);
    if (sectionCount == 0) {
        Require(written == nullptr);
        return 0;
    }
    Require(written && written->size() == 4 + 13 * static_cast<std::size_t>(sectionCount));
    std::unique_ptr<TCoolBar2> copy(Create<TCoolBar2>(nullptr));
    for (int i = 0; i < sectionCount; ++i)
        copy->Sections()->Add();
    copy->ReadPropertyResource(CoolHeaderBlockName, written->data(), written->size());
    for (int i = 0; i < sectionCount; ++i) {
        TCoolSection2* a = bar->Sections()->Items(i);
        TCoolSection2* b = copy->Sections()->Items(i);
        Require(a->Image() == b->Image() && a->HotImage() == b->HotImage() && a->DisabledImage() == b->DisabledImage()
            && a->Disabled() == b->Disabled());
    }
    return 0;
}
