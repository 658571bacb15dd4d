/*
 * The general JSON reader for work orders on records:: values, plus display helpers derived from
 * the read fields. fromJson looks the members up by name once, then converts each through the
 * workorder_json rules, optionally interning texts in a WorkOrderTextPool. listFromJson and
 * listFromAnswer find the row array and read it in shares, one pool per share, with workOrderRow
 * rejecting rows that are not objects. lastStep, totalWaste, currentCariText and the status
 * helpers only read an order that is already built.
 */
#include "features/malzeme/data/models/work_order_model.h"

#include "core/theme/app_colors.h"
#include "core/network/errors.h"
#include "core/utils/display_text.h"
#include "core/utils/media_url.h"

#include <array>

namespace lidora {

namespace {

// Must stay in the order of kOrderMembers, since `at` indexes the lookup result by this enum.
enum class OrderMember { Id, Code, StockId, Stock, InitialQuantity, Unit, Status, Description, CreatedAt, Steps };

constexpr std::array<std::string_view, 10> kOrderMembers{
    "id", "code", "stock_id", "stock", "initial_quantity", "unit", "status", "description", "created_at", "steps"};

constexpr std::array<std::string_view, 5> kOrderStockMembers{"stock_code", "name", "barcode", "photo_url", "photo_path"};

} // namespace

WorkOrderModel WorkOrderModel::fromJson(records::Object json, WorkOrderTextPool *pool)
{
    using namespace workorder_json;
    using enum OrderMember;
    // A single pass over the object yields one optional value per name, in the order of
    // kOrderMembers.
    const auto members = records::members(json, kOrderMembers);
    auto at = [&members](OrderMember member) -> const Member & { return members[static_cast<std::size_t>(member)]; };
    WorkOrderModel order;
    order.id = integer(at(Id));
    order.code = text(at(Code), pool);
    order.stockId = integer(at(StockId)).value_or(0);

    // Starts as all-empty members, so a missing or non-object "stock" reads as empty texts and an
    // empty photo reference.
    std::array<Member, kOrderStockMembers.size()> stock;
    if (const std::optional<records::Object> object = nested(at(Stock)))
        stock = records::members(*object, kOrderStockMembers);
    // Indices 0 to 4 follow kOrderStockMembers: code, name, barcode, url, path.
    order.stockCode = text(stock[0], pool);
    order.stockName = text(stock[1], pool);
    order.barcode = text(stock[2], pool);
    // "photo_url" wins when present (even empty); "photo_path" only stands in when it is absent or null.
    const Member &url = stock[3];
    const Member &path = stock[4];
    // When the url is absent or null, text(path) also yields empty for an absent or null path.
    const QString photo = url && !records::isNull(*url) ? text(url, pool) : text(path, pool);
    // Without a pool each order resolves its photo directly; with one, each distinct reference is
    // resolved once per share.
    order.photoUrl = pool ? pool->resolvedPhoto(photo) : MediaUrl::resolve(photo);

    order.initialQuantity = number(at(InitialQuantity)).value_or(0.0);
    // Only a present, non-null unit replaces the default "AD".
    if (const Member &unit = at(Unit); unit && !records::isNull(*unit))
        order.unit = text(unit, pool);
    order.status = text(at(Status), pool);
    order.description = text(at(Description), pool);
    order.createdAt = text(at(CreatedAt), pool);

    // A "steps" member that is not an array leaves steps empty, but inside an array every element
    // must be an object.
    if (const Member &steps = at(Steps); steps && steps->type() == records::Kind::ARRAY) {
        const records::Array array = records::arrayOf(*steps);
        order.steps.reserve(static_cast<qsizetype>(array.size()));
        for (const records::Value element : array) {
            if (element.type() != records::Kind::OBJECT)
                throw TypeError(QStringLiteral("Rota adımı bir nesne değil: %1").arg(records::textForm(element).left(80)));
            order.steps.append(WorkOrderStepModel::fromJson(records::objectOf(element), pool));
        }
    }
    return order;
}

namespace {

// One row of a list: an object, else TypeError.
WorkOrderModel workOrderRow(WorkOrderTextPool &pool, records::Value row)
{
    if (row.type() != records::Kind::OBJECT)
        throw TypeError(QStringLiteral("İş emri bir nesne değil: %1").arg(records::textForm(row).left(80)));
    return WorkOrderModel::fromJson(records::objectOf(row), &pool);
}

} // namespace

WorkOrderList WorkOrderModel::listFromJson(const std::optional<records::Value> &value, const QString &formatMessage)
{
    // Raises ApiError with formatMessage for a missing value, and for anything other than an array
    // or an object whose "data" is an array.
    if (!value)
        throw ApiError(formatMessage);
    // A paged answer keeps the array one level further down, under "data" again.
    std::optional<records::Value> list = value;
    // When the value is an object, "data" must hold the array; a missing "data" leaves list empty
    // and fails the check below.
    if (list->type() == records::Kind::OBJECT)
        list = records::member(records::objectOf(*list), "data");
    if (!list || list->type() != records::Kind::ARRAY)
        throw ApiError(formatMessage);
    // Statuses, units, dates and account names repeat across a long list: each share pools its texts.
    return records::readRows<WorkOrderModel>(records::arrayOf(*list), [] { return WorkOrderTextPool(); }, &workOrderRow);
}

WorkOrderList WorkOrderModel::listFromAnswer(const HttpResponse &response, const QString &fallbackMessage,
                                             const QString &formatMessage)
{
    // Uses the same pool factory and row reader as listFromJson.
    return records::readList<WorkOrderModel>(
        response, fallbackMessage, [] { return WorkOrderTextPool(); }, &workOrderRow,
        [&formatMessage](const std::optional<records::Value> &value) { return listFromJson(value, formatMessage); });
}

const WorkOrderStepModel *WorkOrderModel::lastStep() const
{
    const WorkOrderStepModel *candidate = nullptr;
    // The strict > keeps the first of equal step numbers. For example, steps numbered 1, 3, 3 give
    // the first step numbered 3.
    for (const WorkOrderStepModel &step : steps) {
        if (!candidate || step.stepNo > candidate->stepNo)
            candidate = &step;
    }
    return candidate;
}

double WorkOrderModel::totalWaste() const
{
    double total = 0;
    for (const WorkOrderStepModel &step : steps)
        total += step.wasteQuantity;
    return total;
}

QString WorkOrderModel::currentCariText() const
{
    const WorkOrderStepModel *last = lastStep();
    if (!last)
        return QStringLiteral("-");
    const QString &code = last->toCariCode;
    const QString &name = last->toCariName;
    // Code "C1" with an empty name gives "C1"; with name "Y" it gives "C1 - Y"; both empty give
    // "-".
    if (code.isEmpty() && name.isEmpty())
        return QStringLiteral("-");
    if (code.isEmpty())
        return name;
    if (!name.isEmpty())
        return code + QStringLiteral(" - ") + name;
    return code;
}

QString WorkOrderModel::statusLabelFor(const QString &status)
{
    // The program's one table of status texts; "all" there names the reports' filter, while a record
    // with that status shows it as it came.
    return status == QLatin1String("all") ? status : DisplayText::workOrderStatusText(status);
}

StatusColors WorkOrderModel::statusColorsFor(const QString &status)
{
    // Any other value, including a differently cased "Active", falls through to the neutral
    // colours.
    if (status == QLatin1String("active"))
        return {AppColors::successText, AppColors::successFill}; // green
    if (status == QLatin1String("completed"))
        return {AppColors::infoText, AppColors::infoFill}; // blue
    if (status == QLatin1String("cancelled"))
        return {AppColors::dangerText, AppColors::dangerFill}; // red
    return {AppColors::neutralText, AppColors::neutralFill}; // slate grey
}

} // namespace lidora
