#pragma once

#include <QString>
#include <QtGlobal>

// The locations of the work order screens.
namespace lidora::malzeme::routes {

inline QString list() { return QStringLiteral("/malzeme"); }
inline QString create() { return QStringLiteral("/malzeme/yeni"); }
inline QString detail(qint64 id) { return list() + QLatin1Char('/') + QString::number(id); }
// The form that sends the material of the order's last step on to a new route step.
inline QString newStep(qint64 id) { return detail(id) + QStringLiteral("/rota-yeni"); }
// The detail that opens the receive dialog of route step `stepNo` once the order is loaded.
inline QString receive(qint64 id, qint64 stepNo)
{
    return detail(id) + QStringLiteral("?teslim=") + QString::number(stepNo);
}

} // namespace lidora::malzeme::routes
