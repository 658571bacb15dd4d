/*
 * Owns the program's single router, built lazily with the route table, a guard callback and a
 * not-found page. router() creates it on first call and registers it with Navigator. reset()
 * unregisters it before destroying it, and the next router() call builds a fresh one. The guard
 * works on pathOf's result, so query strings and a trailing slash do not change where a location
 * is sent.
 */
#include "app/router/app_router.h"

#include "app/router/home_page.h"
#include "core/router/navigator.h"
#include "core/router/router.h"
#include "core/widgets/placeholder_page.h"
#include "features/auth/presentation/pages/auth_check_page.h"
#include "features/auth/presentation/pages/change_password_page.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/profile_page.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/cari/presentation/pages/cari_detail_page.h"
#include "features/cari/presentation/pages/cari_form_page.h"
#include "features/cari/presentation/pages/cari_list_page.h"
#include "features/fason/presentation/pages/subcontractors_page.h"
#include "features/malzeme/presentation/pages/work_order_detail_page.h"
#include "features/malzeme/presentation/pages/work_order_form_page.h"
#include "features/malzeme/presentation/pages/work_order_list_page.h"
#include "features/malzeme/presentation/widgets/scan_to_receive.h"
#include "features/raporlar/presentation/pages/reports_page.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/stok/presentation/pages/barcode_scanner_page.h"
#include "features/stok/presentation/pages/stock_detail_page.h"
#include "features/stok/presentation/pages/stock_form_page.h"
#include "features/stok/presentation/pages/stock_list_page.h"
#include "features/stok/presentation/pages/stock_movements_page.h"

#include <memory>

namespace lidora {

namespace {

// A function-local static: router(), exists() and reset() share this one slot, which stays empty
// until router() first fills it.
std::unique_ptr<Router> &routerSlot()
{
    static std::unique_ptr<Router> slot;
    return slot;
}

// Drops the query and one trailing slash. For example, "/login/?next=x" becomes "/login", "?a=1"
// becomes "/", and "/" stays "/" because a single character is never chopped.
QString pathOf(const QString &location)
{
    QString path = location;
    if (const qsizetype q = path.indexOf(QLatin1Char('?')); q >= 0)
        path.truncate(q);
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

} // namespace

// Each entry is a path, a page factory and its children; a child under ":id" nests below it, so
// "/cari/5/duzenle" reaches CariFormPage with args.id(). The barcode page and the work-order
// detail page also read args.location.
QList<RouteDefinition> AppRouter::routes()
{
    // Children are tried in order, so the literal segments win over ":id".
    return {
        {QStringLiteral("/baslangic"), [](const RouteArgs &) -> QWidget * { return new AuthCheckPage; }, {}},
        {QStringLiteral("/login"), [](const RouteArgs &) -> QWidget * { return new LoginPage; }, {}},
        {QStringLiteral("/"), [](const RouteArgs &) -> QWidget * { return new HomePage; }, {}},
        {QStringLiteral("/profil"), [](const RouteArgs &) -> QWidget * { return new ProfilePage; },
         {{QStringLiteral("sifre-degistir"), [](const RouteArgs &) -> QWidget * { return new ChangePasswordPage; }, {}}}},
        {QStringLiteral("/cari"), [](const RouteArgs &) -> QWidget * { return new CariListPage; },
         {{QStringLiteral("yeni"), [](const RouteArgs &) -> QWidget * { return new CariFormPage(std::nullopt); }, {}},
          {QStringLiteral(":id"), [](const RouteArgs &args) -> QWidget * { return new CariDetailPage(args.id()); },
           {{QStringLiteral("duzenle"), [](const RouteArgs &args) -> QWidget * { return new CariFormPage(args.id()); }, {}}}}}},
        {QStringLiteral("/stok"), [](const RouteArgs &) -> QWidget * { return new StockListPage; },
         {{QStringLiteral("yeni"), [](const RouteArgs &) -> QWidget * { return new StockFormPage(std::nullopt); }, {}},
          {QStringLiteral("barkod-oku"), [](const RouteArgs &args) -> QWidget * {
               // This page gets the full location rather than an id.
               return new BarcodeScannerPage(BarcodeScannerPage::purposeOf(args.location));
           }, {}},
          {QStringLiteral(":id"), [](const RouteArgs &args) -> QWidget * { return new StockDetailPage(args.id()); },
           {{QStringLiteral("duzenle"), [](const RouteArgs &args) -> QWidget * { return new StockFormPage(args.id()); }, {}},
            {QStringLiteral("hareketler"), [](const RouteArgs &args) -> QWidget * { return new StockMovementsPage(args.id()); }, {}}}}}},
        {QStringLiteral("/malzeme"), [](const RouteArgs &) -> QWidget * { return new WorkOrderListPage; },
         {{QStringLiteral("yeni"), [](const RouteArgs &) -> QWidget * { return new WorkOrderFormPage(std::nullopt); }, {}},
          {QStringLiteral(":id"), [](const RouteArgs &args) -> QWidget * { return new WorkOrderDetailPage(args.id(), ScanToReceive::receiveStepOf(args.location)); },
           {{QStringLiteral("rota-yeni"), [](const RouteArgs &args) -> QWidget * { return new WorkOrderFormPage(args.id()); }, {}}}}}},
        {QStringLiteral("/fasoncular"), [](const RouteArgs &) -> QWidget * { return new SubcontractorsPage; }, {}},
        {QStringLiteral("/raporlar"), [](const RouteArgs &) -> QWidget * { return new ReportsPage; }, {}},
        {QStringLiteral("/ayarlar"), [](const RouteArgs &) -> QWidget * { return new SettingsPage; }, {}},
    };
}

// Checks run in order: "/baslangic" passes with or without a session, then a missing session sends
// everything but "/login" to "/login", then a session sends "/login" to "/". For example, no
// session and "/stok/3" gives "/login", and a session with "/login?x" gives "/".
std::optional<QString> AppRouter::redirect(const QString &location, bool hasSession)
{
    const QString path = pathOf(location);
    if (path == QLatin1String("/baslangic"))
        return std::nullopt;
    if (!hasSession && path != QLatin1String("/login"))
        return QStringLiteral("/login");
    if (hasSession && path == QLatin1String("/login"))
        return QStringLiteral("/");
    return std::nullopt;
}

// Any other route is returned unchanged, with no normalising, so "/?x" is kept as it is.
QString AppRouter::initialLocation(const QString &platformRoute)
{
    if (platformRoute.isEmpty() || platformRoute == QLatin1String("/"))
        return QStringLiteral("/baslangic");
    return platformRoute;
}

// The guard lambda asks the auth service at every navigation, so it sees the session state of that
// moment, not the one at creation.
Router &AppRouter::router()
{
    auto &slot = routerSlot();
    if (!slot) {
        slot = std::make_unique<Router>(
            routes(),
            [](const QString &location) { return redirect(location, authServiceProvider().hasActiveSession()); },
            [](const QString &location) -> QWidget * {
                return new PlaceholderPage(QStringLiteral("Sayfa bulunamadı"), location, true);
            });
        // Registering here means Navigator is set whichever caller first reaches router().
        Navigator::setRouter(slot.get());
    }
    return *slot;
}

bool AppRouter::exists()
{
    return routerSlot() != nullptr;
}

// Navigator is cleared before the router is destroyed, so it never holds a pointer to a deleted
// router.
void AppRouter::reset()
{
    Navigator::setRouter(nullptr);
    routerSlot().reset();
}

} // namespace lidora
