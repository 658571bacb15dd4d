#pragma once

#include "core/network/http_response.h"

#include <QString>

#include <boost/json/value.hpp>

#include <optional>

namespace lidora {

// The common contract with the back-end: how an answer becomes a value or an error, and which text
// an error carries.
class ApiHelper
{
public:
    // The body of a 2xx answer decoded as JSON (with a top-level "data" member unwrapped), or nothing
    // for an empty body. Any other status raises ApiError with the text of extractError(). A 2xx body
    // that is not JSON, or not valid in its character set, raises FormatException.
    static std::optional<boost::json::value> handleResponse(const HttpResponse &response,
                                                            const QString &fallbackMessage);

    // The message of a failed answer: the server's "errors" lines, else its "message", else the fallback
    // followed by " (Kod: <status>)". Never raises.
    static QString extractError(const HttpResponse &response, const QString &fallbackMessage);

    // The body as text in the character set its Content-Type declares (UTF-8, US-ASCII, Latin-1; JSON
    // without a charset is UTF-8, anything else Latin-1). Raises FormatException on invalid bytes.
    static QString bodyText(const HttpResponse &response);

    // Raises what handleResponse raises for an answer that failed (SessionEndedError, ApiError); does
    // nothing for a 2xx answer.
    static void checkStatus(const HttpResponse &response, const QString &fallbackMessage);

    // The body of an answer as UTF-8 JSON text without surrounding white space or a byte-order mark
    // (empty for an empty body). A UTF-8 body is viewed where it lies; another character set is
    // decoded into `converted`, which the view then refers to. Raises FormatException on invalid bytes.
    static QByteArrayView jsonText(const HttpResponse &response, QByteArray &converted);
};

} // namespace lidora
