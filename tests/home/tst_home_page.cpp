// The home dashboard: layout choice by width and height, counters from the shared work order list,
// the greeting, navigation and the logout flow.
#include "app/router/app_router.h"
#include "app/router/home_page.h"
#include "core/network/errors.h"
#include "core/router/router.h"
#include "core/utils/json.h"
#include "core/widgets/menu_button.h"
#include "core/widgets/message_bar.h"
#include "fake_http_server.h"
#include "features/auth/data/services/session_store.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/malzeme/presentation/providers/work_order_providers.h"
#include "test_helpers.h"
#include "record_json.h"
#include "test_main.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace lidora;
using test::FakeHttpServer;
using test::ScriptedResponse;

// Registers AppBreakpoint with the meta-type system so it can serve as a QTest data column and be
// read back with QFETCH in breakpoints and layoutsByWindowSize.
Q_DECLARE_METATYPE(lidora::AppBreakpoint)

namespace lidora {
// QTest frees the returned string with delete[], so it must be a qstrdup copy; the buffer behind
// qPrintable belongs to a temporary QByteArray that dies at the end of the statement.
char *toString(AppBreakpoint breakpoint) // read by QCOMPARE through argument-dependent lookup
{
    return qstrdup(qPrintable(appBreakpointText(breakpoint)));
}
namespace home {
// Prints a failing CounterTexts comparison as active/pending/completed, for example "3/1/1", so a
// mismatch shows all three counters at once.
char *toString(const CounterTexts &texts)
{
    return qstrdup(qPrintable(texts.active + QLatin1Char('/') + texts.pending + QLatin1Char('/') + texts.completed));
}
} // namespace home
} // namespace lidora

namespace {

// Builds an order with only its status and steps set. Steps keep the order they are given in, so a
// row can list {2,"received"},{1,"sent"} to check that the last step is chosen by number and not
// by position.
WorkOrderModel order(const QString &status, const QList<std::pair<int, QString>> &steps = {})
{
    WorkOrderModel o;
    o.status = status;
    for (const auto &[no, stepStatus] : steps) {
        WorkOrderStepModel step;
        step.stepNo = no;
        step.status = stepStatus;
        o.steps.append(step);
    }
    return o;
}

// Five orders: Aktif 3 (one waiting on its last step), Bekleyen 1, Biten 1.
const QByteArray kSeeded = R"([
  {"id":1,"code":"IE-1","status":"active","steps":[{"step_no":1,"status":"received"},{"step_no":2,"status":"sent"}]},
  {"id":2,"code":"IE-2","status":"active","steps":[{"step_no":2,"status":"received"},{"step_no":1,"status":"sent"}]},
  {"id":3,"code":"IE-3","status":"active"},
  {"id":4,"code":"IE-4","status":"completed","steps":[{"step_no":1,"status":"received"}]},
  {"id":5,"code":"IE-5","status":"cancelled","steps":[{"step_no":1,"status":"sent"}]}
])";

