// Reads a language file in a separate process, for the language tests that need
// another user than the one running them:
//   language_tool <file> <key>   prints the number of texts read and the text of Key
//                                (or "<none>")
#include "language/RVKLanguageUnit.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: language_tool <file> <key>\n");
        return 2;
    }
    TLanguageFile file { BoundedString(argv[1]) };
    BoundedString text = file.GetString(argv[2], "<none>");
    std::printf("%d %s\n", file.Items().Count(), text.Str().c_str());
    return 0;
}
