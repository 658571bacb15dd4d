#pragma once

#include "core/widgets/indexed_list_model.h"
#include "features/cari/data/models/cari_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <QByteArray>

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

// The records of one list prepared for fast filtering. Once per list: each record's searched fields
// (code, company, contact person, phone, e-mail, province, district) are lower-cased and laid end to
// end in one text, in display order (highest id first). A keystroke is then one substring scan over
// that text that jumps to the next record after every hit, so it never lower-cases, copies or sorts
// the records again, and the shown rows come out already in order.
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
    bool passes(int slot, const CariListFilter &filter) const;
    // The keys of the slots [begin, end) laid end to end in `text`, each one's start in `starts`.
    void writeKeys(const QList<CariModel> &records, std::size_t begin, std::size_t end, QByteArray &text,
                   std::vector<qsizetype> &starts);

    QList<CariModel> m_records;
    QByteArray m_text;               // every record's key as UTF-8, in display order, each followed by a separator
    std::vector<qsizetype> m_starts; // where each slot's key starts in m_text, plus the end
    std::vector<int> m_order;        // slot -> position in m_records
    std::vector<quint8> m_types;     // slot -> kind
    std::vector<quint8> m_active;    // slot -> active flag (a byte each: shares write them at once)
};

// The shown records of the list screen: the notifier's list through the filter. Each row's
// accessible text names its record (code, company name, kind and status).
using CariListModelBase = IndexedListModel<CariModel, CariSearchIndex, CariListFilter>;

class CariListModel : public CariListModelBase
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit CariListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    static QString accessibleText(const CariModel &cari);
};

} // namespace lidora
