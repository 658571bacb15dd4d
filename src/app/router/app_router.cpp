#include "app/router/app_router.h"

#include "app/router/home_page.h"
#include "core/router/router.h"
#include "core/widgets/placeholder_page.h"
#include "features/auth/presentation/pages/auth_check_page.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/cari/presentation/pages/cari_detail_page.h"
#include "features/cari/presentation/pages/cari_form_page.h"
#include "features/cari/presentation/pages/cari_list_page.h"
#include "features/malzeme/presentation/pages/work_order_list_page.h"
#include "features/raporlar/presentation/pages/reports_page.h"
#include "features/stok/presentation/pages/barcode_scanner_page.h"

#include <memory>

namespace lidora {

namespace {

std::unique_ptr<Router> &routerSlot()
{
    static std::unique_ptr<Router> slot;
    return slot;
}

// A screen that is not available yet: a plain page naming its location.
PageBuilder placeholder(const QString &title)
{
    return [title](const RouteArgs &args) -> QWidget * { return new PlaceholderPage(title, args.location, false); };
}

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

QList<RouteDefinition> AppRouter::routes()
{
    // Children are tried in order, so the literal segments win over ":id".
    return {
        {QStringLiteral("/baslangic"), [](const RouteArgs &) -> QWidget * { return new AuthCheckPage; }, {}},
        {QStringLiteral("/login"), [](const RouteArgs &) -> QWidget * { return new LoginPage; }, {}},
        {QStringLiteral("/"), [](const RouteArgs &) -> QWidget * { return new HomePage; }, {}},
        {QStringLiteral("/profil"), placeholder(QStringLiteral("Profilim")),
         {{QStringLiteral("sifre-degistir"), placeholder(QStringLiteral("Şifre Değiştir")), {}}}},
        {QStringLiteral("/cari"), [](const RouteArgs &) -> QWidget * { return new CariListPage; },
         {{QStringLiteral("yeni"), [](const RouteArgs &) -> QWidget * { return new CariFormPage(std::nullopt); }, {}},
          {QStringLiteral(":id"), [](const RouteArgs &args) -> QWidget * { return new CariDetailPage(args.id()); },
           {{QStringLiteral("duzenle"), [](const RouteArgs &args) -> QWidget * { return new CariFormPage(args.id()); }, {}}}}}},
        {QStringLiteral("/stok"), placeholder(QStringLiteral("Stok")),
         {{QStringLiteral("yeni"), placeholder(QStringLiteral("Yeni Stok")), {}},
          {QStringLiteral("barkod-oku"), [](const RouteArgs &) -> QWidget * { return new BarcodeScannerPage; }, {}},
          {QStringLiteral(":id"), placeholder(QStringLiteral("Stok Detayı")),
           {{QStringLiteral("duzenle"), placeholder(QStringLiteral("Stok Düzenle")), {}},
            {QStringLiteral("hareketler"), placeholder(QStringLiteral("Stok Hareketleri")), {}}}}}},
        {QStringLiteral("/malzeme"), [](const RouteArgs &) -> QWidget * { return new WorkOrderListPage; },
         {{QStringLiteral("yeni"), placeholder(QStringLiteral("Yeni İş Emri")), {}},
          {QStringLiteral(":id"), placeholder(QStringLiteral("İş Emri Detayı")),
           {{QStringLiteral("rota-yeni"), placeholder(QStringLiteral("Yeni Rota Adımı")), {}}}}}},
        {QStringLiteral("/raporlar"), [](const RouteArgs &) -> QWidget * { return new ReportsPage; }, {}},
        {QStringLiteral("/ayarlar"), placeholder(QStringLiteral("Ayarlar")), {}},
    };
}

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

QString AppRouter::initialLocation(const QString &platformRoute)
{
    if (platformRoute.isEmpty() || platformRoute == QLatin1String("/"))
        return QStringLiteral("/baslangic");
    return platformRoute;
}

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
    }
    return *slot;
}

bool AppRouter::exists()
{
    return routerSlot() != nullptr;
}

void AppRouter::reset()
{
    routerSlot().reset();
}

} // namespace lidora
