#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace lidora {

// The kind of a current account. The order is the order every drop-down offers them in; the
// identifier of each value is also the name the server sends and expects.
enum class CariType { musteri, tedarikci, personel, diger, fason };

// The five kinds in their fixed order.
const QList<CariType> &allCariTypes();

// The name sent to and read from the server ("musteri", "tedarikci", ...).
QString cariTypeName(CariType type);

// The Turkish label every screen and report shows ("Müşteri", "Tedarikçi", ...).
QString cariTypeLabel(CariType type);

// The kind with exactly this name (case-sensitive), or nothing.
std::optional<CariType> cariTypeFromName(const QString &name);

} // namespace lidora