// Where the controls of the home screen (buttons, cards, counters) are cut: outside a frame they lie
// in, or under another control. A scroll area's viewport clips across; below or above it a control
// is reached by scrolling, as long as it lies inside the scrolled content.
QStringList cutControls(QWidget *root)
{
    // Only visible buttons and MiniStatCards are checked; hidden widgets of a layout that is not
    // in use are skipped.
    QList<QWidget *> controls;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (widget->isVisible() && (qobject_cast<QAbstractButton *>(widget) || qobject_cast<home::MiniStatCard *>(widget)))
            controls << widget;
    }
    // Labels a control in failure messages by class name and accessible name, falling back to
    // objectName when the accessible name is empty.
    auto name = [](QWidget *widget) {
        const QString text = QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                text.isEmpty() ? widget->objectName() : text);
    };
    // Rectangles are mapped to global coordinates so that controls and frames with different
    // parents can be compared in one system.
    auto globalRect = [](QWidget *widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); };
    QStringList cut;
    QHash<QWidget *, QRect> shown; // the part of each control inside every frame around it
    for (QWidget *control : controls) {
        const QRect own = globalRect(control);
        // The part still to be checked against the frames further out: a scroll area's viewport
        // narrows it to what shows of it now (the rest is reached by scrolling).
        QRect probe = own;
        // visible is clipped by every frame and later used for the overlap test; probe is clipped
        // only by scrolling viewports and is used for the containment test.
        QRect visible = own;
        // Walks outward through the parents up to the top-level window. It stops early once probe
        // is empty, because a control scrolled wholly out of view cannot be cut by the frames
        // further out.
        for (QWidget *frame = control->parentWidget(); frame && frame != root->window() && !probe.isEmpty();
             frame = frame->parentWidget()) {
            const QRect box = globalRect(frame);
            auto *area = qobject_cast<QAbstractScrollArea *>(frame->parentWidget());
            // A frame counts as scrolling only when it is the viewport of a scroll area whose
            // vertical bar is not forced off; a plain frame, or a viewport that cannot scroll,
            // must hold the control whole.
            const bool scrolls = area && area->viewport() == frame && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            // In a scrolling viewport only the left and right edges must fit. For example, a card
            // at y=900 inside a viewport spanning y 0..700 passes if it lies within the viewport's
            // width, because scrolling reaches it.
            const bool inside = scrolls ? probe.left() >= box.left() && probe.right() <= box.right() : box.contains(probe);
            if (!inside)
                cut << QStringLiteral("%1 %2 outside %3 %4 %5")
                           .arg(name(control), QString::number(own.x()) + ',' + QString::number(own.y()) + ' '
                                                   + QString::number(own.width()) + 'x' + QString::number(own.height()),
                                QString::fromLatin1(frame->metaObject()->className()), frame->objectName(),
                                QString::number(box.x()) + ',' + QString::number(box.y()) + ' ' + QString::number(box.width())
                                    + 'x' + QString::number(box.height()));
            // Outer frames then check only the part showing now, since the scrolled content itself
            // may legitimately extend past them.
            if (scrolls)
                probe &= box;
            // The overlap test uses the part actually on screen, so two cards that lie far apart
            // in scrolled content are not compared at their hidden positions.
            visible &= box;
        }
        shown.insert(control, visible);
    }
    // Compares each unordered pair once (j > i). A control and its ancestor are skipped, since a
    // card holding a button overlaps it by design.
    for (int i = 0; i < controls.size(); ++i) {
        for (int j = i + 1; j < controls.size(); ++j) {
            QWidget *a = controls.at(i);
            QWidget *b = controls.at(j);
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            // An empty visible rectangle intersects nothing, so controls scrolled out of view
            // never count as covered.
            if (shown.value(a).intersects(shown.value(b)))
                cut << name(a) + QStringLiteral(" under ") + name(b);
        }
    }
    return cut;
}

} // namespace

// Each test gets a fresh fake server, config, scope and session from init, and cleanup tears them
// down, so state such as provider observation or the logged-in session does not carry over between
// tests.
class TestHomePage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void breakpoints_data();
    void breakpoints();
    void compactMetrics_data();
    void compactMetrics();
    void counters_data();
    void counters();
    void greeting_data();
    void greeting();

    void layoutsByWindowSize_data();
    void layoutsByWindowSize();
    void everyControlFits_data();
    void everyControlFits();
    void showingHomeLoadsCounters();
    void failedListShowsDashes();
    void modulesAndQuickActionsPush();
    void railGoesToDestination_data();
    void railGoesToDestination();
    void profileMenuEntries();
    void logoutIsReachableWithTheKeyboard();
    void logoutWithUnreachableServer();
    void logoutCancelledKeepsSession();

private:
    HomePage *openHome(const QSize &size);

    std::unique_ptr<FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
    // Owns the top-level window that hosts the router's view; openHome creates it and cleanup
    // destroys it first.
    std::unique_ptr<QWidget> m_window;
};

// The server must be listening before ScopedConfig reads its base URL. setTestSession leaves a
// signed-in session, which the greeting and logout tests depend on.
void TestHomePage::init()
{
    m_server = std::make_unique<FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    m_scope = std::make_unique<test::TestScope>();
    test::setTestSession();
}

void TestHomePage::cleanup()
{
    // Teardown runs in reverse order of setup: the window holding the router view goes before the
    // scope, the config and the server it was built over.
    m_window.reset();
    m_scope.reset();
    m_config.reset();
    m_server.reset();
}

