#include "features/stok/presentation/pages/stock_detail_page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "features/stok/presentation/stok_routes.h"
#include "core/network/errors.h"
#include "core/screens/load_state_stack.h"
#include "core/services/photo_service.h"
#include "core/theme/app_colors.h"
#include "core/utils/json.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/icons.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/photo_picker_sheet.h"
#include "core/widgets/picture_cache.h"
#include "core/widgets/spinner.h"
#include "core/widgets/page.h"
#include "core/widgets/section_card.h"
#include "core/widgets/status_badge.h"
#include "core/widgets/top_bar.h"
#include "features/stok/presentation/providers/stock_providers.h"
#include "features/stok/presentation/widgets/stock_photo_widgets.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace lidora {

namespace {

constexpr int kStockDetailWidth = 860;
constexpr int kActionWidth = 170;

// Buttons of one fixed width in a row that wraps onto more lines when the column is narrow.
class WrappingButtonRow : public QWidget
{
public:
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
        const int perRow = std::max(1, (width() + 12) / (kActionWidth + 12));
        arrange(std::min(perRow, static_cast<int>(m_buttons.size())));
    }

private:
    void arrange(int perRow)
    {
        if (perRow == m_perRow)
            return;
        m_perRow = perRow;
        for (QWidget *button : m_buttons)
            m_grid->removeWidget(button);
        for (int i = 0; i < m_buttons.size(); ++i)
            m_grid->addWidget(m_buttons[i], i / perRow, i % perRow, Qt::AlignLeft);
        for (int column = 0; column < m_buttons.size(); ++column)
            m_grid->setColumnStretch(column, column == perRow - 1 ? 1 : 0);
    }

    QList<QWidget *> m_buttons;
    QGridLayout *m_grid;
    int m_perRow = 0;
};

QFrame *whiteCard(const char *objectName, QWidget *parent)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QLatin1String(objectName));
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid %2; border-radius: 22px; }")
                            .arg(QLatin1String(objectName), AppColors::divider.name()));
    return card;
}

} // namespace

StockDetailPage::StockDetailPage(qint64 id, QWidget *parent)
    : Page(parent)
    , m_id(id)
    , m_notifier(stockListProvider())
{
    auto *bar = new CentredTopBar(QStringLiteral("Stok Detay"), QStringLiteral("Stok Listesine Dön"), this);
    connect(bar, &CentredTopBar::leadingClicked, this, &StockDetailPage::goStockList);
    QToolButton *home = bar->addAction(QStringLiteral("home"), QStringLiteral("Ana Menü"));
    connect(home, &QToolButton::clicked, this, [] { Navigator::go(home::routes::home()); });
    contentLayout()->addWidget(bar);

    m_views = new LoadStateStack(this);
    m_views->messageLabel()->setObjectName(QStringLiteral("detailMessage"));
    // "Tekrar Dene" reads the list again, once.
    connect(m_views, &LoadStateStack::retryRequested, this, [this] { m_notifier.load(); });
    m_content = buildContent();
    m_views->setContent(m_content);
    contentLayout()->addWidget(m_views, 1);

    connect(&m_notifier, &StateNode::changed, this, &StockDetailPage::refresh);
    // Watching the shared list makes it load when nothing has read it yet.
    m_notifier.value();
    refresh();
}

