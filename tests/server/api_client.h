#pragma once

#include <QString>
#include <QStringList>

#include <boost/json/value.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
class Client;
}

struct ssl_st;

namespace lidora::test {

class ServerProcess;

// One answer of the server, with its body decoded when it is JSON.
struct ApiReply
{
    int status = 0; // 0 when no answer arrived
    std::string transportError; // why no answer arrived (status 0)
    std::string body;
    std::string contentType;
    boost::json::value json; // null when the body is not JSON

    bool isJson() const;
    // "message" of an object body
    QString message() const;
    // The first message of a field in "errors"; empty when there is none.
    QString fieldError(const std::string &field) const;
    // Field names of "errors", in order.
    QStringList errorFields() const;
    // The "data" member of an object body (null when absent).
    const boost::json::value &data() const;
};

// A text form field or a file part of a multipart request.
struct FormPart
{
    std::string name;
    std::string content;
    std::string fileName; // empty for text fields
    std::string contentType;
};

// Blocking HTTP client for the server tests; sends the bearer token once one is set.
class ApiClient
{
public:
    explicit ApiClient(const ServerProcess &server);
    ~ApiClient();

    void setToken(const std::string &token) { m_token = token; }
    // A header sent with every later request (an empty value removes it).
    void setHeader(const std::string &name, const std::string &value);
    const std::string &token() const { return m_token; }

    // POST /api/login; returns the token ("" when refused) without keeping it.
    std::string login(const QString &email, const QString &password);
    // Logs in as the demo user and keeps the token.
    bool loginAsDemo();

    ApiReply get(const std::string &path);
    ApiReply del(const std::string &path);
    ApiReply post(const std::string &path, const boost::json::value &body);
    ApiReply postEmpty(const std::string &path);
    ApiReply postRaw(const std::string &path, const std::string &body,
                     const std::string &contentType = "application/json");
    ApiReply postForm(const std::string &path, const std::vector<FormPart> &parts);
    // Any method with an explicit Authorization header value (or none when empty).
    ApiReply send(const std::string &method, const std::string &path, const std::string &authorization);

private:
    std::unique_ptr<httplib::Client> m_client;
    const ServerProcess &m_server;
    std::string m_token;
    std::vector<std::pair<std::string, std::string>> m_extraHeaders;
};

// A TCP connection to the server for requests that an HTTP client would not send: exact
// header bytes, bodies sent slowly or without end, several connections from other loopback
// addresses (127.x.y.z are all this machine). Speaks TLS (without checking the certificate)
// when setTls(true) was called before it was made.
class RawConnection
{
public:
    explicit RawConnection(quint16 port, const std::string &sourceAddress = "127.0.0.1");
    // Whether connections made from now on use TLS (for the same tests over HTTPS).
    static void setTls(bool tls);
    ~RawConnection();
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;

    bool isConnected() const { return m_fd >= 0; }
    // Sends all bytes; false when the connection refused them.
    bool send(const std::string &bytes);
    // Sends the chunk again and again until `total` bytes went out, the server stopped taking
    // them for `stallMs`, or the connection failed. Returns the bytes sent.
    std::size_t sendRepeated(const std::string &chunk, std::size_t total, int stallMs = 3000);
    // Reads until the server closes or `timeoutMs` passes without data.
    std::string readAll(int timeoutMs = 10000);
    // Reads one answer (head and Content-Length body) within timeoutMs; empty when none came.
    std::string readAnswer(int timeoutMs = 10000);
    // True when the server closed the connection within timeoutMs (reading and dropping data).
    bool closedByServer(int timeoutMs);

private:
    // One write or read of the connection (TLS or not) without waiting; -1 with errno EAGAIN
    // when it would wait.
    long sendSome(const char *data, std::size_t size);
    long receiveSome(char *buffer, std::size_t size);
    // Waits for the connection to be readable (or hold bytes already decrypted).
    bool waitReadable(int timeoutMs) const;

    int m_fd = -1;
    ssl_st *m_ssl = nullptr;
    std::string m_pending;
};

// The status code of a raw answer ("HTTP/1.1 401 ..."), 0 when there is none.
int statusOfRaw(const std::string &answer);

// Small readers for JSON answers.
QString textOf(const boost::json::value &object, const char *key);
double numberOf(const boost::json::value &object, const char *key);
std::int64_t idOf(const boost::json::value &object, const char *key = "id");
std::string jsonText(const boost::json::value &value);

// A valid PNG of the given size (solid colour), for upload tests.
std::string tinyPng(int width = 2, int height = 2);

} // namespace lidora::test
