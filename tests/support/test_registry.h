#pragma once
// The test classes a test program holds, and its main (see test_main.h). Kept free of Qt so that the
// program's main compiles in a moment.

namespace lidora::test {

// Runs one test class with its own argc/argv (argv[0] is the program).
using TestEntry = int (*)(int argc, char* argv[]);

// The program's main: picks the registered class named by argv[1] (or the only one) and runs it.
int runRegisteredTest(int argc, char* argv[]);

} // namespace lidora::test
