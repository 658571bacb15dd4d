#pragma once

#include <httplib.h>

namespace lidora::server {

// cpp-httplib listens with room for only five connections waiting to be accepted. A burst of clients
// (several lists loading at once in a busy office) overflows that queue, and the kernel then drops or
// resets connections before any request is read. Once the server is bound, this widens the queue to
// the system's maximum.
void widenListenBacklog(httplib::Server &server);

} // namespace lidora::server
