#include "ChildProcess.h"

#include <gtest/gtest.h>

// A host that made the toolkit's application object itself: what a handler deletes
// during the toolkit's handling of a key still waits for the message loop, instead of
// going as the event's last scope closes, inside the toolkit's own dispatch (where the
// edit's widget would be deleted under the toolkit's feet).
TEST(ToolkitScopeTest, UnderAHostsToolkitWhatAHandlerDeletesWaitsForTheLoop)
{
    TChildResult host = RunChild(ShellCommand({ (HelperDir() / "host_toolkit").string() }));
    EXPECT_EQ(host.ExitCode, 0);
    EXPECT_EQ(host.Output, "in the key: waits\nafter the loop: gone\n");
}
