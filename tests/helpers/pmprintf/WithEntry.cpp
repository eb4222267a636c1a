// A stand-in for the debug-output library that has the entry the program looks for.
extern "C" int PmPrintfString(const char*)
{
    return 42;
}
