#pragma once

#include "core/utils/compact_text.h"
#include "core/utils/text_pool.h"

#include <QHash>
#include <QString>

#include <boost/json/object.hpp>

#include <optional>
#include <string_view>

namespace lidora {

// Shares the texts of one list answer (statuses, units, dates, account codes and names repeat across a
// long list; see TextPool) and the photo addresses resolved from them.
class WorkOrderTextPool
{
public:
    QString text(std::string_view utf8) { return m_texts.text(utf8); }
    // The compact form of a text read with this pool (a step's field), made once per distinct text.
    CompactText compact(const QString &text);
    // A photo reference resolved once per distinct reference.
    QString resolvedPhoto(const QString &reference);

private:
    TextPool m_texts;
    QHash<QString, QString> m_photos;
    QHash<QString, CompactText> m_compact;
};

// One route step of a work order: a quantity sent from one current account to another, and, once it
// came back, how much was received and how much was lost as waste.
struct WorkOrderStepModel
{
    std::optional<qint64> id;
    int stepNo = 1;
    std::optional<qint64> toCariId;
    // The texts take one word each (CompactText): a long list holds hundreds of thousands of steps.
    CompactText fromCariCode;
    CompactText fromCariName;
    CompactText toCariCode;
    CompactText toCariName;
    CompactText carrierName;
    double sentQuantity = 0;
    std::optional<double> receivedQuantity;
    double wasteQuantity = 0;
    CompactText status;
    CompactText sentAt;
    CompactText receivedAt;
    CompactText note;
    CompactText photoPath; // as the server stores it; resolve with MediaUrl to show it

    bool operator==(const WorkOrderStepModel &other) const = default;

    // Tolerant reader: never fails on a field value. A pool shares repeated texts across records.
    static WorkOrderStepModel fromJson(const boost::json::object &json, WorkOrderTextPool *pool = nullptr);
};

// Shared reading rules of the work order records.
namespace workorder_json {

// The value's text form ("7", "2.5", "true"); empty for a missing or null key. Not trimmed.
QString text(const boost::json::object &json, std::string_view key, WorkOrderTextPool *pool = nullptr);
// The text form of a value (see text above).
QString textOf(const boost::json::value &value, WorkOrderTextPool *pool = nullptr);
// The text form read as a decimal integer; nothing when absent, null or not an integer (7.0, "7a").
std::optional<qint64> integer(const boost::json::object &json, std::string_view key);
// The text form read as a decimal number with "." as separator; nothing when absent, null or unreadable.
std::optional<double> number(const boost::json::object &json, std::string_view key);
// A nested object, or an empty one when the key is missing or holds anything else.
const boost::json::object &nested(const boost::json::object &json, std::string_view key);
// "company_name" when not empty, else "authorized_name".
QString accountName(const boost::json::object &account, WorkOrderTextPool *pool = nullptr);

} // namespace workorder_json

} // namespace lidora
