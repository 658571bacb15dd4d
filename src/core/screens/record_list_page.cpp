/*
 * Builds the shared list screen and switches its body and summary between loading, error, cards
 * and the empty state. The constructor lays out the top bar, the controls (search row and summary
 * stack), a LoadStateStack body with an empty-state page, a home row and a floating add button.
 * Loading always goes through the m_load callable, reached from startLoad() and pushAndReload().
 * The show*State/showList methods then update the summary and the body together. The card view is
 * attached by connectList(), which routes open, edit and delete by row through m_rowAt.
 * updateSummary() shows the cards when the model has rows and the empty page otherwise.
 */
#include "core/screens/record_list_page.h"

#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "core/screens/load_state_stack.h"
#include "core/screens/screen_action.h"
#include "core/theme/app_colors.h"
#include "core/theme/style_role.h"
#include "core/widgets/busy_button.h"
#include "core/widgets/card_list_view.h"
#include "core/widgets/centered_column.h"
#include "core/widgets/labelled_fields.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/search_field.h"
#include "core/widgets/toggle_switch.h"
#include "core/widgets/top_bar.h"

#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>

namespace lidora {

namespace {

constexpr int kRecordListWidth = 1000; // the same width as the cards

// Upper-cases only the first character: "cari" gives "Cari", hence "newCariAction". An empty
// prefix stays empty.
QString capitalised(const QString &text)
{
    return text.left(1).toUpper() + text.mid(1);
}

} // namespace

RecordListPage::RecordListPage(RecordListSetup setup, QWidget *parent)
    : Page(parent)
    , m_setup(std::move(setup))
{
    const QString prefix = m_setup.namePrefix;
    auto *topBar = new CentredTopBar(m_setup.title, QStringLiteral("Ana Menü"), this);
    // The leading button of this top bar goes home rather than back.
    connect(topBar, &CentredTopBar::leadingClicked, this, [] { Navigator::go(home::routes::home()); });
    QToolButton *addAction = topBar->addAction(QStringLiteral("add"), m_setup.addLabel);
    addAction->setObjectName(QStringLiteral("new") + capitalised(prefix) + QStringLiteral("Action"));
    // Goes through pushAndReload(), so the list is read again after the create screen returns.
    connect(addAction, &QToolButton::clicked, this, [this] { pushAndReload(m_setup.createRoute()); });
    contentLayout()->addWidget(topBar);

    contentLayout()->addWidget(centredRow(buildControls(), kRecordListWidth, this));

    // The list area: spinner, error with "Tekrar Dene", cards or the empty state.
    m_body = new LoadStateStack(this);
    m_body->setObjectName(prefix + QStringLiteral("ListBody"));
    m_body->loadingView()->setObjectName(prefix + QStringLiteral("ListLoading"));
    m_body->messageLabel()->setObjectName(prefix + QStringLiteral("ListError"));
    // "Tekrar Dene" reuses the same entry point as F5 and pull-to-refresh.
    connect(m_body, &LoadStateStack::retryRequested, this, &RecordListPage::startLoad);
    // The empty state is a second content page. updateSummary() picks between it and the cards.
    m_body->addContentPage(buildEmptyState());
    contentLayout()->addWidget(m_body, 1);

    BusyButton *home = makeHomeButton(this);
    auto *homeRow = centredRow(home, kRecordListWidth, this);
    homeRow->layout()->setContentsMargins(16, 8, 16, 14);
    contentLayout()->addWidget(homeRow);

    // This button is in no layout. placeFloatingButton() sizes and positions it by hand on every
    // resize.
    m_fab = new BusyButton(m_setup.addLabel, QStringLiteral("add"), BusyButton::Variant::Filled, this);
    m_fab->setObjectName(QStringLiteral("new") + capitalised(prefix) + QStringLiteral("Fab"));
    m_fab->setStyleSheet(QStringLiteral("QPushButton { border-radius: 18px; padding: 0px 22px; }"));
    auto *shadow = new QGraphicsDropShadowEffect(m_fab);
    shadow->setBlurRadius(22);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(0x23, 0x3B, 0x59, 90));
    m_fab->setGraphicsEffect(shadow);
    connect(m_fab, &QPushButton::clicked, this, [this] { pushAndReload(m_setup.createRoute()); });

