/*
 * Tests process and module calls. DosGetInfoBlocks and DosQueryModuleName are checked against the
 * running executable. DosLoadModule, DosQueryProcAddr and DosFreeModule are checked on names and
 * handles that must fail, DosScanEnv against the live environment, and AllocateCString and
 * FreeCString for block size. Failing calls are checked for their return code and for what they
 * leave in their outputs: zero or null handles, empty texts, and no byte written past a buffer.
 */
#include "platform/core/Process.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

TEST(ProcessTest, ProgramModuleNameIsTheRunningExecutable)
{
    TIB* threadBlock = nullptr;
    PIB* processBlock = nullptr;
    ASSERT_EQ(DosGetInfoBlocks(&threadBlock, &processBlock), NO_ERROR);
    ASSERT_NE(threadBlock, nullptr);
    ASSERT_NE(processBlock, nullptr);
    // Both pointers may be null, and the call still succeeds.
    EXPECT_EQ(DosGetInfoBlocks(nullptr, nullptr), NO_ERROR);

    char buffer[261];
    ASSERT_EQ(DosQueryModuleName(processBlock->pib_hmte, sizeof buffer, buffer), NO_ERROR);
    // The name must equal the canonical path of the executable, resolved through /proc/self/exe.
    EXPECT_EQ(fs::path(buffer), fs::canonical("/proc/self/exe"));
}

TEST(ProcessTest, ModuleNameFailuresLeaveAnEmptyText)
{
    PIB* processBlock = nullptr;
    DosGetInfoBlocks(nullptr, &processBlock);
    const std::string full = fs::canonical("/proc/self/exe").string();
    // A buffer exactly as long as the path leaves no room for the terminating zero, so it counts
    // as one byte short.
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
        // Each failure must leave an empty string and must not touch the byte just past Length.
        EXPECT_EQ(buffer[0], '\0') << c.What;
        EXPECT_EQ(buffer[c.Length], 'x') << c.What << ": written past the buffer";
    }
    // A zero length with no buffer fails on the length check.
    EXPECT_EQ(DosQueryModuleName(processBlock->pib_hmte, 0, nullptr), ERROR_BAD_LENGTH);
}

TEST(ProcessTest, ModuleNamesWithAPathOrNoLibraryAreRefused)
{
    // Only a bare module name is searched for. A path, an empty or null name, or a name over 255
    // bytes is refused as an invalid name.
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
        // The 300-byte name is built at run time, so this row's name is swapped in here.
        if (std::string(c.What) == "name past 255 bytes")
            name = longName.c_str();
        char failName[8];
        std::memset(failName, 'x', sizeof failName);
        // Starts nonzero so the test sees that a failure sets the handle to 0.
        HMODULE module = 77;
        EXPECT_EQ(DosLoadModule(failName, sizeof failName, name, &module), c.Expected) << c.What;
        EXPECT_EQ(module, 0u) << c.What;
        // failName has 8 bytes, so on failure it holds at most the name's first 7 characters and a
        // zero. For NOSUCHMODULE that is NOSUCHM.
        EXPECT_LT(std::strlen(failName), sizeof failName) << c.What;
        if (name) {
            EXPECT_EQ(std::string(failName), std::string(name).substr(0, sizeof failName - 1)) << c.What;
        }
    }
}

TEST(ProcessTest, ProcAddrAndFreeCheckTheirHandle)
{
    // Starts as a real function so the test sees a failed lookup set it to null.
    PFN entry = [] { };
    EXPECT_EQ(DosQueryProcAddr(999, 0, "PmPrintfString", &entry), ERROR_INVALID_HANDLE);
    EXPECT_EQ(entry, nullptr);
    EXPECT_EQ(DosFreeModule(999), ERROR_INVALID_HANDLE);
    PIB* processBlock = nullptr;
    DosGetInfoBlocks(nullptr, &processBlock);
    EXPECT_EQ(DosFreeModule(processBlock->pib_hmte), ERROR_INVALID_HANDLE) << "the program itself is not a loaded module";
}

