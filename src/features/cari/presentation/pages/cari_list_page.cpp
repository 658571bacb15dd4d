#include "features/cari/presentation/pages/cari_list_page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "features/cari/presentation/cari_routes.h"
#include "core/widgets/centered_column.h"
#include "core/network/errors.h"
#include "core/network/read_on_pool.h"
#include "core/theme/app_colors.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/icons.h"
#include "core/widgets/message_bar.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/search_field.h"
#include "core/widgets/spinner.h"
#include "features/cari/presentation/providers/cari_providers.h"
#include "features/cari/presentation/widgets/cari_card_list.h"
#include "core/widgets/centred_text.h"
#include "core/widgets/labelled_fields.h"
#include "core/widgets/page.h"
#include "core/widgets/toggle_switch.h"
#include "core/widgets/top_bar.h"
#include "features/cari/presentation/widgets/cari_type_style.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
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


constexpr int kCariListWidth = 1000; // the same width as the cards


} // namespace

CariListPage::CariListPage(QWidget *parent)
    : Page(parent)
    , m_notifier(cariListProvider())
    , m_model(new CariListModel(this))
{
    setObjectName(QStringLiteral("page"));
    m_topBar = new CentredTopBar(QStringLiteral("Cari Listesi"), QStringLiteral("Ana Menü"), this);
    connect(m_topBar, &CentredTopBar::leadingClicked, this, [] { Navigator::go(home::routes::home()); });
    QToolButton *addAction = m_topBar->addAction(QStringLiteral("add"), QStringLiteral("Yeni Cari"));
    addAction->setObjectName(QStringLiteral("newCariAction"));
    connect(addAction, &QToolButton::clicked, this, [this] { pushAndReload(cari::routes::create()); });
    contentLayout()->addWidget(m_topBar);

    m_controls = buildControls();
    contentLayout()->addWidget(centredRow(m_controls, kCariListWidth, this));

    // The list area: spinner, error, cards or the empty state.
    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("cariListBody"));

    m_loadingView = new QWidget(m_body);
    m_loadingView->setObjectName(QStringLiteral("cariListLoading"));
    auto *loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new Spinner(36, AppColors::navy, m_loadingView), 0, Qt::AlignCenter);
    loadingLayout->addStretch();
    m_body->addWidget(m_loadingView);

    m_errorView = centredTextLabel(QString(), 14, 600, AppColors::error, m_body);
    m_errorView->setObjectName(QStringLiteral("cariListError"));
    m_errorView->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorView->setContentsMargins(24, 24, 24, 24);
    m_body->addWidget(m_errorView);

    m_list = new CariListView(m_body);
    m_list->setModel(m_model);
    m_body->addWidget(m_list);
    connect(m_list, &CariListView::openRequested, this, [this](int row) {
        pushAndReload(cari::routes::detail(m_model->recordAt(row).id.value_or(0)));
    });
    connect(m_list, &CariListView::editRequested, this, [this](int row) {
        pushAndReload(cari::routes::edit(m_model->recordAt(row).id.value_or(0)));
    });
    connect(m_list, &CariListView::deleteRequested, this, [this](int row) { confirmDelete(m_model->recordAt(row)); });
    connect(m_list, &CariListView::refreshRequested, this, &CariListPage::startLoad);

    m_body->addWidget(buildEmptyState());
    contentLayout()->addWidget(m_body, 1);

    BusyButton *home = makeHomeButton(this);
    auto *homeRow = centredRow(home, kCariListWidth, this);
    homeRow->layout()->setContentsMargins(16, 8, 16, 14);
    contentLayout()->addWidget(homeRow);

    m_fab = new BusyButton(QStringLiteral("Yeni Cari"), QStringLiteral("add"), BusyButton::Variant::Filled, this);
    m_fab->setObjectName(QStringLiteral("newCariFab"));
    m_fab->setStyleSheet(QStringLiteral("QPushButton { border-radius: 18px; padding: 0px 22px; }"));
    auto *shadow = new QGraphicsDropShadowEffect(m_fab);
    shadow->setBlurRadius(22);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0x23, 0x3B, 0x59, 90));
    m_fab->setGraphicsEffect(shadow);
    connect(m_fab, &QPushButton::clicked, this, [this] { pushAndReload(cari::routes::create()); });

    // Keyboard: F5 reloads, Ctrl+N opens a new record, Ctrl+F goes to the search field.
    auto *reload = new QShortcut(QKeySequence(Qt::Key_F5), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, &CariListPage::startLoad);
    auto *create = new QShortcut(QKeySequence::New, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(create, &QShortcut::activated, this, [this] { pushAndReload(cari::routes::create()); });
    auto *find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });

    connect(&m_notifier, &StateNode::changed, this, &CariListPage::refresh);
    refresh();
    // Every opening fetches a fresh list, right after the screen is built (not inside the build).
    QTimer::singleShot(0, this, &CariListPage::startLoad);
    setFocusProxy(m_search);
}

