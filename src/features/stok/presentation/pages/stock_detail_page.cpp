/*
 * Builds the stock detail screen on top of RecordDetailPage: a photo card, three detail sections
 * and a wrapping row of four actions. showItem fills them each time the record bound in the stock
 * list notifier changes. Photo upload and removal run here against the notifier, while deletion
 * and the active toggle are passed as callables to the base class's confirmDelete and runAction.
 * m_busy, set through setBusy during a photo operation, disables four of the buttons and makes
 * each photo, delete and toggle handler return at once.
 */
#include "features/stok/presentation/pages/stock_detail_page.h"

#include "core/router/navigator.h"
#include "features/stok/presentation/stok_routes.h"
#include "core/network/errors.h"
#include "core/screens/screen_action.h"
#include "core/services/photo_service.h"
#include "core/theme/app_colors.h"
#include "core/utils/json.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/icons.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/photo_picker_sheet.h"
#include "core/widgets/picture_cache.h"
#include "core/widgets/section_card.h"
#include "features/stok/presentation/providers/stock_providers.h"
#include "features/stok/presentation/widgets/stock_photo_widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace lidora {

namespace {

// Fixed width of each button in the action row.
constexpr int kActionWidth = 170;

// Buttons of one fixed width in a row that wraps onto more lines when the column is narrow.
class WrappingButtonRow : public QWidget
{
public:
    // The constructor places every button in one row; the first resize then recomputes how many
    // fit.
    WrappingButtonRow(const QList<QWidget *> &buttons, QWidget *parent)
        : QWidget(parent)
        , m_buttons(buttons)
        , m_grid(new QGridLayout(this))
    {
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setSpacing(12);
        for (QWidget *button : m_buttons)
            button->setFixedWidth(kActionWidth);
        arrange(static_cast<int>(m_buttons.size()));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        // A row of n buttons needs n*170 + (n-1)*12 pixels, so n = (width+12)/182, clamped to at
        // least 1 and at most the button count. For example, 560 wide gives 3 (534 pixels used)
        // and 300 gives 1.
        const int perRow = std::max(1, (width() + 12) / (kActionWidth + 12));
        arrange(std::min(perRow, static_cast<int>(m_buttons.size())));
    }

private:
    void arrange(int perRow)
    {
        // The grid is rebuilt only when the per-row count changes, not on every resize.
        if (perRow == m_perRow)
            return;
        m_perRow = perRow;
        for (QWidget *button : m_buttons)
            m_grid->removeWidget(button);
        for (int i = 0; i < m_buttons.size(); ++i)
            m_grid->addWidget(m_buttons[i], i / perRow, i % perRow, Qt::AlignLeft);
        // The stretch goes on the last filled column, so spare width falls to its right and the
        // buttons stay packed to the left.
        for (int column = 0; column < m_buttons.size(); ++column)
            m_grid->setColumnStretch(column, column == perRow - 1 ? 1 : 0);
    }

    QList<QWidget *> m_buttons;
    QGridLayout *m_grid;
    int m_perRow = 0;
};

// Names, titles, deletion title and back route (the stock list) that RecordDetailPage uses for
// this screen.
RecordDetailSetup stockDetailSetup()
{
    RecordDetailSetup setup;
    setup.namePrefix = QStringLiteral("stock");
    setup.subtitleName = QStringLiteral("stockCode");
    setup.title = QStringLiteral("Stok Detay");
    setup.backLabel = QStringLiteral("Stok Listesine Dön");
    setup.backRoute = stok::routes::list();
    setup.deleteTitle = QStringLiteral("Stok silinsin mi?");
    return setup;
}

} // namespace

// buildContent must run before bindRecord, because showItem writes to the rows and buttons it
// creates; m_item is cleared when the bound record goes away.
StockDetailPage::StockDetailPage(qint64 id, QWidget *parent)
    : RecordDetailPage(id, stockDetailSetup(), parent)
    , m_notifier(stockListProvider())
{
    buildContent();
    finishContent();
    bindRecord(
        m_notifier, [this](const StockModel &stock) { showItem(stock); }, [this] { m_item.reset(); });
}

