/*
 * Hands the command line to MainProgram and returns its exit code.
 */
#include "app/MainProgram.h"

int main(int argc, char** argv)
{
    return MainProgram(argc, argv);
}
