/*
 * Tests where the debug-output unit looks for its library and when it keeps the library loaded.
 * Each case copies a built library under a given name into a search folder, the current directory
 * or a folder below it. It then runs a probe in a child process with that current directory and
 * LD_LIBRARY_PATH and compares the one line the probe prints. The in-process test checks that,
 * with no library found, the unit's module handle and entry stay unset.
 */
#include "support/DebugOutputUnit.h"

#include "ChildProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The library search path is fixed when a process starts, so each case runs the hook's
// initialisation in a helper process with its own LD_LIBRARY_PATH and current directory.
enum TPlace { OnSearchPath, InCurrentDir, BelowCurrentDir };

// One row of the table: which built library to copy, under which name and where, and the search
// path the probe starts with.
struct TLibraryCase {
    const char* What;
    const char* Library;    // built stand-in to offer ("with", "without"), or none
    const char* Name;       // the file name it is offered under
    TPlace Place;           // where the file is put
    const char* SearchPath; // LD_LIBRARY_PATH; "{dir}" stands for the search folder
    const char* Expected;
};

void PrintTo(const TLibraryCase& c, std::ostream* out) { *out << c.What; }

class DebugOutputUnitTest : public ::testing::TestWithParam<TLibraryCase> { };

TEST_P(DebugOutputUnitTest, LoadsOnlyALibraryWithTheEntryFromTheSearchPath)
{
    const TLibraryCase& c = GetParam();
    TempDir searchDir;
    TempDir currentDir;
    // A null Library copies nothing, so the probe finds no file under any name.
    if (c.Library) {
        fs::path built = HelperDir() / "pmprintf" / c.Library / "libPMPRINTF.so";
        ASSERT_TRUE(fs::exists(built)) << built;
        // BelowCurrentDir puts the file in "lib" under the current directory, which the relative
        // entry "lib" would name if relative entries were searched.
        fs::path folder = c.Place == OnSearchPath ? searchDir.Path()
            : c.Place == InCurrentDir             ? currentDir.Path()
                                                  : currentDir.Path() / "lib";
        fs::create_directories(folder);
        fs::copy_file(built, folder / c.Name);
    }
    std::string searchPath = c.SearchPath;
    // The first "{dir}" becomes the absolute search folder; ":{dir}" becomes an empty entry
    // followed by that folder.
    if (std::size_t at = searchPath.find("{dir}"); at != std::string::npos)
        searchPath.replace(at, 5, searchDir.Path().string());
    // The cd makes the temporary directory the current one, so ".", empty and relative entries
    // would resolve there.
    std::string command = "cd " + ShellQuote(currentDir.Path().string()) + " && LD_LIBRARY_PATH="
        + ShellQuote(searchPath) + " " + ShellQuote((HelperDir() / "pmprintf_probe").string());
    TChildResult result = RunChild(command);
    EXPECT_EQ(result.ExitCode, 0);
    // The probe prints its report followed by a newline.
    EXPECT_EQ(result.Output, std::string(c.Expected) + "\n");
}

// The probe's line when the library was kept and its entry answered the call.
constexpr const char* Loaded = "module=loaded entry=set mapped=yes call=42";
// The probe's line when no library was kept, including when one was found but lacked the entry.
constexpr const char* NotLoaded = "module=0 entry=nil mapped=no";

// The expected lines load libPMPRINTF.so and libpmprintf.so only from an absolute entry;
// PMPRINTF.DLL and every file reachable only through the current directory stay unloaded.
INSTANTIATE_TEST_SUITE_P(Libraries, DebugOutputUnitTest,
    ::testing::Values(
        TLibraryCase { "no library", nullptr, "", OnSearchPath, "{dir}", NotLoaded },
        TLibraryCase { "library without the entry is released", "without", "libPMPRINTF.so", OnSearchPath, "{dir}",
            NotLoaded },
        TLibraryCase { "library with the entry stays loaded", "with", "libPMPRINTF.so", OnSearchPath, "{dir}", Loaded },
        TLibraryCase { "lower-case file name", "with", "libpmprintf.so", OnSearchPath, "{dir}", Loaded },
        TLibraryCase { "other file name", "with", "PMPRINTF.DLL", OnSearchPath, "{dir}", NotLoaded },
        TLibraryCase { "current directory is not searched", "with", "libPMPRINTF.so", InCurrentDir, "{dir}",
            NotLoaded },
        TLibraryCase { "an empty entry at the end does not name the current directory", "with", "libPMPRINTF.so",
            InCurrentDir, "{dir}:", NotLoaded },
        TLibraryCase { "an empty entry in the middle does not name the current directory", "with", "libPMPRINTF.so",
            InCurrentDir, "/nonexistent::{dir}", NotLoaded },
        TLibraryCase { "a dot does not name the current directory", "with", "libPMPRINTF.so", InCurrentDir, ".",
            NotLoaded },
        TLibraryCase { "a relative entry does not name a folder below it", "with", "libPMPRINTF.so", BelowCurrentDir,
            "lib", NotLoaded },
        TLibraryCase { "an absolute entry after an empty one is still searched", "with", "libPMPRINTF.so",
            OnSearchPath, ":{dir}", Loaded },
        TLibraryCase { "an absolute entry after a relative one is still searched", "with", "libpmprintf.so",
            OnSearchPath, "lib:{dir}", Loaded }),
    [](const auto& info) { return TestNameOf(info.param.What); });

// The test programs run without any PMPRINTF on their search path.
TEST(DebugOutputUnitInProcessTest, MissingLibraryLeavesNothingSet)
{
    // Runs the initialisation in this test process, whose search path has no such library.
    DebugOutputUnitInitialization();
    EXPECT_EQ(PmPrintfModule, 0u);
    EXPECT_EQ(PmPrintfEntry, nullptr);
}

} // namespace
