#pragma once

#include <QString>
#include <QtGlobal>

// The locations of the current account screens.
namespace lidora::cari::routes {

inline QString list() { return QStringLiteral("/cari"); }
inline QString create() { return QStringLiteral("/cari/yeni"); }
inline QString detail(qint64 id) { return list() + QLatin1Char('/') + QString::number(id); }
inline QString edit(qint64 id) { return detail(id) + QStringLiteral("/duzenle"); }

} // namespace lidora::cari::routes
