#pragma once

#include "core/network/record_reader.h"

#include <QHash>
#include <QString>

#include <optional>
#include <string_view>

namespace lidora {

// Shares the texts of one list answer (statuses, units, dates, account codes and names repeat across a
// long list) and the photo addresses resolved from them.
class WorkOrderTextPool
{
public:
    QString text(std::string_view utf8) { return m_texts.text(utf8); }
    // A photo reference resolved once per distinct reference.
    QString resolvedPhoto(const QString &reference);

private:
    records::TextTable m_texts;
    QHash<QString, QString> m_photos;
};

// One route step of a work order: a quantity sent from one current account to another, and, once it
// came back, how much was received and how much was lost as waste.
struct WorkOrderStepModel
{
    std::optional<qint64> id;
    int stepNo = 1;
    std::optional<qint64> toCariId;
    QString fromCariCode;
    QString fromCariName;
    QString toCariCode;
    QString toCariName;
    QString carrierName;
    double sentQuantity = 0;
    std::optional<double> receivedQuantity;
    double wasteQuantity = 0;
    QString status;
    QString sentAt;
    QString receivedAt;
    QString note;
    QString photoPath; // as the server stores it; resolve with MediaUrl to show it

    bool operator==(const WorkOrderStepModel &other) const = default;

    // Tolerant reader: never fails on a field value (a repeated member counts once, the last). A pool
    // shares repeated texts across records.
    static WorkOrderStepModel fromJson(records::Object json, WorkOrderTextPool *pool = nullptr);
};

// Shared reading rules of the work order records.
namespace workorder_json {

using Member = std::optional<records::Value>;

// The value's text form ("7", "2.5", "true"); empty for a missing or null member. Not trimmed.
QString text(const Member &value, WorkOrderTextPool *pool = nullptr);
// The text form read as a decimal integer; nothing when absent, null or not an integer (7.0, "7a").
std::optional<qint64> integer(const Member &value);
// The text form read as a decimal number with "." as separator; nothing when absent, null or unreadable.
std::optional<double> number(const Member &value);
// The member as an object, nothing when it is missing or holds anything else.
std::optional<records::Object> nested(const Member &value);
// An account's code and name: "company_name" when not empty, else "authorized_name". Empty for none.
void readAccount(const Member &value, WorkOrderTextPool *pool, QString &code, QString &name);

} // namespace workorder_json

} // namespace lidora