TEST(ProcessTest, ScanEnvAnswersTheVariableAsItStandsNow)
{
    // Each row sets its variable only for that pass. Rows with no name or an empty name set
    // nothing.
    const struct {
        const char* What;
        const char* Name;
        const char* Set; // nullptr: not set
        APIRET Expected;
        const char* Value; // nullptr: no text
    } rows[] = {
        { "a set variable", "BRELVANITE_SCAN_A", "C:\\OS2;D:\\", NO_ERROR, "C:\\OS2;D:\\" },
        { "a variable set to the empty text", "BRELVANITE_SCAN_B", "", NO_ERROR, "" },
        { "a variable that is not set", "BRELVANITE_SCAN_C", nullptr, ERROR_ENVVAR_NOT_FOUND, nullptr },
        { "an empty name", "", nullptr, ERROR_INVALID_PARAMETER, nullptr },
        { "no name", nullptr, nullptr, ERROR_INVALID_PARAMETER, nullptr },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.What);
        std::optional<ScopedEnv> env;
        // Built only for a real name; with Set null the variable stays unset, which gives the not
        // found row.
        if (row.Name && *row.Name)
            env.emplace(row.Name, row.Set);
        // Starts pointing at some text so the test sees it replaced, by the value or by null on
        // failure.
        const char* value = "left over";
        EXPECT_EQ(DosScanEnv(row.Name, &value), row.Expected);
        if (row.Value) {
            ASSERT_NE(value, nullptr);
            EXPECT_STREQ(value, row.Value);
        } else {
            EXPECT_EQ(value, nullptr);
        }
    }
    // A change of the environment is seen at the next call.
    ScopedEnv changed("BRELVANITE_SCAN_A", "first");
    const char* value = nullptr;
    ASSERT_EQ(DosScanEnv("BRELVANITE_SCAN_A", &value), NO_ERROR);
    EXPECT_STREQ(value, "first");
    ScopedEnv again("BRELVANITE_SCAN_A", "second");
    ASSERT_EQ(DosScanEnv("BRELVANITE_SCAN_A", &value), NO_ERROR);
    EXPECT_STREQ(value, "second");
}

TEST(ProcessTest, CStringBlocksHoldWhatTheyWereAskedFor)
{
    // Several blocks of each size are alive at once, so the allocator hands out some of
    // them side by side: one shorter than asked for overlaps its neighbour, which a build
    // without a sanitizer sees too. The check comes before any byte is written, so a
    // failure leaves the heap sound.
    struct TBlock {
        char* Start;
        std::size_t Size;
    };
    // Eight blocks of each of six sizes, 48 in all, stay allocated together until the end.
    std::vector<TBlock> blocks;
    for (std::size_t size : { 1, 2, 25, 255, 256, 4096 })
        for (int copy = 0; copy < 8; ++copy) {
            blocks.push_back({ AllocateCString(size), size });
            ASSERT_NE(blocks.back().Start, nullptr) << "block of " << size;
        }
    auto address = [](const char* start) { return reinterpret_cast<std::uintptr_t>(start); };
    std::vector<TBlock> byAddress = blocks;
    // Sorted by start address, each block must end at or before the next one starts. A 25-byte
    // block at address a needs the next block to start at a + 25 or above.
    std::sort(byAddress.begin(), byAddress.end(),
        [&](const TBlock& a, const TBlock& b) { return address(a.Start) < address(b.Start); });
    for (std::size_t i = 1; i < byAddress.size(); ++i)
        ASSERT_LE(address(byAddress[i - 1].Start) + byAddress[i - 1].Size, address(byAddress[i].Start))
            << "a block of " << byAddress[i - 1].Size << " bytes overlaps a block of " << byAddress[i].Size;
    // Filled to its size with a byte of its own, each block reads back whole.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        std::memset(blocks[i].Start, 'a' + static_cast<int>(i % 26), blocks[i].Size);
    // All blocks are filled before any is counted, so a block reached by another's fill would
    // count short.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(
                      std::count(blocks[i].Start, blocks[i].Start + blocks[i].Size, 'a' + static_cast<int>(i % 26))),
            blocks[i].Size)
            << "block of " << blocks[i].Size;
    for (const TBlock& block : blocks)
        FreeCString(block.Start);
    // A null pointer is passed as well and must be accepted.
    FreeCString(nullptr);
}

} // namespace
