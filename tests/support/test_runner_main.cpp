// main() of every test program: puts the linked network transport in place, then runs the test class
// its first argument names.
#include "network_module/qt_network_transport.h"
#include "test_registry.h"

int main(int argc, char* argv[])
{
    lidora::setNetworkTransport(lidora::makeQtNetworkTransport());
    return lidora::test::runRegisteredTest(argc, argv);
}
