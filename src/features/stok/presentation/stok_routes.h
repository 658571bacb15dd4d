#pragma once

#include <QString>
#include <QtGlobal>

// The locations of the stock screens.
namespace lidora::stok::routes {

inline QString list() { return QStringLiteral("/stok"); }
inline QString create() { return QStringLiteral("/stok/yeni"); }
inline QString detail(qint64 id) { return list() + QLatin1Char('/') + QString::number(id); }
inline QString edit(qint64 id) { return detail(id) + QStringLiteral("/duzenle"); }
inline QString movements(qint64 id) { return detail(id) + QStringLiteral("/hareketler"); }
// The barcode scanner, pushed: it completes with the text it read. The receive-code form reads the QR
// code of a dispatch note instead of a stock barcode.
inline QString scanner() { return QStringLiteral("/stok/barkod-oku"); }
inline QString receiveCodeScanner() { return scanner() + QStringLiteral("?amac=teslim"); }

} // namespace lidora::stok::routes
