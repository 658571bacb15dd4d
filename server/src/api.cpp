#include "api.h"

#include "database.h"
#include "http_error.h"
#include "responses.h"
#include "text_util.h"

#include <chrono>
#include <cstdio>
#include <regex>

namespace lidora::server {

namespace {

// Start of the request that this worker thread is serving (set before routing, read by the
// logger, which httplib runs on the same thread after the handler).
thread_local std::chrono::steady_clock::time_point requestStart{};

template<typename Body>
void runGuarded(httplib::Response &response, Body &&body)
{
    try {
        body();
    } catch (const HttpError &error) {
        sendError(response, error);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "error: %s\n", printable(error.what()).c_str());
        sendMessage(response, 500, "Sunucuda beklenmeyen bir hata oluştu.");
    }
}

// Answers that httplib produces itself (unknown path, body too large, bad request) get a JSON
// body; answers that a handler already filled stay as they are.
httplib::Server::HandlerResponse jsonErrorAnswer(const httplib::Request &, httplib::Response &response)
{
    if (!response.body.empty())
        return httplib::Server::HandlerResponse::Unhandled;
    switch (response.status) {
    case 404:
        sendMessage(response, 404, "İstenen adres bulunamadı.");
        break;
    case 413:
        sendMessage(response, 413, "İstek gövdesi çok büyük.");
        break;
    case 400:
        sendMessage(response, 400, "İstek okunamadı.");
        break;
    default:
        sendMessage(response, response.status, "İstek işlenemedi.");
        break;
    }
    return httplib::Server::HandlerResponse::Handled;
}

const HttpError &unauthorized()
{
    static const HttpError error(401, "Oturumunuz geçersiz veya sona ermiş. Lütfen yeniden giriş yapın.");
    return error;
}

} // namespace

std::int64_t RequestContext::pathId(std::size_t index) const
{
    if (index >= request.matches.size())
        throw HttpError(404, "İstenen kayıt bulunamadı.");
    const auto id = parseInteger(request.matches[index].str());
    if (!id || *id <= 0)
        throw HttpError(404, "İstenen kayıt bulunamadı.");
    return *id;
}

Api::Api(httplib::Server &server, Database &db, Storage &storage, bool tls, std::string fallbackHost)
    : m_server(server), m_db(db), m_storage(storage), m_tls(tls), m_fallbackHost(std::move(fallbackHost))
{
    installCommonHandlers();
}

void Api::get(const std::string &pattern, Handler handler, Locking locking)
{
    m_server.Get(pattern, wrapProtected(std::move(handler), locking));
}

void Api::post(const std::string &pattern, Handler handler, Locking locking)
{
    m_server.Post(pattern, wrapProtected(std::move(handler), locking));
}

void Api::del(const std::string &pattern, Handler handler, Locking locking)
{
    m_server.Delete(pattern, wrapProtected(std::move(handler), locking));
}

void Api::publicGet(const std::string &pattern, Handler handler)
{
    m_server.Get(pattern, wrapPublic(std::move(handler)));
}

void Api::publicPost(const std::string &pattern, Handler handler)
{
    m_server.Post(pattern, wrapPublic(std::move(handler)));
}

httplib::Server::Handler Api::wrapProtected(Handler handler, Locking locking)
{
    return [this, handler = std::move(handler), locking](const httplib::Request &request,
                                                         httplib::Response &response) {
        runGuarded(response, [&] {
            const auto token = bearerToken(request);
            if (!token)
                throw unauthorized();
            RequestContext context{request, response, {}, originOf(request)};
            auto lock = m_db.lock();
            auto session = findSession(m_db, *token);
            if (!session)
                throw unauthorized();
            context.session = std::move(*session);
            if (locking == Locking::HandlerLocks)
                lock.unlock();
            handler(context);
        });
    };
}

httplib::Server::Handler Api::wrapPublic(Handler handler)
{
    return [this, handler = std::move(handler)](const httplib::Request &request,
                                                httplib::Response &response) {
        runGuarded(response, [&] {
            RequestContext context{request, response, {}, originOf(request)};
            handler(context);
        });
    };
}

void Api::installCommonHandlers()
{
    m_server.set_payload_max_length(maxRequestBytes);

    m_server.set_pre_routing_handler([](const httplib::Request &, httplib::Response &) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });

    m_server.set_error_handler(httplib::Server::HandlerWithResponse(jsonErrorAnswer));

    m_server.set_exception_handler(
        [](const httplib::Request &, httplib::Response &response, std::exception_ptr) {
            sendMessage(response, 500, "Sunucuda beklenmeyen bir hata oluştu.");
        });

    // One line per request: method, path (without query), status, time. Never headers or bodies.
    m_server.set_logger([](const httplib::Request &request, const httplib::Response &response) {
        double elapsedMs = -1;
        if (requestStart != std::chrono::steady_clock::time_point{}) {
            elapsedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now()
                                                                  - requestStart)
                            .count();
            requestStart = {};
        }
        std::fprintf(stderr, "%s %s %d %.1f ms\n", printable(request.method).c_str(),
                     printable(request.path).c_str(), response.status, elapsedMs);
    });
}

std::string Api::originOf(const httplib::Request &request) const
{
    static const std::regex validHost(R"(^([A-Za-z0-9.\-]+|\[[0-9A-Fa-f:.]+\])(:[0-9]{1,5})?$)");
    std::string host = request.get_header_value("Host");
    if (host.empty() || host.size() > 255 || !std::regex_match(host, validHost))
        host = m_fallbackHost;
    return std::string(m_tls ? "https://" : "http://") + host;
}

} // namespace lidora::server
