#include "features/malzeme/data/models/work_order_model.h"

#include "core/network/errors.h"
#include "core/utils/json.h"
#include "core/utils/media_url.h"

namespace lidora {

WorkOrderModel WorkOrderModel::fromJson(const boost::json::object &json, WorkOrderTextPool *pool)
{
    using namespace workorder_json;
    WorkOrderModel order;
    order.id = integer(json, "id");
    order.code = text(json, "code", pool);
    order.stockId = integer(json, "stock_id").value_or(0);

    const boost::json::object &stock = nested(json, "stock");
    order.stockCode = text(stock, "stock_code", pool);
    order.stockName = text(stock, "name", pool);
    order.barcode = text(stock, "barcode", pool);
    // "photo_url" wins when present (even empty); "photo_path" only stands in when it is absent or null.
    QString photo;
    if (const auto *url = json::find(stock, "photo_url"); url && !url->is_null())
        photo = textOf(*url, pool);
    else if (const auto *path = json::find(stock, "photo_path"); path && !path->is_null())
        photo = textOf(*path, pool);
    order.photoUrl = pool ? pool->resolvedPhoto(photo) : MediaUrl::resolve(photo);

    order.initialQuantity = number(json, "initial_quantity").value_or(0.0);
    if (const auto *unit = json::find(json, "unit"); unit && !unit->is_null())
        order.unit = textOf(*unit, pool);
    order.status = text(json, "status", pool);
    order.description = text(json, "description", pool);
    order.createdAt = text(json, "created_at", pool);

    if (const auto *steps = json::find(json, "steps"); steps && steps->is_array()) {
        const boost::json::array &array = steps->get_array();
        order.steps.reserve(static_cast<qsizetype>(array.size()));
        for (const boost::json::value &element : array) {
            if (!element.is_object())
                throw TypeError(QStringLiteral("Rota adımı bir nesne değil: %1").arg(json::text(element).left(80)));
            order.steps.append(WorkOrderStepModel::fromJson(element.get_object(), pool));
        }
    }
    return order;
}

const WorkOrderStepModel *WorkOrderModel::lastStep() const
{
    const WorkOrderStepModel *candidate = nullptr;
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
    if (status == QLatin1String("active"))
        return QStringLiteral("Devam Ediyor");
    if (status == QLatin1String("completed"))
        return QStringLiteral("Tamamlandı");
    if (status == QLatin1String("cancelled"))
        return QStringLiteral("İptal");
    return status;
}

StatusColors WorkOrderModel::statusColorsFor(const QString &status)
{
    if (status == QLatin1String("active"))
        return {QColor(0x15, 0x80, 0x3D), QColor(0xDC, 0xFC, 0xE7)}; // green
    if (status == QLatin1String("completed"))
        return {QColor(0x1D, 0x4E, 0xD8), QColor(0xDB, 0xEA, 0xFE)}; // blue
    if (status == QLatin1String("cancelled"))
        return {QColor(0xB9, 0x1C, 0x1C), QColor(0xFE, 0xE2, 0xE2)}; // red
    return {QColor(0x47, 0x55, 0x69), QColor(0xF1, 0xF5, 0xF9)};      // slate grey
}

} // namespace lidora
