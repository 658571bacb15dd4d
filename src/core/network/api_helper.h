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

    // The bytes of a successful UTF-8 answer as a fast reader takes them: without surrounding white
    // space or a byte-order mark. Nothing for a failed answer, another character set, an empty body,
    // or one whose first or last byte lies beyond ASCII: handleResponse reads those.
    static std::optional<QByteArrayView> plainUtf8Body(const HttpResponse &response);
};

} // namespace lidora
