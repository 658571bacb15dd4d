#pragma once

#include "core/network/network_transport.h"

namespace lidora {

// The transport over Qt Network: one long-lived QNetworkAccessManager on the window's thread. The
// network module (data/network.so) hands it out through its entry point; tests and benchmarks link it
// in and put it in place with setNetworkTransport.
std::shared_ptr<NetworkTransport> makeQtNetworkTransport();

} // namespace lidora
