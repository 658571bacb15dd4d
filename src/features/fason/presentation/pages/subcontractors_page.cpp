/*
 * Shows what is out at subcontractors in two tabs: open shipments as a card list, and waste rates
 * as a bar chart over a table. The page watches the shared work-order list provider. onListChanged
 * switches the body stack between loading (0), error (1) and data (2), keeps the list and starts
 * computeAll. A change of date range only starts computeWaste. Both are coroutines that await the
 * figure service and check generation counters, so only the newest result reaches showOpenFigures
 * or showWasteFigures, which fill the models, chart and summaries and then emit figuresShown.
 */
#include "features/fason/presentation/pages/subcontractors_page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "features/malzeme/presentation/malzeme_routes.h"
#include "core/widgets/centered_column.h"
#include "core/config/app_config.h"
#include "core/network/errors.h"
#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/widgets/styled_labels.h"
#include "core/widgets/bar_chart.h"
#include "core/widgets/card_list_view.h"
#include "core/widgets/error_view.h"
#include "core/widgets/icons.h"
#include "core/widgets/search_field.h"
#include "core/widgets/spinner.h"
#include "core/widgets/tab_strip.h"
#include "core/widgets/top_bar.h"
#include "features/fason/data/fason_figure_service.h"
#include "features/fason/domain/fason_texts.h"
#include "features/fason/presentation/widgets/open_step_delegate.h"
#include "features/fason/presentation/widgets/open_steps_model.h"
#include "features/fason/presentation/widgets/waste_table_model.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "core/utils/display_text.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace lidora {

namespace {

constexpr int kSubcontractorsWidth = 1120;
// showWasteFigures adds a bar for each partner that has a rate, in the order given, and stops at
// eight, so partners without a rate take no place.
constexpr int kChartBars = 8; // the chart shows the subcontractors with the highest rates

QLabel *pageLabel(const QString &text, const QString &role, QWidget *parent)
{
    return roleLabel(text, role, parent); // plain text: names and notes come from the server
}


QWidget *whiteCard(QWidget *parent)
{
    auto *card = new QWidget(parent);
    card->setObjectName(QStringLiteral("fasonCard"));
    // A plain QWidget paints no style-sheet background unless this attribute is set, so without it
    // the "panel" role would leave the card transparent.
    card->setAttribute(Qt::WA_StyledBackground, true);
    setStyleRole(card, QStringLiteral("panel"));
    return card;
}

QDateEdit *dateEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setAccessibleName(name);
    edit->setMinimumHeight(40);
    edit->setMinimumWidth(150);
    return edit;
}

} // namespace

