#include "support/DebugOutputUnit.h"

#include "ChildProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The library search path is fixed when a process starts, so each case runs the hook's
// initialisation in a helper process with its own LD_LIBRARY_PATH and current directory.
struct TLibraryCase {
    const char* What;
    const char* Library;   // built stand-in to offer ("with", "without"), or none
    const char* Name;      // the file name it is offered under
    bool OnSearchPath;     // in a folder of LD_LIBRARY_PATH, or only in the current directory
    const char* Expected;
};

void PrintTo(const TLibraryCase& c, std::ostream* out) { *out << c.What; }

class DebugOutputUnitTest : public ::testing::TestWithParam<TLibraryCase> { };

TEST_P(DebugOutputUnitTest, LoadsOnlyALibraryWithTheEntryFromTheSearchPath)
{
    const TLibraryCase& c = GetParam();
    TempDir searchDir;
    TempDir currentDir;
    if (c.Library) {
        fs::path built = HelperDir() / "pmprintf" / c.Library / "libPMPRINTF.so";
        ASSERT_TRUE(fs::exists(built)) << built;
        fs::copy_file(built, (c.OnSearchPath ? searchDir.Path() : currentDir.Path()) / c.Name);
    }
    std::string command = "cd " + ShellQuote(currentDir.Path().string()) + " && LD_LIBRARY_PATH="
        + ShellQuote(searchDir.Path().string()) + " " + ShellQuote((HelperDir() / "pmprintf_probe").string());
    TChildResult result = RunChild(command);
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Output, std::string(c.Expected) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Libraries, DebugOutputUnitTest,
    ::testing::Values(
        TLibraryCase { "no library", nullptr, "", true, "module=0 entry=nil mapped=no" },
        TLibraryCase { "library without the entry is released", "without", "libPMPRINTF.so", true,
            "module=0 entry=nil mapped=no" },
        TLibraryCase { "library with the entry stays loaded", "with", "libPMPRINTF.so", true,
            "module=loaded entry=set mapped=yes call=42" },
        TLibraryCase { "lower-case file name", "with", "libpmprintf.so", true,
            "module=loaded entry=set mapped=yes call=42" },
        TLibraryCase { "other file name", "with", "PMPRINTF.DLL", true, "module=0 entry=nil mapped=no" },
        TLibraryCase { "current directory is not searched", "with", "libPMPRINTF.so", false,
            "module=0 entry=nil mapped=no" }),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The test programs run without any PMPRINTF on their search path.
TEST(DebugOutputUnitInProcessTest, MissingLibraryLeavesNothingSet)
{
    DebugOutputUnitInitialization();
    EXPECT_EQ(PmPrintfModule, 0u);
    EXPECT_EQ(PmPrintfEntry, nullptr);
}

} // namespace