// Hosts the shared router's view in a new window at the given size, navigates to "/" and returns
// the page as a HomePage. It returns null if "/" does not produce one, and callers QVERIFY that.
HomePage *TestHomePage::openHome(const QSize &size)
{
    Router &router = AppRouter::router();
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    // Zero margins give the router view, and so the home page, the full window size; the waits for
    // home->size() == size rely on this.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router.view());
    m_window->resize(size);
    m_window->show();
    router.go(QStringLiteral("/"));
    auto *home = qobject_cast<HomePage *>(router.currentPage());
    // Lets queued events run once, so the page's first layout and load start before the caller
    // inspects it.
    if (home)
        QTest::qWait(0);
    return home;
}

void TestHomePage::breakpoints_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<AppBreakpoint>("breakpoint");
    QTest::addColumn<QString>("text");

    // The rows sit on either side of the two switch points: below 600 is compact, 600 to 1023 is
    // medium, and 1024 upward is expanded; 0 and 2560 cover the ends of the range.
    QTest::newRow("0") << 0 << AppBreakpoint::compact << "AppBreakpoint.compact";
    QTest::newRow("599") << 599 << AppBreakpoint::compact << "AppBreakpoint.compact";
    QTest::newRow("600") << 600 << AppBreakpoint::medium << "AppBreakpoint.medium";
    QTest::newRow("1023") << 1023 << AppBreakpoint::medium << "AppBreakpoint.medium";
    QTest::newRow("1024") << 1024 << AppBreakpoint::expanded << "AppBreakpoint.expanded";
    QTest::newRow("2560") << 2560 << AppBreakpoint::expanded << "AppBreakpoint.expanded";
}

void TestHomePage::breakpoints()
{
    QFETCH(int, width);
    QFETCH(AppBreakpoint, breakpoint);
    QFETCH(QString, text);
    QCOMPARE(HomePage::breakpointFor(width), breakpoint);
    // Also pins the text form, which toString prints in failure messages.
    QCOMPARE(appBreakpointText(HomePage::breakpointFor(width)), text);
}

void TestHomePage::compactMetrics_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("margin");
    QTest::addColumn<int>("gap");
    QTest::addColumn<double>("aspect");

    // Compact metrics change at 380: 320 and 379 give margin 12, gap 8 and aspect 1.42, while 380
    // and 599 give 14, 10 and 1.52.
    QTest::newRow("320") << 320 << 12 << 8 << 1.42;
    QTest::newRow("379") << 379 << 12 << 8 << 1.42;
    QTest::newRow("380") << 380 << 14 << 10 << 1.52;
    QTest::newRow("599") << 599 << 14 << 10 << 1.52;
}

void TestHomePage::compactMetrics()
{
    QFETCH(int, width);
    QFETCH(int, margin);
    QFETCH(int, gap);
    QFETCH(double, aspect);
    const HomePage::CompactMetrics metrics = HomePage::compactMetricsFor(width);
    QCOMPARE(metrics.margin, margin);
    QCOMPARE(metrics.gap, gap);
    // QCOMPARE on doubles is fuzzy, so 1.42 matches a computed ratio despite rounding.
    QCOMPARE(metrics.aspectRatio, aspect);
    // The grid scrolls on its own from 760 and not at 759; everyControlFits has windows 599x759
    // and 599x760 on either side of this boundary.
    QVERIFY(!HomePage::compactGridScrollsAlone(759));
    QVERIFY(HomePage::compactGridScrollsAlone(760));
}

void TestHomePage::counters_data()
{
    QTest::addColumn<WorkOrderList>("orders");
    QTest::addColumn<QStringList>("expected");

    // The rules shown here: Aktif counts status exactly "active"; Bekleyen counts active orders
    // whose highest-numbered step is not exactly "received"; orders without steps are active but
    // never waiting; Biten counts only "completed". Traced on kSeeded: IE-1 ends on a sent step 2
    // and waits, IE-2's step 2 is received, IE-3 has no steps, so the result is 3/1/1.
    QTest::newRow("none") << WorkOrderList{} << QStringList{"0", "0", "0"};
    QTest::newRow("received last step and no steps: Aktif 2, Bekleyen 0")
        << WorkOrderList{order("active", {{1, "received"}}), order("active")} << QStringList{"2", "0", "0"};
    QTest::newRow("last step on the way is waiting")
        << WorkOrderList{order("active", {{1, "received"}, {2, "sent"}})} << QStringList{"1", "1", "0"};
    QTest::newRow("last step is the highest number")
        << WorkOrderList{order("active", {{2, "received"}, {1, "sent"}})} << QStringList{"1", "0", "0"};
    QTest::newRow("empty step status is waiting") << WorkOrderList{order("active", {{1, ""}})} << QStringList{"1", "1", "0"};
    // The step status match is case-sensitive, so "Received" still counts as waiting.
    QTest::newRow("Received in capitals is waiting") << WorkOrderList{order("active", {{1, "Received"}})} << QStringList{"1", "1", "0"};
    QTest::newRow("completed and cancelled")
        << WorkOrderList{order("completed", {{1, "sent"}}), order("cancelled", {{1, "sent"}}), order("completed")}
        << QStringList{"0", "0", "2"};
    // The order status match is case-sensitive too, so "Active" is counted nowhere.
    QTest::newRow("Active is not active") << WorkOrderList{order("Active", {{1, "sent"}})} << QStringList{"0", "0", "0"};
}