void StockDetailPage::buildContent()
{
    QWidget *columnBox = this->columnBox();
    QVBoxLayout *column = this->column();
    headTile()->setPixmap(Icons::pixmap(QStringLiteral("inventory_2"), AppColors::success, 30, 2.0));
    headTile()->setStyleSheet(QStringLiteral("background: #DCFCE7; border-radius: 18px; border: none;"));

    // Photo card: the picture (or the stand-in) and its buttons.
    QFrame *photoCard = whiteCard(QStringLiteral("stockPhotoSection"), columnBox);
    auto *photoLayout = new QVBoxLayout(photoCard);
    photoLayout->setContentsMargins(14, 14, 14, 14);
    photoLayout->setSpacing(10);
    // Holds a single element at a time, the photo card or the no-photo box, which showPhoto swaps.
    m_photoSlot = new QVBoxLayout;
    m_photoSlot->setContentsMargins(0, 0, 0, 0);
    photoLayout->addLayout(m_photoSlot);
    m_photoButton = new BusyButton(QStringLiteral("Fotoğraf Ekle"), QStringLiteral("add_a_photo"), BusyButton::Variant::Filled, photoCard);
    m_photoButton->setObjectName(QStringLiteral("photoButton"));
    connect(m_photoButton, &QPushButton::clicked, this, [this] { pickAndUploadPhoto(); });
    m_deletePhotoButton = new BusyButton(QStringLiteral("Fotoğrafı Sil"), QStringLiteral("delete_outline"),
                                         BusyButton::Variant::Outlined, photoCard);
    m_deletePhotoButton->setObjectName(QStringLiteral("deletePhotoButton"));
    connect(m_deletePhotoButton, &QPushButton::clicked, this, [this] { confirmDeletePhoto(); });
    photoLayout->addWidget(m_photoButton);
    photoLayout->addWidget(m_deletePhotoButton);
    column->addWidget(photoCard);

    m_codeRow = new DetailRow(QStringLiteral("Stok Kodu"), QString());
    m_nameRow = new DetailRow(QStringLiteral("Ürün Adı"), QString());
    m_unitRow = new DetailRow(QStringLiteral("Birim"), QString());
    m_barcodeRow = new DetailRow(QStringLiteral("Barkod"), QString());
    column->addWidget(new DetailSection(QStringLiteral("Temel Bilgiler"), {m_codeRow, m_nameRow, m_unitRow, m_barcodeRow}, columnBox));
    m_quantityRow = new DetailRow(QStringLiteral("Miktar"), QString());
    m_purchaseRow = new DetailRow(QStringLiteral("Alış Fiyatı"), QString());
    m_saleRow = new DetailRow(QStringLiteral("Satış Fiyatı"), QString());
    column->addWidget(new DetailSection(QStringLiteral("Miktar ve Fiyat"), {m_quantityRow, m_purchaseRow, m_saleRow}, columnBox));
    m_noteRow = new DetailRow(QStringLiteral("Not"), QString());
    column->addWidget(new DetailSection(QStringLiteral("Açıklama"), {m_noteRow}, columnBox));

    m_editButton = new BusyButton(QStringLiteral("Düzenle"), QStringLiteral("edit"), BusyButton::Variant::Filled, columnBox);
    m_editButton->setObjectName(QStringLiteral("editButton"));
    connect(m_editButton, &QPushButton::clicked, this,
            [this] { pushAndStay(stok::routes::edit(id())); });
    m_activeButton = new BusyButton(QStringLiteral("Pasif Yap"), QStringLiteral("visibility_off"), BusyButton::Variant::Outlined, columnBox);
    m_activeButton->setObjectName(QStringLiteral("activeButton"));
    connect(m_activeButton, &QPushButton::clicked, this, [this] { toggleActive(); });
    m_deleteButton = new BusyButton(QStringLiteral("Sil"), QStringLiteral("delete_outline"), BusyButton::Variant::Outlined, columnBox);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setColors(Qt::white, AppColors::error, AppColors::error);
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteItem(); });
    m_movementsButton = new BusyButton(QStringLiteral("Hareketler"), QStringLiteral("swap_vert"), BusyButton::Variant::Filled, columnBox);
    m_movementsButton->setObjectName(QStringLiteral("movementsButton"));
    connect(m_movementsButton, &QPushButton::clicked, this,
            [this] { pushAndStay(stok::routes::movements(id())); });
    column->addSpacing(4);
    column->addWidget(new WrappingButtonRow({m_editButton, m_activeButton, m_deleteButton, m_movementsButton}, columnBox));
    // These are the same four buttons that setBusy enables and disables; edit and movements are
    // left out of both.
    setActionButtons({m_photoButton, m_deletePhotoButton, m_activeButton, m_deleteButton});
}

