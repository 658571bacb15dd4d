// The entry point of data/network.so.
#include "network_module/qt_network_transport.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT lidora::NetworkTransport *lidora_network_transport(int interfaceVersion)
{
    // A host built for another interface version gets null.
    if (interfaceVersion != lidora::networkInterfaceVersion)
        return nullptr;
    // Made on the first matching call; later calls return the same pointer.
    static const std::shared_ptr<lidora::NetworkTransport> transport = lidora::makeQtNetworkTransport();
    return transport.get();
}