QWidget *CariListPage::buildControls()
{
    auto *controls = new QWidget(this);
    auto *layout = new QVBoxLayout(controls);
    layout->setContentsMargins(0, 4, 0, 6);
    layout->setSpacing(10);

    // Search and kind side by side on wide windows, one under the other on narrow ones.
    m_filterRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_filterRow->setSpacing(12);

    auto *searchBox = new QWidget(controls);
    auto *searchLayout = new QVBoxLayout(searchBox);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(6);
    auto *searchLabel = new QLabel(QStringLiteral("Cari ara"), searchBox);
    searchLabel->setProperty("role", QStringLiteral("fieldLabel"));
    const QString hint = QStringLiteral("Kod, firma, yetkili, telefon, şehir...");
    m_search = makeSearchField(hint, searchBox);
    m_search->setObjectName(QStringLiteral("cariSearch"));
    decorateField(m_search, QStringLiteral("Cari ara"), hint);
    searchLabel->setBuddy(m_search);
    searchLayout->addWidget(searchLabel);
    searchLayout->addWidget(m_search);
    m_filterRow->addWidget(searchBox, 3);

    auto *typeBox = new QWidget(controls);
    auto *typeLayout = new QVBoxLayout(typeBox);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    typeLayout->setSpacing(6);
    auto *typeLabel = new QLabel(QStringLiteral("Cari Tipi"), typeBox);
    typeLabel->setProperty("role", QStringLiteral("fieldLabel"));
    m_typeCombo = new QComboBox(typeBox);
    m_typeCombo->setObjectName(QStringLiteral("cariTypeFilter"));
    m_typeCombo->setMinimumHeight(48);
    decorateField(m_typeCombo, QStringLiteral("Cari Tipi"));
    addDropdownArrow(m_typeCombo);
    m_typeCombo->addItem(QStringLiteral("Tümü"), QVariant());
    for (CariType type : allCariTypes())
        m_typeCombo->addItem(Icons::icon(cariTypeStyle(type).icon, cariTypeStyle(type).color, 18), cariTypeLabel(type),
                             static_cast<int>(type));
    typeLabel->setBuddy(m_typeCombo);
    typeLayout->addWidget(typeLabel);
    typeLayout->addWidget(m_typeCombo);
    m_filterRow->addWidget(typeBox, 2);
    layout->addLayout(m_filterRow);

    // Summary: progress while loading, the error, or the active-only switch with the count.
    m_summary = new QStackedWidget(controls);
    m_summary->setObjectName(QStringLiteral("cariListSummary"));
    m_progress = new QProgressBar(m_summary);
    m_progress->setObjectName(QStringLiteral("cariListProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    m_progress->setAccessibleName(QStringLiteral("Yükleniyor"));
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                                             "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                                  .arg(AppColors::divider.name(), AppColors::orange.name()));
    auto *progressBox = new QWidget(m_summary);
    auto *progressLayout = new QVBoxLayout(progressBox);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->addStretch();
    progressLayout->addWidget(m_progress);
    progressLayout->addStretch();
    m_summary->addWidget(progressBox);
    m_summaryError = new QLabel(m_summary);
    m_summaryError->setObjectName(QStringLiteral("cariSummaryError"));
    m_summaryError->setWordWrap(true);
    m_summaryError->setTextFormat(Qt::PlainText);
    m_summaryError->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; background: transparent;").arg(AppColors::error.name()));
    m_summary->addWidget(m_summaryError);
    m_activeOnly = new SwitchTile(QStringLiteral("Sadece aktif kayıtlar"), QString(), m_summary);
    m_activeOnly->setObjectName(QStringLiteral("activeOnlySwitch"));
    m_summary->addWidget(m_activeOnly);
    m_summary->setFixedHeight(52);
    layout->addWidget(m_summary);

    connect(m_search, &QLineEdit::textChanged, this, &CariListPage::applyFilter);
    // Enter or Down in the search field moves on to the cards.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        if (m_model->rowCount() > 0 && m_body->currentWidget() == m_list) {
            m_list->setFocus(Qt::TabFocusReason);
            if (!m_list->currentIndex().isValid())
                m_list->setCurrentIndex(m_model->index(0, 0));
        }
    });
    connect(m_typeCombo, &QComboBox::currentIndexChanged, this, [this] { applyFilter(); });
    connect(m_activeOnly->toggle(), &QAbstractButton::toggled, this, [this] { applyFilter(); });
    return controls;
}