QWidget *StockDetailPage::buildContent()
{
    const CenteredColumn frame = makeCenteredColumn(m_views, kStockDetailWidth);
    frame.scroll->setObjectName(QStringLiteral("stockDetailScroll"));
    QWidget *columnBox = frame.box;
    QVBoxLayout *column = frame.layout;

    // Header: inventory tile, name and code, status badge.
    QFrame *head = whiteCard("stockHeadCard", columnBox);
    auto *headLayout = new QHBoxLayout(head);
    headLayout->setContentsMargins(18, 18, 18, 18);
    headLayout->setSpacing(14);
    auto *tile = new QLabel(head);
    tile->setFixedSize(60, 60);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(Icons::pixmap(QStringLiteral("inventory_2"), AppColors::success, 30, 2.0));
    tile->setStyleSheet(QStringLiteral("background: #DCFCE7; border-radius: 18px; border: none;"));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_name = new QLabel(head);
    m_name->setObjectName(QStringLiteral("stockName"));
    m_name->setWordWrap(true);
    m_name->setTextFormat(Qt::PlainText);
    m_name->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: 800; color: %1; background: transparent; border: none;")
                              .arg(AppColors::ink.name()));
    m_code = new QLabel(head);
    m_code->setObjectName(QStringLiteral("stockCode"));
    m_code->setTextFormat(Qt::PlainText);
    m_code->setStyleSheet(QStringLiteral("font-size: 14px; color: %1; background: transparent; border: none;")
                              .arg(AppColors::label.name()));
    texts->addWidget(m_name);
    texts->addWidget(m_code);
    m_badge = new StatusBadge(true, head);
    headLayout->addWidget(tile, 0, Qt::AlignVCenter);
    headLayout->addLayout(texts, 1);
    headLayout->addWidget(m_badge, 0, Qt::AlignVCenter);
    column->addWidget(head);

    // Photo card: the picture (or the stand-in) and its buttons.
    QFrame *photoCard = whiteCard("stockPhotoSection", columnBox);
    auto *photoLayout = new QVBoxLayout(photoCard);
    photoLayout->setContentsMargins(14, 14, 14, 14);
    photoLayout->setSpacing(10);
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
            [this] { pushAndStay(stok::routes::edit(m_id)); });
    m_activeButton = new BusyButton(QStringLiteral("Pasif Yap"), QStringLiteral("visibility_off"), BusyButton::Variant::Outlined, columnBox);
    m_activeButton->setObjectName(QStringLiteral("activeButton"));
    connect(m_activeButton, &QPushButton::clicked, this, [this] { toggleActive(); });
    m_deleteButton = new BusyButton(QStringLiteral("Sil"), QStringLiteral("delete_outline"), BusyButton::Variant::Outlined, columnBox);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_deleteButton->setColors(Qt::white, AppColors::error, AppColors::error);
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { confirmDelete(); });
    m_movementsButton = new BusyButton(QStringLiteral("Hareketler"), QStringLiteral("swap_vert"), BusyButton::Variant::Filled, columnBox);
    m_movementsButton->setObjectName(QStringLiteral("movementsButton"));
    connect(m_movementsButton, &QPushButton::clicked, this,
            [this] { pushAndStay(stok::routes::movements(m_id)); });
    column->addSpacing(4);
    column->addWidget(new WrappingButtonRow({m_editButton, m_activeButton, m_deleteButton, m_movementsButton}, columnBox));

    BusyButton *home = makeHomeButton(columnBox);
    column->addWidget(home);
    column->addStretch();
    return frame.scroll;
}

void StockDetailPage::refresh()
{
    const AsyncValue<StockList> &state = m_notifier.peek();
    if (state.isLoading() && !m_item) {
        m_views->showLoading();
        return;
    }
    if (state.isLoading())
        return; // a reload: keep the item on screen until the new list arrives
    if (state.hasError()) {
        m_item.reset();
        m_views->showError(QStringLiteral("Hata: ") + errorDisplayText(state.error()));
        return;
    }
    if (const std::optional<StockModel> stock = m_notifier.find(m_id)) {
        showItem(*stock);
        return;
    }
    m_item.reset();
    m_views->showMessage(QStringLiteral("Kayıt bulunamadı."));
}

void StockDetailPage::showItem(const StockModel &stock)
{
    m_item = stock;
    m_name->setText(orDash(stock.name));
    m_code->setText(stock.stockCode);
    m_badge->setActive(stock.isActive);
    showPhoto(stock);

    m_codeRow->setValue(stock.stockCode);
    m_nameRow->setValue(stock.name);
    m_unitRow->setValue(stock.unit);
    m_barcodeRow->setValue(orDash(stock.barcode));
    m_quantityRow->setValue(plainNumberText(stock.quantity) + QLatin1Char(' ') + stock.unit);
    m_purchaseRow->setValue(stockMoneyText(stock.purchasePrice));
    m_saleRow->setValue(stockMoneyText(stock.salePrice));
    m_noteRow->setValue(orDash(stock.description));

    if (stock.isActive)
        m_activeButton->setLabel(QStringLiteral("Pasif Yap"), QStringLiteral("visibility_off"));
    else
        m_activeButton->setLabel(QStringLiteral("Aktif Yap"), QStringLiteral("visibility"));
    m_views->showContent();
}

