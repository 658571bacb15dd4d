#include "features/malzeme/data/models/work_order_step_model.h"

#include "core/utils/json.h"
#include "core/utils/media_url.h"

#include <cmath>
#include <limits>

namespace lidora {

QString WorkOrderTextPool::resolvedPhoto(const QString &reference)
{
    auto it = m_photos.constFind(reference);
    if (it == m_photos.constEnd())
        it = m_photos.insert(reference, MediaUrl::resolve(reference));
    return *it;
}

CompactText WorkOrderTextPool::compact(const QString &text)
{
    if (text.isNull())
        return CompactText();
    auto it = m_compact.constFind(text);
    if (it == m_compact.constEnd())
        it = m_compact.insert(text, CompactText(text));
    return *it;
}

namespace workorder_json {

QString textOf(const boost::json::value &value, WorkOrderTextPool *pool)
{
    if (pool && value.is_string()) {
        const boost::json::string &string = value.get_string();
        return pool->text(std::string_view(string.data(), string.size()));
    }
    return json::text(value);
}

QString text(const boost::json::object &json, std::string_view key, WorkOrderTextPool *pool)
{
    const auto *value = json::find(json, key);
    if (!value || value->is_null())
        return {};
    return textOf(*value, pool);
}

std::optional<qint64> integer(const boost::json::object &json, std::string_view key)
{
    const auto *value = json::find(json, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_int64())
        return value->get_int64();
    bool ok = false;
    const qint64 n = json::text(*value).trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> number(const boost::json::object &json, std::string_view key)
{
    const auto *value = json::find(json, key);
    if (!value || value->is_null())
        return std::nullopt;
    if (value->is_double())
        return std::isfinite(value->get_double()) ? std::optional<double>(value->get_double()) : std::nullopt;
    if (value->is_int64())
        return static_cast<double>(value->get_int64());
    if (value->is_uint64())
        return static_cast<double>(value->get_uint64());
    bool ok = false;
    const double d = json::text(*value).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

const boost::json::object &nested(const boost::json::object &json, std::string_view key)
{
    static const boost::json::object empty;
    const auto *value = json::find(json, key);
    if (value && value->is_object())
        return value->get_object();
    return empty;
}

QString accountName(const boost::json::object &account, WorkOrderTextPool *pool)
{
    const QString company = text(account, "company_name", pool);
    return company.isEmpty() ? text(account, "authorized_name", pool) : company;
}

} // namespace workorder_json

WorkOrderStepModel WorkOrderStepModel::fromJson(const boost::json::object &json, WorkOrderTextPool *pool)
{
    using namespace workorder_json;
    // Repeated texts of a list stay shared in their compact form too.
    auto compact = [pool](const QString &text) { return pool ? pool->compact(text) : CompactText(text); };
    WorkOrderStepModel step;
    step.id = integer(json, "id");
    const std::optional<qint64> stepNo = integer(json, "step_no");
    step.stepNo = stepNo && *stepNo >= std::numeric_limits<int>::min() && *stepNo <= std::numeric_limits<int>::max()
        ? static_cast<int>(*stepNo)
        : 1;
    step.toCariId = integer(json, "to_cari_id");
    const boost::json::object &from = nested(json, "from_cari");
    const boost::json::object &to = nested(json, "to_cari");
    step.fromCariCode = compact(text(from, "cari_code", pool));
    step.fromCariName = compact(accountName(from, pool));
    step.toCariCode = compact(text(to, "cari_code", pool));
    step.toCariName = compact(accountName(to, pool));
    step.carrierName = compact(text(json, "carrier_name", pool));
    step.sentQuantity = number(json, "sent_quantity").value_or(0.0);
    step.receivedQuantity = number(json, "received_quantity");
    step.wasteQuantity = number(json, "waste_quantity").value_or(0.0);
    step.status = compact(text(json, "status", pool));
    step.sentAt = compact(text(json, "sent_at", pool));
    step.receivedAt = compact(text(json, "received_at", pool));
    step.note = compact(text(json, "note", pool));
    step.photoPath = compact(text(json, "photo_path", pool));
    return step;
}

} // namespace lidora