void TestHomePage::counters()
{
    QFETCH(WorkOrderList, orders);
    QFETCH(QStringList, expected);
    const home::CounterTexts data = HomePage::countersFor(AsyncValue<WorkOrderList>::data(orders));
    QCOMPARE((QStringList{data.active, data.pending, data.completed}), expected);

    // While loading, and after an error, the counters ignore the orders carried along from before
    // and show "…" or "-" instead of numbers.
    const home::CounterTexts loading = HomePage::countersFor(AsyncValue<WorkOrderList>::loading(orders));
    QCOMPARE((QStringList{loading.active, loading.pending, loading.completed}), (QStringList{"…", "…", "…"}));
    const home::CounterTexts failed = HomePage::countersFor(
        AsyncValue<WorkOrderList>::error(std::make_exception_ptr(ApiError(QStringLiteral("x"))), orders));
    QCOMPARE((QStringList{failed.active, failed.pending, failed.completed}), (QStringList{"-", "-", "-"}));
}

void TestHomePage::greeting_data()
{
    QTest::addColumn<QByteArray>("user"); // empty: no record
    QTest::addColumn<QString>("name");

    // Missing, blank or null names all fall back to "Kullanıcı". A name is trimmed, and a number
    // is shown as its text, for example 7 becomes "7".
    QTest::newRow("no record") << QByteArray() << "Kullanıcı";
    QTest::newRow("no name") << QByteArray(R"({"email":"a@b.co"})") << "Kullanıcı";
    QTest::newRow("blank name") << QByteArray(R"({"name":"   "})") << "Kullanıcı";
    QTest::newRow("null name") << QByteArray(R"({"name":null})") << "Kullanıcı";
    QTest::newRow("trimmed") << QByteArray(R"({"name":"  Ayşe Yılmaz "})") << "Ayşe Yılmaz";
    QTest::newRow("number") << QByteArray(R"({"name":7})") << "7";
}

void TestHomePage::greeting()
{
    QFETCH(QByteArray, user);
    QFETCH(QString, name);
    std::optional<UserModel> record;
    // The record is parsed with UserModel::fromJson; an empty row stands for no record at all.
    if (!user.isEmpty())
        record = test::readJson(user, &UserModel::fromJson);
    QCOMPARE(HomePage::greetingNameFor(record), name);
}

void TestHomePage::layoutsByWindowSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<AppBreakpoint>("breakpoint");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("spacing");
    QTest::addColumn<double>("aspect");
    QTest::addColumn<bool>("rail");
    QTest::addColumn<bool>("wholeScreenScrolls");

    // At width 500, height decides which part scrolls: at 900 the grid scrolls inside its own
    // area, at 700 the whole screen scrolls. The 379 row takes the narrow compact aspect of 1.42,
    // and only the expanded row has a navigation rail.
    QTest::newRow("500x900 compact, grid scrolls alone") << QSize(500, 900) << AppBreakpoint::compact << 2 << 10 << 1.52 << false << false;
    QTest::newRow("500x700 compact, whole screen scrolls") << QSize(500, 700) << AppBreakpoint::compact << 2 << 10 << 1.52 << false << true;
    QTest::newRow("379x900 narrow compact") << QSize(379, 900) << AppBreakpoint::compact << 2 << 10 << 1.42 << false << false;
    QTest::newRow("800x700 medium") << QSize(800, 700) << AppBreakpoint::medium << 3 << 12 << 1.08 << false << false;
    QTest::newRow("1023x700 medium") << QSize(1023, 700) << AppBreakpoint::medium << 3 << 12 << 1.08 << false << false;
    QTest::newRow("1280x720 expanded") << QSize(1280, 720) << AppBreakpoint::expanded << 3 << 14 << 1.18 << true << false;
}