    // Keyboard: F5 reloads, Ctrl+N opens a new record, Ctrl+F goes to the search field.
    auto *reload = new QShortcut(QKeySequence(Qt::Key_F5), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(reload, &QShortcut::activated, this, &RecordListPage::startLoad);
    auto *create = new QShortcut(QKeySequence::New, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(create, &QShortcut::activated, this, [this] { pushAndReload(m_setup.createRoute()); });
    auto *find = new QShortcut(QKeySequence::Find, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(find, &QShortcut::activated, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });
    // Focusing the page puts the focus on the search field.
    setFocusProxy(m_search);
}

QWidget *RecordListPage::buildControls()
{
    const QString prefix = m_setup.namePrefix;
    auto *controls = new QWidget(this);
    auto *layout = new QVBoxLayout(controls);
    layout->setContentsMargins(0, 4, 0, 6);
    layout->setSpacing(m_setup.controlsSpacing);

    // The search field, with the screen's own controls beside it on wide windows and under it on narrow ones.
    m_filterRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_filterRow->setSpacing(12);
    auto *searchBox = new QWidget(controls);
    auto *searchLayout = new QVBoxLayout(searchBox);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(m_setup.searchLabelSpacing);
    auto *searchLabel = new QLabel(m_setup.searchLabel, searchBox);
    searchLabel->setProperty("role", QStringLiteral("fieldLabel"));
    m_search = makeSearchField(m_setup.searchHint, searchBox);
    m_search->setObjectName(prefix + QStringLiteral("Search"));
    decorateField(m_search, m_setup.searchLabel, m_setup.searchHint);
    searchLabel->setBuddy(m_search);
    searchLayout->addWidget(searchLabel);
    searchLayout->addWidget(m_search);
    // A stretch of 3 against the stretch each widget gets in addBesideSearch().
    m_filterRow->addWidget(searchBox, 3);
    layout->addLayout(m_filterRow);

    // Summary: progress while loading, the error, or the filters with the count.
    m_summary = new QStackedWidget(controls);
    m_summary->setObjectName(prefix + QStringLiteral("ListSummary"));
    auto *progressBox = new QWidget(m_summary);
    auto *progressLayout = new QVBoxLayout(progressBox);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(progressBox);
    m_progress->setObjectName(prefix + QStringLiteral("ListProgress"));
    // A 0..0 range makes QProgressBar show a busy indicator instead of a percentage.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    m_progress->setAccessibleName(QStringLiteral("Yükleniyor"));
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 2px; }"
                                             "QProgressBar::chunk { background: %2; border-radius: 2px; }")
                                  .arg(AppColors::divider.name(), AppColors::orange.name()));
    // The extra stretch above the bar centres it vertically; without it the bar sits at the top.
    if (m_setup.progressCentred)
        progressLayout->addStretch();
    progressLayout->addWidget(m_progress);
    progressLayout->addStretch();
    m_summary->addWidget(progressBox);
    m_summaryError = new QLabel(m_summary);
    m_summaryError->setObjectName(prefix + QStringLiteral("SummaryError"));
    m_summaryError->setWordWrap(true);
    m_summaryError->setTextFormat(Qt::PlainText);
    if (m_setup.summaryErrorAtTop)
        m_summaryError->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setStyleRole(m_summaryError, QStringLiteral("summary-error"));
    m_summary->addWidget(m_summaryError);
    m_activeOnly = new SwitchTile(m_setup.activeOnlyLabel, QString(), m_summary);
    m_activeOnly->setObjectName(QStringLiteral("activeOnlySwitch"));
    m_summary->addWidget(m_activeOnly);
    // The page showList() returns to. addSummaryFilter() replaces it with the filter row.
    m_summaryContent = m_activeOnly;
    // A fixed height keeps the cards from moving when the summary switches pages.
    m_summary->setFixedHeight(m_setup.summaryHeight);
    layout->addWidget(m_summary);

    connect(m_search, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    // Enter in the search field moves on to the cards.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        // Moves on only when the model exists, has rows and the cards are the page on show.
        if (m_model && m_model->rowCount() > 0 && m_body->currentWidget() == m_list) {
            m_list->setFocus(Qt::TabFocusReason);
            // Selects the first card when none is current, so arrow keys and Enter act at once.
            if (!m_list->currentIndex().isValid())
                m_list->setCurrentIndex(m_model->index(0, 0));
        }
    });
    connect(m_activeOnly->toggle(), &QAbstractButton::toggled, this, [this] { applyFilter(); });
    return controls;
}

