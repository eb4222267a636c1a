#include "platform/core/ExitChain.h"

#include <algorithm>
#include <vector>

TExitProcedure ExitProcedureChain = nullptr;

void RunExitProcedures()
{
    // The chain is emptied before each call, as the run time does: a procedure that
    // puts back the value it saved continues the chain, one that does not ends it.
    std::vector<TExitProcedure> called;
    while (TExitProcedure procedure = ExitProcedureChain) {
        ExitProcedureChain = nullptr;
        if (std::find(called.begin(), called.end(), procedure) != called.end())
            continue;
        called.push_back(procedure);
        procedure();
    }
}
