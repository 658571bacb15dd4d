// The typed route builders against the program's route table: every location they build opens the
// screen it names, its ids come back unchanged (64-bit ones included), and screens reach the router
// through the Navigator.

#include "app/router/app_router.h"
#include "app/router/home_page.h"
#include "core/router/home_routes.h"
#include "core/router/navigator.h"
#include "core/router/router.h"
#include "fake_http_server.h"
#include "features/auth/presentation/auth_routes.h"
#include "features/auth/presentation/pages/auth_check_page.h"
#include "features/auth/presentation/pages/change_password_page.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/profile_page.h"
#include "features/cari/presentation/cari_routes.h"
#include "features/cari/presentation/pages/cari_detail_page.h"
#include "features/cari/presentation/pages/cari_form_page.h"
#include "features/cari/presentation/pages/cari_list_page.h"
#include "features/fason/presentation/fason_routes.h"
#include "features/fason/presentation/pages/subcontractors_page.h"
#include "features/malzeme/presentation/malzeme_routes.h"
#include "features/malzeme/presentation/pages/work_order_detail_page.h"
#include "features/malzeme/presentation/pages/work_order_form_page.h"
#include "features/malzeme/presentation/pages/work_order_list_page.h"
#include "features/malzeme/presentation/widgets/scan_to_receive.h"
#include "features/raporlar/presentation/pages/reports_page.h"
#include "features/raporlar/presentation/raporlar_routes.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/settings/presentation/settings_routes.h"
#include "features/stok/presentation/pages/barcode_scanner_page.h"
#include "features/stok/presentation/pages/stock_detail_page.h"
#include "features/stok/presentation/pages/stock_form_page.h"
#include "features/stok/presentation/pages/stock_list_page.h"
#include "features/stok/presentation/pages/stock_movements_page.h"
#include "features/stok/presentation/stok_routes.h"
#include "test_helpers.h"
#include "test_main.h"

#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace lidora;

namespace {

// Above 2^32: a 32-bit id would lose its high bits.
constexpr qint64 kLargeId = 4294967301LL;

// Gives the class name Qt's meta-object reports for PageType, so table rows can be compared with
// the class of the widget actually opened; PageType must carry a staticMetaObject.
template<typename PageType>
QString classOf()
{
    return QString::fromLatin1(PageType::staticMetaObject.className());
}

// The table's pattern of a match: its routes' paths joined ("/stok/:id/duzenle").
QString patternOf(const RouteMatch &match)
{
    // Starts empty, so an empty chain gives an empty pattern.
    QString pattern;
    for (const RouteMatch::Level &level : match.chain) {
        // The first level's path is taken as is and each later one gets a '/' before it: levels
        // "/cari" and ":id" give "/cari/:id". A first level with an empty path leaves the pattern
        // empty, so the next one is also taken without a separator.
        if (pattern.isEmpty())
            pattern = level.route->path;
        else
            pattern += QLatin1Char('/') + level.route->path;
    }
    return pattern;
}

} // namespace

// Each row is checked twice: first by matching against AppRouter::routes() alone, then by opening
// the location through the Navigator on the app router's view.
class TestRoutes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void builderOpensItsScreen_data();
    void builderOpensItsScreen();
    void queriesRoundTrip_data();
    void queriesRoundTrip();
    void navigatorFollowsTheAppRouter();

private:
    std::unique_ptr<test::FakeHttpServer> m_server;
    std::unique_ptr<test::ScopedConfig> m_config;
    std::unique_ptr<test::TestScope> m_scope;
    // Created in this order by init and released in the reverse order by cleanup.
    std::unique_ptr<QWidget> m_window;
};

void TestRoutes::init()
{
    m_server = std::make_unique<test::FakeHttpServer>();
    QVERIFY(m_server->listen());
    m_server->setHandler([](const test::RecordedRequest &) { return test::ScriptedResponse::json(200, "[]"); });
    m_config = std::make_unique<test::ScopedConfig>(m_server->baseUrl());
    // No session is set here: builderOpensItsScreen sets one only for rows that need it, and
    // navigatorFollowsTheAppRouter only after checking the Navigator without a router.
    m_scope = std::make_unique<test::TestScope>();
}

void TestRoutes::cleanup()
{
    // The window holding the router's view goes first, before the scope, config and server.
    m_window.reset();
    m_scope.reset();
    m_config.reset();
    m_server.reset();
}

