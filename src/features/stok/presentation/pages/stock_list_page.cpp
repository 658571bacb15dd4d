/*
 * Builds the stock list screen on RecordListPage: the setup texts and routes, a photo-status
 * dropdown beside the summary, the empty-state text, and a card list driven by StockListModel.
 * bindList ties the shared stock list notifier to the model and view. applyFilter combines the
 * search text, the active-only switch and the photo choice into one StockListFilter for the model.
 */
#include "features/stok/presentation/pages/stock_list_page.h"

#include "core/theme/app_colors.h"
#include "core/widgets/card_list_view.h"
#include "core/widgets/centred_text.h"
#include "core/widgets/labelled_fields.h"
#include "core/widgets/picture_cache.h"
#include "features/stok/presentation/providers/stock_providers.h"
#include "features/stok/presentation/stok_routes.h"
#include "features/stok/presentation/widgets/stock_card_delegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace lidora {

namespace {

// Routes are given as function pointers, so the base can build the detail or edit route for
// whichever id a card carries.
RecordListSetup stockListSetup()
{
    RecordListSetup setup;
    setup.namePrefix = QStringLiteral("stock");
    setup.title = QStringLiteral("Stok Listesi");
    setup.addLabel = QStringLiteral("Yeni Stok");
    setup.searchLabel = QStringLiteral("Stok ara");
    setup.searchHint = QStringLiteral("Kod, ürün adı, barkod...");
    setup.activeOnlyLabel = QStringLiteral("Sadece aktif stoklar");
    setup.countText = QStringLiteral("Toplam %1 stok gösteriliyor");
    setup.loadErrorText = QStringLiteral("Stok listesi yüklenemedi.");
    setup.deleteTitle = QStringLiteral("Stok silinsin mi?");
    setup.createRoute = &stok::routes::create;
    setup.detailRoute = &stok::routes::detail;
    setup.editRoute = &stok::routes::edit;
    setup.searchLabelSpacing = 8;
    setup.controlsSpacing = 8;
    setup.summaryHeight = 82;
    setup.progressCentred = false;
    setup.summaryErrorAtTop = true;
    setup.emptyHeightPercent = 55;
    return setup;
}

} // namespace

StockListPage::StockListPage(QWidget *parent)
    : RecordListPage(stockListSetup(), parent)
    , m_notifier(stockListProvider())
    , m_model(new StockListModel(this))
{
    // Each entry's value is the enum cast to int, and applyFilter casts it back; the dropdown
    // starts at all, and any change reapplies the filter at once.
    m_photoFilter = new DropdownField(QStringLiteral("Fotoğraf Durumu"), this);
    m_photoFilter->setObjectName(QStringLiteral("photoFilter"));
    QList<DropdownField::Entry> entries;
    for (StockPhotoFilter filter : {StockPhotoFilter::all, StockPhotoFilter::withPhoto, StockPhotoFilter::withoutPhoto})
        entries.append({static_cast<int>(filter), stockPhotoFilterLabel(filter)});
    m_photoFilter->setEntries(entries, static_cast<int>(StockPhotoFilter::all));
    m_photoFilter->setMaximumWidth(320);
    connect(m_photoFilter, &DropdownField::valueChanged, this, [this] { applyFilter(); });
    addSummaryFilter(m_photoFilter);

    // The stretches above and below keep the empty-state text centred vertically.
    auto *text = centredTextLabel(QStringLiteral("Stok kaydı bulunamadı."), 16, 700, AppColors::label, emptyLayout()->parentWidget());
    text->setObjectName(QStringLiteral("emptyText"));
    emptyLayout()->addStretch();
    emptyLayout()->addWidget(text);
    emptyLayout()->addStretch();

    auto *list = new CardListView(this);
    list->setObjectName(QStringLiteral("stockList"));
    list->setAccessibleName(QStringLiteral("Stok listesi"));
    auto *delegate = new StockCardDelegate(list);
    list->setItemDelegate(delegate);
    list->setModel(m_model);
    list->setExtraActions({CardListView::Action::Edit, CardListView::Action::Delete});
    // The delegate decides which action button a point falls on; the list's font is passed because
    // the button geometry depends on it.
    list->setActionHitTest([list](const QRect &itemRect, const QPoint &pos) {
        return StockCardDelegate::actionAt(itemRect, pos, list->font());
    });
    // Clicks the delegate recognises are passed to the list's trigger with the row, the same route
    // the list's other action inputs use.
    connect(delegate, &StockCardDelegate::actionTriggered, this,
            [list](const QModelIndex &index, CardListView::Action action) { list->trigger(index.row(), action); });
    // A thumbnail that arrived is painted where its card is.
    connect(&PictureCache::instance(), &PictureCache::finished, list->viewport(), [list] { list->viewport()->update(); });
    list->setRoomBelow(80);
    // The lambda gives bindList the name of each item.
    bindList(m_notifier, m_model, list, [](const StockModel &stock) { return stock.name; });
}

// Reads the current controls into a filter, sets it on the model and then tells the base through
// filterChanged.
void StockListPage::applyFilter()
{
    StockListFilter filter;
    filter.query = searchField()->text().trimmed();
    filter.activeOnly = activeOnly();
    // The int stored in the dropdown entry converts back to the StockPhotoFilter it came from.
    filter.photo = static_cast<StockPhotoFilter>(m_photoFilter->currentValue().toInt());
    m_model->setFilter(filter);
    filterChanged();
}

} // namespace lidora
