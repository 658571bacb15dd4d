/*
 * Test-side access to the server under test over HTTP, HTTPS and raw sockets, plus small helpers
 * for reading JSON answers and building upload payloads. ApiClient wraps one httplib client aimed
 * at the ServerProcess's loopback port, adds the bearer token and any extra headers to each
 * request, and turns every result into an ApiReply whose body is parsed as JSON when possible.
 * RawConnection writes and reads exact bytes over a plain or TLS socket, keeping bytes that arrive
 * after one answer in m_pending for the next read. Whether new raw connections use TLS is a
 * process-wide flag set through setTls before they are made.
 */
#include "api_client.h"

#include "server_process.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <httplib.h>

#include <QtEndian>

#include <zlib.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>

namespace lidora::test {

namespace {

// Shared by setTls and the RawConnection constructor; it is read only when a connection is made,
// so changing it leaves open connections as they are.
bool tlsConnections = false;

SSL_CTX *clientContext()
{
    // Built once on first use, shared by every TLS connection and never freed. Partial writes let
    // SSL_write report fewer bytes than asked, as a plain send does. The moving-buffer mode lets a
    // retried write pass a buffer at another address.
    static SSL_CTX *context = [] {
        SSL_CTX *created = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_verify(created, SSL_VERIFY_NONE, nullptr);
        SSL_CTX_set_mode(created, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        return created;
    }();
    return context;
}

// With no result, only transportError is filled and status stays 0. A body that does not parse
// leaves json null, so isJson() is false. So is a body that is the literal null.
ApiReply toReply(const httplib::Result &result)
{
    ApiReply reply;
    if (!result) {
        reply.transportError = httplib::to_string(result.error());
        return reply;
    }
    reply.status = result->status;
    reply.body = result->body;
    reply.contentType = result->get_header_value("Content-Type");
    boost::system::error_code error;
    auto value = boost::json::parse(reply.body, error);
    if (!error)
        reply.json = std::move(value);
    return reply;
}

// Appends one PNG chunk: a 4-byte big-endian length of the data, the 4-byte type, the data, then a
// big-endian CRC-32 over type and data. An IEND chunk with no data comes to 12 bytes.
void appendChunk(std::string &png, const char *type, const std::string &data)
{
    const auto length = qToBigEndian<quint32>(static_cast<quint32>(data.size()));
    png.append(reinterpret_cast<const char *>(&length), 4);
    std::string typed = std::string(type, 4) + data;
    png += typed;
    const auto crc = qToBigEndian<quint32>(static_cast<quint32>(
        crc32(0, reinterpret_cast<const Bytef *>(typed.data()), static_cast<uInt>(typed.size()))));
    png.append(reinterpret_cast<const char *>(&crc), 4);
}

} // namespace

bool ApiReply::isJson() const
{
    return !json.is_null();
}

QString ApiReply::message() const
{
    return json.is_object() ? textOf(json, "message") : QString();
}

// For a body such as {"errors":{"email":["taken","short"]}}, fieldError("email") gives "taken". A
// missing field, an empty list or a first entry that is not a string gives an empty string.
QString ApiReply::fieldError(const std::string &field) const
{
    if (!json.is_object())
        return {};
    const auto *errors = json.as_object().if_contains("errors");
    if (!errors || !errors->is_object())
        return {};
    const auto *list = errors->as_object().if_contains(field);
    if (!list || !list->is_array() || list->as_array().empty() || !list->as_array()[0].is_string())
        return {};
    return QString::fromStdString(std::string(list->as_array()[0].as_string()));
}

// Keys are listed in the order the JSON object holds them.
QStringList ApiReply::errorFields() const
{
    QStringList fields;
    if (!json.is_object())
        return fields;
    const auto *errors = json.as_object().if_contains("errors");
    if (errors && errors->is_object()) {
        for (const auto &entry : errors->as_object())
            fields << QString::fromStdString(std::string(entry.key()));
    }
    return fields;
}

const boost::json::value &ApiReply::data() const
{
    // A static null is returned so that the reference stays valid after this reply is gone.
    static const boost::json::value null;
    if (!json.is_object())
        return null;
    const auto *data = json.as_object().if_contains("data");
    return data ? *data : null;
}

ApiClient::ApiClient(const ServerProcess &server)
    : m_client(std::make_unique<httplib::Client>(
          (server.isTls() ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(server.port()))),
      m_server(server)
{
    // The test server's certificate is not checked. httplib takes these timeouts in seconds.
    m_client->enable_server_certificate_verification(false);
    m_client->set_connection_timeout(10);
    m_client->set_read_timeout(60);
}

ApiClient::~ApiClient() = default;

void ApiClient::setHeader(const std::string &name, const std::string &value)
{
    // Earlier entries with this name are dropped first, so each name is kept at most once. An
    // empty value only removes.
    std::erase_if(m_extraHeaders, [&name](const auto &header) { return header.first == name; });
    if (!value.empty())
        m_extraHeaders.emplace_back(name, value);
}

// Sent without the stored token or extra headers. A non-200 status, a body that is not an object
// or a missing "token" string each give an empty result.
std::string ApiClient::login(const QString &email, const QString &password)
{
    const boost::json::object body{{"email", email.toStdString()}, {"password", password.toStdString()}};
    const ApiReply reply = toReply(m_client->Post("/api/login", boost::json::serialize(body),
                                                  "application/json"));
    if (reply.status != 200 || !reply.json.is_object())
        return {};
    return textOf(reply.json, "token").toStdString();
}

bool ApiClient::loginAsDemo()
{
    m_token = login(m_server.demoEmail(), m_server.demoPassword());
    return !m_token.empty();
}

ApiReply ApiClient::get(const std::string &path)
{
    return send("GET", path, m_token.empty() ? std::string() : "Bearer " + m_token);
}

ApiReply ApiClient::del(const std::string &path)
{
    return send("DELETE", path, m_token.empty() ? std::string() : "Bearer " + m_token);
}

ApiReply ApiClient::post(const std::string &path, const boost::json::value &body)
{
    return postRaw(path, boost::json::serialize(body));
}

ApiReply ApiClient::postEmpty(const std::string &path)
{
    return send("POST", path, m_token.empty() ? std::string() : "Bearer " + m_token);
}

// httplib::Headers is a multimap, so an extra header is added next to Accept or Authorization
// instead of replacing it.
ApiReply ApiClient::postRaw(const std::string &path, const std::string &body, const std::string &contentType)
{
    httplib::Headers headers{{"Accept", "application/json"}};
    if (!m_token.empty())
        headers.emplace("Authorization", "Bearer " + m_token);
    headers.insert(m_extraHeaders.begin(), m_extraHeaders.end());
    return toReply(m_client->Post(path.c_str(), headers, body, contentType.c_str()));
}

ApiReply ApiClient::postForm(const std::string &path, const std::vector<FormPart> &parts)
{
    httplib::Headers headers{{"Accept", "application/json"}};
    if (!m_token.empty())
        headers.emplace("Authorization", "Bearer " + m_token);
    httplib::MultipartFormDataItems items;
    headers.insert(m_extraHeaders.begin(), m_extraHeaders.end());
    // An empty fileName makes the part a plain text field.
    for (const auto &part : parts)
        items.push_back({part.name, part.content, part.fileName, part.contentType});
    return toReply(m_client->Post(path.c_str(), headers, items));
}

ApiReply ApiClient::send(const std::string &method, const std::string &path, const std::string &authorization)
{
    httplib::Request request;
    request.method = method;
    request.path = path;
    request.set_header("Accept", "application/json");
    if (!authorization.empty())
        request.set_header("Authorization", authorization);
    request.headers.insert(m_extraHeaders.begin(), m_extraHeaders.end());
    return toReply(m_client->send(request));
}

RawConnection::RawConnection(quint16 port, const std::string &sourceAddress)
{
    // On any failure m_fd ends as -1, which isConnected() reports, and every later call then does
    // nothing.
    m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_fd < 0)
        return;
    sockaddr_in source{};
    source.sin_family = AF_INET;
    inet_pton(AF_INET, sourceAddress.c_str(), &source.sin_addr);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    inet_pton(AF_INET, "127.0.0.1", &target.sin_addr);
    if (::bind(m_fd, reinterpret_cast<sockaddr *>(&source), sizeof source) != 0
        || ::connect(m_fd, reinterpret_cast<sockaddr *>(&target), sizeof target) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    if (!tlsConnections)
        return;
    // The handshake blocks (with a receive timeout); afterwards the socket does not block, as
    // the plain one is used with MSG_DONTWAIT.
    timeval timeout{10, 0};
    // Bounds each blocking read of the handshake to 10 seconds, so a server that never answers
    // fails SSL_connect instead of hanging.
    setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    m_ssl = SSL_new(clientContext());
    SSL_set_fd(m_ssl, m_fd);
    if (SSL_connect(m_ssl) != 1) {
        SSL_free(m_ssl);
        m_ssl = nullptr;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    // Switched to non-blocking only after the handshake, since sendSome and receiveSome expect to
    // return EAGAIN rather than wait.
    fcntl(m_fd, F_SETFL, fcntl(m_fd, F_GETFL, 0) | O_NONBLOCK);
}

RawConnection::~RawConnection()
{
    // The descriptor handed to SSL_set_fd is closed separately.
    if (m_ssl)
        SSL_free(m_ssl);
    if (m_fd >= 0)
        ::close(m_fd);
}

void RawConnection::setTls(bool tls)
{
    tlsConnections = tls;
    // TLS writes go through write(): a connection that the server closed must fail the write,
    // not end the test program.
    if (tls)
        std::signal(SIGPIPE, SIG_IGN);
}

long RawConnection::sendSome(const char *data, std::size_t size)
{
    // MSG_NOSIGNAL keeps a write to a closed peer from raising SIGPIPE on the plain path.
    if (!m_ssl)
        return ::send(m_fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    // Clearing the queue makes SSL_get_error describe this call only. WANT_READ and WANT_WRITE
    // become EAGAIN, and every other failure becomes EPIPE, so callers test errno the same way as
    // for plain sockets.
    ERR_clear_error();
    const int n = SSL_write(m_ssl, data, static_cast<int>(size));
    if (n > 0)
        return n;
    const int error = SSL_get_error(m_ssl, n);
    errno = error == SSL_ERROR_WANT_WRITE || error == SSL_ERROR_WANT_READ ? EAGAIN : EPIPE;
    return -1;
}

long RawConnection::receiveSome(char *buffer, std::size_t size)
{
    if (!m_ssl)
        return ::recv(m_fd, buffer, size, MSG_DONTWAIT);
    ERR_clear_error();
    const int n = SSL_read(m_ssl, buffer, static_cast<int>(size));
    if (n > 0)
        return n;
    const int error = SSL_get_error(m_ssl, n);
    if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
        errno = EAGAIN;
        return -1;
    }
    // Only a clean TLS close (ZERO_RETURN) gives 0, like recv at end of stream. Any other failure
    // becomes -1 with ECONNRESET.
    return error == SSL_ERROR_ZERO_RETURN ? 0 : (errno = ECONNRESET, -1);
}

bool RawConnection::waitReadable(int timeoutMs) const
{
    // Bytes already decrypted inside OpenSSL do not make the socket readable, so poll alone would
    // miss them.
    if (m_ssl && SSL_pending(m_ssl) > 0)
        return true;
    pollfd fd{m_fd, POLLIN, 0};
    return ::poll(&fd, 1, timeoutMs) > 0;
}

bool RawConnection::send(const std::string &bytes)
{
    std::size_t sent = 0;
    // On EAGAIN or EINTR it waits up to 10 seconds for room to write, then retries the same
    // offset. A poll timeout or a zero or failed write gives false.
    while (m_fd >= 0 && sent < bytes.size()) {
        const long n = sendSome(bytes.data() + sent, bytes.size() - sent);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd fd{m_fd, POLLOUT, 0};
            if (::poll(&fd, 1, 10000) <= 0)
                return false;
            continue;
        }
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return m_fd >= 0;
}

std::size_t RawConnection::sendRepeated(const std::string &chunk, std::size_t total, int stallMs)
{
    std::size_t sent = 0;
    std::size_t offset = 0;
    // Each round first waits up to stallMs for room to write. A timeout, or an error or hang-up on
    // the socket, ends the loop and returns what went out so far.
    while (m_fd >= 0 && sent < total) {
        pollfd fd{m_fd, POLLOUT, 0};
        if (::poll(&fd, 1, stallMs) <= 0 || (fd.revents & (POLLERR | POLLHUP)))
            break;
        // A write never goes past the end of the chunk, and it is not cut to what remains of
        // total, so the count can pass total by less than one chunk.
        const long n = sendSome(chunk.data() + offset, chunk.size() - offset);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
        // Wraps within the chunk. With a 4-byte chunk, writing 3 bytes from offset 0 moves it to
        // 3, and the next write then sends the single last byte and returns it to 0.
        offset = (offset + static_cast<std::size_t>(n)) % chunk.size();
    }
    return sent;
}

std::string RawConnection::readAll(int timeoutMs)
{
    // Starts with bytes that readAnswer buffered past its last answer. timeoutMs bounds each wait,
    // not the whole read.
    std::string out = std::move(m_pending);
    m_pending.clear();
    char buffer[16384];
    while (m_fd >= 0) {
        if (!waitReadable(timeoutMs))
            break;
        const long n = receiveSome(buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

std::string RawConnection::readAnswer(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[16384];
    while (m_fd >= 0) {
        // Answers are assembled in m_pending, so bytes of a following answer stay there for the
        // next readAnswer or readAll.
        const auto headEnd = m_pending.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
            std::size_t length = 0;
            const std::string head = m_pending.substr(0, headEnd);
            std::string lower = head;
            for (char &c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // The head is searched in lower case, so any capitalisation of the header matches. 15
            // is the length of "content-length:". Without the header the length stays 0, and only
            // the head is returned.
            const auto at = lower.find("content-length:");
            if (at != std::string::npos)
                length = std::stoul(head.substr(at + 15));
            // With the blank line at index 100 and Content-Length 5, the answer is complete once
            // 109 bytes are buffered.
            if (m_pending.size() >= headEnd + 4 + length) {
                std::string answer = m_pending.substr(0, headEnd + 4 + length);
                m_pending.erase(0, answer.size());
                return answer;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                                - std::chrono::steady_clock::now());
        // One deadline covers the whole call, so repeated partial reads cannot stretch it.
        if (left.count() <= 0 || !waitReadable(static_cast<int>(left.count())))
            return {};
        const long n = receiveSome(buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return {};
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
    return {};
}

bool RawConnection::closedByServer(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    char buffer[16384];
    while (m_fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline
                                                                                - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !waitReadable(static_cast<int>(left.count())))
            return false;
        // Data that arrives is read and dropped. A read of 0 or a hard error both count as closed.
        const long n = receiveSome(buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        if (n <= 0)
            return true;
    }
    return true;
}

int statusOfRaw(const std::string &answer)
{
    // Only HTTP/1.1 status lines count. For "HTTP/1.1 401 Unauthorized", characters 9 to 11 give
    // 401.
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12)
        return 0;
    return std::atoi(answer.substr(9, 3).c_str());
}

QString textOf(const boost::json::value &object, const char *key)
{
    if (!object.is_object())
        return {};
    const auto *value = object.as_object().if_contains(key);
    if (!value || !value->is_string())
        return {};
    return QString::fromStdString(std::string(value->as_string()));
}

double numberOf(const boost::json::value &object, const char *key)
{
    // -1e300 marks a missing key, a non-object argument or a value that is not a double or signed
    // integer.
    if (!object.is_object())
        return -1e300;
    const auto *value = object.as_object().if_contains(key);
    if (!value)
        return -1e300;
    if (value->is_double())
        return value->as_double();
    if (value->is_int64())
        return static_cast<double>(value->as_int64());
    return -1e300;
}

std::int64_t idOf(const boost::json::value &object, const char *key)
{
    if (!object.is_object())
        return -1;
    const auto *value = object.as_object().if_contains(key);
    // -1 when the key is missing or the value is not a signed integer.
    return value && value->is_int64() ? value->as_int64() : -1;
}

std::string jsonText(const boost::json::value &value)
{
    return boost::json::serialize(value);
}

std::string tinyPng(int width, int height)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The 13 header bytes: width and height big-endian, then bit depth and colour type. The last
    // three bytes stay zero.
    std::string header(13, '\0');
    const auto w = qToBigEndian<quint32>(static_cast<quint32>(width));
    const auto h = qToBigEndian<quint32>(static_cast<quint32>(height));
    std::memcpy(header.data(), &w, 4);
    std::memcpy(header.data() + 4, &h, 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    appendChunk(png, "IHDR", header);

    std::string raw;
    // Each scanline is one filter byte and 3 bytes per pixel. A 2×2 image gives 2 × (1 + 6) = 14
    // raw bytes.
    for (int y = 0; y < height; ++y) {
        raw += '\0'; // filter: none
        for (int x = 0; x < width; ++x)
            raw += std::string("\xF5\x82\x20", 3);
    }
    // compressBound gives the largest possible zlib output. compress writes the real length back
    // into size, and the buffer is cut to it.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef *>(packed.data()), &size,
             reinterpret_cast<const Bytef *>(raw.data()), static_cast<uLong>(raw.size()));
    packed.resize(size);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

} // namespace lidora::test