void TestRoutes::builderOpensItsScreen_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("pageClass");
    // 0 for locations without an id; the test expects an "id" parameter exactly when this value is
    // not 0.
    QTest::addColumn<qint64>("id");
    // The login screen is only reachable without a session; every other one with one.
    QTest::addColumn<bool>("session");

    QTest::newRow("home") << home::routes::home() << "/" << classOf<HomePage>() << qint64(0) << true;
    QTest::newRow("auth start") << auth::routes::start() << "/baslangic" << classOf<AuthCheckPage>() << qint64(0) << false;
    QTest::newRow("auth login") << auth::routes::login() << "/login" << classOf<LoginPage>() << qint64(0) << false;
    QTest::newRow("auth profile") << auth::routes::profile() << "/profil" << classOf<ProfilePage>() << qint64(0) << true;
    QTest::newRow("auth password") << auth::routes::passwordChange() << "/profil/sifre-degistir"
                                   << classOf<ChangePasswordPage>() << qint64(0) << true;
    QTest::newRow("settings") << settings::routes::settings() << "/ayarlar" << classOf<SettingsPage>() << qint64(0) << true;
    QTest::newRow("reports") << raporlar::routes::reports() << "/raporlar" << classOf<ReportsPage>() << qint64(0) << true;
    QTest::newRow("subcontractors") << fason::routes::subcontractors() << "/fasoncular" << classOf<SubcontractorsPage>()
                                    << qint64(0) << true;

    QTest::newRow("cari list") << cari::routes::list() << "/cari" << classOf<CariListPage>() << qint64(0) << true;
    QTest::newRow("cari create") << cari::routes::create() << "/cari/yeni" << classOf<CariFormPage>() << qint64(0) << true;
    QTest::newRow("cari detail") << cari::routes::detail(12) << "/cari/:id" << classOf<CariDetailPage>() << qint64(12) << true;
    // kLargeId rows check that detail, edit, movements, new step and receive keep all 64 bits of
    // the id.
    QTest::newRow("cari detail, large id") << cari::routes::detail(kLargeId) << "/cari/:id" << classOf<CariDetailPage>()
                                           << kLargeId << true;
    QTest::newRow("cari edit, large id") << cari::routes::edit(kLargeId) << "/cari/:id/duzenle" << classOf<CariFormPage>()
                                         << kLargeId << true;

    QTest::newRow("stock list") << stok::routes::list() << "/stok" << classOf<StockListPage>() << qint64(0) << true;
    QTest::newRow("stock create") << stok::routes::create() << "/stok/yeni" << classOf<StockFormPage>() << qint64(0) << true;
    QTest::newRow("stock detail") << stok::routes::detail(7) << "/stok/:id" << classOf<StockDetailPage>() << qint64(7) << true;
    QTest::newRow("stock edit, large id") << stok::routes::edit(kLargeId) << "/stok/:id/duzenle" << classOf<StockFormPage>()
                                          << kLargeId << true;
    QTest::newRow("stock movements, large id") << stok::routes::movements(kLargeId) << "/stok/:id/hareketler"
                                               << classOf<StockMovementsPage>() << kLargeId << true;
    QTest::newRow("stock scanner") << stok::routes::scanner() << "/stok/barkod-oku" << classOf<BarcodeScannerPage>()
                                   << qint64(0) << true;
    // Both scanner builders match the same pattern and page; queriesRoundTrip tells them apart by
    // the purpose read back from the location.
    QTest::newRow("stock receive-code scanner") << stok::routes::receiveCodeScanner() << "/stok/barkod-oku"
                                                << classOf<BarcodeScannerPage>() << qint64(0) << true;

    QTest::newRow("work order list") << malzeme::routes::list() << "/malzeme" << classOf<WorkOrderListPage>() << qint64(0)
                                     << true;
    QTest::newRow("work order create") << malzeme::routes::create() << "/malzeme/yeni" << classOf<WorkOrderFormPage>()
                                       << qint64(0) << true;
    QTest::newRow("work order detail, large id") << malzeme::routes::detail(kLargeId) << "/malzeme/:id"
                                                 << classOf<WorkOrderDetailPage>() << kLargeId << true;
    QTest::newRow("work order new step, large id") << malzeme::routes::newStep(kLargeId) << "/malzeme/:id/rota-yeni"
                                                   << classOf<WorkOrderFormPage>() << kLargeId << true;
    // receive matches the plain work order detail pattern, so the step it carries is not part of
    // the matched path; queriesRoundTrip reads it back.
    QTest::newRow("work order receive, large id") << malzeme::routes::receive(kLargeId, 3) << "/malzeme/:id"
                                                  << classOf<WorkOrderDetailPage>() << kLargeId << true;
}

