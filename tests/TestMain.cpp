#include "platform/widgets/PublishedProperties.h"
#include "platform/widgets/Toolkit.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ToolkitScope toolkit(argc, argv);
    RegisterPlatformPublishedClasses();
    return RUN_ALL_TESTS();
}
