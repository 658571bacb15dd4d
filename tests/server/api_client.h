#pragma once

#include <QString>
#include <QStringList>

#include <boost/json/value.hpp>

#include <memory>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

namespace lidora::test {

class ServerProcess;

// One answer of the server, with its body decoded when it is JSON.
struct ApiReply
{
    int status = 0; // 0 when no answer arrived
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
};

// Small readers for JSON answers.
QString textOf(const boost::json::value &object, const char *key);
double numberOf(const boost::json::value &object, const char *key);
std::int64_t idOf(const boost::json::value &object, const char *key = "id");
std::string jsonText(const boost::json::value &value);

// A valid PNG of the given size (solid colour), for upload tests.
std::string tinyPng(int width = 2, int height = 2);

} // namespace lidora::test