void TestHomePage::layoutsByWindowSize()
{
    QFETCH(QSize, size);
    QFETCH(AppBreakpoint, breakpoint);
    QFETCH(int, columns);
    QFETCH(int, spacing);
    QFETCH(double, aspect);
    QFETCH(bool, rail);
    QFETCH(bool, wholeScreenScrolls);
    // Every test that opens the page answers the work-order list with an empty array, so the load
    // finishes without affecting what the test checks.
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, "[]"));
    HomePage *home = openHome(size);
    QVERIFY(home);
    // The page reaches the window size only after layout has run, and the breakpoint is read after
    // that.
    QVERIFY(test::waitUntil([&] { return home->size() == size; }));
    QCOMPARE(home->breakpoint(), breakpoint);
    QVERIFY(home->moduleGrid());
    QCOMPARE(home->moduleGrid()->columns(), columns);
    QCOMPARE(home->moduleGrid()->spacing(), spacing);
    QCOMPARE(home->moduleGrid()->aspectRatio(), aspect);
    // All three layouts show the same six module cards.
    QCOMPARE(home->moduleGrid()->cards().size(), 6);
    QCOMPARE(home->navRail() != nullptr, rail);
    QCOMPARE(home->wholeScreenScrolls(), wholeScreenScrolls);
    if (breakpoint == AppBreakpoint::compact && !wholeScreenScrolls) {
        // When the compact grid scrolls alone it sits in a scroll area named moduleGridScroll,
        // which must be shown.
        auto *gridScroll = home->findChild<QScrollArea *>(QStringLiteral("moduleGridScroll"));
        QVERIFY(gridScroll && gridScroll->isVisible());
    }
    // The cards keep the aspect ratio of their layout.
    const QSize card = home->moduleGrid()->cards().first()->size();
    // Card sizes are whole pixels, so the measured ratio is allowed to drift by up to 0.03 from
    // the layout's aspect.
    QVERIFY2(qAbs(double(card.width()) / card.height() - aspect) < 0.03,
             qPrintable(QStringLiteral("%1x%2").arg(card.width()).arg(card.height())));

    // Resizing across a breakpoint switches the layout.
    m_window->resize(size.width() < 600 ? QSize(1100, 720) : QSize(420, 800));
    QVERIFY(test::waitUntil([&] { return home->breakpoint() != breakpoint; }));
}

void TestHomePage::everyControlFits_data()
{
    QTest::addColumn<QSize>("size");
    // The layout switch points and one pixel either side, a few widths between, and short windows.
    for (int width : {320, 379, 380, 381, 480, 599, 600, 601, 640, 700, 800, 900, 1023, 1024, 1025, 1100, 1280, 1600})
        QTest::addRow("%dx800", width) << QSize(width, 800);
    QTest::newRow("1280x720") << QSize(1280, 720);
    QTest::newRow("600x480") << QSize(600, 480);
    QTest::newRow("1024x560") << QSize(1024, 560);
    QTest::newRow("379x500") << QSize(379, 500);
    // These two rows straddle the height where the compact grid begins to scroll on its own.
    QTest::newRow("599x759") << QSize(599, 759);
    QTest::newRow("599x760") << QSize(599, 760);
}

