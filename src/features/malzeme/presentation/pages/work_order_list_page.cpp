/*
 * Builds the work order list screen as a stacked body that switches between a spinner, an error
 * text and a data view, and the data view stacks the card list over a "Kayıt bulunamadı" text. The
 * shared list provider drives the body through onListChanged. Long lists are first prepared on the
 * thread pool by showPrepared before the model takes them. The search field and the exclusive chip
 * group both end in applyFilter, which narrows the model and then picks the list or the empty
 * text. A timer turns the photo spinners only while the delegate reports painting one, and the
 * floating "Yeni İş Emri" button is placed again on every resize.
 */
#include "features/malzeme/presentation/pages/work_order_list_page.h"

#include "core/router/navigator.h"
#include "features/malzeme/presentation/malzeme_routes.h"
#include "core/network/errors.h"
#include "core/network/read_on_pool.h"
#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/widgets/card_list_view.h"
#include "core/widgets/icons.h"
#include "core/widgets/picture_cache.h"
#include "core/widgets/search_field.h"
#include "core/widgets/spinner.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "features/malzeme/presentation/widgets/work_order_card_delegate.h"
#include "features/malzeme/presentation/widgets/work_order_list_model.h"
#include "features/malzeme/presentation/widgets/scan_to_receive.h"
#include "core/widgets/top_bar.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>


namespace lidora {

namespace {


} // namespace

namespace {

constexpr int kRoomForButton = 84; // left free below the last card so the floating button covers nothing

// The chip is checkable so the exclusive QButtonGroup can keep exactly one filter shown as active.
// The expanding policy, together with the stretch factor 1 in the chip row, makes the four chips
// share the row's width evenly.
QPushButton *makeChip(const QString &label, QWidget *parent)
{
    auto *chip = new QPushButton(label, parent);
    chip->setCheckable(true);
    chip->setCursor(Qt::PointingHandCursor);
    chip->setAccessibleName(label);
    chip->setMinimumHeight(38);
    chip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setStyleRole(chip, QStringLiteral("filter-chip"));
    return chip;
}

// Plain-text format keeps the label from interpreting any markup in its text. The text is
// selectable so an error message can be copied.
QLabel *centredText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // error texts come from the server
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setStyleRole(label, QStringLiteral("empty"));
    return label;
}

} // namespace

