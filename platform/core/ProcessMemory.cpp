/*
 * Reads the process's resident page count from /proc/self/statm and multiplies it by the host page
 * size to give bytes.
 */
#include "platform/core/ProcessMemory.h"

#include <cstdio>
#include <unistd.h>

bool QueryResidentMemory(std::uint64_t& bytes)
{
    bytes = 0;
    // The second field of statm is the resident set in pages.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return false;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    int fields = std::fscanf(statm, "%llu %llu", &size, &resident);
    std::fclose(statm);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    // Failure returns here with Bytes still 0 from entry.
    if (fields != 2 || pageSize <= 0)
        return false;
    bytes = resident * static_cast<std::uint64_t>(pageSize);
    return true;
}
