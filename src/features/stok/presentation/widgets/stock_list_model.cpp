/*
 * Builds the stock list's filtering index and the list model's texts. StockSearchIndex::reset
 * copies the records, orders them by descending id, and stores per-slot search keys plus active
 * and photo flags, so filter() tests slots without touching StockModel and returns positions in
 * the records. StockListModel's static text helpers are also used by the card delegate. data()
 * serves the display name, the accessible text and the id.
 */
#include "features/stok/presentation/widgets/stock_list_model.h"

#include "core/network/read_on_pool.h"
#include "core/utils/json.h"

#include <algorithm>
#include <utility>

namespace lidora {

QString stockPhotoFilterLabel(StockPhotoFilter filter)
{
    switch (filter) {
    case StockPhotoFilter::withPhoto:
        return QStringLiteral("Fotoğraflı");
    case StockPhotoFilter::withoutPhoto:
        return QStringLiteral("Fotoğrafsız");
    case StockPhotoFilter::all:
        break;
    }
    // The all choice, and any value outside the three cases, falls through to "Tümü".
    return QStringLiteral("Tümü");
}

QString StockSearchIndex::searchKey(const StockModel &stock)
{
    return SearchTextIndex::keyOf({stock.stockCode, stock.name, stock.unit, stock.barcode, stock.description});
}

void StockSearchIndex::reset(const QList<StockModel> &records)
{
    m_records = records;
    const auto count = static_cast<std::size_t>(records.size());
    m_order.resize(count);
    std::vector<qint64> ids(count);
    // This is an estimate of the key text: the five field lengths plus 5 separators per item. The
    // reserve below adds a quarter on top.
    qsizetype bytes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const StockModel &stock = records[static_cast<qsizetype>(i)];
        m_order[i] = static_cast<int>(i);
        ids[i] = stock.id.value_or(0);
        bytes += stock.stockCode.size() + stock.name.size() + stock.unit.size() + stock.barcode.size()
                 + stock.description.size() + 5;
    }
    // Items without an id count as 0 and so sort last; stable_sort keeps equal ids in the order
    // the server sent.
    std::stable_sort(m_order.begin(), m_order.end(), [&ids](int a, int b) { return ids[a] > ids[b]; });

    m_text.clear();
    m_text.reserve(bytes + bytes / 4, count);
    m_active.resize(count);
    m_hasPhoto.resize(count);
    for (std::size_t slot = 0; slot < count; ++slot) {
        // Slots follow display order, so a slot number in the text index equals a display
        // position, and m_order maps it back to the record.
        const StockModel &stock = records[m_order[slot]];
        m_text.append(searchKey(stock));
        m_active[slot] = stock.isActive;
        m_hasPhoto[slot] = stock.hasPhoto();
    }
}

bool StockSearchIndex::passes(std::size_t slot, const StockListFilter &filter) const
{
    if (filter.activeOnly && !m_active[slot])
        return false;
    switch (filter.photo) {
    case StockPhotoFilter::withPhoto:
        return m_hasPhoto[slot];
    case StockPhotoFilter::withoutPhoto:
        return !m_hasPhoto[slot];
    case StockPhotoFilter::all:
        break;
    }
    return true;
}

QList<int> StockSearchIndex::filter(const StockListFilter &filter) const
{
    const auto count = m_order.size();
    // One entry per slot is allocated up front and written through a raw pointer, then shrunk to
    // the number actually shown.
    QList<int> rows(static_cast<qsizetype>(count));
    int *out = rows.data();
    int shown = 0;
    // The query is trimmed and lower-cased to match the keys. An empty query skips the text index
    // and tests every slot's flags.
    const QByteArray needle = filter.query.trimmed().toLower().toUtf8();
    if (needle.isEmpty()) {
        for (std::size_t slot = 0; slot < count; ++slot) {
            if (passes(slot, filter))
                out[shown++] = m_order[slot];
        }
    } else {
        // Only slots that the text index reports as matching reach the active and photo test.
        m_text.forEachMatch(needle, [&](std::size_t slot) {
            if (passes(slot, filter))
                out[shown++] = m_order[slot];
        });
    }
    rows.resize(shown);
    return rows;
}

// ---------------------------------------------------------------------------------------------------

StockListModel::StockListModel(QObject *parent)
    : StockListModelBase(parent)
{
}

QString StockListModel::nameText(const StockModel &stock)
{
    return stock.name.isEmpty() ? QStringLiteral("-") : stock.name;
}

QString StockListModel::quantityText(const StockModel &stock)
{
    // The quantity formatted by plainNumberText, followed by a space and the unit.
    return plainNumberText(stock.quantity) + QLatin1Char(' ') + stock.unit;
}

QString StockListModel::saleText(const StockModel &stock)
{
    return QStringLiteral("Satış: ") + stockMoneyText(stock.salePrice);
}

QString StockListModel::purchaseText(const StockModel &stock)
{
    return QStringLiteral("Alış: ") + stockMoneyText(stock.purchasePrice);
}

bool StockListModel::showsBarcode(const StockModel &stock)
{
    return !stock.barcode.trimmed().isEmpty();
}

bool StockListModel::showsDescription(const StockModel &stock)
{
    return !stock.description.trimmed().isEmpty();
}

QString StockListModel::accessibleText(const StockModel &stock)
{
    QStringList parts{nameText(stock), stock.stockCode, stock.isActive ? QStringLiteral("Aktif") : QStringLiteral("Pasif"),
                      quantityText(stock), saleText(stock), purchaseText(stock)};
    if (showsBarcode(stock))
        parts.append(QStringLiteral("Barkod: ") + stock.barcode);
    if (showsDescription(stock))
        parts.append(stock.description);
    // The photo state closes the accessible text, since the card shows it only through the
    // thumbnail.
    parts.append(stock.hasPhoto() ? QStringLiteral("Fotoğraflı") : QStringLiteral("Fotoğrafsız"));
    return parts.join(QStringLiteral(", "));
}

QVariant StockListModel::data(const QModelIndex &index, int role) const
{
    // Rows are checked against m_rows, the filtered positions, not the full record list.
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const StockModel &stock = recordAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return nameText(stock);
    case Qt::AccessibleTextRole:
        return accessibleText(stock);
    case IdRole:
        // Items without an id report 0.
        return stock.id.value_or(0);
    default:
        return {};
    }
}

} // namespace lidora