SubcontractorsPage::SubcontractorsPage(QWidget *parent)
    : Page(parent)
    , m_tabs(new QTabBar(this))
    , m_body(new QStackedWidget(this))
    , m_views(new QStackedWidget(this))
    , m_openModel(new fason::OpenStepsModel(this))
    , m_delegate(new fason::OpenStepDelegate(m_openModel, this))
    , m_wasteModel(new fason::WasteTableModel(this))
{
    setPageBackground(AppColors::pageBackground);
    auto *topBar = new TopBar(QStringLiteral("Fasoncular"), this, TopBar::TitleAlignment::Centre, QStringLiteral("Ana Menü"));
    topBar->setBackVisible(true);
    // Back goes straight to the home route rather than returning to the previous page.
    connect(topBar, &TopBar::backRequested, this, [] { Navigator::go(home::routes::home()); });
    contentLayout()->addWidget(topBar);

    m_tabs->addTab(Icons::icon(QStringLiteral("local_shipping"), AppColors::navy, 20), QStringLiteral("Açık Sevkler"));
    m_tabs->addTab(Icons::icon(QStringLiteral("bar_chart"), AppColors::navy, 20), QStringLiteral("Fire Oranları"));
    QWidget *tabStrip = makeTabStrip(m_tabs, QStringLiteral("Görünüm"), 150, this);
    contentLayout()->addWidget(tabStrip);

    // Loading, error, or the two views.
    auto *loading = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(loading);
    auto *spinner = new Spinner(36, AppColors::navy, loading);
    spinner->setAccessibleName(QStringLiteral("Yükleniyor"));
    loadingLayout->addStretch();
    loadingLayout->addWidget(spinner, 0, Qt::AlignCenter);
    loadingLayout->addWidget(pageLabel(QStringLiteral("Fason bilgileri hazırlanıyor"),
                                       QStringLiteral("body"), loading),
                             0, Qt::AlignCenter);
    loadingLayout->addStretch();
    // The order in which widgets are added fixes the indices that bodyState, errorText and
    // onListChanged rely on: loading 0, error 1, views 2.
    m_body->addWidget(loading);
    m_errorView = new ErrorView(QStringLiteral("İş emirleri yüklenemedi"), m_body);
    // One request: a reload the user asked for is not retried by itself.
    connect(m_errorView, &ErrorView::retryRequested, this, [] { workOrderListProvider().reloadOnce(); });
    m_body->addWidget(m_errorView);
    m_views->addWidget(buildOpenView());
    m_views->addWidget(buildWasteView());
    m_body->addWidget(m_views);
    contentLayout()->addWidget(m_body, 1);
    // The tab index drives the view index directly, so the tabs and the views must be added in the
    // same order: open steps first, then waste.
    connect(m_tabs, &QTabBar::currentChanged, m_views, &QStackedWidget::setCurrentIndex);

    // WidgetWithChildrenShortcut limits F5 and Find to this page and its children. F5 asks the
    // action provider to refresh, while the error view's retry uses reloadOnce.
    auto *reload = new QShortcut(QKeySequence(Qt::Key_F5), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, [] { workOrderActionProvider().refresh(); });
    auto *find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // Find always switches to the open-steps tab and selects the existing text, so typing replaces
    // the old query.
    connect(find, &QShortcut::activated, this, [this] {
        m_tabs->setCurrentIndex(OpenTab);
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });

    // Watch first, then read: the read starts the first load.
    connect(&workOrderListProvider(), &StateNode::changed, this, &SubcontractorsPage::onListChanged);
    onListChanged();
    // m_search is created in buildOpenView, so it exists here; focusing the page puts the cursor
    // in the search field.
    setFocusProxy(m_search);
}

