#include "api_client.h"

#include "server_process.h"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <httplib.h>

#include <QtEndian>

#include <zlib.h>

#include <cstring>

namespace lidora::test {

namespace {

ApiReply toReply(const httplib::Result &result)
{
    ApiReply reply;
    if (!result)
        return reply;
    reply.status = result->status;
    reply.body = result->body;
    reply.contentType = result->get_header_value("Content-Type");
    boost::system::error_code error;
    auto value = boost::json::parse(reply.body, error);
    if (!error)
        reply.json = std::move(value);
    return reply;
}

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
    static const boost::json::value null;
    if (!json.is_object())
        return null;
    const auto *data = json.as_object().if_contains("data");
    return data ? *data : null;
}

ApiClient::ApiClient(const ServerProcess &server)
    : m_client(std::make_unique<httplib::Client>("127.0.0.1", server.port())), m_server(server)
{
    m_client->set_connection_timeout(10);
    m_client->set_read_timeout(60);
}

ApiClient::~ApiClient() = default;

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

ApiReply ApiClient::postRaw(const std::string &path, const std::string &body, const std::string &contentType)
{
    httplib::Headers headers{{"Accept", "application/json"}};
    if (!m_token.empty())
        headers.emplace("Authorization", "Bearer " + m_token);
    return toReply(m_client->Post(path.c_str(), headers, body, contentType.c_str()));
}

ApiReply ApiClient::postForm(const std::string &path, const std::vector<FormPart> &parts)
{
    httplib::Headers headers{{"Accept", "application/json"}};
    if (!m_token.empty())
        headers.emplace("Authorization", "Bearer " + m_token);
    httplib::MultipartFormDataItems items;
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
    return toReply(m_client->send(request));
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
    return value && value->is_int64() ? value->as_int64() : -1;
}

std::string jsonText(const boost::json::value &value)
{
    return boost::json::serialize(value);
}

std::string tinyPng(int width, int height)
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header(13, '\0');
    const auto w = qToBigEndian<quint32>(static_cast<quint32>(width));
    const auto h = qToBigEndian<quint32>(static_cast<quint32>(height));
    std::memcpy(header.data(), &w, 4);
    std::memcpy(header.data() + 4, &h, 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    appendChunk(png, "IHDR", header);

    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0'; // filter: none
        for (int x = 0; x < width; ++x)
            raw += std::string("\xF5\x82\x20", 3);
    }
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
