/*
 * Builds the search index behind the current-account list and answers the list rows' data roles.
 * reset copies the records, fixes the display order by id, and writes every record's lower-cased
 * key into one UTF-8 text in that order. Long lists are written in parallel shares whose texts and
 * start offsets are then joined. filter reads only that text and the per-slot kind and active
 * bytes, so the records themselves are never touched on a keystroke. CariListModel answers the
 * display, accessibility and id roles for the rows its base holds.
 */
#include "features/cari/presentation/widgets/cari_list_model.h"

#include "core/network/read_on_pool.h"
#include "core/utils/parallel.h"
#include "core/utils/search_text_index.h"

#include <algorithm>

namespace lidora {

namespace {

// Joins the searched fields; no one types it, so no search spans two fields.
constexpr QChar kKeyFieldSeparator(0x1F);

// Below this many records the keys are written by one thread.
constexpr std::size_t kSlotsPerShare = 4096;

} // namespace

QString CariSearchIndex::searchKey(const CariModel &cari)
{
    QString key;
    // The extra 6 is the six separators between the seven fields.
    key.reserve(cari.cariCode.size() + cari.companyName.size() + cari.authorizedName.size() + cari.phone.size()
                + cari.email.size() + cari.city.size() + cari.district.size() + 6);
    key += cari.cariCode;
    key += kKeyFieldSeparator;
    key += cari.companyName;
    key += kKeyFieldSeparator;
    key += cari.authorizedName;
    key += kKeyFieldSeparator;
    key += cari.phone;
    key += kKeyFieldSeparator;
    key += cari.email;
    key += kKeyFieldSeparator;
    key += cari.city;
    key += kKeyFieldSeparator;
    key += cari.district;
    // Locale-independent Unicode lower case: capital I becomes i, never the dotless ı.
    return key.toLower();
}

// The display order must be settled before any key is written, because writeKeys lays keys out by
// slot and reads m_order for each one.
void CariSearchIndex::reset(const QList<CariModel> &records)
{
    m_records = records;
    const auto count = static_cast<std::size_t>(records.size());
    m_order.resize(count);
    std::vector<qint64> ids(count);
    for (std::size_t i = 0; i < count; ++i) {
        m_order[i] = static_cast<int>(i);
        // A record without an id sorts as 0, so it goes after every record with a positive id.
        ids[i] = records[static_cast<qsizetype>(i)].id.value_or(0);
    }
    // Servers send ascending ids, so the display order is usually the list reversed.
    if (std::is_sorted(ids.begin(), ids.end(), std::greater<>())) {
        // already highest first
    } else if (std::adjacent_find(ids.begin(), ids.end(), std::greater_equal<>()) == ids.end()) {
        std::reverse(m_order.begin(), m_order.end());
    } else {
        std::stable_sort(m_order.begin(), m_order.end(), [&ids](int a, int b) { return ids[a] > ids[b]; });
    }

    // Sized here, before the shares run, because each share writes its own slots of these vectors
    // by index.
    m_types.resize(count);
    m_active.resize(count);
    // The keys of a long list are lower-cased in shares, one per processor, then joined.
    const std::size_t shares = shareCount(count, kSlotsPerShare);
    std::vector<QByteArray> texts(shares);
    std::vector<std::vector<qsizetype>> starts(shares);
    forEachShare(count, kSlotsPerShare, [&](std::size_t share, std::size_t begin, std::size_t end) {
        writeKeys(records, begin, end, texts[share], starts[share]);
    });
    qsizetype total = 0;
    for (const QByteArray &text : texts)
        total += text.size();
    m_text.clear();
    m_text.reserve(total);
    m_starts.clear();
    m_starts.reserve(count + 1);
    // Each share's starts are relative to its own text, so they are shifted by the length already
    // joined. For example, if share 0 wrote 40 bytes, share 1's start 12 becomes 52.
    for (std::size_t share = 0; share < shares; ++share) {
        const qsizetype offset = m_text.size();
        for (const qsizetype start : starts[share])
            m_starts.push_back(offset + start);
        m_text += texts[share];
    }
    // The closing entry equals the text size, so slot i's key always spans [m_starts[i],
    // m_starts[i+1]). filter relies on this to bound its slot search.
    m_starts.push_back(m_text.size());
}

void CariSearchIndex::writeKeys(const QList<CariModel> &records, std::size_t begin, std::size_t end, QByteArray &text,
                                std::vector<qsizetype> &starts)
{
    qsizetype estimate = 0;
    for (std::size_t slot = begin; slot < end; ++slot) {
        const CariModel &cari = records[m_order[slot]];
        estimate += cari.cariCode.size() + cari.companyName.size() + cari.authorizedName.size() + cari.phone.size()
                    + cari.email.size() + cari.city.size() + cari.district.size() + 7;
    }
    // The estimate counts UTF-16 units, and non-ASCII characters take more bytes in UTF-8, so a
    // quarter more is reserved.
    text.reserve(estimate + estimate / 4);
    starts.reserve(end - begin);
    // 0x1F is ASCII, so one byte here is exactly its UTF-8 form.
    const char separator = char(kKeyFieldSeparator.unicode());
    for (std::size_t slot = begin; slot < end; ++slot) {
        const CariModel &cari = records[m_order[slot]];
        starts.push_back(text.size());
        // searchKey(cari) as UTF-8, lower-cased straight into the text without a string per record.
        bool first = true;
        for (QStringView field : {QStringView(cari.cariCode), QStringView(cari.companyName), QStringView(cari.authorizedName),
                                  QStringView(cari.phone), QStringView(cari.email), QStringView(cari.city),
                                  QStringView(cari.district)}) {
            if (!first)
                text += separator;
            SearchTextIndex::appendLowered(text, field);
            first = false;
        }
        // A trailing separator also ends the last field, so the end of one record's key and the
        // start of the next never join into one match.
        text += separator;
        m_types[slot] = static_cast<quint8>(cari.cariType);
        m_active[slot] = cari.isActive;
    }
}

bool CariSearchIndex::passes(int slot, const CariListFilter &filter) const
{
    const auto at = static_cast<std::size_t>(slot);
    if (filter.type && m_types[at] != static_cast<quint8>(*filter.type))
        return false;
    return !filter.activeOnly || m_active[at];
}

QList<int> CariSearchIndex::filter(const CariListFilter &filter) const
{
    const auto count = static_cast<int>(m_order.size());
    // Sized for every slot up front and filled through a raw pointer, then cut to the number
    // shown.
    QList<int> rows(count);
    int *out = rows.data();
    int shown = 0;
    const QByteArray needle = filter.search.toLower().toUtf8();
    if (needle.isEmpty()) {
        for (int slot = 0; slot < count; ++slot) {
            if (passes(slot, filter))
                out[shown++] = m_order[static_cast<std::size_t>(slot)];
        }
    } else {
        // One scan over all keys; after a hit, go on at the next record's key. UTF-8 keeps characters
        // whole, so a byte match is exactly a character match.
        const char *text = m_text.constData();
        const auto size = static_cast<std::size_t>(m_text.size());
        std::size_t from = 0;
        std::size_t slot = 0;
        while (from < size) {
            const char *found = SearchTextIndex::findBytes(text, from, size, needle);
            if (!found)
                break;
            const auto hit = static_cast<qsizetype>(found - text);
            // Hits only move forward, so slot only advances, and the loop stops because every hit
            // lies below the last entry of m_starts. For example, with starts [0, 10, 25, 40] a
            // hit at 12 settles on slot 1.
            while (m_starts[slot + 1] <= hit)
                ++slot;
            if (passes(static_cast<int>(slot), filter))
                out[shown++] = m_order[slot];
            // Jumps to the next record's key, so a record with several hits is listed once.
            from = static_cast<std::size_t>(m_starts[slot + 1]);
        }
    }
    rows.resize(shown);
    return rows;
}

// ---------------------------------------------------------------------------------------------------

CariListModel::CariListModel(QObject *parent)
    : CariListModelBase(parent)
{
}

QString CariListModel::accessibleText(const CariModel &cari)
{
    // An empty company name reads as "-", giving for example "C001, -, <kind label>, Pasif".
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
        // A record without an id reports 0.
        return cari.id.value_or(0);
    default:
        return {};
    }
}

} // namespace lidora
