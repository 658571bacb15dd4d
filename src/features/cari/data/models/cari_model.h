#pragma once

#include "features/cari/domain/enums/cari_type.h"

#include <QString>

#include <boost/json/object.hpp>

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

    // Reads one JSON object of the server. "id" must be an integer or null, every text key a string
    // or null, "cari_type" one of the five names (missing or null: musteri); anything else raises
    // TypeError, which makes the whole read fail. "is_active" is read leniently (see isActiveFrom).
    static CariModel fromMap(const boost::json::object &map);

    // The lenient reading of "is_active": a boolean as it is; an integer true only when 1; a string
    // true when "1" or "true" in any letter case; missing, null or anything else true.
    static bool isActiveFrom(const boost::json::value *value);

    // The same record with the given fields replaced.
    CariModel copyWith(std::optional<bool> isActive = std::nullopt, std::optional<QString> createdAt = std::nullopt,
                       std::optional<QString> updatedAt = std::nullopt) const;

    bool operator==(const CariModel &other) const = default;
};

} // namespace lidora
