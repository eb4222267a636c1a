#pragma once

// The run time's chain of exit procedures. A unit that must clean up at program end
// saves the current value of ExitProcedureChain and installs its own procedure; that
// procedure puts the saved value back before it does its work. At the end the run time
// calls whatever the chain holds until it is empty, so the last procedure installed
// runs first.
using TExitProcedure = void (*)();

extern TExitProcedure ExitProcedureChain;

// Calls the chain until it is empty. A procedure that leaves itself installed is
// called once only.
void RunExitProcedures();
