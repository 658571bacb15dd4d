#pragma once

#include <QString>
#include <QUrl>

namespace lidora {

// Turns a photo reference as the server sends it (a full address, an address naming the server's
// development host, or a bare storage path in one of several spellings) into one loadable address,
// anchored at the origin of the configured base address.
class MediaUrl
{
public:
    // Resolves against AppConfig::current(). Empty text when there is nothing to show.
    static QString resolve(const QString &reference);

    // Resolves against the given base address (".../api"); a pure function of both arguments. A plain
    // storage path (letters, digits, "/", ".", "_", "-" only, no dot segment) takes a shortcut that
    // builds the same text as the general rule without parsing it as an address.
    static QString resolve(const QString &reference, const QUrl &baseUrl);

    // The general rule alone, through QUrl: what resolve() gives for every reference.
    static QString resolveGeneral(const QString &reference, const QUrl &baseUrl);
};

} // namespace lidora
