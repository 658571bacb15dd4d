/*
 * The error classes hold a message and its UTF-8 copy; the helpers rethrow an exception_ptr to
 * classify it or to build its display text.
 */
#include "core/network/errors.h"

namespace lidora {

// m_utf8 is built from m_message; this works because m_message is declared first and so is
// initialised first.
LidoraError::LidoraError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toStdString())
{
}

const char *LidoraError::what() const noexcept
{
    return m_utf8.c_str();
}

QString ApiError::displayText() const
{
    return QStringLiteral("Exception: ") + message();
}

QString NetworkError::displayText() const
{
    return QStringLiteral("NetworkError: ") + message();
}

QString FormatException::displayText() const
{
    return QStringLiteral("FormatException: ") + message();
}

QString TypeError::displayText() const
{
    return QStringLiteral("TypeError: ") + message();
}

QString errorDisplayText(const std::exception_ptr &error)
{
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const LidoraError &e) {
        return e.displayText();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Bilinmeyen hata");
    }
}

// Only ApiError's prefix is removed: "  Exception: Kayıt yok " becomes "Kayıt yok", while
// "NetworkError: ..." stays as it is.
QString cleanErrorText(const QString &displayText)
{
    static const QString prefix = QStringLiteral("Exception: ");
    QString text = displayText.trimmed();
    if (text.startsWith(prefix))
        text = text.mid(prefix.size()).trimmed();
    return text;
}

QString cleanedErrorText(const std::exception_ptr &error)
{
    return cleanErrorText(errorDisplayText(error));
}

bool isTypeError(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const TypeError &) {
        return true;
    } catch (...) {
        return false;
    }
}

bool isSessionEnded(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const SessionEndedError &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace lidora