QWidget *SubcontractorsPage::buildOpenView()
{
    auto *view = new QWidget(m_views);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(8);

    auto *controls = new QWidget(view);
    auto *controlsLayout = new QVBoxLayout(controls);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->setSpacing(6);
    m_search = makeSearchField(QStringLiteral("Fasoncu, stok, iş emri veya işlem ara"), controls);
    m_search->setObjectName(QStringLiteral("searchField"));
    controlsLayout->addWidget(m_search);
    m_openSummary = pageLabel(QString(), QStringLiteral("summary"), controls);
    m_openSummary->setObjectName(QStringLiteral("openSummary"));
    controlsLayout->addWidget(m_openSummary);
    layout->addWidget(centredRow(controls, kSubcontractorsWidth, view));
    // The search lines up with the cards, which keep the delegate's side margin inside the list.
    controls->setMaximumWidth(kSubcontractorsWidth - 2 * fason::OpenStepDelegate::sideMargin);

    m_openResults = new QStackedWidget(view);
    m_list = new CardListView(m_openResults);
    m_list->setObjectName(QStringLiteral("openStepList"));
    m_list->setAccessibleName(QStringLiteral("Açık sevkler"));
    m_list->setUniformItemSizes(false); // partner rows are taller than step rows
    m_list->setModel(m_openModel);
    m_list->setItemDelegate(m_delegate);
    m_list->verticalScrollBar()->setSingleStep(40);
    m_list->setRoomBelow(16);
    // m_openResults holds the list at index 0 and the empty label at 1; openState and
    // updateOpenBody depend on this order.
    m_openResults->addWidget(centredRow(m_list, kSubcontractorsWidth, m_openResults, QMargins(0, 0, 0, 0)));
    m_openEmpty = pageLabel(QString(), QStringLiteral("empty"), m_openResults);
    m_openEmpty->setObjectName(QStringLiteral("openEmpty"));
    m_openEmpty->setAlignment(Qt::AlignCenter);
    m_openResults->addWidget(m_openEmpty);
    layout->addWidget(m_openResults, 1);

    connect(m_list, &CardListView::openRequested, this, &SubcontractorsPage::openRow);
    // A double click opens the row's work order, the same as the list's open request.
    connect(m_list, &QListView::doubleClicked, this, [this](const QModelIndex &index) { openRow(index.row()); });
    connect(m_list, &CardListView::refreshRequested, this, [] { workOrderActionProvider().refresh(); });
    // The previous row is passed so that skipHeaderRow can tell the direction of travel; -1 when
    // there was none counts as moving down.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
        if (current.isValid())
            skipHeaderRow(current.row(), previous.isValid() ? previous.row() : -1);
    });
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        // updateOpenBody must follow setQuery so that a query hiding every step shows the empty
        // label instead of a blank list.
        m_openModel->setQuery(text);
        updateOpenBody();
    });
    // Enter or Down in the search field moves on to the first step.
    auto toList = [this] {
        if (m_openModel->shownSteps() == 0)
            return;
        m_list->setFocus(Qt::TabFocusReason);
        // Row 1 is made current when nothing is current or a header is. If row 1 is also a header,
        // the currentChanged handler moves on through skipHeaderRow.
        if (!m_list->currentIndex().isValid() || m_openModel->isHeader(m_list->currentIndex().row()))
            m_list->setCurrentIndex(m_openModel->index(1, 0));
    };
    connect(m_search, &QLineEdit::returnPressed, this, toList);
    // As a WidgetShortcut on the search field, Down fires only while the search has focus, so Down
    // inside the list keeps its usual movement.
    auto *down = new QShortcut(QKeySequence(Qt::Key_Down), m_search, nullptr, nullptr, Qt::WidgetShortcut);
    connect(down, &QShortcut::activated, this, toList);
    return view;
}