// m_model is declared before m_delegate in the header, so it is already built when the delegate
// receives it here.
WorkOrderListPage::WorkOrderListPage(QWidget *parent)
    : Page(parent)
    , m_model(new WorkOrderListModel(this))
    , m_delegate(new WorkOrderCardDelegate(m_model, this))
    , m_body(new QStackedWidget(this))
    , m_results(new QStackedWidget(this))
    , m_spinnerTimer(new QTimer(this))
{
    TopBar *bar = setupTopBar(QStringLiteral("Lidora"));
    setPageBackground(AppColors::pageBackground);
    // Receiving by the QR code of a dispatch note.
    m_scanButton = bar->addAction(QStringLiteral("qr_code_scanner"), QStringLiteral("QR Kodla Teslim Al"));
    m_scanButton->setObjectName(QStringLiteral("scanReceiveAction"));
    connect(m_scanButton, &QToolButton::clicked, this, [this] { ScanToReceive::scan(this); });

    // Loading.
    auto *loading = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(loading);
    auto *spinner = new Spinner(32, AppColors::orange, loading);
    spinner->setObjectName(QStringLiteral("listSpinner"));
    spinner->setAccessibleName(QStringLiteral("Yükleniyor"));
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    // The loading page is added first, so it is index 0 of m_body; onListChanged, showList,
    // bodyState and errorText rely on 0 being loading, 1 error and 2 data.
    m_body->addWidget(loading);

    // Error.
    m_error = centredText(QString(), m_body);
    m_error->setObjectName(QStringLiteral("errorText"));
    // The error page is index 1 of m_body.
    m_body->addWidget(m_error);

    // Data: search, chips, and the filtered list or "Kayıt bulunamadı".
    auto *data = new QWidget(m_body);
    auto *dataLayout = new QVBoxLayout(data);
    dataLayout->setContentsMargins(0, 4, 0, 0);
    dataLayout->setSpacing(10);

    auto *filters = new QWidget(data);
    auto *filtersLayout = new QVBoxLayout(filters);
    filtersLayout->setContentsMargins(16, 0, 16, 0);
    filtersLayout->setSpacing(10);
    m_search = makeSearchField(QStringLiteral("İş emri, stok, barkod, firma veya açıklama ara"), filters);
    m_search->setObjectName(QStringLiteral("searchField"));
    filtersLayout->addWidget(m_search);

    auto *chipRow = new QHBoxLayout;
    chipRow->setSpacing(8);
    m_chips = new QButtonGroup(this);
    m_chips->setExclusive(true);
    const struct
    {
        QString label;
        QString filter;
    } chips[] = {
        {QStringLiteral("Tümü"), QStringLiteral("all")},
        {QStringLiteral("Devam"), QStringLiteral("active")},
        {QStringLiteral("Biten"), QStringLiteral("completed")},
        {QStringLiteral("İptal"), QStringLiteral("cancelled")},
    };
    for (const auto &entry : chips) {
        QPushButton *chip = makeChip(entry.label, filters);
        chip->setObjectName(QStringLiteral("chip_") + entry.filter);
        chip->setProperty("statusFilter", entry.filter);
        // Only the chip matching m_statusFilter ("all" at start) begins checked. The toggled
        // handler is connected after this call, so no filtering runs during construction.
        chip->setChecked(entry.filter == m_statusFilter);
        m_chips->addButton(chip);
        chipRow->addWidget(chip, 1);
        // However the chip gets checked (click, Space, a screen reader's toggle), it filters.
        connect(chip, &QPushButton::toggled, this, [this, filter = entry.filter](bool checked) {
            // The inequality test avoids running the filter twice. setStatusFilter("active")
            // stores the filter before it checks the chip, so the toggled signal that follows
            // finds the values equal and does nothing.
            if (checked && filter != m_statusFilter)
                setStatusFilter(filter);
        });
    }
    filtersLayout->addLayout(chipRow);
    dataLayout->addWidget(filters);

    m_list = new CardListView(m_results);
    m_list->setObjectName(QStringLiteral("workOrderList"));
    m_list->setAccessibleName(QStringLiteral("İş emirleri"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->verticalScrollBar()->setSingleStep(40);
    m_list->setRoomBelow(kRoomForButton);
    // Both openRequested and a plain click go through openRow, which rejects out-of-range rows and
    // orders without an id.
    connect(m_list, &CardListView::openRequested, this, &WorkOrderListPage::openRow);
    connect(m_list, &CardListView::refreshRequested, this, [this] {
        if (canRefresh())
            refresh();
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { openRow(index.row()); });
    // The list is index 0 of m_results and the empty text (added next) is index 1; updateBody and
    // bodyState use these indices.
    m_results->addWidget(m_list);
    auto *empty = centredText(QStringLiteral("Kayıt bulunamadı"), m_results);
    empty->setObjectName(QStringLiteral("emptyText"));
    m_results->addWidget(empty);
    dataLayout->addWidget(m_results, 1);
    m_body->addWidget(data);
    contentLayout()->addWidget(m_body, 1);

    // The button's parent is the page itself rather than a layout, so it floats over the content.
    // placeNewButton positions it on each resize, and raise keeps it above children added earlier.
    m_newButton = new QPushButton(Icons::icon(QStringLiteral("add"), Qt::white, 22), QStringLiteral("Yeni İş Emri"), this);
    m_newButton->setObjectName(QStringLiteral("newWorkOrderButton"));
    m_newButton->setProperty("variant", QStringLiteral("filled"));
    m_newButton->setAccessibleName(QStringLiteral("Yeni İş Emri"));
    m_newButton->setCursor(Qt::PointingHandCursor);
    m_newButton->setIconSize(QSize(22, 22));
    connect(m_newButton, &QPushButton::clicked, this, [] { Navigator::push(malzeme::routes::create()); });
    m_newButton->raise();

    // m_query keeps the raw text, and the filter is applied again on every keystroke.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text;
        applyFilter();
    });

    // With WidgetWithChildrenShortcut, F5 fires only while focus is inside this page.
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, [this] {
        if (canRefresh())
            refresh();
    });

    // Photos still loading keep their spinner turning while they are on screen.
    m_spinnerTimer->setInterval(80);
    // Each tick advances the spinner by 30° at 80 ms, so a full turn takes 12 ticks (960 ms). A
    // tick clears m_loadingPainted and repaints. If that repaint drew no loading photo, the flag
    // stays false and the next tick stops the timer.
    connect(m_spinnerTimer, &QTimer::timeout, this, [this] {
        if (!m_loadingPainted) {
            m_spinnerTimer->stop();
            return;
        }
        m_loadingPainted = false;
        m_spinnerAngle = (m_spinnerAngle + 30) % 360;
        m_delegate->setSpinnerAngle(m_spinnerAngle);
        m_list->viewport()->update();
    });
    // The delegate calls this while painting a loading placeholder; this call is the only place
    // the timer is started.
    m_delegate->setLoadingPainted([this] {
        m_loadingPainted = true;
        if (!m_spinnerTimer->isActive())
            m_spinnerTimer->start();
    });
    // When any picture finishes, a visible list is repainted so the photo replaces its
    // placeholder.
    connect(&PictureCache::instance(), &PictureCache::finished, this, [this] {
        if (m_list->isVisible())
            m_list->viewport()->update();
    });

    // The page subscribes first and then calls the handler once, so the provider's current state
    // is shown straight away.
    connect(&workOrderListProvider(), &StateNode::changed, this, &WorkOrderListPage::onListChanged);
    onListChanged();
    setFocusProxy(m_search);
}

CardListView *WorkOrderListPage::listView() const
{
    return m_list;
}

// This is a linear search by the "statusFilter" property. It returns nullptr for a name that has
// no chip.
QPushButton *WorkOrderListPage::chip(const QString &filter) const
{
    for (QAbstractButton *button : m_chips->buttons()) {
        if (button->property("statusFilter").toString() == filter)
            return static_cast<QPushButton *>(button);
    }
    return nullptr;
}