void StockDetailPage::showItem(const StockModel &stock)
{
    m_item = stock;
    headName()->setText(orDash(stock.name));
    headSubtitle()->setText(stock.stockCode);
    showPhoto(stock);

    m_codeRow->setValue(stock.stockCode);
    m_nameRow->setValue(stock.name);
    m_unitRow->setValue(stock.unit);
    m_barcodeRow->setValue(orDash(stock.barcode));
    // The quantity is followed by a space and the unit.
    m_quantityRow->setValue(plainNumberText(stock.quantity) + QLatin1Char(' ') + stock.unit);
    m_purchaseRow->setValue(stockMoneyText(stock.purchasePrice));
    m_saleRow->setValue(stockMoneyText(stock.salePrice));
    m_noteRow->setValue(orDash(stock.description));
    showActive(stock.isActive, m_activeButton);
}

void StockDetailPage::showPhoto(const StockModel &stock)
{
    // hasPhoto decides: when it is false, any photoUrl in the record is treated as no photo.
    const QString url = stock.hasPhoto() ? stock.photoUrl : QString();
    m_photoButton->setLabel(url.isEmpty() ? QStringLiteral("Fotoğraf Ekle") : QStringLiteral("Fotoğrafı Değiştir"),
                            QStringLiteral("add_a_photo"));
    m_deletePhotoButton->setVisible(!url.isEmpty());
    // m_shownPhoto is the URL last built, with empty meaning the no-photo box. The same URL again
    // keeps the current element, so a refresh does not reload the picture. Being optional, it
    // forces a build on the first call and after a reset.
    if (m_shownPhoto && *m_shownPhoto == url)
        return;
    m_shownPhoto = url;
    if (m_photo) {
        m_photoSlot->removeWidget(m_photo);
        // The old element leaves the layout now and is deleted later by the event loop.
        m_photo->deleteLater();
    }
    if (url.isEmpty()) {
        m_photo = new StockNoPhotoBox(content());
    } else {
        auto *card = new StockPhotoCard(url, content());
        // url is captured by value, so the preview opens the address this card was built for.
        connect(card, &StockPhotoCard::activated, this, [this, url] { showStockPhotoPreview(this, url); });
        m_photo = card;
    }
    m_photoSlot->addWidget(m_photo);
}

void StockDetailPage::setBusy(bool busy)
{
    m_busy = busy;
    for (BusyButton *button : {m_photoButton, m_deletePhotoButton, m_activeButton, m_deleteButton})
        button->setEnabled(!busy);
}

QCoro::Task<> StockDetailPage::pushAndStay(QString location)
{
    // Opens the edit or movements screen over this one; nothing here acts on what the push
    // returns.
    co_await Navigator::push(location);
}

