#include "features/stok/presentation/pages/stock_list_page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "features/stok/presentation/stok_routes.h"
#include "core/widgets/centered_column.h"
#include "core/network/errors.h"
#include "core/network/read_on_pool.h"
#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/card_list_view.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/icons.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/picture_cache.h"
#include "core/widgets/search_field.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/spinner.h"
#include "core/widgets/centred_text.h"
#include "core/widgets/labelled_fields.h"
#include "core/widgets/page.h"
#include "core/widgets/toggle_switch.h"
#include "core/widgets/top_bar.h"
#include "features/stok/presentation/providers/stock_providers.h"
#include "features/stok/presentation/widgets/stock_card_delegate.h"

#include <QAction>
#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

namespace lidora {

namespace {


constexpr int kStockListWidth = 1000; // the same width as the cards


} // namespace

StockListPage::StockListPage(QWidget *parent)
    : Page(parent)
    , m_notifier(stockListProvider())
    , m_model(new StockListModel(this))
{
    auto *topBar = new CentredTopBar(QStringLiteral("Stok Listesi"), QStringLiteral("Ana Menü"), this);
    connect(topBar, &CentredTopBar::leadingClicked, this, [] { Navigator::go(home::routes::home()); });
    QToolButton *addAction = topBar->addAction(QStringLiteral("add"), QStringLiteral("Yeni Stok"));
    addAction->setObjectName(QStringLiteral("newStockAction"));
    connect(addAction, &QToolButton::clicked, this, [this] { pushAndReload(stok::routes::create()); });
    contentLayout()->addWidget(topBar);

    contentLayout()->addWidget(centredRow(buildControls(), kStockListWidth, this));

    // The list area: spinner, error, cards or the empty state.
    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("stockListBody"));
    m_loadingView = new QWidget(m_body);
    m_loadingView->setObjectName(QStringLiteral("stockListLoading"));
    auto *loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new Spinner(36, AppColors::navy, m_loadingView), 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    m_body->addWidget(m_loadingView);

    m_errorView = centredTextLabel(QString(), 14, 600, AppColors::error, m_body);
    m_errorView->setObjectName(QStringLiteral("stockListError"));
    m_errorView->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorView->setContentsMargins(24, 24, 24, 24);
    m_body->addWidget(m_errorView);

    m_list = new CardListView(m_body);
    m_list->setObjectName(QStringLiteral("stockList"));
    m_list->setAccessibleName(QStringLiteral("Stok listesi"));
    auto *delegate = new StockCardDelegate(m_list);
    m_list->setItemDelegate(delegate);
    m_list->setModel(m_model);
    m_list->setExtraActions({CardListView::Action::Edit, CardListView::Action::Delete});
    m_list->setActionHitTest([this](const QRect &itemRect, const QPoint &pos) {
        return StockCardDelegate::actionAt(itemRect, pos, m_list->font());
    });
    connect(delegate, &StockCardDelegate::actionTriggered, this,
            [this](const QModelIndex &index, CardListView::Action action) { m_list->trigger(index.row(), action); });
    connect(m_list, &CardListView::openRequested, this, [this](int row) {
        pushAndReload(stok::routes::detail(m_model->recordAt(row).id.value_or(0)));
    });
    connect(m_list, &CardListView::editRequested, this, [this](int row) {
        pushAndReload(stok::routes::edit(m_model->recordAt(row).id.value_or(0)));
    });
    connect(m_list, &CardListView::deleteRequested, this, [this](int row) { deleteStock(m_model->recordAt(row)); });
    connect(m_list, &CardListView::refreshRequested, this, &StockListPage::startLoad);
    m_body->addWidget(m_list);
    // A thumbnail that arrived is painted where its card is.
    connect(&PictureCache::instance(), &PictureCache::finished, m_list->viewport(), [this] { m_list->viewport()->update(); });

    m_body->addWidget(buildEmptyState());
    contentLayout()->addWidget(m_body, 1);

    BusyButton *home = makeHomeButton(this);
    auto *homeRow = centredRow(home, kStockListWidth, this);
    homeRow->layout()->setContentsMargins(16, 8, 16, 14);
    contentLayout()->addWidget(homeRow);

    m_fab = new BusyButton(QStringLiteral("Yeni Stok"), QStringLiteral("add"), BusyButton::Variant::Filled, this);
    m_fab->setObjectName(QStringLiteral("newStockFab"));
    m_fab->setStyleSheet(QStringLiteral("QPushButton { border-radius: 18px; padding: 0px 22px; }"));
    auto *shadow = new QGraphicsDropShadowEffect(m_fab);
    shadow->setBlurRadius(22);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0x23, 0x3B, 0x59, 90));
    m_fab->setGraphicsEffect(shadow);
    connect(m_fab, &QPushButton::clicked, this, [this] { pushAndReload(stok::routes::create()); });
    m_list->setRoomBelow(80);

    // Keyboard: F5 reloads, Ctrl+N opens a new item, Ctrl+F goes to the search field.
    auto *reload = new QShortcut(QKeySequence(Qt::Key_F5), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, &StockListPage::startLoad);
    auto *create = new QShortcut(QKeySequence::New, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(create, &QShortcut::activated, this, [this] { pushAndReload(stok::routes::create()); });
    auto *find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });

    connect(&m_notifier, &StateNode::changed, this, &StockListPage::refresh);
    refresh();
    // Every opening fetches a fresh list, right after the screen is built (not inside the build).
    QTimer::singleShot(0, this, &StockListPage::startLoad);
    setFocusProxy(m_search);
}