// Every control of the home screen is whole on screen, or reached by scrolling, at every width:
// nothing lies outside its panel or under another control.
void TestHomePage::everyControlFits()
{
    QFETCH(QSize, size);
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, "[]"));
    HomePage *home = openHome(size);
    QVERIFY(home);
    QVERIFY(test::waitUntil([&] { return home->size() == size; }));
    QTest::qWait(20); // a rebuilt layout settles
    // home->window() is m_window, so the walk in cutControls stops at the test's top-level window.
    const QStringList cut = cutControls(home);
    // The failure message lists every cut control, one per line.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void TestHomePage::showingHomeLoadsCounters()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, kSeeded));
    // The list provider is unobserved until the home page is shown; showing it starts the single
    // fetch counted below.
    QVERIFY(!workOrderListProvider().isObserved());
    HomePage *home = openHome(QSize(800, 700));
    QVERIFY(workOrderListProvider().isObserved());
    // Immediately after opening, the request is still in flight, so every counter shows "…".
    QCOMPARE(home->counterTexts(), (home::CounterTexts{"…", "…", "…"}));
    QVERIFY(test::waitUntil([&] { return home->counterTexts().active != QStringLiteral("…"); }));
    QCOMPARE(home->counterTexts(), (home::CounterTexts{"3", "1", "1"}));
    QCOMPARE(home->header()->welcomeText(), QStringLiteral("Hoş geldin Test Kullanıcı"));
    // Exactly one GET reached the server, so showing the page did not fetch the list twice.
    QCOMPARE(m_server->requestCount(), 1);

    // An invalidated list shows "…" again, then the new numbers.
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, R"([{"status":"completed"}])"));
    // Refreshing the action provider invalidates the list: the counters fall back to "…" at once
    // and refetch from the replaced handler.
    workOrderActionProvider().refresh();
    QCOMPARE(home->counterTexts(), (home::CounterTexts{"…", "…", "…"}));
    // The new list has one completed order without steps, so the counters become 0/0/1.
    QVERIFY(test::waitUntil([&] { return home->counterTexts().completed == QLatin1String("1") && home->counterTexts().active == "0"; }));
}

void TestHomePage::failedListShowsDashes()
{
    // A 500 reply puts the list into its error state.
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(500, "{}"));
    HomePage *home = openHome(QSize(1280, 720));
    QVERIFY(test::waitUntil([&] { return home->counterTexts().active == QLatin1String("-"); }));
    QCOMPARE(home->counterTexts(), (home::CounterTexts{"-", "-", "-"}));
    QVERIFY(home->navRail());
    // The rail and module cards remain present and enabled after a failed load, so navigation does
    // not depend on the counters.
    QVERIFY(home->moduleGrid()->cards().first()->isEnabled());
}

void TestHomePage::modulesAndQuickActionsPush()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, "[]"));
    HomePage *home = openHome(QSize(800, 700));
    const QStringList routes{"/cari", "/stok", "/malzeme", "/fasoncular", "/raporlar", "/ayarlar"};
    const QStringList titles{"Cari", "Stok", "Malzeme", "Fasoncular", "Raporlar", "Ayarlar"};
    for (int i = 0; i < routes.size(); ++i) {
        // Cards follow the order of routes and titles, and each card's accessible name equals its
        // title.
        home::ModuleCard *card = home->moduleGrid()->cards().at(i);
        QCOMPARE(card->item().title, titles.at(i));
        QCOMPARE(card->accessibleName(), titles.at(i));
        card->setFocus();
        QTest::keyClick(card, Qt::Key_Return);
        QCOMPARE(AppRouter::router().currentLocation(), routes.at(i));
        // Module cards push onto the stack, giving two entries; pop returns to the home screen
        // before the next card is tried.
        QCOMPARE(AppRouter::router().stackLocations().size(), 2); // pushed over the home screen
        AppRouter::router().pop();
    }
    const QStringList quickRoutes{"/cari/yeni", "/stok/yeni", "/malzeme/yeni"};
    const QList<QAbstractButton *> quick = home->findChildren<QAbstractButton *>(QStringLiteral("quickButton"));
    // The quick buttons are found by their shared object name, and the test expects exactly three
    // in this order.
    QCOMPARE(quick.size(), 3);
    QCOMPARE(quick.at(0)->text(), QStringLiteral("Yeni Cari"));
    QCOMPARE(quick.at(1)->text(), QStringLiteral("Stok Ekle"));
    QCOMPARE(quick.at(2)->text(), QStringLiteral("Malzeme"));
    for (int i = 0; i < quick.size(); ++i) {
        QTest::mouseClick(quick.at(i), Qt::LeftButton);
        QCOMPARE(AppRouter::router().currentLocation(), quickRoutes.at(i));
        AppRouter::router().pop();
    }
}

void TestHomePage::railGoesToDestination_data()
{
    QTest::addColumn<QString>("how");
    // Four ways of activating the same destination, all of which must behave alike.
    QTest::newRow("click") << QStringLiteral("click");
    QTest::newRow("Return") << QStringLiteral("return");
    QTest::newRow("Space") << QStringLiteral("space");
    QTest::newRow("accessible press") << QStringLiteral("accessible");
}

