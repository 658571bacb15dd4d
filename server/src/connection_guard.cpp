#include "connection_guard.h"

#include "text_util.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace lidora::server {

namespace {

using Clock = std::chrono::steady_clock;

thread_local int bodyRefusal = 0;

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

bool isTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
           || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

std::string addressText(const sockaddr_storage &address, int &port)
{
    char text[INET6_ADDRSTRLEN] = {};
    port = 0;
    if (address.ss_family == AF_INET) {
        const auto *v4 = reinterpret_cast<const sockaddr_in *>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto *v6 = reinterpret_cast<const sockaddr_in6 *>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    return text;
}

const char *reasonOf(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 415: return "Unsupported Media Type";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

std::string jsonMessage(const std::string &message)
{
    // The messages are fixed texts of this file: no quote or backslash to escape.
    return "{\"message\":\"" + message + "\"}";
}

EarlyAnswer answer(int status, const std::string &message)
{
    return EarlyAnswer{status, jsonMessage(message), false};
}

// The byte channel of one connection: the socket itself, or TLS over it. With TLS the socket
// does not block, so that every wait (handshake, a record that arrives slowly, a reader that
// does not read) runs under the same deadlines as plain reads and writes.
class Channel
{
public:
    static constexpr ssize_t retry = -2;

    Channel(socket_t sock, SSL *ssl) : m_sock(sock), m_ssl(ssl) {}

    bool isTls() const { return m_ssl != nullptr; }

    // Bytes that arrived and wait inside the TLS layer (no socket wait is needed for them).
    bool hasBuffered() const { return m_ssl && SSL_pending(m_ssl) > 0; }

    // What the connection has now: >0 bytes, 0 closed by the peer, -1 failed, retry when no
    // whole TLS record is there yet (wait for the socket and call again).
    ssize_t readSome(char *buffer, std::size_t size)
    {
        if (!m_ssl) {
            ssize_t got;
            do {
                got = ::recv(m_sock, buffer, size, 0);
            } while (got < 0 && errno == EINTR);
            return got;
        }
        ERR_clear_error();
        const int got = SSL_read(m_ssl, buffer, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
        if (got > 0)
            return got;
        switch (SSL_get_error(m_ssl, got)) {
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE:
            return retry;
        case SSL_ERROR_ZERO_RETURN:
            return 0;
        default:
            m_broken = true;
            return -1;
        }
    }

    // Writes some of the bytes, waiting up to the deadline for room; -1 when that failed.
    ssize_t writeSome(const char *data, std::size_t size, Clock::time_point deadline)
    {
        if (!m_ssl)
            return ::send(m_sock, data, size, MSG_NOSIGNAL);
        while (true) {
            ERR_clear_error();
            const int sent = SSL_write(m_ssl, data, static_cast<int>(std::min<std::size_t>(size, 1 << 30)));
            if (sent > 0)
                return sent;
            const int error = SSL_get_error(m_ssl, sent);
            short events = 0;
            if (error == SSL_ERROR_WANT_WRITE)
                events = POLLOUT;
            else if (error == SSL_ERROR_WANT_READ)
                events = POLLIN;
            if (events == 0 || !waitFor(events, deadline)) {
                m_broken = true;
                return -1;
            }
        }
    }

    // Waits until the socket is ready for the events or the deadline passes.
    bool waitFor(short events, Clock::time_point deadline) const
    {
        while (true) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd{m_sock, events, 0};
            const int ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
            if (ready > 0)
                return true;
            if (ready < 0 && errno != EINTR)
                return false;
        }
    }

    // Completes the TLS handshake before the deadline (nothing to do without TLS).
    bool handshake(Clock::time_point deadline)
    {
        if (!m_ssl)
            return true;
        while (true) {
            ERR_clear_error();
            const int result = SSL_accept(m_ssl);
            if (result == 1)
                return true;
            const int error = SSL_get_error(m_ssl, result);
            short events = 0;
            if (error == SSL_ERROR_WANT_READ)
                events = POLLIN;
            else if (error == SSL_ERROR_WANT_WRITE)
                events = POLLOUT;
            if (events == 0 || !waitFor(events, deadline)) {
                m_broken = true;
                return false;
            }
        }
    }

    // Tells the peer that no more data comes (TLS close_notify, then the socket's sending side).
    void endSending()
    {
        if (m_ssl && !m_broken) {
            ERR_clear_error();
            SSL_shutdown(m_ssl);
        }
        ::shutdown(m_sock, SHUT_WR);
    }

private:
    socket_t m_sock;
    SSL *m_ssl;
    bool m_broken = false;
};

// Reads from one accepted socket with deadlines. Bytes arrive into a buffer; the router reads
// them through httplib's Stream interface only up to the end of the current request's region
// (its head plus the body the head allows), so a body can never grow past its limit.
class GuardedStream : public httplib::Stream
{
public:
    enum class Body { None, Length, Chunked };

    GuardedStream(socket_t sock, Channel &channel, const ConnectionLimits &limits)
        : m_sock(sock), m_channel(channel), m_limits(limits)
    {
    }

    // Waits up to `idle` for the first byte of a request, then up to the header deadline for
    // the whole head. Returns the head's length (up to and including the blank line); 0 when
    // the peer closed or sent nothing; -1 when the head was too slow, -2 when it was too large.
    long readHead(std::chrono::milliseconds idle)
    {
        if (m_pos > 0) {
            m_buffer.erase(0, m_pos);
            m_pos = 0;
        }
        if (m_buffer.empty()) {
            const auto idleDeadline = Clock::now() + idle;
            ssize_t got = Channel::retry;
            while (got == Channel::retry) {
                if (!waitReadable(idleDeadline))
                    return 0;
                got = fill();
            }
            if (got <= 0)
                return 0;
        }
        const auto deadline = Clock::now() + m_limits.headerTimeout;
        std::size_t searched = 0;
        while (true) {
            const auto end = m_buffer.find("\r\n\r\n", searched > 3 ? searched - 3 : 0);
            if (end != std::string::npos) {
                if (end + 4 > m_limits.maxHeadBytes)
                    return -2;
                return static_cast<long>(end + 4);
            }
            searched = m_buffer.size();
            if (m_buffer.size() > m_limits.maxHeadBytes)
                return -2;
            if (!waitReadable(deadline))
                return -1;
            const ssize_t got = fill();
            if (got == Channel::retry)
                continue;
            if (got <= 0)
                return 0;
        }
    }

    // Starts serving a request whose head has headLength bytes, with the given body framing.
    void beginRequest(std::size_t headLength, Body body, std::size_t bodyBytes)
    {
        m_body = body;
        m_headEnd = m_pos + headLength;
        m_regionEnd = m_headEnd + bodyBytes;
        m_bodyDeadline = Clock::now() + m_limits.bodyTimeout;
        m_failed = false;
        bodyRefusal = 0;
    }

    // True when the request's bytes were consumed exactly and the connection can serve another.
    bool reusable() const
    {
        if (m_failed)
            return false;
        return m_body == Body::Chunked ? m_pos <= m_regionEnd : m_pos == m_regionEnd;
    }

    bool is_readable() const override { return m_pos < m_buffer.size(); }

    bool is_writable() const override
    {
        pollfd fd{m_sock, POLLOUT, 0};
        return ::poll(&fd, 1, 5000) > 0 && (fd.revents & POLLOUT);
    }

    ssize_t read(char *ptr, std::size_t size) override
    {
        if (m_pos >= m_regionEnd) {
            // A chunked body that runs past its limit is refused; otherwise this is the end of
            // the request (a head without a body ends at its blank line).
            return m_body == Body::Chunked ? refuse(413) : 0;
        }
        if (m_pos >= m_buffer.size()) {
            const auto deadline = std::min(m_bodyDeadline, Clock::now() + m_limits.bodyIdle);
            ssize_t got = Channel::retry;
            while (got == Channel::retry) {
                if (!waitReadable(deadline))
                    return refuse(408);
                got = fill();
            }
            if (got <= 0) {
                m_failed = true;
                return got;
            }
        }
        const std::size_t available = std::min(m_buffer.size(), m_regionEnd) - m_pos;
        const std::size_t n = std::min(size, available);
        std::memcpy(ptr, m_buffer.data() + m_pos, n);
        m_pos += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char *ptr, std::size_t size) override
    {
        const ssize_t sent = m_channel.writeSome(ptr, size, Clock::now() + writeTimeout);
        if (sent < 0)
            m_failed = true;
        return sent;
    }

    void get_remote_ip_and_port(std::string &ip, int &port) const override { endpoint(true, ip, port); }
    void get_local_ip_and_port(std::string &ip, int &port) const override { endpoint(false, ip, port); }
    socket_t socket() const override { return m_sock; }

    const std::string &buffer() const { return m_buffer; }
    std::size_t position() const { return m_pos; }

private:
    ssize_t refuse(int status)
    {
        bodyRefusal = status;
        m_failed = true;
        return -1;
    }

    bool waitReadable(Clock::time_point deadline) const
    {
        return m_channel.hasBuffered() || m_channel.waitFor(POLLIN, deadline);
    }

    // Appends what the connection has; 0 when the peer closed, -1 on error, Channel::retry
    // when a TLS record is still incomplete.
    ssize_t fill()
    {
        char chunk[16 * 1024];
        const ssize_t got = m_channel.readSome(chunk, sizeof chunk);
        if (got > 0)
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        return got;
    }

    void endpoint(bool remote, std::string &ip, int &port) const
    {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        const int result = remote ? getpeername(m_sock, reinterpret_cast<sockaddr *>(&address), &length)
                                  : getsockname(m_sock, reinterpret_cast<sockaddr *>(&address), &length);
        if (result == 0)
            ip = addressText(address, port);
    }

    // Longest wait for a client to take the bytes of one write.
    static constexpr std::chrono::seconds writeTimeout{30};

    socket_t m_sock;
    Channel &m_channel;
    const ConnectionLimits &m_limits;
    std::string m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_headEnd = 0;
    std::size_t m_regionEnd = 0;
    Body m_body = Body::None;
    Clock::time_point m_bodyDeadline;
    bool m_failed = false;
};

// Parses the request line and header lines of a head (CRLF line ends, no folded lines).
std::optional<RequestHead> parseHead(std::string_view text)
{
    RequestHead head;
    std::size_t lineEnd = text.find("\r\n");
    const std::string_view requestLine = text.substr(0, lineEnd);
    const auto firstSpace = requestLine.find(' ');
    const auto lastSpace = requestLine.rfind(' ');
    if (firstSpace == std::string_view::npos || lastSpace == firstSpace)
        return std::nullopt;
    head.method = std::string(requestLine.substr(0, firstSpace));
    const std::string_view target = requestLine.substr(firstSpace + 1, lastSpace - firstSpace - 1);
    head.path = std::string(target.substr(0, target.find('?')));
    for (const char c : head.method) {
        if (!isTokenChar(c))
            return std::nullopt;
    }

    std::size_t start = lineEnd + 2;
    while (start < text.size()) {
        lineEnd = text.find("\r\n", start);
        if (lineEnd == std::string_view::npos || lineEnd == start)
            break;
        const std::string_view line = text.substr(start, lineEnd - start);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            return std::nullopt;
        const std::string_view name = line.substr(0, colon);
        for (const char c : name) {
            if (!isTokenChar(c))
                return std::nullopt;
        }
        std::size_t valueStart = colon + 1;
        while (valueStart < line.size() && (line[valueStart] == ' ' || line[valueStart] == '\t'))
            ++valueStart;
        head.headers.emplace_back(std::string(name), std::string(line.substr(valueStart)));
        start = lineEnd + 2;
    }
    return head;
}

std::string trimmed(const std::string &value)
{
    return trim(value);
}

// Writes a complete answer on a connection that will close, then lets the client read it:
// the sending side is shut first and what the client still sends is discarded for a short
// while (at most 256 KiB or one second), so that closing does not reset the answer away.
void answerAndClose(socket_t sock, Channel &channel, const std::string &address, const RequestHead *head,
                    const EarlyAnswer &early, const EarlyAnswerLog &log)
{
    std::string text = "HTTP/1.1 " + std::to_string(early.status) + " " + reasonOf(early.status) + "\r\n"
                       + "Content-Type: application/json; charset=utf-8\r\n"
                       + "Cache-Control: no-store\r\n"
                       + (early.bearerChallenge ? "WWW-Authenticate: Bearer\r\n" : "")
                       + "Content-Length: " + std::to_string(early.body.size()) + "\r\n"
                       + "Connection: close\r\n\r\n" + early.body;
    std::size_t sent = 0;
    const auto writeDeadline = Clock::now() + std::chrono::seconds(5);
    while (sent < text.size()) {
        const ssize_t n = channel.writeSome(text.data() + sent, text.size() - sent, writeDeadline);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    if (log)
        log(address, head, early.status, early.body.size());
    channel.endSending();
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    std::size_t drained = 0;
    char scratch[16 * 1024];
    while (drained < 256 * 1024) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd fd{sock, POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0)
            break;
        const ssize_t n = ::recv(sock, scratch, sizeof scratch, 0);
        if (n <= 0)
            break;
        drained += static_cast<std::size_t>(n);
    }
}

} // namespace

std::vector<std::string> RequestHead::values(std::string_view name) const
{
    std::vector<std::string> found;
    for (const auto &[key, value] : headers) {
        if (equalsIgnoringCase(key, name))
            found.push_back(value);
    }
    return found;
}

std::optional<std::string> RequestHead::value(std::string_view name) const
{
    for (const auto &[key, value] : headers) {
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return std::nullopt;
}

int currentBodyRefusal()
{
    return bodyRefusal;
}

GuardedServer::GuardedServer(ConnectionLimits limits, int workers) : m_limits(limits)
{
    const auto count = static_cast<std::size_t>(workers);
    new_task_queue = [count] { return new httplib::ThreadPool(count); };
    set_keep_alive_max_count(static_cast<std::size_t>(m_limits.requestsPerConnection));
}

bool GuardedServer::acquireSlot(const std::string &address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int &open = m_open[address];
    if (open >= m_limits.connectionsPerAddress) {
        if (open == 0)
            m_open.erase(address);
        return false;
    }
    ++open;
    return true;
}

void GuardedServer::releaseSlot(const std::string &address)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_open.find(address);
    if (it != m_open.end() && --it->second <= 0)
        m_open.erase(it);
}

bool GuardedServer::process_and_close_socket(socket_t sock)
{
    // Answers are written in one piece per call; without this each one would wait for the
    // client's delayed acknowledgement.
    const int on = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);

    sockaddr_storage peer{};
    socklen_t peerLength = sizeof peer;
    int peerPort = 0;
    std::string address;
    if (getpeername(sock, reinterpret_cast<sockaddr *>(&peer), &peerLength) == 0)
        address = addressText(peer, peerPort);

    SSL *ssl = nullptr;
    if (m_tls) {
        ssl = SSL_new(m_tls.get());
        const int flags = fcntl(sock, F_GETFL, 0);
        if (!ssl || flags < 0 || fcntl(sock, F_SETFL, flags | O_NONBLOCK) != 0 || SSL_set_fd(ssl, sock) != 1) {
            SSL_free(ssl);
            ::close(sock);
            return false;
        }
    }
    const std::unique_ptr<SSL, decltype(&SSL_free)> sslOwner(ssl, SSL_free);
    Channel channel(sock, ssl);

    const bool admitted = acquireSlot(address);
    // The handshake has the head's deadline: a client that connects and stays silent, or
    // trickles its handshake, holds the connection no longer than one that does so with a head.
    if (!channel.handshake(Clock::now() + m_limits.headerTimeout)) {
        if (admitted)
            releaseSlot(address);
        ::close(sock);
        return false;
    }

    if (!admitted) {
        answerAndClose(sock, channel, address, nullptr,
                       answer(503, "Bu adresten çok fazla bağlantı açık. Lütfen biraz sonra tekrar deneyin."),
                       m_earlyLog);
        ::close(sock);
        return false;
    }

    GuardedStream stream(sock, channel, m_limits);
    bool ok = true;
    for (int served = 0; served < m_limits.requestsPerConnection && svr_sock_ != INVALID_SOCKET; ++served) {
        const long headLength = stream.readHead(served == 0 ? m_limits.headerTimeout : m_limits.keepAliveIdle);
        if (headLength == 0)
            break;
        if (headLength < 0) {
            answerAndClose(sock, channel, address, nullptr,
                           headLength == -1 ? answer(408, "İstek zamanında tamamlanmadı.")
                                            : answer(431, "İstek başlıkları çok büyük."),
                           m_earlyLog);
            ok = false;
            break;
        }

        const std::string_view headText(stream.buffer().data() + stream.position(),
                                        static_cast<std::size_t>(headLength));
        const auto head = parseHead(headText);
        if (!head) {
            answerAndClose(sock, channel, address, nullptr, answer(400, "İstek okunamadı."), m_earlyLog);
            ok = false;
            break;
        }

        // Body framing: one Content-Length of digits, or chunked transfer coding, never both;
        // no compressed bodies (their unpacked size is not known in advance).
        std::optional<EarlyAnswer> refusal;
        const auto lengths = head->values("Content-Length");
        const auto transfer = head->values("Transfer-Encoding");
        const auto encoding = head->value("Content-Encoding");
        std::optional<std::uint64_t> declared;
        for (const auto &text : lengths) {
            const std::string value = trimmed(text);
            const auto number = parseInteger(value);
            if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || !number
                || (declared && *declared != static_cast<std::uint64_t>(*number))) {
                refusal = answer(400, "İstek okunamadı.");
                break;
            }
            declared = static_cast<std::uint64_t>(*number);
        }
        const bool chunked = !transfer.empty();
        if (!refusal && chunked && (transfer.size() != 1 || !equalsIgnoringCase(trimmed(transfer[0]), "chunked")))
            refusal = answer(501, "İstek gövdesinin aktarım biçimi desteklenmiyor.");
        if (!refusal && chunked && declared)
            refusal = answer(400, "İstek okunamadı.");
        if (!refusal && encoding && !equalsIgnoringCase(trimmed(*encoding), "identity"))
            refusal = answer(415, "Sıkıştırılmış istek gövdesi desteklenmiyor.");

        HeadDecision decision;
        if (!refusal && m_check) {
            decision = m_check(*head);
            refusal = decision.refusal;
        }
        if (!refusal && declared && *declared > decision.bodyLimit)
            refusal = answer(413, "İstek gövdesi çok büyük.");
        if (refusal) {
            answerAndClose(sock, channel, address, &*head, *refusal, m_earlyLog);
            ok = false;
            break;
        }

        GuardedStream::Body body = GuardedStream::Body::None;
        std::size_t bodyBytes = 0;
        if (chunked) {
            body = GuardedStream::Body::Chunked;
            // Room for the chunk framing of any sensible chunk size on top of the payload.
            bodyBytes = decision.bodyLimit + decision.bodyLimit / 8 + 64 * 1024;
        } else if (declared) {
            body = GuardedStream::Body::Length;
            bodyBytes = static_cast<std::size_t>(*declared);
        }
        stream.beginRequest(static_cast<std::size_t>(headLength), body, bodyBytes);

        // The Authorization values reach the handlers as sent; httplib's header parser decodes
        // percent escapes and drops trailing blanks, which must not turn a wrong value into a
        // valid token.
        const auto authorization = head->values("Authorization");
        const bool lastRequest = served + 1 >= m_limits.requestsPerConnection;
        bool closed = false;
        ok = process_request(stream, lastRequest, closed, [&authorization](httplib::Request &request) {
            request.headers.erase("Authorization");
            for (const auto &value : authorization)
                request.headers.emplace("Authorization", value);
        });
        if (!ok || closed || !stream.reusable())
            break;
    }

    releaseSlot(address);
    if (ok)
        channel.endSending();
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}

std::shared_ptr<SSL_CTX> createTlsContext(const std::string &certificateFile, const std::string &keyFile,
                                          std::string &error)
{
    std::shared_ptr<SSL_CTX> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    if (!context) {
        error = "cannot set up TLS";
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    SSL_CTX_set_options(context.get(), SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_mode(context.get(), SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
    if (SSL_CTX_use_certificate_chain_file(context.get(), certificateFile.c_str()) != 1) {
        error = "cannot load the TLS certificate " + certificateFile;
        return nullptr;
    }
    if (SSL_CTX_use_PrivateKey_file(context.get(), keyFile.c_str(), SSL_FILETYPE_PEM) != 1
        || SSL_CTX_check_private_key(context.get()) != 1) {
        error = "cannot load the TLS key " + keyFile + " (or it does not belong to the certificate)";
        return nullptr;
    }
    return context;
}

} // namespace lidora::server