QWidget *CariListPage::buildEmptyState()
{
    m_emptyArea = new QScrollArea(m_body);
    m_emptyArea->setObjectName(QStringLiteral("cariEmptyState"));
    m_emptyArea->setWidgetResizable(true);
    m_emptyArea->setFrameShape(QFrame::NoFrame);
    m_emptyCanvas = new QWidget(m_emptyArea);
    auto *layout = new QVBoxLayout(m_emptyCanvas);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(10);
    layout->addStretch();
    m_emptyIcon = new QLabel(m_emptyCanvas);
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    m_emptyTitle = centredTextLabel(QString(), 18, 800, AppColors::ink, m_emptyCanvas);
    m_emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    m_emptyText = centredTextLabel(QString(), 14, 500, AppColors::label, m_emptyCanvas);
    m_emptyText->setObjectName(QStringLiteral("emptyText"));
    m_emptyAdd = new BusyButton(QStringLiteral("Yeni Cari Ekle"), QStringLiteral("add"), BusyButton::Variant::Filled, m_emptyCanvas);
    m_emptyAdd->setObjectName(QStringLiteral("emptyAddButton"));
    connect(m_emptyAdd, &QPushButton::clicked, this, [this] { openNewWithoutReload(); });
    layout->addWidget(m_emptyIcon);
    layout->addWidget(m_emptyTitle);
    layout->addWidget(m_emptyText);
    layout->addSpacing(6);
    layout->addWidget(m_emptyAdd, 0, Qt::AlignCenter);
    layout->addStretch();
    m_emptyArea->setWidget(m_emptyCanvas);
    auto *pull = new PullToRefresh(m_emptyArea->viewport(), [this] {
        return m_emptyArea->verticalScrollBar()->value() == m_emptyArea->verticalScrollBar()->minimum();
    });
    pull->setParent(m_emptyArea);
    connect(pull, &PullToRefresh::refreshRequested, this, &CariListPage::startLoad);
    return m_emptyArea;
}

void CariListPage::startLoad()
{
    m_notifier.load();
}

