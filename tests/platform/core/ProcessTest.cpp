#include "platform/core/Process.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

TEST(ProcessTest, ProgramModuleNameIsTheRunningExecutable)
{
    TIB* threadBlock = nullptr;
    PIB* processBlock = nullptr;
    ASSERT_EQ(DosGetInfoBlocks(&threadBlock, &processBlock), NO_ERROR);
    ASSERT_NE(threadBlock, nullptr);
    ASSERT_NE(processBlock, nullptr);
    EXPECT_EQ(DosGetInfoBlocks(nullptr, nullptr), NO_ERROR);

    char buffer[261];
    ASSERT_EQ(DosQueryModuleName(processBlock->pib_hmte, sizeof buffer, buffer), NO_ERROR);
    EXPECT_EQ(fs::path(buffer), fs::canonical("/proc/self/exe"));
}

TEST(ProcessTest, ModuleNameFailuresLeaveAnEmptyText)
{
    PIB* processBlock = nullptr;
    DosGetInfoBlocks(nullptr, &processBlock);
    const std::string full = fs::canonical("/proc/self/exe").string();
    struct Case {
        const char* What;
        HMODULE Module;
        ULONG Length;
        APIRET Expected;
    } cases[] = {
        { "buffer one byte short", processBlock->pib_hmte, static_cast<ULONG>(full.size()), ERROR_BAD_LENGTH },
        { "one-byte buffer", processBlock->pib_hmte, 1, ERROR_BAD_LENGTH },
        { "unknown module", 12345, 261, ERROR_INVALID_HANDLE },
        { "no module", 0, 261, ERROR_INVALID_HANDLE },
    };
    for (const Case& c : cases) {
        char buffer[300];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(DosQueryModuleName(c.Module, c.Length, buffer), c.Expected) << c.What;
        EXPECT_EQ(buffer[0], '\0') << c.What;
        EXPECT_EQ(buffer[c.Length], 'x') << c.What << ": written past the buffer";
    }
    EXPECT_EQ(DosQueryModuleName(processBlock->pib_hmte, 0, nullptr), ERROR_BAD_LENGTH);
}

TEST(ProcessTest, ModuleNamesWithAPathOrNoLibraryAreRefused)
{
    struct Case {
        const char* What;
        const char* Name;
        APIRET Expected;
    } cases[] = {
        { "not on the search path", "NOSUCHMODULE", ERROR_MOD_NOT_FOUND },
        { "absolute path", "/usr/lib/x86_64-linux-gnu/libc.so.6", ERROR_INVALID_NAME },
        { "relative path", "./PMPRINTF", ERROR_INVALID_NAME },
        { "OS/2 path", "C:\\OS2\\DLL\\PMPRINTF", ERROR_INVALID_NAME },
        { "empty name", "", ERROR_INVALID_NAME },
        { "null name", nullptr, ERROR_INVALID_NAME },
        { "name past 255 bytes", nullptr, ERROR_INVALID_NAME },
    };
    const std::string longName(300, 'M');
    for (const Case& c : cases) {
        const char* name = c.Name;
        if (std::string(c.What) == "name past 255 bytes")
            name = longName.c_str();
        char failName[8];
        std::memset(failName, 'x', sizeof failName);
        HMODULE module = 77;
        EXPECT_EQ(DosLoadModule(failName, sizeof failName, name, &module), c.Expected) << c.What;
        EXPECT_EQ(module, 0u) << c.What;
        EXPECT_LT(std::strlen(failName), sizeof failName) << c.What;
        if (name) {
            EXPECT_EQ(std::string(failName), std::string(name).substr(0, sizeof failName - 1)) << c.What;
        }
    }
}

TEST(ProcessTest, ProcAddrAndFreeCheckTheirHandle)
{
    PFN entry = [] { };
    EXPECT_EQ(DosQueryProcAddr(999, 0, "PmPrintfString", &entry), ERROR_INVALID_HANDLE);
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(DosFreeModule(999), ERROR_INVALID_HANDLE);
    PIB* processBlock = nullptr;
    DosGetInfoBlocks(nullptr, &processBlock);
    EXPECT_EQ(DosFreeModule(processBlock->pib_hmte), ERROR_INVALID_HANDLE) << "the program itself is not a loaded module";
}

TEST(ProcessTest, CStringBlocksHoldWhatTheyWereAskedFor)
{
    for (std::size_t size : { std::size_t(1), std::size_t(256) }) {
        char* block = AllocateCString(size);
        std::memset(block, 'a', size); // the sanitizer reports a block that is too small
        FreeCString(block);
    }
    FreeCString(nullptr);
}

} // namespace
