#include "platform/testing/ModalTestHooks.h"
#include "platform/widgets/PublishedProperties.h"
#include "platform/widgets/Toolkit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// What one test queued for modal windows and saw of them stays with that test.
class TModalAnswersPerTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { ClearModalAnswers(); }
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The toolkit's invisible platform, unless the environment asks for another.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ToolkitScope toolkit(argc, argv);
    RegisterPlatformPublishedClasses();
    // A modal window that no test answers fails the test at once rather than waiting for
    // a person, and so does a modal run that goes on after its last answer.
    InstallModalWatch([](const std::string& failure) { ADD_FAILURE() << failure; });
    ::testing::UnitTest::GetInstance()->listeners().Append(new TModalAnswersPerTest);
    return RUN_ALL_TESTS();
}
