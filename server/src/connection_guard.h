#pragma once

#include <httplib.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lidora::server {

// Limits on how clients use connections: how long a request head and its body may take to
// arrive, how large a head may be, and how many connections one address may hold open.
struct ConnectionLimits
{
    std::chrono::milliseconds headerTimeout{5000};
    std::chrono::milliseconds bodyTimeout{30000};
    std::chrono::milliseconds bodyIdle{5000};
    std::chrono::milliseconds keepAliveIdle{5000};
    std::size_t maxHeadBytes = 16 * 1024;
    int connectionsPerAddress = 64;
    int requestsPerConnection = 1000;
};

// What is known of a request once its head has arrived and before its body is read. Header
// values are the bytes as sent (without the surrounding blanks that separate them from the
// name), not decoded in any way.
struct RequestHead
{
    std::string method;
    std::string path; // without the query
    std::vector<std::pair<std::string, std::string>> headers;

    // Values of a header (name compared without regard to ASCII case), in order.
    std::vector<std::string> values(std::string_view name) const;
    std::optional<std::string> value(std::string_view name) const;
};

// An answer given from the head alone; the body is not read and the connection closes.
struct EarlyAnswer
{
    int status = 400;
    std::string body; // JSON
    bool bearerChallenge = false;
};

// The decision on a request head: refuse it at once, or read at most bodyLimit body bytes.
struct HeadDecision
{
    std::optional<EarlyAnswer> refusal;
    std::size_t bodyLimit = 0;
};

using HeadCheck = std::function<HeadDecision(const RequestHead &)>;

// Told of every answer the connection layer gives by itself (client address, the request head
// when one was read, status, body bytes).
using EarlyAnswerLog = std::function<void(const std::string &address, const RequestHead *head, int status,
                                          std::size_t bytes)>;

// A TLS server context with the certificate chain and key (PEM files), TLS 1.2 or newer; null
// with the reason in `error` when they cannot be loaded or do not belong together.
std::shared_ptr<SSL_CTX> createTlsContext(const std::string &certificateFile, const std::string &keyFile,
                                          std::string &error);

// The status that ended the current request's body early on this thread (413: too large,
// 408: too slow), or 0. Read by the error handler to answer with the right status.
int currentBodyRefusal();

// An HTTP server that reads every request head itself, under a deadline and a size limit,
// checks it (HeadCheck) before any body byte is read, and hands the request to the router
// through a stream that ends the body at its declared length, at the limit the check gave, or
// when it arrives too slowly. Connections beyond the per-address limit are refused at once.
class GuardedServer : public httplib::Server
{
public:
    GuardedServer(ConnectionLimits limits, int workers);

    // Installs the check of request heads (before the server listens).
    void setHeadCheck(HeadCheck check) { m_check = std::move(check); }
    void setEarlyAnswerLog(EarlyAnswerLog log) { m_earlyLog = std::move(log); }
    // Serves HTTPS with this context (before the server listens): the handshake runs under the
    // head's deadline, and everything after it under the same limits as plain HTTP.
    void setTls(std::shared_ptr<SSL_CTX> context) { m_tls = std::move(context); }

private:
    bool process_and_close_socket(socket_t sock) override;

    bool acquireSlot(const std::string &address);
    void releaseSlot(const std::string &address);

    ConnectionLimits m_limits;
    HeadCheck m_check;
    EarlyAnswerLog m_earlyLog;
    std::shared_ptr<SSL_CTX> m_tls;
    std::mutex m_mutex;
    std::map<std::string, int> m_open;
};

} // namespace lidora::server
