// main() of every test program: runs the test class its first argument names.
#include "test_registry.h"

int main(int argc, char* argv[])
{
    return lidora::test::runRegisteredTest(argc, argv);
}