void TestRoutes::builderOpensItsScreen()
{
    QFETCH(QString, location);
    QFETCH(QString, pattern);
    QFETCH(QString, pageClass);
    QFETCH(qint64, id);
    QFETCH(bool, session);

    // Matching is checked on the table alone, before any widget is built or any session set.
    const QList<RouteDefinition> routes = AppRouter::routes();
    const auto match = matchLocation(routes, location);
    // A failed match prints the location that did not match.
    QVERIFY2(match, qPrintable(location));
    QCOMPARE(patternOf(*match), pattern);
    // The id the screen receives is the one the location was built from.
    QCOMPARE(match->argsFor(int(match->chain.size()) - 1).id(), id);
    // Rows with id 0 must produce no "id" parameter at all, so a parameter set to 0 would fail
    // too.
    QCOMPARE(match->params.contains(QStringLiteral("id")), id != 0);

    if (session)
        test::setTestSession();
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    // The router's view goes into a window that is never shown; the page is still created and
    // checked.
    layout->addWidget(AppRouter::router().view());
    Navigator::go(location);
    // The router must report the built string unchanged, so opening a location does not rewrite
    // it.
    QCOMPARE(AppRouter::router().currentLocation(), location);
    QWidget *page = Navigator::currentPage();
    QVERIFY(page);
    // className is that of the most derived class, so a page subclassing the expected one would
    // fail this check.
    QCOMPARE(QString::fromLatin1(page->metaObject()->className()), pageClass);
}

void TestRoutes::queriesRoundTrip_data()
{
    QTest::addColumn<QString>("location");
    // 0 stands for "no step", matching value_or(0) below.
    QTest::addColumn<qint64>("step");
    QTest::addColumn<bool>("receiveCode");
    QTest::newRow("receive, small ids") << malzeme::routes::receive(4, 2) << qint64(2) << false;
    // A step of kLargeId + 1, 4294967302, checks that the step is not cut to 32 bits either.
    QTest::newRow("receive, large ids") << malzeme::routes::receive(kLargeId, kLargeId + 1) << kLargeId + 1 << false;
    QTest::newRow("work order detail") << malzeme::routes::detail(kLargeId) << qint64(0) << false;
    QTest::newRow("stock scanner") << stok::routes::scanner() << qint64(0) << false;
    QTest::newRow("receive-code scanner") << stok::routes::receiveCodeScanner() << qint64(0) << true;
}

void TestRoutes::queriesRoundTrip()
{
    QFETCH(QString, location);
    QFETCH(qint64, step);
    QFETCH(bool, receiveCode);
    // receiveStepOf gives an empty optional when the location has no step; value_or(0) maps that
    // to 0 so rows without a step compare with 0.
    QCOMPARE(ScanToReceive::receiveStepOf(location).value_or(0), step);
    // Only the receive-code scanner's location gives the ReceiveCode purpose; every other row,
    // including the plain scanner, must give something else.
    QCOMPARE(BarcodeScannerPage::purposeOf(location) == BarcodeScannerPage::Purpose::ReceiveCode, receiveCode);
}

void TestRoutes::navigatorFollowsTheAppRouter()
{
    // Without a router nothing moves and a push completes at once without a result.
    QVERIFY(!Navigator::exists());
    // go without a router is a no-op, so the current location stays empty.
    Navigator::go(cari::routes::list());
    QVERIFY(Navigator::currentLocation().isEmpty());
    QVERIFY(!Navigator::canPop());
    QObject context;
    std::optional<QVariant> result;
    // The push's completion is delivered to the lambda through QCoro::connect, with context as the
    // receiver that bounds the connection.
    QCoro::connect(Navigator::push(cari::routes::create()), &context, [&](const QVariant &value) { result = value; });
    // Polled rather than checked at once, so a completion delivered through the event loop is
    // still seen.
    QVERIFY(test::waitUntil([&] { return result.has_value(); }));
    // An invalid QVariant is how "no result" arrives.
    QVERIFY(!result->isValid());

    // The app's router is the one screens navigate.
    test::setTestSession();
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    Router &router = AppRouter::router();
    layout->addWidget(router.view());
    // The Navigator reports the very object AppRouter::router() returns.
    QCOMPARE(Navigator::router(), &router);
    Navigator::go(raporlar::routes::reports());
    // go replaces the stack with a single entry.
    QCOMPARE(router.stackLocations(), QStringList{raporlar::routes::reports()});
    result.reset();
    QCoro::connect(Navigator::push(settings::routes::settings()), &context, [&](const QVariant &value) { result = value; });
    // The push's result is not delivered while the pushed screen is still on the stack.
    QVERIFY(!result);
    QCOMPARE(Navigator::currentLocation(), settings::routes::settings());
    QVERIFY(Navigator::canPop());
    // Popping with a value completes the earlier push with that value.
    Navigator::pop(QStringLiteral("picked"));
    QVERIFY(test::waitUntil([&] { return result.has_value(); }));
    QCOMPARE(*result, QVariant(QStringLiteral("picked")));
    // Back with nothing below goes to the fallback.
    Navigator::popOr(home::routes::home());
    QCOMPARE(router.stackLocations(), QStringList{home::routes::home()});

    // Dropping the app's router drops the registration with it.
    AppRouter::reset();
    QVERIFY(!Navigator::exists());
    QCOMPARE(Navigator::router(), nullptr);
}

LIDORA_TEST_MAIN(TestRoutes)
#include "tst_routes.moc"
