#pragma once

#include "features/cari/data/models/cari_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace lidora {

// What the list screen filters by: the search text (stored trimmed), one kind or all, and whether
// only active records are shown.
struct CariListFilter
{
    QString search;
    std::optional<CariType> type;
    bool activeOnly = false;

    // True when any of the three narrows the list (the empty state then says so).
    bool isFiltering() const { return !search.isEmpty() || type.has_value() || activeOnly; }
};

// The records of one list prepared for fast filtering: each record's searched fields lower-cased once
// (code, company, contact person, phone, e-mail, province, district) and the order by id, highest
// first. Filtering then costs one substring search per record and keeps that order, so a keystroke
// never lower-cases or sorts the whole list again.
class CariSearchIndex
{
public:
    void reset(const QList<CariModel> &records);

    const QList<CariModel> &records() const { return m_records; }
    // Positions in records() of the records that pass the filter, highest id first (no id counts as 0).
    QList<int> filter(const CariListFilter &filter) const;

    // The lower-cased search text of one record; the fields are joined by a character nobody types,
    // so a search never matches across two fields.
    static QString searchKey(const CariModel &cari);

private:
    QList<CariModel> m_records;
    std::vector<QString> m_keys; // by position in m_records
    std::vector<int> m_order;    // positions, highest id first
};

// The shown records of the list screen: the notifier's list through the filter. Each row's
// accessible text names its record (code, company name, kind and status).
class CariListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit CariListModel(QObject *parent = nullptr);

    // A new list from the server; the index is rebuilt only when the list really changed.
    void setRecords(const QList<CariModel> &records);
    void setFilter(const CariListFilter &filter);
    const CariListFilter &filter() const { return m_filter; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The record shown in `row` (row must be valid).
    const CariModel &recordAt(int row) const;
    int totalCount() const { return static_cast<int>(m_index.records().size()); }

    static QString accessibleText(const CariModel &cari);

private:
    void refilter();

    CariSearchIndex m_index;
    CariListFilter m_filter;
    QList<int> m_rows;
};

} // namespace lidora
