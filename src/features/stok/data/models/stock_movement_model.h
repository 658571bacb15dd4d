#pragma once

#include <QColor>
#include "core/network/record_reader.h"

#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace lidora {

// One recorded change of a stock item's quantity: an entry ("in"), an issue ("out") or a counted
// level ("adjustment"). Read leniently: every field but "id" takes the text form of any JSON value.
struct StockMovementModel
{
    std::optional<qint64> id;
    qint64 stockId = 0;
    QString type;
    double quantity = 0; // amount moved, or the new level of an adjustment
    QString description;
    QString createdAt;
    QString updatedAt;

    // "id" must be an integer or null (else TypeError); everything else never fails the read. A repeated
    // member counts once, the last.
    static StockMovementModel fromJson(records::Object map);
    // The records of a list answer (the value after the common handling): an array of objects, or an
    // object whose "data" is one (a paged answer); anything else raises ApiError with `formatMessage`.
    static QList<StockMovementModel> listFromJson(const std::optional<records::Value> &value, const QString &formatMessage);
    boost::json::object toJson() const;

    bool operator==(const StockMovementModel &other) const = default;
};

// How each movement type is shown: list text, sign, icon, colour and the title of its dialog.
struct StockMovementStyle
{
    QString label;       // "Giriş"; an unknown type shows its own text
    QString sign;        // "+", "-", "=" or "?"
    QString icon;        // Material icon name
    QColor color;        // icon and badge colour
    QString dialogTitle; // "Stok Girişi", "Stok Çıkışı", "Sayım / Düzeltme"
};
StockMovementStyle stockMovementStyle(const QString &type);

// "Giriş: + 10.0": the type's text, the sign and the quantity in plain number text.
QString stockMovementTitle(const StockMovementModel &movement);

// The time stamp of a movement in local time: "05.03.2025" and "09:07"; "-" when it is blank or not a
// date. A value with Z or an offset is converted to local time; one without is taken as local time.
QString stockMovementDateText(const QString &createdAt);
QString stockMovementTimeText(const QString &createdAt);

} // namespace lidora
