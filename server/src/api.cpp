#include "api.h"

#include "access_log.h"
#include "database.h"
#include "http_error.h"
#include "idempotency.h"
#include "json_writer.h"
#include "request_input.h"
#include "responses.h"
#include "text_util.h"

#include <boost/json/object.hpp>

#include <zlib.h>

#include <chrono>
#include <cstdio>

namespace lidora::server {

namespace {

// Start of the request that this worker thread is serving (set before routing, read by the
// logger, which httplib runs on the same thread after the handler).
thread_local std::chrono::steady_clock::time_point requestStart{};
// The user whose token the request carried (0: none), for the access log.
thread_local std::int64_t requestUser = 0;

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
    // A body that ran past its limit or arrived too slowly ended the request early.
    if (const int refusal = currentBodyRefusal())
        response.status = refusal;
    if (!response.body.empty())
        return httplib::Server::HandlerResponse::Unhandled;
    switch (response.status) {
    case 408:
        sendMessage(response, 408, "İstek zamanında tamamlanmadı.");
        break;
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

constexpr const char *unauthorizedText = "Oturumunuz geçersiz veya sona ermiş. Lütfen yeniden giriş yapın.";

const HttpError &unauthorized()
{
    static const HttpError error(401, unauthorizedText);
    return error;
}

std::string gzipOf(const std::string &text)
{
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())) + 32, '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string();
}

bool acceptsGzip(const httplib::Request &request)
{
    const std::string accepted = toLowerAscii(request.get_header_value("Accept-Encoding"));
    return accepted.find("gzip") != std::string::npos && accepted.find("gzip;q=0") == std::string::npos
           && accepted.find("gzip; q=0") == std::string::npos;
}

// Counts a write when it ends, whatever its outcome (a failure after a commit changed data too).
struct WriteCounter
{
    std::atomic<std::uint64_t> &generation;
    bool write;
    ~WriteCounter()
    {
        if (write)
            ++generation;
    }
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A Host header that can go into photo addresses: a name of letters, digits, '.' and '-', or a
// bracketed IPv6 address, then an optional ":port" of one to five digits. (Checked by hand: a
// regular expression here cost more than the rest of a cached list answer.)
bool isValidHost(const std::string &host)
{
    std::size_t i = 0;
    if (host.front() == '[') {
        const auto close = host.find(']');
        if (close == std::string::npos || close == 1)
            return false;
        for (i = 1; i < close; ++i) {
            if (!isHexDigit(host[i]) && host[i] != ':' && host[i] != '.')
                return false;
        }
        i = close + 1;
    } else {
        while (i < host.size() && (isHexDigit(host[i]) || (host[i] >= 'g' && host[i] <= 'z')
                                   || (host[i] >= 'G' && host[i] <= 'Z') || host[i] == '.' || host[i] == '-'))
            ++i;
        if (i == 0)
            return false;
    }
    if (i == host.size())
        return true;
    const std::size_t digits = host.size() - i - 1;
    if (host[i] != ':' || digits < 1 || digits > 5)
        return false;
    for (++i; i < host.size(); ++i) {
        if (!isDigit(host[i]))
            return false;
    }
    return true;
}

bool isProtectedPath(const std::string &path)
{
    return path.rfind("/api/", 0) == 0 && path != "/api/login";
}

// A write request on PostgreSQL holds the writers' lock of the database (shared by every
// server process on it) from its token check to its answer: what the handler reads before its
// transaction (an item's quantity, an order's state) is still so when it writes, as with SQLite,
// where the one process's database lock gives the same. A repeat of an Idempotency-Key that is
// still running in another process waits here and then finds the stored answer. At the end the
// write is counted for every process (their cached lists are built again). Taken and released
// while holding the process's database lock.
class SharedWriteTurn
{
public:
    SharedWriteTurn(Database &db, std::unique_lock<std::mutex> &lock) : m_db(db), m_lock(lock)
    {
        m_db.prepare("SELECT pg_advisory_lock(?1)").bindAll(writersLockKey).run();
    }
    ~SharedWriteTurn()
    {
        try {
            if (!m_lock.owns_lock())
                m_lock.lock();
            m_db.noteWrite();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "error: %s\n", printable(error.what()).c_str());
        }
        try {
            m_db.prepare("SELECT pg_advisory_unlock(?1)").bindAll(writersLockKey).run();
        } catch (const std::exception &error) {
            // The connection is broken: the server ends the session, and with it the lock.
            std::fprintf(stderr, "error: %s\n", printable(error.what()).c_str());
        }
    }
    SharedWriteTurn(const SharedWriteTurn &) = delete;
    SharedWriteTurn &operator=(const SharedWriteTurn &) = delete;

private:
    Database &m_db;
    std::unique_lock<std::mutex> &m_lock;
};

// Releases an idempotency key's running mark when its first request ends, however it ends.
class KeyInFlight
{
public:
    KeyInFlight(std::mutex &mutex, std::set<std::pair<std::int64_t, std::string>> &keys,
                std::pair<std::int64_t, std::string> key)
        : m_mutex(mutex), m_keys(keys), m_key(std::move(key))
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_keys.insert(m_key).second)
            throw HttpError(409, "Aynı işlem şu anda sürüyor. Lütfen sonucunu bekleyin.");
    }
    ~KeyInFlight()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_keys.erase(m_key);
    }
    KeyInFlight(const KeyInFlight &) = delete;
    KeyInFlight &operator=(const KeyInFlight &) = delete;

