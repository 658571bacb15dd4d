#pragma once

#include "core/network/record_reader.h"

#include <QList>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>

namespace lidora {

// One stock item as the server describes it. An immutable value: a change is a new record
// (`copyWith`). Time stamps stay the texts the server sent.
struct StockModel
{
    std::optional<qint64> id; // absent only for a record the form builds for creation
    QString stockCode;
    QString name;
    QString unit = QStringLiteral("ADET");
    double quantity = 0;
    double purchasePrice = 0;
    double salePrice = 0;
    QString barcode;
    QString description;
    QString photoPath; // the photo path exactly as the server stores it
    QString photoUrl;  // loadable address of the photo; empty when the item has none
    bool isActive = true;
    QString createdAt;
    QString updatedAt;

    // Reads one JSON object of the server (a repeated member counts once, the last). Text keys must be
    // strings or null, "id" an integer or null, "is_active" a boolean or null; any other kind raises
    // TypeError, which fails the whole read. The three numbers take the value's text form read as a
    // decimal number ("12.50" works, "12,5" gives 0). The photo address comes from "photo_url" when
    // present, else from "photo_path". A text table shares the units that repeat across a list.
    static StockModel fromJson(records::Object map, records::TextTable *texts = nullptr);
    // The records of a list answer (the value after the common handling): an array of objects, else
    // ApiError with `formatMessage`. A long list is read in shares on the thread pool.
    static QList<StockModel> listFromJson(const std::optional<records::Value> &value, const QString &formatMessage);
    // The records of a whole list answer: the same reading, a long answer parsed in runs of rows
    // (records::readList).
    static QList<StockModel> listFromAnswer(const HttpResponse &response, const QString &fallbackMessage,
                                            const QString &formatMessage);
    // The fourteen keys in record order (numbers as numbers, an absent id as null).
    boost::json::object toJson() const;

    // True when the item has a photo to show: a loadable http(s) address.
    bool hasPhoto() const;

    struct Changes
    {
        std::optional<QString> name;
        std::optional<QString> unit;
        std::optional<double> quantity;
        std::optional<QString> photoPath;
        std::optional<QString> photoUrl;
        std::optional<bool> isActive;
    };
    // The same record with the given fields replaced.
    StockModel copyWith(const Changes &changes) const;

    bool operator==(const StockModel &other) const = default;
};

} // namespace lidora

namespace lidora {

// A price with exactly two decimals, halves rounded away from zero (12.5 shows as 12.50).
QString stockMoneyText(double value);

} // namespace lidora