QCoro::Task<> StockDetailPage::pickAndUploadPhoto()
{
    // Returns at once when a photo operation is running, when screenActionRunning reports another
    // action, or before the first record has arrived.
    if (m_busy || screenActionRunning(this) || !m_item)
        co_return;
    QPointer<QWidget> self(this);
    setBusy(true);
    std::exception_ptr failure;
    bool uploaded = false;
    QPointer<UploadProgressDialog> progress;
    try {
        // The chain can end at three steps: no source chosen, no file prepared, or no
        // confirmation. After each await it checks that the page is still shown.
        const std::optional<PhotoSource> source = co_await showPhotoSourceSheet(this);
        if (source && pageStillShown(self)) {
            const std::optional<QString> file = co_await PhotoService::instance().pickAndPrepare(*source);
            if (file && pageStillShown(self)) {
                const bool confirmed = co_await confirmLocalPhoto(this, *file, QStringLiteral("Stok Fotoğrafı"), QStringLiteral("Yükle"));
                if (confirmed && pageStillShown(self)) {
                    progress = new UploadProgressDialog(this);
                    progress->open();
                    // The previous address is read before the upload, because the notifier's
                    // update may replace m_item.
                    const QString previous = m_item->hasPhoto() ? m_item->photoUrl : QString();
                    co_await m_notifier.uploadPhoto(*file, id());
                    // The server may keep the address of a replaced photo: show the new picture.
                    if (!previous.isEmpty())
                        PictureCache::instance().evict(previous);
                    uploaded = true;
                }
            }
        }
    } catch (...) {
        // The error is only kept here, so the progress dialog is finished and the busy state
        // cleared before it is shown.
        failure = std::current_exception();
    }
    // The QPointer is null when no upload started or the dialog is already gone.
    if (progress)
        progress->finish();
    if (!pageStillShown(self))
        co_return;
    setBusy(false);
    if (failure) {
        MessageBar::show(this, QStringLiteral("Fotoğraf yüklenemedi: ") + errorDisplayText(failure), MessageBar::Kind::Error);
        co_return;
    }
    if (uploaded) {
        m_shownPhoto.reset(); // build the photo element again, so the evicted picture loads anew
        refreshRecord();
        MessageBar::show(this, QStringLiteral("Fotoğraf başarıyla yüklendi."), MessageBar::Kind::Success);
    }
}

QCoro::Task<> StockDetailPage::confirmDeletePhoto()
{
    if (m_busy || screenActionRunning(this) || !m_item)
        co_return;
    QPointer<QWidget> self(this);
    const QString title = QStringLiteral("Fotoğraf silinsin mi?");
    const QString question = QStringLiteral("Bu stoğa ait fotoğraf silinecek.");
    // A cancelled confirmation returns before setBusy, so nothing needs to be undone.
    const bool confirmed = co_await confirmDeletion(this, title, question);
    if (!confirmed)
        co_return;
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_notifier.deletePhoto(id());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!pageStillShown(self))
        co_return;
    setBusy(false);
    if (failure)
        MessageBar::show(this, cleanedErrorText(failure), MessageBar::Kind::Error);
    else
        MessageBar::show(this, QStringLiteral("Fotoğraf silindi."), MessageBar::Kind::Success);
}

QCoro::Task<> StockDetailPage::deleteItem()
{
    if (m_busy || !m_item)
        co_return;
    // The callable captures the notifier's address and the id rather than the page itself.
    StockListNotifier *notifier = &m_notifier;
    std::function<QCoro::Task<>()> remove = [notifier, itemId = id()] { return notifier->remove(itemId); };
    const QString name = m_item->name;
    co_await confirmDelete(name, remove);
}

QCoro::Task<> StockDetailPage::toggleActive()
{
    if (m_busy || !m_item)
        co_return;
    StockListNotifier *notifier = &m_notifier;
    // The target state is fixed now from the current m_item, so an item shown as active is set
    // inactive even if the record changes before the action runs.
    std::function<QCoro::Task<>()> action = [notifier, itemId = id(), target = !m_item->isActive] {
        return notifier->setActive(itemId, target);
    };
    const QString noMessage;
    co_await runAction(action, noMessage);
}

} // namespace lidora