private:
    std::mutex &m_mutex;
    std::set<std::pair<std::int64_t, std::string>> &m_keys;
    std::pair<std::int64_t, std::string> m_key;
};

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

Api::Api(httplib::Server &server, Database &db, Storage &storage, const Options &options, bool tls,
         std::string fallbackHost, AccessLog &accessLog)
    : m_server(server),
      m_db(db),
      m_storage(storage),
      m_tokenLifetime{options.tokenIdleSeconds, options.tokenMaxAgeSeconds},
      m_loginThrottle(db, options.loginMaxFailures, std::chrono::seconds(options.loginWindowSeconds),
                      std::chrono::seconds(options.loginLockSeconds)),
      m_tls(tls),
      m_fallbackHost(std::move(fallbackHost)),
      m_accessLog(accessLog)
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
        runGuarded(response, [&] { runProtected(handler, locking, request, response); });
    };
}

void Api::runProtected(const Handler &handler, Locking locking, const httplib::Request &request,
                       httplib::Response &response)
{
    const auto token = bearerToken(request);
    if (!token)
        throw unauthorized();
    RequestContext context{request, response, {}, originOf(request)};
    auto lock = m_db.lock();
    auto session = findSession(m_db, *token, m_tokenLifetime);
    if (!session)
        throw unauthorized();
    context.session = std::move(*session);
    requestUser = context.session.user.id;
    // Declared after the lock: counted before the lock is released.
    const WriteCounter counter{m_generation, request.method != "GET"};
    std::optional<SharedWriteTurn> writeTurn;
    if (request.method != "GET" && m_db.engine() == Engine::Postgres)
        writeTurn.emplace(m_db, lock);

    // A write that repeats an Idempotency-Key of this user gets the first answer again and
    // changes nothing.
    std::optional<std::string> key;
    if (request.method != "GET" && request.has_header("Idempotency-Key")) {
        const auto range = request.headers.equal_range("Idempotency-Key");
        key = range.first->second;
        if (std::distance(range.first, range.second) != 1 || !isIdempotencyKey(*key))
            throw HttpError(400, "Idempotency-Key başlığı geçersiz.");
        if (const auto stored = findStoredAnswer(m_db, context.session.user.id, *key)) {
            if (stored->method != request.method || stored->path != request.path)
                throw HttpError(422, "Bu işlem anahtarı başka bir istek için kullanıldı.");
            response.status = stored->status;
            response.set_header("Cache-Control", "no-store");
            response.set_header("Idempotent-Replayed", "true");
            response.set_content(stored->body, stored->contentType.c_str());
            return;
        }
    }
    std::optional<KeyInFlight> running;
    if (key)
        running.emplace(m_keysMutex, m_keysInFlight, std::make_pair(context.session.user.id, *key));

    if (locking == Locking::HandlerLocks)
        lock.unlock();
    handler(context);

    // Only completed writes are remembered: a refused one changed nothing and may be sent again.
    if (key && response.status >= 200 && response.status < 300) {
        if (!lock.owns_lock())
            lock.lock();
        storeAnswer(m_db, context.session.user.id, *key,
                    StoredAnswer{request.method, request.path, response.status,
                                 response.get_header_value("Content-Type"), response.body});
    }
}

