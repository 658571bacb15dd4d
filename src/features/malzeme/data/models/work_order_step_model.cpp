/*
 * Implements the tolerant conversion rules shared by the work order readers, and the step reader
 * built on them. Each workorder_json helper maps an absent or null member to empty or nothing,
 * reads native JSON kinds directly, and otherwise falls back to the value's text form.
 * WorkOrderTextPool interns texts and caches each resolved photo address by reference.
 * WorkOrderStepModel::fromJson looks up its 14 members once and passes each through these helpers.
 */
#include "features/malzeme/data/models/work_order_step_model.h"

#include "core/utils/media_url.h"

#include <array>
#include <cmath>
#include <limits>

namespace lidora {

QString WorkOrderTextPool::resolvedPhoto(const QString &reference)
{
    // A hit returns the stored address. A miss resolves the reference, empty ones included, and
    // stores the result for later lookups.
    auto it = m_photos.constFind(reference);
    if (it == m_photos.constEnd())
        it = m_photos.insert(reference, MediaUrl::resolve(reference));
    return *it;
}

namespace workorder_json {

using records::Kind;

QString text(const Member &value, WorkOrderTextPool *pool)
{
    if (!value || records::isNull(*value))
        return {};
    // Strings go through the pool when one is given. Other kinds, such as numbers or booleans,
    // keep their text form, so the number 7 gives "7".
    if (value->type() == Kind::STRING)
        return pool ? pool->text(records::stringView(*value)) : records::toQString(records::stringView(*value));
    return records::textForm(*value);
}

std::optional<qint64> integer(const Member &value)
{
    if (!value || records::isNull(*value))
        return std::nullopt;
    // A native integer is read directly. Other kinds go through the trimmed text form in base 10,
    // so " 42 " gives 42 and "7a" gives nothing.
    if (value->type() == Kind::INT64)
        return value->get_int64().value_unsafe();
    bool ok = false;
    const qint64 n = records::textForm(*value).trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<double> number(const Member &value)
{
    if (!value || records::isNull(*value))
        return std::nullopt;
    switch (value->type()) {
    case Kind::DOUBLE: {
        const double d = value->get_double().value_unsafe();
        // NaN and the infinities count as unreadable, like text that does not parse.
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    case Kind::INT64:
        return static_cast<double>(value->get_int64().value_unsafe());
    case Kind::UINT64:
        return static_cast<double>(value->get_uint64().value_unsafe());
    default:
        break;
    }
    bool ok = false;
    const double d = records::textForm(*value).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

std::optional<records::Object> nested(const Member &value)
{
    if (value && value->type() == Kind::OBJECT)
        return records::objectOf(*value);
    return std::nullopt;
}

void readAccount(const Member &value, WorkOrderTextPool *pool, QString &code, QString &name)
{
    const std::optional<records::Object> account = nested(value);
    // Code and name keep their earlier values when the member is not an object.
    if (!account)
        return;
    static constexpr std::array<std::string_view, 3> kAccountMembers{"cari_code", "company_name", "authorized_name"};
    const auto members = records::members(*account, kAccountMembers);
    code = text(members[0], pool);
    const QString company = text(members[1], pool);
    // authorized_name is read only when company_name gives an empty text.
    name = company.isEmpty() ? text(members[2], pool) : company;
}

} // namespace workorder_json

namespace {

enum class StepMember {
    Id, StepNo, ToCariId, FromCari, ToCari, Carrier, Sent, Received, Waste, Status, SentAt, ReceivedAt, Note, Photo
};

constexpr std::array<std::string_view, 14> kStepMembers{
    "id", "step_no", "to_cari_id", "from_cari", "to_cari", "carrier_name", "sent_quantity", "received_quantity",
    "waste_quantity", "status", "sent_at", "received_at", "note", "photo_path"};

} // namespace

WorkOrderStepModel WorkOrderStepModel::fromJson(records::Object json, WorkOrderTextPool *pool)
{
    using namespace workorder_json;
    using enum StepMember;
    // `at` indexes this result by StepMember, so the enum must stay in the order of kStepMembers.
    const auto members = records::members(json, kStepMembers);
    auto at = [&members](StepMember member) -> const Member & { return members[static_cast<std::size_t>(member)]; };
    WorkOrderStepModel step;
    step.id = integer(at(Id));
    const std::optional<qint64> stepNo = integer(at(StepNo));
    // A missing step number, or one outside the int range, falls back to 1, the model's default.
    step.stepNo = stepNo && *stepNo >= std::numeric_limits<int>::min() && *stepNo <= std::numeric_limits<int>::max()
        ? static_cast<int>(*stepNo)
        : 1;
    step.toCariId = integer(at(ToCariId));
    readAccount(at(FromCari), pool, step.fromCariCode, step.fromCariName);
    readAccount(at(ToCari), pool, step.toCariCode, step.toCariName);
    step.carrierName = text(at(Carrier), pool);
    step.sentQuantity = number(at(Sent)).value_or(0.0);
    // Left empty when absent or unreadable, so a step not yet received differs from one received
    // as 0.
    step.receivedQuantity = number(at(Received));
    step.wasteQuantity = number(at(Waste)).value_or(0.0);
    step.status = text(at(Status), pool);
    step.sentAt = text(at(SentAt), pool);
    step.receivedAt = text(at(ReceivedAt), pool);
    step.note = text(at(Note), pool);
    step.photoPath = text(at(Photo), pool);
    return step;
}

} // namespace lidora
