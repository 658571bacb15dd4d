#include "features/cari/presentation/widgets/cari_list_model.h"

#include <QStringMatcher>

#include <algorithm>

namespace lidora {

namespace {

// Joins the searched fields; no one types it, so no search spans two fields.
constexpr QChar kFieldSeparator(0x1F);

} // namespace

QString CariSearchIndex::searchKey(const CariModel &cari)
{
    QString key;
    key.reserve(cari.cariCode.size() + cari.companyName.size() + cari.authorizedName.size() + cari.phone.size()
                + cari.email.size() + cari.city.size() + cari.district.size() + 6);
    key += cari.cariCode;
    key += kFieldSeparator;
    key += cari.companyName;
    key += kFieldSeparator;
    key += cari.authorizedName;
    key += kFieldSeparator;
    key += cari.phone;
    key += kFieldSeparator;
    key += cari.email;
    key += kFieldSeparator;
    key += cari.city;
    key += kFieldSeparator;
    key += cari.district;
    // Locale-independent Unicode lower case: capital I becomes i, never the dotless ı.
    return key.toLower();
}

void CariSearchIndex::reset(const QList<CariModel> &records)
{
    m_records = records;
    const auto count = static_cast<std::size_t>(records.size());
    m_keys.clear();
    m_keys.reserve(count);
    for (const CariModel &cari : records)
        m_keys.push_back(searchKey(cari));
    m_order.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_order[i] = static_cast<int>(i);
    std::vector<qint64> ids(count);
    for (std::size_t i = 0; i < count; ++i)
        ids[i] = records[static_cast<qsizetype>(i)].id.value_or(0);
    std::stable_sort(m_order.begin(), m_order.end(), [&ids](int a, int b) { return ids[a] > ids[b]; });
}

QList<int> CariSearchIndex::filter(const CariListFilter &filter) const
{
    const QString needle = filter.search.toLower();
    const QStringMatcher matcher(needle, Qt::CaseSensitive);
    QList<int> rows;
    rows.reserve(static_cast<qsizetype>(m_order.size()));
    for (const int position : m_order) {
        const CariModel &cari = m_records[position];
        if (filter.type && cari.cariType != *filter.type)
            continue;
        if (filter.activeOnly && !cari.isActive)
            continue;
        if (!needle.isEmpty() && matcher.indexIn(m_keys[static_cast<std::size_t>(position)]) < 0)
            continue;
        rows.append(position);
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------------

CariListModel::CariListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void CariListModel::setRecords(const QList<CariModel> &records)
{
    // The same list object again (a state change without a new fetch): nothing to rebuild.
    if (records.isSharedWith(m_index.records()) && records.size() == m_index.records().size())
        return;
    beginResetModel();
    m_index.reset(records);
    m_rows = m_index.filter(m_filter);
    endResetModel();
}

void CariListModel::setFilter(const CariListFilter &filter)
{
    m_filter = filter;
    refilter();
}

void CariListModel::refilter()
{
    beginResetModel();
    m_rows = m_index.filter(m_filter);
    endResetModel();
}

int CariListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

const CariModel &CariListModel::recordAt(int row) const
{
    return m_index.records()[m_rows[row]];
}

QString CariListModel::accessibleText(const CariModel &cari)
{
    const QString name = cari.companyName.isEmpty() ? QStringLiteral("-") : cari.companyName;
    return QStringLiteral("%1, %2, %3, %4")
        .arg(cari.cariCode, name, cariTypeLabel(cari.cariType),
             cari.isActive ? QStringLiteral("Aktif") : QStringLiteral("Pasif"));
}

QVariant CariListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const CariModel &cari = recordAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cari.companyName;
    case Qt::AccessibleTextRole:
        return accessibleText(cari);
    case IdRole:
        return cari.id.value_or(0);
    default:
        return {};
    }
}

} // namespace lidora
