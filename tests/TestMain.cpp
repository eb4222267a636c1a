#include "platform/widgets/PublishedProperties.h"
#include "platform/widgets/Toolkit.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The toolkit's invisible platform, unless the environment asks for another.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ToolkitScope toolkit(argc, argv);
    RegisterPlatformPublishedClasses();
    return RUN_ALL_TESTS();
}
