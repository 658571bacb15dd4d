#pragma once

#include "connection_guard.h"
#include "login_throttle.h"
#include "options.h"
#include "tokens.h"

#include <boost/json/value.hpp>
#include <httplib.h>

#include <cstdint>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace lidora::server {

class AccessLog;
class Database;
class Storage;

// What a route handler gets: the request, the answer to fill, the caller's session (protected
// routes only) and the origin ("http://host:port") that photo addresses are built on.
struct RequestContext
{
    const httplib::Request &request;
    httplib::Response &response;
    Session session;
    std::string origin;

    // The decimal id captured by the route pattern at that position; 404 when it does not fit.
    std::int64_t pathId(std::size_t index) const;
};

// Registers routes on the HTTP server with the common behaviour: bearer-token check on protected
// routes, one database lock around each handler, JSON errors for refusals and failures, a JSON
// 404 for unknown paths, and one access log line per request.
class Api
{
public:
    using Handler = std::function<void(RequestContext &)>;

    // How a protected handler uses the database lock: held for the whole handler, or only for
    // the token check (the handler then locks by itself, around slow work such as hashing).
    enum class Locking { WholeHandler, HandlerLocks };

    Api(httplib::Server &server, Database &db, Storage &storage, const Options &options, bool tls,
        std::string fallbackHost, AccessLog &accessLog);

    Database &db() { return m_db; }
    Storage &storage() { return m_storage; }
    LoginThrottle &loginThrottle() { return m_loginThrottle; }

    // Decides on a request from its head alone: the body size it may have, and a refusal of
    // bodies sent to protected paths without a valid token (so that they are never read).
    HeadDecision checkHead(const RequestHead &head);

    void get(const std::string &pattern, Handler handler, Locking locking = Locking::WholeHandler);
    void post(const std::string &pattern, Handler handler, Locking locking = Locking::WholeHandler);
    void del(const std::string &pattern, Handler handler, Locking locking = Locking::WholeHandler);

    // A protected GET whose answer is a whole list: built once per state of the data (any write
    // makes a new state) and origin, kept as JSON text and gzip-compressed, and sent compressed
    // to clients that accept it.
    using ListBuilder = std::function<boost::json::value(RequestContext &)>;
    void getList(const std::string &pattern, ListBuilder build);

    // Routes without a token check and without the lock (login, public photo files).
    void publicGet(const std::string &pattern, Handler handler);
    void publicPost(const std::string &pattern, Handler handler);

private:
    httplib::Server::Handler wrapProtected(Handler handler, Locking locking);
    httplib::Server::Handler wrapPublic(Handler handler);
    void installCommonHandlers();
    std::string originOf(const httplib::Request &request) const;
    void runProtected(const Handler &handler, Locking locking, const httplib::Request &request,
                      httplib::Response &response);

    httplib::Server &m_server;
    Database &m_db;
    Storage &m_storage;
    TokenLifetime m_tokenLifetime;
    LoginThrottle m_loginThrottle;
    bool m_tls;
    std::string m_fallbackHost;
    AccessLog &m_accessLog;
    struct CachedList
    {
        std::uint64_t generation = 0;
        std::string json;
        std::string gzip;
    };
    // Counts writes; a cached list of an older count is built again.
    std::atomic<std::uint64_t> m_generation{0};
    std::mutex m_cacheMutex;
    std::map<std::string, std::shared_ptr<const CachedList>> m_lists;
    // Idempotency keys whose first request is running, per user.
    std::mutex m_keysMutex;
    std::set<std::pair<std::int64_t, std::string>> m_keysInFlight;
};

// Largest request body the server reads at all (a photo upload with its form fields).
constexpr std::size_t maxRequestBytes = 9 * 1024 * 1024;
// Largest login body (an e-mail address and a password).
constexpr std::size_t maxLoginBytes = 16 * 1024;

} // namespace lidora::server