QWidget *StockListPage::buildControls()
{
    auto *controls = new QWidget(this);
    auto *layout = new QVBoxLayout(controls);
    layout->setContentsMargins(0, 4, 0, 6);
    layout->setSpacing(8);

    auto *searchLabel = new QLabel(QStringLiteral("Stok ara"), controls);
    searchLabel->setProperty("role", QStringLiteral("fieldLabel"));
    const QString hint = QStringLiteral("Kod, ürün adı, barkod...");
    m_search = makeSearchField(hint, controls);
    m_search->setObjectName(QStringLiteral("stockSearch"));
    decorateField(m_search, QStringLiteral("Stok ara"), hint);
    searchLabel->setBuddy(m_search);
    layout->addWidget(searchLabel);
    layout->addWidget(m_search);

    // Filter area: progress while loading, the error, or the photo choice and the active-only switch.
    m_summary = new QStackedWidget(controls);
    m_summary->setObjectName(QStringLiteral("stockListSummary"));
    auto *progressBox = new QWidget(m_summary);
    auto *progressLayout = new QVBoxLayout(progressBox);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(progressBox);
    m_progress->setObjectName(QStringLiteral("stockListProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    m_progress->setAccessibleName(QStringLiteral("Yükleniyor"));
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                                             "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                                  .arg(AppColors::divider.name(), AppColors::orange.name()));
    progressLayout->addWidget(m_progress);
    progressLayout->addStretch();
    m_summary->addWidget(progressBox);
    m_summaryError = new QLabel(m_summary);
    m_summaryError->setObjectName(QStringLiteral("stockSummaryError"));
    m_summaryError->setWordWrap(true);
    m_summaryError->setTextFormat(Qt::PlainText);
    m_summaryError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_summaryError->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(AppColors::error.name()));
    m_summary->addWidget(m_summaryError);

    m_filters = new QWidget(m_summary);
    auto *filterLayout = new QHBoxLayout(m_filters);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->setSpacing(16);
    m_photoFilter = new DropdownField(QStringLiteral("Fotoğraf Durumu"), m_filters);
    m_photoFilter->setObjectName(QStringLiteral("photoFilter"));
    QList<DropdownField::Entry> entries;
    for (StockPhotoFilter filter : {StockPhotoFilter::all, StockPhotoFilter::withPhoto, StockPhotoFilter::withoutPhoto})
        entries.append({static_cast<int>(filter), stockPhotoFilterLabel(filter)});
    m_photoFilter->setEntries(entries, static_cast<int>(StockPhotoFilter::all));
    m_photoFilter->setMaximumWidth(320);
    m_activeOnly = new SwitchTile(QStringLiteral("Sadece aktif stoklar"), QString(), m_filters);
    m_activeOnly->setObjectName(QStringLiteral("activeOnlySwitch"));
    filterLayout->addWidget(m_photoFilter, 1, Qt::AlignBottom);
    filterLayout->addWidget(m_activeOnly, 1, Qt::AlignBottom);
    m_summary->addWidget(m_filters);
    m_summary->setFixedHeight(82);
    layout->addWidget(m_summary);

    connect(m_search, &QLineEdit::textChanged, this, &StockListPage::applyFilter);
    // Enter in the search field moves on to the cards.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_model->rowCount() > 0 && m_body->currentWidget() == m_list) {
            m_list->setFocus(Qt::TabFocusReason);
            if (!m_list->currentIndex().isValid())
                m_list->setCurrentIndex(m_model->index(0, 0));
        }
    });
    connect(m_photoFilter, &DropdownField::valueChanged, this, [this] { applyFilter(); });
    connect(m_activeOnly->toggle(), &QAbstractButton::toggled, this, [this] { applyFilter(); });
    return controls;
}

QWidget *StockListPage::buildEmptyState()
{
    m_emptyArea = new QScrollArea(m_body);
    m_emptyArea->setObjectName(QStringLiteral("stockEmptyState"));
    m_emptyArea->setWidgetResizable(true);
    m_emptyArea->setFrameShape(QFrame::NoFrame);
    m_emptyCanvas = new QWidget(m_emptyArea);
    auto *layout = new QVBoxLayout(m_emptyCanvas);
    auto *text = centredTextLabel(QStringLiteral("Stok kaydı bulunamadı."), 16, 700, AppColors::label, m_emptyCanvas);
    text->setObjectName(QStringLiteral("emptyText"));
    layout->addStretch();
    layout->addWidget(text);
    layout->addStretch();
    m_emptyArea->setWidget(m_emptyCanvas);
    auto *pull = new PullToRefresh(m_emptyArea->viewport(), [this] {
        return m_emptyArea->verticalScrollBar()->value() == m_emptyArea->verticalScrollBar()->minimum();
    });
    pull->setParent(m_emptyArea);
    connect(pull, &PullToRefresh::refreshRequested, this, &StockListPage::startLoad);
    return m_emptyArea;
}

