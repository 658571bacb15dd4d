/*
 * Holds the full work-order list, a lower-case search index over it and a status column. It
 * exposes only the rows that pass the current status filter and query. Every change of records or
 * filter runs filterRows inside a model reset. filterRows rewrites m_rows, the map from view row
 * to position in m_orders that orderAt and data read through. A list can arrive already prepared
 * by prepare on a worker thread; the replaced list and index are then handed to the pool.
 */
#include "features/malzeme/presentation/widgets/work_order_list_model.h"

#include "core/network/read_on_pool.h"
#include "features/malzeme/presentation/widgets/work_order_card_delegate.h"

namespace lidora {

WorkOrderListModel::WorkOrderListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

QString WorkOrderListModel::searchTextOf(const WorkOrderModel &order)
{
    const QChar space(QLatin1Char(' '));
    QString text;
    const QString current = order.currentCariText();
    text.reserve(order.code.size() + order.stockCode.size() + order.stockName.size() + order.barcode.size()
                 + order.description.size() + current.size() + 5);
    text += order.code;
    text += space;
    text += order.stockCode;
    text += space;
    text += order.stockName;
    text += space;
    text += order.barcode;
    text += space;
    text += order.description;
    text += space;
    text += current;
    // toLower follows Unicode case rules rather than the current locale, so matching does not
    // depend on the machine's language settings.
    return text.toLower();
}

QString WorkOrderListModel::normalisedQuery(const QString &query)
{
    // For example, "  ABC-12 " becomes "abc-12", and a query of only spaces becomes empty, so it
    // filters by status alone.
    return query.trimmed().toLower();
}

SearchTextIndex WorkOrderListModel::indexOf(const WorkOrderList &orders)
{
    SearchTextIndex index;
    qsizetype bytes = 0;
    // A capacity guess of the field lengths plus 48 bytes per order, with a quarter added below.
    for (const WorkOrderModel &order : orders)
        bytes += order.code.size() + order.stockCode.size() + order.stockName.size() + order.barcode.size()
                 + order.description.size() + 48;
    index.reserve(bytes + bytes / 4, static_cast<std::size_t>(orders.size()));
    for (const WorkOrderModel &order : orders) {
        // The same text as searchTextOf, written straight into the index.
        const QString current = order.currentCariText();
        index.appendFields({order.code, order.stockCode, order.stockName, order.barcode, order.description, current}, ' ');
    }
    return index;
}

void WorkOrderListModel::filterRows(const WorkOrderList &orders, const SearchTextIndex &index, const QString &statusFilter,
                                    const QString &query, QList<int> &rows, WorkOrderStatusColumn *statuses)
{
    rows.clear();
    // "all" skips the status test. Any other value is either looked up in the status column or
    // compared with each record's status string.
    const bool allStatuses = statusFilter == QLatin1String("all");
    if (!allStatuses && statuses)
        statuses->prepare(orders);
    // The column is read only when it reports ready; otherwise the test falls back to comparing
    // the status strings of the records.
    const bool byColumn = !allStatuses && statuses && statuses->isReady();
    const int wanted = byColumn ? statuses->idOf(statusFilter) : -1;
    if (byColumn && wanted < 0)
        return; // no order has this status
    // The combined test, run either for every slot or only for the slots the index reports as
    // matching the query.
    auto consider = [&](std::size_t slot) {
        const auto at = static_cast<qsizetype>(slot);
        if (allStatuses || (byColumn ? statuses->at(slot) == wanted : orders.at(at).status == statusFilter))
            rows.append(static_cast<int>(at));
    };
    // The query is trimmed and lower-cased like the indexed text, then UTF-8 encoded because the
    // index is searched as bytes.
    const QByteArray needle = normalisedQuery(query).toUtf8();
    // With an empty query every order is a candidate, so the row list is reserved for all of them.
    if (needle.isEmpty()) {
        rows.reserve(orders.size());
        for (qsizetype i = 0; i < orders.size(); ++i)
            consider(static_cast<std::size_t>(i));
        return;
    }
    // The keys are laid end to end with a separator byte; a query holding that byte matches no key.
    if (needle.contains('\x1f'))
        return;
    index.forEachMatch(needle, consider);
}

WorkOrderList WorkOrderListModel::filteredItems(const WorkOrderList &orders, const QString &statusFilter, const QString &query)
{
    QList<int> rows;
    // Builds a one-off index, and passes no status column, so statuses are compared as strings.
    filterRows(orders, indexOf(orders), statusFilter, query, rows);
    WorkOrderList out;
    for (int row : rows)
        out.append(orders.at(row));
    return out;
}

QString WorkOrderListModel::accessibleTextOf(const WorkOrderModel &order)
{
    // Everything the card shows, in the order it shows it.
    const QStringList parts{
        order.code,
        order.statusLabel(),
        WorkOrderCardDelegate::stockLine(order),
        WorkOrderCardDelegate::stockCodeLine(order),
        WorkOrderCardDelegate::barcodeLine(order),
        WorkOrderCardDelegate::quantityLine(order),
        WorkOrderCardDelegate::currentLine(order),
        WorkOrderCardDelegate::descriptionLine(order),
    };
    return parts.join(QStringLiteral(", "));
}

void WorkOrderListModel::setOrders(const WorkOrderList &orders)
{
    beginResetModel();
    m_orders = orders;
    // Without a Prepared the index is rebuilt here, and the status column is cleared so filterRows
    // prepares it again for the new records.
    m_index = indexOf(m_orders);
    m_statuses.clear();
    filterRows(m_orders, m_index, m_status, m_query, m_rows, &m_statuses);
    endResetModel();
}

WorkOrderListModel::Prepared WorkOrderListModel::prepare(const WorkOrderList &orders)
{
    Prepared prepared{indexOf(orders), {}};
    prepared.statuses.prepare(orders);
    return prepared;
}

void WorkOrderListModel::setOrders(const WorkOrderList &orders, Prepared prepared)
{
    beginResetModel();
    // std::exchange hands back the previous list and index, so they outlive the reset and can be
    // passed to releaseOnPool.
    WorkOrderList previousOrders = std::exchange(m_orders, orders);
    SearchTextIndex previousIndex = std::exchange(m_index, std::move(prepared.index));
    m_statuses = std::move(prepared.statuses);
    filterRows(m_orders, m_index, m_status, m_query, m_rows, &m_statuses);
    endResetModel();
    // Often the last hold on the previous list: freeing it is left to the pool.
    releaseOnPool(std::move(previousOrders));
    releaseOnPool(std::move(previousIndex));
}

void WorkOrderListModel::setFilter(const QString &statusFilter, const QString &query)
{
    // When nothing changed there is no reset, so views keep their selection and scroll position.
    if (statusFilter == m_status && query == m_query)
        return;
    m_status = statusFilter;
    m_query = query;
    applyFilter();
}

void WorkOrderListModel::applyFilter()
{
    beginResetModel();
    filterRows(m_orders, m_index, m_status, m_query, m_rows, &m_statuses);
    endResetModel();
}

int WorkOrderListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant WorkOrderListModel::data(const QModelIndex &index, int role) const
{
    // The row is checked against m_rows, not m_orders, because view rows count only the filtered
    // orders.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const WorkOrderModel &order = orderAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return order.code;
    case Qt::AccessibleTextRole:
        return accessibleTextOf(order);
    case IdRole:
        // A record without an id gives an invalid QVariant rather than 0.
        return order.id ? QVariant(*order.id) : QVariant();
    case StatusRole:
        return order.status;
    case PhotoUrlRole:
        return order.photoUrl;
    default:
        return {};
    }
}

} // namespace lidora
