/*
 * Turns raw HTTP answers into JSON values or error texts. charsetOf picks a character set from the
 * Content-Type, bodyText decodes the body with it, and jsonText skips that decoding for UTF-8
 * bodies by viewing the trimmed bytes where they lie. handleResponse runs checkStatus first, so a
 * failed answer is never parsed as data, while extractError reads the server's own message from a
 * failed body and swallows every failure of its own.
 */
#include "core/network/api_helper.h"

#include "core/network/errors.h"
#include "core/utils/json.h"

#include <QSet>
#include <QStringDecoder>

namespace lidora {

namespace {

enum class Charset { Utf8, Ascii, Latin1 };

// Character set names a decoder knows, with their common aliases; any other name reads as Latin-1.
Charset charsetFromName(const QByteArray &name)
{
    // Names are compared after lowercasing, so "UTF-8" and "Utf-8" both match; a name outside both
    // sets, such as "utf-16", falls to Latin-1.
    static const QSet<QByteArray> utf8Names = {"utf-8", "csutf8"};
    static const QSet<QByteArray> asciiNames = {"us-ascii", "ascii", "us", "iso-ir-6", "ansi_x3.4-1968",
                                                "ansi_x3.4-1986", "iso_646.irv:1991", "iso646-us", "ibm367",
                                                "cp367", "csascii"};
    const QByteArray lower = name.toLower();
    if (utf8Names.contains(lower))
        return Charset::Utf8;
    if (asciiNames.contains(lower))
        return Charset::Ascii;
    return Charset::Latin1;
}

// The first charset parameter decides, whatever the media type: in "application/json;
// charset=\"UTF-8\"" the second part gives the value "\"UTF-8\"", its quotes are stripped, and
// "utf-8" maps to UTF-8. Without a charset only application/json means UTF-8, so "text/plain"
// reads as Latin-1.
Charset charsetOf(const QByteArray &contentType)
{
    const QList<QByteArray> parts = contentType.split(';');
    const QByteArray mime = parts.value(0).trimmed().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray param = parts[i].trimmed();
        const qsizetype eq = param.indexOf('=');
        if (eq < 0 || param.left(eq).trimmed().toLower() != "charset")
            continue;
        QByteArray value = param.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return charsetFromName(value);
    }
    return mime == "application/json" ? Charset::Utf8 : Charset::Latin1;
}

// Trims like the JSON reader expects: ordinary white space plus a byte-order mark.
QString trimBody(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // QChar::isSpace does not count U+FEFF, hence the extra test; both ends are trimmed by moving
    // indexes, and one copy is made at the end.
    auto blank = [](QChar c) { return c.isSpace() || c == QChar(0xFEFF); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

} // namespace

QString ApiHelper::bodyText(const HttpResponse &response)
{
    const QByteArray &bytes = response.body;
    switch (charsetOf(response.contentType)) {
    case Charset::Utf8: {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        // Stateless decoding followed by an error check turns any malformed sequence into
        // FormatException instead of letting replacement characters reach the JSON parser.
        if (decoder.hasError())
            throw FormatException(QStringLiteral("Unexpected extension byte"));
        return text;
    }
    case Charset::Ascii:
        // Any byte above 0x7F is refused with its value in the message; for valid ASCII the
        // Latin-1 reading gives the same text.
        for (char c : bytes) {
            if (static_cast<unsigned char>(c) > 0x7F)
                throw FormatException(QStringLiteral("Invalid value in input: %1").arg(static_cast<unsigned char>(c)));
        }
        return QString::fromLatin1(bytes);
    case Charset::Latin1:
        return QString::fromLatin1(bytes);
    }
    return QString::fromLatin1(bytes);
}

// The body's bytes without surrounding white space or a byte-order mark, for UTF-8 bodies. Valid UTF-8
// never has these bytes inside a multi-byte sequence, so trimming bytes equals trimming the text.
static QByteArrayView trimUtf8Bytes(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    for (;;) {
        // A byte-order mark may alternate with spaces at the start, so the loop repeats until
        // neither is found; the end is trimmed of ASCII white space only.
        if (view.startsWith("\xEF\xBB\xBF"))
            view = view.sliced(3);
        else if (!view.isEmpty() && QChar::isSpace(static_cast<unsigned char>(view.front())) && static_cast<unsigned char>(view.front()) < 0x80)
            view = view.sliced(1);
        else
            break;
    }
    while (!view.isEmpty() && static_cast<unsigned char>(view.back()) < 0x80 && QChar::isSpace(static_cast<unsigned char>(view.back())))
        view.chop(1);
    return view;
}

void ApiHelper::checkStatus(const HttpResponse &response, const QString &fallbackMessage)
{
    // Checked before the status range, so a 401 to a request that carried a session becomes
    // SessionEndedError rather than a plain ApiError.
    if (response.sessionRejected)
        throw SessionEndedError(extractError(response, fallbackMessage));
    // Everything outside 200–299 fails, including redirect codes such as 304.
    if (response.statusCode < 200 || response.statusCode > 299)
        throw ApiError(extractError(response, fallbackMessage));
}

QByteArrayView ApiHelper::jsonText(const HttpResponse &response, QByteArray &converted)
{
    if (charsetOf(response.contentType) == Charset::Utf8) {
        // Large lists arrive as UTF-8: the bytes are read as they are. The JSON parser refuses invalid
        // UTF-8 just as decoding would.
        const QByteArrayView bytes = trimUtf8Bytes(response.body);
        // An all-blank body yields an empty view, which handleResponse reads as no value.
        if (bytes.isEmpty())
            return bytes;
        // Only when both ends are ASCII can no Unicode white space remain; a body ending in C2 A0
        // (a no-break space) goes on to the decoding path.
        if (static_cast<unsigned char>(bytes.front()) < 0x80 && static_cast<unsigned char>(bytes.back()) < 0x80)
            return bytes;
        // White space beyond ASCII (a no-break space, say) is trimmed as text: only that counts as empty.
    }
    // The returned view points into the caller's `converted`, which must outlive it.
    converted = trimBody(bodyText(response)).toUtf8();
    return QByteArrayView(converted);
}

std::optional<boost::json::value> ApiHelper::handleResponse(const HttpResponse &response, const QString &fallbackMessage)
{
    checkStatus(response, fallbackMessage);
    QByteArray converted;
    const QByteArrayView text = jsonText(response, converted);
    if (text.isEmpty())
        return std::nullopt;
    boost::json::value decoded = json::parse(text);
    // Only an object's "data" member is unwrapped: {"data":[1,2]} gives [1,2], a top-level array
    // is returned whole, and {"data":null} gives a JSON null rather than nothing.
    if (auto *object = decoded.if_object()) {
        if (auto *data = object->if_contains("data"))
            return std::move(*data);
    }
    return decoded;
}

QString ApiHelper::extractError(const HttpResponse &response, const QString &fallbackMessage)
{
    // Every failure inside, whether from decoding or from parsing, is swallowed, so building an
    // error text never raises a second error.
    try {
        const QString text = trimBody(bodyText(response));
        if (!text.isEmpty()) {
            const boost::json::value decoded = json::parse(text);
            if (const auto *object = decoded.if_object()) {
                const auto *message = object->if_contains("message");
                // "errors" wins over "message". Each member adds the first element of a non-empty
                // array or a non-blank string, in member order; other kinds are skipped. For
                // {"message":"m","errors":{"ad":["Ad gerekli"],"kod":" "}} the result is "Ad
                // gerekli".
                if (const auto *errors = object->if_contains("errors"); errors && errors->is_object()) {
                    QStringList lines;
                    for (const auto &entry : errors->get_object()) {
                        const boost::json::value &value = entry.value();
                        if (const auto *array = value.if_array(); array && !array->empty()) {
                            lines << json::text(array->front());
                        } else if (const auto *str = value.if_string()) {
                            const QString trimmed = json::toQString(*str).trimmed();
                            if (!trimmed.isEmpty())
                                lines << trimmed;
                        }
                    }
                    if (!lines.isEmpty())
                        return lines.join(QLatin1Char('\n'));
                }
                if (message && message->is_string()) {
                    const QString trimmed = json::toQString(message->get_string()).trimmed();
                    if (!trimmed.isEmpty())
                        return trimmed;
                }
            }
        }
    } catch (...) {
        // Undecodable bytes or invalid JSON: fall through to the fallback message.
    }
    // For the fallback "Silinemedi" and status 404 this gives "Silinemedi (Kod: 404)".
    return fallbackMessage + QStringLiteral(" (Kod: ") + QString::number(response.statusCode) + QLatin1Char(')');
}

} // namespace lidora
