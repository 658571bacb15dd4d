#include "core/utils/media_url.h"

#include "core/config/app_config.h"

#include <optional>

namespace lidora {

namespace {

// The port a scheme uses when none is written; such a port is dropped when an address is normalised.
int defaultPortOf(const QString &scheme)
{
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("https"))
        return 443;
    return -1;
}

void dropDefaultPort(QUrl &url)
{
    if (url.port() != -1 && url.port() == defaultPortOf(url.scheme()))
        url.setPort(-1);
}

QUrl originOf(const QUrl &baseUrl)
{
    QUrl origin;
    origin.setScheme(baseUrl.scheme().toLower());
    origin.setHost(baseUrl.host());
    origin.setPort(baseUrl.port());
    dropDefaultPort(origin);
    return origin;
}

QString originText(const QUrl &origin)
{
    return origin.toString(QUrl::FullyEncoded);
}

} // namespace

namespace {

// The address as sent: "." and ".." segments resolved as a URI reference does, the rest encoded.
QString finalText(const QUrl &url)
{
    return url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

} // namespace

QString MediaUrl::resolve(const QString &reference)
{
    // The base address parsed once for as long as it stays the same (a list resolves many photos).
    thread_local QString lastText;
    thread_local QUrl lastBase;
    const QString &base = AppConfig::current().apiBaseUrl();
    if (lastText != base) {
        lastText = base;
        lastBase = QUrl(base);
    }
    return resolve(reference, lastBase);
}

namespace {

// True for a character QUrl keeps as it is in a path and that never starts a scheme, query or
// fragment: ASCII letters, digits, "/", ".", "_" and "-".
bool plainPathChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'/' || c == u'.'
        || c == u'_' || c == u'-';
}

// The storage path of a plain reference, or nothing when the general rule is needed: any other
// character, an empty segment ("//") or a segment starting with "." (which may be a dot segment).
std::optional<QString> plainStoragePath(const QString &text)
{
    const auto *chars = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size && chars[start] == u'/')
        ++start;
    if (start == size)
        return std::nullopt;
    char16_t previous = u'/';
    for (qsizetype i = start; i < size; ++i) {
        const char16_t c = chars[i];
        if (!plainPathChar(c) || (previous == u'/' && (c == u'/' || c == u'.')))
            return std::nullopt;
        previous = c;
    }
    QStringView path = QStringView(text).sliced(start);
    if (path.startsWith(QLatin1String("api/storage/")))
        path = path.sliced(4);
    if (path.startsWith(QLatin1String("public/")))
        path = path.sliced(7);
    if (path.startsWith(QLatin1String("storage/")))
        return path.toString();
    QString out;
    out.reserve(8 + path.size());
    out += QLatin1String("storage/");
    out += path;
    return out;
}

// The origin text of a base address, kept for the last base seen on this thread (a list resolves
// thousands of references against one base).
const QString &cachedOriginText(const QUrl &baseUrl)
{
    thread_local QUrl lastBase;
    thread_local QString lastOrigin;
    thread_local bool known = false;
    if (!known || lastBase != baseUrl) {
        lastBase = baseUrl;
        lastOrigin = originText(originOf(baseUrl));
        known = true;
    }
    return lastOrigin;
}

} // namespace

QString MediaUrl::resolve(const QString &reference, const QUrl &baseUrl)
{
    const QString text = reference.trimmed();
    if (text.isEmpty())
        return {};
    if (const std::optional<QString> path = plainStoragePath(text)) {
        const QString &origin = cachedOriginText(baseUrl);
        // Only an origin with a scheme and a host joins with a path as plain text.
        if (origin.contains(QLatin1String("://")) && !origin.endsWith(QLatin1String("://")))
            return origin + QLatin1Char('/') + *path;
    }
    return resolveGeneral(text, baseUrl);
}

QString MediaUrl::resolveGeneral(const QString &reference, const QUrl &baseUrl)
{
    const QString text = reference.trimmed();
    if (text.isEmpty())
        return {};

    const QUrl origin = originOf(baseUrl);

    // A full address on http or https with a host. QUrl lower-cases scheme and host itself.
    QUrl url(text, QUrl::TolerantMode);
    if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty()) {
        const QString host = url.host();
        if (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1") || host == QLatin1String("0.0.0.0")) {
            // The server's development host: keep only the path, served from our own origin.
            QUrl out = origin;
            out.setPath(url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
            return finalText(out);
        }
        const QString baseScheme = origin.scheme();
        if (host == origin.host() && url.scheme() != baseScheme) {
            // Our own host with the other scheme: use the base address's scheme, keep the rest.
            dropDefaultPort(url);
            url.setScheme(baseScheme);
            return finalText(url);
        }
        dropDefaultPort(url);
        return finalText(url);
    }

    // A storage path in any of its spellings.
    QString path = text;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    qsizetype leading = 0;
    while (leading < path.size() && path.at(leading) == QLatin1Char('/'))
        ++leading;
    path.remove(0, leading);
    if (path.startsWith(QLatin1String("api/storage/")))
        path.remove(0, 4);
    if (path.startsWith(QLatin1String("public/")))
        path.remove(0, 7);
    if (!path.startsWith(QLatin1String("storage/")))
        path.prepend(QLatin1String("storage/"));

    // Read as a reference against the origin; characters a path cannot hold are percent-encoded.
    const QUrl resolved(originText(origin) + QLatin1Char('/') + path, QUrl::TolerantMode);
    return finalText(resolved);
}

} // namespace lidora
