#pragma once

#include "core/network/record_reader.h"

#include <QString>

namespace lidora {

// The signed-in user as the server describes them: the three members screens read. A missing or
// null member reads as an empty text, any other value as its text form (a numeric id as its digits).
struct UserModel
{
    QString id;
    QString name;
    QString email;

    // Reads a user record; the caller checked that `value` is an object.
    static UserModel fromJson(records::Value value);

    bool operator==(const UserModel &) const = default;
};

// What a successful login answer carries.
struct LoginAnswer
{
    QString token;  // the text form of "token", trimmed; empty when missing or null
    UserModel user; // the "user" object, or an empty record when it is missing or not an object

    // Reads a login answer; the caller checked that `value` is an object.
    static LoginAnswer fromJson(records::Value value);
};

} // namespace lidora
