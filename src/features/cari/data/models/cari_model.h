#pragma once

#include "features/cari/domain/enums/cari_type.h"

#include <QList>
#include <QString>

#include "core/network/record_reader.h"

#include <optional>

namespace lidora {

// One current account as the server describes it. An immutable value: a change is a new record
// (`copyWith`). No text field is ever null; an unknown value is the empty text. Time stamps stay the
// texts the server sent.
struct CariModel
{
    std::optional<qint64> id; // absent for a record not stored yet
    QString cariCode;
    CariType cariType = CariType::musteri;
    QString companyName;
    QString authorizedName; // contact person
    QString phone;
    QString email;
    QString taxOffice;
    QString taxNumber;
    QString city;     // province name
    QString district; // district name
    QString address;
    QString notes;
    bool isActive = true;
    QString createdAt;
    QString updatedAt;

    // Reads one JSON object of the server (a repeated member counts once, the last). "id" must be an
    // integer or null, every text key a string or null, "cari_type" one of the five names (missing or
    // null: musteri); anything else raises TypeError, which makes the whole read fail. "is_active" is
    // read leniently: a boolean as it is; an integer true only when 1; a string true when "1" or
    // "true" in any letter case; missing, null or anything else true. A text table shares the texts
    // that repeat across a list (offices, cities, districts, notes).
    static CariModel fromMap(records::Object map, records::TextTable *texts = nullptr);

    // The records of a list answer (the value after the common handling): an array of objects, else
    // ApiError with `formatMessage`. A long list is read in shares on the thread pool.
    static QList<CariModel> listFromJson(const std::optional<records::Value> &value, const QString &formatMessage);
    // The records of a whole list answer: the same reading, a long answer parsed in runs of rows
    // (records::readList).
    static QList<CariModel> listFromAnswer(const HttpResponse &response, const QString &fallbackMessage,
                                           const QString &formatMessage);

    // The same record with the given fields replaced.
    CariModel copyWith(std::optional<bool> isActive = std::nullopt, std::optional<QString> createdAt = std::nullopt,
                       std::optional<QString> updatedAt = std::nullopt) const;

    bool operator==(const CariModel &other) const = default;
};

} // namespace lidora
