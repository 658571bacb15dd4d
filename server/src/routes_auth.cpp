// Login, logout, profile and password change.
#include "api.h"
#include "database.h"
#include "http_error.h"
#include "passwords.h"
#include "request_input.h"
#include "responses.h"
#include "routes.h"
#include "text_util.h"
#include "tokens.h"
#include "users.h"

namespace lidora::server {

namespace {

// Minimum length for a new password in changePassword, counted in UTF-8 characters.
constexpr std::size_t minPasswordLength = 8;

// Validates the input, checks throttling, checks the password outside the database lock, and only
// then issues a token inside a transaction. A wrong e-mail and a wrong password get the same 422
// reply.
void login(Api &api, RequestContext &context)
{
    const auto input = RequestInput::fromRequest(context.request);
    FieldErrors errors;
    const auto email = input.text("email", "E-posta", errors);
    const auto password = input.secret("password", "Şifre", errors);
    // The required-field message is added only when the getter left no message, so each field gets
    // at most one.
    if (!errors.has("email") && (!email || email->empty()))
        errors.add("email", "E-posta adresi zorunludur.");
    if (!errors.has("password") && (!password || password->empty()))
        errors.add("password", "Şifre zorunludur.");
    // After this call both optionals hold non-empty text, which the dereferences below rely on.
    throwIfAny(errors);

    // Too many failures for this e-mail or from this address: refused before any password check.
    LoginThrottle &throttle = api.loginThrottle();
    const std::string &address = context.request.remote_addr;
    // Throttling is keyed on the trimmed e-mail as typed and on the client address; Retry-After
    // carries the wait in seconds.
    if (const auto wait = throttle.waitSeconds(*email, address); wait > 0) {
        context.response.set_header("Retry-After", std::to_string(wait));
        throw HttpError(429, "Çok fazla deneme yapıldı. Lütfen daha sonra tekrar deneyin.");
    }

    std::optional<UserRecord> user;
    {
        auto lock = api.db().lock();
        user = findUserByEmail(api.db(), *email);
    }
    // The slow hash check runs outside the database lock.
    bool accepted = false;
    if (user)
        accepted = verifyPassword(user->passwordHash, *password);
    else
        verifyAgainstDummy(*password);
    if (!accepted) {
        // Unknown accounts and wrong passwords both count as failures, and the message is attached
        // to the email field.
        throttle.recordFailure(*email, address);
        FieldErrors refused;
        refused.add("email", "Girilen bilgiler hatalı.");
        throw HttpError(422, "E-posta adresi veya şifre hatalı.", refused);
    }

    // Only the e-mail's record is passed on success; the address is not given to recordSuccess.
    throttle.recordSuccess(*email);

    // Only a caller who knows the password learns that the account is disabled.
    if (!user->isActive)
        throw HttpError(422, "Bu kullanıcı hesabı devre dışı. Lütfen yöneticinize başvurun.");

    std::string token;
    {
        auto lock = api.db().lock();
        // The account may have been disabled while the password was checked.
        const auto current = findUserById(api.db(), user->id);
        if (!current || !current->isActive)
            throw HttpError(422, "Bu kullanıcı hesabı devre dışı. Lütfen yöneticinize başvurun.");
        Transaction transaction(api.db());
        // Issuing the token and recording the login commit together or not at all.
        token = issueToken(api.db(), user->id);
        recordLogin(api.db(), user->id);
        transaction.commit();
    }
    sendJson(context.response, 200,
             boost::json::object{{"token", token}, {"token_type", "Bearer"}, {"user", userJson(*user)}});
}

void changePassword(Api &api, RequestContext &context)
{
    const auto input = RequestInput::fromRequest(context.request);
    FieldErrors errors;
    const auto current = input.secret("current_password", "Mevcut şifre", errors);
    const auto password = input.secret("password", "Yeni şifre", errors);
    const auto confirmation = input.secret("password_confirmation", "Yeni şifre tekrarı", errors);

    // A present but empty current password takes the first branch and is never hashed; otherwise
    // the slow check runs even when other fields are wrong.
    if (!errors.has("current_password") && (!current || current->empty()))
        errors.add("current_password", "Mevcut şifre zorunludur.");
    else if (current && !verifyPassword(context.session.user.passwordHash, *current))
        errors.add("current_password", "Mevcut şifre hatalı.");

    if (!errors.has("password") && (!password || password->empty()))
        errors.add("password", "Yeni şifre zorunludur.");
    else if (password && utf8Length(*password) < minPasswordLength)
        errors.add("password", "Yeni şifre en az 8 karakter olmalıdır.");

    // When the new password is missing, the confirmation gets a mismatch message as well.
    if (!errors.has("password_confirmation") && (!confirmation || !password || *confirmation != *password))
        errors.add("password_confirmation", "Yeni şifre tekrarı eşleşmiyor.");
    throwIfAny(errors);

    // Hashing runs before the database lock is taken, which keeps the slow step outside it.
    const std::string hash = hashPassword(*password);
    {
        auto lock = api.db().lock();
        Transaction transaction(api.db());
        updatePasswordHash(api.db(), context.session.user.id, hash);
        // The calling session stays; every other session of this user ends.
        revokeOtherTokens(api.db(), context.session.user.id, context.session.tokenId);
        transaction.commit();
    }
    sendMessage(context.response, 200, "Şifreniz güncellendi.");
}

} // namespace

void registerAuthRoutes(Api &api)
{
    // Login is registered as public; the other routes read context.session, which login does not
    // use.
    api.publicPost("/api/login", [&api](RequestContext &context) { login(api, context); });

    api.post("/api/logout", [&api](RequestContext &context) {
        // Logout revokes only the token of this request.
        revokeToken(api.db(), context.session.tokenId);
        sendMessage(context.response, 200, "Çıkış yapıldı.");
    });

    api.get("/api/me", [](RequestContext &context) {
        sendData(context.response, 200, userJson(context.session.user));
    });

    // Passes Api::Locking::HandlerLocks; the handler takes the database lock itself around its
    // write.
    api.post("/api/change-password",
             [&api](RequestContext &context) { changePassword(api, context); },
             Api::Locking::HandlerLocks);
}

} // namespace lidora::server