// A destination is one control: a click, the keyboard and a screen reader's press all go to its
// location, and exactly one destination reads as checked.
void TestHomePage::railGoesToDestination()
{
    QFETCH(QString, how);
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, "[]"));
    HomePage *home = openHome(QSize(1280, 720));
    home::NavRail *rail = home->navRail();
    QVERIFY(rail);
    // On "/" the rail selects index 0, Panel.
    QCOMPARE(rail->selectedIndex(), 0);
    const QList<home::TileButton *> destinations = rail->destinations();
    QStringList labels;
    for (auto *button : destinations)
        labels.append(button->text());
    QCOMPARE(labels, (QStringList{"Panel", "Cari", "Stok", "Malzeme", "Fason", "Rapor"}));
    QVERIFY(destinations.at(0)->isSelected());
    // Screen readers learn the current destination from its checked state, and press it (no toggle).
    for (int i = 0; i < destinations.size(); ++i) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(destinations.at(i));
        QCOMPARE(iface->text(QAccessible::Name), labels.at(i));
        // Only the destination that is currently selected reports itself as checked.
        QCOMPARE(bool(iface->state().checked), i == 0);
        const QStringList actions = iface->actionInterface()->actionNames();
        QVERIFY2(actions.contains(QAccessibleActionInterface::pressAction()), qPrintable(actions.join(',')));
        QVERIFY2(!actions.contains(QAccessibleActionInterface::toggleAction()), qPrintable(actions.join(',')));
    }

    home::TileButton *cari = destinations.at(1);
    if (how == QLatin1String("click")) {
        QTest::mouseClick(cari, Qt::LeftButton);
    } else if (how == QLatin1String("return")) {
        cari->setFocus();
        QTest::keyClick(cari, Qt::Key_Return);
    } else if (how == QLatin1String("space")) {
        cari->setFocus();
        QTest::keyClick(cari, Qt::Key_Space);
    } else {
        // Activates through the accessibility action, as a screen reader would.
        QAccessible::queryAccessibleInterface(cari)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }
    // Polls because the navigation may complete after the event has been delivered.
    QVERIFY(test::waitUntil([] { return AppRouter::router().currentLocation() == QLatin1String("/cari"); }));
    // Unlike module cards, the rail replaces the whole stack, leaving only "/cari".
    QCOMPARE(AppRouter::router().stackLocations(), QStringList{QStringLiteral("/cari")}); // replaced, not pushed
}

void TestHomePage::profileMenuEntries()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, "[]"));
    HomePage *home = openHome(QSize(800, 700));
    QToolButton *button = home->header()->profileButton();
    QCOMPARE(button->toolTip(), QStringLiteral("Profil ve güvenlik"));
    // The menu opens from the keyboard and through the button's accessible press action.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Profil ve güvenlik"));
    // Opens the menu through the accessible press action first, then with Return, hiding it in
    // between so that each opening starts from a closed menu.
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(test::waitUntil([&] { return home->header()->profileMenu()->isVisible(); }));
    home->header()->profileMenu()->hide();
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QVERIFY(test::waitUntil([&] { return home->header()->profileMenu()->isVisible(); }));
    home->header()->profileMenu()->hide();
    QStringList labels;
    QStringList values;
    // Separators are recorded as "|" in labels only, so labels has five entries while values has
    // four.
    for (QAction *action : home->header()->profileMenu()->actions()) {
        if (action->isSeparator()) {
            labels.append(QStringLiteral("|"));
            continue;
        }
        labels.append(action->text());
        values.append(action->data().toString());
    }
    QCOMPARE(labels, (QStringList{"Profilim", "Şifre Değiştir", "Ayarlar", "|", "Güvenli Çıkış"}));
    QCOMPARE(values, (QStringList{"profile", "password", "settings", "logout"}));

    const QStringList routes{"/profil", "/profil/sifre-degistir", "/ayarlar"};
    // Only the first three entries navigate; the fourth is logout, which the tests below cover.
    for (int i = 0; i < 3; ++i) {
        home->header()->profileMenu()->actions().at(i)->trigger();
        QCOMPARE(AppRouter::router().currentLocation(), routes.at(i));
        AppRouter::router().pop();
    }
}