QWidget *RecordListPage::buildEmptyState()
{
    m_emptyArea = new QScrollArea(m_body);
    m_emptyArea->setObjectName(m_setup.namePrefix + QStringLiteral("EmptyState"));
    m_emptyArea->setWidgetResizable(true);
    m_emptyArea->setFrameShape(QFrame::NoFrame);
    m_emptyCanvas = new QWidget(m_emptyArea);
    new QVBoxLayout(m_emptyCanvas);
    m_emptyArea->setWidget(m_emptyCanvas);
    // Pull-to-refresh triggers only while the empty page is scrolled to its top.
    auto *pull = new PullToRefresh(m_emptyArea->viewport(), [this] {
        return m_emptyArea->verticalScrollBar()->value() == m_emptyArea->verticalScrollBar()->minimum();
    });
    pull->setParent(m_emptyArea);
    connect(pull, &PullToRefresh::refreshRequested, this, &RecordListPage::startLoad);
    return m_emptyArea;
}

QVBoxLayout *RecordListPage::emptyLayout() const
{
    // The cast holds because the canvas's layout is the QVBoxLayout created in buildEmptyState().
    return static_cast<QVBoxLayout *>(m_emptyCanvas->layout());
}

void RecordListPage::addBesideSearch(QWidget *widget, int stretch)
{
    m_filterRow->addWidget(widget, stretch);
}

void RecordListPage::addSummaryFilter(QWidget *widget)
{
    auto *filters = new QWidget(m_summary);
    auto *layout = new QHBoxLayout(filters);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Moves the switch out of the summary stack into a row with `widget`. That row becomes the
    // page showList() shows.
    m_summary->removeWidget(m_activeOnly);
    m_activeOnly->setParent(filters);
    layout->addWidget(widget, 1, Qt::AlignBottom);
    layout->addWidget(m_activeOnly, 1, Qt::AlignBottom);
    // The stack keeps non-current pages hidden. The switch keeps that hidden state after leaving
    // the stack unless it is shown again.
    m_activeOnly->show(); // taken out of the stack, where it was hidden
    m_summary->addWidget(filters);
    m_summaryContent = filters;
}

void RecordListPage::connectList()
{
    // m_list must be set before this call; the body takes it over as its content.
    m_body->setContent(m_list);
    // The row is mapped to its record through m_rowAt, and pushAndReload() reads the list again
    // when the screen returns.
    connect(m_list, &CardListView::openRequested, this, [this](int row) { pushAndReload(m_setup.detailRoute(m_rowAt(row).id)); });
    connect(m_list, &CardListView::editRequested, this, [this](int row) { pushAndReload(m_setup.editRoute(m_rowAt(row).id)); });
    connect(m_list, &CardListView::deleteRequested, this, [this](int row) { confirmDelete(row); });
    connect(m_list, &CardListView::refreshRequested, this, &RecordListPage::startLoad);
}

bool RecordListPage::activeOnly() const
{
    return m_activeOnly->isChecked();
}

