/*
 * Shows the home screen in one of three layouts chosen by width: compact below 600, medium below
 * 1024, expanded from 1024 up. It rebuilds its content only when the layout key changes. Every
 * build calls buildSummary, which replaces m_header and m_stats, and creates a new m_grid. rebuild
 * then connects the header and refills the user name and the counters from the shared providers,
 * whose change signals keep them current afterwards. Quick actions, the grid and the rail all
 * navigate through AppRouter, and logout asks first, signs out, then goes to "/login".
 */
#include "app/router/home_page.h"

#include "app/router/app_router.h"
#include "core/router/router.h"
#include "core/theme/app_colors.h"
#include "core/utils/json.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/message_bar.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "features/malzeme/presentation/widgets/scan_to_receive.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace lidora {

namespace {

// widgetResizable makes the inner widget follow the viewport's width, and with the horizontal bar
// off the column scrolls only up and down; the viewport fills no background of its own.
QScrollArea *makeScrollArea(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// A column that scrolls only up and down is never narrower than its content: where the share of
// the width it would get is too small, it keeps its content's width and the next column gives way.
void keepContentWidth(QScrollArea *scroll)
{
    // Must run after setWidget, since it reads scroll->widget(); the scroll bar's width is added
    // so the bar does not cover the content.
    scroll->setMinimumWidth(scroll->widget()->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width());
}

} // namespace

// The text becomes the start of rebuild's layout key; a value outside the enum gives an empty
// string.
QString appBreakpointText(AppBreakpoint breakpoint)
{
    switch (breakpoint) {
    case AppBreakpoint::compact:
        return QStringLiteral("AppBreakpoint.compact");
    case AppBreakpoint::medium:
        return QStringLiteral("AppBreakpoint.medium");
    case AppBreakpoint::expanded:
        return QStringLiteral("AppBreakpoint.expanded");
    }
    return {};
}

// Boundaries are inclusive at the top: 1024 is expanded, 1023 is medium, and 599 is compact.
AppBreakpoint HomePage::breakpointFor(int width)
{
    if (width >= 1024)
        return AppBreakpoint::expanded;
    if (width >= 600)
        return AppBreakpoint::medium;
    return AppBreakpoint::compact;
}

// The set changes at width 380, and only the wider set has a ratio above 1.5, so crossing 380
// changes rebuild's "|wide"/"|narrow" key part and forces a new compact layout.
HomePage::CompactMetrics HomePage::compactMetricsFor(int width)
{
    if (width >= 380)
        return {14, 10, 1.52};
    return {12, 8, 1.42};
}

// Below 760 the whole compact screen scrolls as one; from 760 up only the grid scrolls.
bool HomePage::compactGridScrollsAlone(int height)
{
    return height >= 760;
}

// Loading shows "…" and an error or missing value shows "-". Otherwise, pending counts active
// orders whose last step exists and is not received, and cancelled orders count nowhere. For
// example, an active order with a sent last step, an active order with no steps and a completed
// order give "2", "1", "1".
home::CounterTexts HomePage::countersFor(const AsyncValue<WorkOrderList> &list)
{
    if (list.isLoading())
        return {QStringLiteral("…"), QStringLiteral("…"), QStringLiteral("…")};
    if (list.hasError() || !list.hasValue())
        return {QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")};
    int active = 0;
    int pending = 0;
    int completed = 0;
    const QLatin1String activeStatus("active");
    const QLatin1String completedStatus("completed");
    const QLatin1String receivedStatus("received");
    for (const WorkOrderModel &order : list.value()) {
        if (order.status == activeStatus) {
            ++active;
            const WorkOrderStepModel *last = order.lastStep();
            if (last && last->status != receivedStatus)
                ++pending;
        } else if (order.status == completedStatus) {
            ++completed;
        }
    }
    return {QString::number(active), QString::number(pending), QString::number(completed)};
}

QString HomePage::greetingNameFor(const std::optional<UserModel> &user)
{
    if (!user)
        return QStringLiteral("Kullanıcı");
    const QString name = user->name.trimmed();
    return name.isEmpty() ? QStringLiteral("Kullanıcı") : name;
}

HomePage::HomePage(QWidget *parent)
    : Page(parent)
{
    setObjectName(QStringLiteral("page"));
    setPageBackground(AppColors::pageBackground);
    // Reading the counters observes the shared list: showing the home screen starts loading it.
    connect(&workOrderListProvider(), &StateNode::changed, this, &HomePage::refreshCounters);
    connect(&currentUserProvider(), &StateNode::changed, this, &HomePage::refreshUser);
    // The first build is forced and happens at whatever size the page has now; resizeEvent
    // rebuilds when the size gives another key.
    rebuild(true);
}

// Empty texts when no stats row has been built.
home::CounterTexts HomePage::counterTexts() const
{
    return m_stats ? m_stats->values() : home::CounterTexts{};
}

void HomePage::resizeEvent(QResizeEvent *event)
{
    Page::resizeEvent(event);
    rebuild();
}

// The key is the breakpoint text plus, for compact only, the ratio and height parts. For example,
// 400 by 700 gives "AppBreakpoint.compact|wide|short"; resizes that keep the same key return early
// and keep the current widgets.
void HomePage::rebuild(bool force)
{
    const int w = width();
    const int h = height();
    const AppBreakpoint breakpoint = breakpointFor(w);
    QString key = appBreakpointText(breakpoint);
    if (breakpoint == AppBreakpoint::compact) {
        key += compactMetricsFor(w).aspectRatio > 1.5 ? QStringLiteral("|wide") : QStringLiteral("|narrow");
        key += compactGridScrollsAlone(h) ? QStringLiteral("|tall") : QStringLiteral("|short");
    }
    if (!force && key == m_layoutKey)
        return;
    m_layoutKey = key;
    m_breakpoint = breakpoint;

    // The old content is hidden at once so it is not shown beside the new one until deleteLater
    // removes it from the event loop.
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    QWidget *content = nullptr;
    switch (breakpoint) {
    case AppBreakpoint::compact:
        content = buildCompact(w, h);
        break;
    case AppBreakpoint::medium:
        content = buildMedium();
        break;
    case AppBreakpoint::expanded:
        content = buildExpanded();
        break;
    }
    // Each layout fits the size it was chosen for; its minimum must not hold the window at that
    // size, or a narrower window could never switch to the narrower layout.
    content->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_content = content;
    contentLayout()->addWidget(content, 1);
    // Connects the header that this build created; the old header's connection goes with the old
    // content.
    attachHeader();
    // Filled right after the build so the fresh header and stats row show the current values
    // without waiting for a provider change.
    refreshUser();
    refreshCounters();
}

// Sets m_header and m_stats as a side effect; every layout calls this once, so both always point
// into the current content.
QWidget *HomePage::buildSummary(bool compact, int margin, int gap, QWidget *parent)
{
    auto *summary = new QWidget(parent);
    summary->setObjectName(QStringLiteral("homeSummary"));
    auto *layout = new QVBoxLayout(summary);
    layout->setContentsMargins(margin, margin, margin, 0);
    layout->setSpacing(gap);
    m_header = new home::TopHeader(compact, summary);
    layout->addWidget(m_header);
    m_stats = new home::StatsRow(compact, summary);
    layout->addWidget(m_stats);
    auto *quick = new home::QuickActionsRow(compact, summary);
    connect(quick, &home::QuickActionsRow::navigate, this, &HomePage::openRoute);
    connect(quick, &home::QuickActionsRow::receiveRequested, this, [this] { ScanToReceive::scan(this); });
    layout->addWidget(quick);
    return summary;
}

QWidget *HomePage::buildGridScroller(home::ModuleGrid *grid, QWidget *parent)
{
    QScrollArea *scroll = makeScrollArea(parent);
    scroll->setObjectName(QStringLiteral("moduleGridScroll"));
    scroll->setWidget(grid);
    connect(grid, &home::ModuleGrid::navigate, this, &HomePage::openRoute);
    return scroll;
}

// m_grid is made without a parent; it is parented by setParent in the short branch or by the
// scroll area in buildGridScroller in the tall branch.
QWidget *HomePage::buildCompact(int width, int height)
{
    const CompactMetrics metrics = compactMetricsFor(width);
    m_rail = nullptr;
    m_grid = new home::ModuleGrid(2, 10, metrics.aspectRatio);
    m_wholeScreenScrolls = !compactGridScrollsAlone(height);

    auto *root = new QWidget(this);
    root->setObjectName(QStringLiteral("compactHome"));
    auto *rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->setSpacing(0);

    if (m_wholeScreenScrolls) {
        // Short window: the whole screen scrolls as one list, the grid laid out at its full height.
        QScrollArea *scroll = makeScrollArea(root);
        scroll->setObjectName(QStringLiteral("homeScroll"));
        auto *column = new QWidget;
        auto *layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, metrics.margin);
        layout->setSpacing(metrics.gap);
        layout->addWidget(buildSummary(true, metrics.margin, metrics.gap, column));
        auto *lower = new QWidget(column);
        auto *lowerLayout = new QVBoxLayout(lower);
        lowerLayout->setContentsMargins(metrics.margin, 0, metrics.margin, 0);
        lowerLayout->setSpacing(metrics.gap);
        lowerLayout->addWidget(new home::SectionHeader(lower));
        // The grid does not pass through buildGridScroller here, so its navigate signal is
        // connected directly.
        m_grid->setParent(lower);
        connect(m_grid, &home::ModuleGrid::navigate, this, &HomePage::openRoute);
        lowerLayout->addWidget(m_grid);
        layout->addWidget(lower);
        layout->addStretch(1);
        scroll->setWidget(column);
        rootLayout->addWidget(scroll);
    } else {
        // Tall window: everything above the grid stays, the grid takes the rest and scrolls by itself.
        rootLayout->setSpacing(metrics.gap);
        rootLayout->addWidget(buildSummary(true, metrics.margin, metrics.gap, root));
        auto *lower = new QWidget(root);
        auto *lowerLayout = new QVBoxLayout(lower);
        lowerLayout->setContentsMargins(metrics.margin, 0, metrics.margin, metrics.margin);
        lowerLayout->setSpacing(metrics.gap);
        lowerLayout->addWidget(new home::SectionHeader(lower));
        lowerLayout->addWidget(buildGridScroller(m_grid, lower), 1);
        rootLayout->addWidget(lower, 1);
    }
    return root;
}

// Two columns at stretch 11 to 13: the summary scrolls on the left and keeps its content width,
// and the grid sits in a panel on the right. There is no rail, so m_rail is cleared.
QWidget *HomePage::buildMedium()
{
    m_rail = nullptr;
    m_wholeScreenScrolls = false;
    auto *root = new QWidget(this);
    root->setObjectName(QStringLiteral("mediumHome"));
    auto *layout = new QHBoxLayout(root);
    layout->setContentsMargins(0, 0, 18, 18);
    layout->setSpacing(0);

    QScrollArea *left = makeScrollArea(root);
    left->setObjectName(QStringLiteral("homeScroll"));
    auto *leftColumn = new QWidget;
    auto *leftLayout = new QVBoxLayout(leftColumn);
    leftLayout->setContentsMargins(0, 0, 0, 18);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(buildSummary(false, 18, 14, leftColumn));
    leftLayout->addStretch(1);
    left->setWidget(leftColumn);
    keepContentWidth(left);
    layout->addWidget(left, 11);

    auto *panel = new home::Panel(24, root);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(16, 16, 16, 16);
    panelLayout->setSpacing(12);
    panelLayout->addWidget(new home::SectionHeader(panel));
    m_grid = new home::ModuleGrid(3, 12, 1.08);
    panelLayout->addWidget(buildGridScroller(m_grid, panel), 1);
    auto *panelColumn = new QWidget(root);
    auto *panelColumnLayout = new QVBoxLayout(panelColumn);
    panelColumnLayout->setContentsMargins(0, 18, 0, 0);
    panelColumnLayout->addWidget(panel);
    layout->addWidget(panelColumn, 13);
    return root;
}

// The rail is created with m_railIndex, so the selected destination survives a rebuild; the
// summary gets zero margins because the outer layout already adds 18.
QWidget *HomePage::buildExpanded()
{
    m_wholeScreenScrolls = false;
    auto *root = new QWidget(this);
    root->setObjectName(QStringLiteral("expandedHome"));
    auto *layout = new QHBoxLayout(root);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(18);

    m_rail = new home::NavRail(m_railIndex, root);
    connect(m_rail, &home::NavRail::destinationSelected, this, &HomePage::selectDestination);
    layout->addWidget(m_rail);

    QScrollArea *left = makeScrollArea(root);
    left->setObjectName(QStringLiteral("homeScroll"));
    auto *leftColumn = new QWidget;
    auto *leftLayout = new QVBoxLayout(leftColumn);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(0);
    leftLayout->addWidget(buildSummary(false, 0, 16, leftColumn));
    leftLayout->addStretch(1);
    left->setWidget(leftColumn);
    keepContentWidth(left);
    layout->addWidget(left, 10);

    auto *panel = new home::Panel(28, root);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(20, 20, 20, 20);
    panelLayout->setSpacing(14);
    panelLayout->addWidget(new home::SectionHeader(panel));
    m_grid = new home::ModuleGrid(3, 14, 1.18);
    panelLayout->addWidget(buildGridScroller(m_grid, panel), 1);
    layout->addWidget(panel, 14);
    return root;
}

void HomePage::attachHeader()
{
    // There is nothing to connect before the first buildSummary.
    if (!m_header)
        return;
    connect(m_header, &home::TopHeader::profileAction, this, [this](const QString &value) { handleProfileMenu(value); });
}

void HomePage::refreshCounters()
{
    if (m_stats)
        m_stats->setValues(countersFor(workOrderListProvider().value()));
}

void HomePage::refreshUser()
{
    if (m_header)
        m_header->setUserName(greetingNameFor(currentUserProvider().value()));
}

void HomePage::openRoute(const QString &route)
{
    AppRouter::router().push(route);
}

void HomePage::selectDestination(int index)
{
    // Stored before navigating, so a rail built later shows this destination.
    m_railIndex = index;
    // Every destination but "/" replaces the home screen; "/" builds a fresh one.
    AppRouter::router().go(home::NavRail::routeOf(index));
}

// Values other than the four listed are ignored; only logout is awaited.
QCoro::Task<> HomePage::handleProfileMenu(QString value)
{
    if (value == QLatin1String("profile"))
        openRoute(QStringLiteral("/profil"));
    else if (value == QLatin1String("password"))
        openRoute(QStringLiteral("/profil/sifre-degistir"));
    else if (value == QLatin1String("settings"))
        openRoute(QStringLiteral("/ayarlar"));
    else if (value == QLatin1String("logout"))
        co_await logout();
}

QCoro::Task<> HomePage::logout()
{
    // The page can be destroyed while a dialog or the server call is pending, so self is checked
    // after each co_await before this is used.
    QPointer<HomePage> self(this);
    // A named object: GCC 12 destroys a braced temporary inside a co_await expression twice.
    ConfirmOptions options;
    options.title = QStringLiteral("Güvenli çıkış");
    options.text = QStringLiteral("Oturumunuz sunucuda kapatılacak ve bu cihazdaki oturum bilgileri temizlenecek. Çıkış yapmak istiyor musunuz?");
    options.confirmLabel = QStringLiteral("Çıkış Yap");
    options.confirmIcon = QStringLiteral("logout");
    options.destructive = true;
    const bool confirmed = co_await confirmDialog(this, options);
    if (!confirmed || !self)
        co_return;
    const bool confirmedByServer = co_await authStateProvider().logout();
    if (!self)
        co_return;
    // The device session is already closed at this point, so a failed server confirmation only
    // shows a notice, and "/login" follows either way.
    if (!confirmedByServer)
        MessageBar::show(this, QStringLiteral("Cihaz oturumu kapatıldı. Sunucu tokenının iptali bağlantı nedeniyle doğrulanamadı."),
                         MessageBar::Kind::Neutral, 4000);
    AppRouter::router().go(QStringLiteral("/login"));
}

} // namespace lidora
