/*
 * Talks to the server's auth endpoints through the shared HttpClient and keeps the outcome in
 * SessionStore, which every authorised request reads through authHeadersNow. Login posts JSON
 * credentials and checks the answer's shape inside records::readAnswer. It stores the token and
 * user only once a non-empty token has arrived. The profile and password calls first require a
 * session and then send the bearer header. Logout clears the session whatever the server answered.
 */
#include "features/auth/data/services/auth_service.h"

#include "core/config/app_config.h"
#include "core/network/api_helper.h"
#include "core/network/errors.h"
#include "core/network/http_client.h"
#include "core/network/record_reader.h"
#include "core/utils/json.h"
#include "features/auth/data/services/session_store.h"

namespace lidora {

HeaderMap AuthService::jsonHeaders()
{
    return {{QStringLiteral("Accept"), QStringLiteral("application/json")},
            {QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
}

HeaderMap AuthService::authHeadersNow() const
{
    HeaderMap headers = jsonHeaders();
    const QString &token = SessionStore::instance().token();
    // A token of only spaces counts as no session, matching hasSession, so no empty Bearer header
    // is sent.
    if (!token.trimmed().isEmpty())
        headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
    return headers;
}

QCoro::Task<HeaderMap> AuthService::authHeaders() const
{
    co_return authHeadersNow();
}

bool AuthService::hasActiveSession() const
{
    return SessionStore::instance().hasSession();
}

QCoro::Task<bool> AuthService::isLoggedIn() const
{
    co_return hasActiveSession();
}

std::optional<UserModel> AuthService::currentUser() const
{
    return SessionStore::instance().user();
}

void AuthService::requireSession() const
{
    if (!hasActiveSession())
        throw ApiError(QStringLiteral("Oturum bulunamadı. Lütfen yeniden giriş yapın."));
}

QCoro::Task<LoginAnswer> AuthService::login(QString email, QString password)
{
    boost::json::object body;
    // Only the e-mail is trimmed; the password is sent exactly as typed.
    body["email"] = json::fromQString(email.trimmed());
    body["password"] = json::fromQString(password);
    const QUrl url = AppConfig::current().endpoint(QStringLiteral("/login"));
    const HttpResponse response = co_await HttpClient::instance().post(url, jsonHeaders(), json::serialize(body));
    // The lambda is handed the decoded body, if any, and rejects anything that is not a JSON
    // object before reading it.
    const LoginAnswer answer = records::readAnswer(response, QStringLiteral("Giriş yapılamadı."), [](const std::optional<records::Value> &value) {
        if (!value || value->type() != records::Kind::OBJECT)
            throw ApiError(QStringLiteral("Giriş cevabı beklenenden farklı geldi."));
        return LoginAnswer::fromJson(*value);
    });
    // A missing or null token reads as empty, and in that case the session is left untouched.
    if (answer.token.isEmpty())
        throw ApiError(QStringLiteral("Token bilgisi alınamadı."));
    SessionStore::instance().set(answer.token, answer.user);
    co_return answer;
}

QCoro::Task<bool> AuthService::logout()
{
    if (!hasActiveSession()) {
        SessionStore::instance().clear();
        // There is nothing to tell the server, so the local state is cleared and the call counts
        // as confirmed.
        co_return true;
    }
    bool confirmed = false;
    try {
        const QUrl url = AppConfig::current().endpoint(QStringLiteral("/logout"));
        const HttpResponse response = co_await HttpClient::instance().post(url, authHeadersNow());
        // Only a 2xx status counts as confirmed. Any other status, or any thrown error, yields
        // false.
        confirmed = response.statusCode >= 200 && response.statusCode <= 299;
    } catch (...) {
        confirmed = false;
    }
    // Runs on every path after the request, so a failed server call still signs the user out
    // locally.
    SessionStore::instance().clear();
    co_return confirmed;
}

QCoro::Task<UserModel> AuthService::fetchProfile()
{
    requireSession();
    const QUrl url = AppConfig::current().endpoint(QStringLiteral("/me"));
    const HttpResponse response = co_await HttpClient::instance().get(url, authHeadersNow());
    UserModel user = records::readAnswer(response, QStringLiteral("Profil bilgileri alınamadı."), [](const std::optional<records::Value> &value) {
        if (!value || value->type() != records::Kind::OBJECT)
            throw ApiError(QStringLiteral("Profil cevabı beklenenden farklı geldi."));
        return UserModel::fromJson(*value);
    });
    // Only the user record is replaced; the stored token stays as it was.
    SessionStore::instance().setUser(user);
    co_return user;
}

QCoro::Task<> AuthService::changePassword(QString currentPassword, QString newPassword, QString confirmation)
{
    requireSession();
    boost::json::object body;
    body["current_password"] = json::fromQString(currentPassword);
    body["password"] = json::fromQString(newPassword);
    body["password_confirmation"] = json::fromQString(confirmation);
    const QUrl url = AppConfig::current().endpoint(QStringLiteral("/change-password"));
    const HttpResponse response = co_await HttpClient::instance().post(url, authHeadersNow(), json::serialize(body));
    // Any error the answer carries is left to ApiHelper::handleResponse; the body of a success is
    // not read.
    ApiHelper::handleResponse(response, QStringLiteral("Şifre değiştirilemedi."));
}

} // namespace lidora