HeadDecision Api::checkHead(const RequestHead &head)
{
    HeadDecision decision;
    const std::string type = toLowerAscii(head.value("Content-Type").value_or(""));
    const bool multipart = type.rfind("multipart/form-data", 0) == 0;
    if (head.path == "/api/login")
        decision.bodyLimit = maxLoginBytes;
    else
        decision.bodyLimit = multipart ? maxRequestBytes : RequestInput::maxJsonBytes;

    const auto length = head.value("Content-Length");
    const bool hasBody = head.value("Transfer-Encoding").has_value()
                         || (length && trim(*length).find_first_not_of('0') != std::string::npos);
    if (hasBody && isProtectedPath(head.path)) {
        const auto token = bearerToken(head.values("Authorization"));
        bool valid = false;
        if (token) {
            auto lock = m_db.lock();
            valid = findSession(m_db, *token, m_tokenLifetime).has_value();
        }
        if (!valid)
            decision.refusal = EarlyAnswer{401, toJsonText(boost::json::object{{"message", unauthorizedText}}), true};
    }
    return decision;
}

void Api::getList(const std::string &pattern, ListBuilder build)
{
    get(pattern, [this, build = std::move(build)](RequestContext &context) {
        // Runs under the database lock: the count read here belongs to the data read below. Both
        // counts only grow, so their sum changes whenever either does (the shared one counts the
        // writes of all processes on a PostgreSQL database; it is 0 on SQLite).
        const std::uint64_t generation = m_generation.load() + m_db.sharedWriteCount();
        const std::string key = context.request.path + "|" + context.origin;
        std::shared_ptr<const CachedList> list;
        {
            std::lock_guard<std::mutex> guard(m_cacheMutex);
            const auto it = m_lists.find(key);
            if (it != m_lists.end() && it->second->generation == generation)
                list = it->second;
        }
        if (!list) {
            auto fresh = std::make_shared<CachedList>();
            fresh->generation = generation;
            fresh->json = toJsonText(boost::json::object{{"data", build(context)}});
            fresh->gzip = gzipOf(fresh->json);
            std::lock_guard<std::mutex> guard(m_cacheMutex);
            if (m_lists.size() >= 16) // a few lists on a few host names; never grows with the Host header
                m_lists.clear();
            m_lists[key] = fresh;
            list = std::move(fresh);
        }
        auto &response = context.response;
        response.status = 200;
        response.set_header("Cache-Control", "no-store");
        response.set_header("Vary", "Accept-Encoding");
        if (!list->gzip.empty() && acceptsGzip(context.request)) {
            response.set_header("Content-Encoding", "gzip");
            response.set_content(list->gzip, "application/json; charset=utf-8");
        } else {
            response.set_content(list->json, "application/json; charset=utf-8");
        }
    });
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
        requestUser = 0;
        return httplib::Server::HandlerResponse::Unhandled;
    });

    m_server.set_error_handler(httplib::Server::HandlerWithResponse(jsonErrorAnswer));

    m_server.set_exception_handler(
        [](const httplib::Request &, httplib::Response &response, std::exception_ptr) {
            sendMessage(response, 500, "Sunucuda beklenmeyen bir hata oluştu.");
        });

    // One access log line per request; never headers, the query or bodies.
    m_server.set_logger([this](const httplib::Request &request, const httplib::Response &response) {
        double elapsedMs = 0;
        if (requestStart != std::chrono::steady_clock::time_point{}) {
            elapsedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now()
                                                                  - requestStart)
                            .count();
            requestStart = {};
        }
        AccessLog::Entry entry;
        entry.address = request.remote_addr;
        entry.method = request.method;
        entry.path = request.path;
        entry.status = response.status;
        entry.bytes = response.body.size();
        entry.milliseconds = elapsedMs;
        entry.userId = requestUser;
        requestUser = 0;
        m_accessLog.write(entry);
    });
}

std::string Api::originOf(const httplib::Request &request) const
{
    std::string host = request.get_header_value("Host");
    if (host.empty() || host.size() > 255 || !isValidHost(host))
        host = m_fallbackHost;
    return std::string(m_tls ? "https://" : "http://") + host;
}

} // namespace lidora::server