void CariListPage::refresh()
{
    const AsyncValue<CariList> &state = m_notifier.peek();
    if (state.isLoading()) {
        m_summary->setCurrentIndex(0);
        m_body->setCurrentWidget(m_loadingView);
        return;
    }
    if (state.hasError()) {
        const QString text = errorDisplayText(state.error());
        m_summaryError->setText(QStringLiteral("Liste yüklenirken hata oluştu: ") + text);
        m_summary->setCurrentWidget(m_summaryError);
        m_errorView->setText(QStringLiteral("Cari listesi yüklenemedi.\n") + text);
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

QCoro::Task<> CariListPage::showPrepared(QList<CariModel> records)
{
    QPointer<CariListPage> self(this);
    auto prepare = [records] {
        CariSearchIndex index;
        index.reset(records);
        return index;
    };
    CariSearchIndex index = co_await onPool(std::move(prepare));
    if (!self)
        co_return;
    // A newer list (or an error) arrived meanwhile: its own change shows it.
    const AsyncValue<CariList> &state = m_notifier.peek();
    if (state.isLoading() || !state.hasData() || !state.value().isSharedWith(records))
        co_return;
    m_model->setIndex(std::move(index));
    showList();
}

void CariListPage::showList()
{
    m_summary->setCurrentWidget(m_activeOnly);
    updateSummary();
}

void CariListPage::applyFilter()
{
    CariListFilter filter;
    filter.search = m_search->text().trimmed();
    const QVariant type = m_typeCombo->currentData();
    if (type.isValid())
        filter.type = static_cast<CariType>(type.toInt());
    filter.activeOnly = m_activeOnly->isChecked();
    m_model->setFilter(filter);
    if (m_notifier.peek().hasData())
        updateSummary();
}

void CariListPage::updateSummary()
{
    const int shown = m_model->rowCount();
    m_activeOnly->setSubtitle(QStringLiteral("Toplam %1 kayıt gösteriliyor").arg(shown));
    if (shown > 0) {
        m_body->setCurrentWidget(m_list);
        return;
    }
    const bool filtering = m_model->filter().isFiltering();
    m_emptyIcon->setPixmap(Icons::pixmap(filtering ? QStringLiteral("filter_alt_off") : QStringLiteral("groups"),
                                         AppColors::hint, 56, devicePixelRatioF()));
    m_emptyTitle->setText(filtering ? QStringLiteral("Filtreye uygun kayıt bulunamadı") : QStringLiteral("Henüz cari kaydı yok"));
    m_emptyText->setText(filtering ? QStringLiteral("Arama ve filtre alanlarını değiştirerek tekrar deneyin.")
                                   : QStringLiteral("İlk cari kaydını oluşturarak listeyi doldurabilirsin."));
    m_emptyAdd->setVisible(!filtering);
    m_body->setCurrentWidget(m_emptyArea);
}

void CariListPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    m_filterRow->setDirection(width() < 640 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // The empty state fills 60 % of the screen height so that it can still be pulled down.
    m_emptyCanvas->setMinimumHeight(height() * 6 / 10);
    placeFloatingButton();
}

void CariListPage::placeFloatingButton()
{
    m_fab->adjustSize();
    const QSize size(std::max(m_fab->sizeHint().width(), 150), 52);
    m_fab->resize(size);
    // Above the bottom button, at the right edge of the list area.
    const QRect area = m_body->geometry();
    m_fab->move(area.right() - size.width() - 24, area.bottom() - size.height() - 16);
    m_fab->raise();
}

QCoro::Task<> CariListPage::pushAndReload(QString location)
{
    QPointer<QWidget> self(this);
    co_await Navigator::push(location);
    if (!pageStillShown(self))
        co_return;
    co_await m_notifier.load();
}

QCoro::Task<> CariListPage::openNewWithoutReload()
{
    // The form's save already refreshes the shared list.
    co_await Navigator::push(cari::routes::create());
}

QCoro::Task<> CariListPage::confirmDelete(CariModel cari)
{
    QPointer<QWidget> self(this);
    // A named value: GCC 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmOptions question;
    question.title = QStringLiteral("Cari silinsin mi?");
    question.text = cari.companyName + QStringLiteral(" kaydını silmek istediğinize emin misiniz?");
    question.confirmLabel = QStringLiteral("Sil");
    question.confirmIcon = QStringLiteral("delete_outline");
    question.destructive = true;
    const bool confirmed = co_await confirmDialog(this, question);
    if (!confirmed || !pageStillShown(self))
        co_return;
    std::exception_ptr failure;
    try {
        co_await m_notifier.remove(cari.id.value_or(0));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!pageStillShown(self))
        co_return;
    if (failure)
        MessageBar::show(this, QStringLiteral("Silme sırasında hata oluştu: ") + errorDisplayText(failure), MessageBar::Kind::Error);
    else
        MessageBar::show(this, cari.companyName + QStringLiteral(" silindi."), MessageBar::Kind::Success);
}

} // namespace lidora