void StockListPage::startLoad()
{
    m_notifier.load();
}

void StockListPage::refresh()
{
    const AsyncValue<StockList> &state = m_notifier.peek();
    if (state.isLoading()) {
        m_summary->setCurrentIndex(0);
        m_body->setCurrentWidget(m_loadingView);
        return;
    }
    if (state.hasError()) {
        const QString text = errorDisplayText(state.error());
        m_summaryError->setText(QStringLiteral("Liste yüklenirken hata oluştu: ") + text);
        m_summary->setCurrentWidget(m_summaryError);
        m_errorView->setText(QStringLiteral("Stok listesi yüklenemedi.\n") + text);
        m_body->setCurrentWidget(m_errorView);
        return;
    }
    if (!m_model->holds(state.value()) && state.value().size() >= kPrepareOnPoolFrom) {
        m_summary->setCurrentIndex(0);
        m_body->setCurrentWidget(m_loadingView);
        showPrepared(state.value());
        return;
    }
    m_model->setRecords(state.value());
    showList();
}

QCoro::Task<> StockListPage::showPrepared(QList<StockModel> records)
{
    QPointer<StockListPage> self(this);
    auto prepare = [records] {
        StockSearchIndex index;
        index.reset(records);
        return index;
    };
    StockSearchIndex index = co_await onPool(std::move(prepare));
    if (!self)
        co_return;
    // A newer list (or an error, or a reload) arrived meanwhile: its own change shows it.
    const AsyncValue<StockList> &state = m_notifier.peek();
    if (state.isLoading() || !state.hasData() || !state.value().isSharedWith(records))
        co_return;
    m_model->setIndex(std::move(index));
    showList();
}

void StockListPage::showList()
{
    m_summary->setCurrentWidget(m_filters);
    updateSummary();
}

void StockListPage::applyFilter()
{
    StockListFilter filter;
    filter.query = m_search->text().trimmed();
    filter.activeOnly = m_activeOnly->isChecked();
    filter.photo = static_cast<StockPhotoFilter>(m_photoFilter->currentValue().toInt());
    m_model->setFilter(filter);
    // While a long list is being prepared the spinner stays; the count follows once it shows.
    if (m_notifier.peek().hasData() && m_model->holds(m_notifier.peek().value()))
        updateSummary();
}

void StockListPage::updateSummary()
{
    const int shown = m_model->rowCount();
    m_activeOnly->setSubtitle(QStringLiteral("Toplam %1 stok gösteriliyor").arg(shown));
    m_body->setCurrentWidget(shown > 0 ? static_cast<QWidget *>(m_list) : m_emptyArea);
}

void StockListPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    // The empty text sits in 55 % of the screen height so that it can still be pulled down.
    m_emptyCanvas->setMinimumHeight(height() * 55 / 100);
    placeFloatingButton();
}

void StockListPage::placeFloatingButton()
{
    const QSize size(std::max(m_fab->sizeHint().width(), 150), 52);
    m_fab->resize(size);
    const QRect area = m_body->geometry();
    m_fab->move(area.right() - size.width() - 24, area.bottom() - size.height() - 16);
    m_fab->raise();
}

QCoro::Task<> StockListPage::pushAndReload(QString location)
{
    QPointer<QWidget> self(this);
    co_await Navigator::push(location);
    if (!pageStillShown(self))
        co_return;
    co_await m_notifier.load();
}

QCoro::Task<> StockListPage::deleteStock(StockModel stock)
{
    QPointer<QWidget> self(this);
    ConfirmOptions question;
    question.title = QStringLiteral("Stok silinsin mi?");
    question.text = stock.name + QStringLiteral(" kaydını silmek istediğinize emin misiniz?");
    question.confirmLabel = QStringLiteral("Sil");
    question.confirmIcon = QStringLiteral("delete_outline");
    question.destructive = true;
    const bool confirmed = co_await confirmDialog(this, question);
    if (!confirmed || !pageStillShown(self))
        co_return;
    std::exception_ptr failure;
    try {
        co_await m_notifier.remove(stock.id.value_or(0));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!pageStillShown(self))
        co_return;
    if (failure)
        MessageBar::show(this, QStringLiteral("Silme sırasında hata oluştu: ") + errorDisplayText(failure), MessageBar::Kind::Error);
    else
        MessageBar::show(this, stock.name + QStringLiteral(" silindi."), MessageBar::Kind::Success);
}

} // namespace lidora
