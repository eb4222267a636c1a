// The language-file reader and its key table on any bytes at all. The first byte picks
// where the rest is cut into two pieces, so a CR LF or a Ctrl-Z may fall on the cut.
#include "language/RVKLanguageUnit.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const char* text = reinterpret_cast<const char*>(data + 1);
    std::size_t length = size - 1;
    std::size_t cut = length == 0 ? 0 : (static_cast<std::size_t>(data[0]) * 257u) % (length + 1);

    TLanguageKeyTable table;
    std::vector<std::string> keys;
    TLanguageLineReader reader([&](const BoundedString& key, const BoundedString& value) {
        if (key.Empty() || key.Front() == '#')
            std::abort();
        table.Add(key, value);
        keys.push_back(key.Str());
    });
    if (reader.Feed(text, cut))
        reader.Feed(text + cut, length - cut);
    reader.Finish();
    table.Finish();

    if (table.Count() != static_cast<int>(keys.size()))
        std::abort();
    for (int i = 1; i < table.Count(); ++i)
        if (table.Key(i - 1).View() > table.Key(i).View())
            std::abort();
    // Every key read is found, at an entry that bears it.
    for (const std::string& key : keys) {
        int index = -1;
        if (!table.Find(BoundedString(key), index) || table.Key(index).View() != key)
            std::abort();
        table.SetUsed(index);
    }
    // Keys are stored upper-cased, so one with a small letter is never there.
    int index = -1;
    if (table.Find(BoundedString("never"), index) || index != -1)
        std::abort();
    return 0;
}
