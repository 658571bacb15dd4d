#include "features/malzeme/presentation/widgets/work_order_list_model.h"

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
    return text.toLower();
}

QString WorkOrderListModel::normalisedQuery(const QString &query)
{
    return query.trimmed().toLower();
}

QList<int> WorkOrderListModel::filterRows(const WorkOrderList &orders, const QStringList &searchTexts,
                                          const QString &statusFilter, const QString &query)
{
    const QString q = normalisedQuery(query);
    const bool allStatuses = statusFilter == QLatin1String("all");
    QList<int> rows;
    rows.reserve(orders.size());
    for (qsizetype i = 0; i < orders.size(); ++i) {
        if (!allStatuses && orders.at(i).status != statusFilter)
            continue;
        if (!q.isEmpty() && !searchTexts.at(i).contains(q))
            continue;
        rows.append(static_cast<int>(i));
    }
    return rows;
}

WorkOrderList WorkOrderListModel::filteredItems(const WorkOrderList &orders, const QString &statusFilter, const QString &query)
{
    QStringList texts;
    texts.reserve(orders.size());
    for (const WorkOrderModel &order : orders)
        texts.append(searchTextOf(order));
    WorkOrderList out;
    for (int row : filterRows(orders, texts, statusFilter, query))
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
    m_searchTexts.clear();
    m_searchTexts.reserve(m_orders.size());
    for (const WorkOrderModel &order : std::as_const(m_orders))
        m_searchTexts.append(searchTextOf(order));
    m_rows = filterRows(m_orders, m_searchTexts, m_status, m_query);
    endResetModel();
}

void WorkOrderListModel::setFilter(const QString &statusFilter, const QString &query)
{
    if (statusFilter == m_status && query == m_query)
        return;
    m_status = statusFilter;
    m_query = query;
    applyFilter();
}

void WorkOrderListModel::applyFilter()
{
    beginResetModel();
    m_rows = filterRows(m_orders, m_searchTexts, m_status, m_query);
    endResetModel();
}

int WorkOrderListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant WorkOrderListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const WorkOrderModel &order = orderAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return order.code;
    case Qt::AccessibleTextRole:
        return accessibleTextOf(order);
    case IdRole:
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