QWidget *SubcontractorsPage::buildWasteView()
{
    auto *view = new QWidget(m_views);
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 12, 0, 12);
    layout->setSpacing(10);

    auto *controls = new QWidget(view);
    auto *controlsLayout = new QHBoxLayout(controls);
    controlsLayout->setContentsMargins(0, 0, 0, 0);
    controlsLayout->setSpacing(10);
    const QDate today = QDate::currentDate();
    m_from = dateEdit(QStringLiteral("Başlangıç tarihi"), controls);
    m_from->setObjectName(QStringLiteral("fromDate"));
    m_to = dateEdit(QStringLiteral("Bitiş tarihi"), controls);
    m_to->setObjectName(QStringLiteral("toDate"));
    // The default range is the last 30 days, today included: when today is day 30 of a month, the
    // range starts on day 1.
    m_from->setDate(today.addDays(-29));
    m_to->setDate(today);
    m_from->setMaximumDate(today);
    m_to->setMinimumDate(m_from->date());
    const QString labelStyle = QStringLiteral("filter-label");
    auto *fromLabel = pageLabel(QStringLiteral("Başlangıç"), labelStyle, controls);
    fromLabel->setWordWrap(false);
    fromLabel->setBuddy(m_from);
    auto *toLabel = pageLabel(QStringLiteral("Bitiş"), labelStyle, controls);
    toLabel->setWordWrap(false);
    toLabel->setBuddy(m_to);
    controlsLayout->addWidget(fromLabel);
    controlsLayout->addWidget(m_from);
    controlsLayout->addSpacing(6);
    controlsLayout->addWidget(toLabel);
    controlsLayout->addWidget(m_to);
    controlsLayout->addSpacing(12);
    m_wasteSummary = pageLabel(QString(), QStringLiteral("summary"), controls);
    m_wasteSummary->setObjectName(QStringLiteral("wasteSummary"));
    controlsLayout->addWidget(m_wasteSummary, 1);
    layout->addWidget(centredRow(controls, kSubcontractorsWidth, view));
    // Each end keeps the other from crossing it.
    connect(m_from, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        m_to->setMinimumDate(date);
        // Only the waste figures depend on the range, so a date change recomputes them alone and
        // leaves the open steps untouched.
        onRangeChanged();
    });
    connect(m_to, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        m_from->setMaximumDate(date);
        onRangeChanged();
    });

    m_wasteResults = new QStackedWidget(view);
    auto *results = new QWidget(m_wasteResults);
    auto *resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->setSpacing(10);

    auto *chartCard = whiteCard(results);
    auto *chartLayout = new QVBoxLayout(chartCard);
    chartLayout->setContentsMargins(16, 12, 16, 12);
    chartLayout->setSpacing(6);
    chartLayout->addWidget(pageLabel(QStringLiteral("Fasoncu bazında fire oranı"), QStringLiteral("tile-title"), chartCard));
    m_chart = new BarChart(chartCard);
    m_chart->setObjectName(QStringLiteral("wasteChart"));
    m_chart->setAccessibleName(QStringLiteral("Fasoncu bazında fire oranı"));
    m_chart->setEmptyText(QStringLiteral("Gönderilen miktarı olan teslim yok."));
    chartLayout->addWidget(m_chart);
    resultsLayout->addWidget(centredRow(chartCard, kSubcontractorsWidth, results));

    m_table = new QTableView(results);
    m_table->setObjectName(QStringLiteral("wasteTable"));
    m_table->setAccessibleName(QStringLiteral("Fire tablosu"));
    m_table->setModel(m_wasteModel);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(34);
    m_table->setShowGrid(false);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // The partner and process columns share the spare width. The loop below gives every later
    // column a fixed start width: 70 px for unit and steps, 112 px for the numeric columns.
    header->setSectionResizeMode(fason::WasteTableModel::PartnerColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(fason::WasteTableModel::ProcessColumn, QHeaderView::Stretch);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(60);
    for (int c = fason::WasteTableModel::UnitColumn; c < fason::WasteTableModel::ColumnCount; ++c)
        header->resizeSection(c, c == fason::WasteTableModel::UnitColumn || c == fason::WasteTableModel::StepsColumn ? 70 : 112);
    resultsLayout->addWidget(centredRow(m_table, kSubcontractorsWidth, results), 1);
    // Results are at index 0 and the empty label at 1, which wasteState and showWasteFigures rely
    // on.
    m_wasteResults->addWidget(results);

    auto *empty = pageLabel(QStringLiteral("Seçilen tarih aralığında teslim alınan sevk yok."), QStringLiteral("empty"), m_wasteResults);
    empty->setObjectName(QStringLiteral("wasteEmpty"));
    empty->setAlignment(Qt::AlignCenter);
    m_wasteResults->addWidget(empty);
    layout->addWidget(m_wasteResults, 1);
    return view;
}

QString SubcontractorsPage::bodyState() const
{
    switch (m_body->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("error");
    default:
        return QStringLiteral("data");
    }
}

QString SubcontractorsPage::openState() const
{
    return m_openResults->currentIndex() == 0 ? QStringLiteral("list") : QStringLiteral("empty");
}

QString SubcontractorsPage::wasteState() const
{
    return m_wasteResults->currentIndex() == 0 ? QStringLiteral("table") : QStringLiteral("empty");
}

// Empty unless the error view is what the body shows, so a message from an earlier failure is not
// reported after a later load succeeds.
QString SubcontractorsPage::errorText() const
{
    return m_body->currentIndex() == 1 ? m_errorView->message() : QString();
}