void RecordListPage::startLoad()
{
    // Does nothing until m_load is set.
    if (m_load)
        m_load();
}

void RecordListPage::showLoadingState()
{
    m_summary->setCurrentIndex(0);
    m_body->showLoading();
}

void RecordListPage::showErrorState(const QString &text)
{
    // The summary uses a fixed prefix. The body shows the setup's error text with the same detail
    // on a second line.
    m_summaryError->setText(QStringLiteral("Liste yüklenirken hata oluştu: ") + text);
    m_summary->setCurrentWidget(m_summaryError);
    m_body->showError(m_setup.loadErrorText + QLatin1Char('\n') + text);
}

void RecordListPage::showList()
{
    m_summary->setCurrentWidget(m_summaryContent);
    // Keeps the count and the body page in step with the filtered model.
    updateSummary();
}

void RecordListPage::filterChanged()
{
    // While a long list is being prepared the spinner stays; the count follows once it shows.
    if (m_dataShown && m_dataShown())
        updateSummary();
}

void RecordListPage::updateSummary()
{
    // countText's %1 receives the number of rows that passed the filter.
    const int shown = m_model->rowCount();
    m_activeOnly->setSubtitle(m_setup.countText.arg(shown));
    if (shown > 0) {
        m_body->showContent(m_list);
        return;
    }
    // The empty page is refreshed before it is shown, so it matches the current search and
    // filters.
    updateEmptyState();
    m_body->showContent(m_emptyArea);
}

void RecordListPage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    m_filterRow->setDirection(width() < 640 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // Multiplies before dividing, so integer division does not truncate the percentage. A height
    // of 800 with 50 percent gives 400.
    m_emptyCanvas->setMinimumHeight(height() * m_setup.emptyHeightPercent / 100);
    placeFloatingButton();
}

void RecordListPage::placeFloatingButton()
{
    m_fab->adjustSize();
    // At least 150 wide and always 52 high, however short the label.
    const QSize size(std::max(m_fab->sizeHint().width(), 150), 52);
    m_fab->resize(size);
    // Above the bottom button, at the right edge of the list area.
    const QRect area = m_body->geometry();
    // With a body ending at x 999 and y 699 and a 150-by-52 button, it lands at (825, 631).
    m_fab->move(area.right() - size.width() - 24, area.bottom() - size.height() - 16);
    // Raised above the body so the cards never cover it.
    m_fab->raise();
}

QCoro::Task<> RecordListPage::pushAndReload(QString location)
{
    QPointer<QWidget> self(this);
    // The page may be destroyed while the pushed screen is open, so it is checked before m_load is
    // touched.
    co_await Navigator::push(location);
    if (!pageStillShown(self))
        co_return;
    co_await m_load();
}

QCoro::Task<> RecordListPage::confirmDelete(int row)
{
    // The record is copied before the await, so the name and id stay valid when the list changes
    // meanwhile.
    const Row record = m_rowAt(row);
    // Named values: GCC 12 destroys a temporary made inside a co_await expression twice.
    const QString question = record.name + QStringLiteral(" kaydını silmek istediğinize emin misiniz?");
    const bool confirmed = co_await confirmDeletion(this, m_setup.deleteTitle, question);
    if (!confirmed)
        co_return;
    // Captures a copy of the remover and the id, so the call does not depend on the row still
    // pointing at the same record.
    std::function<QCoro::Task<>()> remove = [removeRecord = m_remove, id = record.id] { return removeRecord(id); };
    // An empty busy setter: no buttons are disabled during a delete from the list.
    std::function<void(bool)> noBusyState;
    ActionReport report;
    report.success = record.name + QStringLiteral(" silindi.");
    report.failurePrefix = QStringLiteral("Silme sırasında hata oluştu: ");
    report.fullErrorText = true;
    co_await runScreenAction(this, noBusyState, remove, report);
}

} // namespace lidora
