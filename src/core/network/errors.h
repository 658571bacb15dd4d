#pragma once

#include <QString>

#include <exception>
#include <string>

namespace lidora {

// Base of every error the logic raises itself. Carries one message; `displayText()` is what a screen
// shows when it does not clean the text.
class LidoraError : public std::exception
{
public:
    explicit LidoraError(QString message);
    const char *what() const noexcept override;
    const QString &message() const { return m_message; }
    virtual QString displayText() const = 0;

private:
    QString m_message;
    std::string m_utf8;
};

// A server-side failure or a rule of a service: displayed as "Exception: <message>".
class ApiError : public LidoraError
{
public:
    using LidoraError::LidoraError;
    QString displayText() const override;
};

// The server refused the session that a request carried (401): shown like any ApiError, but it
// ends the session instead of being retried.
class SessionEndedError : public ApiError
{
public:
    using ApiError::ApiError;
};

// No HTTP answer at all (refused connection, name lookup, TLS, reset): "NetworkError: <text>".
class NetworkError : public LidoraError
{
public:
    using LidoraError::LidoraError;
    QString displayText() const override;
};

// A body that is not valid JSON, or bytes invalid in the declared character set: "FormatException: <text>".
class FormatException : public LidoraError
{
public:
    using LidoraError::LidoraError;
    QString displayText() const override;
};

// A JSON value of the wrong kind where a record was expected. A programming error, never retried.
class TypeError : public LidoraError
{
public:
    using LidoraError::LidoraError;
    QString displayText() const override;
};

// The display text of any caught exception.
QString errorDisplayText(const std::exception_ptr &error);

// The display text trimmed, with a leading "Exception: " removed once and the rest trimmed.
QString cleanedErrorText(const std::exception_ptr &error);
QString cleanErrorText(const QString &displayText);

// True when the error is a TypeError (programming error: the state layer does not retry it).
bool isTypeError(const std::exception_ptr &error);

// True when the error is a SessionEndedError (retrying cannot help: the session is gone).
bool isSessionEnded(const std::exception_ptr &error);

} // namespace lidora
