// The "rnHeaders" reader on arbitrary blocks: it must stay within the block, keep every
// section within its limits, and write back a block that reads to the same sections.
#include "controls/CustomHeaderControl.h"
#include "platform/core/Components.h"
#include "platform/widgets/Toolkit.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckInvariants(TCustomHeaderSections& sections)
{
    for (int i = 0; i < sections.Count(); ++i) {
        TCustomHeaderSection* s = sections.Items(i);
        Require(0 <= s->MinWidth() && s->MinWidth() <= s->MaxWidth() && s->MaxWidth() <= 10000);
        Require(s->MinWidth() <= s->Width() && s->Width() <= s->MaxWidth());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "HeaderBlockFuzz";
    static char* argv[] = { name, nullptr };
    // The toolkit's invisible platform, unless the environment asks for another.
    [[maybe_unused]] static const int platform = ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static ToolkitScope toolkit(argc, argv);

    // A copy of exactly Size bytes, so that a read past the end is caught by the sanitizer.
    std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(block.get(), data, size);

    std::unique_ptr<TCustomHeaderControl> header(Create<TCustomHeaderControl>(nullptr));
    header->ReadPropertyResource(HeaderBlockName, block.get(), size);
    TCustomHeaderSections& sections = *header->Sections();
    CheckInvariants(sections);

    TResourceWriter writer;
    Require(header->WritePropertyResources(writer));
    const std::string* written = writer.Find("", HeaderBlockName);
    if (sections.Count() == 0) {
        Require(written == nullptr);
        return 0;
    }
    if (!written)
        return 0; // more than the writer takes in one block
    std::unique_ptr<TCustomHeaderControl> copy(Create<TCustomHeaderControl>(nullptr));
    copy->ReadPropertyResource(HeaderBlockName, written->data(), written->size());
    TCustomHeaderSections& again = *copy->Sections();
    Require(again.Count() == sections.Count());
    for (int i = 0; i < sections.Count(); ++i) {
        TCustomHeaderSection* a = sections.Items(i);
        TCustomHeaderSection* b = again.Items(i);
        Require(a->Text() == b->Text() && a->Width() == b->Width() && a->MinWidth() == b->MinWidth()
            && a->MaxWidth() == b->MaxWidth() && a->Style() == b->Style() && a->Alignment() == b->Alignment()
            && a->AllowClick() == b->AllowClick() && a->AllowSize() == b->AllowSize());
    }
    return 0;
}
