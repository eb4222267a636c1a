#include "app/MainProgram.h"

#include <cstdio>

int MainProgram(int, char**)
{
    std::puts("Brelvanite V1.2.0");
    return 0;
}
