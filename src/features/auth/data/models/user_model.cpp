/*
 * Turns decoded server records into UserModel and LoginAnswer by looking up each wanted key with
 * records::members and reading each found value as text.
 */
#include "features/auth/data/models/user_model.h"

namespace lidora {

namespace {

QString textOrEmpty(const std::optional<records::Value> &value)
{
    return value && !records::isNull(*value) ? records::textForm(*value) : QString();
}

} // namespace

UserModel UserModel::fromJson(records::Value value)
{
    // The order of these keys fixes the index of each result in found.
    static constexpr std::array<std::string_view, 3> keys{"id", "name", "email"};
    const auto found = records::members(records::objectOf(value), keys);
    UserModel user;
    user.id = textOrEmpty(found[0]);
    user.name = textOrEmpty(found[1]);
    user.email = textOrEmpty(found[2]);
    return user;
}

LoginAnswer LoginAnswer::fromJson(records::Value value)
{
    static constexpr std::array<std::string_view, 2> keys{"token", "user"};
    const auto found = records::members(records::objectOf(value), keys);
    LoginAnswer answer;
    // Surrounding spaces in the token are dropped here, so a token of only spaces ends up empty.
    answer.token = textOrEmpty(found[0]).trimmed();
    // A user that is missing or is not an object leaves the default empty record.
    if (found[1] && found[1]->type() == records::Kind::OBJECT)
        answer.user = UserModel::fromJson(*found[1]);
    return answer;
}

} // namespace lidora
