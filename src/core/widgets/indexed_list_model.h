#pragma once

#include "core/network/read_on_pool.h"

#include <QAbstractListModel>
#include <QList>

#include <utility>

namespace lidora {

// The shown rows of a record list screen: a list of records behind a search index, through the
// screen's filter. `Index` holds the records and answers a filter with the positions of the records
// that pass it, in display order (`reset(records)`, `records()`, `filter(Filter)`). Each screen's model
// adds its roles and texts (data()).
template <typename Record, typename Index, typename Filter>
class IndexedListModel : public QAbstractListModel
{
public:
    using SearchIndex = Index;

    explicit IndexedListModel(QObject *parent = nullptr)
        : QAbstractListModel(parent)
    {
    }

    // A new list from the server; the index is rebuilt only when the list really changed.
    void setRecords(const QList<Record> &records)
    {
        // The same list object again (a state change without a new fetch): nothing to rebuild.
        if (holds(records))
            return;
        beginResetModel();
        m_index.reset(records);
        m_rows = m_index.filter(m_filter);
        endResetModel();
    }

    // True when `records` is the list already shown (setRecords would do nothing).
    bool holds(const QList<Record> &records) const
    {
        return records.isSharedWith(m_index.records()) && records.size() == m_index.records().size();
    }

    // A list whose index was prepared elsewhere (Index::reset on a worker thread).
    void setIndex(Index index)
    {
        beginResetModel();
        Index previous = std::exchange(m_index, std::move(index));
        m_rows = m_index.filter(m_filter);
        endResetModel();
        releaseOnPool(std::move(previous)); // often the last hold on the previous list
    }

    void setFilter(const Filter &filter)
    {
        m_filter = filter;
        beginResetModel();
        m_rows = m_index.filter(m_filter);
        endResetModel();
    }
    const Filter &filter() const { return m_filter; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }

    // The record shown in `row` (row must be valid).
    const Record &recordAt(int row) const { return m_index.records()[m_rows[row]]; }
    int totalCount() const { return static_cast<int>(m_index.records().size()); }

protected:
    Index m_index;
    Filter m_filter;
    QList<int> m_rows;
};

} // namespace lidora
