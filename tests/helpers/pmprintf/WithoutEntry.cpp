// A stand-in for the debug-output library that lacks the entry the program looks for.
extern "C" int PmPrintfSomethingElse(const char*)
{
    return 7;
}
