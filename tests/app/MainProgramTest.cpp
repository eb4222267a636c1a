// The built program started as a user starts it, under conditions the desktop does not
// usually give it.
#include "ChildProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// A user id that no account has: the processes counted against its limit are then the
// program's own alone, whatever else runs on the machine.
constexpr const char* UnusedUserId = "47119";

// With the user's processes limited to one, no thread can be made: the program must
// still start, lay out its window and paint it. Root is exempt from the limit, so root
// runs the program as the unused user.
TEST(MainProgram, StartsAndPaintsWhenNoThreadCanBeMade)
{
    if (!HaveCommand("prlimit"))
        GTEST_SKIP() << "prlimit is not installed";
    SKIP_UNLESS_AVAILABLE(fs::exists(ProgramPath()), "the program is not built at " << ProgramPath());
    std::string asUser;
    if (::geteuid() == 0) {
        if (!HaveCommand("setpriv"))
            GTEST_SKIP() << "setpriv is not installed to leave root";
        asUser = ShellCommand({ "setpriv", "--reuid=" + std::string(UnusedUserId),
                     "--regid=" + std::string(UnusedUserId), "--clear-groups" })
            + " ";
        if (RunChild(asUser + ShellCommand({ "test", "-x", ProgramPath().string() })).ExitCode != 0)
            GTEST_SKIP() << "another user cannot run " << ProgramPath();
    }
    TempDir dir;
    std::string command = "ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen BRELVANITE_REPORT_FIRST_PAINT=1 USER_INI="
        + ShellQuote((dir.Path() / "missing" / "p.db").string()) + " exec prlimit --nproc=1 " + asUser
        + ShellQuote(ProgramPath().string());
    TBackgroundChild program;
    ASSERT_TRUE(program.Spawn(command));
    EXPECT_TRUE(program.WaitFor("first-paint")) << "the program ended or hung before its window was painted";
}

} // namespace
