#include "core/utils/media_url.h"

#include "core/config/app_config.h"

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
    return resolve(reference, QUrl(AppConfig::current().apiBaseUrl()));
}

QString MediaUrl::resolve(const QString &reference, const QUrl &baseUrl)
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
