#include "listen_backlog.h"

#include <sys/socket.h>

namespace lidora::server {

namespace {

// The library keeps the listening socket protected; a pointer to that member, taken where access is
// granted, reads it from any server.
struct ListeningSocket : httplib::Server
{
    static constexpr auto member = &ListeningSocket::svr_sock_;
};

} // namespace

void widenListenBacklog(httplib::Server &server)
{
    const socket_t socket = (server.*ListeningSocket::member).load();
    if (socket != INVALID_SOCKET)
        ::listen(socket, SOMAXCONN); // listening again only changes the queue's length
}

} // namespace lidora::server
