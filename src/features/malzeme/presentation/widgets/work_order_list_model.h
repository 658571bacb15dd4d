#pragma once

#include "core/utils/search_text_index.h"
#include "features/malzeme/data/models/work_order_model.h"
#include "features/malzeme/presentation/widgets/work_order_status_column.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace lidora {

// The work orders of the shared list as rows, narrowed by a status filter and a free-text query.
// The lower-case search text of every order is prepared once per list (a SearchTextIndex), so a
// keystroke is one scan over prepared bytes that fills the row list in place.
class WorkOrderListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, StatusRole, PhotoUrlRole };

    explicit WorkOrderListModel(QObject *parent = nullptr);

    // Replaces the records (a reload of the shared list); filter and query stay.
    void setOrders(const WorkOrderList &orders);
    // What a long list needs before it is shown: its search texts and its status column. Made by
    // prepare(orders) on a worker thread.
    struct Prepared
    {
        SearchTextIndex index;
        WorkOrderStatusColumn statuses;
    };
    static Prepared prepare(const WorkOrderList &orders);
    // The same with the list already prepared.
    void setOrders(const WorkOrderList &orders, Prepared prepared);
    const WorkOrderList &orders() const { return m_orders; }
    // "all", "active", "completed" or "cancelled", and the query exactly as typed.
    void setFilter(const QString &statusFilter, const QString &query);
    QString statusFilter() const { return m_status; }
    QString query() const { return m_query; }

    // The record shown in a row.
    const WorkOrderModel &orderAt(int row) const { return m_orders.at(m_rows.at(row)); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // code, stock code, stock name, barcode, description and where the material is now, joined with
    // single spaces and lower-cased (language-neutral rules).
    static QString searchTextOf(const WorkOrderModel &order);
    // The query as it is compared: trimmed and lower-cased.
    static QString normalisedQuery(const QString &query);
    // The search texts of a list, in list order.
    static SearchTextIndex indexOf(const WorkOrderList &orders);
    // Fills `rows` with the positions of the orders that pass both the status and the text test, in
    // list order. Reuses the capacity of `rows`, so a keystroke allocates nothing per record. With a
    // status column, the status test reads it (preparing it first) instead of the records.
    static void filterRows(const WorkOrderList &orders, const SearchTextIndex &index, const QString &statusFilter,
                           const QString &query, QList<int> &rows, WorkOrderStatusColumn *statuses = nullptr);
    // The same over plain records (prepares the search texts itself).
    static WorkOrderList filteredItems(const WorkOrderList &orders, const QString &statusFilter, const QString &query);
    // The text a screen reader reads for a row: code, stock, status and where the material is.
    static QString accessibleTextOf(const WorkOrderModel &order);

private:
    void applyFilter();

    WorkOrderList m_orders;
    SearchTextIndex m_index;
    WorkOrderStatusColumn m_statuses;
    QList<int> m_rows;
    QString m_status = QStringLiteral("all");
    QString m_query;
};

} // namespace lidora
