#pragma once

#include "core/utils/search_text_index.h"
#include "core/widgets/indexed_list_model.h"
#include "features/stok/data/models/stock_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <vector>

namespace lidora {

// The photo choice of the stock list, in screen order.
enum class StockPhotoFilter { all, withPhoto, withoutPhoto };
QString stockPhotoFilterLabel(StockPhotoFilter filter); // "Tümü", "Fotoğraflı", "Fotoğrafsız"

// What the stock list screen filters by: the search text (stored trimmed), active items only, photo.
struct StockListFilter
{
    QString query;
    bool activeOnly = false;
    StockPhotoFilter photo = StockPhotoFilter::all;
};

// The items of one list prepared for fast filtering: search keys (code, name, unit, barcode,
// description) lower-cased once, in display order (highest id first, no id counting as 0).
class StockSearchIndex
{
public:
    void reset(const QList<StockModel> &records);

    const QList<StockModel> &records() const { return m_records; }
    // Positions in records() of the items that pass the filter, in display order.
    QList<int> filter(const StockListFilter &filter) const;

    static QString searchKey(const StockModel &stock);

private:
    bool passes(std::size_t slot, const StockListFilter &filter) const;

    QList<StockModel> m_records;
    SearchTextIndex m_text;
    std::vector<int> m_order;      // slot -> position in m_records
    std::vector<bool> m_active;    // slot -> active flag
    std::vector<bool> m_hasPhoto;  // slot -> has a photo
};

// The shown items of the list screen: the shared list through the filter. Each row's accessible text
// is the whole card's text.
using StockListModelBase = IndexedListModel<StockModel, StockSearchIndex, StockListFilter>;

class StockListModel : public StockListModelBase
{
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1 };

    explicit StockListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The texts of a card, shared by the painted card and its accessible text.
    static QString nameText(const StockModel &stock);     // "-" when empty
    static QString quantityText(const StockModel &stock); // "10.0 ADET"
    static QString saleText(const StockModel &stock);     // "Satış: 12.50"
    static QString purchaseText(const StockModel &stock); // "Alış: 10.00"
    static bool showsBarcode(const StockModel &stock);
    static bool showsDescription(const StockModel &stock);
    static QString accessibleText(const StockModel &stock);
};

} // namespace lidora