void StockDetailPage::showPhoto(const StockModel &stock)
{
    const QString url = stock.hasPhoto() ? stock.photoUrl : QString();
    m_photoButton->setLabel(url.isEmpty() ? QStringLiteral("Fotoğraf Ekle") : QStringLiteral("Fotoğrafı Değiştir"),
                            QStringLiteral("add_a_photo"));
    m_deletePhotoButton->setVisible(!url.isEmpty());
    if (m_shownPhoto && *m_shownPhoto == url)
        return;
    m_shownPhoto = url;
    if (m_photo) {
        m_photoSlot->removeWidget(m_photo);
        m_photo->deleteLater();
    }
    if (url.isEmpty()) {
        m_photo = new StockNoPhotoBox(m_content);
    } else {
        auto *card = new StockPhotoCard(url, m_content);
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

void StockDetailPage::goStockList()
{
    Navigator::popOr(stok::routes::list());
}

QCoro::Task<> StockDetailPage::pushAndStay(QString location)
{
    co_await Navigator::push(location);
}

QCoro::Task<> StockDetailPage::pickAndUploadPhoto()
{
    if (m_busy || !m_item)
        co_return;
    QPointer<QWidget> self(this);
    setBusy(true);
    std::exception_ptr failure;
    bool uploaded = false;
    QPointer<UploadProgressDialog> progress;
    try {
        const std::optional<PhotoSource> source = co_await showPhotoSourceSheet(this);
        if (source && pageStillShown(self)) {
            const std::optional<QString> file = co_await PhotoService::instance().pickAndPrepare(*source);
            if (file && pageStillShown(self)) {
                const bool confirmed = co_await confirmLocalPhoto(this, *file, QStringLiteral("Stok Fotoğrafı"), QStringLiteral("Yükle"));
                if (confirmed && pageStillShown(self)) {
                    progress = new UploadProgressDialog(this);
                    progress->open();
                    const QString previous = m_item->hasPhoto() ? m_item->photoUrl : QString();
                    co_await m_notifier.uploadPhoto(*file, m_id);
                    // The server may keep the address of a replaced photo: show the new picture.
                    if (!previous.isEmpty())
                        PictureCache::instance().evict(previous);
                    uploaded = true;
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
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
        refresh();
        MessageBar::show(this, QStringLiteral("Fotoğraf başarıyla yüklendi."), MessageBar::Kind::Success);
    }
}

QCoro::Task<> StockDetailPage::confirmDeletePhoto()
{
    if (m_busy || !m_item)
        co_return;
    QPointer<QWidget> self(this);
    ConfirmOptions question;
    question.title = QStringLiteral("Fotoğraf silinsin mi?");
    question.text = QStringLiteral("Bu stoğa ait fotoğraf silinecek.");
    question.confirmLabel = QStringLiteral("Sil");
    question.confirmIcon = QStringLiteral("delete_outline");
    question.destructive = true;
    const bool confirmed = co_await confirmDialog(this, question);
    if (!confirmed || !pageStillShown(self))
        co_return;
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_notifier.deletePhoto(m_id);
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

QCoro::Task<> StockDetailPage::confirmDelete()
{
    if (m_busy || !m_item)
        co_return;
    QPointer<QWidget> self(this);
    const StockModel stock = *m_item;
    ConfirmOptions question;
    question.title = QStringLiteral("Stok silinsin mi?");
    question.text = stock.name + QStringLiteral(" kaydı silinecek.");
    question.confirmLabel = QStringLiteral("Sil");
    question.confirmIcon = QStringLiteral("delete_outline");
    question.destructive = true;
    const bool confirmed = co_await confirmDialog(this, question);
    if (!confirmed || !pageStillShown(self))
        co_return;
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_notifier.remove(m_id);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!pageStillShown(self))
        co_return;
    setBusy(false);
    if (failure) {
        MessageBar::show(this, cleanedErrorText(failure), MessageBar::Kind::Error);
        co_return;
    }
    Navigator::go(stok::routes::list());
}

QCoro::Task<> StockDetailPage::toggleActive()
{
    if (m_busy || !m_item)
        co_return;
    QPointer<QWidget> self(this);
    const bool target = !m_item->isActive;
    setBusy(true);
    std::exception_ptr failure;
    try {
        co_await m_notifier.setActive(m_id, target);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!pageStillShown(self))
        co_return;
    setBusy(false);
    if (failure)
        MessageBar::show(this, cleanedErrorText(failure), MessageBar::Kind::Error);
}

} // namespace lidora