void TestHomePage::logoutIsReachableWithTheKeyboard()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, "[]"));
    HomePage *home = openHome(QSize(800, 700));
    QMenu *menu = home->header()->profileMenu();
    // Pops the menu up below the profile button and waits until it is exposed, so that key presses
    // reach it.
    menu->popup(home->header()->profileButton()->mapToGlobal(QPoint(0, 40)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    for (int i = 0; i < 4; ++i) // Profilim, Şifre Değiştir, Ayarlar, (divider skipped) Güvenli Çıkış
        QTest::keyClick(menu, Qt::Key_Down);
    // Four Down presses reach the last action because the menu passes over the separator.
    QCOMPARE(menu->activeAction(), menu->actions().last());
    QTest::keyClick(menu, Qt::Key_Return);
    // QPointer becomes null if the dialog is deleted on close, so the later wait can accept either
    // a deleted or a hidden dialog.
    QPointer<QDialog> dialog;
    QVERIFY(test::waitUntil([&] {
        dialog = m_window->findChild<QDialog *>(QStringLiteral("confirmDialog"));
        return dialog && dialog->isVisible();
    }));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmCancel")), Qt::LeftButton);
    QVERIFY(test::waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    // Cancelling from the keyboard path leaves the session active.
    QVERIFY(authServiceProvider().hasActiveSession());
}

void TestHomePage::logoutWithUnreachableServer()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, "[]"));
    // drop() makes the server give no usable answer to the logout call, simulating an unreachable
    // server.
    m_server->on("POST", "/api/logout", ScriptedResponse::drop());
    HomePage *home = openHome(QSize(500, 800));
    home->header()->profileMenu()->actions().last()->trigger();
    QDialog *dialog = nullptr;
    QVERIFY(test::waitUntil([&] {
        dialog = m_window->findChild<QDialog *>(QStringLiteral("confirmDialog"));
        return dialog && dialog->isVisible();
    }));
    // The dialog must have at least two labels, and one of them must hold exactly the confirmation
    // text.
    QVERIFY(dialog->findChildren<QLabel *>().size() >= 2);
    bool sawText = false;
    for (QLabel *label : dialog->findChildren<QLabel *>())
        sawText |= label->text() == QStringLiteral("Oturumunuz sunucuda kapatılacak ve bu cihazdaki oturum bilgileri temizlenecek. Çıkış yapmak istiyor musunuz?");
    QVERIFY(sawText);
    auto *accept = dialog->findChild<QPushButton *>(QStringLiteral("confirmAccept"));
    QCOMPARE(accept->text(), QStringLiteral("Çıkış Yap"));
    QTest::mouseClick(accept, Qt::LeftButton);
    // Although the server call failed, the device session is cleared and the router goes to
    // /login.
    QVERIFY(test::waitUntil([&] { return AppRouter::router().currentLocation() == QLatin1String("/login"); }));
    QVERIFY(!authServiceProvider().hasActiveSession());
    // A message bar on the window explains that the server-side token revocation could not be
    // confirmed.
    QVERIFY(MessageBar::current(m_window.get()));
    QCOMPARE(MessageBar::current(m_window.get())->text(),
             QStringLiteral("Cihaz oturumu kapatıldı. Sunucu tokenının iptali bağlantı nedeniyle doğrulanamadı."));
}

void TestHomePage::logoutCancelledKeepsSession()
{
    m_server->on("GET", "/api/work-orders", ScriptedResponse::json(200, "[]"));
    HomePage *home = openHome(QSize(800, 700));
    // Calls the menu handler directly. QCoro::connect attaches an empty continuation so the
    // returned coroutine runs to completion without being awaited here.
    QCoro::connect(home->handleProfileMenu(QStringLiteral("logout")), home, [] {});
    QDialog *dialog = nullptr;
    QVERIFY(test::waitUntil([&] {
        dialog = m_window->findChild<QDialog *>(QStringLiteral("confirmDialog"));
        return dialog && dialog->isVisible();
    }));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmCancel")), Qt::LeftButton);
    // Gives a logout request time to arrive if one were sent, before the server's recorded
    // requests are checked for /api/logout.
    QTest::qWait(50);
    QVERIFY(authServiceProvider().hasActiveSession());
    // Cancelling keeps the router on the home screen.
    QCOMPARE(AppRouter::router().currentLocation(), QStringLiteral("/"));
    for (const auto &request : m_server->requests())
        QVERIFY(request.path != QLatin1String("/api/logout"));
}

// Generates main() for this test class.
LIDORA_TEST_MAIN(TestHomePage)
#include "tst_home_page.moc"