QString SubcontractorsPage::openSummary() const
{
    return m_openSummary->text();
}

QString SubcontractorsPage::wasteSummary() const
{
    return m_wasteSummary->text();
}

void SubcontractorsPage::onListChanged()
{
    const AsyncValue<WorkOrderList> &state = workOrderListProvider().value();
    // An error replaces whatever was shown, earlier figures included.
    if (state.hasError()) {
        m_errorView->setMessage(cleanedErrorText(state.error()));
        m_body->setCurrentIndex(1);
        return;
    }
    if (!state.hasValue()) {
        // Reloading: the figures of the previous list stay until the new ones are ready.
        if (!m_hasFigures)
            m_body->setCurrentIndex(0);
        return;
    }
    // A repeated change signal that carries the same shared list data, while the figures are
    // already shown, does not start another computation.
    if (m_hasOrders && m_orders.isSharedWith(state.value()) && m_body->currentIndex() == 2)
        return;
    m_orders = state.value();
    m_hasOrders = true;
    // Only before the first figures does the spinner show; after that, the old figures stay
    // visible until the new ones replace them.
    if (!m_hasFigures)
        m_body->setCurrentIndex(0);
    computeAll(m_orders);
}

// Before the first list arrives a range change does nothing; computeAll reads the dates itself
// when the list comes.
void SubcontractorsPage::onRangeChanged()
{
    if (m_hasOrders)
        computeWaste(m_orders);
}

QCoro::Task<> SubcontractorsPage::computeAll(WorkOrderList orders)
{
    // The page may be destroyed during the await; after resuming, no member may be touched unless
    // self is still set.
    QPointer<SubcontractorsPage> self(this);
    const quint64 openGeneration = ++m_openGeneration;
    // Both counters are raised because this run also computes waste for the current range, so any
    // older computeWaste result becomes stale.
    const quint64 wasteGeneration = ++m_wasteGeneration;
    ++m_openRunning;
    // The dates are read before suspending. Example: a list change makes generations open 1 and
    // waste 1, then a range change makes waste 2. When this run resumes it shows its open figures
    // (1 == 1) and drops its waste (1 != 2), leaving the waste to the computeWaste run.
    fason::AllFigures figures = co_await fason::computeAllFigures(std::move(orders), QDateTime::currentDateTime(),
                                                                  AppConfig::current().overdueDays(), m_from->date(), m_to->date());
    if (!self)
        co_return;
    --m_openRunning;
    if (openGeneration == m_openGeneration) // else a newer list is being computed
        showOpenFigures(std::move(figures.open));
    if (wasteGeneration == m_wasteGeneration) // else a newer list or range is being computed
        showWasteFigures(figures.waste);
}

QCoro::Task<> SubcontractorsPage::computeWaste(WorkOrderList orders)
{
    QPointer<SubcontractorsPage> self(this);
    const quint64 generation = ++m_wasteGeneration;
    ++m_wasteRunning;
    const fason::WasteFigures figures = co_await fason::computeWasteFigures(std::move(orders), m_from->date(), m_to->date());
    if (!self)
        co_return;
    --m_wasteRunning;
    if (generation != m_wasteGeneration)
        co_return;
    showWasteFigures(figures);
}

