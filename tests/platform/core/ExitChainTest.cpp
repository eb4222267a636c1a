/*
 * Tests the exit chain held in the global ExitProcedureChain. A well-behaved procedure saves the
 * previous value before installing itself and puts it back when run. RunExitProcedures therefore
 * calls them last-installed first until the chain is null. The fixture clears the chain before and
 * after each test.
 */
#include "platform/core/ExitChain.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Calls;
TExitProcedure SavedA = nullptr;
TExitProcedure SavedB = nullptr;

void ExitA()
{
    ExitProcedureChain = SavedA;
    Calls += "A";
}

void ExitB()
{
    ExitProcedureChain = SavedB;
    Calls += "B";
}

// Forgets to put back the value it saved.
void ExitForgetful()
{
    Calls += "F";
}

// Puts itself back instead of the saved value.
void ExitStubborn()
{
    ExitProcedureChain = ExitStubborn;
    Calls += "S";
}

class ExitChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Calls.clear();
        ExitProcedureChain = nullptr;
    }
    void TearDown() override { ExitProcedureChain = nullptr; }
};

TEST_F(ExitChainTest, LastInstalledRunsFirstAndTheChainEndsEmpty)
{
    SavedA = ExitProcedureChain;
    ExitProcedureChain = ExitA;
    SavedB = ExitProcedureChain;
    ExitProcedureChain = ExitB;
    RunExitProcedures();
    EXPECT_EQ(Calls, "BA");
    EXPECT_EQ(ExitProcedureChain, nullptr);
    // The chain is now null, so a second run calls nothing.
    RunExitProcedures();
    EXPECT_EQ(Calls, "BA");
}

TEST_F(ExitChainTest, MisbehavingProceduresRunOnce)
{
    SavedA = ExitProcedureChain;
    ExitProcedureChain = ExitA;
    // ExitA is overwritten without being saved, so it is never reached.
    ExitProcedureChain = ExitForgetful;
    RunExitProcedures();
    EXPECT_EQ(Calls, "F") << "a procedure that drops the saved value ends the chain";

    Calls.clear();
    ExitProcedureChain = ExitStubborn;
    // ExitStubborn puts itself back, yet the runner calls it only once and leaves the chain null.
    RunExitProcedures();
    EXPECT_EQ(Calls, "S");
    EXPECT_EQ(ExitProcedureChain, nullptr);
}

} // namespace