// The filter is stored before the chip is checked, so the chip's toggled handler sees no change. A
// name without a chip still reaches the model but leaves the previous chip checked.
void WorkOrderListPage::setStatusFilter(const QString &filter)
{
    m_statusFilter = filter;
    if (QPushButton *button = chip(filter))
        button->setChecked(true);
    applyFilter();
}

// This maps the provider's state onto m_body: loading shows index 0, an error shows index 1 with
// the text, and data shows index 2. When the model already shares the provider's list, the model
// is not reset, so the filter and scroll position stay.
void WorkOrderListPage::onListChanged()
{
    const AsyncValue<WorkOrderList> &state = workOrderListProvider().value();
    if (state.isLoading()) {
        m_body->setCurrentIndex(0);
        return;
    }
    if (state.hasError()) {
        m_error->setText(QStringLiteral("Hata: ") + errorDisplayText(state.error()));
        m_body->setCurrentIndex(1);
        return;
    }
    if (!m_model->orders().isSharedWith(state.value())) {
        // A list of at least kPrepareOnPoolFrom orders keeps the spinner shown while showPrepared
        // runs. That coroutine returns at its first co_await, and the list appears only when it
        // resumes.
        if (state.value().size() >= kPrepareOnPoolFrom) {
            m_body->setCurrentIndex(0);
            showPrepared(state.value());
            return;
        }
        m_model->setOrders(state.value());
    }
    showList();
}

// orders is taken by value, so both the pool lambda and the later isSharedWith check hold their
// own copy. The QPointer detects that the page was destroyed during the await.
QCoro::Task<> WorkOrderListPage::showPrepared(WorkOrderList orders)
{
    QPointer<WorkOrderListPage> self(this);
    auto prepare = [orders] { return WorkOrderListModel::prepare(orders); };
    WorkOrderListModel::Prepared prepared = co_await onPool(std::move(prepare));
    if (!self)
        co_return;
    // A newer list (or an error) arrived meanwhile: its own change shows it.
    const AsyncValue<WorkOrderList> &state = workOrderListProvider().peek();
    // For example, if a refresh started while the list was being prepared, the state is loading
    // and the work is dropped. The spinner stays until the next change calls onListChanged.
    if (state.isLoading() || !state.hasData() || !state.value().isSharedWith(orders))
        co_return;
    m_model->setOrders(orders, std::move(prepared));
    showList();
}

// This switches m_body to the data page and then picks between the list and the empty text.
void WorkOrderListPage::showList()
{
    m_body->setCurrentIndex(2);
    updateBody();
}

void WorkOrderListPage::applyFilter()
{
    // The model gets the status and the query together. The row count may drop to zero, so
    // updateBody follows.
    m_model->setFilter(m_statusFilter, m_query);
    updateBody();
}

void WorkOrderListPage::updateBody()
{
    // rowCount counts rows after filtering, so a search with no match shows "Kayıt bulunamadı".
    m_results->setCurrentIndex(m_model->rowCount() == 0 ? 1 : 0);
}

QString WorkOrderListPage::bodyState() const
{
    // The state is read from the two stack indices; the default case covers the data page, index
    // 2.
    switch (m_body->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("error");
    default:
        return m_results->currentIndex() == 1 ? QStringLiteral("empty") : QStringLiteral("list");
    }
}

QString WorkOrderListPage::errorText() const
{
    // The label's text is returned only while the error page is shown, so the text of an earlier
    // error is not reported.
    return m_body->currentIndex() == 1 ? m_error->text() : QString();
}

bool WorkOrderListPage::canRefresh() const
{
    // Refreshing is refused while loading, on error, and also when filtering has left the list
    // empty.
    return bodyState() == QLatin1String("list");
}

void WorkOrderListPage::refresh()
{
    // Photos that failed before get another chance with the reloaded list.
    PictureCache::instance().forgetFailures();
    // The action service invalidates the shared list provider. The page then sees loading through
    // its changed signal.
    workOrderActionProvider().refresh();
}

void WorkOrderListPage::openRow(int row)
{
    // A negative or too-large row, such as one from a stale index, is ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const std::optional<qint64> id = m_model->orderAt(row).id;
    if (!id)
        return;
    Navigator::push(malzeme::routes::detail(*id));
}

void WorkOrderListPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    placeNewButton();
}

void WorkOrderListPage::placeNewButton()
{
    // ensurePolished lets the style sheet apply before sizeHint is read. Without it, the first
    // placement could use a width that ignores the style sheet's padding.
    m_newButton->ensurePolished();
    const QSize size(m_newButton->sizeHint().width(), 56);
    // The button sits 20 px from the right and bottom edges with a fixed height of 56. For
    // example, on a 400×700 page with a hint width of 180, its geometry is x=200, y=624, 180×56.
    m_newButton->setGeometry(width() - size.width() - 20, height() - size.height() - 20, size.width(), size.height());
    m_newButton->raise();
}

} // namespace lidora
