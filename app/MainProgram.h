#pragma once

// The program block: brings the system up, runs it and answers the exit code.
int MainProgram(int argc, char** argv);