// The current step is remembered by its stepId before the model is replaced and then looked for
// row by row. If the step is gone or has no id, the current row is whatever setFigures leaves.
void SubcontractorsPage::showOpenFigures(fason::OpenFigures figures)
{
    // Keep the step the user is on when the list reloads.
    std::optional<qint64> currentStep;
    if (const fason::OpenStep *step = m_openModel->stepAt(m_list->currentIndex().row()))
        currentStep = step->stepId;
    m_openModel->setFigures(std::move(figures));
    if (currentStep) {
        for (int row = 0; row < m_openModel->rowCount(); ++row) {
            const fason::OpenStep *step = m_openModel->stepAt(row);
            if (step && step->stepId == currentStep) {
                m_list->setCurrentIndex(m_openModel->index(row, 0));
                break;
            }
        }
    }
    const fason::OpenFigures &shown = m_openModel->figures();
    // With 3 partners, 7 steps, 2 overdue and 14 configured days this reads "3 fasoncuda 7 açık
    // sevk · 2 gecikmiş (14 günden uzun)".
    QString summary = QStringLiteral("%1 fasoncuda %2 açık sevk").arg(shown.partners.size()).arg(shown.stepCount);
    if (shown.overdueCount > 0)
        summary += QStringLiteral(" · %1 gecikmiş (%2 günden uzun)").arg(shown.overdueCount).arg(AppConfig::current().overdueDays());
    m_openSummary->setText(summary);
    // From here on, reloads keep these figures on screen instead of the spinner (see
    // onListChanged). One computeAll can emit figuresShown twice, once per show method.
    m_hasFigures = true;
    m_body->setCurrentIndex(2);
    updateOpenBody();
    Q_EMIT figuresShown();
}

void SubcontractorsPage::showWasteFigures(const fason::WasteFigures &figures)
{
    m_wasteModel->setRows(figures.rows);
    QList<BarChart::Bar> bars;
    // Partners come highest rate first. Example: 10 partners, 2 of them without a rate, give the
    // first 8 that have one.
    for (const fason::PartnerWaste &partner : figures.partners) {
        if (!partner.rate || bars.size() >= kChartBars)
            continue;
        bars << BarChart::Bar{partner.partner.text(), *partner.rate, fason::rateText(partner.rate)};
    }
    m_chart->setBars(bars);
    // The summary stays empty when no received step fell in the range.
    m_wasteSummary->setText(figures.steps == 0
                                ? QString()
                                : QStringLiteral("%1 fasoncu · %2 teslim · genel fire oranı %3")
                                      .arg(figures.partners.size())
                                      .arg(figures.steps)
                                      .arg(fason::rateText(figures.rate)));
    m_wasteResults->setCurrentIndex(figures.rows.isEmpty() ? 1 : 0);
    Q_EMIT figuresShown();
}

void SubcontractorsPage::updateOpenBody()
{
    if (m_openModel->rowCount() > 0) {
        m_openResults->setCurrentIndex(0);
        return;
    }
    // The two texts tell apart "no open steps at all" and "the query hides them all".
    m_openEmpty->setText(m_openModel->figures().partners.isEmpty()
                             ? QStringLiteral("Şu an fasoncularda bekleyen malzeme yok.")
                             : QStringLiteral("Aramaya uygun açık sevk bulunamadı."));
    m_openResults->setCurrentIndex(1);
}

// Example: moving up from row 5 onto header row 4 targets row 3; if row 3 is a header or out of
// range, row+1 is tried instead. A header on the last row finds no target and stays current. The
// new current row triggers this method again, which returns at once because that row is not a
// header.
void SubcontractorsPage::skipHeaderRow(int row, int previous)
{
    if (!m_openModel->isHeader(row))
        return;
    // Header rows only introduce a card: move on to a step in the direction of travel.
    const bool up = previous > row;
    int target = up ? row - 1 : row + 1;
    if (target < 0 || target >= m_openModel->rowCount() || m_openModel->isHeader(target))
        target = row + 1;
    if (target >= 0 && target < m_openModel->rowCount() && !m_openModel->isHeader(target))
        m_list->setCurrentIndex(m_openModel->index(target, 0));
}

void SubcontractorsPage::openRow(int row)
{
    // Headers and steps without an order id open nothing. Push keeps this page beneath the order
    // detail.
    const fason::OpenStep *step = m_openModel->stepAt(row);
    if (!step || !step->orderId)
        return;
    Navigator::push(malzeme::routes::detail(*step->orderId));
}

} // namespace lidora
