// Reads arbitrary text as a stored window definition. Text the reader takes must format
// back to text that reads as the same tree and formats the same again; text it refuses
// must be refused with the definition error (naming the file), never a crash.
#include "platform/core/FormDefinition.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "FormDefinitionFuzz: %s\n", what);
        std::abort();
    }
}

bool SameTree(const TDefinitionObject& a, const TDefinitionObject& b)
{
    if (a.Name != b.Name || a.ClassName != b.ClassName || a.Properties.size() != b.Properties.size()
        || a.Blocks.size() != b.Blocks.size() || a.Children.size() != b.Children.size())
        return false;
    for (std::size_t i = 0; i < a.Properties.size(); ++i)
        if (a.Properties[i].Name != b.Properties[i].Name || !(a.Properties[i].Value == b.Properties[i].Value))
            return false;
    for (std::size_t i = 0; i < a.Blocks.size(); ++i)
        if (a.Blocks[i].Name != b.Blocks[i].Name || a.Blocks[i].Data != b.Blocks[i].Data)
            return false;
    for (std::size_t i = 0; i < a.Children.size(); ++i)
        if (!SameTree(*a.Children[i], *b.Children[i]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<TDefinitionObject> tree;
    try {
        tree = ParseFormDefinition(text, "Fuzz.def");
    } catch (const EFormDefinitionError& e) {
        Check(e.Message().rfind("Fuzz.def, line ", 0) == 0, "error message without file and line");
        return 0;
    }
    std::string written = FormatFormDefinition(*tree);
    std::unique_ptr<TDefinitionObject> again;
    try {
        again = ParseFormDefinition(written, "Fuzz.def");
    } catch (const EFormDefinitionError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        Check(false, "written text does not read back");
    }
    Check(SameTree(*tree, *again), "written text reads as another tree");
    Check(FormatFormDefinition(*again) == written, "writing twice differs");
    return 0;
}
