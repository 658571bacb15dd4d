#pragma once

namespace lidora {

// Ends the session locally when the server refuses it: after a 401 to a request that carried the
// session (the token expired or was revoked), the session is forgotten, the login screen opens and
// shows the server's message. Several refused requests at once lead there once.
class SessionGuard
{
public:
    static void install();
    static void uninstall();
};

} // namespace lidora
